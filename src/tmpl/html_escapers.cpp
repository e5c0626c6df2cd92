/*
 * Turns the values of template actions into text that fits the HTML, URL, JavaScript or CSS around
 * them. The text escapers get a string and its content type from stringify, let a matching mark
 * pass or soften the treatment, and otherwise rewrite the string through a lookup table or a
 * percent-encoder. Filters give back kFailsafe in place of a value they refuse. Script values take
 * another path: jsValEscaper serialises them with jsonValue. makeEscapers wraps these functions in
 * a map keyed by template function name, and escaperFuncs picks one of two such maps, built once,
 * by release. The tables are shared and constant after construction.
 */
#include "tmpl/html_escapers.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "tmpl/builtins.h"
#include "tmpl/format.h"
#include "tmpl/html_context.h"
#include "tmpl/release.h"
#include "tmpl/utf.h"

namespace tmpl::html {
namespace {

using R = base::Result<Value>;
// Stands in for a refused value. It holds only ASCII letters, which have no entry in the tables
// below, so a later table pass leaves it as it is.
const char* kFailsafe = "ZgotmplZ";

// Only strings can carry a mark, so a number, list or error is Plain whatever else it holds. The
// return after the switch covers a safeKind outside the listed cases.
ContentType contentOf(const Value& v) {
  if (v.kind() != Kind::String) return ContentType::Plain;
  switch (v.safeKind()) {
    case Safe::None: return ContentType::Plain;
    case Safe::HTML: return ContentType::HTML;
    case Safe::HTMLAttr: return ContentType::HTMLAttr;
    case Safe::URL: return ContentType::URL;
    case Safe::JS: return ContentType::JS;
    case Safe::JSStr: return ContentType::JSStr;
    case Safe::CSS: return ContentType::CSS;
    case Safe::Srcset: return ContentType::Srcset;
  }
  return ContentType::Plain;
}

// The text of the arguments and its content type: one string keeps its
// type; anything else prints as fmt.Sprint does, skipping untyped nils.
std::string stringify(Args args, ContentType* t) {
  *t = ContentType::Plain;
  if (args.size() == 1 && args[0].kind() == Kind::String) {
    *t = contentOf(args[0]);
    return args[0].asString();
  }
  std::vector<Value> kept;
  for (const auto& a : args) {
    // Only a nil whose type name is "<nil>" is dropped; a nil with another type name stays and is
    // printed by sprint.
    if (!a.valid() || (a.isNil() && a.typeName() == "<nil>")) continue;
    kept.push_back(a);
  }
  return sprint(kept);
}

// Replaces the runes that have an entry in the table; with badRunes
// false, Unicode noncharacters become numeric references too.
template <size_t N>
std::string replaceTable(std::string_view s, const char* const (&table)[N], bool badRunes) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    int w;
    char32_t r = decodeRune(s, i, &w);
    if (r < N && table[r]) {
      // With badRunes false, a rune such as U+FDD0 is written as "&#xfdd0;". The table is tried
      // first, so this test sees only runes without an entry.
      out += table[r];
    } else if (!badRunes && ((r >= 0xFDD0 && r <= 0xFDEF) || (r >= 0xFFF0 && r <= 0xFFFF))) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "&#x%x;", unsigned(r));
      out += buf;
    } else {
      // The bytes are copied from the input rather than encoded again from r, so whatever
      // decodeRune made of an ill-formed byte, the original byte is what comes out here.
      out.append(s.substr(i, size_t(w)));
    }
    i += size_t(w);
  }
  return out;
}

// Plain char may be signed; the cast makes the literals below proper, non-negative array indexes.
constexpr unsigned char uc(char c) { return static_cast<unsigned char>(c); }

