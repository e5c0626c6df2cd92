// The directories the doc command searches and the sites its URLs name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmd/doc_paths.h"

namespace {

const std::string kRoot = std::string(KORVANA_TESTDATA) + "/doc/goroot";

TEST(DocPaths, PathsForByLastElement) {
  // Lexical order; links below the root are not followed, so shapelink is
  // no package directory.
  EXPECT_EQ(korvana::pathsFor(kRoot, "shapes"), std::vector<std::string>{kRoot + "/src/shapes"});
  EXPECT_EQ(korvana::pathsFor(kRoot, "shapelink"), std::vector<std::string>{});
  EXPECT_EQ(korvana::pathsFor(kRoot, "lib"), std::vector<std::string>{kRoot + "/src/cmd/tool/lib"});
  // Directories named like Go files are directories all the same.
  EXPECT_EQ(korvana::pathsFor(kRoot, "dir.go"), std::vector<std::string>{kRoot + "/src/lone/dir.go"});
  EXPECT_EQ(korvana::pathsFor(kRoot, "h"), std::vector<std::string>{});  // below .hidden
  EXPECT_EQ(korvana::pathsFor(kRoot + "/nowhere", ""), std::vector<std::string>{});
}

TEST(DocPaths, PathsForEverything) {
  const std::vector<std::string> want = {
      kRoot + "/src",          kRoot + "/src/app",      kRoot + "/src/cmd",        kRoot + "/src/cmd/tool",
      kRoot + "/src/cmd/tool/lib", kRoot + "/src/lone", kRoot + "/src/lone/dir.go", kRoot + "/src/paint",
      kRoot + "/src/shapes",
  };
  EXPECT_EQ(korvana::pathsFor(kRoot, ""), want);
  // A root inside a dot directory yields nothing at all.
  EXPECT_EQ(korvana::pathsFor(std::string(KORVANA_TESTDATA) + "/doc/.hidden/ws", ""), std::vector<std::string>{});
}

}  // namespace
