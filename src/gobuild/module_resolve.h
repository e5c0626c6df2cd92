// Module mode: the main modules of a directory (its go.mod, or the go.work
// above it), the versions of their requirements, and where each import
// path's package lies (main module, vendor tree, replacement, module cache).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace gobuild {

struct Context;

struct Module {
  std::string path;
  std::string version;  // the selected version; "" for a main module
  std::string dir;      // its files; "" when vendored or missing from the cache
  // Its go directive ("1.21"): for a main module from its go.mod, for a
  // vendored one from vendor/modules.txt; "" when none is known (the go.mod
  // of a module in the cache is not read here).
  std::string goVersion;
  bool main = false;
};

struct ModuleSet {
  std::string root;    // directory of the go.mod, or of the go.work
  std::string file;    // that go.mod or go.work
  bool workspace = false;
  bool vendor = false;  // packages outside the main modules come from root/vendor
  std::vector<Module> mains;
  std::vector<Module> deps;  // the rest of the build list, by path

  struct Location {
    const Module* module = nullptr;  // null for a vendored package modules.txt does not name
    std::string dir;
    bool vendored = false;
  };
  // The package directory for an import path that is not standard.
  base::Result<Location> locate(std::string_view importPath) const;
  // The import path of a directory inside a main module or the vendor tree;
  // false for any other directory.
  bool importPathOf(const std::string& dir, std::string* importPath, Location* where) const;
  // The module a package directory belongs to: a main module, a vendored
  // module or a requirement's directory; null when none holds it.
  const Module* moduleOfDir(const std::string& dir) const;
  // The module directories whose packages can be imported, main modules
  // first, with each one's module path (for the vendor tree: root/vendor
  // and ""; its packages' import paths are their paths below it).
  std::vector<std::pair<std::string, std::string>> packageRoots() const;
};

// The module set for a directory, or null when module mode does not apply
// there: GO111MODULE=off, the directory inside the Go root, or no go.mod
// (nor go.work) above it. Loaded once per process and file.
base::Result<const ModuleSet*> modulesFor(const Context& ctxt, std::string_view dir);

// The working directory when module mode applies there (so that imports
// resolve from it), else "" (GOPATH lookups, unchanged).
std::string workDirInModule(const Context& ctxt);

}  // namespace gobuild
