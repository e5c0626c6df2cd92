// The generated range tables behind base/unicode.h.
#pragma once

#include <cstddef>
#include <cstdint>

namespace base::unicode::tables {

// Code points lo, lo+stride, ..., hi (sorted, disjoint).
struct Range {
  int32_t lo, hi, stride;
};

struct Table {
  const Range* ranges;
  size_t size;
};

// Code points lo, lo+stride, ..., hi map to themselves plus delta; all
// others map to themselves.
struct Delta {
  int32_t lo, hi, stride, delta;
};

struct DeltaTable {
  const Delta* ranges;
  size_t size;
};

// One Unicode version's classes and mappings, as tools/gen_unicode prints
// them from a Go toolchain.
struct Tables {
  Table letter, digit, number, space, upper, lower, title, print, graphic, control, punct, mark, symbol;
  DeltaTable toUpper, toLower, toTitle, simpleFold;
};

extern const Tables unicode13;  // Go 1.20 and before: Unicode 13.0.0
extern const Tables unicode15;  // Go 1.21 and later: Unicode 15.0.0

}  // namespace base::unicode::tables
