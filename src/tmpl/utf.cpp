/*
 * Thin adapters that convert between char32_t and base's rune type and leave decoding, encoding
 * and quoting to base; only formatRuneU builds its text here.
 */
#include "tmpl/utf.h"

#include <cstdio>

#include "base/quote.h"
#include "base/unicode.h"
#include "base/utf8.h"

namespace tmpl {

char32_t decodeRune(std::string_view s, size_t i, int* width) {
  // A reported size of 0 becomes width 1, so a loop stepping by width still advances.
  auto d = base::utf8::decodeRune(s, i);
  *width = d.size > 0 ? d.size : 1;
  return char32_t(d.r);
}

void appendRune(std::string& out, char32_t r) { base::utf8::encodeRune(out, base::rune(r)); }

bool isPrintRune(char32_t r) { return r <= 0x10FFFF && base::unicode::isPrint(base::rune(r)); }

std::string quote(std::string_view s) { return base::quote(s); }

std::string quoteRune(char32_t r) { return base::quoteRune(base::rune(r)); }

bool canBackquote(std::string_view s) { return base::canBackquote(s); }

base::Result<std::string> unquote(std::string_view lit) { return base::unquote(lit); }

std::string formatRuneU(char32_t r) {
  char buf[32];
  // Pads to at least four hex digits: 0xA gives U+000A, 0x1F600 gives U+1F600.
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
