// Reading a standard package straight from the Go root's source tree.
#pragma once

#include <string>

#include "base/error.h"
#include "gobuild/context.h"
#include "gobuild/package.h"

namespace loader {

// The record of the standard package path, from GOROOT/src/path (or
// GOROOT/src/pkg/path in the old layout), with its import path set to path.
// The record is filled even when the error is set. mode is not passed on.
base::Error ImportStdPkg(const gobuild::Context& context, const std::string& path, unsigned mode,
                         gobuild::Package& pkg);

}  // namespace loader
