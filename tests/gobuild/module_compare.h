// Package records of the build context in module mode against
// `go list -e -json` run in the same directory, field by field (the fields
// pkgs_compare.h compares; Module, Match and Deps are not in the record).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "../cmd/pkgs_compare.h"
#include "base/strings.h"
#include "gobuild/context.h"
#include "module_fixture.h"

namespace moduletest {

using pkgstest::Json;

// A string field of the record, by go list's name.
inline std::string field(const gobuild::Package& p, const std::string& f) {
  if (f == "Dir") return p.Dir;
  if (f == "ImportPath") return p.ImportPath;
  if (f == "Name") return p.Name;
  if (f == "Doc") return p.Doc;
  if (f == "Root") return p.Root;
  return "?";
}

// A list field of the record, by go list's name.
inline std::vector<std::string> list(const gobuild::Package& p, const std::string& f) {
  const std::map<std::string, const std::vector<std::string>*> m = {
      {"GoFiles", &p.GoFiles},         {"CgoFiles", &p.CgoFiles},         {"IgnoredGoFiles", &p.IgnoredGoFiles},
      {"CFiles", &p.CFiles},           {"CXXFiles", &p.CXXFiles},         {"HFiles", &p.HFiles},
      {"SFiles", &p.SFiles},           {"SysoFiles", &p.SysoFiles},       {"SwigFiles", &p.SwigFiles},
      {"CgoCFLAGS", &p.CgoCFLAGS},     {"CgoCPPFLAGS", &p.CgoCPPFLAGS},   {"CgoCXXFLAGS", &p.CgoCXXFLAGS},
      {"CgoLDFLAGS", &p.CgoLDFLAGS},   {"CgoPkgConfig", &p.CgoPkgConfig}, {"Imports", &p.Imports},
      {"TestGoFiles", &p.TestGoFiles}, {"TestImports", &p.TestImports},   {"XTestGoFiles", &p.XTestGoFiles},
      {"XTestImports", &p.XTestImports}};
  return *m.at(f);
}

// Mismatches between our records (import path from srcDir, or directory
// when the argument is a path) and go list's, one line each.
inline std::vector<std::string> compareWithGoList(const std::vector<std::string>& args, const std::vector<std::string>& env,
                                 const std::string& dir, int* agreeing) {
  std::vector<std::string> bad;
  std::string err;
  std::vector<Json> theirs = goListModules(args, env, dir, &err);
  if (!err.empty()) return {"go list: " + err};
  // go list gives one record per package, however many arguments name it.
  std::map<std::string, Json> byPath;
  for (Json& t : theirs) byPath[t.str("ImportPath")] = std::move(t);
  gobuild::Context c = contextFor(env);
  for (size_t i = 0; i < args.size(); i++) {
    gobuild::Package p;
    base::Error e = base::hasPrefix(args[i], ".") ? c.Import(p, args[i], dir, gobuild::ModuleDirs)
                                                  : c.Import(p, args[i], dir);
    std::string ip = args[i] + " (" + p.ImportPath + ")";
    auto it = byPath.find(p.ImportPath);
    if (it == byPath.end()) {
      bad.push_back(ip + ": go list has no record");
      continue;
    }
    const Json& t = it->second;
    size_t before = bad.size();
    if (const Json* te = t.get("Error")) bad.push_back(ip + ": go list reports an error: " + te->str("Err"));
    if (e) bad.push_back(ip + ": ours reports an error: " + e.message());
    for (const std::string& f : pkgstest::comparedStrings()) {
      std::string a = field(p, f), b = t.str(f);
      if (a != b && !(f == "Doc" && pkgstest::docAccepted(a, b)))
        bad.push_back(ip + ": " + f + ": ours \"" + a + "\", go list \"" + b + "\"");
    }
    if (p.Goroot != t.flag("Goroot")) bad.push_back(ip + ": Goroot differs");
    for (const std::string& f : pkgstest::comparedLists()) {
      std::vector<std::string> a = list(p, f), b = t.list(f);
      if (a != b) bad.push_back(ip + ": " + f + ": ours " + pkgstest::joinList(a) + ", go list " + pkgstest::joinList(b));
    }
    if (bad.size() == before) ++*agreeing;
  }
  return bad;
}

}  // namespace moduletest
