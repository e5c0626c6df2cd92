// The pkgs command over small fixture trees: root order, skipped directory
// names, sorting, the options, the JSON form, bad input, and agreement with
// `go list` on a workspace full of build-constraint and cgo cases.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "pkgs_compare.h"
#include "run_tool.h"

namespace fs = std::filesystem;

namespace {

const std::string data = std::string(KORVANA_TESTDATA) + "/pkgs";
const std::string goroot = data + "/goroot";
const std::string ws1 = data + "/ws1";
const std::string ws2 = data + "/ws2";

cmdtest::Run pkgs(std::vector<std::string> args, std::vector<std::string> env) {
  args.insert(args.begin(), "pkgs");
  cmdtest::Options opt;
  opt.env = std::move(env);
  return cmdtest::runTool(args, opt);
}

std::vector<std::string> fixtureEnv() { return {"GOROOT=" + goroot, "GOPATH=" + ws1 + ":" + ws2}; }

TEST(Pkgs, ListAllRootsInOrder) {
  cmdtest::Run r = pkgs({"-list"}, fixtureEnv());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // Per root: commands first, then by import path. Top-level testdata, _x,
  // .x and 2d directories are entered; below the top they are skipped.
  // Packages with errors or no buildable file are left out.
  EXPECT_EQ(r.out,
            // Go root
            "cmd/x\n"
            "a/b\n"
            "example.com/lib\n"
            "fmt\n"
            // ws1
            "a/cmd/tool\n"
            ".topdot\n"
            "2d\n"
            "_top\n"
            "a/cgo\n"
            "a/constraints\n"
            "a/docpkg\n"
            "a/html\n"
            "a/testonly\n"
            "a/xtest\n"
            "other/fmt\n"
            "testdata/top\n"
            // ws2
            "other/fmt\n"
            "x/fmt\n");
}

TEST(Pkgs, Options) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {{}, ""},                                            // neither -list nor -find
      {{"-std", "-skip_goroot", "-list"}, ""},             // no roots at all
      {{"-std", "-list"}, "cmd/x\na/b\nexample.com/lib\nfmt\n"},
      {{"-std", "-pkg", "-list"}, "a/b\nexample.com/lib\nfmt\n"},
      {{"-find", "fmt"}, "fmt\nfmt\nfmt\n"},               // one per root
      {{"-find", "fmt", "-skip_goroot"}, "fmt\nfmt\n"},
      {{"-find", "main"}, "main\nmain\n"},
      {{"-find", "main", "-pkg"}, ""},
      {{"-find", "nosuch"}, ""},
      {{"-find", "fmt", "-list", "-std"}, "cmd/x\na/b\nexample.com/lib\nfmt\n"},  // -list wins
      {{"--find=top", "-skip_goroot"}, "top\n"},
  };
  for (const Case& c : cases) {
    cmdtest::Run r = pkgs(c.args, fixtureEnv());
    std::string what = ::testing::PrintToString(c.args);
    EXPECT_EQ(r.status, 0) << what;
    EXPECT_EQ(r.out, c.out) << what;
    EXPECT_EQ(r.err, "") << what;
  }
}

TEST(Pkgs, PkgLeavesCommandsOutOfEveryRoot) {
  cmdtest::Run all = pkgs({"-list"}, fixtureEnv());
  cmdtest::Run pkg = pkgs({"-list", "-pkg"}, fixtureEnv());
  ASSERT_EQ(pkg.status, 0);
  EXPECT_EQ(pkg.out.find("cmd/x\n"), std::string::npos);
  EXPECT_EQ(pkg.out.find("a/cmd/tool\n"), std::string::npos);
  EXPECT_EQ(all.out.size() - pkg.out.size(), std::string("cmd/x\na/cmd/tool\n").size());
}

TEST(Pkgs, ExtraArgumentIsUsageError) {
  cmdtest::Run r = pkgs({"-list", "fmt"}, fixtureEnv());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("usage:"), std::string::npos) << r.err;
}

