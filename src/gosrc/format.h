// gofmt as a library: sorting of import runs and printing with gofmt's
// settings, for whole source texts or parsed files.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"
#include "gosrc/ast.h"
#include "gosrc/position.h"

namespace gosrc {

// Sorts each run of consecutive import lines in parenthesized import
// declarations by path (then name, then comment), drops exact duplicates and
// moves their comments along, as gofmt does before printing. Positions and
// the file's line table change accordingly.
void sortImports(FileSet& fset, File* file);

// Sorts the file's imports and prints it with gofmt's settings.
base::Result<std::string> formatFile(FileSet& fset, File* file);

// gofmt of a whole source text; syntax errors come back as gofmt reports
// them ("name:line:col: message", one per line).
base::Result<std::string> formatSource(std::string_view src,
                                       std::string_view filename = "<standard input>");

}  // namespace gosrc