// Replacement strings indexed by ASCII code. A null entry means the character is copied unchanged,
// so each constructor line adds to what is escaped. The Norm variants serve input that is already
// escaped once: they leave out the character that begins an escape in that language.
struct Tables {
  const char* html[128] = {};
  const char* htmlNorm[128] = {};
  const char* nospace[128] = {};
  const char* nospaceNorm[128] = {};
  const char* jsStr[128] = {};
  const char* jsStrNorm[128] = {};
  const char* jsRegexp[128] = {};
  const char* css[128] = {};
  Tables() {
    html[0] = "\xEF\xBF\xBD", html[uc('"')] = "&#34;", html[uc('&')] = "&amp;", html[uc('\'')] = "&#39;", html[uc('+')] = "&#43;";
    html[uc('<')] = "&lt;", html[uc('>')] = "&gt;";
    for (int i = 0; i < 128; i++) htmlNorm[i] = html[i];
    // Without an entry for '&', existing entities survive: "&lt;" stays "&lt;", where the html
    // table would give "&amp;lt;".
    htmlNorm[uc('&')] = nullptr;
    nospace[0] = "&#xfffd;", nospace[uc('\t')] = "&#9;", nospace[uc('\n')] = "&#10;", nospace[uc('\v')] = "&#11;";
    nospace[uc('\f')] = "&#12;", nospace[uc('\r')] = "&#13;", nospace[uc(' ')] = "&#32;", nospace[uc('"')] = "&#34;";
    nospace[uc('&')] = "&amp;", nospace[uc('\'')] = "&#39;", nospace[uc('+')] = "&#43;", nospace[uc('<')] = "&lt;";
    nospace[uc('=')] = "&#61;", nospace[uc('>')] = "&gt;", nospace[uc('`')] = "&#96;";
    for (int i = 0; i < 128; i++) nospaceNorm[i] = nospace[i];
    nospaceNorm[uc('&')] = nullptr;
    jsStr[0] = "\\u0000", jsStr[uc('\t')] = "\\t", jsStr[uc('\n')] = "\\n", jsStr[uc('\v')] = "\\u000b", jsStr[uc('\f')] = "\\f";
    jsStr[uc('\r')] = "\\r", jsStr[uc('"')] = "\\u0022", jsStr[uc('`')] = "\\u0060", jsStr[uc('&')] = "\\u0026";
    jsStr[uc('\'')] = "\\u0027", jsStr[uc('+')] = "\\u002b", jsStr[uc('/')] = "\\/", jsStr[uc('<')] = "\\u003c";
    jsStr[uc('>')] = "\\u003e", jsStr[uc('\\')] = "\\\\";
    for (int i = 0; i < 128; i++) jsStrNorm[i] = jsStr[i];
    // Text marked JSStr already contains escapes, so its backslashes must stay single: the two
    // characters \n would otherwise turn into an escaped backslash followed by n.
    jsStrNorm[uc('\\')] = nullptr;
    // Patterns start from the string escapes and add the regular expression operators, so "a.b"
    // becomes "a\.b" and matches a literal dot.
    for (int i = 0; i < 128; i++) jsRegexp[i] = jsStr[i];
    jsRegexp[uc('$')] = "\\$", jsRegexp[uc('(')] = "\\(", jsRegexp[uc(')')] = "\\)", jsRegexp[uc('*')] = "\\*";
    jsRegexp[uc('+')] = "\\u002b", jsRegexp[uc('-')] = "\\-", jsRegexp[uc('.')] = "\\.", jsRegexp[uc('?')] = "\\?";
    jsRegexp[uc('[')] = "\\[", jsRegexp[uc(']')] = "\\]", jsRegexp[uc('^')] = "\\^", jsRegexp[uc('{')] = "\\{";
    jsRegexp[uc('|')] = "\\|", jsRegexp[uc('}')] = "\\}";
    // These are hex escapes of varying length without a terminator. cssEscaper adds the space that
    // some of them need, so the table should not be used for CSS without that step.
    css[0] = "\\0", css[uc('\t')] = "\\9", css[uc('\n')] = "\\a", css[uc('\f')] = "\\c", css[uc('\r')] = "\\d", css[uc('"')] = "\\22";
    css[uc('&')] = "\\26", css[uc('\'')] = "\\27", css[uc('(')] = "\\28", css[uc(')')] = "\\29", css[uc('+')] = "\\2b";
    css[uc('/')] = "\\2f", css[uc(':')] = "\\3a", css[uc(';')] = "\\3b", css[uc('<')] = "\\3c", css[uc('>')] = "\\3e";
    css[uc('\\')] = "\\\\", css[uc('{')] = "\\7b", css[uc('}')] = "\\7d";
  }
};

// Built on the first call; initialisation of a local static runs once even when several threads
// arrive together.
const Tables& tables() {
  static const Tables t;
  return t;
}

