// UTF-8 decoding and the character classes the scanner needs, behind one
// small interface so the scanner does not care where the tables come from.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

namespace gosrc {

constexpr int32_t RuneError = 0xFFFD;

// The rune at the start of s and its length; RuneError with length 1 for an
// invalid or truncated encoding (length 0 for empty s).
std::pair<int32_t, int> decodeRune(std::string_view s);

bool isLetterRune(int32_t r);
bool isDigitRune(int32_t r);
bool isUpperRune(int32_t r);

}  // namespace gosrc
