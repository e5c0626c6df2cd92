// The standard library's exported package-level names as of Go 1.3, keyed by
// the last import-path element and the name ("adler32.Checksum").
#pragma once

#include <cstddef>

namespace imports {

struct StdlibEntry {
  const char* key;
  const char* path;
};

extern const StdlibEntry stdlibTable[];
extern const size_t stdlibTableSize;

}  // namespace imports
