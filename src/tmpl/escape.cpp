/*
 * Turns text into forms fit for HTML, JavaScript strings and URL queries, each in one pass over
 * the input into a new string. The functions share no state. The HTML and query escapers go byte
 * by byte, while the JavaScript one decodes a whole rune once it meets a byte of 0x80 or more.
 */
#include "tmpl/escape.h"

#include <cstdio>

#include "tmpl/utf.h"

namespace tmpl {

std::string htmlEscapeString(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '"': out += "&#34;"; break;
      case '\'': out += "&#39;"; break;
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\0': out += "\xEF\xBF\xBD"; break;
      // Bytes of multi-byte UTF-8 characters land here unchanged, as none of them equals an ASCII
      // character.
      default: out += c;
    }
  }
  return out;
}

std::string jsEscapeString(std::string_view s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      switch (c) {
        case '\\': out += "\\\\"; break;
        case '\'': out += "\\'"; break;
        case '"': out += "\\\""; break;
        case '<': out += "\\u003C"; break;
        case '>': out += "\\u003E"; break;
        case '&': out += "\\u0026"; break;
        case '=': out += "\\u003D"; break;
        default:
          if (c < ' ') {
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
    if (isPrintRune(r)) {
      out.append(s.substr(i, size_t(w)));
    } else {
      char buf[16];
      std::snprintf(buf, sizeof buf, "\\u%04X", unsigned(r));
      out += buf;
    }
    // Steps over the whole rune, so its later bytes are not decoded again.
    i += size_t(w);
  }
  return out;
}

std::string queryEscape(std::string_view s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (char ch : s) {
    unsigned char c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out += char(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      // A character of several bytes gives several escapes: é, bytes C3 A9, becomes %C3%A9.
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace tmpl
