// goimports: adding, deleting, sorting and grouping imports, fragments, and
// the list, write and diff modes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "base/filepath.h"
#include "base/fs.h"
#include "run_tool.h"

namespace {

using cmdtest::runTool;

// One row of the table. The strings in and out are whole source texts compared byte for byte, so
// tabs, blank lines and a missing final newline all count. A row whose in equals out checks that
// the tool leaves its input alone.
struct Case {
  const char* name;
  std::vector<std::string> flags;
  std::string in;
  std::string out;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Case. With it a failing row shows as its name instead of a dump of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class GoimportsStdin : public ::testing::TestWithParam<Case> {};

// Runs the tool once for a row, feeding the text through standard input with no file argument. The
// checks are EXPECTs, so a failing row reports its error text, status and output together.
TEST_P(GoimportsStdin, Output) {
  const Case& c = GetParam();
  std::vector<std::string> args = {"goimports"};
  // The program name is element 0 and the row's flags follow it, as in a real argument list.
  args.insert(args.end(), c.flags.begin(), c.flags.end());
  cmdtest::Options opt;
  opt.stdinText = c.in;
  opt.env = {"GOPATH=/nonexistent"};  // the standard-library table and the Go root only
  cmdtest::Run r = runTool(args, opt);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, c.out);
}

// The lambda makes name the end of the test's name, as in
// Fixes/GoimportsStdin.Output/AddsFirstImport, so names must be unique and hold only letters,
// digits and underscores. To read a row, take GroupsAndDuplicates: of three "os" specs the two
// bare ones go and the commented one stays, both "bytes" specs stay because their names differ,
// and blank lines part the standard paths, the dotted path and the appengine path. In
// UnresolvedImportsUnusedGo, v2.X does not keep "example.com/m/v2", because a version ending is
// not taken as the package's name.
INSTANTIATE_TEST_SUITE_P(
    Fixes, GoimportsStdin,
    ::testing::Values(
        Case{"AlreadyCorrect", {}, "package p\n\nimport \"fmt\"\n\nvar _ = fmt.Sprint\n",
             "package p\n\nimport \"fmt\"\n\nvar _ = fmt.Sprint\n"},
        Case{"AddsFirstImport", {}, "package main\n\nfunc main() {\n\tfmt.Println(\"hi\")\n}\n",
             "package main\n\nimport \"fmt\"\n\nfunc main() {\n\tfmt.Println(\"hi\")\n}\n"},
        Case{"AddsSortedAndDeletesUnused", {},
             "package main\n\nimport (\n\t\"os\"\n\t\"fmt\"\n\t\"strings\"\n)\n\nfunc main() {\n"
             "\tfmt.Println(rand.Intn(3), filepath.Join(\"a\"), strings.TrimSpace(\"\"))\n}\n",
             "package main\n\nimport (\n\t\"fmt\"\n\t\"math/rand\"\n\t\"path/filepath\"\n\t\"strings\"\n)\n\n"
             "func main() {\n\tfmt.Println(rand.Intn(3), filepath.Join(\"a\"), strings.TrimSpace(\"\"))\n}\n"},
        // rand.Reader is crypto/rand; rand.Int is offered by two packages
        // and so comes from neither the table nor (with no such use) the index.
        Case{"TellingNames", {}, "package p\n\nvar _ = rand.Reader\nvar _ = template.CSS(\"\")\n",
             "package p\n\nimport (\n\t\"crypto/rand\"\n\t\"html/template\"\n)\n\nvar _ = rand.Reader\n"
             "var _ = template.CSS(\"\")\n"},
        Case{"LocalVariableShadowsPackage", {}, "package p\n\nfunc f(strings []string) int { return strings.Len }\n",
             "package p\n\nfunc f(strings []string) int { return strings.Len }\n"},
        Case{"GroupsAndDuplicates", {},
             "package p\n\nimport (\n\t\"appengine/datastore\"\n\t\"github.com/x/y\" // y\n\t\"os\"\n"
             "\t\"os\" // kept: it has a comment\n\t\"os\"\n\tb \"bytes\"\n\ta \"bytes\"\n\t\"C\"\n)\n\n"
             "var _ = datastore.X\nvar _ = y.Z\nvar _ = os.Args\nvar _ = a.X\nvar _ = b.X\n",
             "package p\n\nimport (\n\t\"C\"\n\ta \"bytes\"\n\tb \"bytes\"\n\t\"os\" // kept: it has a comment\n\n"
             "\t\"github.com/x/y\" // y\n\n\t\"appengine/datastore\"\n)\n\n"
             "var _ = datastore.X\nvar _ = y.Z\nvar _ = os.Args\nvar _ = a.X\nvar _ = b.X\n"},
        Case{"TwoCommentsBothStay", {},
             "package p\n\nimport (\n\t\"os\" // b\n\t\"os\" // a\n)\n\nvar _ = os.Args\n",
             "package p\n\nimport (\n\t\"os\" // a\n\t\"os\" // b\n)\n\nvar _ = os.Args\n"},
        Case{"BlankLineKeepsRunsApart", {},
             "package p\n\nimport (\n\t\"strings\"\n\t\"bytes\"\n\n\t\"os\"\n\t\"errors\"\n)\n\n"
             "var _ = strings.X\nvar _ = bytes.X\nvar _ = os.X\nvar _ = errors.X\n",
             "package p\n\nimport (\n\t\"bytes\"\n\t\"strings\"\n\n\t\"errors\"\n\t\"os\"\n)\n\n"
             "var _ = strings.X\nvar _ = bytes.X\nvar _ = os.X\nvar _ = errors.X\n"},
        // A comment line between specs ends a run, as a blank line does;
        // a comment on a spec's line travels with it.
        Case{"CommentLineKeepsRunsApart", {},
             "package p\n\nimport (\n\t\"strings\"\n\t// about bytes\n\t\"bytes\"\n)\n\n"
             "var _ = strings.X\nvar _ = bytes.X\n",
             "package p\n\nimport (\n\t\"strings\"\n\t// about bytes\n\t\"bytes\"\n)\n\n"
             "var _ = strings.X\nvar _ = bytes.X\n"},
        Case{"LineCommentTravelsWithSpec", {},
             "package p\n\nimport (\n\t\"strings\" // s\n\t\"bytes\" /* b */\n)\n\n"
             "var _ = strings.X\nvar _ = bytes.X\n",
             "package p\n\nimport (\n\t\"bytes\"   /* b */\n\t\"strings\" // s\n)\n\n"
             "var _ = strings.X\nvar _ = bytes.X\n"},
        Case{"SingleSpecInParensUnchanged", {}, "package p\n\nimport (\n\t\"os\"\n)\n\nvar _ = os.Args\n",
             "package p\n\nimport (\n\t\"os\"\n)\n\nvar _ = os.Args\n"},
        Case{"EmptyImportDeclVanishes", {}, "package p\n\nimport ()\n\nvar x = 1\n", "package p\n\nvar x = 1\n"},
        Case{"UnusedImportRemoved", {}, "package p\n\nimport (\n\t\"fmt\"\n\t\"os\"\n)\n\nvar _ = fmt.Sprint\n",
             "package p\n\nimport (\n\t\"fmt\"\n)\n\nvar _ = fmt.Sprint\n"},
        Case{"BlankAndDotImportsStay", {}, "package p\n\nimport (\n\t_ \"embed\"\n\t. \"fmt\"\n)\n",
             "package p\n\nimport (\n\t_ \"embed\"\n\t. \"fmt\"\n)\n"},
        Case{"StatementListFragment", {}, "\n\tfmt.Println(\"x\")\n\n", "\n\tfmt.Println(\"x\")\n\n"},
        // As gofmt formats it: a line comment at the very end keeps the
        // fragment's missing line end.
        Case{"StatementFragmentEndsInLineComment", {}, "\tfmt.Println(x) // hi", "\tfmt.Println(x) // hi"},
        Case{"DeclarationFragment", {}, "func f() { fmt.Println(os.Args) }\n",
             "import (\n\t\"fmt\"\n\t\"os\"\n)\n\nfunc f() { fmt.Println(os.Args) }\n"},
        Case{"FragmentWithMainKeepsPackage", {}, "func main() { fmt.Println() }\n",
             "package main\n\nimport \"fmt\"\n\nfunc main() { fmt.Println() }\n"},
        Case{"NoComments", {"-comments=false"}, "package p\n\n// doc\nvar x = 1 // line\n",
             "package p\n\nvar x = 1\n"},
        Case{"SpacesTabWidth4", {"-tabs=false", "-tabwidth=4"},
             "package p\n\nfunc f() {\n\tif true {\n\t\tx := 1\n\t\t_ = x\n\t}\n}\n",
             "package p\n\nfunc f() {\n    if true {\n        x := 1\n        _ = x\n    }\n}\n"},
        // Packages that cannot be found: each goes by its assumed name and
        // stays while a name it may declare is used; no other package is
        // looked for under such a name.
        Case{"UnresolvedImportsUsedStay", {},
             "package p\n\nimport (\n\t\"example.com/foo-bar\"\n\t\"example.com/go-version\"\n"
             "\t\"github.com/cespare/xxhash/v2\"\n\t\"gopkg.in/yaml.v3\"\n)\n\n"
             "var _ = xxhash.Sum64\nvar _ = version.New\nvar _ = yaml.Marshal\nvar _ = bar.X\n",
             "package p\n\nimport (\n\t\"example.com/foo-bar\"\n\t\"example.com/go-version\"\n"
             "\t\"github.com/cespare/xxhash/v2\"\n\t\"gopkg.in/yaml.v3\"\n)\n\n"
             "var _ = xxhash.Sum64\nvar _ = version.New\nvar _ = yaml.Marshal\nvar _ = bar.X\n"},
        Case{"UnresolvedImportsUnusedGo", {},
             "package p\n\nimport (\n\t\"fmt\"\n\t\"example.com/go-version\"\n\t\"example.com/m/v2\"\n)\n\n"
             "var _ = fmt.Sprint\nvar _ = v2.X\n",
             "package p\n\nimport (\n\t\"fmt\"\n)\n\nvar _ = fmt.Sprint\nvar _ = v2.X\n"},
        Case{"QuotedTextInCommentStopsBreaks", {},
             "package p\n\nimport (\n\t\"os\" // see \"x\"\n\t\"github.com/a/b\"\n)\n\nvar _ = os.X\nvar _ = b.X\n",
             "package p\n\nimport (\n\t\"os\" // see \"x\"\n\n\t\"github.com/a/b\"\n)\n\nvar _ = os.X\nvar _ = b.X\n"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A syntax error, a bad flag, a missing file and -w on standard input all end in status 2. The
// same opt serves several runs, with stdinText replaced before each run that reads it.
TEST(Goimports, Errors) {
  cmdtest::Options opt;
  opt.stdinText = "package p\nfunc (\n";
  cmdtest::Run r = runTool({"goimports"}, opt);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  // The second line holds six characters and a newline, seven bytes, so the end of input is
  // reported at column 8 of that line and not at the start of a third.
  EXPECT_EQ(r.err, "<standard input>:2:8: expected ')', found 'EOF'\n");

  // A statement fragment is closed on a line of its own, two lines down,
  // where gofmt reports its end too.
  opt.stdinText = "x := 1 +";
  r = runTool({"goimports"}, opt);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "<standard input>:3:1: expected operand, found '}'\n");

  // This run and the next use default options, so the text left in opt plays no part in them.
  r = runTool({"goimports", "-tabwidth=-1"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "negative tabwidth -1\n");

  r = runTool({"goimports", "/no/such/file.go"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "stat /no/such/file.go: no such file or directory\n");

  // The source is valid here, so the failure must come from -w having no file to write back to.
  // Only a mention of the flag is required, which leaves the wording of the message free.
  opt.stdinText = "package p\n";
  r = runTool({"goimports", "-w"}, opt);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("-w"), std::string::npos);
}

// Gives each test its own temporary tree, so tests may rewrite files or change modes without
// disturbing one another.
class GoimportsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = *base::mkdirTemp("", "korvana_goimports_*");
    write("a/bad.go", "package a\n\nfunc f() { fmt.Println() }\n");
    write("a/good.go", "package a\n\nimport \"fmt\"\n\nvar _ = fmt.Sprint\n");
    // This file and the two after it lack an import they need. Were the tool to process one, it
    // would change and show up in the -l listing; that is how the walk test tells skipped files
    // from visited ones.
    write("a/.hidden.go", "package a\n\nfunc g() { os.Exit(1) }\n");
    write("a/.dotdir/in.go", "package in\n\nfunc h() { os.Exit(1) }\n");
    write("a/notgo.txt", "package a\n\nfunc h() { os.Exit(1) }\n");
  }
  // googletest calls this even when a test body ends early through an ASSERT or a skip, so the
  // tree goes in those cases too.
  void TearDown() override { base::removeAll(dir_); }
  // Takes a path relative to dir_ and creates the parent directories first, so tests can name deep
  // paths directly. A test that has to see a write fail calls base::writeFile itself.
  void write(const std::string& rel, const std::string& text) {
    std::string p = dir_ + "/" + rel;
    base::mkdirAll(base::filepath::dir(p));
    base::writeFile(p, text);
  }
  // The result is dereferenced at once, so the file must exist and be readable.
  std::string read(const std::string& rel) { return *base::readFile(dir_ + "/" + rel); }
  std::string dir_;
};

TEST_F(GoimportsFiles, ListWalksDirectoriesButSkipsDotFiles) {
  cmdtest::Run r = runTool({"goimports", "-l", dir_ + "/a"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The listing is in name order, and '.' sorts before 'b'. The dot directory is entered although
  // the dot file beside it is passed over; good.go is absent because it needs no change, and
  // notgo.txt because a walk takes only .go files.
  EXPECT_EQ(r.out, dir_ + "/a/.dotdir/in.go\n" + dir_ + "/a/bad.go\n");
  // A file named explicitly is processed whatever its name.
  r = runTool({"goimports", "-l", dir_ + "/a/notgo.txt"});
  EXPECT_EQ(r.out, dir_ + "/a/notgo.txt\n");
}

// Results larger than the output buffer go out directly; small ones on
// either side must keep their places.
TEST_F(GoimportsFiles, LargeResultsKeepTheirOrder) {
  // The text has to be in final form already, since the output is compared with this very string.
  std::string big = "package a\n\nimport \"fmt\"\n\nvar _ = fmt.Sprint\n";
  for (int i = 0; i < 5000; i++) big += "\nvar v" + std::to_string(i) + " = " + std::to_string(i) + "\n";
  // Guards the premise of the test: a text that fits the output buffer would not take the direct
  // path. An entry takes 10 bytes plus its number twice, so the 5000 entries come to 87780 bytes.
  ASSERT_GT(big.size(), 70000u);
  write("a/big.go", big);
  std::string good = read("a/good.go");
  // Small and large results alternate, so a large one written directly while a small one still sat
  // in the buffer would come out ahead of it.
  cmdtest::Run r = runTool({"goimports", dir_ + "/a/good.go", dir_ + "/a/big.go", dir_ + "/a/good.go",
                            dir_ + "/a/big.go"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Compared inside EXPECT_TRUE so that a failure prints only the size, not two texts of some
  // 175000 bytes each.
  EXPECT_TRUE(r.out == good + big + good + big) << r.out.size();
}

TEST_F(GoimportsFiles, WriteChangesOnlyChangedFilesAndKeepsMode) {
  // Sets a known mode before the run, so the check at the end can tell whether rewriting the file
  // preserved it.
  chmod((dir_ + "/a/bad.go").c_str(), 0640);
  cmdtest::Run r = runTool({"goimports", "-w", dir_ + "/a/bad.go", dir_ + "/a/good.go"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(read("a/bad.go"), "package a\n\nimport \"fmt\"\n\nfunc f() { fmt.Println() }\n");
  struct stat st;
  ASSERT_EQ(stat((dir_ + "/a/bad.go").c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(GoimportsFiles, WriteFailureLeavesOriginal) {
  // A directory we may not write into: the temporary file cannot be made.
  std::string ro = dir_ + "/ro";
  // Must come before the chmod, after which an ordinary user can no longer create files in the
  // directory.
  write("ro/x.go", "package x\n\nfunc f() { fmt.Println() }\n");
  chmod(ro.c_str(), 0555);
  // Permission bits do not hold root back, so the write would succeed and there would be no
  // failure to observe.
  if (geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  cmdtest::Run r = runTool({"goimports", "-w", ro + "/x.go"});
  EXPECT_EQ(r.status, 2);
  EXPECT_FALSE(r.err.empty());
  EXPECT_EQ(read("ro/x.go"), "package x\n\nfunc f() { fmt.Println() }\n");
  // Removing x.go needs write permission on its directory, so the mode is put back before
  // TearDown. The checks above are EXPECTs, so a failed one still lets control get here.
  chmod(ro.c_str(), 0755);
}

// With the disk full the new text cannot be written: the original stays as
// it was, nothing is left behind, and the failure is reported.
TEST_F(GoimportsFiles, WriteOnFullDiskLeavesOriginal) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a small file system";
  std::string mnt = dir_ + "/full";
  base::mkdirAll(mnt);
  // A tmpfs of 64k fills after a few small writes and keeps the real disk out of the test. The
  // shell discards mount's own message because a refused mount only skips the test.
  std::string cmd = "mount -t tmpfs -o size=64k tmpfs " + mnt + " 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
  const std::string original = "package x\n\nfunc f() { fmt.Println() }\n";
  // base::writeFile yields something that tests true on failure, hence ASSERT_FALSE. The original
  // goes in first, while there is still room.
  ASSERT_FALSE(base::writeFile(mnt + "/x.go", original));
  // Fill what is left.
  std::string block(4096, 'x');
  // Stops at the first failed write, which is the sign that the disk is full. The bound is ample:
  // 64 blocks of 4096 bytes are 256 KiB, four times the size of the mount.
  for (int i = 0; i < 64; i++)
    if (base::writeFile(mnt + "/fill" + std::to_string(i), block)) break;
  cmdtest::Run r = runTool({"goimports", "-w", mnt + "/x.go"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("no space left on device"), std::string::npos) << r.err;
  EXPECT_EQ(*base::readFile(mnt + "/x.go"), original);
  base::Result<std::vector<std::string>> names = base::readDirNames(mnt);
  ASSERT_TRUE(names.ok());
  // Any name other than the source and the fill files would be a leftover of the failed write. The
  // call rfind(text, 0) == 0 is a prefix test.
  for (const std::string& n : *names) EXPECT_TRUE(n == "x.go" || n.rfind("fill", 0) == 0) << "left behind: " << n;
  // A mounted directory cannot be removed, so this has to happen before TearDown deletes the tree.
  std::system(("umount " + mnt).c_str());
}

TEST_F(GoimportsFiles, DiffNamesTheFileTwice) {
  cmdtest::Run r = runTool({"goimports", "-d", dir_ + "/a/bad.go", dir_ + "/a/good.go"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::string f = dir_ + "/a/bad.go";
  // Pins the start of the output, where the file appears once plainly and once under gofmt/. The
  // rest of the --- line is left open.
  ASSERT_EQ(r.out.rfind("diff " + f + " gofmt/" + f + "\n--- ", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("+import \"fmt\"\n"), std::string::npos);
  // In the first line gofmt follows a space, so this match with a slash in front must come from
  // further down in the diff.
  EXPECT_NE(r.out.find("/gofmt"), std::string::npos);
  // An unchanged file adds nothing to the diff, not even a header.
  EXPECT_EQ(r.out.find("good.go"), std::string::npos);
}

// A major version the workspace does not hold is not replaced by the
// package at the path without it.
TEST_F(GoimportsFiles, MissingMajorVersionIsNotReplaced) {
  // The workspace holds the package only at the path without /v2, and it does declare Sum64, which
  // makes it a tempting but wrong substitute.
  write("ws/src/github.com/cespare/xxhash/xxhash.go", "package xxhash\n\nfunc Sum64(b []byte) uint64 { return 0 }\n");
  const std::string src =
      "package app\n\nimport \"github.com/cespare/xxhash/v2\"\n\nvar _ = xxhash.Sum64(nil)\n";
  write("ws/src/example.com/app/app.go", src);
  cmdtest::Options opt;
  opt.env = {"GOPATH=" + dir_ + "/ws"};
  cmdtest::Run r = runTool({"goimports", dir_ + "/ws/src/example.com/app/app.go"}, opt);
  EXPECT_EQ(r.status, 0) << r.err;
  // With no mode flag the result goes to standard output, so equality with src shows that the /v2
  // import was neither dropped nor rewritten.
  EXPECT_EQ(r.out, src);
}

TEST_F(GoimportsFiles, WorkspacePackagesAreFound) {
  write("ws/src/example.com/greet/greet.go", "package greet\n\nfunc Hello() string { return \"hi\" }\n");
  write("ws/src/example.com/app/main.go",
        "package main\n\nimport \"os\"\n\nfunc main() {\n\tos.Exit(len(greet.Hello()) + len(cmp.Diff(1, 2)))\n}\n");
  cmdtest::Options opt;
  // GOPATH takes several roots parted by colons. The first holds greet, written above; go-cmp is
  // not written by this test, so it has to be installed under the second root. The standard
  // library's own cmp has no Diff and so cannot satisfy the call.
  opt.env = {"GOPATH=" + dir_ + "/ws:/usr/share/gocode"};
  cmdtest::Run r = runTool({"goimports", dir_ + "/ws/src/example.com/app/main.go"}, opt);
  EXPECT_EQ(r.status, 0) << r.err;
  // The single import grows into a parenthesized block, with the standard package first and the
  // two dotted paths sorted in a group of their own after a blank line.
  EXPECT_EQ(r.out,
            "package main\n\nimport (\n\t\"os\"\n\n\t\"example.com/greet\"\n\t\"github.com/google/go-cmp/cmp\"\n)\n\n"
            "func main() {\n\tos.Exit(len(greet.Hello()) + len(cmp.Diff(1, 2)))\n}\n");
}

}  // namespace
