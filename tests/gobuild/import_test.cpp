// Import and ImportDir against what go/build says about the same trees:
// tests/oracle/build printed import.golden from import_cases.txt (with
// GOOS=linux GOARCH=amd64 CGO_ENABLED=1 GOPATH=ws:ws2), and this prints the
// same lines from our records.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/quote.h"
#include "gobuild/context.h"

namespace {

const std::string data = std::string(KORVANA_TESTDATA) + "/gobuild";

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size()) s.replace(at, from.size(), to);
  return s;
}

std::string quoted(const std::vector<std::string>& v) {
  std::string out = "[";
  for (size_t i = 0; i < v.size(); i++) out += (i ? " " : "") + base::quote(v[i]);
  return out + "]";
}

gobuild::Context linuxContext() {
  gobuild::Context c = gobuild::Default();
  c.GOOS = "linux";
  c.GOARCH = "amd64";
  c.CgoEnabled = true;
  c.GOPATH = data + "/ws:" + data + "/ws2";
  c.ToolTags = {"goexperiment.regabiwrappers", "goexperiment.regabiargs"};
  return c;
}

std::string describe(const gobuild::Context& c, const std::string& arg) {
  gobuild::Package p;
  base::Error err;
  if (arg.rfind("dir:", 0) == 0) {
    err = c.ImportDir(p, arg.substr(4));
  } else if (arg.rfind("find:", 0) == 0) {
    err = c.Import(p, arg.substr(5), "", gobuild::FindOnly);
  } else {
    std::string rest = arg.substr(5);
    size_t colon = rest.find(':');
    err = c.Import(p, rest.substr(0, colon), colon == std::string::npos ? "" : rest.substr(colon + 1));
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

TEST(Import, AgreesWithGoBuild) {
  gobuild::Context c = linuxContext();
  std::string golden = replaceAll(replaceAll(readText(data + "/import.golden"), "@DATA@", data), "@GOROOT@", c.GOROOT);
  std::istringstream cases(readText(data + "/import_cases.txt"));
  ASSERT_FALSE(golden.empty());
  // Compare case by case so that a failure names its case.
  size_t at = 0, n = 0;
  for (std::string arg; std::getline(cases, arg);) {
    if (arg.empty()) continue;
    arg = replaceAll(arg, "@DATA@", data);
    std::string got = describe(c, arg);
    size_t next = golden.find("\n== ", at + 1);
    std::string want = golden.substr(at, next == std::string::npos ? std::string::npos : next + 1 - at);
    EXPECT_EQ(got, want) << arg;
    at = next == std::string::npos ? golden.size() : next + 1;
    n++;
  }
  EXPECT_GT(n, 50u);
  EXPECT_EQ(at, golden.size()) << "cases left over in the golden file";
}

TEST(Import, FindOnlyReadsNoFiles) {
  gobuild::Context c = linuxContext();
  gobuild::Package p;
  // multi holds two packages, which only a full import notices.
  EXPECT_FALSE(c.Import(p, "multi", "", gobuild::FindOnly));
  EXPECT_EQ(p.Dir, data + "/ws/src/multi");
  EXPECT_TRUE(p.GoFiles.empty());
  base::Error err = c.Import(p, "multi", "");
  EXPECT_EQ(err.message(), "found packages a (a.go) and b (b.go) in " + data + "/ws/src/multi");
}

TEST(Import, GorootFirstAndNotFoundText) {
  gobuild::Context c = linuxContext();
  gobuild::Package p;
  // ws/src/fmt exists, but the Go root's fmt wins.
  EXPECT_FALSE(c.Import(p, "fmt", "", gobuild::FindOnly));
  EXPECT_TRUE(p.Goroot);
  EXPECT_EQ(p.Dir, c.GOROOT + "/src/fmt");

  gobuild::Context bare = c;
  bare.GOROOT.clear();
  bare.GOPATH.clear();
  base::Error err = bare.Import(p, "x/y", "");
  EXPECT_EQ(err.message(),
            "cannot find package \"x/y\" in any of:\n\t($GOROOT not set)\n\t($GOPATH not set. For more details see: "
            "'go help gopath')");
}

TEST(Import, NoBuildableFiles) {
  gobuild::Context c = linuxContext();
  c.GOOS = "windows";
  gobuild::Package p;
  base::Error err = c.ImportDir(p, data + "/ws/src/doc5");  // //go:build linux
  EXPECT_EQ(err.message(), "no buildable Go source files in " + data + "/ws/src/doc5");
  EXPECT_EQ(p.IgnoredGoFiles, std::vector<std::string>{"a.go"});
}

}  // namespace
