// The language of Go 1.20 to 1.26 on a fixture package that uses each
// change (tests/testdata/go126features): its definitions, uses and
// selections equal those of go/types (run through tests/oracle/types), and
// the same code gets the toolchain's version errors when its file says
// //go:build go1.20 or its package is checked as go1.20.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "../base/go_oracle.h"
#include "../corpus/types_dump.h"
#include "gobuild/context.h"
#include "gotypes/importer.h"
#include "gosrc/parser.h"
#include "gotypes/version.h"

namespace gotypes {
namespace {

namespace fs = std::filesystem;

using go_oracle::lines;
using go_oracle::output;

std::string readAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

const std::string kFixture = KORVANA_TESTDATA "/go126features";

class LanguageVersions : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("korvana_langversions_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    oracle_ = (dir_ / "types_oracle").string();
    // The oracle is built by the Go root in use, in GOPATH mode as every
    // oracle importing ../modimport is.
    std::string go = gobuild::Default().GOROOT + "/bin/go";
    buildOutput_ = output("cd " KORVANA_SOURCE_DIR "/tests/oracle/types && GO111MODULE=off GOFLAGS= " + go + " build -o " +
                          oracle_ + " main.go 2>&1");
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  void SetUp() override {
    if (goTypesRelease() < 26) GTEST_SKIP() << "the fixture is Go 1.26 code; the Go root in use is older";
    ASSERT_TRUE(buildOutput_.empty()) << buildOutput_;
  }

  // Our errors for the package in dir, as the oracle prints them.
  static std::vector<std::string> ourErrors(const std::string& dir, const std::string& goVersion) {
    gosrc::FileSet fset;
    SourceImporter imp(gobuild::Default(), fset);
    imp.goVersion = goVersion;
    std::vector<TypeError> errors;
    base::Result<Package*> r = imp.checkPackage(dir, nullptr, &errors);
    std::vector<std::string> out;
    if (!r.ok()) out.push_back("import error: " + r.error().message());
    for (const TypeError& e : errors) out.push_back(typesdump::posString(fset, e.pos) + ": " + e.msg);
    return out;
  }

  static std::string diff(const std::vector<std::string>& want, const std::vector<std::string>& got) {
    std::multiset<std::string> w(want.begin(), want.end()), g(got.begin(), got.end());
    std::string out;
    for (const std::string& l : w)
      if (!g.count(l)) out += "- " + l + "\n";
    for (const std::string& l : g)
      if (!w.count(l)) out += "+ " + l + "\n";
    return out;
  }

  static fs::path dir_;
  static std::string oracle_;
  static std::string buildOutput_;
};

fs::path LanguageVersions::dir_;
std::string LanguageVersions::oracle_;
std::string LanguageVersions::buildOutput_;

TEST_F(LanguageVersions, FixtureRecordsEqualGoTypes) {
  std::vector<std::string> want;
  for (const std::string& l : lines(output(oracle_ + " -dump " + kFixture + " 2>&1"))) {
    // Anything but a record is an error of go/types: the fixture has none.
    ASSERT_TRUE(l.rfind("def ", 0) == 0 || l.rfind("use ", 0) == 0 || l.rfind("sel ", 0) == 0) << l;
    want.push_back(l);
  }
  ASSERT_GT(want.size(), 250u);
  gosrc::FileSet fset;
  SourceImporter imp(gobuild::Default(), fset);
  Info info;
  std::vector<TypeError> errors;
  base::Result<Package*> r = imp.checkPackage(kFixture, &info, &errors);
  ASSERT_TRUE(r.ok());
  for (const TypeError& e : errors) ADD_FAILURE() << typesdump::posString(fset, e.pos) << ": " << e.msg;
  EXPECT_EQ(diff(want, typesdump::lines(fset, info)), "");
}

TEST_F(LanguageVersions, FileVersionErrorsEqualGoTypes) {
  // The file says go1.20, which the toolchain takes as go1.21 (the first
  // release to build by file versions): features from Go 1.22 on fail.
  fs::path copy = dir_ / "go120";
  fs::create_directories(copy);
  std::ofstream(copy / "features.go") << "//go:build go1.20\n\n" << readAll(kFixture + "/features.go");
  std::vector<std::string> want = lines(output(oracle_ + " " + copy.string() + " 2>&1"));
  ASSERT_GT(want.size(), 8u);
  EXPECT_EQ(diff(want, ourErrors(copy.string(), "")), "");
  // A file version decides over the package's, downwards as upwards.
  EXPECT_EQ(diff(want, ourErrors(copy.string(), "go1.26")), "");
  EXPECT_EQ(diff(want, ourErrors(copy.string(), "go1.19")), "");
}

TEST_F(LanguageVersions, PackageVersionErrorsEqualGoTypes) {
  for (const char* version : {"go1.19", "go1.20", "go1.22", "go1.23", "go1.25"}) {
    std::vector<std::string> want = lines(output(oracle_ + " -lang " + version + " " + kFixture + " 2>&1"));
    ASSERT_FALSE(want.empty()) << version;
    EXPECT_EQ(diff(want, ourErrors(kFixture, version)), "") << version;
  }
}

TEST(GoVersions, ParsedAsTheToolchainDoes) {
  struct Case {
    const char* in;
    int minor;
  } cases[] = {
      {"go1", 0},        {"go1.21", 21},  {"go1.21.3", 21}, {"go1.22rc1", 22}, {"go1.26beta2", 26},
      {"go1.", -1},      {"go1.021", -1}, {"go2.1", -1},    {"1.21", -1},      {"go1.21.", -1},
      {"go1.21x", -1},   {"", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(goMinor(c.in), c.minor) << c.in;
}

TEST(GoVersions, FileVersionFromBuildLine) {
  struct Case {
    const char* src;
    int minor;
  } cases[] = {
      {"//go:build go1.22\n\npackage p\n", 22},
      {"//go:build linux && go1.23\n\npackage p\n", 23},
      {"//go:build go1.21 || go1.24\n\npackage p\n", 21},
      {"//go:build linux || go1.24\n\npackage p\n", -1},
      {"//go:build !go1.22\n\npackage p\n", -1},
      {"//go:build !(linux || !go1.25)\n\npackage p\n", 25},
      {"// Package p.\npackage p\n", -1},
      {"package p\n\n//go:build go1.22\n", -1},
      // Of several lines the last one that parses decides.
      {"//go:build go1.22\n//go:build go1.23\npackage p\n", 23},
      {"//go:build go1.23\n//go:build linux\npackage p\n", -1},
      {"//go:build go1.23\n//go:build (\npackage p\n", 23},
      {"//go:build go1.22\n\n// Package p.\n//go:build go1.24\npackage p\n", 24},
      {"/*\n//go:build go1.23\n*/\npackage p\n", -1},
      {"package p //go:build go1.23\n", -1},
      {"//go:buildgo1.23\npackage p\n", -1},
  };
  // The lines count whether or not the parse keeps comments; without
  // ParseComments it still keeps no other comment.
  for (unsigned mode : {0u, unsigned{gosrc::ParseComments}}) {
    for (const Case& c : cases) {
      gosrc::FileSet fset;
      gosrc::ParseResult r = gosrc::parseFile(fset, "p.go", c.src, mode | gosrc::SkipObjectResolution);
      ASSERT_TRUE(r.file) << c.src;
      EXPECT_EQ(fileGoMinor(r.file), c.minor) << mode << " " << c.src;
      if (mode == 0) {
        EXPECT_TRUE(r.file->comments.empty()) << c.src;
        EXPECT_EQ(r.file->doc, nullptr) << c.src;
      }
    }
  }
}

}  // namespace
}  // namespace gotypes
