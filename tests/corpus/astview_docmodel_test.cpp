// The documentation model against go/doc (all declarations) on every
// package of the Go root: the declared types and the methods that go with
// each, generic receivers included.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "base/process.h"
#include "godoc/package_doc.h"
#include "gosrc/parser.h"

namespace fs = std::filesystem;

namespace {

// An empty GOROOT counts as unset and falls back to the built-in root. The tree that is walked,
// the go binary and the oracle's environment all take their root from here, so both sides describe
// the same sources.
std::string goroot() {
  const char* env = std::getenv("GOROOT");
  return env != nullptr && *env ? env : KORVANA_GOROOT;
}

// Returns each directory that directly holds a .go file once, in sorted order. An iteration error
// ends the walk, and what was gathered up to then is still returned.
std::vector<std::string> packageDirs(const std::string& root) {
  std::vector<std::string> dirs;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    // Recursion has to be cancelled while the iterator still stands on the directory; after the
    // next increment it would already be inside.
    if (it->is_directory() && (it->path().filename() == "testdata" || it->path().filename().string()[0] == '.')) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && it->path().extension() == ".go") dirs.push_back(it->path().parent_path().string());
  }
  // A directory was pushed once per .go file, and unique drops only adjacent duplicates, so the
  // sort must come first.
  std::sort(dirs.begin(), dirs.end());
  dirs.erase(std::unique(dirs.begin(), dirs.end()), dirs.end());
  return dirs;
}

// Writes one line per declaration, not per spec: a group declaring A, then B and C, gives "const A
// B C". The names keep their source order, so a different order counts as a difference in the full
// comparison.
void values(std::string& s, const char* indent, const std::vector<godoc::ValueDoc>& list) {
  for (const auto& v : list) {
    s += indent;
    s += v.Decl->tok == gosrc::Token::CONST ? "const" : "var";
    for (gosrc::Spec* sp : v.Decl->specs)
      for (gosrc::Ident* n : gosrc::as<gosrc::ValueSpec>(sp)->names) {
        s += ' ';
        s += n->name;
      }
    s += '\n';
  }
}

void funcs(std::string& s, const char* indent, const char* word, const std::vector<godoc::FuncDoc>& list) {
  for (const auto& f : list) {
    s += indent;
    // A function with a receiver in a "func" list is printed as "method". The string_view makes
    // this a comparison of text; two const char pointers would compare by address.
    s += std::string_view(word) == "func" && f.Recv != nullptr ? "method" : word;
    s += ' ' + f.Name + '\n';
  }
}

// The same summary as tests/oracle/docmodel/main.go prints.
std::string summary(const std::string& dir, const godoc::PackageDoc& d) {
  // This first line doubles as the block's key: the test cuts it off again to look the package up
  // among the oracle's blocks.
  std::string s = "package " + dir + " " + d.PackageName + "\n";
  values(s, "", d.Consts);
  values(s, "", d.Vars);
  funcs(s, "", "func", d.Funcs);
  for (const auto& t : d.Types) {
    s += "type " + std::string(t.Type->name->name) + "\n";
    values(s, "  ", t.Consts);
    values(s, "  ", t.Vars);
    funcs(s, "  ", "func", t.Funcs);
    funcs(s, "  ", "method", t.Methods);
  }
  return s;
}

// Blocks of the oracle's output by their "package DIR NAME" line.
std::map<std::string, std::string> splitBlocks(const std::string& out) {
  std::map<std::string, std::string> blocks;
  std::string key;
  size_t i = 0;
  while (i < out.size()) {
    size_t nl = out.find('\n', i);
    if (nl == std::string::npos) nl = out.size();
    std::string line = out.substr(i, nl - i);
    // The header stays in its own block as well as being the key, so a block can be compared whole
    // with what summary() returns. Lines before the first header have no key and are dropped.
    if (line.starts_with("package ")) key = line;
    if (!key.empty()) blocks[key] += line + "\n";
    i = nl + 1;
  }
  return blocks;
}

