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

extern const Table letter, digit, number, space, upper, lower, title, print, graphic,
    control, punct, mark, symbol;
extern const DeltaTable toUpper, toLower, toTitle, simpleFold;

}  // namespace base::unicode::tables
