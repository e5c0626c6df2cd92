// Package records in module mode against `go list -json` over the same
// fixture modules (a hand-made module cache, GOPROXY=off): the main module,
// required and replaced modules, a vendor tree and a workspace. Fields the
// record does not have (Module, Match, Deps) are not compared.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "../cmd/pkgs_compare.h"
#include "base/goroot.h"
#include "base/process.h"
#include "gobuild/context.h"
#include "gobuild/module_resolve.h"
#include "module_compare.h"
#include "module_fixture.h"

namespace {

class ModuleGoList : public moduletest::FixtureSuite {};

TEST_F(ModuleGoList, RecordsEqualGoList) {
  struct Case {
    const char* name;
    std::string dir;
    std::vector<std::string> args;
    std::vector<std::string> env;
  };
  std::vector<std::string> vendorEnv = moduletest::withEnv(fx->env(), "GOFLAGS=-mod=vendor");
  std::vector<std::string> workEnv = moduletest::withEnv(moduletest::withEnv(fx->env(), "GOWORK="), "GOFLAGS=");
  const Case cases[] = {
      {"main module",
       fx->main.string(),
       {"example.com/main", "example.com/main/cmd/app", "example.com/main/internal/util", "./internal/util", "."},
       fx->env()},
      {"required, upper case, replaced",
       fx->main.string(),
       {"example.com/Dep", "example.com/Dep/sub", "example.com/leaf", "example.com/moved", "example.com/repl",
        "example.com/repl/inner", "fmt"},
       fx->env()},
      {"from a subdirectory", (fx->main / "cmd/app").string(), {"example.com/Dep", "../../internal/util"}, fx->env()},
      {"vendored", fx->vmain.string(), {"example.com/v", "example.com/v/w", "example.com/vmain", "."}, vendorEnv},
      {"vendored by default", fx->vmain.string(), {"example.com/v", "."},
       {"GOPATH=" + (fx->top / "gopath").string(), "GO111MODULE=", "GOFLAGS=", "GOPROXY=off", "GOWORK=off"}},
      {"workspace", (fx->work / "a").string(), {"example.com/a", "example.com/b/lib", "example.com/wdep", "."}, workEnv},
  };
  int agreeing = 0, total = 0;
  for (const Case& c : cases) {
    total += c.args.size();
    for (const std::string& m : moduletest::compareWithGoList(c.args, c.env, c.dir, &agreeing)) ADD_FAILURE() << c.name << ": " << m;
  }
  std::printf("module records: %d of %d agree with go list\n", agreeing, total);
}

// The build list (module, selected version, directory) against
// `go list -m all`: minimal version selection through a diamond of
// unpruned go.mod files, a pruned graph, an excluded version, replacements
// and a workspace.
TEST_F(ModuleGoList, BuildListEqualsGoListM) {
  // An unpruned main module (go 1.16) requires d and g; d wants e v1.1.0,
  // g wants e v1.2.0; e v1.1.0 wants f v1.0.0 and h, e v1.2.0 wants f v1.1.0.
  fx->cached("example.com/d", "v1.0.0", "module example.com/d\n\nrequire example.com/e v1.1.0\n", {{"d.go", "package d\n"}});
  fx->cached("example.com/g", "v1.0.0", "module example.com/g\n\nrequire example.com/e v1.2.0\n", {{"g.go", "package g\n"}});
  fx->cached("example.com/e", "v1.1.0",
             "module example.com/e\n\nrequire (\n\texample.com/f v1.0.0\n\texample.com/h v1.0.0\n)\n", {{"e.go", "package e\n"}});
  fx->cached("example.com/e", "v1.2.0", "module example.com/e\n\nrequire example.com/f v1.1.0\n", {{"e.go", "package e\n"}});
  fx->cached("example.com/f", "v1.0.0", "module example.com/f\n", {{"f.go", "package f\n"}});
  fx->cached("example.com/f", "v1.1.0", "module example.com/f\n", {{"f.go", "package f\n"}});
  fx->cached("example.com/h", "v1.0.0", "module example.com/h\n", {{"h.go", "package h\n"}});
  moduletest::put(fx->top / "graph/go.mod",
                  "module example.com/graph\n\ngo 1.16\n\nrequire (\n\texample.com/d v1.0.0\n\texample.com/g v1.0.0\n)\n");
  moduletest::put(fx->top / "graph/x.go", "package graph\n\nimport (\n\t_ \"example.com/d\"\n\t_ \"example.com/g\"\n)\n");

  // A pruned main module (go 1.17 on) reads its requirement's go.mod but
  // not the go.mod files below a pruned module: c does not appear.
  fx->cached("example.com/pa", "v1.0.0", "module example.com/pa\n\ngo 1.17\n\nrequire example.com/pb v1.1.0\n",
             {{"a.go", "package pa\n"}});
  fx->cached("example.com/pb", "v1.1.0", "module example.com/pb\n\ngo 1.17\n\nrequire example.com/pc v1.0.0\n",
             {{"b.go", "package pb\n"}});
  fx->cached("example.com/pc", "v1.0.0", "module example.com/pc\n", {{"c.go", "package pc\n"}});
  moduletest::put(fx->top / "pruned/go.mod", "module example.com/pruned\n\ngo 1.19\n\nrequire example.com/pa v1.0.0\n");
  moduletest::put(fx->top / "pruned/x.go", "package pruned\n\nimport _ \"example.com/pa\"\n");

  // A requirement on an excluded version is dropped.
  moduletest::put(fx->top / "excl/go.mod",
                  "module example.com/excl\n\ngo 1.19\n\nrequire (\n\texample.com/leaf v0.1.0\n\texample.com/h v1.0.0\n)\n\n"
                  "exclude example.com/leaf v0.1.0\n");
  moduletest::put(fx->top / "excl/x.go", "package excl\n\nimport _ \"example.com/h\"\n");

  std::vector<std::string> workEnv = moduletest::withEnv(moduletest::withEnv(fx->env(), "GOWORK="), "GOFLAGS=");
  struct Case {
    std::string dir;
    std::vector<std::string> env;
  };
  const Case cases[] = {{(fx->top / "graph").string(), fx->env()},  {(fx->top / "pruned").string(), fx->env()},
                        {(fx->top / "excl").string(), fx->env()},
                        {fx->main.string(), fx->env()},
                        {(fx->work / "a").string(), workEnv}};
  for (const Case& c : cases) {
    // Ours first: go -mod=mod may rewrite the go.mod it reads.
    gobuild::Context ctxt = moduletest::contextFor(c.env);
    auto set = gobuild::modulesFor(ctxt, c.dir);
    ASSERT_TRUE(set.ok() && *set != nullptr) << c.dir;
    std::string ours;
    for (const gobuild::Module& m : (*set)->mains) ours += m.path + "  " + m.dir + "\n";
    for (const gobuild::Module& m : (*set)->deps) ours += m.path + " " + m.version + " " + m.dir + "\n";
    base::ProcessSpec spec;
    spec.path = base::goroot::inUse() + "/bin/go";  // the root in use is the reference
    spec.args = {"list", "-m", "-f", "{{.Path}} {{.Version}} {{if .Replace}}{{.Replace.Dir}}{{else}}{{.Dir}}{{end}}", "all"};
    spec.env = c.env;
    spec.dir = c.dir;
    spec.captureStdout = spec.captureStderr = true;
    base::ProcessResult r = base::runProcess(spec);
    ASSERT_TRUE(r.success) << c.dir << ": " << r.stderrText;
    // go lists the main modules first, then the rest by path.
    EXPECT_EQ(ours, r.stdoutText) << c.dir;
  }
}

}  // namespace
