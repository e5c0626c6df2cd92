/*
 * Scans template text with a state machine over HTML, CSS and JavaScript, carrying a Context that
 * says what kind of place the text has reached. contextAfterText is the step to repeat: it looks
 * for the end of the current attribute value or special element, otherwise advances through
 * transitionOf, and reports the bytes consumed so that the rest can be passed in again with the
 * returned Context. transitionOf picks the scanning function for a state. Several rules depend on
 * a release number that EscapeRelease sets per thread. A failure travels as a Context in the Error
 * state, which swallows the text given to it.
 */
#include "tmpl/html_context.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "tmpl/release.h"
#include "tmpl/utf.h"

namespace tmpl::html {

namespace {

const char* stateName(State s) {
  // Indexed by the enumerator's integer value, so the entries must stay in the order in which
  // State declares them. The tables for the other enums below rely on the same pairing.
  static const char* names[] = {
      "stateText", "stateTag", "stateAttrName", "stateAfterName", "stateBeforeValue", "stateHTMLCmt",
      "stateRCDATA", "stateAttr", "stateURL", "stateSrcset", "stateJS", "stateJSDqStr", "stateJSSqStr",
      "stateJSBqStr", "stateJSRegexp", "stateJSBlockCmt", "stateJSLineCmt", "stateJSHTMLOpenCmt",
      "stateJSHTMLCloseCmt", "stateCSS", "stateCSSDqStr", "stateCSSSqStr", "stateCSSDqURL", "stateCSSSqURL",
      "stateCSSURL", "stateCSSBlockCmt", "stateCSSLineCmt", "stateMetaContent", "stateMetaContentURL",
      "stateError", "stateDead",
  };
  // Template literals take substitutions from Go 1.23 on, under a new name.
  if (s == State::JSBqStr && escapeRelease() >= release::kJSTemplateLiterals) return "stateJSTmplLit";
  return names[int(s)];
}
const char* delimName(Delim d) {
  static const char* names[] = {"delimNone", "delimDoubleQuote", "delimSingleQuote", "delimSpaceOrTagEnd"};
  return names[int(d)];
}
const char* urlPartName(URLPart u) {
  static const char* names[] = {"urlPartNone", "urlPartPreQuery", "urlPartQueryOrFrag", "urlPartUnknown"};
  return names[int(u)];
}
const char* jsCtxName(JSCtx j) {
  static const char* names[] = {"jsCtxRegexp", "jsCtxDivOp", "jsCtxUnknown"};
  return names[int(j)];
}
const char* attrName(Attr a) {
  static const char* names[] = {"attrNone", "attrScript", "attrScriptType", "attrStyle",
                                "attrURL",  "attrSrcset", "attrMetaContent"};
  return names[int(a)];
}
const char* elementName(Element e) {
  static const char* names[] = {"elementNone",     "elementScript", "elementStyle",
                                "elementTextarea", "elementTitle",  "elementMeta"};
  return names[int(e)];
}

std::string lower(std::string_view s) {
  std::string out(s);
  // The cast matters: tolower is undefined for most negative values, and a plain char holding a
  // byte above 0x7F may be negative.
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool isWS(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

size_t eatWhiteSpace(std::string_view s, size_t i) {
  while (i < s.size() && isWS(s[i])) i++;
  return i;
}

bool asciiAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool asciiAlphaNum(char c) { return asciiAlpha(c) || (c >= '0' && c <= '9'); }

// %.32q of a byte string.
std::string quote32(std::string_view s) {
  // Steps rune by rune, so the 32 limit counts characters and the cut does not split a multibyte
  // sequence in the message.
  size_t i = 0, n = 0;
  while (i < s.size() && n < 32) {
    int w;
    decodeRune(s, i, &w);
    i += size_t(w);
    n++;
  }
  return quote(s.substr(0, i));
}

Context errorCtx(std::string d) { return errorContext(std::move(d)); }

// Returns the offset just after the tag name at s[i:], or i itself when no ASCII letter stands
// there; callers take an unchanged offset to mean "not a tag". *e is set in either case and stays
// None for elements whose content needs no special scanning.
size_t eatTagName(std::string_view s, size_t i, Element* e) {
  *e = Element::None;
  if (i == s.size() || !asciiAlpha(s[i])) return i;
  size_t j = i + 1;
  while (j < s.size()) {
    char x = s[j];
    if (asciiAlphaNum(x)) {
      j++;
      continue;
    }
    // A colon or hyphen belongs to the name only with a letter or digit behind it, which is why
    // both bytes are taken at once: "x-y" is one name, while "x-" ends before the hyphen.
    if ((x == ':' || x == '-') && j + 1 < s.size() && asciiAlphaNum(s[j + 1])) {
      j += 2;
      continue;
    }
    break;
  }
  std::string name = lower(s.substr(i, j - i));
  if (name == "script") *e = Element::Script;
  else if (name == "style") *e = Element::Style;
  else if (name == "textarea") *e = Element::Textarea;
  else if (name == "title") *e = Element::Title;
  else if (name == "meta" && escapeRelease() >= release::kMetaContentURL) *e = Element::Meta;
  return j;
}

// The end of an attribute name at s[i:], or npos with *err set.
size_t eatAttrName(std::string_view s, size_t i, std::string* err) {
  // A name that runs to the end of the text returns s.size(), which tTag and tAttrName check for,
  // since the name may go on in the next piece. A quote or '<' is an error because it leaves
  // unclear where the name stops.
  for (size_t j = i; j < s.size(); j++) {
    switch (s[j]) {
      case ' ': case '\t': case '\n': case '\f': case '\r': case '=': case '>': return j;
      case '\'': case '"': case '<':
        *err = quote(s.substr(j, 1)) + " in attribute name: " + quote32(s);
        return std::string_view::npos;
      default: break;
    }
  }
  return s.size();
}

State elementContentType(Element e) {
  switch (e) {
    case Element::None: return State::Text;
    case Element::Script: return State::JS;
    case Element::Style: return State::CSS;
    case Element::Textarea:
    case Element::Title: return State::RCDATA;
    case Element::Meta: return State::Text;
  }
  return State::Text;
}

// Looks for the first comment or tag. A '<' that starts neither is plain text, and the search
// resumes behind it: in "a < b" the blank after '<' gives no tag name, so the loop goes on from
// there.
Context tText(Context c, std::string_view s, size_t* n) {
  size_t k = 0;
  for (;;) {
    size_t i = s.find('<', k);
    // Nothing follows a '<' in last position, so it cannot be told to open a tag and the state
    // stays as it is.
    if (i == std::string_view::npos || i + 1 == s.size()) {
      *n = s.size();
      return c;
    }
    if (s.substr(i).starts_with("<!--")) {
      *n = i + 4;
      Context r;
      r.state = State::HTMLCmt;
      return r;
    }
    i++;
    bool end = false;
    if (s[i] == '/') {
      if (i + 1 == s.size()) {
        *n = s.size();
        return c;
      }
      end = true;
      i++;
    }
    Element e;
    size_t j = eatTagName(s, i, &e);
    if (j != i) {
      // An end tag keeps no element, so that its '>' leads back to Text. With Script kept, the '>'
      // of "</script>" would start JavaScript.
      if (end) e = Element::None;
      Context r;
      r.state = State::Tag;
      r.element = e;
      *n = j;
      return r;
    }
    k = j;
  }
}

// Handles one step inside a tag: either its closing '>' or one attribute name. Blanks in front are
// skipped, and a text of blanks only leaves the context unchanged.
Context tTag(Context c, std::string_view s, size_t* n) {
  size_t i = eatWhiteSpace(s, 0);
  if (i == s.size()) {
    *n = s.size();
    return c;
  }
  if (s[i] == '>') {
    Context r;
    r.state = elementContentType(c.element);
    // The element is kept for script, style, textarea and title because tSpecialTagEnd needs it to
    // find the matching end tag. Meta is dropped, as it mattered only for the attributes of its
    // own tag.
    r.element = c.element == Element::Meta ? Element::None : c.element;
    *n = i + 1;
    return r;
  }
  std::string err;
  size_t j = eatAttrName(s, i, &err);
  if (j == std::string_view::npos) {
    *n = s.size();
    return errorCtx(err);
  }
  // Blanks and '>' are dealt with above, so an empty name means that the text stands at a '='.
  if (i == j) {
    *n = s.size();
    return errorCtx("expected space, attr name, or end of tag, but got " + quote(s.substr(i)));
  }
  std::string name = lower(s.substr(i, j - i));
  Attr attr = Attr::None;
  // These two pairs need the element as well as the name, so they are tested before the lookup by
  // name alone: "type" matters on script, and "content" on meta.
  if (c.element == Element::Script && name == "type") {
    attr = Attr::ScriptType;
  } else if (c.element == Element::Meta && name == "content") {
    attr = Attr::MetaContent;
  } else {
    switch (attrType(name)) {
      case ContentType::URL: attr = Attr::URL; break;
      case ContentType::CSS: attr = Attr::Style; break;
      case ContentType::JS: attr = Attr::Script; break;
      case ContentType::Srcset: attr = Attr::Srcset; break;
      default: break;
    }
  }
  Context r;
  // At the end of the text the name may still be unfinished, so AttrName lets tAttrName read on.
  // Its kind in attr comes from the part seen here and is not worked out again.
  r.state = j == s.size() ? State::AttrName : State::AfterName;
  r.element = c.element;
  r.attr = attr;
  *n = j;
  return r;
}

Context tAttrName(Context c, std::string_view s, size_t* n) {
  std::string err;
  size_t i = eatAttrName(s, 0, &err);
  if (i == std::string_view::npos) {
    *n = s.size();
    return errorCtx(err);
  }
  if (i != s.size()) c.state = State::AfterName;
  *n = i;
  return c;
}

Context tAfterName(Context c, std::string_view s, size_t* n) {
  size_t i = eatWhiteSpace(s, 0);
  if (i == s.size()) {
    *n = s.size();
    return c;
  }
  // Without a '=' the attribute has no value, and the character found belongs to the next
  // attribute or closes the tag. It is left unconsumed for tTag.
  if (s[i] != '=') {
    c.state = State::Tag;
    *n = i;
    return c;
  }
  c.state = State::BeforeValue;
  *n = i + 1;
  return c;
}

// Maps an attribute's kind to the state its value starts in. tBeforeValue and nudge share it, so a
// quoted value, an unquoted one and one that begins without literal text agree.
State attrStartState(Attr a) {
  switch (a) {
    case Attr::None: return State::Attr;
    case Attr::Script: return State::JS;
    case Attr::ScriptType: return State::Attr;
    case Attr::Style: return State::CSS;
    case Attr::URL: return State::URL;
    case Attr::Srcset: return State::Srcset;
    case Attr::MetaContent: return State::MetaContent;
  }
  return State::Attr;
}

Context tBeforeValue(Context c, std::string_view s, size_t* n) {
  size_t i = eatWhiteSpace(s, 0);
  if (i == s.size()) {
    *n = s.size();
    return c;
  }
  // With no quote the value ends at a blank or '>'. The first character is then part of the value
  // and is not consumed, whereas an opening quote is stepped over. contextAfterText later uses the
  // delimiter to find the end.
  Delim d = Delim::SpaceOrTagEnd;
  if (s[i] == '\'') d = Delim::SingleQuote, i++;
  else if (s[i] == '"') d = Delim::DoubleQuote, i++;
  c.state = attrStartState(c.attr);
  c.delim = d;
  *n = i;
  return c;
}

Context tHTMLCmt(Context c, std::string_view s, size_t* n) {
  size_t i = s.find("-->");
  if (i != std::string_view::npos) {
    *n = i + 3;
    return Context{};
  }
  *n = s.size();
  return c;
}

std::string_view specialTagEndMarker(Element e) {
  switch (e) {
    case Element::Script: return "script";
    case Element::Style: return "style";
    case Element::Textarea: return "textarea";
    case Element::Title: return "title";
    default: return "";
  }
}

bool equalFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// The offset of "</tag" followed by a separator, case-insensitively.
size_t indexTagEnd(std::string_view s, std::string_view tag) {
  // Holds the offset in the original text of what is left in s, as s is cut from the front. For
  // "a</b></script>" and "script", the first "</" at 1 does not match and makes it 3; the next is
  // found at 2 in "b></script>", which gives 5.
  size_t res = 0;
  while (!s.empty()) {
    size_t i = s.find("</");
    if (i == std::string_view::npos) return std::string_view::npos;
    s.remove_prefix(i + 2);
    if (tag.size() <= s.size() && equalFold(tag, s.substr(0, tag.size()))) {
      s.remove_prefix(tag.size());
      // The separator keeps longer names from matching: "</scripts>" does not end a script. A text
      // that stops right after the tag name does not match either, for want of a separator.
      if (!s.empty() && std::string_view("> \t\n\f/").find(s[0]) != std::string_view::npos) return res + i;
      res += tag.size();
    }
    res += i + 2;
  }
  return std::string_view::npos;
}

// Stops in front of the end tag, not behind it, so that tText reads "</title>" as an ordinary tag.
// Without an end tag the whole text is content and the context stays.
Context tSpecialTagEnd(Context c, std::string_view s, size_t* n) {
  if (c.element != Element::None) {
    size_t i = indexTagEnd(s, specialTagEndMarker(c.element));
    if (i != std::string_view::npos) {
      *n = i;
      return Context{};
    }
  }
  *n = s.size();
  return c;
}

// Plain attribute text has no inner structure; contextAfterText finds where the value ends.
Context tAttr(Context c, std::string_view s, size_t* n) {
  *n = s.size();
  return c;
}

// A meta element's content: what follows "url=" (in any case) up to a
// ";" is a URL.
Context tMetaContent(Context c, std::string_view s, size_t* n) {
  // The ';' closes the URL part, and scanning returns to looking for the next "url=".
  if (c.state == State::MetaContentURL) {
    size_t end = s.find(';');
    if (end == std::string_view::npos) {
      *n = s.size();
      return c;
    }
    c.state = State::MetaContent;
    *n = end + 1;
    return c;
  }
  // Lowercasing works byte by byte and keeps the length, so the offset is valid in s too. In
  // "0;URL=/a" the match is at 2 and the URL starts at 6.
  size_t i = lower(s).find("url=");
  if (i == std::string::npos) {
    *n = s.size();
    return c;
  }
  c.state = State::MetaContentURL;
  *n = i + 4;
  return c;
}

Context tURL(Context c, std::string_view s, size_t* n) {
  // urlPart only moves forward here: once a '#' or '?' was seen, later text without one leaves
  // QueryOrFrag alone, because PreQuery is entered from None only. Blanks alone do not count as
  // the start of a URL.
  if (s.find_first_of("#?") != std::string_view::npos) {
    c.urlPart = URLPart::QueryOrFrag;
  } else if (s.size() != eatWhiteSpace(s, 0) && c.urlPart == URLPart::None) {
    c.urlPart = URLPart::PreQuery;
  }
  *n = s.size();
  return c;
}

bool isJSIdentPart(char32_t r) {
  return r == '$' || r == '_' || (r >= '0' && r <= '9') || (r >= 'A' && r <= 'Z') || (r >= 'a' && r <= 'z');
}

// Tells whether a '/' after s would start a regexp or divide, judged by the last token of s.
// Blanks and the line separators U+2028 and U+2029 are dropped first; if nothing is left, the
// answer from the preceding text still holds.
JSCtx nextJSCtx(std::string_view s, JSCtx preceding) {
  while (!s.empty()) {
    char c = s.back();
    if (c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ') {
      s.remove_suffix(1);
    } else if (s.ends_with("\xe2\x80\xa8") || s.ends_with("\xe2\x80\xa9")) {
      s.remove_suffix(3);
    } else {
      break;
    }
  }
  if (s.empty()) return preceding;
  char c = s.back();
  size_t n = s.size();
  switch (c) {
    case '+':
    case '-': {
      // A run of the same sign is read as pairs: an odd count leaves a lone operator, after which
      // an operand is due. "x+" gives Regexp and "x++" gives DivOp, since the increment ends an
      // expression.
      size_t start = n - 1;
      while (start > 0 && s[start - 1] == c) start--;
      return ((n - start) & 1) == 1 ? JSCtx::Regexp : JSCtx::DivOp;
    }
    case '.':
      // After a digit the point ends a number such as "1.", so a slash divides.
      if (n != 1 && s[n - 2] >= '0' && s[n - 2] <= '9') return JSCtx::DivOp;
      return JSCtx::Regexp;
    case ',': case '<': case '>': case '=': case '*': case '%': case '&': case '|': case '^': case '?':
    case '!': case '~': case '(': case '[': case ':': case ';': case '{': case '}':
      return JSCtx::Regexp;
    default: {
      // Collects the trailing identifier. After a word like "return" an expression starts, so a
      // slash opens a regexp; after "x", or after ')' or ']' where the word is empty, it divides.
      size_t j = n;
      while (j > 0 && isJSIdentPart(char32_t(static_cast<unsigned char>(s[j - 1])))) j--;
      static const char* kw[] = {"break", "case", "continue", "delete", "do", "else", "finally", "in",
                                 "instanceof", "return", "throw", "try", "typeof", "void"};
      std::string_view word = s.substr(j);
      for (const char* k : kw) {
        if (word == k) return JSCtx::Regexp;
      }
    }
  }
  return JSCtx::DivOp;
}

Context tJS(Context c, std::string_view s, size_t* n) {
  // Later releases also stop at what may open an HTML-like or hashbang
  // comment, and inside a template literal's substitution at braces; a
  // stop that opens nothing is passed over, without a say in jsCtx.
  int release = escapeRelease();
  std::string_view stops = "\"'`/";
  // Braces are stops only while a substitution is open. That is also what makes the back() calls
  // below valid, since they need a non-empty stack.
  if (release >= release::kJSTemplateLiterals && !c.jsBraceDepth.empty()) {
    stops = "\"'`/<-#{}";
  } else if (release >= release::kJSHTMLComments) {
    stops = "\"'`/<-#";
  }
  size_t i = s.find_first_of(stops);
  if (i == std::string_view::npos) {
    c.jsCtx = nextJSCtx(s, c.jsCtx);
    *n = s.size();
    return c;
  }
  // The context is taken from the text before the stop, so the cases below can judge a '/' by what
  // precedes it. A comment leaves this value alone, and it carries over to the code behind the
  // comment.
  c.jsCtx = nextJSCtx(s.substr(0, i), c.jsCtx);
  std::string_view rest = s.substr(i);
  switch (s[i]) {
    case '<':
      if (rest.starts_with("<!--")) {
        c.state = State::JSHTMLOpenCmt;
        // Together with the final i + 1 this consumes all four characters of "<!--"; the other
        // multi-character openers add their length less one in the same way.
        i += 3;
      }
      break;
    case '-':
      if (rest.starts_with("-->")) {
        c.state = State::JSHTMLCloseCmt;
        i += 2;
      }
      break;
    case '#':
      if (rest.starts_with("#!")) {
        c.state = State::JSLineCmt;
        i++;
      }
      break;
    case '{':
      c.jsBraceDepth.back()++;
      c.jsCtx = JSCtx::Regexp;
      break;
    case '}':
      // A count of zero means that no brace opened inside the substitution is pending, so this one
      // closes it and the template literal resumes. In "${ {a} }" the inner pair moves the count
      // from 0 to 1 and back, and the last brace pops it.
      if (c.jsBraceDepth.back() == 0) {
        c.jsBraceDepth.pop_back();
        c.state = State::JSBqStr;
      } else {
        c.jsBraceDepth.back()--;
        c.jsCtx = JSCtx::Regexp;
      }
      break;
    case '"': c.state = State::JSDqStr, c.jsCtx = JSCtx::Regexp; break;
    case '\'': c.state = State::JSSqStr, c.jsCtx = JSCtx::Regexp; break;
    case '`': c.state = State::JSBqStr, c.jsCtx = JSCtx::Regexp; break;
    case '/':
      if (i + 1 < s.size() && s[i + 1] == '/') {
        c.state = State::JSLineCmt;
        i++;
      } else if (i + 1 < s.size() && s[i + 1] == '*') {
        c.state = State::JSBlockCmt;
        i++;
      } else if (c.jsCtx == JSCtx::Regexp) {
        c.state = State::JSRegexp;
      } else if (c.jsCtx == JSCtx::DivOp) {
        // The slash is a division, and an operand must follow, where another slash would open a
        // regexp.
        c.jsCtx = JSCtx::Regexp;
      } else {
        *n = s.size();
        // The context is Unknown here, so the slash cannot be classed and everything behind it
        // would be guesswork.
        return errorCtx("'/' could start a division or regexp: " + quote32(s.substr(i)));
      }
      break;
  }
  *n = i + 1;
  return c;
}

// Scans a string, template literal or regexp up to its closing delimiter, which is consumed and
// leads back to JS with DivOp, as a finished literal is an operand. Without a delimiter the state
// stays for the next text.
Context tJSDelimited(Context c, std::string_view s, size_t* n) {
  std::string_view specials = "\\\"";
  // Where substitutions are on, '$' becomes a stop as well; in earlier releases it is ordinary
  // text of the literal.
  bool substitutions = c.state == State::JSBqStr && escapeRelease() >= release::kJSTemplateLiterals;
  if (c.state == State::JSSqStr) specials = "\\'";
  else if (substitutions) specials = "\\`$";
  else if (c.state == State::JSBqStr) specials = "\\`";
  else if (c.state == State::JSRegexp) specials = "\\/[]";
  size_t k = 0;
  bool inCharset = false;
  for (;;) {
    size_t i = s.find_first_of(specials, k);
    if (i == std::string_view::npos) break;
    switch (s[i]) {
      case '\\':
        // Steps onto the escaped character, and k then moves past it, so an escaped quote does not
        // end the literal. The escape must be complete within this text.
        i++;
        if (i == s.size()) {
          *n = s.size();
          return errorCtx("unfinished escape sequence in JS string: " + quote(s));
        }
        break;
      // Brackets are stops in a regexp only. Between them a '/' is an ordinary character, so
      // "/[/]/" ends at its last slash.
      case '[': inCharset = true; break;
      case ']': inCharset = false; break;
      case '/':
        // The slash of an end tag ("</script") in a regexp is text of it,
        // which escaping writes \x3C/script.
        if (!inCharset && !(i > 0 && s[i - 1] == '<' && equalFold(s.substr(i + 1, 6), "script") &&
                            escapeRelease() >= release::kScriptEndInLiterals)) {
          c.state = State::JS;
          c.jsCtx = JSCtx::DivOp;
          *n = i + 1;
          return c;
        }
        break;
      case '$':
        if (i + 1 < s.size() && s[i + 1] == '{') {
          c.state = State::JS;
          c.jsCtx = JSCtx::Regexp;
          // Each open substitution has its own brace count, so literals nested in substitutions of
          // other literals unwind in order. tJS pops the entry at the matching brace.
          c.jsBraceDepth.push_back(0);
          *n = i + 2;
          return c;
        }
        break;
      default:
        if (!inCharset) {
          c.state = State::JS;
          c.jsCtx = JSCtx::DivOp;
          *n = i + 1;
          return c;
        }
    }
    k = i + 1;
  }
  // The flag is local to this call and cannot be carried into the next text, so a charset has to
  // close in the text where it opens.
  if (inCharset) {
    *n = s.size();
    return errorCtx("unfinished JS regexp charset: " + quote(s));
  }
  *n = s.size();
  return c;
}

Context tBlockCmt(Context c, std::string_view s, size_t* n) {
  size_t i = s.find("*/");
  if (i == std::string_view::npos) {
    *n = s.size();
    return c;
  }
  c.state = c.state == State::JSBlockCmt ? State::JS : State::CSS;
  *n = i + 2;
  return c;
}

Context tLineCmt(Context c, std::string_view s, size_t* n) {
  size_t i = std::string_view::npos;
  State endState;
  if (c.state != State::CSSLineCmt) {
    endState = State::JS;
    for (size_t k = 0; k < s.size(); k++) {
      if (s[k] == '\n' || s[k] == '\r' || s.substr(k).starts_with("\xe2\x80\xa8") ||
          s.substr(k).starts_with("\xe2\x80\xa9")) {
        i = k;
        break;
      }
    }
  } else {
    endState = State::CSS;
    i = s.find_first_of("\n\f\r");
  }
  if (i == std::string_view::npos) {
    *n = s.size();
    return c;
  }
  // The line end is not consumed; it is left to the scanner of the state returned to. For
  // JavaScript U+2028 and U+2029 end a line too, for CSS a form feed does.
  c.state = endState;
  *n = i;
  return c;
}

bool endsWithCSSKeyword(std::string_view b, std::string_view kw) {
  size_t i = b.size() - std::min(b.size(), kw.size());
  if (b.size() < kw.size()) return false;
  // The keyword must be a whole word: a name character before it, with bytes from 0x80 up counted
  // as such, means a longer identifier. "a:url" ends with the keyword "url", "my-url" does not.
  if (i != 0) {
    char32_t r = static_cast<unsigned char>(b[i - 1]);
    bool nm = r == '-' || r == '_' || (r >= '0' && r <= '9') || (r >= 'a' && r <= 'z') || (r >= 'A' && r <= 'Z') ||
              r >= 0x80;
    if (nm) return false;
  }
  return equalFold(b.substr(i), kw);
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Decodes CSS escapes (\XX hex with an optional blank, \c for c).
std::string decodeCSS(std::string_view s) {
  size_t i = s.find('\\');
  if (i == std::string_view::npos) return std::string(s);
  std::string out;
  while (!s.empty()) {
    i = s.find('\\');
    if (i == std::string_view::npos) i = s.size();
    out.append(s.substr(0, i));
    s.remove_prefix(i);
    // A backslash with nothing behind it escapes nothing and is dropped.
    if (s.size() < 2) break;
    if (hexDigit(s[1]) >= 0) {
      // Reads at most six hex digits, at s[1] to s[6]. For "\41 b" j stops at 3, the value is
      // 0x41, the one blank behind it is dropped, and the result is "Ab".
      size_t j = 2;
      while (j < s.size() && j < 7 && hexDigit(s[j]) >= 0) j++;
      char32_t r = 0;
      for (size_t k = 1; k < j; k++) r = r * 16 + char32_t(hexDigit(s[k]));
      if (r > 0x10FFFF) r = 0xFFFD;
      appendRune(out, r);
      s.remove_prefix(j);
      if (!s.empty() && (s[0] == ' ' || s[0] == '\t' || s[0] == '\n' || s[0] == '\f' || s[0] == '\r')) {
        // CR LF counts as a single blank here. Further blanks are kept as text.
        s.remove_prefix(s.size() > 1 && s[0] == '\r' && s[1] == '\n' ? 2 : 1);
      }
    } else {
      // Any other escaped character stands for itself. It is copied as a whole rune, so a
      // multibyte character stays intact.
      int w;
      decodeRune(s, 1, &w);
      out.append(s.substr(1, size_t(w)));
      s.remove_prefix(1 + size_t(w));
    }
  }
  return out;
}

namespace {

// Scans the inside of a CSS string or url(...) to its end, passing decoded text through tURL on
// the way so that urlPart is kept up to date.
Context tCSSStr(Context c, std::string_view s, size_t* n) {
  std::string_view endAndEsc;
  switch (c.state) {
    case State::CSSDqStr: case State::CSSDqURL: endAndEsc = "\\\""; break;
    case State::CSSSqStr: case State::CSSSqURL: endAndEsc = "\\'"; break;
    // An unquoted url() also ends at a blank, not just at the closing parenthesis.
    default: endAndEsc = "\\\t\n\f\r )"; break;
  }
  size_t k = 0;
  for (;;) {
    size_t i = s.find_first_of(endAndEsc, k);
    if (i == std::string_view::npos) {
      size_t nr;
      c = tURL(c, decodeCSS(s.substr(k)), &nr);
      *n = s.size();
      return c;
    }
    if (s[i] == '\\') {
      i++;
      if (i == s.size()) {
        *n = s.size();
        return errorCtx("unfinished escape sequence in CSS string: " + quote(s));
      }
    } else {
      c.state = State::CSS;
      *n = i + 1;
      return c;
    }
    size_t nr;
    c = tURL(c, decodeCSS(s.substr(0, i + 1)), &nr);
    // Resumes behind the escaped character, so an escaped quote or parenthesis does not close the
    // string.
    k = i + 1;
  }
}

Context tCSS(Context c, std::string_view s, size_t* n) {
  size_t k = 0;
  for (;;) {
    size_t i = s.find_first_of("(\"'/", k);
    if (i == std::string_view::npos) {
      *n = s.size();
      return c;
    }
    switch (s[i]) {
      case '(': {
        // Blanks before the parenthesis are ignored, so "url (" is taken like "url(". After any
        // other word the parenthesis means nothing here and the scan goes on.
        std::string_view p = s.substr(0, i);
        while (!p.empty() && (isWS(p.back()))) p.remove_suffix(1);
        if (endsWithCSSKeyword(p, "url")) {
          // A quote behind the blanks is consumed and decides which character ends the URL;
          // without one the URL starts right at j.
          size_t j = i + 1;
          while (j < s.size() && isWS(s[j])) j++;
          if (j != s.size() && s[j] == '"') {
            c.state = State::CSSDqURL;
            j++;
          } else if (j != s.size() && s[j] == '\'') {
            c.state = State::CSSSqURL;
            j++;
          } else {
            c.state = State::CSSURL;
          }
          *n = j;
          return c;
        }
        break;
      }
      case '/':
        if (i + 1 < s.size()) {
          if (s[i + 1] == '/') {
            c.state = State::CSSLineCmt;
            *n = i + 2;
            return c;
          }
          if (s[i + 1] == '*') {
            c.state = State::CSSBlockCmt;
            *n = i + 2;
            return c;
          }
        }
        break;
      case '"':
        c.state = State::CSSDqStr;
        *n = i + 1;
        return c;
      case '\'':
        c.state = State::CSSSqStr;
        *n = i + 1;
        return c;
    }
    k = i + 1;
  }
}

Context transitionOf(State st, Context c, std::string_view s, size_t* n) {
  switch (st) {
    case State::Text: return tText(c, s, n);
    case State::Tag: return tTag(c, s, n);
    case State::AttrName: return tAttrName(c, s, n);
    case State::AfterName: return tAfterName(c, s, n);
    case State::BeforeValue: return tBeforeValue(c, s, n);
    case State::HTMLCmt: return tHTMLCmt(c, s, n);
    case State::RCDATA: return tSpecialTagEnd(c, s, n);
    case State::Attr: return tAttr(c, s, n);
    case State::MetaContent:
    case State::MetaContentURL: return tMetaContent(c, s, n);
    case State::URL:
    case State::Srcset: return tURL(c, s, n);
    case State::JS: return tJS(c, s, n);
    case State::JSDqStr:
    case State::JSSqStr:
    case State::JSBqStr:
    case State::JSRegexp: return tJSDelimited(c, s, n);
    case State::JSBlockCmt:
    case State::CSSBlockCmt: return tBlockCmt(c, s, n);
    case State::JSLineCmt:
    case State::JSHTMLOpenCmt:
    case State::JSHTMLCloseCmt:
    case State::CSSLineCmt: return tLineCmt(c, s, n);
    case State::CSS: return tCSS(c, s, n);
    case State::CSSDqStr:
    case State::CSSSqStr:
    case State::CSSDqURL:
    case State::CSSSqURL:
    case State::CSSURL: return tCSSStr(c, s, n);
    case State::Error:
    case State::Dead: *n = s.size(); return c;
  }
  *n = s.size();
  return c;
}

// Decodes the character references of an attribute value.
std::string unescapeHTML(std::string_view s) {
  // Without an ampersand there is nothing to decode.
  if (s.find('&') == std::string_view::npos) return std::string(s);
  static const std::map<std::string_view, std::string_view> named = {
      {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\xc2\xa0"},
  };
  std::string out;
  for (size_t i = 0; i < s.size();) {
    if (s[i] != '&') {
      out += s[i++];
      continue;
    }
    size_t j = i + 1;
    if (j < s.size() && s[j] == '#') {
      j++;
      bool hex = j < s.size() && (s[j] == 'x' || s[j] == 'X');
      if (hex) j++;
      size_t start = j;
      char32_t r = 0;
      while (j < s.size() && (hex ? hexDigit(s[j]) >= 0 : (s[j] >= '0' && s[j] <= '9'))) {
        r = r * (hex ? 16 : 10) + char32_t(hexDigit(s[j]));
        // Pins a value that is too large just above the limit, so that a long run of digits cannot
        // overflow. The check after the loop then turns it into U+FFFD.
        if (r > 0x10FFFF) r = 0x110000;
        j++;
      }
      // "&#" without digits is no reference; the ampersand is copied and the scan goes on behind
      // it.
      if (j == start) {
        out += s[i++];
        continue;
      }
      if (j < s.size() && s[j] == ';') j++;
      // Zero, surrogates and values beyond Unicode have no valid character, so the replacement
      // character stands in.
      if (r == 0 || r > 0x10FFFF || (r >= 0xD800 && r <= 0xDFFF)) r = 0xFFFD;
      appendRune(out, r);
      i = j;
      continue;
    }
    size_t k = j;
    while (k < s.size() && asciiAlphaNum(s[k])) k++;
    // The whole run of letters and digits must be in the table, with the ';' optional: "&lt" and
    // "&lt;" both give '<', while "&ltx" stays as written.
    auto it = named.find(s.substr(j, k - j));
    if (it != named.end()) {
      out += it->second;
      i = k < s.size() && s[k] == ';' ? k + 1 : k;
      continue;
    }
    out += s[i++];
  }
  return out;
}

// Compares the type in lower case, without parameters or outer blanks: "Text/JavaScript;
// charset=utf-8" becomes "text/javascript" and is accepted.
bool isJSType(std::string_view mime) {
  std::string m = lower(mime);
  size_t semi = m.find(';');
  if (semi != std::string::npos) m = m.substr(0, semi);
  while (!m.empty() && isWS(m.back())) m.pop_back();
  size_t b = 0;
  while (b < m.size() && isWS(m[b])) b++;
  m = m.substr(b);
  if (m.empty() && escapeRelease() >= release::kEmptyScriptTypeIsJS) return true;
  static const char* types[] = {"application/ecmascript", "application/javascript", "application/json",
                                "application/ld+json", "application/x-ecmascript", "application/x-javascript",
                                "module", "text/ecmascript", "text/javascript", "text/javascript1.0",
                                "text/javascript1.1", "text/javascript1.2", "text/javascript1.3",
                                "text/javascript1.4", "text/javascript1.5", "text/jscript", "text/livescript",
                                "text/x-ecmascript", "text/x-javascript"};
  for (const char* t : types) {
    if (m == t) return true;
  }
  return false;
}

}  // namespace

// Uses the most precise position that is set: a location first, then name and line, then the name
// alone.
std::string EscapeError::message() const {
  if (!location.empty()) return "html/template:" + location + ": " + description;
  if (line != 0) return "html/template:" + name + ":" + std::to_string(line) + ": " + description;
  if (!name.empty()) return "html/template:" + name + ": " + description;
  return "html/template: " + description;
}

std::string Context::str() const {
  std::string e = "<nil>";
  if (err) e = err->message();
  std::string braces;
  if (escapeRelease() >= release::kJSTemplateLiterals) {
    braces = " [";
    for (size_t i = 0; i < jsBraceDepth.size(); i++) braces += (i ? " " : "") + std::to_string(jsBraceDepth[i]);
    braces += "]";
  }
  return std::string("{") + stateName(state) + " " + delimName(delim) + " " + urlPartName(urlPart) + " " +
         jsCtxName(jsCtx) + braces + " " + attrName(attr) + " " + elementName(element) + " " + e + "}";
}

namespace {
// Each thread has its own value, starting from release::inUse(), so changing it in one thread does
// not affect scans in another.
thread_local int currentRelease = release::inUse();
}  // namespace

int escapeRelease() { return currentRelease; }
// Sets the release for the lifetime of the object and restores the former one in the destructor.
// Nested objects must end in reverse order, as each puts back what it found.
EscapeRelease::EscapeRelease(int release) : saved_(currentRelease) { currentRelease = release; }
EscapeRelease::~EscapeRelease() { currentRelease = saved_; }

// Makes a name for a template as used in this context. Parts at their usual value are left out,
// and Text keeps the plain name. For "foo" in a script after an operand it gives
// "foo$htmltemplate_stateJS_jsCtxDivOp_elementScript".
std::string Context::mangle(const std::string& name) const {
  if (state == State::Text) return name;
  std::string s = name + "$htmltemplate_" + stateName(state);
  if (delim != Delim::None) s += std::string("_") + delimName(delim);
  if (urlPart != URLPart::None) s += std::string("_") + urlPartName(urlPart);
  if (jsCtx != JSCtx::Regexp) s += std::string("_") + jsCtxName(jsCtx);
  if (attr != Attr::None) s += std::string("_") + attrName(attr);
  if (element != Element::None) s += std::string("_") + elementName(element);
  return s;
}

// Only the description is filled in. The error sits behind a shared pointer, so copies of the
// Context refer to the same object, and a position added through one shows in the others.
Context errorContext(std::string description) {
  Context c;
  c.state = State::Error;
  c.err = std::make_shared<EscapeError>();
  c.err->description = std::move(description);
  return c;
}

bool isComment(State s) {
  return s == State::HTMLCmt || s == State::JSBlockCmt || s == State::JSLineCmt || s == State::JSHTMLOpenCmt ||
         s == State::JSHTMLCloseCmt || s == State::CSSBlockCmt || s == State::CSSLineCmt;
}

bool scriptEndsIn(State s) {
  // Before this release an end tag closes the script wherever it appears, even inside a string or
  // comment.
  if (escapeRelease() < release::kScriptEndInLiterals) return true;
  return !isInScriptLiteral(s) && s != State::JSBlockCmt && s != State::JSLineCmt && s != State::JSHTMLOpenCmt &&
         s != State::JSHTMLCloseCmt;
}

bool isInScriptLiteral(State s) {
  return s == State::JSDqStr || s == State::JSSqStr || s == State::JSBqStr || s == State::JSRegexp;
}

Context transition(State st, Context c, std::string_view s, size_t* consumed) {
  return transitionOf(st, c, s, consumed);
}

// Value states with a language of their own, such as URL, JS and CSS, do not count, although they
// too can occur inside a tag.
bool isInTag(State s) {
  return s == State::Tag || s == State::AttrName || s == State::AfterName || s == State::BeforeValue ||
         s == State::Attr || s == State::MetaContent || s == State::MetaContentURL;
}

// Moves on from a state between tokens to the one that applies when something other than literal
// text comes next. After "<a href=" the value starts without a quote, so it becomes URL with a
// blank or '>' as its end.
Context nudge(Context c) {
  switch (c.state) {
    case State::Tag: c.state = State::AttrName; break;
    case State::BeforeValue:
      c.state = attrStartState(c.attr);
      c.delim = Delim::SpaceOrTagEnd;
      break;
    case State::AfterName: c.state = State::AttrName; break;
    default: break;
  }
  return c;
}

Context contextAfterText(Context c, std::string_view s, size_t* consumed) {
  // No delimiter means that the text is not inside an attribute value, so what can cut it short is
  // the end tag of a special element.
  if (c.delim == Delim::None) {
    // The end tag is text of the literal or comment it appears in.
    if (c.element == Element::Script && !scriptEndsIn(c.state)) return transitionOf(c.state, c, s, consumed);
    size_t i;
    Context c1 = tSpecialTagEnd(c, s, &i);
    // The end tag stands right at the start, so the element is left without consuming anything.
    // The next call then reads the tag itself as Text. An empty text also comes here and returns c
    // unchanged.
    if (i == 0) {
      *consumed = 0;
      return c1;
    }
    // The scanner sees only what precedes the end tag, so it cannot read past the end of the
    // element.
    return transitionOf(c.state, c, s.substr(0, i), consumed);
  }
  std::string_view ends = c.delim == Delim::DoubleQuote ? "\"" : c.delim == Delim::SingleQuote ? "'" : " \t\n\f\r>";
  size_t i = s.find_first_of(ends);
  if (i == std::string_view::npos) i = s.size();
  if (c.delim == Delim::SpaceOrTagEnd) {
    // These characters in an unquoted value suggest a missing quote or blank, so they are refused
    // instead of guessing where the value ends.
    size_t j = s.substr(0, i).find_first_of("\"'<=`");
    if (j != std::string_view::npos) {
      *consumed = s.size();
      return errorCtx(quote(s.substr(j, 1)) + " in unquoted attr: " + quote(s.substr(0, i)));
    }
  }
  if (i == s.size()) {
    // References are decoded first because the language inside the value sees the decoded
    // characters: the text f(&quot;a in an onclick value becomes f("a, and scanning ends inside a
    // JavaScript string.
    std::string u = unescapeHTML(s);
    std::string_view rest = u;
    while (!rest.empty()) {
      size_t n;
      c = transitionOf(c.state, c, rest, &n);
      if (n == 0 && c.state != State::Error) n = rest.size();
      rest.remove_prefix(std::min(n, rest.size()));
    }
    *consumed = s.size();
    return c;
  }
  Element element = c.element;
  if (c.state == State::Attr && c.element == Element::Script && c.attr == Attr::ScriptType &&
      !isJSType(s.substr(0, i))) {
    // A script of another type holds no JavaScript. With the element cleared, tTag goes to Text at
    // the closing '>' instead of JS.
    element = Element::None;
  }
  // A closing quote is consumed. A blank or '>' is left for tTag, which needs the '>' to close the
  // tag.
  if (c.delim != Delim::SpaceOrTagEnd) i++;
  Context r;
  // A new Context drops the attribute, delimiter and URL part, which end with the value; only the
  // element outlives it.
  r.state = State::Tag;
  r.element = element;
  *consumed = i;
  return r;
}

// Expects the name in lower case, as tTag passes it. The order of tests matters: prefixes are
// removed first, then the table decides, and guesses from the spelling come last.
ContentType attrType(std::string_view name) {
  std::string n(name);
  if (n.starts_with("data-")) {
    // What follows "data-" is classed like the plain attribute, so "data-href" is a URL.
    n = n.substr(5);
  } else if (size_t colon = n.find(':'); colon != std::string::npos) {
    // A namespace declaration such as "xmlns:svg" has a URL as its value; with other prefixes the
    // part behind the colon decides, so "svg:href" counts as "href".
    if (n.substr(0, colon) == "xmlns") return ContentType::URL;
    n = n.substr(colon + 1);
  }
  static const std::map<std::string, ContentType, std::less<>> table = {
      {"action", ContentType::URL}, {"archive", ContentType::URL}, {"background", ContentType::URL},
      {"cite", ContentType::URL}, {"classid", ContentType::URL}, {"codebase", ContentType::URL},
      {"data", ContentType::URL}, {"formaction", ContentType::URL}, {"href", ContentType::URL},
      {"icon", ContentType::URL}, {"longdesc", ContentType::URL}, {"manifest", ContentType::URL},
      {"poster", ContentType::URL}, {"profile", ContentType::URL}, {"src", ContentType::URL},
      {"usemap", ContentType::URL}, {"xmlns", ContentType::URL}, {"style", ContentType::CSS},
      {"srcset", ContentType::Srcset}, {"srcdoc", ContentType::HTML}, {"srclang", ContentType::Plain},
      {"dirname", ContentType::Plain}, {"name", ContentType::Plain}, {"id", ContentType::Plain},
      {"class", ContentType::Plain}, {"title", ContentType::Plain}, {"type", ContentType::Plain},
      {"value", ContentType::Plain}, {"alt", ContentType::Plain}, {"width", ContentType::Plain},
      {"height", ContentType::Plain}, {"target", ContentType::Plain}, {"rel", ContentType::Plain},
  };
  // Exact entries win over the guesses below: "srclang" contains "src" but is listed as Plain.
  auto it = table.find(n);
  if (it != table.end()) return it->second;
  if (n.starts_with("on")) return ContentType::JS;
  // An unlisted name that hints at an address is taken for a URL, so a custom "imgsrc" is scanned
  // like "src".
  if (n.find("src") != std::string::npos || n.find("uri") != std::string::npos ||
      n.find("url") != std::string::npos) {
    return ContentType::URL;
  }
  return ContentType::Plain;
}

}  // namespace tmpl::html
