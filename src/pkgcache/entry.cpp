#include "pkgcache/entry.h"

#include <cstring>

namespace pkgcache {

namespace {

constexpr std::string_view kMagic = "KVPKGCE\n";
constexpr size_t kHeader = 8 + 4 + 8 + 8;

void putUvarint(std::string& s, uint64_t x) {
  while (x >= 0x80) {
    s.push_back(static_cast<char>(x | 0x80));
    x >>= 7;
  }
  s.push_back(static_cast<char>(x));
}
void putString(std::string& s, std::string_view v) {
  putUvarint(s, v.size());
  s.append(v);
}
void putFixed(std::string& s, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; i++) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void putKey(std::string& s, const Key& k) {
  putFixed(s, k.hi, 8);
  putFixed(s, k.lo, 8);
}
uint64_t getFixed(std::string_view s, size_t off, int bytes) {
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

}  // namespace

std::string encodeEntry(const Entry& e) {
  std::string body;
  putKey(body, e.key);
  putKey(body, e.id);
  putString(body, e.importPath);
  putUvarint(body, e.hashed.size());
  for (const auto& [name, h] : e.hashed) {
    putString(body, name);
    putFixed(body, h, 8);
  }
  putUvarint(body, e.imports.size());
  for (const auto& [path, id] : e.imports) {
    putString(body, path);
    putKey(body, id);
  }
  putString(body, e.data);
  std::string out(kMagic);
  putFixed(out, kFormatVersion, 4);
  putFixed(out, body.size(), 8);
  putFixed(out, hash64(body), 8);
  out += body;
  return out;
}

const char* statusText(ReadStatus s) {
  switch (s) {
    case ReadStatus::Ok: return "ok";
    case ReadStatus::Empty: return "empty";
    case ReadStatus::Truncated: return "truncated";
    case ReadStatus::Foreign: return "not a cache entry";
    case ReadStatus::OtherVersion: return "of another format version";
    case ReadStatus::Corrupt: return "corrupt";
  }
  return "?";
}

ReadStatus decodeEntry(std::string_view file, Entry* out) {
  if (file.empty()) return ReadStatus::Empty;
  if (file.substr(0, kMagic.size()) != kMagic.substr(0, std::min(file.size(), kMagic.size())))
    return ReadStatus::Foreign;
  if (file.size() < kHeader) return ReadStatus::Truncated;
  if (getFixed(file, 8, 4) != kFormatVersion) return ReadStatus::OtherVersion;
  uint64_t len = getFixed(file, 12, 8);
  if (len > file.size() - kHeader) return ReadStatus::Truncated;
  if (len < file.size() - kHeader) return ReadStatus::Corrupt;
  std::string_view body = file.substr(kHeader);
  if (hash64(body) != getFixed(file, 20, 8)) return ReadStatus::Corrupt;
  Cursor c{body};
  Entry e;
  e.key = c.key();
  e.id = c.key();
  e.importPath = std::string(c.string());
  uint64_t n = c.uvarint();
  for (uint64_t i = 0; i < n && !c.bad; i++) {
    std::string name(c.string());
    uint64_t h = c.fixed64();
    e.hashed.emplace_back(std::move(name), h);
  }
  n = c.uvarint();
  for (uint64_t i = 0; i < n && !c.bad; i++) {
    std::string path(c.string());
    Key id = c.key();
    e.imports.emplace_back(std::move(path), id);
  }
  e.data = std::string(c.string());
  if (c.bad || c.off != body.size()) return ReadStatus::Corrupt;
  *out = std::move(e);
  return ReadStatus::Ok;
}

}  // namespace pkgcache
