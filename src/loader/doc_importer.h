// Imports for the doc command's type check. Only the method sets of the
// searched package's own types matter there, so an imported package is
// checked from source without function bodies and without importing its
// own imports: its declared types and methods are all that embedding can
// promote into a type of the searched package.
#pragma once

#include <string>

#include "base/error.h"
#include "gotypes/types.h"

namespace loader {

// The package path as imported from code in srcDir, checked once per run.
base::Result<gotypes::Package*> importForDoc(const std::string& path, const std::string& srcDir);

}  // namespace loader
