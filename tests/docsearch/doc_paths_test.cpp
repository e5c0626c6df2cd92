// The directories the doc command searches, the URLs of its files and how
// names match.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/strings.h"
#include "docsearch/doc_file.h"
#include "docsearch/doc_paths.h"

namespace {

const std::string kRoot = std::string(KORVANA_TESTDATA) + "/doc/goroot";

TEST(DocPaths, PathsForByLastElement) {
  // Lexical order; links below the root are not followed, so shapelink is
  // no package directory.
  EXPECT_EQ(docsearch::pathsFor(kRoot, "shapes"), std::vector<std::string>{kRoot + "/src/shapes"});
  EXPECT_EQ(docsearch::pathsFor(kRoot, "shapelink"), std::vector<std::string>{});
  EXPECT_EQ(docsearch::pathsFor(kRoot, "lib"), std::vector<std::string>{kRoot + "/src/cmd/tool/lib"});
  // Directories named like Go files are directories all the same.
  EXPECT_EQ(docsearch::pathsFor(kRoot, "dir.go"), std::vector<std::string>{kRoot + "/src/lone/dir.go"});
  EXPECT_EQ(docsearch::pathsFor(kRoot, "h"), std::vector<std::string>{});  // below .hidden
  EXPECT_EQ(docsearch::pathsFor(kRoot + "/nowhere", ""), std::vector<std::string>{});
}

TEST(DocPaths, PathsForEverything) {
  const std::vector<std::string> want = {
      kRoot + "/src",          kRoot + "/src/app",      kRoot + "/src/cmd",        kRoot + "/src/cmd/tool",
      kRoot + "/src/cmd/tool/lib", kRoot + "/src/lone", kRoot + "/src/lone/dir.go", kRoot + "/src/paint",
      kRoot + "/src/shapes",
  };
  EXPECT_EQ(docsearch::pathsFor(kRoot, ""), want);
  // A root inside a dot directory yields nothing at all.
  EXPECT_EQ(docsearch::pathsFor(std::string(KORVANA_TESTDATA) + "/doc/.hidden/ws", ""), std::vector<std::string>{});
}

}  // namespace

namespace {

TEST(DocFile, PackageURL) {
  struct Row {
    std::string name, prefix, urlPrefix, want;
  };
  const std::vector<Row> rows = {
      {"/r/src/fmt/print.go", "/r/src", "https://go.dev/pkg", "https://go.dev/pkg/fmt/"},
      {"/r/src/go/ast/ast.go", "/r/src", "https://go.dev/pkg", "https://go.dev/pkg/go/ast/"},
      // A file directly in the root keeps its name: the only slash is the first.
      {"/r/src/top.go", "/r/src", "X", "X/top.go"},
      // Outside every workspace the whole directory path is used.
      {"/elsewhere/p/p.go", "", "https://pkg.go.dev", "https://pkg.go.dev/elsewhere/p/"},
  };
  docsearch::DocFlags flags;
  flags.url = true;
  for (const Row& r : rows) {
    docsearch::File f;
    f.flags = &flags;
    f.name = r.name;
    f.pathPrefix = r.prefix;
    f.urlPrefix = r.urlPrefix;
    EXPECT_EQ(f.packageURL(), r.want) << r.name;
    EXPECT_EQ(f.nameURL("N"), r.want + "#N\n");
  }
  flags.url = false;
  docsearch::File f;
  f.flags = &flags;
  EXPECT_EQ(f.nameURL("N"), "");
}

TEST(DocFile, Match) {
  struct Row {
    bool word, matchCase;
    std::string ident, name;
    bool want;
  };
  const std::vector<Row> rows = {
      {false, false, "printf", "Fprintf", true},  {false, false, "PRINTF", "Fprintf", true},
      {false, true, "printf", "Fprintf", true},   {false, true, "Printf", "Fprintf", false},
      {true, false, "printf", "Printf", true},    {true, false, "printf", "Fprintf", false},
      {true, true, "printf", "Printf", false},    {true, true, "Printf", "Printf", true},
      {false, false, "", "Anything", true},       {false, false, "", "unexported", false},
      {false, false, "ä", "Ärger", true},
  };
  for (const Row& r : rows) {
    docsearch::DocFlags flags;
    flags.word = r.word;
    flags.matchCase = r.matchCase;
    docsearch::File f;
    f.flags = &flags;
    f.ident = r.ident;
    f.lowerIdent = base::toLower(r.ident);
    EXPECT_EQ(f.match(r.name), r.want) << r.ident << " " << r.name << " word=" << r.word << " case=" << r.matchCase;
  }
}

}  // namespace
