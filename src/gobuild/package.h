// The record of one package directory as the build context describes it.
#pragma once

#include <string>
#include <vector>

namespace gobuild {

struct Package {
  std::string Dir;          // directory holding the sources
  std::string Name;         // package name
  std::string Doc;          // synopsis of the package comment
  std::string ImportPath;   // "." when no known root holds Dir
  std::string Root;         // Go root or workspace holding the package
  std::string SrcRoot;      // Root/src
  std::string PkgRoot;      // Root/pkg
  std::string BinDir;       // Root/bin
  bool Goroot = false;      // found in the Go root
  std::string ConflictDir;  // the directory that hides this one under its import path
  std::vector<std::string> AllTags;  // tags that could change the file selection

  std::vector<std::string> GoFiles;            // Go files, without cgo and test files
  std::vector<std::string> CgoFiles;           // Go files that import "C"
  std::vector<std::string> IgnoredGoFiles;     // Go files left out by constraints
  std::vector<std::string> InvalidGoFiles;     // files with errors (any source kind)
  std::vector<std::string> IgnoredOtherFiles;  // other source files left out
  std::vector<std::string> CFiles;             // .c
  std::vector<std::string> CXXFiles;           // .cc .cpp .cxx
  std::vector<std::string> MFiles;             // .m
  std::vector<std::string> HFiles;             // .h .hh .hpp .hxx
  std::vector<std::string> FFiles;             // .f .F .for .f90
  std::vector<std::string> SFiles;             // .s (and .S .sx with cgo)
  std::vector<std::string> SwigFiles;          // .swig
  std::vector<std::string> SwigCXXFiles;       // .swigcxx
  std::vector<std::string> SysoFiles;          // .syso

  std::vector<std::string> CgoCFLAGS;
  std::vector<std::string> CgoCPPFLAGS;
  std::vector<std::string> CgoCXXFLAGS;
  std::vector<std::string> CgoFFLAGS;
  std::vector<std::string> CgoLDFLAGS;
  std::vector<std::string> CgoPkgConfig;

  std::vector<std::string> Imports;  // sorted, of GoFiles and CgoFiles
  std::vector<std::string> TestGoFiles;
  std::vector<std::string> TestImports;
  std::vector<std::string> XTestGoFiles;
  std::vector<std::string> XTestImports;

  bool IsCommand() const { return Name == "main"; }
};

}  // namespace gobuild
