// The character classes the scanner needs, on top of base's UTF-8 and
// Unicode tables, with the ASCII cases inline for speed.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "base/unicode.h"
#include "base/utf8.h"

namespace gosrc {

constexpr int32_t RuneError = base::utf8::RuneError;

// The rune at the start of s and its length; RuneError with length 1 for an
// invalid or truncated encoding (length 0 for empty s).
inline std::pair<int32_t, int> decodeRune(std::string_view s) {
  auto d = base::utf8::decodeRune(s);
  return {d.r, d.size};
}

inline bool isLetterRune(int32_t r) {
  if (r < 0x80) return (r >= 'a' && r <= 'z') || (r >= 'A' && r <= 'Z');
  return base::unicode::isLetter(r);
}
inline bool isDigitRune(int32_t r) {
  if (r < 0x80) return r >= '0' && r <= '9';
  return base::unicode::isDigit(r);
}
inline bool isUpperRune(int32_t r) {
  if (r < 0x80) return r >= 'A' && r <= 'Z';
  return base::unicode::isUpper(r);
}

// Go's %#U: "U+0041 'A'", or just "U+0007" when not printable.
std::string formatUnicode(int32_t r);

}  // namespace gosrc
