// The build context: which system the build is for and where packages live,
// with the toolchain's rules for choosing a directory's files and describing
// its package (GOPATH mode).
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "gobuild/package.h"

namespace gobuild {

class SourceCache;

enum ImportMode : unsigned {
  // Locate the directory only; read no files.
  FindOnly = 1 << 0,
  // Do not search vendor directories.
  IgnoreVendor = 1 << 3,
  // A directory inside a module gets its module import path (local imports
  // otherwise stay as in GOPATH mode).
  ModuleDirs = 1 << 4,
};

// The tags an evaluation looked at.
using TagSet = std::set<std::string, std::less<>>;

struct Context {
  std::string GOARCH;
  std::string GOOS;
  std::string GOROOT;
  std::string GOPATH;  // list separated by ':'
  bool CgoEnabled = false;
  bool UseAllFiles = false;  // ignore constraints and file-name suffixes
  std::string Compiler;  // "gc" in the default context; empty in a bare one
  std::vector<std::string> BuildTags;
  std::vector<std::string> ToolTags;
  std::vector<std::string> ReleaseTags;
  // Module mode settings, as the environment gives them.
  std::string GO111MODULE;
  std::string GOFLAGS;
  std::string GOMODCACHE;  // "" for the first GOPATH entry's pkg/mod
  std::string GOWORK;

  // The GOPATH entries that can hold packages: empty entries, the Go root
  // and entries beginning with "~" left out.
  std::vector<std::string> gopath() const;
  // Existing source roots: the Go root's src, then each workspace's.
  std::vector<std::string> SrcDirs() const;
  // The module cache directory; "" when there is none.
  std::string modCache() const;

  // N of the newest release tag "go1.N": the toolchain whose rules apply
  // where they changed between releases (the newest known without tags).
  int release() const;

  bool matchTag(std::string_view name, TagSet* allTags) const;
  // Whether the name's _GOOS, _GOARCH or _GOOS_GOARCH suffix fits.
  bool goodOSArchFile(std::string_view name, TagSet* allTags) const;
  // Whether the leading comments of a file (its //go:build line, else its
  // // +build lines) let it build. Errors for two //go:build lines or a bad
  // expression.
  base::Result<bool> shouldBuild(std::string_view content, TagSet* allTags) const;
  // A #cgo condition: +build syntax, or //go:build syntax when it holds
  // operators.
  bool matchAuto(std::string_view text, TagSet* allTags) const;

  // Whether name in dir would be part of the package for this context.
  base::Result<bool> MatchFile(const std::string& dir, const std::string& name) const;

  // Locates the package path (an import path, or a path relative to srcDir
  // beginning with "." or "..") and describes it. The record is filled as
  // far as it goes even when an error is returned. The directory's listing
  // and file heads come from sources when given (shared by the contexts
  // one process describes a tree for), else they are read for this call.
  base::Error Import(Package& p, std::string_view path, std::string_view srcDir, unsigned mode = 0,
                     SourceCache* sources = nullptr) const;
  base::Error ImportDir(Package& p, std::string_view dir, unsigned mode = 0, SourceCache* sources = nullptr) const;
  // GOPATH mode's minimal module compatibility, as the go command applies
  // it: for an importer in srcDir with a go.mod in its directory or above
  // it, the import path x/y/vN/z (N >= 2) that names no directory means
  // x/y/z where x/y's go.mod declares the module x/y/vN. That path, or ""
  // where the rule does not apply. Import finds such packages under it.
  std::string moduleCompatPath(std::string_view path, std::string_view srcDir) const;

  // The relative path of dir below root, if it is below it (links resolved
  // as the toolchain does).
  bool hasSubdir(const std::string& root, const std::string& dir, std::string* rel) const;
};

// The process default: the environment's settings over the platform's.
const Context& Default();

// A context from explicit variables (name to value; missing means unset).
// home is where GOPATH defaults to ("" for none).
Context contextFromEnv(const std::function<const char*(const char*)>& getenv);

// "go1.1" up to the toolchain's release read from the Go root's VERSION
// file; up to the newest release this tool knows when it cannot be read.
std::vector<std::string> releaseTags(const std::string& goroot);

bool isLocalImport(std::string_view path);

}  // namespace gobuild
