// Slash-separated paths as Go's path package handles them (import paths,
// URL paths): purely lexical, no file system.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "base/error.h"

namespace base::path {

// The shortest equivalent path: one slash between elements, no "." elements,
// no "dir/.." pairs, no ".." at the root; "." for an empty result.
std::string clean(std::string_view p);
// The non-empty elements joined by slashes and cleaned; "" when all are empty.
std::string join(std::initializer_list<std::string_view> elems);
template <typename... Ts>
std::string join(const Ts&... elems) {
  return join({std::string_view(elems)...});
}
// The last element without trailing slashes; "." for "", "/" for slashes only.
std::string base(std::string_view p);
// All but the last element, cleaned.
std::string dir(std::string_view p);
// The suffix from the last dot of the last element, or "".
std::string_view ext(std::string_view p);

struct Split {
  std::string_view dir, file;
};
// p split after its last slash.
Split split(std::string_view p);
bool isAbs(std::string_view p);

// Whether name matches the shell pattern (* ? [class] \escape, none of
// which match '/'); the error "syntax error in pattern" for a bad pattern.
Result<bool> match(std::string_view pattern, std::string_view name);

// The shared engine, also behind filepath::match.  checkRest: a pattern
// that fails to match still has its remaining chunks checked for syntax
// (path.Match does, filepath.Match in Go 1.19 does not).
namespace detail {
Result<bool> match(std::string_view pattern, std::string_view name, char sep, bool checkRest);
std::string clean(std::string_view p, char sep);
}  // namespace detail

}  // namespace base::path
