/*
 * Answers character class and case questions from range tables, with direct comparisons for most
 * ASCII cases. Other runes go to the table set chosen by active(), where in() tests membership and
 * map() adds a delta. Both are binary searches that depend on the ranges being sorted and
 * disjoint.
 */
#include "base/unicode.h"

#include "base/goroot.h"
#include "base/unicode_tables.h"

namespace base::unicode {
namespace {

// The Unicode version of the root in use: Go 1.21 moved from 13.0.0 to
// 15.0.0.
const tables::Tables& active() {
  // The choice is made on the first call and kept for the process, so the Go root must be settled
  // before any table lookup.
  static const tables::Tables& t = goroot::minorInUse() >= 21 ? tables::unicode15 : tables::unicode13;
  return t;
}

using tables::Delta;
using tables::DeltaTable;
using tables::Range;
using tables::Table;

bool in(const Table& t, rune r) {
  // The candidates are the half-open span lo to hi; it shrinks at each step, and an empty table
  // returns false at once.
  size_t lo = 0, hi = t.size;
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    const Range& g = t.ranges[mid];
    if (r < g.lo) {
      hi = mid;
    } else if (r > g.hi) {
      lo = mid + 1;
    } else {
      // Ranges are disjoint, so this one decides. With g.lo 0x100 and stride 2, 0x102 is in and
      // 0x103 is not.
      return (r - g.lo) % g.stride == 0;
    }
  }
  return false;
}

rune map(const DeltaTable& t, rune r) {
  size_t lo = 0, hi = t.size;
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    const Delta& g = t.ranges[mid];
    if (r < g.lo) {
      hi = mid;
    } else if (r > g.hi) {
      lo = mid + 1;
    } else {
      // A rune between two strides maps to itself, just as one outside all ranges does.
      return (r - g.lo) % g.stride == 0 ? r + g.delta : r;
    }
  }
  return r;
}

bool asciiUpper(rune r) { return r >= 'A' && r <= 'Z'; }
bool asciiLower(rune r) { return r >= 'a' && r <= 'z'; }

}  // namespace

bool isLetter(rune r) {
  // Negative values take this branch too and are answered false without a lookup.
  if (r < 0x80) return asciiUpper(r) || asciiLower(r);
  return in(active().letter, r);
}

bool isDigit(rune r) {
  if (r < 0x80) return r >= '0' && r <= '9';
  return in(active().digit, r);
}

bool isNumber(rune r) {
  if (r < 0x80) return r >= '0' && r <= '9';
  return in(active().number, r);
}

bool isSpace(rune r) {
  if (r < 0x80) return r == ' ' || (r >= '\t' && r <= '\r');
  return in(active().space, r);
}

bool isUpper(rune r) {
  if (r < 0x80) return asciiUpper(r);
  return in(active().upper, r);
}

bool isLower(rune r) {
  if (r < 0x80) return asciiLower(r);
  return in(active().lower, r);
}

bool isTitle(rune r) {
  if (r < 0x80) return false;
  return in(active().title, r);
}

bool isPrint(rune r) {
  if (r < 0x80) return r >= 0x20 && r < 0x7F;
  return in(active().print, r);
}

bool isGraphic(rune r) {
  if (r < 0x80) return r >= 0x20 && r < 0x7F;
  return in(active().graphic, r);
}

// These bounds are fixed, so no version table is consulted.
bool isControl(rune r) { return (r >= 0 && r < 0x20) || (r >= 0x7F && r < 0xA0); }

bool isPunct(rune r) { return in(active().punct, r); }
bool isMark(rune r) { return in(active().mark, r); }
bool isSymbol(rune r) { return in(active().symbol, r); }

rune toUpper(rune r) {
  if (r < 0x80) return asciiLower(r) ? r - 'a' + 'A' : r;
  return map(active().toUpper, r);
}

rune toLower(rune r) {
  if (r < 0x80) return asciiUpper(r) ? r - 'A' + 'a' : r;
  return map(active().toLower, r);
}

rune toTitle(rune r) {
  if (r < 0x80) return asciiLower(r) ? r - 'a' + 'A' : r;
  return map(active().toTitle, r);
}

rune simpleFold(rune r) {
  // There is no ASCII shortcut here because orbits can leave ASCII: 'k' folds on to U+212A.
  if (r < 0 || r > utf8::MaxRune) return r;
  return map(active().simpleFold, r);
}

}  // namespace base::unicode
