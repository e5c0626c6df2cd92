// The commands inside module projects: type finds definitions in required
// and replaced modules, goimports adds imports of required packages, api
// lists a main-module package, pkgs and doc see the main module's packages.
#include <gtest/gtest.h>

#include <map>

#include "../gobuild/module_fixture.h"
#include "pkgs_compare.h"
#include "base/strings.h"
#include "run_tool.h"

namespace {

class Modules : public moduletest::FixtureSuite {
 protected:
  static cmdtest::Run run(const std::vector<std::string>& args, const std::string& dir) {
    cmdtest::Options opt;
    opt.dir = dir;
    opt.env = fx->env();
    return cmdtest::runTool(args, opt);
  }
};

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
      // Qualified by the package's name, not by its path's last element.
      {"Hello", top + "/modcache/example.com/!dep@v1.2.0/dep.go:7:6", "func dep.Hello() string"},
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
  // An import path on the command line resolves from the working directory.
  cmdtest::Run r = run({"type", "example.com/main/internal/util"}, fx->main.string());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // With module mode off the required module cannot be found.
  cmdtest::Options opt;
  opt.dir = app;
  opt.env = moduletest::withEnv(fx->env(), "GO111MODULE=off");
  size_t off = src.find("Hello");
  r = cmdtest::runTool({"type", "-cursor", "app.go:" + std::to_string(off + 1), "-def", "."}, opt);
  EXPECT_EQ(r.out, "");
  opt.dir = fx->main.string();
  r = cmdtest::runTool({"type", "example.com/main/internal/util"}, opt);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(base::hasPrefix(r.err, "error import path cannot find package \"example.com/main/internal/util\""))
      << r.err;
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
  opt.env = moduletest::withEnv(opt.env, "GO111MODULE=off");
  r = cmdtest::runTool({"goimports", "x.go"}, opt);
  EXPECT_EQ(r.out, "package main\n\nimport \"example.com/v\"\n\nvar _ = v.X + w.Y\n\nfunc main() {}\n") << r.err;
  std::filesystem::remove_all(fx->main / "cmd/tool");
  std::filesystem::remove_all(fx->vmain / "cmd");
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
  opt.env = moduletest::withEnv(fx->env(), "GO111MODULE=off");
  r = cmdtest::runTool({"api", "example.com/main/internal/util"}, opt);
  EXPECT_EQ(r.out, "");
}

TEST_F(Modules, PkgsListsMainModulesLikeGoList) {
  // The main module's packages, not the nested module's, each record equal
  // to go list's in module mode.
  cmdtest::Run r = run({"pkgs", "-list", "-json", "-skip_goroot"}, (fx->main / "internal").string());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  pkgstest::JsonReader reader(r.out);
  std::vector<pkgstest::Json> ours = reader.stream();
  ASSERT_EQ(reader.error, "");
  std::vector<std::string> paths;
  for (const pkgstest::Json& p : ours) paths.push_back(p.str("ImportPath"));
  EXPECT_EQ(paths, (std::vector<std::string>{"example.com/main", "example.com/main/cmd/app", "example.com/main/internal/util"}));
  std::string err;
  std::vector<pkgstest::Json> theirs = moduletest::goListModules(paths, fx->env(), fx->main.string(), &err);
  ASSERT_EQ(err, "");
  std::map<std::string, pkgstest::Json> byPath;
  for (pkgstest::Json& t : theirs) byPath[t.str("ImportPath")] = std::move(t);
  int agreeing = 0;
  for (const pkgstest::Json& p : ours) {
    const pkgstest::Json& t = byPath[p.str("ImportPath")];
    std::vector<std::string> bad;
    for (const std::string& f : pkgstest::comparedStrings())
      if (p.str(f) != t.str(f)) bad.push_back(f + ": ours \"" + p.str(f) + "\", go list \"" + t.str(f) + "\"");
    for (const std::string& f : pkgstest::comparedLists())
      if (p.list(f) != t.list(f))
        bad.push_back(f + ": ours " + pkgstest::joinList(p.list(f)) + ", go list " + pkgstest::joinList(t.list(f)));
    if (p.flag("Goroot") != t.flag("Goroot") || p.flag("Standard") != t.flag("Standard"))
      bad.push_back("Goroot or Standard differs");
    for (const std::string& m : bad) ADD_FAILURE() << p.str("ImportPath") << ": " << m;
    if (bad.empty()) agreeing++;
  }
  std::printf("pkgs module records: %d of %zu agree with go list\n", agreeing, ours.size());

  // A workspace lists both modules, each as a root of its own; -find sees them.
  cmdtest::Options opt;
  opt.dir = (fx->work / "a").string();
  opt.env = {"GOPATH=" + (fx->top / "gopath").string(), "GOWORK=", "GO111MODULE=on"};
  r = cmdtest::runTool({"pkgs", "-list", "-skip_goroot"}, opt);
  EXPECT_EQ(r.out, "example.com/a\nexample.com/b/lib\n");
  r = cmdtest::runTool({"pkgs", "-find", "lib", "-skip_goroot"}, opt);
  EXPECT_EQ(r.out, "lib\n");
  // -std keeps to the Go root; outside module mode the module adds nothing.
  r = cmdtest::runTool({"pkgs", "-list", "-std", "-skip_goroot"}, opt);
  EXPECT_EQ(r.out, "");
  opt.env = moduletest::withEnv(opt.env, "GO111MODULE=off");
  r = cmdtest::runTool({"pkgs", "-list", "-skip_goroot"}, opt);
  EXPECT_EQ(r.out, "");
  // A malformed go.mod is reported, and the other roots still listed.
  moduletest::put(fx->top / "badmod/go.mod", "module x\nrequire (\n");
  opt.dir = (fx->top / "badmod").string();
  opt.env = {"GOPATH=" + (fx->top / "gopath").string(), "GO111MODULE=on"};
  r = cmdtest::runTool({"pkgs", "-list", "-skip_goroot"}, opt);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, (fx->top / "badmod/go.mod").string() + ":2: syntax error: unterminated require block\n");
}

