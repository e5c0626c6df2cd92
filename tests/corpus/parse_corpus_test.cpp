// Every .go file under the Go root's src and under /usr/share/gocode/src,
// outside testdata directories, must parse as the root's own gofmt parses
// it: without errors, and with a tree (kinds, Pos and End of every node),
// resolved objects, unresolved identifiers and comment texts equal to what
// go/parser computes.
//
// The toolchain's deliberately invalid sources live in testdata
// directories, but libraries keep some elsewhere too (fixtures under
// directories the go command ignores, such as _fixtures). A file that
// gofmt rejects must be rejected here too, with gofmt's first error; its
// partial tree is the parse_errors test's subject.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "../gosrc/oracle_dump.h"
#include "base/fs.h"
#include "base/process.h"
#include "base/strings.h"
#include "gosrc/parser.h"

namespace {

std::vector<std::string> roots() { return {goroot::dir() + "/src", std::string("/usr/share/gocode/src")}; }

std::vector<std::string> corpusFiles() {
  std::vector<std::string> files;
  for (const std::string& root : roots()) {
    base::walk(root, [&](const std::string& path, const base::DirEntry& e, const base::Error&) {
      if (e.isDir() && e.name == "testdata") return base::WalkAction::SkipDir;
      if (e.isRegular() && path.size() > 3 && path.compare(path.size() - 3, 3, ".go") == 0) files.push_back(path);
      return base::WalkAction::Continue;
    });
  }
  std::sort(files.begin(), files.end());
  return files;
}

// File -> the first error gofmt -l reports for it ("file:line:col: msg").
const std::map<std::string, std::string>& rejectedByGofmt() {
  static const std::map<std::string, std::string> rejected = [] {
    std::map<std::string, std::string> out;
    for (const std::string& root : roots()) {
      if (!base::isDir(root)) continue;
      base::ProcessSpec spec;
      spec.path = goroot::tool("gofmt");
      spec.args = {"-l", root + "/"};  // the slash enters a root that is a link
      spec.captureStdout = spec.captureStderr = true;
      base::ProcessResult r = base::runProcess(spec);
      for (std::string_view line : base::split(r.stderrText, "\n")) {
        size_t colon = line.find(".go:");
        if (colon == std::string_view::npos) continue;
        std::string file(line.substr(0, colon + 3));
        if (file.find("/testdata/") == std::string::npos) out.emplace(file, std::string(line));
      }
    }
    return out;
  }();
  return rejected;
}
const std::vector<std::string>& files() {
  static const std::vector<std::string> f = corpusFiles();
  return f;
}

TEST(ParseCorpus, EveryFileParsesWithoutErrors) {
  ASSERT_GT(files().size(), 5000u);
  std::vector<std::string> failures;
  for (const std::string& f : files()) {
    gosrc::FileSet fset;
    gosrc::ParseResult r = gosrc::parseFile(fset, f, gosrc::ParseComments | gosrc::AllErrors);
    auto rejected = rejectedByGofmt().find(f);
    if (rejected == rejectedByGofmt().end()) {
      if (!r.ok()) failures.push_back(r.err().message());
    } else if (r.ok()) {
      failures.push_back(f + ": parses, gofmt: " + rejected->second);
    } else if (r.errors.empty() || r.errors[0].String() != rejected->second) {
      failures.push_back(f + ": " + r.err().message() + "\n  gofmt: " + rejected->second);
    }
  }
  for (const std::string& m : failures) ADD_FAILURE() << m;
  EXPECT_TRUE(failures.empty()) << failures.size() << " of " << files().size() << " files failed";
}

TEST(ParseCorpus, TreesEqualGoAst) {
  std::string why;
  std::string bin = oracle::buildOracle(&why);
  ASSERT_FALSE(bin.empty()) << why;

  // The oracle hashes each file's listing; the listings themselves would be
  // gigabytes.
  std::vector<std::string> accepted;
  for (const std::string& f : files())
    if (!rejectedByGofmt().count(f)) accepted.push_back(f);
  std::map<std::string, std::string> want = oracle::oracleHashes(bin, {"-hash"}, accepted);
  ASSERT_EQ(want.size(), accepted.size());

  std::vector<std::string> mismatches;
  for (const std::string& f : accepted) {
    if (oracle::hex16(oracle::fnv64a(oracle::listing(f))) != want[f]) mismatches.push_back(f);
  }
  // tests/gosrc's positions test shows the first differing line of a file.
  for (const std::string& m : mismatches) ADD_FAILURE() << "differs from go/ast: " << m;
  EXPECT_TRUE(mismatches.empty()) << mismatches.size() << " of " << accepted.size() << " files differ";
}

}  // namespace
