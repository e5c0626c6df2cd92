// Hashes of the package cache: a fast 64-bit hash for entry checksums and
// file contents, and 128-bit keys built from two differently seeded lanes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pkgcache {

uint64_t hash64(std::string_view data, uint64_t seed = 0);

// 16 bytes; compared and stored as they are, printed in hexadecimal.
struct Key {
  uint64_t hi = 0, lo = 0;
  bool operator==(const Key& o) const { return hi == o.hi && lo == o.lo; }
  bool operator!=(const Key& o) const { return !(*this == o); }
  std::string hex() const;
};

// Collects the inputs of a key; each piece is length-prefixed, so "ab","c"
// and "a","bc" differ.
class KeyBuilder {
 public:
  KeyBuilder& add(std::string_view s);
  KeyBuilder& add(uint64_t v);
  KeyBuilder& add(const Key& k) { return add(k.hi).add(k.lo); }
  Key key() const;

 private:
  std::string buf_;
};

}  // namespace pkgcache
