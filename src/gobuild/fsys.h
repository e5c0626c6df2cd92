// Reading just the start of a file: most Go files say all the build
// context needs in their first few kilobytes.
#pragma once

#include <string>

#include "base/error.h"

namespace gobuild {

// Up to max bytes from the start of the file (all of it when max is 0).
// *whole is set when the file ended within them.
base::Result<std::string> readFileHead(const std::string& path, size_t max, bool* whole);

}  // namespace gobuild
