// The type checker over real code: every standard package and every
// package of /usr/share/gocode that builds in GOPATH mode checks from
// source, function bodies included, with zero errors wherever go/types
// reports none (both of the Go root in use); and for a sample of
// standard packages the definitions, uses and selections equal those of
// go/types (run through tests/oracle/types); and the same zero errors over
// the module corpus in module mode.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <filesystem>
#include <fstream>
#include <regex>
#include <unistd.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../base/go_oracle.h"
#include "gobuild/context.h"
#include "base/fs.h"
#include "base/goroot.h"
#include "base/process.h"
#include "gotypes/importer.h"
#include "module_corpus.h"
#include "types_dump.h"

namespace {

std::string run(const std::string& cmd) { return go_oracle::output(cmd); }
std::vector<std::string> splitLines(const std::string& s) { return go_oracle::lines(s); }

const char* kGocode = "/usr/share/gocode";

// The go command of the Go root in use (GOROOT, else the compiled-in
// default): package lists and the oracle come from that root's toolchain.
std::string goTool() { return gobuild::Default().GOROOT + "/bin/go"; }

// Where the oracle for the root in use is built: one per root, so that
// passes against two roots in one build directory never share one.
std::string oraclePath() {
  return std::string(KORVANA_BINARY_DIR) + "/types_oracle-go1." + std::to_string(base::goroot::minorInUse());
}

// Builds tests/oracle/types as path; returns the build's complaints.
std::string buildOracle(const std::string& path) {
  return run("cd " KORVANA_SOURCE_DIR "/tests/oracle/types && " + goTool() + " build -o " + path + " main.go 2>&1");
}

class TypesCorpus : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The workspace is part of the build context; set before first use.
    setenv("GOPATH", kGocode, 1);
    setenv("GO111MODULE", "off", 1);
    setenv("GOFLAGS", "", 1);
  }
};

TEST_F(TypesCorpus, EveryPackageChecksWithoutErrors) {
  std::vector<std::string> pkgs = splitLines(run(goTool() + " list std 2>/dev/null"));
  ASSERT_GT(pkgs.size(), 150u);
  // Workspace packages that build (go list reports no error for them).
  for (const std::string& l : splitLines(run(std::string("cd ") + kGocode +
                                             "/src 2>/dev/null && " + goTool() + " list -e -f '{{if not .Error}}{{if not "
                                             ".DepsErrors}}{{.ImportPath}}{{end}}{{end}}' ./... 2>/dev/null")))
    pkgs.push_back(l);
  // The standard packages once more with their in-package test files.
  size_t plain = pkgs.size();
  for (const std::string& l : splitLines(run(goTool() + " list std 2>/dev/null"))) pkgs.push_back(l);
  // Packages that go/types itself finds errors in (cgo code seen without
  // cgo, imports the workspace cannot resolve) are checked but not
  // counted: the oracle's own errors decide, not names.
  std::string oracle = oraclePath();
  std::string build = buildOracle(oracle);
  ASSERT_TRUE(build.empty()) << build;
  auto failingInOracle = [&](const std::string& flags, size_t from, size_t to) {
    std::string args;
    for (size_t i = from; i < to; i++) args += " " + pkgs[i];
    std::set<std::string> out;
    for (const std::string& l : splitLines(run(oracle + " -failing " + flags + args + " 2>/dev/null")))
      if (l.rfind("failing ", 0) == 0) out.insert(l.substr(8));
    return out;
  };
  std::set<std::string> excusedPlain = failingInOracle("", 0, plain);
  std::set<std::string> excusedTests = failingInOracle("-tests", plain, pkgs.size());
  gosrc::FileSet fset;
  gotypes::SourceImporter imp(gobuild::Default(), fset);
  size_t failed = 0, excused = 0;
  std::string report;
  for (size_t i = 0; i < pkgs.size(); i++) {
    const std::string& path = pkgs[i];
    if ((i < plain ? excusedPlain : excusedTests).count(path)) {
      excused++;
      continue;
    }
    std::vector<gotypes::TypeError> errors;
    auto which = i < plain ? gotypes::SourceImporter::Files::Package : gotypes::SourceImporter::Files::WithTests;
    base::Result<gotypes::Package*> r = imp.checkPackage(path, nullptr, &errors, which);
    size_t n = 0;
    if (!r.ok()) {
      report += path + ": " + r.error().message() + "\n";
      n++;
    }
    for (const gotypes::TypeError& e : errors) {
      report += typesdump::posString(fset, e.pos) + ": " + e.msg + "\n";
      n++;
    }
    if (n) failed++;
  }
  std::printf("type-checked %zu packages (%zu standard ones again with their tests), %zu with errors; %zu left out "
              "where go/types reports errors\n",
              plain, pkgs.size() - plain, failed, excused);
  EXPECT_EQ(failed, 0u) << report;
}

