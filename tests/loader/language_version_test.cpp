// The language version a package is checked with, as the go command sets
// it: the go line of the module the package belongs to (main module,
// requirement in the module cache, vendored module), go 1.16 without one,
// none for standard packages and in GOPATH mode.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "../gobuild/module_fixture.h"
#include "gobuild/context.h"
#include "loader/language_version.h"

namespace {

namespace fs = std::filesystem;

using moduletest::put;

TEST(LanguageVersion, AsTheGoCommandSetsIt) {
  fs::path top = fs::temp_directory_path() / ("korvana_langver_" + std::to_string(getpid()));
  fs::path app = top / "app", vapp = top / "vapp", cache = top / "modcache";
  put(app / "go.mod",
      "module example.com/app\n\ngo 1.20\n\nrequire (\n\texample.com/r v1.0.0\n\texample.com/nogo v1.0.0\n)\n");
  put(app / "sub/s.go", "package sub\n");
  fs::path r = cache / "example.com/r@v1.0.0", nogo = cache / "example.com/nogo@v1.0.0";
  put(r / "go.mod", "module example.com/r\n\ngo 1.18\n");
  put(r / "inner/i.go", "package inner\n");
  put(nogo / "go.mod", "module example.com/nogo\n");
  put(nogo / "n.go", "package nogo\n");
  put(vapp / "go.mod", "module example.com/vapp\n\ngo 1.19\n\nrequire example.com/v v1.0.0\n");
  put(vapp / "vendor/modules.txt", "# example.com/v v1.0.0\n## explicit; go 1.17\nexample.com/v\n");
  put(vapp / "vendor/example.com/v/v.go", "package v\n");
  put(top / "gopath/src/plain/p.go", "package plain\n");

  std::vector<std::string> env = {"GO111MODULE=on", "GOFLAGS=", "GOWORK=off", "GOMODCACHE=" + cache.string(),
                                  "GOPATH=" + (top / "gopath").string()};
  gobuild::Context modules = moduletest::contextFor(env);
  gobuild::Context gopath = moduletest::contextFor(moduletest::withEnv(env, "GO111MODULE=off"));

  struct Case {
    const char* name;
    const gobuild::Context* ctxt;
    fs::path dir;
    fs::path importer;  // empty: named on the command line
    bool goroot;
    std::string want;
  };
  const Case cases[] = {
      {"main module", &modules, app / "sub", "", false, "go1.20"},
      {"requirement", &modules, r / "inner", app / "sub", false, "go1.18"},
      {"requirement without a go line", &modules, nogo, app / "sub", false, "go1.16"},
      {"vendored", &modules, vapp / "vendor/example.com/v", vapp, false, "go1.17"},
      {"standard package", &modules, fs::path(modules.GOROOT) / "src/fmt", app / "sub", true, ""},
      {"GOPATH mode", &gopath, top / "gopath/src/plain", "", false, ""},
      {"GOPATH mode inside a module", &gopath, app / "sub", "", false, ""},
  };
  for (const Case& c : cases) {
    gobuild::Package bp;
    bp.Dir = c.dir.string();
    bp.Goroot = c.goroot;
    EXPECT_EQ(loader::languageVersion(*c.ctxt, bp, c.importer.string()), c.want) << c.name;
  }
  fs::remove_all(top);
}

}  // namespace