// The text of an HTML fragment without its tags and comments, for use
// inside an attribute value.
std::string stripTags(const std::string& html) {
  std::string out;
  std::string_view s = html;
  Context c;
  size_t i = 0;
  // Stays true while only text states are seen. In that case the input is returned as it came,
  // with no piece of it lost to a stray '<'.
  bool allText = true;
  while (i != s.size()) {
    if (c.delim == Delim::None) {
      State st = c.state;
      // Element content is read as RCDATA, not parsed as JS or CSS.
      if (c.element != Element::None && !isInTag(st)) st = State::RCDATA;
      size_t n;
      Context d = transition(st, c, s.substr(i), &n);
      size_t i1 = i + n;
      if (c.state == State::Text || c.state == State::RCDATA) {
        // The transition may have read beyond the '<' that opens a tag or comment. If the state
        // changed, the text ends at the last '<' read, so when "a<b" has been consumed only "a" is
        // kept.
        size_t j = i1;
        if (d.state != c.state) {
          // The comparison happens before the decrement, so the scan covers i1 - 1 down to i and
          // ends correctly even when i is 0.
          for (size_t j1 = j; j1-- > i;) {
            if (s[j1] == '<') {
              j = j1;
              break;
            }
          }
        }
        out.append(s.substr(i, j - i));
      } else {
        allText = false;
      }
      // No input consumed and no change of state would repeat forever. Nothing was appended in
      // this round, so the code after the loop can add the remaining text without duplicating it.
      if (n == 0 && d.state == c.state) break;
      c = d;
      i = i1;
      continue;
    }
    // Inside an attribute value everything up to its end is skipped: the matching quote, or for an
    // unquoted value a space character or '>'.
    std::string_view ends = c.delim == Delim::DoubleQuote ? "\"" : c.delim == Delim::SingleQuote ? "'" : " \t\n\f\r>";
    size_t i1 = s.find_first_of(ends, i);
    // The value never ends, so the rest of the input belongs to it and is dropped; the state is
    // not a text state, and the final append is skipped.
    if (i1 == std::string_view::npos) break;
    // A closing quote is stepped over, but the end of an unquoted value is left in place because
    // the tag state still has to see a '>'.
    if (c.delim != Delim::SpaceOrTagEnd) i1++;
    // A fresh context forgets the attribute and its delimiter. The element is carried over, since
    // it decides how the content after the tag is read.
    Context t;
    t.state = State::Tag;
    t.element = c.element;
    c = t;
    i = i1;
  }
  if (allText) return html;
  if (c.state == State::Text || c.state == State::RCDATA) out.append(s.substr(i));
  return out;
}

// Only the HTML mark passes. A string marked as URL or CSS is escaped like plain text here, so
// "<b>" becomes "&lt;b&gt;".
std::string htmlEscaper(Args a) {
  ContentType t;
  std::string s = stringify(a, &t);
  if (t == ContentType::HTML) return s;
  return replaceTable(s, tables().html, true);
}

// Markup has no meaning inside an attribute value, so marked HTML is reduced to its text first.
// The entities in that text are kept by the htmlNorm table.
std::string attrEscaper(Args a) {
  ContentType t;
  std::string s = stringify(a, &t);
  if (t == ContentType::HTML) return replaceTable(stripTags(s), tables().htmlNorm, true);
  return replaceTable(s, tables().html, true);
}

// Unlike attrEscaper, this keeps tags as visible text, because RCDATA content shows them
// literally: marked HTML "<b>&amp;" becomes "&lt;b&gt;&amp;".
std::string rcdataEscaper(Args a) {
  ContentType t;
  std::string s = stringify(a, &t);
  if (t == ContentType::HTML) return replaceTable(s, tables().htmlNorm, true);
  return replaceTable(s, tables().html, true);
}

// For unquoted attribute values, where a space or '>' would end the value: "a b=c" becomes
// "a&#32;b&#61;c". An empty input still gives an empty result here; makeEscapers decides what to
// do with it.
std::string nospaceEscaper(Args a) {
  ContentType t;
  std::string s = stringify(a, &t);
  if (t == ContentType::HTML) return replaceTable(stripTags(s), tables().nospaceNorm, false);
  return replaceTable(s, tables().nospace, false);
}