// The module corpus: every package of the build list of the corpus' main
// module that the go command builds (no error, none in its dependencies)
// checks from source with zero errors wherever go/types reports none, both
// resolving imports through that build list. Against a root older than a
// module's go line the module's packages are left out: the go command
// refuses to build them (Go 1.21 on), or builds them with a language it
// does not have (before). go/types' verdicts are cached per root and
// inputs (the package list and the main module's go.mod and go.sum).
TEST_F(TypesCorpus, ModulePackagesCheckWithoutErrors) {
  const modcorpus::Corpus& mc = modcorpus::corpus();
  if (!mc.missing.empty()) GTEST_SKIP() << mc.missing;
  size_t newer = 0;
  std::string failure;
  std::vector<std::string> pkgs = modcorpus::buildablePackages(mc, &newer, &failure);
  ASSERT_TRUE(failure.empty()) << failure;
  ASSERT_GT(pkgs.size() + newer, 100u);

  std::string oracle = oraclePath();
  std::string build = buildOracle(oracle);
  ASSERT_TRUE(build.empty()) << build;
  auto text = [](const std::string& file) {
    base::Result<std::string> r = base::readFile(file);
    return r.ok() ? *r : std::string();
  };
  std::string key;
  for (const std::string& p : pkgs) key += p + "\n";
  key += text(mc.main + "/go.mod") + text(mc.main + "/go.sum") + text(KORVANA_SOURCE_DIR "/tests/oracle/types/main.go") +
         text(KORVANA_SOURCE_DIR "/tests/oracle/modimport/modimport.go");
  std::string version = text(gobuild::Default().GOROOT + "/VERSION");
  version = version.substr(0, version.find('\n'));
  std::string dir = std::string(KORVANA_BINARY_DIR) + "/types_oracle_cache/" + version;
  std::filesystem::create_directories(dir);
  std::string cache = dir + "/modules-" + std::to_string(std::hash<std::string>()(key)) + ".txt";
  std::set<std::string> excused;
  base::Result<std::string> cached = base::readFile(cache);
  if (!cached.ok()) {
    base::ProcessSpec spec;
    spec.path = oracle;
    spec.args = {"-modules", "-failing"};
    spec.args.insert(spec.args.end(), pkgs.begin(), pkgs.end());
    spec.dir = mc.main;
    spec.env = modcorpus::env(mc);
    spec.captureStdout = spec.captureStderr = true;
    base::ProcessResult r = base::runProcess(spec);
    ASSERT_TRUE(r.success) << r.failure << r.stderrText;
    cached = r.stdoutText;
    base::writeFile(cache, *cached);
  }
  for (const std::string& l : splitLines(*cached))
    if (l.rfind("failing ", 0) == 0) excused.insert(l.substr(8));

  // Our checker in the main module, as the type command runs there.
  std::map<std::string, std::string> vars;
  for (const std::string& kv : modcorpus::env(mc)) vars[kv.substr(0, kv.find('='))] = kv.substr(kv.find('=') + 1);
  gobuild::Context ctxt = gobuild::contextFromEnv([&](const char* name) -> const char* {
    auto it = vars.find(name);
    return it != vars.end() ? it->second.c_str() : std::getenv(name);
  });
  std::string cwd = std::filesystem::current_path().string();
  std::filesystem::current_path(mc.main);
  gosrc::FileSet fset;
  gotypes::SourceImporter imp(ctxt, fset);
  size_t failed = 0;
  std::string report;
  for (const std::string& path : pkgs) {
    if (excused.count(path)) continue;
    std::vector<gotypes::TypeError> errors;
    base::Result<gotypes::Package*> r = imp.checkPackage(path, nullptr, &errors);
    size_t n = 0;
    if (!r.ok()) {
      report += path + ": " + r.error().message() + "\n";
      n++;
    }
    for (const gotypes::TypeError& e : errors) {
      if (n++ < 5) report += typesdump::posString(fset, e.pos) + ": " + e.msg + "\n";
    }
    if (n) failed++;
  }
  std::filesystem::current_path(cwd);
  std::printf("module corpus: type-checked %zu packages of %zu modules, %zu with errors; %zu left out where go/types "
              "reports errors, %zu of modules newer than the root\n",
              pkgs.size() - excused.size(), mc.modules.size(), failed, excused.size(), newer);
  EXPECT_EQ(failed, 0u) << report.substr(0, 20000);
}

