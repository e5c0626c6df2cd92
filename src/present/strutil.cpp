/*
 * Provides text and path helpers that work on UTF-8 without trusting it to be valid. decodeRune is
 * the base: the white space functions and quote step through a string by the size it returns,
 * which is at least 1 before the end, so their loops advance even over broken bytes. Functions
 * returning string_view give parts of their argument, so that text has to outlive the result. The
 * path functions are purely lexical and never look at the disk; joinPath and dirPath finish
 * through cleanPath.
 */
#include "present/strutil.h"

#include <cstdint>

namespace present {

// pos may equal s.size(), which gives size 0, but not exceed it, since the unsigned subtraction
// would wrap.
Rune decodeRune(std::string_view s, size_t pos) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data()) + pos;
  size_t n = s.size() - pos;
  if (n == 0) return {0xFFFD, 0};
  unsigned char c = p[0];
  if (c < 0x80) return {c, 1};
  // Includes the bounds check, so a sequence cut off by the end of the string counts as invalid.
  auto cont = [&](size_t i) { return i < n && (p[i] & 0xC0) == 0x80; };
  // Leads 0xC0 and 0xC1 are left out because they could only encode values below 0x80 in overlong
  // form. C3 A9 gives 3 << 6 | 0x29, which is 0xE9.
  if (c >= 0xC2 && c <= 0xDF && cont(1)) return {char32_t((c & 0x1F) << 6 | (p[1] & 0x3F)), 2};
  if (c >= 0xE0 && c <= 0xEF && cont(1) && cont(2)) {
    char32_t r = (c & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F);
    // Refuses overlong forms and the UTF-16 surrogates, which are not valid in UTF-8.
    if (r >= 0x800 && (r < 0xD800 || r > 0xDFFF)) return {r, 3};
  }
  if (c >= 0xF0 && c <= 0xF4 && cont(1) && cont(2) && cont(3)) {
    char32_t r = (c & 0x07) << 18 | (p[1] & 0x3F) << 12 | (p[2] & 0x3F) << 6 | (p[3] & 0x3F);
    if (r >= 0x10000 && r <= 0x10FFFF) return {r, 4};
  }
  // Consumes one byte only, so decoding resumes at the very next one. A real U+FFFD in the text
  // has size 3, which is how quote tells the two apart.
  return {0xFFFD, 1};
}

// The shift binds tighter than the or: 0xE9 gives 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9. r is
// not checked, so it has to be a valid code point.
void appendRune(std::string& out, char32_t r) {
  if (r < 0x80) {
    out.push_back(char(r));
  } else if (r < 0x800) {
    out.push_back(char(0xC0 | r >> 6));
    out.push_back(char(0x80 | (r & 0x3F)));
  } else if (r < 0x10000) {
    out.push_back(char(0xE0 | r >> 12));
    out.push_back(char(0x80 | (r >> 6 & 0x3F)));
    out.push_back(char(0x80 | (r & 0x3F)));
  } else {
    out.push_back(char(0xF0 | r >> 18));
    out.push_back(char(0x80 | (r >> 12 & 0x3F)));
    out.push_back(char(0x80 | (r >> 6 & 0x3F)));
    out.push_back(char(0x80 | (r & 0x3F)));
  }
}

// Expects a decoded code point, not a byte: 0x85 and 0xA0 also occur as continuation bytes inside
// other characters.
bool isSpace(char32_t r) {
  switch (r) {
    case '\t': case '\n': case '\v': case '\f': case '\r': case ' ':
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029:
    case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return r >= 0x2000 && r <= 0x200A;
  }
}

bool startsWithSpace(std::string_view s) { return !s.empty() && isSpace(decodeRune(s, 0).r); }

std::string_view trimSpace(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    Rune r = decodeRune(s, i);
    if (!isSpace(r.r)) break;
    i += r.size;
  }
  // Text of white space alone reaches this as an empty rest and gives an empty view.
  return trimRightSpace(s.substr(i));
}

std::string_view trimRightSpace(std::string_view s) {
  // Forward scan: backing up through invalid encodings is not worth it.
  size_t end = 0, i = 0;
  while (i < s.size()) {
    Rune r = decodeRune(s, i);
    i += r.size;
    // Remembers where the last character that is not white space ends: "ab c  " gives 4. Invalid
    // bytes decode to U+FFFD and are therefore kept.
    if (!isSpace(r.r)) end = i;
  }
  return s.substr(0, end);
}

std::vector<std::string_view> fields(std::string_view s) {
  std::vector<std::string_view> out;
  // npos in start means that no word is open.
  size_t i = 0, start = std::string_view::npos;
  while (i < s.size()) {
    Rune r = decodeRune(s, i);
    if (isSpace(r.r)) {
      if (start != std::string_view::npos) out.push_back(s.substr(start, i - start));
      start = std::string_view::npos;
    } else if (start == std::string_view::npos) {
      start = i;
    }
    i += r.size;
  }
  // The last word has no white space after it to close it. Blank input gives an empty vector, so
  // check before taking the first field.
  if (start != std::string_view::npos) out.push_back(s.substr(start));
  return out;
}