// Accepts a dynamic attribute name only if it is made of ASCII letters and digits and attrType
// calls it Plain, so the template's choice of escaper for the value still fits. Lowercasing comes
// before both checks, and the lowercased name is returned. A hyphen is refused: "data-x" gives the
// failsafe.
std::string nameFilter(Args a) {
  ContentType t;
  std::string s = stringify(a, &t);
  if (t == ContentType::HTMLAttr) return s;
  if (s.empty()) return kFailsafe;
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (attrType(s) != ContentType::Plain) return kFailsafe;
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return kFailsafe;
  }
  return s;
}

bool isSafeURL(std::string_view s) {
  size_t colon = s.find(':');
  if (colon != std::string_view::npos) {
    std::string_view proto = s.substr(0, colon);
    if (proto.find('/') == std::string_view::npos) {
      std::string p(proto);
      for (char& c : p) c = char(std::tolower(static_cast<unsigned char>(c)));
      if (p != "http" && p != "https" && p != "mailto") return false;
    }
  }
  return true;
}

std::string urlFilter(Args a) {
  ContentType t;
  std::string s = stringify(a, &t);
  if (t == ContentType::URL) return s;
  // The leading '#' makes the replacement a fragment, so following the link stays on the current
  // page.
  if (!isSafeURL(s)) return std::string("#") + kFailsafe;
  return s;
}

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Percent-encodes s; with norm, reserved characters and valid escapes stay.
void processURL(std::string_view s, bool norm, std::string& out) {
  for (size_t i = 0; i < s.size(); i++) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // Within this switch, continue moves to the next byte after copying this one, while break
    // falls through to the percent-encoding below. Quotes and parentheses have no case, so they
    // are encoded in both modes.
    switch (c) {
      case '!': case '#': case '$': case '&': case '*': case '+': case ',': case '/': case ':': case ';':
      case '=': case '?': case '@': case '[': case ']':
        if (norm) {
          out += char(c);
          continue;
        }
        break;
      case '-': case '.': case '_': case '~': out += char(c); continue;
      case '%':
        // "%2F" is kept when normalising, but "%zz" or a '%' too near the end becomes "%25" plus
        // what follows.
        if (norm && i + 2 < s.size() && isHex(s[i + 1]) && isHex(s[i + 2])) {
          out += char(c);
          continue;
        }
        break;
      default:
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
          out += char(c);
          continue;
        }
    }
    char buf[8];
    // Works on bytes, so a multi-byte rune gives one escape per byte: "é" in UTF-8 becomes
    // "%c3%a9". Without norm, "a b&c" becomes "a%20b%26c".
    std::snprintf(buf, sizeof buf, "%%%02x", c);
    out += buf;
  }
}

std::string urlProcessor(bool norm, Args a) {
  ContentType t;
  std::string s = stringify(a, &t);
  // A string marked URL already has its structure, so even the strict escaper only normalises it
  // and keeps its separators.
  if (t == ContentType::URL) norm = true;
  std::string out;
  processURL(s, norm, out);
  return out;
}

std::string srcsetEscaper(Args a) {
  ContentType t;
  std::string s = stringify(a, &t);
  if (t == ContentType::Srcset) return s;
  if (t == ContentType::URL) {
    // A single URL: normalised, commas escaped so it stays one candidate.
    std::string out;
    processURL(s, true, out);
    std::string r;
    for (char c : out) {
      if (c == ',') r += "%2c";
      else r += c;
    }
    return r;
  }
  std::string out;
  size_t written = 0;
  auto isWS = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; };
  // Handles one candidate: leading space, a URL, then its width or density. If either half is
  // refused the whole candidate is replaced, spaces included: "a.png 1x, javascript:f 2x" becomes
  // "a.png 1x,#ZgotmplZ".
  auto part = [&](std::string_view p) {
    size_t start = 0;
    while (start < p.size() && isWS(p[start])) start++;
    size_t end = start;
    while (end < p.size() && !isWS(p[end])) end++;
    std::string_view url = p.substr(start, end - start);
    std::string_view meta = p.substr(end);
    bool metaOK = true;
    // The descriptor is copied without escaping, so only spaces, ASCII letters, digits and dots
    // are allowed in it.
    for (char c : meta) {
      if (!(isWS(c) || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.')) {
        metaOK = false;
      }
    }
    if (isSafeURL(url) && metaOK) {
      out.append(p.substr(0, start));
      std::string u;
      processURL(url, true, u);
      for (char c : u) {
        if (c == ',') out += "%2c";
        else out += c;
      }
      out.append(meta);
    } else {
      out += "#";
      out += kFailsafe;
    }
  };
  for (size_t i = 0; i < s.size(); i++) {
    // written marks where the current candidate begins. The comma is added back between parts, and
    // the last part, which has no comma after it, is handled after the loop.
    if (s[i] == ',') {
      part(std::string_view(s).substr(written, i - written));
      out += ',';
      written = i + 1;
    }
  }
  part(std::string_view(s).substr(written));
  return out;
}

