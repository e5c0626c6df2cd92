// Import resolution for goimports: which package names a file refers to,
// where they come from (the standard-library table, else an index of every
// package directory of the Go root and the workspaces), and which imports
// nothing uses any more.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/error.h"
#include "gosrc/ast.h"
#include "gosrc/position.h"

namespace imports {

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
// importPathToName gives the name the package declares; none when the
// package cannot be found.
extern std::function<std::optional<std::string>(const std::string& importPath)> importPathToName;

// The standard-library table alone; ok when every symbol gives one path.
bool findImportStdlib(const std::string& pkgName, const SymbolSet& symbols, std::string* importPath);
FoundImport findImportGoPath(const std::string& pkgName, const SymbolSet& symbols);
std::optional<SymbolSet> loadExportsGoPath(const std::string& dir);
std::optional<std::string> importPathToNameGoPath(const std::string& importPath);
std::string importPathToNameBasic(const std::string& importPath);
// The name assumed for a package that cannot be found: the last element of
// the path (the one before a major version element /vN, N >= 2, and without
// a gopkg.in ".vN" suffix), after a "go-" prefix, up to the first character
// that cannot be in an identifier.
std::string importPathToAssumedName(const std::string& importPath);

// Module mode (imports_modules.cpp). setImportsFile names the file being
// fixed on this thread; inside a module the index then holds the module
// set's packages, given to add, and roots keeps only the Go root.
using ModuleIndexAdd =
    std::function<void(const std::string& name, const std::string& importPath, const std::string& dir)>;
void setImportsFile(const std::string& filename);
bool loadModuleIndex(std::vector<std::string>* roots, const ModuleIndexAdd& add);
// The package name behind a module import path; none outside modules.
std::optional<std::string> moduleImportName(const std::string& importPath);

}  // namespace imports
