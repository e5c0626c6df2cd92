// The standard package list, the index ordering and ImportStdPkg.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "loader/go14.h"
#include "loader/pkglist.h"

namespace fs = std::filesystem;

namespace {

// Standard means a package of the Go root in use, whatever its release:
// packages newer than Go 1.4 count, commands and paths outside the root do not.
TEST(PkgsIndex, StdPkgMembership) {
  EXPECT_TRUE(loader::isStdPkg("net/http"));
  EXPECT_TRUE(loader::isStdPkg("context"));
  EXPECT_TRUE(loader::isStdPkg("internal/goos"));
  EXPECT_TRUE(loader::isStdPkg("unsafe"));
  EXPECT_FALSE(loader::isStdPkg("cmd/gofmt"));
  EXPECT_FALSE(loader::isStdPkg("net/http/"));
  EXPECT_FALSE(loader::isStdPkg("net/http/testdata"));
  EXPECT_FALSE(loader::isStdPkg("example/net"));
  EXPECT_FALSE(loader::isStdPkg("../go/src/fmt"));
  EXPECT_FALSE(loader::isStdPkg(""));
}

TEST(PkgsIndex, CommandsSortFirst) {
  std::vector<gobuild::Package> pkgs(4);
  pkgs[0].ImportPath = "z/lib";
  pkgs[1].ImportPath = "cmd/x";
  pkgs[1].Name = "main";
  pkgs[2].ImportPath = "a/b";
  pkgs[3].ImportPath = "a/cmd";
  pkgs[3].Name = "main";
  loader::PkgSlice s{pkgs};
  EXPECT_TRUE(s.Less(1, 2));   // cmd/x before a/b
  EXPECT_FALSE(s.Less(2, 1));
  EXPECT_TRUE(s.Less(3, 1));   // among commands by path
  EXPECT_TRUE(s.Less(2, 0));
  EXPECT_FALSE(s.Less(0, 0));
}

TEST(PkgsIndex, ImportStdPkgInBothLayouts) {
  fs::path root = fs::temp_directory_path() / ("pkgs_std_" + std::to_string(getpid()));
  fs::create_directories(root / "new/src/fmt");
  fs::create_directories(root / "old/src/pkg/fmt");
  std::ofstream(root / "new/src/fmt/f.go") << "// Package fmt is new.\npackage fmt\n";
  std::ofstream(root / "old/src/pkg/fmt/f.go") << "// Package fmt is old.\npackage fmt\n";
  for (const char* layout : {"new", "old"}) {
    gobuild::Context c = gobuild::Default();
    c.GOROOT = (root / layout).string();
    c.GOPATH.clear();
    gobuild::Package p;
    base::Error err = loader::ImportStdPkg(c, "fmt", 0, p);
    EXPECT_FALSE(err) << layout << ": " << err.message();
    EXPECT_EQ(p.ImportPath, "fmt") << layout;
    EXPECT_EQ(p.Doc, std::string("Package fmt is ") + layout + ".");
  }
  // A missing package still gives a record, with the path set.
  gobuild::Context c = gobuild::Default();
  c.GOROOT = (root / "new").string();
  gobuild::Package p;
  base::Error err = loader::ImportStdPkg(c, "nosuch", 0, p);
  // The old-layout directory is tried last, and named by its place below src.
  EXPECT_EQ(err.message(), "cannot find package \"pkg/nosuch\" in:\n\t" + (root / "new/src/pkg/nosuch").string());
  EXPECT_EQ(p.ImportPath, "nosuch");
  fs::remove_all(root);
}

}  // namespace
