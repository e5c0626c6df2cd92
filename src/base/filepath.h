// File paths as Go's path/filepath package handles them on Unix: the
// lexical operations of base/path plus those that ask the file system.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/path.h"

namespace base::filepath {

constexpr char Separator = '/';
constexpr char ListSeparator = ':';

inline std::string clean(std::string_view p) { return path::clean(p); }
inline std::string join(std::initializer_list<std::string_view> elems) { return path::join(elems); }
template <typename... Ts>
std::string join(const Ts&... elems) {
  return path::join({std::string_view(elems)...});
}
inline std::string base(std::string_view p) { return path::base(p); }
inline std::string dir(std::string_view p) { return path::dir(p); }
inline std::string_view ext(std::string_view p) { return path::ext(p); }
inline path::Split split(std::string_view p) { return path::split(p); }
inline bool isAbs(std::string_view p) { return path::isAbs(p); }
inline std::string_view volumeName(std::string_view) { return {}; }
inline std::string fromSlash(std::string_view p) { return std::string(p); }
inline std::string toSlash(std::string_view p) { return std::string(p); }

// The path of target relative to base, lexically; both must be absolute
// or both relative ("Rel: can't make T relative to B" otherwise).
Result<std::string> rel(std::string_view base, std::string_view target);
// p made absolute against the working directory, cleaned.
Result<std::string> abs(std::string_view p);
// A list such as $GOPATH split at ':', empty entries kept; none for "".
std::vector<std::string> splitList(std::string_view list);

// p with every symbolic link resolved, cleaned; relative stays relative
// unless a link leads out.  Errors as lstat reports them.
Result<std::string> evalSymlinks(std::string_view p);

Result<bool> match(std::string_view pattern, std::string_view name);
// The existing paths matching pattern, sorted within each directory; the
// only error is a bad pattern (unreadable directories are passed over).
Result<std::vector<std::string>> glob(std::string_view pattern);

}  // namespace base::filepath
