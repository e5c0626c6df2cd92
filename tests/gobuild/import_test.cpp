// Import and ImportDir against what go/build says about the same trees:
// tests/oracle/build printed import.golden from import_cases.txt (with
// GOOS=linux GOARCH=amd64 CGO_ENABLED=1 GOPATH=ws:ws2), and this prints the
// same lines from our records.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "describe_package.h"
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

gobuild::Context linuxContext() {
  gobuild::Context c = gobuild::Default();
  c.GOOS = "linux";
  c.GOARCH = "amd64";
  c.CgoEnabled = true;
  c.GOPATH = data + "/ws:" + data + "/ws2";
  c.ToolTags = {"goexperiment.regabiwrappers", "goexperiment.regabiargs"};
  return c;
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
    std::string got = gobuildtest::describe(c, arg);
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
