// The Go parser: source text to syntax tree, with the toolchain's error
// texts and recovery, and file-scope identifier resolution.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/fs.h"
#include "gosrc/ast.h"
#include "gosrc/errors.h"
#include "gosrc/position.h"

namespace gosrc {

enum ParseMode : unsigned {
  PackageClauseOnly = 1 << 0,     // stop after the package clause
  ImportsOnly = 1 << 1,           // stop after the import declarations
  ParseComments = 1 << 2,         // keep comments in the tree
  Trace = 1 << 3,                 // accepted, no tracing output
  DeclarationErrors = 1 << 4,     // report redeclarations
  SpuriousErrors = 1 << 5,        // every error, not one per line and ten at most
  SkipObjectResolution = 1 << 6,  // leave identifiers unresolved
  AllErrors = SpuriousErrors,
};

struct ParseResult {
  File* file = nullptr;  // a tree, partial on syntax errors; nullptr only on read errors
  ErrorList errors;      // syntax errors sorted by position
  base::Error readError;

  bool ok() const { return !readError && errors.empty(); }
  // The read error, or the syntax errors as one text.
  base::Error err() const;
};

// Parses src as the file filename. The text is copied once into the file
// set's storage; the tree's identifiers and literals are views into it.
ParseResult parseFile(FileSet& fset, std::string_view filename, std::string_view src, unsigned mode);
// Reads filename from disk first.
ParseResult parseFile(FileSet& fset, std::string_view filename, unsigned mode);

struct ExprResult {
  Expr* expr = nullptr;  // never nullptr; a BadExpr when nothing could be parsed
  ErrorList errors;
  base::Error err() const { return errors.err(); }
};

// One expression (or type), as the whole of src.
ExprResult parseExprFrom(FileSet& fset, std::string_view filename, std::string_view src, unsigned mode);
// The same in a file set of its own that lives until the process ends.
ExprResult parseExpr(std::string_view src);

struct DirResult {
  std::map<std::string, Package*> pkgs;  // by package name; files by path
  base::Error first;                     // the first read or syntax error
};

// Parses every "*.go" entry of dir that is not a directory and that filter
// accepts (all when filter is empty; it sees the entry's own lstat info), grouped by package name. Files with errors are left out
// of the packages; the first error is reported.
DirResult parseDir(FileSet& fset, const std::string& dir, const std::function<bool(const base::FileInfo&)>& filter,
                   unsigned mode);

// The file-scope resolution step on its own, for trees built without it:
// identifiers naming declarations of the same file get their Object, the
// rest are collected in file->unresolved. declErr (may be empty) receives
// redeclaration errors. False when scopes nest too deeply; *errPos is then
// where "exceeded max scope depth" is to be reported.
bool resolveFile(File* file, Arena& arena, TokenFile* tokFile,
                 const std::function<void(Pos, const std::string&)>& declErr, Pos* errPos = nullptr);

}  // namespace gosrc
