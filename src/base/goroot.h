// The Go root this process works against (GOROOT, else the root compiled
// in) and the release it carries. Where the toolchain's own behaviour
// changed between releases, the layers follow the release of that root.
#pragma once

#include <string>
#include <string_view>

namespace base::goroot {

// The newest release whose behaviour this tool knows; the answer for a root
// whose VERSION cannot be read.
constexpr int newestMinor = 26;

// The root compiled in as the default (`go env GOROOT` at configure time).
std::string_view compiledDefault();
// GOROOT when set and not empty, else the compiled default.
std::string inUse();
// N of the "go1.N" that the VERSION file of root names ("go1.26.8",
// "devel go1.27-abc"); newestMinor when there is none.
int minorOf(const std::string& root);
// minorOf(inUse()), read once.
int minorInUse();

}  // namespace base::goroot
