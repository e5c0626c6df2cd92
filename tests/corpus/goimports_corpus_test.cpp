// goimports -l over the Go root in use and the GOPATH workspace
// /usr/share/gocode: every file it would change is one gofmt would change
// too, or one whose import block runs standard-library paths and other
// paths together, which goimports splits into groups, or one that uses a
// package it does not import (examples written to be read), or one with an
// empty import declaration, which goimports removes. Errors count unless
// gofmt reports them too. Files under testdata are not Go packages.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "base/filepath.h"
#include "base/fs.h"
#include "base/process.h"
#include "base/strings.h"
#include "../gosrc/go_root.h"

namespace {

const char* const gocode = "/usr/share/gocode";

std::set<std::string> lines(const std::string& text) {
  std::set<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line.find("/testdata/") == std::string::npos) out.insert(line);
  return out;
}

int group(std::string_view path) {
  if (base::hasPrefix(path, "appengine")) return 2;
  return base::contains(path, ".") ? 1 : 0;
}

// Whether some run of import lines (no blank or comment line between them)
// mixes paths of different groups.
bool mixesGroups(const std::string& src) {
  std::istringstream in(src);
  bool inBlock = false;
  int last = -1;
  for (std::string line; std::getline(in, line);) {
    std::string_view l = base::trimSpace(line);
    if (!inBlock) {
      if (base::hasPrefix(l, "import (")) inBlock = true, last = -1;
      continue;
    }
    if (l == ")") {
      inBlock = false;
      continue;
    }
    size_t q = l.find('"');
    if (l.empty() || base::hasPrefix(l, "//") || q == std::string_view::npos) {
      last = -1;
      continue;
    }
    std::string_view path = l.substr(q + 1);
    path = path.substr(0, path.find('"'));
    int g = group(path);
    if (last >= 0 && g != last) return true;
    last = g;
  }
  return false;
}

// The quoted paths of the import lines of a source text.
std::set<std::string> importPaths(const std::string& src) {
  std::set<std::string> paths;
  std::istringstream in(src);
  bool inBlock = false;
  for (std::string line; std::getline(in, line);) {
    std::string_view l = base::trimSpace(line);
    bool single = base::hasPrefix(l, "import \"") || base::hasPrefix(l, "import _ ");
    if (!inBlock && base::hasPrefix(l, "import (")) {
      inBlock = true;
      continue;
    }
    if (inBlock && l == ")") inBlock = false;
    if (!inBlock && !single) continue;
    size_t q = l.find('"');
    if (q == std::string_view::npos) continue;
    std::string_view path = l.substr(q + 1);
    paths.insert(std::string(path.substr(0, path.find('"'))));
  }
  return paths;
}

// An import declaration with nothing between its parentheses, to the end
// of its line.
const std::regex emptyImportDecl(R"((^|\n)import[ \t]*\([ \t\n]*\)[ \t]*(\n|$))");

base::ProcessResult run(const std::string& path, std::vector<std::string> args,
                        std::optional<std::string> stdinText = std::nullopt) {
  base::ProcessSpec spec;
  spec.path = path;
  spec.args = std::move(args);
  spec.env = {std::string("GOPATH=") + gocode, "GO111MODULE=off"};
  spec.captureStdout = spec.captureStderr = true;
  spec.stdinText = std::move(stdinText);
  return base::runProcess(spec);
}

// Whether goimports' output is gofmt's of the source without its empty
// import declarations (and the source has one).
bool onlyDropsEmptyImports(const std::string& gofmt, const std::string& src, const std::string& fixed) {
  std::string stripped = std::regex_replace(src, emptyImportDecl, "$1");
  if (stripped == src) return false;
  base::ProcessResult formatted = run(gofmt, {}, stripped);
  return formatted.success && formatted.stdoutText == fixed;
}

struct Check {
  std::vector<std::string> failures;
  int changed = 0, grouped = 0, notClean = 0, added = 0, emptyImports = 0;
};

