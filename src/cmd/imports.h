// Import resolution for goimports: which package names a file refers to,
// where they come from (the standard-library table, else an index of every
// package directory of the Go root and the workspaces), and which imports
// nothing uses any more.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/error.h"
#include "gosrc/ast.h"
#include "gosrc/position.h"

namespace korvana {

using SymbolSet = std::set<std::string, std::less<>>;

struct FoundImport {
  std::string importPath;
  bool rename = false;
  base::Error err;
};

// Adds the imports the file needs and deletes those it does not use.
// Returns the paths added, in the order their searches finished.
base::Result<std::vector<std::string>> fixImports(gosrc::FileSet& fset, gosrc::File* file);

// The replaceable finders (tests swap them).
extern std::function<FoundImport(const std::string& pkgName, const SymbolSet& symbols)> findImport;
extern std::function<std::optional<SymbolSet>(const std::string& dir)> loadExports;
extern std::function<std::string(const std::string& importPath)> importPathToName;

// The standard-library table alone; ok when every symbol gives one path.
bool findImportStdlib(const std::string& pkgName, const SymbolSet& symbols, std::string* importPath);
FoundImport findImportGoPath(const std::string& pkgName, const SymbolSet& symbols);
std::optional<SymbolSet> loadExportsGoPath(const std::string& dir);
std::string importPathToNameGoPath(const std::string& importPath);
std::string importPathToNameBasic(const std::string& importPath);

}  // namespace korvana
