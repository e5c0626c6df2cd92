// The escaping context of HTML templates: where in an HTML document the
// output of an action lands, and how template text moves it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tmpl::html {

enum class State {
  Text, Tag, AttrName, AfterName, BeforeValue, HTMLCmt, RCDATA, Attr, URL, Srcset, JS, JSDqStr, JSSqStr,
  JSBqStr, JSRegexp, JSBlockCmt, JSLineCmt, JSHTMLOpenCmt, JSHTMLCloseCmt, CSS, CSSDqStr, CSSSqStr, CSSDqURL, CSSSqURL, CSSURL, CSSBlockCmt,
  CSSLineCmt, MetaContent, MetaContentURL, Error, Dead,
};
enum class Delim { None, DoubleQuote, SingleQuote, SpaceOrTagEnd };
enum class URLPart { None, PreQuery, QueryOrFrag, Unknown };
enum class JSCtx { Regexp, DivOp, Unknown };
enum class Attr { None, Script, ScriptType, Style, URL, Srcset, MetaContent };
// Meta is followed only inside its start tag, for its content attribute.
enum class Element { None, Script, Style, Textarea, Title, Meta };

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
  // Inside the ${...} of JS template literals: per literal, outermost
  // first, the braces opened and not yet closed in its substitution.
  std::vector<int> jsBraceDepth;

  bool eq(const Context& o) const {
    return state == o.state && delim == o.delim && urlPart == o.urlPart && jsCtx == o.jsCtx && attr == o.attr &&
           element == o.element && err == o.err && jsBraceDepth == o.jsBraceDepth;
  }
  // Go's {stateX delimY ...} form used in error texts.
  std::string str() const;
  // The derived template name for a template called in this context.
  std::string mangle(const std::string& name) const;
};

// The Go release whose html/template the escaping in progress follows, set
// by an EscapeRelease for its lifetime (on the escaping thread).
int escapeRelease();
class EscapeRelease {
 public:
  explicit EscapeRelease(int release);
  ~EscapeRelease();
  EscapeRelease(const EscapeRelease&) = delete;
  EscapeRelease& operator=(const EscapeRelease&) = delete;

 private:
  int saved_;
};

Context errorContext(std::string description);
bool isComment(State s);
bool isInScriptLiteral(State s);
// Whether the end tag of a script element ends it in state s: later
// releases read it as part of a JS string, regexp or comment there.
bool scriptEndsIn(State s);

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
