// The canonical shape of import blocks: runs of specs sorted into groups
// (standard library, dotted paths, appengine) and by path, duplicates
// dropped where no comment is lost, and groups split by blank lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gosrc/ast.h"
#include "gosrc/position.h"

namespace imports {

// 0 for standard-library style paths, 1 for paths with a dot, 2 for
// paths beginning with "appengine".
int importGroup(std::string_view importPath);

// Sorts and dedups the file's import declarations in place.
void sortImports(gosrc::FileSet& fset, gosrc::File* file);

// The paths before which a blank line separates two groups of one paragraph.
std::vector<std::string> importBreaks(const gosrc::FileSet& fset, const gosrc::File* file);

// Inserts those blank lines into the printed text of the file.
std::string addImportSpaces(std::string_view text, std::vector<std::string> breaks);

}  // namespace imports
