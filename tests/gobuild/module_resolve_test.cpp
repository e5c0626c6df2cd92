// Where module mode applies and where it does not, and the errors of
// resolution: malformed files, packages no module provides, modules
// missing from the cache, ambiguous imports, nested modules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "base/strings.h"
#include "gobuild/context.h"
#include "gobuild/module_resolve.h"
#include "module_fixture.h"

namespace {

namespace fs = std::filesystem;

using moduletest::contextFor;

using moduletest::withEnv;

class ModuleResolve : public moduletest::FixtureSuite {
 protected:
  static void SetUpTestSuite() {
    FixtureSuite::SetUpTestSuite();
    moduletest::put(fx->top / "bad/go.mod", "module bad\n\nrequire (\n\tx v1\n)\n");
    moduletest::put(fx->top / "bad/b.go", "package b\n");
    moduletest::put(fx->top / "amb/go.mod", "module example.com/amb\n\ngo 1.19\n\nrequire example.com/amb/sub v1.0.0\n"
                                            "require example.com/gone v1.0.0\n");
    moduletest::put(fx->top / "amb/sub/s.go", "package sub\n");
    fx->cached("example.com/amb/sub", "v1.0.0", "module example.com/amb/sub\n", {{"s.go", "package sub\n"}});
    moduletest::put(fx->top / "plain/p.go", "package plain\n");
  }
};

TEST_F(ModuleResolve, WhereModuleModeApplies) {
  gobuild::Context on = contextFor(fx->env());
  struct Case {
    std::string dir;
    std::vector<std::string> env;
    bool module;
  };
  const Case cases[] = {
      {fx->main.string(), fx->env(), true},
      {(fx->main / "internal/util").string(), fx->env(), true},
      {(fx->main / "nestedmodule").string(), fx->env(), true},  // its own module
      {fx->main.string(), withEnv(fx->env(), "GO111MODULE=off"), false},
      {fx->main.string(), withEnv(fx->env(), "GO111MODULE=auto"), true},
      {(fx->top / "plain").string(), fx->env(), false},
      {(fx->top / "plain").string(), withEnv(fx->env(), "GOWORK=" + (fx->work / "go.work").string()), true},
      // The Go root's own go.mod files (module std, module cmd) are no main modules.
      {on.GOROOT + "/src", fx->env(), false},
      {on.GOROOT + "/src/fmt", fx->env(), false},
      {on.GOROOT + "/src/cmd/go", fx->env(), false},
  };
  // A go.mod somewhere above the temporary directory would make "plain" a
  // module directory too.
  bool goModAbove = false;
  for (fs::path d = fx->top.parent_path(); !d.empty(); d = d.parent_path()) {
    if (fs::exists(d / "go.mod") || fs::exists(d / "go.work")) goModAbove = true;
    if (d == d.root_path()) break;
  }
  for (const Case& c : cases) {
    if (goModAbove && base::hasPrefix(c.dir, (fx->top / "plain").string())) continue;
    auto set = gobuild::modulesFor(contextFor(c.env), c.dir);
    ASSERT_TRUE(set.ok()) << c.dir << ": " << set.error().message();
    EXPECT_EQ(*set != nullptr, c.module) << c.dir;
  }
  auto nested = gobuild::modulesFor(on, (fx->main / "nestedmodule").string());
  ASSERT_TRUE(nested.ok() && *nested != nullptr);
  EXPECT_EQ((*nested)->mains.at(0).path, "example.com/nested");
}

TEST_F(ModuleResolve, BuildList) {
  auto set = gobuild::modulesFor(contextFor(fx->env()), fx->main.string());
  ASSERT_TRUE(set.ok() && *set != nullptr);
  std::string got;
  for (const gobuild::Module& m : (*set)->deps)
    got += m.path + "@" + m.version + " " + base::replaceAll(m.dir, fx->top.string(), "T") + "\n";
  // leaf at the highest version required (main's v0.2.0 over Dep's v0.1.0),
  // moved from its fork's cache directory, repl from a directory.
  EXPECT_EQ(got,
            "example.com/Dep@v1.2.0 T/modcache/example.com/!dep@v1.2.0\n"
            "example.com/leaf@v0.2.0 T/modcache/example.com/leaf@v0.2.0\n"
            "example.com/moved@v1.0.0 T/modcache/example.com/fork@v1.1.0\n"
            "example.com/repl@v0.0.0-00010101000000-000000000000 T/repl\n");
}

// Code in the module cache is no main module: Dep's import of leaf is
// leaf of the working directory's build list (v0.2.0, as go list in main
// lists it), not the v0.1.0 of Dep's own go.mod; with no module around
// the working directory, Dep's go.mod serves as before.
TEST_F(ModuleResolve, ModuleCacheCodeResolvesThroughWorkingDirectoryModule) {
  gobuild::Context c = contextFor(fx->env());
  std::string dep = (fx->cache / "example.com/!dep@v1.2.0").string();
  auto leafFrom = [&](const std::string& wd) {
    std::string old = std::filesystem::current_path().string();
    std::filesystem::current_path(wd);
    gobuild::Package p;
    base::Error err = c.Import(p, "example.com/leaf", dep);
    std::filesystem::current_path(old);
    return err ? "error: " + err.message() : base::replaceAll(p.Dir, fx->top.string(), "T");
  };
  std::string fromMain = leafFrom((fx->main / "cmd/app").string());
  EXPECT_EQ(fromMain, "T/modcache/example.com/leaf@v0.2.0");
  EXPECT_EQ(leafFrom((fx->top / "plain").string()), "T/modcache/example.com/leaf@v0.1.0");
  // The go command agrees.
  std::string err;
  std::string listed;
  for (const pkgstest::Json& r : moduletest::goListModules({"-deps", "example.com/Dep"}, fx->env(), fx->main.string(), &err))
    if (r.str("ImportPath") == "example.com/leaf") listed = base::replaceAll(r.str("Dir"), fx->top.string(), "T");
  EXPECT_EQ(err, "");
  EXPECT_EQ(listed, fromMain);
}

TEST_F(ModuleResolve, OutsideModeNothingChanges) {
  // With GO111MODULE=off the same import from the main module is a GOPATH
  // lookup, exactly as before.
  gobuild::Context off = contextFor(withEnv(fx->env(), "GO111MODULE=off"));
  gobuild::Package p;
  base::Error err = off.Import(p, "example.com/Dep", fx->main.string());
  ASSERT_TRUE(err);
  EXPECT_TRUE(base::hasPrefix(err.message(), "cannot find package \"example.com/Dep\" in any of:")) << err.message();
  // A standard package from inside a module is the Go root's.
  gobuild::Context on = contextFor(fx->env());
  ASSERT_FALSE(on.Import(p, "fmt", fx->main.string()));
  EXPECT_TRUE(p.Goroot);
  EXPECT_EQ(p.Dir, on.GOROOT + "/src/fmt");
  // A directory import keeps GOPATH rules unless module paths are asked for.
  ASSERT_FALSE(on.Import(p, ".", (fx->main / "internal/util").string()));
  EXPECT_EQ(p.ImportPath, ".");
  ASSERT_FALSE(on.Import(p, ".", (fx->main / "internal/util").string(), gobuild::ModuleDirs));
  EXPECT_EQ(p.ImportPath, "example.com/main/internal/util");
}

TEST_F(ModuleResolve, Errors) {
  gobuild::Context c = contextFor(fx->env());
  struct Case {
    std::string path, srcDir, err;
  };
  std::string top = fx->top.string();
  const Case cases[] = {
      {"example.com/y", top + "/bad", top + "/bad/go.mod:4: x@v1: invalid version: must be of the form v1.2.3"},
      {"example.com/none", fx->main.string(), "no required module provides package example.com/none"},
      {"example.com/Dep/nosuch", fx->main.string(), "no required module provides package example.com/Dep/nosuch"},
      {"nosuch/std", fx->main.string(), "package nosuch/std is not in GOROOT (" + c.GOROOT + "/src/nosuch/std)"},
      {"example.com/main/nestedmodule", fx->main.string(), "no required module provides package example.com/main/nestedmodule"},
      {"example.com/gone", top + "/amb",
       "cannot find package \"example.com/gone\": module example.com/gone@v1.0.0 is not in the module cache"},
      {"example.com/amb/sub", top + "/amb",
       "ambiguous import: found package example.com/amb/sub in multiple modules:\n\texample.com/amb (" + top +
           "/amb/sub)\n\texample.com/amb/sub v1.0.0 (" + top + "/modcache/example.com/amb/sub@v1.0.0)"},
  };
  for (const Case& k : cases) {
    gobuild::Package p;
    base::Error err = c.Import(p, k.path, k.srcDir);
    ASSERT_TRUE(err) << k.path;
    EXPECT_EQ(err.message(), k.err);
    EXPECT_EQ(p.ImportPath, k.path);
  }
}

TEST_F(ModuleResolve, WhenVendorIsUsed) {
  struct Case {
    const char* name;
    const char* goVersion;
    const char* modulesTxt;  // nullptr: no vendor/modules.txt
    const char* goflags;
    bool vendor;
  };
  const Case cases[] = {
      {"consistent", "1.19", "# example.com/v v1.0.0\n## explicit\nexample.com/v\n", "", true},
      {"explicit with go version", "1.17", "# example.com/v v1.0.0\n## explicit; go 1.16\nexample.com/v\n", "", true},
      {"go older than 1.14", "1.13", "# example.com/v v1.0.0\n## explicit\nexample.com/v\n", "", false},
      {"other version vendored", "1.19", "# example.com/v v0.9.0\n## explicit\nexample.com/v\n", "", false},
      {"not marked explicit", "1.19", "# example.com/v v1.0.0\nexample.com/v\n", "", false},
      {"no modules.txt", "1.19", nullptr, "", false},
      {"-mod=mod wins", "1.19", "# example.com/v v1.0.0\n## explicit\nexample.com/v\n", "-mod=mod", false},
      {"-mod=vendor forces it", "1.13", nullptr, "-mod=vendor", true},
      {"last -mod counts", "1.19", nullptr, "-mod=mod --mod=vendor", true},
  };
  int n = 0;
  for (const Case& c : cases) {
    fs::path dir = fx->top / ("vendorcase" + std::to_string(n++));
    moduletest::put(dir / "go.mod", std::string("module example.com/vc\n\ngo ") + c.goVersion +
                                        "\n\nrequire example.com/v v1.0.0\n");
    if (c.modulesTxt != nullptr) moduletest::put(dir / "vendor/modules.txt", c.modulesTxt);
    moduletest::put(dir / "vendor/example.com/v/v.go", "package v\n");
    auto set = gobuild::modulesFor(contextFor(withEnv(fx->env(), std::string("GOFLAGS=") + c.goflags)), dir.string());
    ASSERT_TRUE(set.ok() && *set != nullptr) << c.name;
    EXPECT_EQ((*set)->vendor, c.vendor) << c.name;
    gobuild::Package p;
    base::Error err = contextFor(withEnv(fx->env(), std::string("GOFLAGS=") + c.goflags)).Import(p, "example.com/v", dir.string());
    if (c.vendor) {
      EXPECT_FALSE(err) << c.name << ": " << err.message();
      EXPECT_EQ(p.Dir, (dir / "vendor/example.com/v").string()) << c.name;
      EXPECT_EQ(p.Root, "") << c.name;
    } else {
      // Not in the test cache: module mode reports it missing.
      EXPECT_TRUE(err) << c.name;
    }
  }
}

TEST(ModuleCache, Location) {
  auto cacheFor = [](std::map<std::string, std::string> vars) {
    return gobuild::contextFromEnv([&](const char* name) -> const char* {
             auto it = vars.find(name);
             return it == vars.end() ? nullptr : it->second.c_str();
           })
        .modCache();
  };
  EXPECT_EQ(cacheFor({{"GOMODCACHE", "/c/"}, {"GOPATH", "/a:/b"}}), "/c");
  EXPECT_EQ(cacheFor({{"GOPATH", "/a:/b"}}), "/a/pkg/mod");
  EXPECT_EQ(cacheFor({{"HOME", "/home/u"}}), "/home/u/go/pkg/mod");
  EXPECT_EQ(cacheFor({}), "");
  EXPECT_EQ(cacheFor({{"GOPATH", ":/b"}}), "");
}

}  // namespace
