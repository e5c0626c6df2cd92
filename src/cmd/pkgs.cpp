// pkgs: the packages of the Go root and the workspaces, listed by import
// path or as JSON records, or found by name.
#include <algorithm>
#include <string>
#include <vector>

#include "base/output.h"
#include "base/strings.h"
#include "cmd/commands.h"
#include "gobuild/context.h"
#include "gobuild/json.h"
#include "gobuild/package.h"
#include "loader/pkglist.h"

namespace korvana {

namespace {

// The JSON record printed for one package.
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

bool pkgsList, pkgsJson, pkgsStd, pkgsPkgOnly, pkgsSkipGoroot;
std::string pkgsFind;

void printPackage(const gobuild::Package& p, bool nameForm) {
  if (pkgsJson) {
    GoPackage gp;
    gp.copyBuild(p);
    base::out().write(gp.json());
    base::out().put('\n');
    return;
  }
  base::out().write(nameForm ? p.Name : p.ImportPath);
  base::out().put('\n');
}

// The vendored copy a workspace package's import resolves to: the path
// below the nearest vendor directory above the importer that holds the
// package ("a/vendor/x/y" for "x/y"), or "" when none does.
std::string vendoredPath(const std::string& path, const std::string& dir) {
  if (gobuild::isLocalImport(path)) return "";
  // The index reads the workspaces in GOPATH mode, whatever GO111MODULE says.
  static const gobuild::Context gopathMode = [] {
    gobuild::Context c = gobuild::Default();
    c.GO111MODULE = "off";
    return c;
  }();
  gobuild::Package found;
  if (gopathMode.Import(found, path, dir, gobuild::FindOnly)) return "";
  const std::string& ip = found.ImportPath;
  bool vendored = base::hasPrefix(ip, "vendor/") || base::contains(ip, "/vendor/");
  return vendored && !found.Goroot ? ip : "";
}

// Imports as the go command lists them: a path that minimal module
// compatibility resolves elsewhere (x/y/v2/z found as x/y/z), and for a
// workspace package one found in a vendor directory, are listed as the
// paths they resolved to. (The Go root's records keep the paths as the
// source writes them.)
// (The rules hold only inside GOPATH trees, which pkgs reads in GOPATH mode.)
std::vector<std::string> resolvedImports(const std::vector<std::string>& paths, const gobuild::Package& pp) {
  if (paths.empty()) return paths;
  const std::string& dir = pp.Dir;
  std::vector<std::string> out;
  out.reserve(paths.size());
  for (const std::string& p : paths) {
    std::string resolved = gobuild::Default().moduleCompatPath(p, dir);
    if (resolved.empty() && !pp.Goroot) resolved = vendoredPath(p, dir);
    out.push_back(resolved.empty() ? p : resolved);
  }
  // In the order of the paths written: go list resolves them in place.
  return out;
}

void GoPackage::copyBuild(const gobuild::Package& pp) {
  Dir = pp.Dir;
  ImportPath = pp.ImportPath;
  Name = pp.Name;
  Doc = pp.Doc;
  Root = pp.Root;
  ConflictDir = pp.ConflictDir;
  Goroot = pp.Goroot;
  Standard = pp.Goroot && !pp.ImportPath.empty() && pp.ImportPath.find('.') == std::string::npos;
  GoFiles = pp.GoFiles;
  CgoFiles = pp.CgoFiles;
  IgnoredGoFiles = pp.IgnoredGoFiles;
  CFiles = pp.CFiles;
  CXXFiles = pp.CXXFiles;
  MFiles = pp.MFiles;
  HFiles = pp.HFiles;
  SFiles = pp.SFiles;
  SwigFiles = pp.SwigFiles;
  SwigCXXFiles = pp.SwigCXXFiles;
  SysoFiles = pp.SysoFiles;
  CgoCFLAGS = pp.CgoCFLAGS;
  CgoCPPFLAGS = pp.CgoCPPFLAGS;
  CgoCXXFLAGS = pp.CgoCXXFLAGS;
  CgoLDFLAGS = pp.CgoLDFLAGS;
  CgoPkgConfig = pp.CgoPkgConfig;
  Imports = resolvedImports(pp.Imports, pp);
  TestGoFiles = pp.TestGoFiles;
  TestImports = resolvedImports(pp.TestImports, pp);
  XTestGoFiles = pp.XTestGoFiles;
  XTestImports = resolvedImports(pp.XTestImports, pp);
}

std::string GoPackage::json() const {
  gobuild::JsonWriter w;
  w.beginObject();
  w.field("Dir", Dir);
  w.field("ImportPath", ImportPath);
  w.field("Name", Name);
  w.field("Doc", Doc);
  w.field("Target", Target);
  w.field("Goroot", Goroot);
  w.field("Standard", Standard);
  w.field("Stale", Stale);
  w.field("Root", Root);
  w.field("ConflictDir", ConflictDir);
  w.field("GoFiles", GoFiles);
  w.field("CgoFiles", CgoFiles);
  w.field("IgnoredGoFiles", IgnoredGoFiles);
  w.field("CFiles", CFiles);
  w.field("CXXFiles", CXXFiles);
  w.field("MFiles", MFiles);
  w.field("HFiles", HFiles);
  w.field("SFiles", SFiles);
  w.field("SwigFiles", SwigFiles);
  w.field("SwigCXXFiles", SwigCXXFiles);
  w.field("SysoFiles", SysoFiles);
  w.field("CgoCFLAGS", CgoCFLAGS);
  w.field("CgoCPPFLAGS", CgoCPPFLAGS);
  w.field("CgoCXXFLAGS", CgoCXXFLAGS);
  w.field("CgoLDFLAGS", CgoLDFLAGS);
  w.field("CgoPkgConfig", CgoPkgConfig);
  w.field("Imports", Imports);
  w.field("Deps", Deps);
  w.field("Incomplete", Incomplete);
  w.field("TestGoFiles", TestGoFiles);
  w.field("TestImports", TestImports);
  w.field("XTestGoFiles", XTestGoFiles);
  w.field("XTestImports", XTestImports);
  w.endObject();
  return w.text();
}

}  // namespace

void registerPkgsFlags(base::FlagSet& flags) {
  flags.boolVar(&pkgsList, "list", false, "list all package");
  flags.boolVar(&pkgsJson, "json", false, "json format");
  flags.boolVar(&pkgsStd, "std", false, "std library");
  flags.boolVar(&pkgsPkgOnly, "pkg", false, "pkg only");
  flags.boolVar(&pkgsSkipGoroot, "skip_goroot", false, "skip goroot");
  flags.stringVar(&pkgsFind, "find", "", "find package by name");
}

void runPkgs(Command& cmd, const std::vector<std::string>& args) {
  if (!args.empty()) cmd.Usage();
  loader::PathPkgsIndex index;
  index.LoadIndex(pkgsStd, pkgsSkipGoroot);
  index.Sort();
  if (pkgsList) {
    for (const auto& root : index.indexs) {
      for (const gobuild::Package& p : root->pkgs) {
        if (pkgsPkgOnly && p.IsCommand()) continue;
        printPackage(p, false);
      }
    }
  } else if (!pkgsFind.empty()) {
    for (const auto& root : index.indexs) {
      for (const gobuild::Package& p : root->pkgs) {
        if (p.Name != pkgsFind || (pkgsPkgOnly && p.IsCommand())) continue;
        printPackage(p, true);
        break;
      }
    }
  }
}

}  // namespace korvana
