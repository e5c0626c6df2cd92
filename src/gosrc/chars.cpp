#include "gosrc/chars.h"

namespace gosrc {

std::pair<int32_t, int> decodeRune(std::string_view s) {
  if (s.empty()) return {RuneError, 0};
  auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c0 = b(0);
  if (c0 < 0x80) return {c0, 1};
  auto cont = [&](size_t i) { return i < s.size() && (b(i) & 0xC0) == 0x80; };
  if (c0 >= 0xC2 && c0 <= 0xDF) {
    if (!cont(1)) return {RuneError, 1};
    return {((c0 & 0x1F) << 6) | (b(1) & 0x3F), 2};
  }
  if (c0 >= 0xE0 && c0 <= 0xEF) {
    if (!cont(1) || !cont(2)) return {RuneError, 1};
    if (c0 == 0xE0 && b(1) < 0xA0) return {RuneError, 1};  // overlong
    if (c0 == 0xED && b(1) > 0x9F) return {RuneError, 1};  // surrogate
    return {((c0 & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F), 3};
  }
  if (c0 >= 0xF0 && c0 <= 0xF4) {
    if (!cont(1) || !cont(2) || !cont(3)) return {RuneError, 1};
    if (c0 == 0xF0 && b(1) < 0x90) return {RuneError, 1};
    if (c0 == 0xF4 && b(1) > 0x8F) return {RuneError, 1};
    return {((c0 & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F), 4};
  }
  return {RuneError, 1};
}

// Until the Unicode tables of base land: ASCII exactly, and a coarse view of
// the common scripts beyond it.
bool isLetterRune(int32_t r) {
  if (r < 0x80) return (r >= 'a' && r <= 'z') || (r >= 'A' && r <= 'Z');
  if (r == 0xAA || r == 0xB5 || r == 0xBA) return true;
  if (r >= 0xC0 && r <= 0x24F) return r != 0xD7 && r != 0xF7;
  if (r >= 0x370 && r <= 0x3FF) return r != 0x37E && r != 0x387;
  if (r >= 0x400 && r <= 0x52F) return !(r >= 0x482 && r <= 0x489);
  if (r >= 0x4E00 && r <= 0x9FFF) return true;
  if (r >= 0x3040 && r <= 0x30FF) return true;
  if (r >= 0xAC00 && r <= 0xD7A3) return true;
  return false;
}

bool isDigitRune(int32_t r) {
  if (r < 0x80) return r >= '0' && r <= '9';
  return (r >= 0x660 && r <= 0x669) || (r >= 0x6F0 && r <= 0x6F9) || (r >= 0x966 && r <= 0x96F) ||
         (r >= 0xFF10 && r <= 0xFF19);
}

bool isUpperRune(int32_t r) {
  if (r < 0x80) return r >= 'A' && r <= 'Z';
  if (r >= 0xC0 && r <= 0xDE) return r != 0xD7;
  if (r >= 0x100 && r <= 0x17F) return r % 2 == 0;
  if (r >= 0x391 && r <= 0x3AB) return r != 0x3A2;
  if (r >= 0x400 && r <= 0x42F) return true;
  return false;
}

}  // namespace gosrc
