#include "base/unicode.h"

#include "base/unicode_tables.h"

namespace base::unicode {
namespace {

using tables::Delta;
using tables::DeltaTable;
using tables::Range;
using tables::Table;

bool in(const Table& t, rune r) {
  size_t lo = 0, hi = t.size;
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    const Range& g = t.ranges[mid];
    if (r < g.lo) {
      hi = mid;
    } else if (r > g.hi) {
      lo = mid + 1;
    } else {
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
      return (r - g.lo) % g.stride == 0 ? r + g.delta : r;
    }
  }
  return r;
}

bool asciiUpper(rune r) { return r >= 'A' && r <= 'Z'; }
bool asciiLower(rune r) { return r >= 'a' && r <= 'z'; }

}  // namespace

bool isLetter(rune r) {
  if (r < 0x80) return asciiUpper(r) || asciiLower(r);
  return in(tables::letter, r);
}

bool isDigit(rune r) {
  if (r < 0x80) return r >= '0' && r <= '9';
  return in(tables::digit, r);
}

bool isNumber(rune r) {
  if (r < 0x80) return r >= '0' && r <= '9';
  return in(tables::number, r);
}

bool isSpace(rune r) {
  if (r < 0x80) return r == ' ' || (r >= '\t' && r <= '\r');
  return in(tables::space, r);
}

bool isUpper(rune r) {
  if (r < 0x80) return asciiUpper(r);
  return in(tables::upper, r);
}

bool isLower(rune r) {
  if (r < 0x80) return asciiLower(r);
  return in(tables::lower, r);
}

bool isTitle(rune r) {
  if (r < 0x80) return false;
  return in(tables::title, r);
}

bool isPrint(rune r) {
  if (r < 0x80) return r >= 0x20 && r < 0x7F;
  return in(tables::print, r);
}

bool isGraphic(rune r) {
  if (r < 0x80) return r >= 0x20 && r < 0x7F;
  return in(tables::graphic, r);
}

bool isControl(rune r) { return (r >= 0 && r < 0x20) || (r >= 0x7F && r < 0xA0); }

bool isPunct(rune r) { return in(tables::punct, r); }
bool isMark(rune r) { return in(tables::mark, r); }
bool isSymbol(rune r) { return in(tables::symbol, r); }

rune toUpper(rune r) {
  if (r < 0x80) return asciiLower(r) ? r - 'a' + 'A' : r;
  return map(tables::toUpper, r);
}

rune toLower(rune r) {
  if (r < 0x80) return asciiUpper(r) ? r - 'A' + 'a' : r;
  return map(tables::toLower, r);
}

rune toTitle(rune r) {
  if (r < 0x80) return asciiLower(r) ? r - 'a' + 'A' : r;
  return map(tables::toTitle, r);
}

rune simpleFold(rune r) {
  if (r < 0 || r > utf8::MaxRune) return r;
  return map(tables::simpleFold, r);
}

}  // namespace base::unicode
