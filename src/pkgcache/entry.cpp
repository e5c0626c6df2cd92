/*
 * Converts cache entries to bytes and back. encodeEntry writes the fields into a body and frame
 * puts the header before it; decodeEntry has unframe check the header and checksum before a Cursor
 * reads the fields. Both sides must keep the same field order, and a change of layout needs a new
 * kFormatVersion.
 */
#include "pkgcache/entry.h"

#include <cstring>

#include "pkgcache/codec.h"

namespace pkgcache {

namespace {

constexpr std::string_view kMagic = "KVPKGCE\n";
// Magic at 0, version at 8, length at 12, checksum at 20, body from 28; unframe uses these offsets
// as literals.
constexpr size_t kHeader = 8 + 4 + 8 + 8;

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
  return frame(body);
}

std::string frame(std::string_view body) {
  std::string out(kMagic);
  putFixed(out, kFormatVersion, 4);
  putFixed(out, body.size(), 8);
  putFixed(out, hash64(body), 8);
  out += body;
  return out;
}

ReadStatus unframe(std::string_view file, std::string_view* body) {
  if (file.empty()) return ReadStatus::Empty;
  // Compares only as much as the file has: "KVP" passes and is then Truncated, "ABC" is Foreign.
  if (file.substr(0, kMagic.size()) != kMagic.substr(0, std::min(file.size(), kMagic.size())))
    return ReadStatus::Foreign;
  // Must precede the getFixed calls, which do not check bounds, and the subtractions below, which
  // would wrap.
  if (file.size() < kHeader) return ReadStatus::Truncated;
  if (getFixed(file, 8, 4) != kFormatVersion) return ReadStatus::OtherVersion;
  uint64_t len = getFixed(file, 12, 8);
  // A 100-byte file has room for 72: a length of 80 is Truncated, 60 Corrupt.
  if (len > file.size() - kHeader) return ReadStatus::Truncated;
  if (len < file.size() - kHeader) return ReadStatus::Corrupt;
  *body = file.substr(kHeader);
  // *body is already set here, so it means something only on Ok.
  if (hash64(*body) != getFixed(file, 20, 8)) return ReadStatus::Corrupt;
  return ReadStatus::Ok;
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
  std::string_view body;
  if (ReadStatus st = unframe(file, &body); st != ReadStatus::Ok) return st;
  Cursor c{body};
  Entry e;
  e.key = c.key();
  e.id = c.key();
  e.importPath = std::string(c.string());
  uint64_t n = c.uvarint();
  // Testing bad stops a huge count as soon as the body runs out.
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
  // Leftover bytes also count as corrupt. *out is written only after this check.
  if (c.bad || c.off != body.size()) return ReadStatus::Corrupt;
  *out = std::move(e);
  return ReadStatus::Ok;
}

}  // namespace pkgcache
