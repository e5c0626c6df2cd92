// The integers, strings and keys of the package cache's files: varints,
// length-prefixed strings, little-endian fixed-size integers, and a
// bounds-checked cursor that reads them back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pkgcache/hash.h"

namespace pkgcache {

inline void putUvarint(std::string& s, uint64_t x) {
  while (x >= 0x80) {
    s.push_back(static_cast<char>(x | 0x80));
    x >>= 7;
  }
  s.push_back(static_cast<char>(x));
}
inline void putString(std::string& s, std::string_view v) {
  putUvarint(s, v.size());
  s.append(v);
}
inline void putFixed(std::string& s, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; i++) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
inline void putKey(std::string& s, const Key& k) {
  putFixed(s, k.hi, 8);
  putFixed(s, k.lo, 8);
}
inline uint64_t getFixed(std::string_view s, size_t off, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; i++) v |= static_cast<uint64_t>(static_cast<uint8_t>(s[off + i])) << (8 * i);
  return v;
}

// A bounds-checked cursor over the body; any overrun marks it bad.
struct Cursor {
  std::string_view s;
  size_t off = 0;
  bool bad = false;
  uint64_t uvarint() {
    uint64_t x = 0;
    for (unsigned shift = 0; shift < 64; shift += 7) {
      if (off >= s.size()) break;
      auto b = static_cast<uint8_t>(s[off++]);
      x |= static_cast<uint64_t>(b & 0x7f) << shift;
      if (b < 0x80) return x;
    }
    bad = true;
    return 0;
  }
  std::string_view bytes(uint64_t n) {
    if (bad || n > s.size() - off) {
      bad = true;
      return {};
    }
    std::string_view v = s.substr(off, n);
    off += n;
    return v;
  }
  std::string_view string() { return bytes(uvarint()); }
  uint64_t fixed64() {
    std::string_view b = bytes(8);
    return bad ? 0 : getFixed(b, 0, 8);
  }
  Key key() {
    Key k;
    k.hi = fixed64();
    k.lo = fixed64();
    return k;
  }
};

}  // namespace pkgcache
