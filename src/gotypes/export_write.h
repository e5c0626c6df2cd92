// A writer of checked packages in the indexed layout that export_data.h
// reads: the string section, the data section of declarations and types,
// and the index of each package's declarations. What it writes is what a
// dependent package needs of a package: every package-level object,
// exported or not, with its type, methods and declaration position
// (file:line:column as the file set tells it).
#pragma once

#include <string>

#include "base/error.h"
#include "gosrc/position.h"
#include "gotypes/types.h"

namespace gotypes {

// The indexed data of pkg (checked from source, positions from fset, or
// read itself, positions from its export data), starting with the version
// number: readIndexedData reads it back. Objects of other packages are
// written as references by package path and name, so they must be
// package-level objects of packages complete when the data is read. A
// package whose scope holds what this form cannot express (types declared
// inside functions, constants beyond its range) gets an error.
base::Result<std::string> writeIndexedData(const Package* pkg, const gosrc::FileSet& fset);

}  // namespace gotypes