TEST_F(Modules, DocFindsMainModulePackages) {
  cmdtest::Run r = run({"doc", "util", "Twice"}, (fx->main / "cmd").string());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "https://pkg.go.dev/example.com/main/internal/util/#Twice\n" + fx->main.string() +
                       "/internal/util/util.go:5:\n// Twice doubles.\nfunc Twice(n int) int\n\n");
  r = run({"doc", "-pkg", "util"}, fx->main.string());
  EXPECT_EQ(r.out, "https://pkg.go.dev/example.com/main/internal/util/\n" + fx->main.string() +
                       "/internal/util/util.go:1:\npackage util\nPackage util helps.\n\n\n");
  // The nested module is no part of main.
  r = run({"doc", "-pkg", "nestedmodule"}, fx->main.string());
  EXPECT_EQ(r.out, "");
  // From outside the module the package is not searched.
  r = run({"doc", "util", "Twice"}, fx->top.string());
  EXPECT_EQ(r.out, "");
}

// The real modules of /usr/share/gocode, each taken as the main module with
// an empty module cache: pkgs' records of their packages equal go list's.
// Where go list cannot load the module graph offline (a go.mod older than
// go 1.17 needs its dependencies' go.mod files), it gives no record to
// compare with.
TEST(ModulesGocode, PkgsRecordsEqualGoList) {
  const std::string gocode = "/usr/share/gocode/src/";
  const char* modules[] = {"golang.org/x/net", "golang.org/x/text", "golang.org/x/sys", "golang.org/x/crypto",
                           "golang.org/x/exp", "github.com/google/go-cmp", "github.com/spf13/cobra", "gopkg.in/yaml.v3"};
  char tmpl[] = "/tmp/korvana-gocode-modules-XXXXXX";
  std::string tmp = mkdtemp(tmpl);
  std::vector<std::string> env = {"GOMODCACHE=" + tmp + "/cache", "GOPATH=" + tmp + "/gopath", "GO111MODULE=on",
                                  "GOFLAGS=-mod=mod", "GOPROXY=off", "GOSUMDB=off", "GOWORK=off"};
  int records = 0, agreeing = 0, unloadable = 0;
  for (const char* m : modules) {
    std::string dir = gocode + m;
    if (!std::filesystem::exists(dir + "/go.mod")) continue;
    cmdtest::Options opt;
    opt.dir = dir;
    opt.env = env;
    cmdtest::Run r = cmdtest::runTool({"pkgs", "-list", "-json", "-skip_goroot"}, opt);
    ASSERT_EQ(r.status, 0) << m << ": " << r.err;
    pkgstest::JsonReader reader(r.out);
    std::vector<pkgstest::Json> ours = reader.stream();
    ASSERT_EQ(reader.error, "") << m;
    EXPECT_FALSE(ours.empty()) << m;
    std::vector<std::string> paths;
    for (const pkgstest::Json& p : ours) paths.push_back(p.str("ImportPath"));
    std::string err;
    std::vector<pkgstest::Json> theirs = moduletest::goListModules(paths, env, dir, &err);
    std::map<std::string, pkgstest::Json> byPath;
    for (pkgstest::Json& t : theirs) byPath[t.str("ImportPath")] = std::move(t);
    for (const pkgstest::Json& p : ours) {
      records++;
      auto it = byPath.find(p.str("ImportPath"));
      if (it == byPath.end() || it->second.str("Dir").empty()) {
        unloadable++;
        continue;
      }
      const pkgstest::Json& t = it->second;
      std::vector<std::string> bad;
      for (const std::string& f : pkgstest::comparedStrings())
        if (p.str(f) != t.str(f) && !(f == "Doc" && pkgstest::docAccepted(p.str(f), t.str(f))))
          bad.push_back(f + ": ours \"" + p.str(f) + "\", go list \"" + t.str(f) + "\"");
      for (const std::string& f : pkgstest::comparedLists())
        if (p.list(f) != t.list(f))
          bad.push_back(f + ": ours " + pkgstest::joinList(p.list(f)) + ", go list " + pkgstest::joinList(t.list(f)));
      for (const std::string& b : bad) ADD_FAILURE() << p.str("ImportPath") << ": " << b;
      if (bad.empty()) agreeing++;
    }
  }
  std::printf("gocode modules: %d of %d records agree with go list (%d go list cannot load offline)\n", agreeing,
              records, unloadable);
  EXPECT_GT(agreeing, 100);
  std::error_code ec;
  std::filesystem::remove_all(tmp, ec);
}

}  // namespace
