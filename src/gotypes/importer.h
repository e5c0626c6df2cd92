// An importer from source: packages are located with the build context,
// parsed, and checked without function bodies, once per directory.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/error.h"
#include "gobuild/context.h"
#include "gosrc/position.h"
#include "gotypes/checker.h"

namespace gotypes {

class SourceImporter {
 public:
  SourceImporter(const gobuild::Context& ctxt, gosrc::FileSet& fset) : ctxt_(ctxt), fset_(fset) {}

  // The package path as imported from code in srcDir, checked without
  // function bodies (cached).
  base::Result<Package*> importPackage(const std::string& path, const std::string& srcDir);

  enum class Files { Package, WithTests, XTests };

  // Checks the package at path (an import path, or a directory when it is
  // absolute) with function bodies, recording into info and collecting its
  // errors. WithTests adds the in-package test files; XTests checks the
  // external test package (path + "_test") instead. Packages checked with
  // test files are not the ones importers get.
  base::Result<Package*> checkPackage(const std::string& path, Info* info, std::vector<TypeError>* errors,
                                      Files which = Files::Package);

  // The language version of the packages checkPackage checks ("go1.N";
  // empty: the Go root's). Dependencies keep the Go root's.
  std::string goVersion;

  // Errors of dependencies (type errors and syntax errors alike).
  std::function<void(const TypeError&)> onDepError;

  size_t packagesLoaded() const { return cache_.size(); }

 private:
  struct Entry {
    Package* pkg = nullptr;
    bool inProgress = false;
  };
  base::Result<Package*> load(const gobuild::Package& bp, bool bodies, Files which, Info* info,
                              std::vector<TypeError>* errors);

  const gobuild::Context& ctxt_;
  gosrc::FileSet& fset_;
  std::unordered_map<std::string, Entry> cache_;  // by directory
  std::vector<std::string> stack_;                // import paths being checked
};

}  // namespace gotypes
