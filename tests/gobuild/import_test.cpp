// Import and ImportDir against what go/build of the root in use says about
// the same trees: tests/oracle/build prints a block per case of
// import_cases.txt (with GOOS=linux GOARCH=amd64 CGO_ENABLED=1
// GOPATH=ws:ws2), and this prints the same lines from our records.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <tuple>
#include <sstream>

#include "../base/go_oracle.h"
#include "base/fs.h"
#include "base/goroot.h"
#include "describe_package.h"
#include "gobuild/context.h"
#include "gobuild/source_cache.h"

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

const std::map<std::string, std::string>& linuxEnv() {
  static const std::map<std::string, std::string> env = {
      {"GOROOT", base::goroot::inUse()}, {"GOOS", "linux"}, {"GOARCH", "amd64"},
      {"CGO_ENABLED", "1"}, {"GOPATH", data + "/ws:" + data + "/ws2"}, {"GO111MODULE", "off"}};
  return env;
}

gobuild::Context linuxContext() {
  return gobuild::contextFromEnv([](const char* name) -> const char* {
    auto it = linuxEnv().find(name);
    return it == linuxEnv().end() ? nullptr : it->second.c_str();
  });
}

std::string shellQuote(const std::string& s) { return "'" + replaceAll(s, "'", "'\\''") + "'"; }

TEST(Import, AgreesWithGoBuild) {
  gobuild::Context c = linuxContext();
  std::istringstream cases(readText(data + "/import_cases.txt"));
  std::string args;
  for (std::string arg; std::getline(cases, arg);)
    if (!arg.empty()) args += " " + shellQuote(replaceAll(arg, "@DATA@", data));
  std::string env = "env GOFLAGS=";
  for (const auto& [k, v] : linuxEnv()) env += " " + k + "=" + shellQuote(v);
  std::optional<std::string> out = go_oracle::run("build/main.go", args, "", env);
  if (!out) GTEST_SKIP() << "no Go toolchain";
  std::string oracle = *out;
  cases = std::istringstream(readText(data + "/import_cases.txt"));
  ASSERT_FALSE(oracle.empty());
  // Compare case by case so that a failure names its case.
  size_t at = 0, n = 0;
  for (std::string arg; std::getline(cases, arg);) {
    if (arg.empty()) continue;
    arg = replaceAll(arg, "@DATA@", data);
    std::string got = gobuildtest::describe(c, arg);
    size_t next = oracle.find("\n== ", at + 1);
    std::string want = oracle.substr(at, next == std::string::npos ? std::string::npos : next + 1 - at);
    EXPECT_EQ(got, want) << arg;
    at = next == std::string::npos ? oracle.size() : next + 1;
    n++;
  }
  EXPECT_GT(n, 50u);
  EXPECT_EQ(at, oracle.size()) << "cases left over in the oracle's output";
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

// Counts the listings and source files read under a tree (not the stats
// that locate a package).
class ReadCounter : public base::FsObserver {
 public:
  explicit ReadCounter(std::string root) : root_(std::move(root)) { prev_ = base::setFsObserver(this); }
  ~ReadCounter() override { base::setFsObserver(prev_); }
  void looked(const std::string& path, base::Look how) override {
    if (path.rfind(root_, 0) != 0) return;
    std::string_view ext(path);
    ext.remove_prefix(std::min(ext.size(), ext.find_last_of("./") + 1));
    static const std::set<std::string_view> sources = {"go", "c", "h", "s", "S", "cc", "m", "syso"};
    if (how == base::Look::List || (how == base::Look::Follow && sources.count(ext))) reads++;
  }
  int reads = 0;

 private:
  std::string root_;
  base::FsObserver* prev_;
};

// Contexts describing the same directories through one source cache get
// the records each gets alone, though the files were read for the first
// context only: file names, build lines and cgo directives are still
// weighed per context.
TEST(Import, SharedSourcesKeepEachContextsRecord) {
  std::vector<gobuild::Context> contexts;
  for (auto [os, arch, cgo] : {std::tuple{"linux", "amd64", true}, std::tuple{"windows", "386", false},
                               std::tuple{"darwin", "arm64", true}, std::tuple{"linux", "arm", false}}) {
    gobuild::Context c = linuxContext();
    c.GOOS = os;
    c.GOARCH = arch;
    c.CgoEnabled = cgo;
    contexts.push_back(c);
  }
  std::vector<std::string> args;
  std::istringstream cases(readText(data + "/import_cases.txt"));
  for (std::string arg; std::getline(cases, arg);)
    if (!arg.empty()) args.push_back(replaceAll(arg, "@DATA@", data));
  ASSERT_GT(args.size(), 50u);

  gobuild::SourceCache shared;
  std::set<std::string> records;
  for (size_t i = 0; i < contexts.size(); i++) {
    ReadCounter counter(data);
    for (const std::string& arg : args) {
      std::string alone = gobuildtest::describe(contexts[i], arg);
      int before = counter.reads;
      EXPECT_EQ(gobuildtest::describe(contexts[i], arg, &shared), alone) << contexts[i].GOOS << "/" << contexts[i].GOARCH
                                                                         << " " << arg;
      if (i > 0) {
        EXPECT_EQ(counter.reads, before) << "read again for " << contexts[i].GOOS << " " << arg;
      }
      records.insert(alone);
    }
  }
  // The contexts do see different files.
  EXPECT_GT(records.size(), args.size());
}

}  // namespace

namespace {

// GOPATH mode's minimal module compatibility on the modcompat workspace:
// for each importer, its imports resolve to the packages (import path and
// directory) that `go list -deps` of the root in use reports, in GOPATH
// mode.
TEST(Import, MinimalModuleCompatibilityAgreesWithGoList) {
  if (!go_oracle::available()) GTEST_SKIP() << "no Go toolchain";
  std::string ws = data + "/modcompat";
  gobuild::Context c = linuxContext();
  c.GOPATH = ws;
  for (const char* importer : {"app", "newapp", "newapp/inner"}) {
    std::string cmd = "cd / && env GO111MODULE=off GOFLAGS= GOROOT=" + base::goroot::inUse() + " GOPATH=" + ws + " " +
                      go_oracle::goTool() + " list -e -deps -f '{{.ImportPath}} {{.Dir}}' " + importer;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string want;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) want.append(buf, n);
    pclose(p);

    gobuild::Package self;
    ASSERT_FALSE(c.Import(self, importer, "")) << importer;
    std::vector<std::string> lines;
    for (const std::string& imp : self.Imports) {
      gobuild::Package dep;
      base::Error err = c.Import(dep, imp, self.Dir);
      lines.push_back(err ? imp + " " : dep.ImportPath + " " + dep.Dir);
    }
    std::sort(lines.begin(), lines.end());
    std::string got;
    for (const std::string& l : lines) got += l + "\n";
    got += std::string(importer) + " " + self.Dir + "\n";
    EXPECT_EQ(got, want) << importer;
  }
  // The rule itself: only new code, only where the go.mod declares /vN.
  EXPECT_EQ(c.moduleCompatPath("example.com/m/v2/sub", ws + "/src/newapp/inner"), "example.com/m/sub");
  EXPECT_EQ(c.moduleCompatPath("example.com/m/v2", ws + "/src/app"), "");
  EXPECT_EQ(c.moduleCompatPath("example.com/old/v2", ws + "/src/newapp"), "");
  EXPECT_EQ(c.moduleCompatPath("example.com/m/v02", ws + "/src/newapp"), "");
}

}  // namespace
