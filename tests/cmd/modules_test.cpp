// The commands inside module projects: type finds definitions in required
// and replaced modules, goimports adds imports of required packages, api
// lists a main-module package, pkgs and doc see the main module's packages.
#include <gtest/gtest.h>

#include "../gobuild/module_fixture.h"
#include "base/strings.h"
#include "run_tool.h"

namespace {

class Modules : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { fx = new moduletest::Fixture(); }
  static void TearDownTestSuite() {
    delete fx;
    fx = nullptr;
  }
  static cmdtest::Run run(const std::vector<std::string>& args, const std::string& dir,
                          const std::string& stdinText = "") {
    cmdtest::Options opt;
    opt.dir = dir;
    opt.env = fx->env();
    opt.stdinText = stdinText;
    return cmdtest::runTool(args, opt);
  }
  static moduletest::Fixture* fx;
};
moduletest::Fixture* Modules::fx = nullptr;

TEST_F(Modules, TypeDefinitionInModuleCache) {
  std::string app = (fx->main / "cmd/app").string();
  std::string src;
  {
    std::ifstream in(fx->main / "cmd/app/app.go");
    src.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::string top = fx->top.string();
  struct Case {
    const char* ident;
    std::string def;
    std::string info;
  };
  const Case cases[] = {
      {"Hello", top + "/modcache/example.com/!dep@v1.2.0/dep.go:7:6", "func Dep.Hello() string"},
      {"Upper", top + "/modcache/example.com/!dep@v1.2.0/sub/sub.go:5:5", "var sub.Upper func(s string) string"},
      {"Forked", top + "/modcache/example.com/fork@v1.1.0/moved.go:4:6", "func moved.Forked() bool"},
      {"Local", top + "/repl/repl.go:4:5", "var repl.Local int"},
      {"Twice", fx->main.string() + "/internal/util/util.go:5:6", "func util.Twice(n int) int"},
  };
  for (const Case& c : cases) {
    size_t off = src.find(std::string(c.ident) + "(");
    if (off == std::string::npos) off = src.find(std::string(c.ident) + ")");
    ASSERT_NE(off, std::string::npos) << c.ident;
    cmdtest::Run r = run({"type", "-cursor", "app.go:" + std::to_string(off + 1), "-def", "-info", "."}, app);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.def + "\n" + c.info + "\n") << c.ident << "\n" << r.err;
  }
  // With module mode off the required module cannot be found.
  cmdtest::Options opt;
  opt.dir = app;
  opt.env = fx->env();
  for (std::string& kv : opt.env)
    if (base::hasPrefix(kv, "GO111MODULE=")) kv = "GO111MODULE=off";
  size_t off = src.find("Hello");
  cmdtest::Run r = cmdtest::runTool({"type", "-cursor", "app.go:" + std::to_string(off + 1), "-def", "."}, opt);
  EXPECT_EQ(r.out, "");
}

TEST_F(Modules, GoimportsAddsModuleImports) {
  // Candidates: a required module (its package name differs from the path's
  // last element), a package below it, the main module, a replaced module,
  // a version replacement and a module only the build list holds (leaf).
  moduletest::put(fx->main / "cmd/tool/t.go",
                  "package main\n\nimport \"fmt\"\n\nfunc main() {\n"
                  "\tfmt.Println(dep.Hello(), sub.Upper(\"x\"), util.Twice(1), moved.Forked(), repl.Local, leaf.Name)\n}\n");
  cmdtest::Run r = run({"goimports", "t.go"}, (fx->main / "cmd/tool").string());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "package main\n\nimport (\n\t\"fmt\"\n\n\t\"example.com/Dep\"\n\t\"example.com/Dep/sub\"\n\t\"example.com/leaf\"\n"
            "\t\"example.com/main/internal/util\"\n\t\"example.com/moved\"\n\t\"example.com/repl\"\n)\n\nfunc main() {\n"
            "\tfmt.Println(dep.Hello(), sub.Upper(\"x\"), util.Twice(1), moved.Forked(), repl.Local, leaf.Name)\n}\n");
  // An import whose package name is not its last path element is used, so
  // it stays; the vendor tree's packages are the candidates in vendor mode.
  moduletest::put(fx->vmain / "cmd/x/x.go", "package main\n\nimport \"example.com/v\"\n\nvar _ = v.X + w.Y\n\nfunc main() {}\n");
  cmdtest::Options opt;
  opt.dir = (fx->vmain / "cmd/x").string();
  opt.env = {"GOPATH=" + (fx->top / "gopath").string(), "GO111MODULE=", "GOFLAGS=", "GOWORK=off"};
  r = cmdtest::runTool({"goimports", "x.go"}, opt);
  EXPECT_EQ(r.out, "package main\n\nimport (\n\t\"example.com/v\"\n\t\"example.com/v/w\"\n)\n\nvar _ = v.X + w.Y\n\nfunc main() {}\n")
      << r.err;
  // Outside module mode the workspaces are searched as before, and the
  // module's packages are not found.
  for (std::string& kv : opt.env)
    if (kv == "GO111MODULE=") kv = "GO111MODULE=off";
  r = cmdtest::runTool({"goimports", "x.go"}, opt);
  EXPECT_EQ(r.out, "package main\n\nimport \"example.com/v\"\n\nvar _ = v.X + w.Y\n\nfunc main() {}\n") << r.err;
}

TEST_F(Modules, ApiListsMainModulePackage) {
  cmdtest::Run r = run({"api", "example.com/main/internal/util"}, fx->main.string());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "pkg example.com/main/internal/util, const OS ideal-string\n"
            "pkg example.com/main/internal/util, func Twice(int) int\n");
  // From the module's subdirectory too, and a replaced module's package.
  r = run({"api", "example.com/repl"}, (fx->main / "cmd/app").string());
  EXPECT_EQ(r.out, "pkg example.com/repl, var Local int\n") << r.err;
  // Outside module mode the path is unknown.
  cmdtest::Options opt;
  opt.dir = fx->main.string();
  opt.env = fx->env();
  for (std::string& kv : opt.env)
    if (base::hasPrefix(kv, "GO111MODULE=")) kv = "GO111MODULE=off";
  r = cmdtest::runTool({"api", "example.com/main/internal/util"}, opt);
  EXPECT_EQ(r.out, "");
}

}  // namespace
