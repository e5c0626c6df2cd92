// Module trees made on disk for tests: a main module with requirements in a
// hand-made module cache (as the go command lays one out, with the
// download metadata that lets `go list` resolve it offline), a directory
// replacement, a version replacement, a vendored module and a two-module
// workspace.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "../cmd/pkgs_json.h"
#include "base/goroot.h"
#include "base/process.h"
#include "gobuild/context.h"

namespace moduletest {

namespace fs = std::filesystem;

inline void put(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

struct Fixture {
  fs::path top;    // everything below here
  fs::path cache;  // GOMODCACHE
  fs::path main, repl, vmain, work;

  Fixture() {
    char tmpl[] = "/tmp/korvana-modules-XXXXXX";
    top = mkdtemp(tmpl);
    cache = top / "modcache";
    main = top / "main";
    repl = top / "repl";
    vmain = top / "vmain";
    work = top / "work";
    build();
  }
  ~Fixture() {
    std::error_code ec;
    fs::remove_all(top, ec);
  }
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;

  // The environment for our tool and go list alike.
  std::vector<std::string> env() const {
    return {"GOMODCACHE=" + cache.string(), "GOPATH=" + (top / "gopath").string(), "GO111MODULE=on",
            "GOFLAGS=-mod=mod", "GOPROXY=off", "GOSUMDB=off", "GONOSUMDB=*", "GOWORK=off"};
  }

  // A module in the cache: the extracted tree and the download entries.
  void cached(const std::string& escapedPath, const std::string& version, const std::string& goMod,
              const std::vector<std::pair<std::string, std::string>>& files) {
    fs::path dir = cache / (escapedPath + "@" + version);
    put(dir / "go.mod", goMod);
    for (const auto& [name, text] : files) put(dir / name, text);
    fs::path dl = cache / "cache" / "download" / escapedPath / "@v";
    put(dl / (version + ".mod"), goMod);
    put(dl / (version + ".info"), "{\"Version\":\"" + version + "\",\"Time\":\"2020-01-01T00:00:00Z\"}");
    // The hash go.sum gets; the go command trusts an extracted tree with one.
    put(dl / (version + ".ziphash"), "h1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=");
  }

  void build() {
    // A module whose path has upper-case letters, with a package below its
    // root, and a dependency of its own that main does not list.
    cached("example.com/!dep", "v1.2.0",
           "module example.com/Dep\n\ngo 1.16\n\nrequire example.com/leaf v0.1.0\n",
           {{"dep.go", "// Package dep is a dependency.\npackage dep\n\nimport \"example.com/leaf\"\n\n"
                       "// Hello greets.\nfunc Hello() string { return leaf.Name }\n"},
            {"sub/sub.go", "package sub\n\nimport \"strings\"\n\nvar Upper = strings.ToUpper\n"},
            {"sub/sub_test.go", "package sub\n\nimport \"testing\"\n\nfunc TestX(t *testing.T) {}\n"}});
    cached("example.com/leaf", "v0.1.0", "module example.com/leaf\n", {{"leaf.go", "package leaf\n\nconst Name = \"leaf\"\n"}});
    cached("example.com/leaf", "v0.2.0", "module example.com/leaf\n", {{"leaf.go", "package leaf\n\nconst Name = \"leaf2\"\n"}});
    // The target of a version replacement.
    cached("example.com/fork", "v1.1.0", "module example.com/moved\n",
           {{"moved.go", "// Package moved is served by a fork.\npackage moved\n\nfunc Forked() bool { return true }\n"}});

    put(repl / "go.mod", "module example.com/repl\n\ngo 1.18\n");
    put(repl / "repl.go", "package repl\n\n// Local is from a replacement directory.\nvar Local = 1\n");
    put(repl / "inner/inner.go", "package inner\n");

    put(main / "go.mod",
        "// The main module of the tests.\n"
        "module example.com/main\n\n"
        "go 1.19\n\n"
        "require (\n"
        "\texample.com/Dep v1.2.0\n"
        "\texample.com/leaf v0.2.0 // indirect\n"
        "\texample.com/moved v1.0.0\n"
        "\t\"example.com/repl\" v0.0.0-00010101000000-000000000000\n"
        ")\n\n"
        "replace example.com/repl => ../repl\n\n"
        "replace example.com/moved v1.0.0 => example.com/fork v1.1.0\n\n"
        "exclude example.com/leaf v0.0.9\n"
        "retract [v0.0.1, v0.0.5] // broken\n");
    put(main / "main.go", "// Package main is the main module's root.\npackage main\n\nfunc main() {}\n");
    put(main / "cmd/app/app.go",
        "package main\n\nimport (\n\t\"fmt\"\n\n\t\"example.com/Dep\"\n\t\"example.com/Dep/sub\"\n"
        "\t\"example.com/main/internal/util\"\n\t\"example.com/moved\"\n\t\"example.com/repl\"\n)\n\n"
        "func main() { fmt.Println(dep.Hello(), sub.Upper(\"x\"), util.Twice(2), moved.Forked(), repl.Local) }\n");
    put(main / "internal/util/util.go", "// Package util helps.\npackage util\n\n// Twice doubles.\nfunc Twice(n int) int { return 2 * n }\n");
    put(main / "internal/util/util_linux.go", "package util\n\nconst OS = \"linux\"\n");
    put(main / "internal/util/util_windows.go", "package util\n\nconst OS = \"windows\"\n");
    put(main / "internal/util/x_test.go", "package util_test\n\nimport (\n\t\"testing\"\n\n\t\"example.com/main/internal/util\"\n)\n\n"
                                           "func TestTwice(t *testing.T) { _ = util.Twice }\n");
    // A nested module is not part of main.
    put(main / "nestedmodule/go.mod", "module example.com/nested\n");
    put(main / "nestedmodule/n.go", "package nestedmodule\n");

    put(vmain / "go.mod", "module example.com/vmain\n\ngo 1.19\n\nrequire example.com/v v1.0.0\n");
    put(vmain / "vendor/modules.txt", "# example.com/v v1.0.0\n## explicit\nexample.com/v\nexample.com/v/w\n");
    put(vmain / "vendor/example.com/v/v.go", "// Package v is vendored.\npackage v\n\nimport \"example.com/v/w\"\n\nvar X = w.Y\n");
    put(vmain / "vendor/example.com/v/w/w.go", "package w\n\nvar Y = 3\n");
    put(vmain / "main.go", "package main\n\nimport \"example.com/v\"\n\nvar _ = v.X\n\nfunc main() {}\n");

    // The workspace's replacement wins over the module's own.
    put(work / "go.work", "go 1.19\n\nuse (\n\t./a\n\t./b // the second\n)\n\nreplace example.com/wdep => ./wdep\n");
    put(work / "a/go.mod", "module example.com/a\n\ngo 1.19\n\nrequire example.com/wdep v1.0.0\n\n"
                           "replace example.com/wdep v1.0.0 => ../nowhere\n");
    put(work / "a/a.go", "package a\n\nimport (\n\t\"example.com/b/lib\"\n\t\"example.com/wdep\"\n)\n\nvar A = lib.B + wdep.W\n");
    put(work / "wdep/go.mod", "module example.com/wdep\n\ngo 1.19\n");
    put(work / "wdep/w.go", "package wdep\n\nconst W = 1\n");
    put(work / "b/go.mod", "module example.com/b\n\ngo 1.19\n");
    put(work / "b/lib/lib.go", "// Package lib is the workspace's second module.\npackage lib\n\nvar B = 2\n");
  }
};

// `go list -e -json` in module mode, run in dir with exactly env.
inline std::vector<pkgstest::Json> goListModules(const std::vector<std::string>& args, const std::vector<std::string>& env,
                                const std::string& dir, std::string* err) {
  base::ProcessSpec spec;
  spec.path = base::goroot::inUse() + "/bin/go";  // the root in use is the reference
  spec.args = {"list", "-e", "-json"};
  spec.args.insert(spec.args.end(), args.begin(), args.end());
  spec.env = env;
  spec.dir = dir;
  spec.captureStdout = spec.captureStderr = true;
  base::ProcessResult r = base::runProcess(spec);
  pkgstest::JsonReader reader(r.stdoutText);
  std::vector<pkgstest::Json> out = reader.stream();
  if (!reader.error.empty() || !r.success) *err = reader.error + r.failure + r.stderrText;
  return out;
}

// A build context from "NAME=value" settings over the process environment.
inline gobuild::Context contextFor(const std::vector<std::string>& env) {
  std::map<std::string, std::string> vars;
  for (const std::string& kv : env) vars[kv.substr(0, kv.find('='))] = kv.substr(kv.find('=') + 1);
  return gobuild::contextFromEnv([&](const char* name) -> const char* {
    auto it = vars.find(name);
    if (it != vars.end()) return it->second.c_str();
    return std::getenv(name);
  });
}

// env with the setting kv ("NAME=value") in place of the one it has.
inline std::vector<std::string> withEnv(std::vector<std::string> env, const std::string& kv) {
  std::string name = kv.substr(0, kv.find('=') + 1);
  for (std::string& e : env)
    if (e.compare(0, name.size(), name) == 0) e = kv;
  return env;
}

// Test suites whose tests share one fixture, made once per suite.
class FixtureSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { fx = new Fixture(); }
  static void TearDownTestSuite() {
    delete fx;
    fx = nullptr;
  }
  static inline Fixture* fx = nullptr;
};

}  // namespace moduletest
