// The address language of the code directive, as in the sam and acme
// editors: line numbers, character offsets, regular expressions, $, relative
// steps and ranges, evaluated to a byte range of a file.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"

namespace present {

struct ByteRange {
  size_t lo = 0;
  size_t hi = 0;
};

// Evaluates addr over data starting from the empty range at start.
base::Result<ByteRange> AddrToByteRange(std::string_view addr, size_t start, std::string_view data);

}  // namespace present