TEST(Pkgs, JsonRecords) {
  cmdtest::Run r = pkgs({"-find", "fmt", "-json", "-std"}, fixtureEnv());
  ASSERT_EQ(r.status, 0);
  // Key order, tab indentation, empty fields left out (no TestGoFiles).
  EXPECT_EQ(r.out, "{\n"
                   "\t\"Dir\": \"" + goroot + "/src/fmt\",\n"
                   "\t\"ImportPath\": \"fmt\",\n"
                   "\t\"Name\": \"fmt\",\n"
                   "\t\"Doc\": \"Package fmt is a tiny stand-in.\",\n"
                   "\t\"Goroot\": true,\n"
                   "\t\"Standard\": true,\n"
                   "\t\"Root\": \"" + goroot + "\",\n"
                   "\t\"GoFiles\": [\n"
                   "\t\t\"print.go\"\n"
                   "\t]\n"
                   "}\n");

  r = pkgs({"-find", "lib", "-json", "-std"}, fixtureEnv());
  EXPECT_NE(r.out.find("\"Goroot\": true"), std::string::npos);
  EXPECT_EQ(r.out.find("Standard"), std::string::npos) << "a dotted path is not standard";

  // HTML characters and U+2028 escaped.
  r = pkgs({"-find", "html", "-json", "-skip_goroot"}, fixtureEnv());
  EXPECT_NE(r.out.find("\"Doc\": \"Package html escapes \\u003cb\\u003e \\u0026 \\\"quotes\\\" in\\u2028its doc.\""),
            std::string::npos)
      << r.out;

  // Three roots, three records, in root order.
  r = pkgs({"-find", "fmt", "-json"}, fixtureEnv());
  pkgstest::JsonReader reader(r.out);
  std::vector<pkgstest::Json> recs = reader.stream();
  ASSERT_EQ(reader.error, "");
  ASSERT_EQ(recs.size(), 3u);
  EXPECT_EQ(recs[0].str("Dir"), goroot + "/src/fmt");
  EXPECT_EQ(recs[1].str("Dir"), ws1 + "/src/other/fmt");
  EXPECT_EQ(recs[2].str("Dir"), ws2 + "/src/other/fmt");
  // ws2's other/fmt is hidden by ws1's: no import path of its own, so the
  // index names it from its place and counts it to the Go root.
  EXPECT_EQ(recs[2].str("ConflictDir"), ws1 + "/src/other/fmt");
  EXPECT_EQ(recs[2].str("ImportPath"), "other/fmt");
  EXPECT_EQ(recs[2].str("Root"), ws2 + "/src");
  EXPECT_TRUE(recs[2].flag("Goroot"));
}

TEST(Pkgs, UnreadableRootIsReportedWithoutLineEnd) {
  cmdtest::Run r = pkgs({"-list"}, {"GOROOT=/nonexistent/goroot", "GOPATH=" + ws2});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "open /nonexistent/goroot/src: no such file or directory");
  EXPECT_EQ(r.out, "other/fmt\nx/fmt\n");

  // A Go root whose src is a file: worded as the root's own release words
  // a failed directory read (a root without VERSION counts as the newest).
  fs::path fake = fs::temp_directory_path() / ("pkgs_srcfile_" + std::to_string(getpid()));
  fs::create_directories(fake);
  std::ofstream(fake / "src") << "not a directory\n";
  r = pkgs({"-list", "-std"}, {"GOROOT=" + fake.string(), "GOPATH=" + ws2});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "open " + fake.string() + "/src: not a directory");
  EXPECT_EQ(r.out, "");
  std::ofstream(fake / "VERSION") << "go1.19.8\ntime 2023-04-04T17:35:00Z\n";
  r = pkgs({"-list", "-std"}, {"GOROOT=" + fake.string(), "GOPATH=" + ws2});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "readdirent " + fake.string() + "/src: not a directory");
  fs::remove_all(fake);
}

// A workspace of broken things, made fresh for each run.
class PkgsBadInput : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("pkgs_bad_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::path src = dir_ / "src";
    write(src / "good/good.go", "package good\n");
    fs::create_directories(src / "loop");
    write(src / "loop/l.go", "package loop\n");
    fs::create_directory_symlink("..", src / "loop/self");
    fs::create_directory_symlink("../loop", src / "loop/again");
    write(src / "broken/a.go", "package broken\n");
    fs::create_symlink("nowhere.go", src / "broken/b.go");
    write(src / "nul/n.go", std::string("package nul\n\x00import \"x\"\n", 24));
    write(src / "garbage/g.go", "\x7f" "ELF\x01\x02\x03\xff\xfe garbage {{{");
    write(src / "unterminated/u.go", "/* never closed\npackage u\n");
    fs::create_directories(src / "dirgo/d.go");
    write(src / "dirgo/d.go/x.go", "package x\n");
    // A header far beyond one read: the package clause after 10 MB.
    write(src / "huge/h.go", "/*" + std::string(10 << 20, 'x') + "*/\npackage huge\n\nimport \"os\"\n");
    write(src / "deep/d.go", "//go:build " + std::string(200000, '(') + "\n\npackage deep\n");
    write(src / "fifo/ok.go", "package fifo\n");
    mkfifo((src / "fifo/pipe.go").c_str(), 0644);
    write(src / "device/ok.go", "package device\n");
    fs::create_symlink("/dev/zero", src / "device/zero.go");
    if (geteuid() != 0) {
      write(src / "locked/l.go", "package locked\n");
      chmod((src / "locked").c_str(), 0);
    }
  }
  void TearDown() override {
    chmod((dir_ / "src/locked").c_str(), 0755);
    fs::remove_all(dir_);
  }
  static void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  fs::path dir_;
};

