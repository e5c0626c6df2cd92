// Every .go file under the Go root's src and under /usr/share/gocode/src,
// outside testdata directories, must parse without errors, and its tree
// (kinds, Pos and End of every node), resolved objects, unresolved
// identifiers and comment texts must equal what go/parser computes.
//
// The toolchain's deliberately invalid sources all live in testdata
// directories (gofmt -l reports no error for any other file), so there are
// no exceptions to record.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "../gosrc/oracle_dump.h"
#include "base/fs.h"
#include "corpus_root.h"
#include "gosrc/parser.h"

namespace {

std::vector<std::string> corpusFiles() {
  std::vector<std::string> files;
  for (std::string root : {corpusGoroot() + "/src", std::string("/usr/share/gocode/src")}) {
    base::walk(root, [&](const std::string& path, const base::DirEntry& e, const base::Error&) {
      if (e.isDir() && e.name == "testdata") return base::WalkAction::SkipDir;
      if (e.isRegular() && path.size() > 3 && path.compare(path.size() - 3, 3, ".go") == 0) files.push_back(path);
      return base::WalkAction::Continue;
    });
  }
  std::sort(files.begin(), files.end());
  return files;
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
    if (!r.ok()) failures.push_back(r.err().message());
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
  std::map<std::string, std::string> want = oracle::oracleHashes(bin, {"-hash"}, files());
  ASSERT_EQ(want.size(), files().size());

  std::vector<std::string> mismatches;
  for (const std::string& f : files()) {
    if (oracle::hex16(oracle::fnv64a(oracle::listing(f))) != want[f]) mismatches.push_back(f);
  }
  // tests/gosrc's positions test shows the first differing line of a file.
  for (const std::string& m : mismatches) ADD_FAILURE() << "differs from go/ast: " << m;
  EXPECT_TRUE(mismatches.empty()) << mismatches.size() << " of " << files().size() << " files differ";
}

}  // namespace