bool isJSIdentPart(char32_t r) {
  return r == '$' || r == '_' || (r >= '0' && r <= '9') || (r >= 'A' && r <= 'Z') || (r >= 'a' && r <= 'z');
}

void jsonString(std::string& out, std::string_view s) {
  static const char* hex = "0123456789abcdef";
  out += '"';
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '<': case '>': case '&':
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
          break;
        default:
          if (c < 0x20) {
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
          } else {
            out += char(c);
          }
      }
      i++;
      continue;
    }
    int w;
    char32_t r = decodeRune(s, i, &w);
    // An ill-formed byte has width 1, which tells it apart from a genuine replacement character in
    // the input; that one is wider and is copied as it stands.
    if (r == kRuneError && w == 1) {
      out += "\\ufffd";
    } else if (r == 0x2028 || r == 0x2029) {
      out += r == 0x2028 ? "\\u2028" : "\\u2029";
    } else {
      out.append(s.substr(i, size_t(w)));
    }
    i += size_t(w);
  }
  out += '"';
}

void jsonFloat(std::string& out, double d) {
  // JSON has no spelling for NaN or the infinities.
  if (std::isnan(d) || std::isinf(d)) {
    out += "null";
    return;
  }
  double a = std::fabs(d);
  char buf[64];
  // Zero is excluded because it would otherwise count as tiny. 1e20 is written out as digits, 1e21
  // as "1e+21", and 1e-7 comes from to_chars as "1e-07" before the zero is removed. Both forms are
  // the shortest that read back to the same double.
  if (a != 0 && (a < 1e-6 || a >= 1e21)) {
    auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    std::string s(buf, r.ptr);
    // e-07 becomes e-7 as encoding/json writes it.
    size_t e = s.find('e');
    if (e != std::string::npos && e + 2 < s.size() && s[e + 2] == '0') s.erase(e + 2, 1);
    out += s;
  } else {
    auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
    out.append(buf, r.ptr);
  }
}

void jsonAppend(std::string& out, const Value& v, int depth) {
  // Bounds the recursion: anything nested more than 1000 levels down is written as null, which
  // keeps the output well formed.
  if (depth > 1000) {
    out += "null";
    return;
  }
  switch (v.kind()) {
    case Kind::Invalid:
    case Kind::Nil: out += "null"; return;
    case Kind::Bool: out += v.asBool() ? "true" : "false"; return;
    case Kind::Int: out += std::to_string(v.asInt()); return;
    case Kind::Float: jsonFloat(out, v.asFloat()); return;
    case Kind::String: jsonString(out, v.asString()); return;
    case Kind::Error: out += "{}"; return;
    case Kind::Func: out += "null"; return;
    case Kind::List: {
      out += '[';
      bool first = true;
      for (const auto& e : v.asList()) {
        if (!first) out += ',';
        first = false;
        jsonAppend(out, e, depth + 1);
      }
      out += ']';
      return;
    }
    case Kind::Map: {
      out += '{';
      bool first = true;
      for (const auto& [k, e] : v.asMap()) {
        if (!first) out += ',';
        first = false;
        jsonString(out, k);
        out += ':';
        jsonAppend(out, e, depth + 1);
      }
      out += '}';
      return;
    }
    case Kind::Record: {
      out += '{';
      bool first = true;
      // Records are written like maps, in the order that fields() yields.
      for (const auto& [name, e] : v.asRecord().fields()) {
        if (!first) out += ',';
        first = false;
        jsonString(out, name);
        out += ':';
        jsonAppend(out, e, depth + 1);
      }
      out += '}';
      return;
    }
  }
}