TEST_F(PkgsBadInput, SkipsWhatCannotBeRead) {
  cmdtest::Run r = pkgs({"-list", "-skip_goroot"}, {"GOPATH=" + dir_.string()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // Links are not followed, so the loop is read once; files that do not
  // read as Go, pipes, devices and broken links drop their package.
  EXPECT_EQ(r.out, "dirgo/d.go\ngood\nhuge\nloop\n");

  r = pkgs({"-find", "huge", "-json", "-skip_goroot"}, {"GOPATH=" + dir_.string()});
  EXPECT_NE(r.out.find("\"Imports\": [\n\t\t\"os\"\n\t]"), std::string::npos) << r.out.substr(0, 400);
}

struct GoListConfig {
  const char* name;
  std::vector<std::string> env;
  bool cgo;
};

TEST(Pkgs, MatchesGoListOnFixtureWorkspace) {
  const GoListConfig configs[] = {
      {"default", {}, true},
      {"windows/386", {"GOOS=windows", "GOARCH=386"}, false},
      {"darwin/arm64", {"GOOS=darwin", "GOARCH=arm64"}, false},
      {"no cgo", {"CGO_ENABLED=0"}, false},
      {"android/arm64", {"GOOS=android", "GOARCH=arm64"}, false},
      {"ios/arm64", {"GOOS=ios", "GOARCH=arm64"}, false},
      {"illumos/amd64", {"GOOS=illumos", "GOARCH=amd64"}, false},
      {"plan9/386", {"GOOS=plan9", "GOARCH=386"}, false},
      {"js/wasm", {"GOOS=js", "GOARCH=wasm"}, false},
  };
  for (const GoListConfig& c : configs) {
    std::vector<std::string> env = c.env;
    env.push_back("GOPATH=" + ws1);
    cmdtest::Run r = pkgs({"-list", "-json", "-skip_goroot"}, env);
    ASSERT_EQ(r.status, 0) << c.name << r.err;
    pkgstest::JsonReader reader(r.out);
    std::vector<pkgstest::Json> ours;
    std::set<std::string> listed;
    for (pkgstest::Json& p : reader.stream()) {
      std::string ip = p.str("ImportPath");
      listed.insert(ip);
      // Top-level directories that the index enters although no import
      // path reaches them; their records are the index's, not go list's.
      if (ip == "testdata/top" || ip == "_top" || ip == "2d" || ip == ".topdot") continue;
      ours.push_back(std::move(p));
    }
    ASSERT_EQ(reader.error, "") << c.name;
    ASSERT_GE(ours.size(), 8u) << c.name;
    for (const std::string& m : pkgstest::compareWithGoList(ours, env, c.cgo)) ADD_FAILURE() << c.name << ": " << m;

    // Every package go list can build is in the index, except below a
    // directory whose name begins with a digit, which the index skips.
    pkgstest::GoListResult all = pkgstest::goList({"./..."}, env, ws1 + "/src");
    ASSERT_EQ(all.error, "") << c.name;
    for (const pkgstest::Json& t : all.records) {
      std::string ip = t.str("ImportPath");
      if (t.get("Error") != nullptr || ip == "a/2d") continue;
      EXPECT_TRUE(listed.count(ip)) << c.name << ": not indexed: " << ip;
    }
    EXPECT_TRUE(listed.count("a/nogo") == (std::string(c.name) == "windows/386")) << c.name;
  }
}

// A workspace package's import found in a vendor directory above it is
// listed as the vendored path, as go list lists it in GOPATH mode, also
// where the package has a go.mod and GO111MODULE is on; others stay as
// written.
TEST(Pkgs, VendoredImportsAsGoListResolvesThem) {
  const std::string ws3 = data + "/ws3";
  std::vector<std::string> env = {"GOPATH=" + ws3};
  cmdtest::Run r = pkgs({"-list", "-json", "-skip_goroot"}, {"GOPATH=" + ws3, "GO111MODULE=on"});
  ASSERT_EQ(r.status, 0) << r.err;
  pkgstest::JsonReader reader(r.out);
  std::vector<pkgstest::Json> ours = reader.stream();
  ASSERT_EQ(reader.error, "");
  const pkgstest::Json* app = nullptr;
  for (const pkgstest::Json& p : ours)
    if (p.str("ImportPath") == "app") app = &p;
  ASSERT_NE(app, nullptr) << r.out;
  EXPECT_EQ(app->list("Imports"), (std::vector<std::string>{"fmt", "app/vendor/lib/v", "other/w"}));
  for (const std::string& m : pkgstest::compareWithGoList(ours, env, true)) ADD_FAILURE() << m;
}

}  // namespace
