// The astview outline: the packages of Go files (or of the editor's buffer)
// as records of depth, tag, name, position and type text for the IDE.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "godoc/package_doc.h"
#include "gosrc/ast.h"
#include "gosrc/position.h"

namespace outline {

// The file table of the run; a position's file index is its file's index.
extern std::vector<std::string> AllFiles;

// Index of the position's file in AllFiles, appending the name when absent.
int posFileIndex(const gosrc::Position& p);
// "file:line:column" with the file index.
std::string posText(const gosrc::FileSet& fset, gosrc::Pos p);

struct PackageView {
  gosrc::FileSet* fset = nullptr;
  std::unique_ptr<gosrc::FileSet> ownedFset;  // standard-input mode
  godoc::PackageDoc pdoc;
  gosrc::Package* pkg = nullptr;
  bool expr = false;  // records carry their declaration's type text

  void PrintTree(std::string& w);
  void PrintPackage(std::string& w, int level);
  void PrintHeader(std::string& w, int level);
  void PrintImports(std::string& w, int level, std::string_view tag, std::string_view tag_folder);
  void PrintVars(std::string& w, const std::vector<godoc::ValueDoc>& values, int level,
                 std::string_view tag, std::string_view tag_folder);
  void PrintFuncs(std::string& w, int level, std::string_view tag_folder);
  void printFuncsHelper(std::string& w, const std::vector<godoc::FuncDoc>& funcs, int level,
                        std::string_view tag);
  void PrintTypes(std::string& w, const std::vector<godoc::TypeDoc>& types, int level);
  void PrintTypeFields(std::string& w, const gosrc::GenDecl* decl, int level);

 private:
  std::string pos(gosrc::Pos p) const { return posText(*fset, p); }
};

// Packages of the parsed files, in the order their names first appear.
struct ParsedFiles {
  std::vector<gosrc::Package*> packages;
  std::vector<std::string> filenames;
};

// Parses each file from disk in order and groups them by package name.
// Syntax errors leave partial trees; a file that cannot be read stops it.
base::Result<ParsedFiles> ParseFiles(gosrc::FileSet& fset, const std::vector<std::string>& filenames,
                                     unsigned mode);

// File mode: file records, then each package's tree.
base::Error PrintFilesTree(const std::vector<std::string>& filenames, std::string& w, bool expr);

// Standard-input mode: src outlined as one file named filename; any syntax
// error fails it.
base::Result<PackageView> NewFilePackageSource(const std::string& filename, std::string_view src,
                                               bool expr);

PackageView NewPackageView(gosrc::Package* pkg, gosrc::FileSet* fset, bool expr);

}  // namespace outline