TEST_F(TypesCorpus, RecordsEqualThoseOfGoTypes) {
  std::string oracle = oraclePath();
  std::string build = buildOracle(oracle);
  ASSERT_TRUE(build.empty()) << build;
  // Packages of later roots (generic and iterator code) join where the
  // root has them.
  std::vector<std::string> sample = {"fmt", "strings", "sort", "encoding/json", "net/http", "go/ast", "sync/atomic",
                                     "crypto/elliptic", "go/types", "reflect", "runtime"};
  for (const char* later : {"iter", "maps", "slices", "unique"})
    if (std::filesystem::is_directory(gobuild::Default().GOROOT + "/src/" + later)) sample.push_back(later);
  gosrc::FileSet fset;
  gotypes::SourceImporter imp(gobuild::Default(), fset);
  for (const std::string& path : sample) {
    std::vector<std::string> want = splitLines(run(oracle + " -dump " + path + " 2>&1"));
    // The oracle also prints go/types' errors; records start with a kind.
    std::vector<std::string> wantRecords;
    for (const std::string& l : want)
      if (l.rfind("def ", 0) == 0 || l.rfind("use ", 0) == 0 || l.rfind("sel ", 0) == 0) wantRecords.push_back(l);
    gotypes::Info info;
    std::vector<gotypes::TypeError> errors;
    base::Result<gotypes::Package*> r = imp.checkPackage(path, &info, &errors);
    ASSERT_TRUE(r.ok()) << path;
    std::vector<std::string> got = typesdump::lines(fset, info);
    std::set<std::string> g(got.begin(), got.end()), w(wantRecords.begin(), wantRecords.end());
    std::string diff;
    size_t shown = 0, missing = 0, extra = 0;
    for (const std::string& l : w)
      if (!g.count(l)) {
        missing++;
        if (shown++ < 20) diff += "- " + l + "\n";
      }
    for (const std::string& l : g)
      if (!w.count(l)) {
        extra++;
        if (shown++ < 40) diff += "+ " + l + "\n";
      }
    std::printf("%s: %zu records, %zu missing, %zu extra\n", path.c_str(), w.size(), missing, extra);
    EXPECT_GT(w.size(), 100u) << path;
    EXPECT_TRUE(missing == 0 && extra == 0) << path << "\n" << diff;
  }
}

// External test packages see their package without its export_test.go
// files, so they have many errors: the same ones, at the same places, with
// the same texts, as go/types reports.
TEST_F(TypesCorpus, ExternalTestErrorsEqualThoseOfGoTypes) {
  std::string oracle = oraclePath();
  std::string build = buildOracle(oracle);
  ASSERT_TRUE(build.empty()) << build;
  const char* sample[] = {"bufio", "bytes", "context", "reflect", "runtime", "net/http", "os", "strings", "time"};
  gosrc::FileSet fset;
  gotypes::SourceImporter imp(gobuild::Default(), fset);
  size_t total = 0;
  for (const char* path : sample) {
    std::vector<std::string> want = splitLines(run(oracle + " -xtests " + path + " 2>&1"));
    std::vector<gotypes::TypeError> errors;
    base::Result<gotypes::Package*> r =
        imp.checkPackage(path, nullptr, &errors, gotypes::SourceImporter::Files::XTests);
    ASSERT_TRUE(r.ok()) << path;
    std::vector<std::string> got;
    for (const gotypes::TypeError& e : errors) {
      // The oracle prints multi-line messages as they are; compare lines.
      for (const std::string& l : splitLines(typesdump::posString(fset, e.pos) + ": " + e.msg)) got.push_back(l);
    }
    std::multiset<std::string> g(got.begin(), got.end()), w(want.begin(), want.end());
    total += w.size();
    std::string diff;
    for (const std::string& l : w)
      if (!g.count(l)) diff += "- " + l + "\n";
    for (const std::string& l : g)
      if (!w.count(l)) diff += "+ " + l + "\n";
    std::printf("%s_test: %zu errors from go/types, %zu from us\n", path, w.size(), g.size());
    EXPECT_TRUE(g == w) << path << "\n" << diff.substr(0, 4000);
  }
  EXPECT_GT(total, 500u);
}

