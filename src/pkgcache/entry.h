// One entry of the package cache as it lies on disk:
//
//   "KVPKGCE\n"  magic
//   u32          format version (kFormatVersion)
//   u64          length of the body
//   u64          checksum of the body (hash64)
//   body:        key, id, import path, the files whose contents were
//                hashed with their hashes, the imports with their ids, and
//                the package's indexed data (gotypes/export_write.h)
//
// Integers are little-endian in the header, varints in the body. Reading
// tells a truncated, corrupt, foreign or other-version entry apart only to
// say why it was not used: each of them is a miss.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pkgcache/hash.h"

namespace pkgcache {

// Raised whenever what an entry holds or how it is keyed changes.
constexpr uint32_t kFormatVersion = 6;

struct Entry {
  Key key;                 // what it was looked up by: the package's inputs
  Key id;                  // what dependents put into their keys
  std::string importPath;
  std::vector<std::pair<std::string, uint64_t>> hashed;  // file name, content hash
  std::vector<std::pair<std::string, Key>> imports;      // import path, id
  std::string data;
};

std::string encodeEntry(const Entry& e);

enum class ReadStatus { Ok, Empty, Truncated, Foreign, OtherVersion, Corrupt };
const char* statusText(ReadStatus s);

// data is the whole file; on Ok, *out holds the entry.
ReadStatus decodeEntry(std::string_view file, Entry* out);

// The header above around a body of any kind, and the body back out of a
// whole file (a view into it).
std::string frame(std::string_view body);
ReadStatus unframe(std::string_view file, std::string_view* body);

}  // namespace pkgcache
