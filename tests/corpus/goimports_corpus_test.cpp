// goimports -l over the Go root and the GOPATH workspace /usr/share/gocode:
// every file it would change is one gofmt would change too, or one whose
// import block runs standard-library paths and other paths together, which
// goimports splits into groups, or one that uses a package it does not
// import (examples written to be read). Files under testdata are not Go
// packages.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "base/fs.h"
#include "base/process.h"
#include "base/strings.h"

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

base::ProcessResult run(const std::string& path, std::vector<std::string> args) {
  base::ProcessSpec spec;
  spec.path = path;
  spec.args = std::move(args);
  spec.env = {std::string("GOPATH=") + gocode, "GO111MODULE=off"};
  spec.captureStdout = spec.captureStderr = true;
  return base::runProcess(spec);
}

class GoimportsCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(GoimportsCorpus, CleanFilesStayUnchanged) {
  const std::string root = GetParam();
  base::Result<std::string> gofmt = base::lookPath("gofmt");
  if (!gofmt.ok()) GTEST_SKIP() << "no gofmt";
  if (!base::isDir(root)) GTEST_SKIP() << root << " missing";

  // The trailing slash makes both walks enter a root that is a symbolic
  // link (the Go root's src is one on Debian), as the toolchain's walk does.
  base::ProcessResult ours = run(KORVANA_BIN, {"goimports", "-l", root + "/"});
  for (const std::string& e : lines(ours.stderrText)) ADD_FAILURE() << "error: " << e;
  base::ProcessResult theirs = run(*gofmt, {"-l", root + "/"});
  std::set<std::string> unclean = lines(theirs.stdoutText);

  // goimports prints as gofmt does: what gofmt would change, it changes.
  std::set<std::string> listed = lines(ours.stdoutText);
  for (const std::string& file : unclean)
    if (!listed.count(file)) ADD_FAILURE() << "gofmt changes it, goimports does not: " << file;
  EXPECT_FALSE(listed.empty()) << "nothing walked under " << root;

  int changed = 0, grouped = 0, notClean = 0, added = 0;
  for (const std::string& file : listed) {
    changed++;
    if (unclean.count(file)) {
      notClean++;
      continue;
    }
    base::Result<std::string> src = base::readFile(file);
    ASSERT_TRUE(src.ok()) << file;
    if (mixesGroups(*src)) {
      grouped++;
      continue;
    }
    base::ProcessResult fixed = run(KORVANA_BIN, {"goimports", file});
    std::set<std::string> before = importPaths(*src), after = importPaths(fixed.stdoutText);
    if (after.size() > before.size() && std::includes(after.begin(), after.end(), before.begin(), before.end())) {
      added++;
      continue;
    }
    ADD_FAILURE() << "changed although gofmt-clean: " << file;
  }
  std::printf("%s: goimports changes %d files: %d not gofmt-clean, %d by import grouping, %d by a missing import\n",
              root.c_str(), changed, notClean, grouped, added);
}

INSTANTIATE_TEST_SUITE_P(Roots, GoimportsCorpus,
                         ::testing::Values(std::string("/usr/lib/go-1.19/src"), std::string(gocode) + "/src"));

}  // namespace
