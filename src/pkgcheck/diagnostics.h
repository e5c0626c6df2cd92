// The errors of one package as the check command lists them: every syntax
// error of its files and every error of the type checker (failed imports,
// unused variables and imports included), sorted by file, line and column.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "loader/walker.h"

namespace pkgcheck {

enum class Kind { Syntax, Type, Import };

// "syntax", "type", "import".
const char* kindName(Kind k);

struct Diagnostic {
  std::string file;  // as the package argument names the directory
  int line = 0, column = 0;
  Kind kind = Kind::Type;
  std::string message;
  // Further parts of the same error ("\tx refers to y" of a cycle), each
  // as "file:line:column: \ttext".
  std::vector<std::string> followUp;
};

struct Request {
  std::string package;  // a directory ("." and paths from "./", "../" or "/") or an import path
  bool tests = false;   // in-package test files and the external test package too
  // The file (by name) whose content is stdinSource.
  std::string stdinFile;
  std::optional<std::string> stdinSource;
};

// Loads and checks the package, its dependencies from source without
// function bodies. A package that cannot be located or read is an error.
base::Result<std::vector<Diagnostic>> checkPackage(loader::PkgWalker& w, const Request& req);

}  // namespace pkgcheck
