// The standard library of the Go root in a context: which import paths it
// holds, read from the root's source tree (so a newer root brings its new
// packages with it).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gobuild/context.h"

namespace gobuild {

// Whether path names a directory of the root's src holding Go files,
// outside cmd, testdata, and directories beginning with "." or "_" (the
// builtin pseudo-package aside): a standard package for any system.
bool isStandardPackage(const Context& ctxt, std::string_view path);

// The standard packages with files (tests included) that build in the
// context, sorted: what `go list std` lists.
std::vector<std::string> standardPackages(const Context& ctxt);

}  // namespace gobuild