std::string jsValEscaper(Args a) {
  Value v;
  if (a.size() == 1) {
    v = a[0];
    // A single marked string skips JSON: JS goes in as code, and JSStr, already escaped, only gets
    // its quotes.
    if (v.kind() == Kind::String && v.safeKind() == Safe::JS) return v.asString();
    if (v.kind() == Kind::String && v.safeKind() == Safe::JSStr) return "\"" + v.asString() + "\"";
    // jsonAppend writes an error as "{}", so a lone error is turned into a string first to keep
    // its text.
    if (v.kind() == Kind::Error) v = Value(v.asString());
  } else {
    v = Value(sprint(a));
  }
  std::string b = jsonValue(v);
  if (b.empty()) return " null ";
  int w;
  char32_t first = decodeRune(b, 0, &w);
  char32_t last = static_cast<unsigned char>(b.back());
  // Spaces keep the value from joining a neighbouring word: "return" followed by 5 must not become
  // "return5". For -5 the last character alone is enough to give " -5 ", while a quoted string
  // needs no padding.
  if (isJSIdentPart(first) || isJSIdentPart(last)) return " " + b + " ";
  return b;
}

// JS strings; in template literals also "$", "{" and "}", which could
// open a substitution.
std::string jsStrEscaper(Args a, bool templateLiteral) {
  ContentType t;
  std::string s = stringify(a, &t);
  // Both tables have the same type, so the mark picks one by reference without copying.
  const auto& tab = t == ContentType::JSStr ? tables().jsStrNorm : tables().jsStr;
  std::string out;
  for (size_t i = 0; i < s.size();) {
    int w;
    char32_t r = decodeRune(s, i, &w);
    if (templateLiteral && (r == '$' || r == '{' || r == '}')) out += r == '$' ? "\\u0024" : r == '{' ? "\\u007b" : "\\u007d";
    else if (r < 128 && tab[r]) out += tab[r];
    else if (r == 0x2028) out += "\\u2028";
    else if (r == 0x2029) out += "\\u2029";
    else out.append(s.substr(i, size_t(w)));
    i += size_t(w);
  }
  return out;
}

// No mark exempts a value here; every string is matched literally.
std::string jsRegexpEscaper(Args a) {
  ContentType t;
  std::string s = stringify(a, &t);
  std::string out;
  for (size_t i = 0; i < s.size();) {
    int w;
    char32_t r = decodeRune(s, i, &w);
    if (r < 128 && tables().jsRegexp[r]) out += tables().jsRegexp[r];
    else if (r == 0x2028) out += "\\u2028";
    else if (r == 0x2029) out += "\\u2029";
    else out.append(s.substr(i, size_t(w)));
    i += size_t(w);
  }
  // With nothing between its slashes a literal would read as "//", the start of a comment. An
  // empty group matches the same as an empty pattern.
  if (out.empty()) return "(?:)";
  return out;
}

bool isCSSSpace(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

std::string cssEscaper(Args a) {
  ContentType t;
  std::string s = stringify(a, &t);
  std::string out;
  for (size_t i = 0; i < s.size();) {
    int w;
    char32_t r = decodeRune(s, i, &w);
    size_t next = i + size_t(w);
    if (r < 128 && tables().css[r]) {
      const char* repl = tables().css[r];
      out += repl;
      // A hex escape swallows hex digits and one space that follow it, so a separating space is
      // needed: "<a" becomes "\3c a", but "<g" becomes "\3cg". At the end of the value the next
      // character is unknown, so the space is added too. An escaped backslash is not a hex escape
      // and needs none.
      if (std::string_view(repl) != "\\\\" && (next == s.size() || isHex(s[next]) || isCSSSpace(s[next]))) {
        out += ' ';
      }
    } else {
      out.append(s.substr(i, size_t(w)));
    }
    i = next;
  }
  return out;
}

bool isCSSNmchar(char32_t r) {
  return (r >= 'a' && r <= 'z') || (r >= 'A' && r <= 'Z') || (r >= '0' && r <= '9') || r == '-' || r == '_' ||
         (r >= 0x80 && r <= 0xD7FF) || (r >= 0xE000 && r <= 0xFFFD) || (r >= 0x10000 && r <= 0x10FFFF);
}

std::string cssValueFilter(Args a) {
  ContentType t;
  std::string s = stringify(a, &t);
  if (t == ContentType::CSS) return s;
  // Decoding comes first so that an escaped character is judged as what it stands for. The decoded
  // text is also what is returned, so the checked string and the emitted one are the same.
  std::string b = decodeCSS(s);
  std::string id;
  for (size_t i = 0; i < b.size(); i++) {
    char c = b[i];
    switch (c) {
      case 0: case '"': case '\'': case '(': case ')': case '/': case ';': case '@': case '[': case '\\':
      case ']': case '`': case '{': case '}': case '<': case '>':
        return kFailsafe;
      case '-':
        if (i != 0 && b[i - 1] == '-') return kFailsafe;
        id += c;
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x80 && isCSSNmchar(char32_t(c))) {
          id += char(std::tolower(static_cast<unsigned char>(c)));
        }
    }
  }
  if (id.find("expression") != std::string::npos || id.find("mozbinding") != std::string::npos) return kFailsafe;
  return b;
}

