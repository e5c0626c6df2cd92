// The cursor option of the commands that ask about a place in a file.
#include <algorithm>
#include <cstdint>

#include "base/fs.h"
#include "base/flag.h"
#include "loader/walker.h"

namespace loader {

FileCursor cursorFromFlag(const std::string& spec, bool fromStdin) {
  FileCursor cursor;
  if (size_t colon = spec.find(':'); colon != std::string::npos) {
    cursor.fileName = spec.substr(0, colon);
    int64_t n = 0;
    std::string digits = spec.substr(colon + 1);
    bool ok = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (ok && base::parseInt(digits, &n) == 0 && n <= INT32_MAX) cursor.cursorPos = static_cast<int>(n);
  }
  if (fromStdin) {
    if (base::Result<std::string> in = base::readStdin("/dev/stdin"); in.ok()) cursor.src = std::move(*in);
  }
  return cursor;
}

}  // namespace loader
