#include "tmpl/utf.h"

#include <cstdio>

#include "base/quote.h"
#include "base/unicode.h"
#include "base/utf8.h"

namespace tmpl {

char32_t decodeRune(std::string_view s, size_t i, int* width) {
  auto d = base::utf8::decodeRune(s, i);
  *width = d.size > 0 ? d.size : 1;
  return char32_t(d.r);
}

void appendRune(std::string& out, char32_t r) { base::utf8::encodeRune(out, base::rune(r)); }

bool isPrintRune(char32_t r) { return r <= 0x10FFFF && base::unicode::isPrint(base::rune(r)); }

std::string quote(std::string_view s) { return base::quote(s); }

std::string quoteRune(char32_t r) { return base::quoteRune(base::rune(r)); }

bool canBackquote(std::string_view s) { return base::canBackquote(s); }

static int hexVal(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool unquoteChar(std::string_view lit, size_t* i, char q, std::string& out, char32_t* rune) {
  size_t k = *i;
  if (k >= lit.size()) return false;
  char c = lit[k];
  if (c == q && (q == '\'' || q == '"')) return false;
  if (c != '\\') {
    int w;
    char32_t r = decodeRune(lit, k, &w);
    // A byte that is not UTF-8 reads as U+FFFD, as Go's unquoting does.
    appendRune(out, r);
    *rune = r;
    *i = k + w;
    return true;
  }
  if (k + 1 >= lit.size()) return false;
  char e = lit[k + 1];
  k += 2;
  char32_t r;
  switch (e) {
    case 'a': r = '\a'; break;
    case 'b': r = '\b'; break;
    case 'f': r = '\f'; break;
    case 'n': r = '\n'; break;
    case 'r': r = '\r'; break;
    case 't': r = '\t'; break;
    case 'v': r = '\v'; break;
    case '\\': r = '\\'; break;
    case '\'':
    case '"':
      if (e != q) return false;
      r = char32_t(e);
      break;
    case 'x':
    case 'u':
    case 'U': {
      int n = e == 'x' ? 2 : e == 'u' ? 4 : 8;
      if (k + n > lit.size()) return false;
      r = 0;
      for (int j = 0; j < n; j++) {
        int h = hexVal(lit[k + j]);
        if (h < 0) return false;
        r = r * 16 + char32_t(h);
      }
      k += n;
      if (e == 'x') {
        // A byte, not a rune.
        out += char(r);
        *rune = r;
        *i = k;
        return true;
      }
      if (r > 0x10FFFF || (r >= 0xD800 && r <= 0xDFFF)) return false;
      break;
    }
    case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': {
      if (k + 2 > lit.size()) return false;
      r = char32_t(e - '0');
      for (int j = 0; j < 2; j++) {
        char d = lit[k + j];
        if (d < '0' || d > '7') return false;
        r = r * 8 + char32_t(d - '0');
      }
      k += 2;
      if (r > 255) return false;
      out += char(r);
      *rune = r;
      *i = k;
      return true;
    }
    default:
      return false;
  }
  appendRune(out, r);
  *rune = r;
  *i = k;
  return true;
}

base::Result<std::string> unquote(std::string_view lit) { return base::unquote(lit); }

std::string formatRuneU(char32_t r) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "U+%04X", unsigned(r));
  std::string out = buf;
  if (isPrintRune(r)) {
    out += " '";
    appendRune(out, r);
    out += "'";
  }
  return out;
}

}  // namespace tmpl
