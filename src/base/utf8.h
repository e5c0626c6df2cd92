// UTF-8 encoding and decoding with the Go runtime's rules: an invalid,
// overlong, surrogate or truncated sequence decodes as RuneError of width 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace base {

// A Unicode code point, or an out-of-range value, as Go's rune.
using rune = int32_t;

namespace utf8 {

constexpr rune RuneError = 0xFFFD;
constexpr rune MaxRune = 0x10FFFF;
constexpr rune RuneSelf = 0x80;  // below this a byte is its own rune
constexpr int UTFMax = 4;

struct Decoded {
  rune r;
  int size;
};

// The rune starting at byte pos of s and its width; {RuneError, 0} at or
// past the end, {RuneError, 1} for an invalid encoding.
Decoded decodeRune(std::string_view s, size_t pos = 0);

// The rune ending s and its width, with the same error rules.
Decoded decodeLastRune(std::string_view s);

// Appends the UTF-8 encoding of r; invalid runes are written as RuneError.
void encodeRune(std::string& out, rune r);
std::string encode(rune r);

// Bytes needed to encode r, or -1 when r is not a valid rune.
int runeLen(rune r);

bool validRune(rune r);
bool validString(std::string_view s);
// Whether s begins with a complete encoding (an invalid one counts).
bool fullRune(std::string_view s);
// Whether b can start an encoding (is not a continuation byte).
inline bool runeStart(unsigned char b) { return (b & 0xC0) != 0x80; }
size_t runeCount(std::string_view s);

}  // namespace utf8
}  // namespace base
