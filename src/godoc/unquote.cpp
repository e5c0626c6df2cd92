/*
 * Turns the source text of a Go string literal into the bytes it denotes. A back-quoted literal is
 * copied nearly as it stands, while a double-quoted one is scanned byte by byte and its escapes
 * are decoded through two file-local helpers. The output is cleared first and filled during the
 * scan, so after a false return it may hold a partial result.
 */
#include "godoc/unquote.h"

namespace godoc {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Does no range check; the caller must reject surrogates and values above 0x10FFFF first. U+00E9
// takes the two-byte branch and gives C3 A9.
void appendUtf8(std::string* out, unsigned r) {
  if (r < 0x80) {
    out->push_back(static_cast<char>(r));
  } else if (r < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (r >> 6)));
    out->push_back(static_cast<char>(0x80 | (r & 0x3F)));
  } else if (r < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (r >> 12)));
    out->push_back(static_cast<char>(0x80 | ((r >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (r & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (r >> 18)));
    out->push_back(static_cast<char>(0x80 | ((r >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((r >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (r & 0x3F)));
  }
}

}  // namespace

bool unquoteImportPath(std::string_view lit, std::string* out) {
  out->clear();
  // A lone quote character would otherwise match itself as both opening and closing quote.
  if (lit.size() < 2) return false;
  char q = lit.front();
  if (lit.back() != q || (q != '"' && q != '`')) return false;
  std::string_view body = lit.substr(1, lit.size() - 2);
  if (q == '`') {
    if (body.find('`') != std::string_view::npos) return false;
    // Go drops carriage returns from raw strings; backslashes stay literal.
    for (char c : body)
      if (c != '\r') out->push_back(c);
    return true;
  }
  for (size_t i = 0; i < body.size(); i++) {
    char c = body[i];
    if (c == '"' || c == '\n') return false;
    if (c != '\\') {
      out->push_back(c);
      continue;
    }
    if (++i >= body.size()) return false;
    char e = body[i];
    switch (e) {
      case 'a': out->push_back('\a'); break;
      case 'b': out->push_back('\b'); break;
      case 'f': out->push_back('\f'); break;
      case 'n': out->push_back('\n'); break;
      case 'r': out->push_back('\r'); break;
      case 't': out->push_back('\t'); break;
      case 'v': out->push_back('\v'); break;
      case '\\': out->push_back('\\'); break;
      case '"': out->push_back('"'); break;
      case 'x':
      case 'u':
      case 'U': {
        size_t n = e == 'x' ? 2 : e == 'u' ? 4 : 8;
        // i is on the letter, so the last digit sits at i + n and must still be inside body.
        if (i + n >= body.size()) return false;
        unsigned v = 0;
        for (size_t k = 1; k <= n; k++) {
          int h = hexValue(body[i + k]);
          if (h < 0) return false;
          v = v * 16 + static_cast<unsigned>(h);
        }
        i += n;
        if (e == 'x') {
          out->push_back(static_cast<char>(v));
        } else {
          if (v > 0x10FFFF || (v >= 0xD800 && v < 0xE000)) return false;
          appendUtf8(out, v);
        }
        break;
      }
      default: {
        // Octal escapes have exactly three digits, the first being e itself: \101 gives 65, and
        // \400 is 256 and fails.
        if (e < '0' || e > '7' || i + 2 >= body.size()) return false;
        unsigned v = 0;
        for (size_t k = 0; k < 3; k++) {
          char d = body[i + k];
          if (d < '0' || d > '7') return false;
          v = v * 8 + static_cast<unsigned>(d - '0');
        }
        if (v > 255) return false;
        out->push_back(static_cast<char>(v));
        i += 2;
        break;
      }
    }
  }
  return true;
}

}  // namespace godoc
