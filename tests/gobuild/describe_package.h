// The text form of a package record that tests/oracle/build prints for
// go/build's record, so that the two can be compared line by line.
#pragma once

#include <string>
#include <vector>

#include "base/quote.h"
#include "gobuild/context.h"
#include "gobuild/source_cache.h"

namespace gobuildtest {

inline std::string quoted(const std::vector<std::string>& v) {
  std::string out = "[";
  for (size_t i = 0; i < v.size(); i++) out += (i ? " " : "") + base::quote(v[i]);
  return out + "]";
}

// arg is "dir:DIR", "find:PATH" or "path:PATH[:SRCDIR]", as for the oracle;
// the files are read through sources when given.
inline std::string describe(const gobuild::Context& c, const std::string& arg, gobuild::SourceCache* sources = nullptr) {
  gobuild::Package p;
  base::Error err;
  if (arg.rfind("dir:", 0) == 0) {
    err = c.ImportDir(p, arg.substr(4), 0, sources);
  } else if (arg.rfind("find:", 0) == 0) {
    err = c.Import(p, arg.substr(5), "", gobuild::FindOnly, sources);
  } else {
    std::string rest = arg.substr(5);
    size_t colon = rest.find(':');
    err = c.Import(p, rest.substr(0, colon), colon == std::string::npos ? "" : rest.substr(colon + 1), 0, sources);
  }
  std::string out = "== " + arg + "\n";
  out += "Name=" + base::quote(p.Name) + " ImportPath=" + base::quote(p.ImportPath) + " Dir=" + base::quote(p.Dir) +
         " Root=" + base::quote(p.Root) + " Goroot=" + (p.Goroot ? "true" : "false") +
         " Conflict=" + base::quote(p.ConflictDir) + "\n";
  out += "Doc=" + base::quote(p.Doc) + "\n";
  out += "GoFiles=" + quoted(p.GoFiles) + " Cgo=" + quoted(p.CgoFiles) + " Ignored=" + quoted(p.IgnoredGoFiles) +
         " Invalid=" + quoted(p.InvalidGoFiles) + "\n";
  out += "Imports=" + quoted(p.Imports) + " Test=" + quoted(p.TestImports) + " XTest=" + quoted(p.XTestImports) + "\n";
  out += "C=" + quoted(p.CFiles) + " H=" + quoted(p.HFiles) + " S=" + quoted(p.SFiles) +
         " IgnoredOther=" + quoted(p.IgnoredOtherFiles) + "\n";
  out += "CFLAGS=" + quoted(p.CgoCFLAGS) + " CPPFLAGS=" + quoted(p.CgoCPPFLAGS) + " CXXFLAGS=" +
         quoted(p.CgoCXXFLAGS) + " LDFLAGS=" + quoted(p.CgoLDFLAGS) + " PkgConfig=" + quoted(p.CgoPkgConfig) + "\n";
  out += "err=" + (err ? err.message() : "<nil>") + "\n";
  return out;
}

}  // namespace gobuildtest
