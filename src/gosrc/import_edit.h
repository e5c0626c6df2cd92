// Editing a file's imports in its syntax tree: adding, deleting and listing
// import specs, with positions kept consistent so the printer lays the result
// out as if it had been written that way.
#pragma once

#include <string_view>
#include <vector>

#include "gosrc/ast.h"
#include "gosrc/position.h"

namespace gosrc {

// The path of an import spec without its quotes ("" when it does not unquote).
std::string importPathOf(const ImportSpec* spec);

// Adds an import of path (under name, when not empty) unless the file
// already imports it so. The new import joins the declaration holding the
// paths most like it, or a new declaration after the package clause.
bool addNamedImport(FileSet& fset, File* file, std::string_view name, std::string_view path);
inline bool addImport(FileSet& fset, File* file, std::string_view path) {
  return addNamedImport(fset, file, "", path);
}

// Deletes the imports of path under the local name (nullptr name: any name;
// "" : only imports without an explicit name); a declaration left without
// specs goes with them, and so do the specs' own comments.
bool deleteNamedImport(FileSet& fset, File* file, const std::string_view* name, std::string_view path);
inline bool deleteImport(FileSet& fset, File* file, std::string_view path) {
  return deleteNamedImport(fset, file, nullptr, path);
}

// The file's import specs grouped by paragraph: each declaration on its own,
// split where a spec's path lies more than one line below the previous one's.
std::vector<std::vector<ImportSpec*>> importsByParagraph(const FileSet& fset, const File* file);

// Removes the line break at the end of line (1-based) from the file's table.
void mergeLine(TokenFile* tf, int line);

}  // namespace gosrc
