// Go language versions as the checker applies them: the package's version
// (Config::goVersion), a file's own from its //go:build line, and the
// go/types release whose output forms the checker reproduces.
#pragma once

#include <string_view>

#include "gosrc/ast.h"

namespace gotypes {

// The newest language version the checker knows: go1.26.
constexpr int kNewestMinor = 26;

// N of "go1.N", "go1.N.P" or "go1.NrcK"; 0 for "go1"; -1 when s is none of
// these.
int goMinor(std::string_view s);

// The language version a file's //go:build line (before the package
// clause; of several, the last one that parses) implies as its minimum, as
// the minor of go1.N; -1 when the line implies none or there is no line.
int fileGoMinor(const gosrc::File* f);

// The minor release of the go/types whose texts and positions the checker
// reproduces where releases differ: that of the Go root in use unless set.
int goTypesRelease();
void setGoTypesRelease(int minor);

// Whether the go/types reproduced knows the language of Go 1.minor at all:
// an older one reports code of that language as it always did, not as
// needing a newer version.
inline bool knowsLanguage(int minor) { return goTypesRelease() >= minor; }

}  // namespace gotypes
