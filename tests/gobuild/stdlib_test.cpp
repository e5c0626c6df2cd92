// The standard library as the root in use holds it, against `go list std`
// of that root's own go command.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "../base/go_oracle.h"
#include "base/goroot.h"
#include "base/strings.h"
#include "gobuild/stdlib.h"

namespace {

// Compares the standard package list that gobuild computes with what the root's own go command
// prints. A set of environment variables reaches both sides: as assignments on the command line
// here, and through a lookup function for gobuild::contextFromEnv. The command clears GOFLAGS and
// turns modules off so that the caller's settings do not change the answer. Errors are not
// reported: a command that cannot run gives an empty list, which callers must check for.
std::vector<std::string> goListStd(const std::string& env) {
  std::string cmd = "cd / && env GO111MODULE=off GOFLAGS= GOROOT=" + base::goroot::inUse() + " " + env + " " +
                    go_oracle::goTool() + " list std 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  for (size_t n; p != nullptr && (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  if (p != nullptr) pclose(p);
  std::vector<std::string> lines;
  for (std::string_view l : base::split(base::trimSuffix(out, "\n"), "\n"))
    if (!l.empty()) lines.emplace_back(l);
  return lines;
}

TEST(Stdlib, PackagesAgreeWithGoListStd) {
  if (!go_oracle::available()) GTEST_SKIP() << "no Go toolchain";
  const std::vector<std::map<std::string, std::string>> configs = {
      {}, {{"GOOS", "windows"}, {"GOARCH", "386"}}, {{"GOOS", "js"}, {"GOARCH", "wasm"}}, {{"CGO_ENABLED", "0"}}};
  for (const auto& vars : configs) {
    std::string env;
    std::map<std::string, std::string> all = vars;
    // GOROOT goes into the lookup table but not into env, because goListStd already sets it in its
    // command.
    all["GOROOT"] = base::goroot::inUse();
    for (const auto& [k, v] : vars) env += " " + k + "=" + v;
    gobuild::Context c = gobuild::contextFromEnv([&](const char* name) -> const char* {
      auto it = all.find(name);
      return it == all.end() ? nullptr : it->second.c_str();
    });
    std::vector<std::string> want = goListStd(env);
    // A failed command would give an empty list, so stop here before comparing against nothing.
    ASSERT_GT(want.size(), 150u) << env;
    std::vector<std::string> got = gobuild::standardPackages(c);
    std::string missing, extra;
    // Both lists must be sorted for binary_search. Names are gathered first, so one failure shows
    // the whole difference.
    for (const std::string& w : want)
      if (!std::binary_search(got.begin(), got.end(), w)) missing += " " + w;
    for (const std::string& g : got)
      if (!std::binary_search(want.begin(), want.end(), g)) extra += " " + g;
    EXPECT_EQ(missing, "") << env;
    EXPECT_EQ(extra, "") << env;
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
  }
}

TEST(Stdlib, IsStandardPackage) {
  gobuild::Context c = gobuild::Default();
  c.GOROOT = base::goroot::inUse();
  for (const char* path : {"fmt", "net/http", "syscall/js", "internal/syscall/windows", "vendor/golang.org/x/net/idna"})
    EXPECT_TRUE(gobuild::isStandardPackage(c, path)) << path;
  // "../src/fmt" and "/fmt" must fail although a plain path join under src could reach a real
  // directory.
  for (const char* path : {"", "builtin", "cmd/go", "cmd", "archive", "fmt/testdata", "nosuch/pkg", "../src/fmt", "/fmt"})
    EXPECT_FALSE(gobuild::isStandardPackage(c, path)) << path;
  // Packages of later releases count only where the root has them.
  EXPECT_EQ(gobuild::isStandardPackage(c, "iter"), base::goroot::minorInUse() >= 23);
}

}  // namespace
