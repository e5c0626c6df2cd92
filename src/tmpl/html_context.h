// The escaping context of HTML templates: where in an HTML document the
// output of an action lands, and how template text moves it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace tmpl::html {

enum class State {
  Text, Tag, AttrName, AfterName, BeforeValue, HTMLCmt, RCDATA, Attr, URL, Srcset, JS, JSDqStr, JSSqStr,
  JSBqStr, JSRegexp, JSBlockCmt, JSLineCmt, CSS, CSSDqStr, CSSSqStr, CSSDqURL, CSSSqURL, CSSURL, CSSBlockCmt,
  CSSLineCmt, Error, Dead,
};
enum class Delim { None, DoubleQuote, SingleQuote, SpaceOrTagEnd };
enum class URLPart { None, PreQuery, QueryOrFrag, Unknown };
enum class JSCtx { Regexp, DivOp, Unknown };
enum class Attr { None, Script, ScriptType, Style, URL, Srcset };
enum class Element { None, Script, Style, Textarea, Title };

// An escaping error: its description and, when known, the template
// location ("name:line:col" or a line number).
struct EscapeError {
  std::string description;
  std::string location;  // from a node: "top:1:5"
  int line = 0;
  std::string name;
  std::string message() const;
};

struct Context {
  State state = State::Text;
  Delim delim = Delim::None;
  URLPart urlPart = URLPart::None;
  JSCtx jsCtx = JSCtx::Regexp;
  Attr attr = Attr::None;
  Element element = Element::None;
  std::shared_ptr<EscapeError> err;

  bool eq(const Context& o) const {
    return state == o.state && delim == o.delim && urlPart == o.urlPart && jsCtx == o.jsCtx && attr == o.attr &&
           element == o.element && err == o.err;
  }
  // Go's {stateX delimY ...} form used in error texts.
  std::string str() const;
  // The derived template name for a template called in this context.
  std::string mangle(const std::string& name) const;
};

Context errorContext(std::string description);
bool isComment(State s);
bool isInScriptLiteral(State s);

// The context after the text s in context c, and the bytes it consumed.
Context contextAfterText(Context c, std::string_view s, size_t* consumed);

// One step of the transition function of state st (normally c.state).
Context transition(State st, Context c, std::string_view s, size_t* consumed);
bool isInTag(State s);
std::string decodeCSS(std::string_view s);

// A nudged context: a tag becomes an attribute name, a value start an
// unquoted value.
Context nudge(Context c);

enum class ContentType { Plain, CSS, HTML, HTMLAttr, JS, JSStr, URL, Srcset, Unsafe };
ContentType attrType(std::string_view lowerName);

}  // namespace tmpl::html