// goimports -l against gofmt -l over root, and every file that only
// goimports changes against the rules above.
Check checkRoot(const std::string& gofmt, const std::string& root) {
  Check c;
  // The trailing slash makes both walks enter a root that is a symbolic
  // link (the Go root's src is one on Debian), as the toolchain's walk does.
  base::ProcessResult ours = run(KORVANA_BIN, {"goimports", "-l", root + "/"});
  base::ProcessResult theirs = run(gofmt, {"-l", root + "/"});
  std::set<std::string> unclean = lines(theirs.stdoutText);
  base::Result<std::string> go = base::lookPath("go");
  std::string goTool = go.ok() ? *go : "";
  // An error gofmt reports as well for the file it names is the file's,
  // not goimports' fault; so is a candidate package (of any root) that
  // cannot be read for such an error.
  for (const std::string& e : lines(ours.stderrText)) {
    std::string_view cause = e;
    if (base::hasPrefix(cause, "could not import \"")) {
      size_t end = cause.find("\": ");
      if (end != std::string_view::npos) cause.remove_prefix(end + 3);
    }
    std::string file(cause.substr(0, cause.find(':')));
    if (lines(run(gofmt, {"-l", file}).stderrText).count(std::string(cause))) continue;
    // So is one the go command reports for the file's package: later
    // parsers leave import paths to the build, which rejects them.
    std::string dir(base::filepath::dir(file));
    if (!goTool.empty() && base::trimSuffix(run(goTool, {"list", "-e", "-f", "{{.Error}}", dir}).stdoutText, "\n") == cause)
      continue;
    c.failures.push_back("error: " + e);
  }

  // goimports prints as gofmt does: what gofmt would change, it changes.
  std::set<std::string> listed = lines(ours.stdoutText);
  for (const std::string& file : unclean)
    if (!listed.count(file)) c.failures.push_back("gofmt changes it, goimports does not: " + file);

  for (const std::string& file : listed) {
    c.changed++;
    if (unclean.count(file)) {
      c.notClean++;
      continue;
    }
    base::Result<std::string> src = base::readFile(file);
    if (!src.ok()) {
      c.failures.push_back("cannot read " + file);
      continue;
    }
    if (mixesGroups(*src)) {
      c.grouped++;
      continue;
    }
    base::ProcessResult fixed = run(KORVANA_BIN, {"goimports", file});
    std::set<std::string> before = importPaths(*src), after = importPaths(fixed.stdoutText);
    if (after.size() > before.size() && std::includes(after.begin(), after.end(), before.begin(), before.end())) {
      c.added++;
      continue;
    }
    if (onlyDropsEmptyImports(gofmt, *src, fixed.stdoutText)) {
      c.emptyImports++;
      continue;
    }
    c.failures.push_back("changed although gofmt-clean: " + file);
  }
  return c;
}

class GoimportsCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(GoimportsCorpus, CleanFilesStayUnchanged) {
  const std::string root = GetParam().empty() ? goroot::dir() + "/src" : GetParam();
  base::Result<std::string> gofmt = base::lookPath("gofmt");
  if (!gofmt.ok()) GTEST_SKIP() << "no gofmt";
  if (!base::isDir(root)) GTEST_SKIP() << root << " missing";

  Check c = checkRoot(*gofmt, root);
  for (const std::string& f : c.failures) ADD_FAILURE() << f;
  EXPECT_GT(c.changed, 0) << "nothing walked under " << root;
  std::printf("%s: goimports changes %d files: %d not gofmt-clean, %d by import grouping, %d by a missing import, "
              "%d by an empty import declaration\n",
              root.c_str(), c.changed, c.notClean, c.grouped, c.added, c.emptyImports);
}

// The Go root in use (the empty parameter) and the workspace.
INSTANTIATE_TEST_SUITE_P(Roots, GoimportsCorpus, ::testing::Values(std::string(), std::string(gocode) + "/src"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param.empty() ? std::string("GoRoot") : std::string("Workspace");
                         });

// The rules on a small tree: dropping an empty import declaration is
// accepted, and nothing else that only goimports changes is; a syntax
// error gofmt reports too is no failure.
TEST(GoimportsCorpusRules, EmptyImportDeclarationOnly) {
  base::Result<std::string> gofmt = base::lookPath("gofmt");
  if (!gofmt.ok()) GTEST_SKIP() << "no gofmt";
  std::string root = *base::mkdirTemp("", "korvana_goimports_rules_*");
  auto write = [&](const std::string& rel, const std::string& text) {
    std::string p = base::filepath::join(root, rel);
    base::mkdirAll(base::filepath::dir(p));
    base::writeFile(p, text);
  };
  write("a/empty.go", "package a\n\nimport ()\n\nvar X = 1\n");
  write("a/empty_second.go", "package a\n\nimport \"fmt\"\n\nimport ()\n\nvar _ = fmt.Sprint\n");
  write("a/clean.go", "package a\n\nimport \"fmt\"\n\nvar _ = fmt.Sprint\n");
  write("b/unused.go", "package b\n\nimport \"os\"\n\nvar X = 1\n");
  write("c/empty_and_unused.go", "package c\n\nimport ()\n\nimport \"os\"\n\nvar X = 1\n");
  write("d/broken.go", "package d\n\nfunc (\n");

  Check c = checkRoot(*gofmt, root);
  std::vector<std::string> want = {"changed although gofmt-clean: " + root + "/b/unused.go",
                                   "changed although gofmt-clean: " + root + "/c/empty_and_unused.go"};
  EXPECT_EQ(c.failures, want);
  EXPECT_EQ(c.emptyImports, 2);
  EXPECT_EQ(c.changed, 4);
  base::removeAll(root);
}

}  // namespace
