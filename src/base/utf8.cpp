/*
 * Converts between UTF-8 bytes and runes, and checks and counts encodings. lead() gives the length
 * and second-byte range that decodeRune and fullRune both test against. decodeLastRune finds a
 * possible start and decodes forward from it. Width 1 with RuneError marks a bad byte and width 0
 * marks no input, so callers must look at the width to tell these from a real U+FFFD.
 */
#include "base/utf8.h"

namespace base::utf8 {
namespace {

// The range the second byte must fall in, per lead byte; later bytes are
// always 0x80..0xBF.  The narrower ranges rule out overlong forms,
// surrogates and values above MaxRune.
struct Lead {
  int size;  // 0 for a byte that cannot lead
  unsigned char lo, hi;
};

Lead lead(unsigned char b) {
  if (b < 0xC2) return {0, 0, 0};  // ASCII handled by callers; 80..C1 invalid
  if (b < 0xE0) return {2, 0x80, 0xBF};
  // A second byte below 0xA0 would encode a value under 0x800, which fits in two bytes.
  if (b == 0xE0) return {3, 0xA0, 0xBF};
  // ED 9F BF is U+D7FF, the last code point before the surrogates.
  if (b == 0xED) return {3, 0x80, 0x9F};
  if (b < 0xF0) return {3, 0x80, 0xBF};
  if (b == 0xF0) return {4, 0x90, 0xBF};
  if (b < 0xF4) return {4, 0x80, 0xBF};
  // F4 8F BF BF is 0x10FFFF, so a larger second byte would pass MaxRune.
  if (b == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

bool cont(unsigned char b) { return b >= 0x80 && b <= 0xBF; }

}  // namespace

Decoded decodeRune(std::string_view s, size_t pos) {
  if (pos >= s.size()) return {RuneError, 0};
  const auto* p = reinterpret_cast<const unsigned char*>(s.data()) + pos;
  size_t n = s.size() - pos;
  unsigned char b0 = p[0];
  if (b0 < RuneSelf) return {b0, 1};
  Lead l = lead(b0);
  // The length test must come before p[1] to p[3] are read. A truncated sequence has width 1, so
  // its remaining bytes are decoded again by themselves.
  if (l.size == 0 || n < size_t(l.size)) return {RuneError, 1};
  if (p[1] < l.lo || p[1] > l.hi) return {RuneError, 1};
  // C3 A9 gives 3 << 6 | 0x29, which is 0xE9.
  if (l.size == 2) return {rune(b0 & 0x1F) << 6 | rune(p[1] & 0x3F), 2};
  if (!cont(p[2])) return {RuneError, 1};
  if (l.size == 3)
    return {rune(b0 & 0x0F) << 12 | rune(p[1] & 0x3F) << 6 | rune(p[2] & 0x3F), 3};
  if (!cont(p[3])) return {RuneError, 1};
  return {rune(b0 & 0x07) << 18 | rune(p[1] & 0x3F) << 12 | rune(p[2] & 0x3F) << 6 |
              rune(p[3] & 0x3F),
          4};
}

Decoded decodeLastRune(std::string_view s) {
  size_t end = s.size();
  if (end == 0) return {RuneError, 0};
  size_t start = end - 1;
  auto b = static_cast<unsigned char>(s[start]);
  if (b < RuneSelf) return {b, 1};
  // Looks back over at most UTFMax bytes, so a long run of continuation bytes costs no more.
  size_t lim = end >= size_t(UTFMax) ? end - UTFMax : 0;
  while (start > lim && !runeStart(static_cast<unsigned char>(s[start]))) start--;
  Decoded d = decodeRune(s.substr(0, end), start);
  // The rune found must reach the end exactly. In C3 A9 80 the decode from C3 covers two of three
  // bytes, so the stray 80 is reported alone.
  if (start + size_t(d.size) != end) return {RuneError, 1};
  return d;
}

int runeLen(rune r) {
  if (r < 0) return -1;
  if (r < 0x80) return 1;
  if (r < 0x800) return 2;
  // Must precede the three-byte case, whose range includes the surrogates.
  if (r >= 0xD800 && r <= 0xDFFF) return -1;
  if (r < 0x10000) return 3;
  if (r <= MaxRune) return 4;
  return -1;
}

bool validRune(rune r) { return runeLen(r) > 0; }

void encodeRune(std::string& out, rune r) {
  if (!validRune(r)) r = RuneError;
  auto put = [&](unsigned v) { out.push_back(static_cast<char>(v)); };
  if (r < 0x80) {
    put(unsigned(r));
  } else if (r < 0x800) {
    put(0xC0 | unsigned(r >> 6));
    put(0x80 | unsigned(r & 0x3F));
  } else if (r < 0x10000) {
    // U+20AC splits into 2, 2 and 0x2C, giving E2 82 AC.
    put(0xE0 | unsigned(r >> 12));
    put(0x80 | unsigned((r >> 6) & 0x3F));
    put(0x80 | unsigned(r & 0x3F));
  } else {
    put(0xF0 | unsigned(r >> 18));
    put(0x80 | unsigned((r >> 12) & 0x3F));
    put(0x80 | unsigned((r >> 6) & 0x3F));
    put(0x80 | unsigned(r & 0x3F));
  }
}

std::string encode(rune r) {
  std::string s;
  encodeRune(s, r);
  return s;
}

bool validString(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    if (static_cast<unsigned char>(s[i]) < RuneSelf) {
      i++;
      continue;
    }
    Decoded d = decodeRune(s, i);
    if (d.r == RuneError && d.size == 1) return false;
    i += size_t(d.size);
  }
  return true;
}

bool fullRune(std::string_view s) {
  if (s.empty()) return false;
  auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < RuneSelf) return true;
  Lead l = lead(b0);
  // A byte that cannot lead counts as full, since further input would not change its decoding.
  if (l.size == 0 || s.size() >= size_t(l.size)) return true;
  // Too short: full only when what is there is already invalid.
  if (s.size() > 1) {
    auto b1 = static_cast<unsigned char>(s[1]);
    if (b1 < l.lo || b1 > l.hi) return true;
  }
  // Reached with three bytes only for a four-byte lead.
  if (s.size() > 2 && !cont(static_cast<unsigned char>(s[2]))) return true;
  return false;
}

size_t runeCount(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); n++) {
    if (static_cast<unsigned char>(s[i]) < RuneSelf) {
      i++;
    } else {
      i += size_t(decodeRune(s, i).size);
    }
  }
  return n;
}

}  // namespace base::utf8