// go/doc has since changed its other heuristics (factories count every
// result type and take []T, constants inherit a type only without values,
// values of undeclared types keep their reading order), so only what both
// still share is compared: the declared types and the methods of each.
std::string typesAndMethods(const std::string& summary) {
  // Expects every line to end in a newline, as summary() and splitBlocks() both guarantee.
  std::string out;
  size_t i = 0;
  while (i < summary.size()) {
    size_t nl = summary.find('\n', i);
    std::string line = summary.substr(i, nl - i);
    // The two leading spaces matter: they select methods listed under a type, while an unindented
    // "method" line from the package's function list is left out.
    if (line.starts_with("package ") || line.starts_with("type ") || line.starts_with("  method ")) out += line + "\n";
    i = nl + 1;
  }
  return out;
}

std::string firstDifference(const std::string& a, const std::string& b) {
  size_t i = 0, line = 1;
  while (i < a.size() && i < b.size() && a[i] == b[i]) {
    if (a[i] == '\n') line++;
    i++;
  }
  auto lineAt = [](const std::string& s, size_t at) {
    size_t start = s.rfind('\n', at == 0 ? 0 : at - 1);
    start = start == std::string::npos || at == 0 ? 0 : start + 1;
    size_t end = s.find('\n', at);
    return s.substr(start, end == std::string::npos ? std::string::npos : end - start);
  };
  return "line " + std::to_string(line) + ": ours \"" + lineAt(a, i) + "\", go/doc \"" + lineAt(b, i) + "\"";
}

TEST(AstviewDocModel, AgreesWithGoDoc) {
  std::vector<std::string> dirs = packageDirs(goroot() + "/src/");
  // Guards against a wrong or empty root, where the loop below would compare next to nothing and
  // still pass.
  ASSERT_GT(dirs.size(), 100u);
  // The oracle runs with the root's own go/doc.
  base::Result<std::string> gotool = goroot() + "/bin/go";
  base::ProcessSpec spec;
  spec.path = *gotool;
  spec.args = {"run", std::string(KORVANA_SOURCE_DIR) + "/tests/oracle/docmodel/main.go"};
  // All directories go to a single oracle run, whose output is then split by package.
  spec.args.insert(spec.args.end(), dirs.begin(), dirs.end());
  spec.env = {"GO111MODULE=off", "GOFLAGS=", "GOROOT=" + goroot()};
  spec.captureStdout = spec.captureStderr = true;
  base::ProcessResult oracle = base::runProcess(spec);
  ASSERT_TRUE(oracle.success) << oracle.stderrText;
  std::map<std::string, std::string> want = splitBlocks(oracle.stdoutText);

  int compared = 0, agreeing = 0, sameMethods = 0;
  std::vector<std::string> mismatches;
  for (const std::string& dir : dirs) {
    gosrc::FileSet fset;
    gosrc::DirResult r = gosrc::parseDir(fset, dir, {}, 0);
    if (r.first) continue;  // the oracle leaves such directories out too
    // One directory can yield several packages, which is why the key holds the package name
    // besides the directory.
    for (auto& [name, pkg] : r.pkgs) {
      godoc::PackageDoc d = godoc::NewPackageDoc(pkg, name, true, fset.arena());
      std::string got = summary(dir, d);
      std::string key = got.substr(0, got.find('\n'));
      compared++;
      auto it = want.find(key);
      if (it == want.end()) {
        mismatches.push_back(key + ": not in the oracle's output");
      } else if (it->second == got) {
        agreeing++;
        // Full agreement includes the types and methods, so sameMethods is never below agreeing.
        sameMethods++;
      } else if (typesAndMethods(it->second) == typesAndMethods(got)) {
        // Differences confined to constants, variables or functions are tolerated and show only as
        // the gap between the two printed counts.
        sameMethods++;
      } else {
        mismatches.push_back(key + ": " + firstDifference(typesAndMethods(got), typesAndMethods(it->second)));
      }
    }
  }
  std::printf("doc model vs go/doc: %d of %d packages agree in everything, %d in their types and methods\n",
              agreeing, compared, sameMethods);
  // Reported after the loop so that one run lists every mismatching package, below the totals.
  for (const std::string& m : mismatches) ADD_FAILURE() << m;
}

}  // namespace
