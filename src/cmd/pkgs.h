// The JSON record the pkgs command prints for one package.
#pragma once

#include <string>
#include <vector>

#include "gobuild/package.h"

namespace korvana {

struct GoPackage {
  std::string Dir;
  std::string ImportPath;
  std::string Name;
  std::string Doc;
  std::string Target;  // never filled
  bool Goroot = false;
  bool Standard = false;
  bool Stale = false;  // never filled
  std::string Root;
  std::string ConflictDir;

  std::vector<std::string> GoFiles;
  std::vector<std::string> CgoFiles;
  std::vector<std::string> IgnoredGoFiles;
  std::vector<std::string> CFiles;
  std::vector<std::string> CXXFiles;
  std::vector<std::string> MFiles;
  std::vector<std::string> HFiles;
  std::vector<std::string> SFiles;
  std::vector<std::string> SwigFiles;
  std::vector<std::string> SwigCXXFiles;
  std::vector<std::string> SysoFiles;
  std::vector<std::string> CgoCFLAGS;
  std::vector<std::string> CgoCPPFLAGS;
  std::vector<std::string> CgoCXXFLAGS;
  std::vector<std::string> CgoLDFLAGS;
  std::vector<std::string> CgoPkgConfig;
  std::vector<std::string> Imports;
  std::vector<std::string> Deps;  // never filled
  bool Incomplete = false;        // never filled
  std::vector<std::string> TestGoFiles;
  std::vector<std::string> TestImports;
  std::vector<std::string> XTestGoFiles;
  std::vector<std::string> XTestImports;

  void copyBuild(const gobuild::Package& pp);
  // Indented JSON, empty fields left out, no final line end.
  std::string json() const;
};

}  // namespace korvana
