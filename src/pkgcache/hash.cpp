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

uint64_t load64(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

uint64_t rotl(uint64_t v, int r) { return (v << r) | (v >> (64 - r)); }

}  // namespace

// Thirty-two bytes a step in four lanes that do not wait for each other,
// each word folded in with a multiply and a rotation; then the lanes, the
// last words, the tail and the length are mixed together.
uint64_t hash64(std::string_view data, uint64_t seed) {
  constexpr uint64_t kLane = 0xc2b2ae3d27d4eb4full;
  const char* p = data.data();
  size_t n = data.size(), i = 0;
  uint64_t lanes[4] = {seed ^ 0x243f6a8885a308d3ull, seed ^ 0x13198a2e03707344ull, seed ^ 0xa4093822299f31d0ull,
                       seed ^ 0x082efa98ec4e6c89ull};
  for (; i + 32 <= n; i += 32)
    for (int k = 0; k < 4; k++) lanes[k] = rotl(lanes[k] + load64(p + i + 8 * k) * kLane, 31) * kMul;
  uint64_t h = seed ^ (n * kMul);
  for (uint64_t lane : lanes) h = (h ^ mix(lane)) * kMul;
  for (; i + 8 <= n; i += 8) h = rotl((h ^ mix(load64(p + i) ^ 0x243f6a8885a308d3ull)) * kMul, 29);
  uint64_t tail = 0;
  for (size_t k = 0; i + k < n; k++) tail |= static_cast<uint64_t>(static_cast<uint8_t>(p[i + k])) << (8 * k);
  h = (h ^ mix(tail ^ (n << 56))) * kMul;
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
