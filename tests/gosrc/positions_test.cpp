// Pos and End of every node, positions with //line directives, resolved
// objects, unresolved identifiers and comment texts, compared with what
// go/parser and go/ast compute (tests/oracle/positions) for our fixtures and
// a sample of the Go root.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/fs.h"
#include "oracle_dump.h"

namespace {

std::vector<std::string> sampleFiles() {
  std::vector<std::string> files;
  std::string fixtures = std::string(KORVANA_TESTDATA) + "/gosrc";
  for (const char* f : {"linedirectives.go", "crlf.go", "bom.go", "generics.go", "comments.go"}) {
    files.push_back(fixtures + "/" + f);
  }
  // Every 40th file of the Go root's source tree, outside testdata.
  std::vector<std::string> all;
  base::walk(goroot::dir() + "/src", [&](const std::string& path, const base::DirEntry& e, const base::Error&) {
    if (e.isDir() && e.name == "testdata") return base::WalkAction::SkipDir;
    if (!e.isDir() && path.size() > 3 && path.compare(path.size() - 3, 3, ".go") == 0) all.push_back(path);
    return base::WalkAction::Continue;
  });
  std::sort(all.begin(), all.end());
  for (size_t i = 0; i < all.size(); i += 40) files.push_back(all[i]);
  return files;
}

// The first line where two listings differ, for the failure message.
std::string firstDifference(const std::string& want, const std::string& got) {
  size_t i = 0, line = 1;
  while (i < want.size() && i < got.size() && want[i] == got[i]) {
    if (want[i] == '\n') line++;
    i++;
  }
  auto lineAt = [](const std::string& s, size_t at) {
    size_t b = s.rfind('\n', at == 0 ? 0 : at - 1);
    b = b == std::string::npos ? 0 : b + 1;
    size_t e = s.find('\n', at);
    return s.substr(b, e == std::string::npos ? std::string::npos : e - b);
  };
  return "line " + std::to_string(line) + ":\n  go:  " + lineAt(want, i) + "\n  ours: " + lineAt(got, i);
}

TEST(Positions, NodesObjectsAndCommentsMatchGoAst) {
  std::string why;
  std::string bin = oracle::buildOracle(&why);
  ASSERT_FALSE(bin.empty()) << why;
  std::vector<std::string> files = sampleFiles();
  ASSERT_GT(files.size(), 100u);
  std::string want = oracle::runOracle(bin, files);
  ASSERT_FALSE(want.empty());

  // Split the oracle output at its "file " lines.
  std::vector<std::string> parts;
  size_t at = 0;
  while (at < want.size()) {
    size_t next = want.find("\nfile ", at);
    size_t end = next == std::string::npos ? want.size() : next + 1;
    parts.push_back(want.substr(at, end - at));
    at = end;
  }
  ASSERT_EQ(parts.size(), files.size());
  int bad = 0;
  for (size_t i = 0; i < files.size(); i++) {
    std::string got = oracle::listing(files[i]);
    if (got != parts[i]) {
      bad++;
      ADD_FAILURE() << files[i] << " differs at " << firstDifference(parts[i], got);
    }
  }
  EXPECT_EQ(bad, 0) << "of " << files.size() << " files";
}

// Redeclarations, unused := and undefined labels, reported with
// DeclarationErrors as go/parser reports them.
TEST(Positions, DeclarationErrorsMatchGoParser) {
  std::string why;
  std::string bin = oracle::buildOracle(&why);
  ASSERT_FALSE(bin.empty()) << why;
  const char* srcs[] = {
      "package p\nvar a int\nvar a int\nfunc a() {}\n",
      "package p\nfunc f() { a := 1; a := 2; _ = a }\n",
      "package p\nfunc f() { goto L; break M; L: }\n",
      "package p\nfunc f(a, a int) (a int) { return }\n",
      "package p\ntype T struct{ a, a int }\nfunc (T) m(x, x int) {}\n",
      "package p\nfunc f() { L: ; L: ; for { continue L } }\n",
      "package p\nfunc f() { for i, i := range x {} }\n",
      "package p\nfunc f[T, T any]() {}\ntype G[P, P any] int\n",
      "package p\nfunc f() { switch x := 1; x := y.(type) {} }\n",
      "package p\nconst (a = iota; b; a)\nfunc init() {}\nfunc init() {}\n",
      "package p\nimport \"fmt\"\nvar fmt = 1\n",
      "package _\n",
      "package p\nfunc f() { var x, x int; x, y := 1, 2; _, _ = 1, 2 }\n",
  };
  auto dir = base::mkdirTemp(base::tempDir(), "declerrors-");
  ASSERT_TRUE(dir.ok());
  std::vector<std::string> names;
  for (size_t i = 0; i < std::size(srcs); i++) {
    names.push_back(dir.value() + "/d" + std::to_string(i) + ".go");
    ASSERT_FALSE(base::writeFile(names.back(), srcs[i]));
  }
  int withErrors = 0;
  for (size_t i = 0; i < names.size(); i++) {
    std::string want = oracle::runOracle(bin, {"-declerrors", names[i]});
    gosrc::FileSet fset;
    gosrc::ParseResult r = gosrc::parseFile(fset, names[i], gosrc::DeclarationErrors | gosrc::AllErrors);
    std::string got;
    for (const auto& e : r.errors) got += e.String() + "\n";
    if (!want.empty()) withErrors++;
    EXPECT_EQ(got, want) << srcs[i];
  }
  EXPECT_GE(withErrors, 9);  // the others are accepted by go/parser too
  base::removeAll(dir.value());
}

}  // namespace
