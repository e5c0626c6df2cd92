#include "pkgcache/hash.h"

#include <cstring>

namespace pkgcache {

namespace {

constexpr uint64_t kMul = 0x9fb21c651e98df25ull;

uint64_t mix(uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 33;
  return h;
}

}  // namespace

// Eight bytes a step, each folded in with a multiply and a rotation; the
// tail and the length go into the last step, and the result is mixed.
uint64_t hash64(std::string_view data, uint64_t seed) {
  uint64_t h = seed ^ (data.size() * kMul);
  size_t i = 0;
  for (; i + 8 <= data.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, data.data() + i, 8);
    h = (h ^ mix(w ^ 0x243f6a8885a308d3ull)) * kMul;
    h = (h << 29) | (h >> 35);
  }
  uint64_t tail = 0;
  for (size_t k = 0; i + k < data.size(); k++) tail |= static_cast<uint64_t>(static_cast<uint8_t>(data[i + k])) << (8 * k);
  h = (h ^ mix(tail ^ (data.size() << 56))) * kMul;
  return mix(h);
}

std::string Key::hex() const {
  static const char digits[] = "0123456789abcdef";
  std::string out(32, '0');
  for (int i = 0; i < 16; i++) {
    out[15 - i] = digits[(hi >> (4 * i)) & 15];
    out[31 - i] = digits[(lo >> (4 * i)) & 15];
  }
  return out;
}

KeyBuilder& KeyBuilder::add(std::string_view s) {
  add(static_cast<uint64_t>(s.size()));
  buf_.append(s);
  return *this;
}

KeyBuilder& KeyBuilder::add(uint64_t v) {
  char b[8];
  std::memcpy(b, &v, 8);
  buf_.append(b, 8);
  return *this;
}

Key KeyBuilder::key() const { return Key{hash64(buf_, 0x6b6f7276616e61ull), hash64(buf_, 0x737475625f706b67ull)}; }

}  // namespace pkgcache