bool hasPrefix(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool hasSuffix(std::string_view s, std::string_view suffix) {
  // The size test has to come first, or the subtraction would wrap and substr would throw.
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::string replaceAll(std::string_view s, std::string_view from, std::string_view to) {
  std::string out;
  size_t i = 0;
  while (true) {
    size_t j = s.find(from, i);
    // An empty from matches everywhere without moving i and would loop forever, so s is returned
    // unchanged.
    if (j == std::string_view::npos || from.empty()) break;
    out.append(s.substr(i, j - i));
    out.append(to);
    // Continues behind the match, so inserted text is not searched again: "aaa" with "aa" replaced
    // by "b" gives "ba".
    i = j + from.size();
  }
  out.append(s.substr(i));
  return out;
}

namespace {

// Printable as strconv.IsPrint decides, close enough for messages: ASCII
// graphic characters and blank, and every valid non-ASCII character outside
// the C1 controls, surrogates, and the usual invisible formatting runes.
bool printable(char32_t r) {
  if (r < 0x80) return r >= 0x20 && r < 0x7F;
  // Covers the C1 controls, the no-break space and the soft hyphen.
  if (r < 0xA1 || r == 0xAD) return false;
  if (r >= 0x200B && r <= 0x200F) return false;
  if (r >= 0x2028 && r <= 0x202E) return false;
  if (r >= 0x2060 && r <= 0x206F) return false;
  if (r == 0xFEFF) return false;
  if (r >= 0xFFF9 && r <= 0xFFFB) return false;
  // Private use characters have no agreed glyph, so they are escaped.
  if (r >= 0xE000 && r <= 0xF8FF) return false;
  return r <= 0x10FFFF;
}

}  // namespace

std::string quote(std::string_view s) {
  static const char hex[] = "0123456789abcdef";
  std::string out = "\"";
  size_t i = 0;
  while (i < s.size()) {
    Rune r = decodeRune(s, i);
    // Size 1 marks a broken byte, which is shown by its value: 0xFF becomes \xff.
    if (r.r == 0xFFFD && r.size == 1) {
      unsigned char b = s[i];
      out += "\\x";
      out.push_back(hex[b >> 4]);
      out.push_back(hex[b & 15]);
      i++;
      continue;
    }
    i += r.size;
    // Each case continues the while loop, so a character with a short escape skips the printable
    // test below.
    switch (r.r) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\a': out += "\\a"; continue;
      case '\b': out += "\\b"; continue;
      case '\f': out += "\\f"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      case '\v': out += "\\v"; continue;
    }
    if (printable(r.r)) {
      appendRune(out, r.r);
    } else if (r.r < 0x20 || r.r == 0x7F) {
      out += "\\x";
      out.push_back(hex[r.r >> 4]);
      out.push_back(hex[r.r & 15]);
    } else if (r.r < 0x10000) {
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) out.push_back(hex[(r.r >> shift) & 15]);
    } else {
      out += "\\U";
      for (int shift = 28; shift >= 0; shift -= 4) out.push_back(hex[(r.r >> shift) & 15]);
    }
  }
  out += '"';
  return out;
}

std::string escapeHTML(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  // Entities go straight to out and are not read again, so their own ampersands stay single.
  for (char c : s) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '\'': out += "&#39;"; break;
      case '"': out += "&#34;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::string escapeHTMLText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '\'': out += "&#39;"; break;
      case '"': out += "&#34;"; break;
      // The plus sign and NUL are the two additions to escapeHTML.
      case '+': out += "&#43;"; break;
      case '\0': out += "\xEF\xBF\xBD"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::string cleanPath(std::string_view p) {
  if (p.empty()) return ".";
  bool rooted = p[0] == '/';
  std::vector<std::string_view> parts;
  size_t i = 0;
  // The bound includes p.size() so that the piece after a final slash is visited too; it is empty
  // and drops out.
  while (i <= p.size()) {
    size_t j = p.find('/', i);
    if (j == std::string_view::npos) j = p.size();
    std::string_view part = p.substr(i, j - i);
    if (part.empty() || part == ".") {
    } else if (part == "..") {
      // Takes back the last named part, so "a/b/../c" becomes "a/c". A kept ".." cannot be taken
      // back, so "../../a" stays as it is.
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!rooted) {
        parts.push_back(part);
      }
    } else {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string out = rooted ? "/" : "";
  for (size_t k = 0; k < parts.size(); k++) {
    if (k) out += '/';
    out.append(parts[k]);
  }
  // Everything may cancel out, as in "a/..", which gives ".".
  return out.empty() ? "." : out;
}

std::string joinPath(std::string_view dir, std::string_view name) {
  if (dir.empty() && name.empty()) return "";
  // Joining with an empty dir would put a slash in front and turn a relative name into a rooted
  // one.
  if (dir.empty()) return cleanPath(name);
  if (name.empty()) return cleanPath(dir);
  std::string both(dir);
  both += '/';
  both.append(name);
  return cleanPath(both);
}

std::string dirPath(std::string_view p) {
  size_t slash = p.rfind('/');
  // Keeps the slash, so that "/x" gives "/"; without it the empty rest would become ".". A plain
  // "x" does give ".".
  std::string_view dir = slash == std::string_view::npos ? std::string_view() : p.substr(0, slash + 1);
  return cleanPath(dir);
}

std::string basePath(std::string_view p) {
  if (p.empty()) return ".";
  while (p.size() > 1 && p.back() == '/') p.remove_suffix(1);
  // The loop above leaves one slash of a path made of slashes only, so "///" ends here.
  if (p == "/") return "/";
  size_t slash = p.rfind('/');
  if (slash != std::string_view::npos) p = p.substr(slash + 1);
  return std::string(p);
}

std::string extPath(std::string_view p) {
  // i stays one above the index looked at, so the unsigned counter can stop at 0. The search ends
  // at a slash: "x.tar.gz" gives ".gz", "a.b/c" gives nothing.
  for (size_t i = p.size(); i > 0; i--) {
    if (p[i - 1] == '/') break;
    if (p[i - 1] == '.') return std::string(p.substr(i - 1));
  }
  return "";
}

}  // namespace present
