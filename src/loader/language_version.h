// The language version a package is checked with, as the go command sets
// it: the go directive of the module the package belongs to in module mode,
// none (the toolchain's own) for standard packages and in GOPATH mode.
// Files with a //go:build version still decide for themselves.
#pragma once

#include <string>

#include "gobuild/context.h"
#include "gobuild/package.h"

namespace loader {

// "go1.N" (as the module says it, "go1.21.3" and the like included) or "".
// srcDir is the importer's directory; empty for a package named on the
// command line, which resolves from the working directory or its own.
std::string languageVersion(const gobuild::Context& ctxt, const gobuild::Package& bp, const std::string& srcDir);

}  // namespace loader