// Real packages with one declaration renamed (every use of the old name
// breaks) or one basic type swapped for another (mismatches of all kinds).
// The errors must be those go/types reports for the same code.
TEST_F(TypesCorpus, MutatedPackagesReportWhatGoTypesReports) {
  namespace fs = std::filesystem;
  std::string oracle = oraclePath();
  std::string build = buildOracle(oracle);
  ASSERT_TRUE(build.empty()) << build;
  const char* sample[] = {"strings", "bytes", "sort", "fmt", "encoding/json", "text/template", "go/scanner",
                          "net/url", "strconv", "bufio", "container/list", "encoding/csv", "path/filepath",
                          "regexp/syntax", "html/template", "archive/tar", "compress/flate", "image/png",
                          "math/big", "unicode/utf8"};
  fs::path ws = fs::temp_directory_path() / ("types_mutated_" + std::to_string(getpid()));
  std::string goroot = gobuild::Default().GOROOT;
  std::vector<std::string> paths;
  std::regex decl("^(func|type|var|const) (\\w+)", std::regex::multiline);
  std::regex basic("\\b(int|string|bool|byte|error|int64|uint64|float64|rune)\\b");
  int n = 0;
  for (const char* pkg : sample) {
    std::vector<std::string> files = splitLines(run(goTool() + " list -f '{{range .GoFiles}}{{.}}\n{{end}}' " + pkg));
    ASSERT_FALSE(files.empty()) << pkg;
    for (int k = 0; k < 5; k++, n++) {
      std::string name = std::string(pkg) + "_" + std::to_string(k);
      for (char& c : name)
        if (c == '/') c = '_';
      fs::path dir = ws / "src" / "mut" / name;
      fs::create_directories(dir);
      for (const std::string& f : files) fs::copy_file(goroot + "/src/" + pkg + "/" + f, dir / f);
      // The choice is fixed, so the test is the same every run.
      const std::string& victim = files[(n * 5 + k) % files.size()];
      std::ifstream in(dir / victim);
      std::stringstream ss;
      ss << in.rdbuf();
      std::string src = ss.str();
      if (k < 3) {
        // A declaration renamed: its uses become undeclared.
        std::vector<std::smatch> decls;
        for (auto it = std::sregex_iterator(src.begin(), src.end(), decl); it != std::sregex_iterator(); ++it)
          decls.push_back(*it);
        if (decls.empty()) continue;
        const std::smatch& m = decls[(n * 7) % decls.size()];
        src = src.substr(0, m.position(2) + m.length(2)) + "_renamed" + src.substr(m.position(2) + m.length(2));
      } else {
        // A basic type swapped for another: mismatches of every kind.
        std::vector<std::smatch> uses;
        for (auto it = std::sregex_iterator(src.begin(), src.end(), basic); it != std::sregex_iterator(); ++it)
          uses.push_back(*it);
        if (uses.empty()) continue;
        const std::smatch& m = uses[(n * 11) % uses.size()];
        static const std::map<std::string, std::string> swap = {
            {"int", "string"}, {"string", "int"}, {"bool", "int"}, {"byte", "string"}, {"error", "string"},
            {"int64", "int32"}, {"uint64", "int"}, {"float64", "int"}, {"rune", "string"}};
        src = src.substr(0, m.position(1)) + swap.at(m.str(1)) + src.substr(m.position(1) + m.length(1));
      }
      std::ofstream(dir / victim, std::ios::trunc) << src;
      paths.push_back("mut/" + name);
    }
  }
  std::string args;
  for (const std::string& p : paths) args += " " + p;
  std::vector<std::string> want = splitLines(run("GOPATH=" + ws.string() + " " + oracle + args + " 2>&1"));
  gobuild::Context ctxt = gobuild::Default();
  ctxt.GOPATH = ws.string();
  gosrc::FileSet fset;
  gotypes::SourceImporter imp(ctxt, fset);
  std::vector<std::string> got;
  for (const std::string& p : paths) {
    std::vector<gotypes::TypeError> errors;
    base::Result<gotypes::Package*> r = imp.checkPackage(p, nullptr, &errors);
    ASSERT_TRUE(r.ok()) << p << ": " << r.error().message();
    for (const gotypes::TypeError& e : errors) {
      // The oracle prints multi-line messages as they are; compare lines.
      for (const std::string& l : splitLines(typesdump::posString(fset, e.pos) + ": " + e.msg)) got.push_back(l);
    }
  }
  fs::remove_all(ws);
  std::multiset<std::string> g(got.begin(), got.end()), w(want.begin(), want.end());
  std::string diff;
  for (const std::string& l : std::set<std::string>(w.begin(), w.end()))
    if (g.count(l) != w.count(l)) diff += "- (" + std::to_string(w.count(l)) + "x) " + l + "\n";
  for (const std::string& l : std::set<std::string>(g.begin(), g.end()))
    if (g.count(l) != w.count(l)) diff += "+ (" + std::to_string(g.count(l)) + "x) " + l + "\n";
  std::printf("%zu mutated packages: %zu errors from go/types, %zu from us\n", paths.size(), w.size(), g.size());
  EXPECT_GT(w.size(), 100u);
  EXPECT_TRUE(g == w) << diff.substr(0, 6000);
}

}  // namespace
