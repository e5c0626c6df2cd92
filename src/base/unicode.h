// Unicode character classes and case mappings, answering exactly as the
// unicode package of the Go root in use does (Unicode 13.0.0 up to Go 1.20,
// 15.0.0 from Go 1.21); isPrint is strconv.IsPrint.
#pragma once

#include "base/utf8.h"

namespace base::unicode {

bool isLetter(rune r);
bool isDigit(rune r);
bool isNumber(rune r);
bool isSpace(rune r);  // the White_Space property
bool isUpper(rune r);
bool isLower(rune r);
bool isTitle(rune r);
bool isPrint(rune r);    // letters, marks, numbers, punctuation, symbols, U+0020
bool isGraphic(rune r);  // isPrint plus the other space separators (Zs)
bool isControl(rune r);
bool isPunct(rune r);
bool isMark(rune r);
bool isSymbol(rune r);

rune toUpper(rune r);
rune toLower(rune r);
rune toTitle(rune r);
// The next code point after r in r's case-folding orbit (r itself when
// it has none), as Go's unicode.SimpleFold.
rune simpleFold(rune r);

}  // namespace base::unicode
