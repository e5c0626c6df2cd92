// String helpers with the semantics of Go's strings package: runes are
// UTF-8, white space and case are Unicode's, and the trimming and splitting
// functions return views into their argument.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf8.h"

namespace base {

bool hasPrefix(std::string_view s, std::string_view prefix);
bool hasSuffix(std::string_view s, std::string_view suffix);
std::string_view trimPrefix(std::string_view s, std::string_view prefix);
std::string_view trimSuffix(std::string_view s, std::string_view suffix);

// Leading and trailing Unicode white space removed.
std::string_view trimSpace(std::string_view s);
// Leading and/or trailing runes contained in cutset removed.
std::string_view trim(std::string_view s, std::string_view cutset);
std::string_view trimLeft(std::string_view s, std::string_view cutset);
std::string_view trimRight(std::string_view s, std::string_view cutset);
std::string_view trimFunc(std::string_view s, const std::function<bool(rune)>& f);
std::string_view trimLeftFunc(std::string_view s, const std::function<bool(rune)>& f);
std::string_view trimRightFunc(std::string_view s, const std::function<bool(rune)>& f);

bool contains(std::string_view s, std::string_view sub);
bool containsRune(std::string_view s, rune r);
bool containsAny(std::string_view s, std::string_view chars);
// Byte offsets, -1 when absent.
ptrdiff_t index(std::string_view s, std::string_view sub);
ptrdiff_t indexByte(std::string_view s, char c);
ptrdiff_t indexRune(std::string_view s, rune r);
ptrdiff_t indexAny(std::string_view s, std::string_view chars);
ptrdiff_t lastIndex(std::string_view s, std::string_view sub);
ptrdiff_t lastIndexByte(std::string_view s, char c);
ptrdiff_t lastIndexAny(std::string_view s, std::string_view chars);
// The first (last) rune satisfying f, -1 when none does.
ptrdiff_t indexFunc(std::string_view s, const std::function<bool(rune)>& f);
ptrdiff_t lastIndexFunc(std::string_view s, const std::function<bool(rune)>& f);
// Non-overlapping occurrences of sub; for an empty sub, runes + 1.
size_t count(std::string_view s, std::string_view sub);

// The pieces around every sep; an empty sep splits into runes.  n limits
// the pieces (the last holds the rest); n == 0 gives none, n < 0 all.
// Split into runes, an invalid byte gives a U+FFFD piece (but in the last).
std::vector<std::string_view> split(std::string_view s, std::string_view sep);
std::vector<std::string_view> splitN(std::string_view s, std::string_view sep, int n);
std::vector<std::string_view> splitAfter(std::string_view s, std::string_view sep);
// The runs of non-white-space runes.
std::vector<std::string_view> fields(std::string_view s);
std::vector<std::string_view> fieldsFunc(std::string_view s, const std::function<bool(rune)>& f);

// s split at the first sep: before, after, and whether sep was there.
struct Cut {
  std::string_view before, after;
  bool found;
};
Cut cut(std::string_view s, std::string_view sep);

template <typename Strings>
std::string join(const Strings& elems, std::string_view sep) {
  std::string out;
  bool first = true;
  for (const auto& e : elems) {
    if (!first) out += sep;
    out += e;
    first = false;
  }
  return out;
}

// Case mapping rune by rune; invalid bytes become U+FFFD.
std::string toLower(std::string_view s);
std::string toUpper(std::string_view s);
std::string toTitle(std::string_view s);
// Equal under Unicode simple case folding.
bool equalFold(std::string_view s, std::string_view t);
// The first code point in title case, the rest unchanged.
std::string capitalize(std::string_view s);

// The first n (all when n < 0) non-overlapping old replaced by new; an
// empty old matches before every rune and at the end.
std::string replace(std::string_view s, std::string_view old, std::string_view repl, int n);
std::string replaceAll(std::string_view s, std::string_view old, std::string_view repl);
std::string repeat(std::string_view s, size_t n);

}  // namespace base