// Gives each escaper the shape of a template function. The callable is moved into the body, so the
// map owns it.
Func escaper(std::function<std::string(Args)> f) {
  Func fn;
  fn.body = [f = std::move(f)](Args a) -> R { return Value(f(a)); };
  fn.typeName = "func(...interface {}) string";
  return fn;
}

// emptyFails: an unquoted attribute value must not escape to nothing,
// which would let the next attribute's name read as the value.
FuncMap makeEscapers(bool emptyFails) {
  FuncMap m;
  m["_html_template_attrescaper"] = escaper(attrEscaper);
  m["_html_template_commentescaper"] = escaper([](Args) { return std::string(); });
  m["_html_template_cssescaper"] = escaper(cssEscaper);
  m["_html_template_cssvaluefilter"] = escaper(cssValueFilter);
  m["_html_template_htmlnamefilter"] = escaper(nameFilter);
  m["_html_template_htmlescaper"] = escaper(htmlEscaper);
  m["_html_template_jsregexpescaper"] = escaper(jsRegexpEscaper);
  m["_html_template_jsstrescaper"] = escaper([](Args a) { return jsStrEscaper(a, false); });
  m["_html_template_jstmpllitescaper"] = escaper([](Args a) { return jsStrEscaper(a, true); });
  m["_html_template_jsvalescaper"] = escaper(jsValEscaper);
  // emptyFails is captured by value because the function outlives this call. The check follows the
  // escaping, so marked HTML that consists only of tags counts as empty as well.
  m["_html_template_nospaceescaper"] = escaper([emptyFails](Args a) {
    std::string s = nospaceEscaper(a);
    return s.empty() && emptyFails ? std::string(kFailsafe) : s;
  });
  m["_html_template_rcdataescaper"] = escaper(rcdataEscaper);
  m["_html_template_srcsetescaper"] = escaper(srcsetEscaper);
  m["_html_template_urlescaper"] = escaper([](Args a) { return urlProcessor(false, a); });
  m["_html_template_urlfilter"] = escaper(urlFilter);
  m["_html_template_urlnormalizer"] = escaper([](Args a) { return urlProcessor(true, a); });
  m["_eval_args_"] = escaper([](Args a) { return evalArgs(a); });
  return m;
}

}  // namespace

const FuncMap& escaperFuncs(int minor) {
  // Both maps live until the program ends, so callers may keep the reference.
  static const FuncMap older = makeEscapers(false), newer = makeEscapers(true);
  return minor >= release::kEmptyUnquotedAttr ? newer : older;
}

std::string jsonValue(const Value& v) {
  std::string out;
  jsonAppend(out, v, 0);
  return out;
}

bool isPredefinedEscaper(std::string_view name) { return name == "html" || name == "urlquery"; }

// Names are compared after mapping them to the predefined escaper they match, so "html" equals
// "_html_template_attrescaper". Other names map to themselves; the unquoted-attribute escaper is
// therefore not equal to "html", which leaves spaces alone.
bool escFnsEq(std::string_view a, std::string_view b) {
  auto norm = [](std::string_view s) -> std::string_view {
    if (s == "_html_template_attrescaper" || s == "_html_template_htmlescaper" || s == "_html_template_rcdataescaper") {
      return "html";
    }
    if (s == "_html_template_urlescaper" || s == "_html_template_urlnormalizer") return "urlquery";
    return s;
  };
  return norm(a) == norm(b);
}

}  // namespace tmpl::html
