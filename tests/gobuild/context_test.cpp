// The build context's choices: file-name suffixes, tags, build lines in
// file headers, and the settings read from the environment.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

#include "gobuild/context.h"
#include "gobuild/syslist.h"

namespace {

gobuild::Context ctx(const std::string& goos, const std::string& goarch, bool cgo = false) {
  gobuild::Context c;
  c.GOOS = goos;
  c.GOARCH = goarch;
  c.CgoEnabled = cgo;
  c.Compiler = "gc";
  c.ReleaseTags = {"go1.1", "go1.2", "go1.18", "go1.19"};
  c.ToolTags = {"goexperiment.regabiargs"};
  return c;
}

TEST(Context, FileNameSuffixes) {
  struct Case {
    const char* name;
    const char* goos;
    const char* goarch;
    bool want;
  };
  const Case cases[] = {
      {"file.go", "linux", "amd64", true},
      {"file_linux.go", "linux", "amd64", true},
      {"file_linux.go", "windows", "amd64", false},
      {"file_linux.go", "android", "arm64", true},  // android builds linux files
      {"file_android.go", "linux", "amd64", false},
      {"file_darwin.go", "ios", "arm64", true},
      {"file_ios.go", "darwin", "arm64", false},
      {"file_solaris.go", "illumos", "amd64", true},
      {"file_amd64.go", "linux", "amd64", true},
      {"file_amd64.go", "linux", "386", false},
      {"file_linux_amd64.go", "linux", "amd64", true},
      {"file_linux_amd64.go", "linux", "arm64", false},
      {"file_linux_amd64.go", "windows", "amd64", false},
      {"file_linux_amd64_test.go", "linux", "amd64", true},
      {"file_windows_test.go", "linux", "amd64", false},
      {"file_amd64_linux.go", "linux", "amd64", true},  // only the last element counts: linux
      {"linux.go", "windows", "amd64", true},            // no "_": not a suffix
      {"linux_amd64.go", "linux", "386", false},          // before the first "_" is ignored
      {"file_unix.go", "windows", "amd64", true},         // unix is no GOOS suffix
      {"file_test.go", "linux", "amd64", true},
      {"file_linux.pb.go", "windows", "amd64", false},    // cut at the first "."
      {"y.windows_amd64.go", "linux", "amd64", true},      // so this one has no suffix
      {"file_wasm.go", "js", "wasm", true},
      {"file_loong64.go", "linux", "amd64", false},
      {"file_zos.go", "linux", "amd64", false},
      {"file_nacl_amd64p32.go", "linux", "amd64", false},
      {"file_notanos.go", "linux", "amd64", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ctx(c.goos, c.goarch).goodOSArchFile(c.name, nullptr), c.want) << c.name << " " << c.goos << "/" << c.goarch;
  }
}

TEST(Context, Tags) {
  gobuild::Context linux = ctx("linux", "amd64", true);
  gobuild::Context windows = ctx("windows", "386");
  struct Case {
    const gobuild::Context* c;
    const char* tag;
    bool want;
  };
  const Case cases[] = {
      {&linux, "linux", true},     {&linux, "amd64", true},        {&linux, "gc", true},
      {&linux, "gccgo", false},    {&linux, "cgo", true},          {&windows, "cgo", false},
      {&linux, "unix", true},      {&windows, "unix", false},      {&linux, "go1.18", true},
      {&linux, "go1.20", false},   {&linux, "goexperiment.regabiargs", true},
      {&linux, "boringcrypto", false},  {&windows, "windows", true}, {&windows, "linux", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.c->matchTag(c.tag, nullptr), c.want) << c.c->GOOS << " " << c.tag;

  gobuild::Context tagged = linux;
  tagged.BuildTags = {"integration"};
  tagged.ToolTags.push_back("goexperiment.boringcrypto");
  EXPECT_TRUE(tagged.matchTag("integration", nullptr));
  EXPECT_TRUE(tagged.matchTag("boringcrypto", nullptr));  // the experiment's old name

  gobuild::Context android = ctx("android", "arm64");
  EXPECT_TRUE(android.matchTag("linux", nullptr));
  EXPECT_TRUE(android.matchTag("unix", nullptr));
  EXPECT_TRUE(ctx("ios", "arm64").matchTag("darwin", nullptr));
  EXPECT_TRUE(ctx("illumos", "amd64").matchTag("solaris", nullptr));
  EXPECT_FALSE(ctx("plan9", "amd64").matchTag("unix", nullptr));
}

TEST(Context, ShouldBuild) {
  gobuild::Context linux = ctx("linux", "amd64", true);
  struct Case {
    const char* content;
    const char* want;  // "true", "false" or the error
  };
  const Case cases[] = {
      {"package p\n", "true"},
      {"//go:build linux\n\npackage p\n", "true"},
      {"//go:build windows\n\npackage p\n", "false"},
      {"//go:build windows\npackage p\n", "false"},  // //go:build needs no blank line after it
      {"// +build windows\n\npackage p\n", "false"},
      {"// +build windows\npackage p\n", "true"},    // +build lines must end before a blank line
      {"// +build linux windows\n\npackage p\n", "true"},
      {"// +build linux\n// +build 386\n\npackage p\n", "false"},  // lines are and-ed
      {"// Copyright\n\n// +build windows\n\npackage p\n", "false"},
      {"//go:build linux\n// +build windows\n\npackage p\n", "true"},  // //go:build wins
      {"//go:build !linux\n// +build linux\n\npackage p\n", "false"},
      {"/* block */\n//go:build windows\n\npackage p\n", "false"},
      {"/*\n//go:build windows\n*/\n\npackage p\n", "true"},  // inside a block comment
      {"package p\n\n//go:build windows\n", "true"},          // after the package clause
      {"//go:build linux\n//go:build amd64\n\npackage p\n", "multiple //go:build comments"},
      {"//go:build linux &&\n\npackage p\n", "parsing //go:build line: unexpected end of expression"},
      {"// +build linux,!cgo\n\npackage p\n", "false"},
      {"//go:build unix && go1.18\n\npackage p\n", "true"},
  };
  for (const Case& c : cases) {
    auto r = linux.shouldBuild(c.content, nullptr);
    std::string got = r.ok() ? (*r ? "true" : "false") : r.error().message();
    EXPECT_EQ(got, c.want) << c.content;
  }
  gobuild::TagSet seen;
  ASSERT_TRUE(linux.shouldBuild("//go:build (linux || darwin) && !cgo\n\npackage p\n", &seen).ok());
  EXPECT_EQ(seen, (gobuild::TagSet{"cgo", "darwin", "linux"}));
}

TEST(Context, CgoConditions) {
  gobuild::Context c = ctx("linux", "386");
  EXPECT_TRUE(c.matchAuto("linux,386", nullptr));
  EXPECT_FALSE(c.matchAuto("linux,amd64", nullptr));
  EXPECT_TRUE(c.matchAuto("!windows", nullptr));
  EXPECT_TRUE(c.matchAuto("(linux && !arm) || darwin", nullptr));
  EXPECT_FALSE(c.matchAuto("linux &&", nullptr));  // malformed: never holds
}

std::function<const char*(const char*)> envOf(const std::map<std::string, std::string>& m) {
  return [m](const char* name) -> const char* {
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second.c_str();
  };
}

TEST(Context, FromEnvironment) {
  std::string host = std::string(gobuild::hostOS()) + "/" + std::string(gobuild::hostArch());
  gobuild::Context c = gobuild::contextFromEnv(envOf({{"GOROOT", "/opt/go/"}, {"HOME", "/home/u"}}));
  EXPECT_EQ(c.GOROOT, "/opt/go");
  EXPECT_EQ(c.GOPATH, "/home/u/go");
  EXPECT_EQ(c.GOOS, gobuild::hostOS());
  EXPECT_EQ(c.Compiler, "gc");
  EXPECT_EQ(c.CgoEnabled, gobuild::cgoEnabledByDefault(c.GOOS, c.GOARCH));

  // The default workspace is not the Go root itself.
  c = gobuild::contextFromEnv(envOf({{"GOROOT", "/home/u/go"}, {"HOME", "/home/u"}}));
  EXPECT_EQ(c.GOPATH, "");

  c = gobuild::contextFromEnv(envOf({{"GOOS", "windows"}, {"GOARCH", "386"}, {"GOPATH", "/a:/b"}}));
  EXPECT_FALSE(c.CgoEnabled) << "cross builds have no cgo by default";
  EXPECT_EQ(c.GOPATH, "/a:/b");
  EXPECT_TRUE(c.ToolTags.empty());
  c = gobuild::contextFromEnv(envOf({{"GOOS", "windows"}, {"GOARCH", "386"}, {"CGO_ENABLED", "1"}}));
  EXPECT_TRUE(c.CgoEnabled);
  c = gobuild::contextFromEnv(envOf({{"CGO_ENABLED", "0"}}));
  EXPECT_FALSE(c.CgoEnabled);

  // As `go list -f '{{context.ToolTags}}'` answers: the register ABI cannot
  // be turned off on arm64, can on riscv64, and cannot be had on 386.
  struct Exp {
    const char* goarch;
    const char* experiment;
    std::vector<std::string> want;
  };
  const Exp exps[] = {
      {"arm64", "fieldtrack,noregabiargs",
       {"goexperiment.fieldtrack", "goexperiment.regabiwrappers", "goexperiment.regabiargs"}},
      {"amd64", "none", {"goexperiment.regabiwrappers", "goexperiment.regabiargs"}},
      {"riscv64", "", {"goexperiment.regabiwrappers", "goexperiment.regabiargs"}},
      {"riscv64", "none", {}},
      {"riscv64", "noregabiargs", {"goexperiment.regabiwrappers"}},
      {"386", "regabiargs,regabiwrappers", {}},
      {"386", "unified", {"goexperiment.unified"}},
  };
  for (const Exp& e : exps) {
    c = gobuild::contextFromEnv(envOf({{"GOARCH", e.goarch}, {"GOEXPERIMENT", e.experiment}}));
    EXPECT_EQ(c.ToolTags, e.want) << e.goarch << " " << e.experiment;
  }
}

TEST(Context, ReleaseTagsFromVersionFile) {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / ("gobuild_version_" + std::to_string(::getpid()));
  fs::create_directories(root);
  std::ofstream(root / "VERSION") << "go1.7.6\ntime 2017";
  std::vector<std::string> tags = gobuild::releaseTags(root.string());
  ASSERT_EQ(tags.size(), 7u);
  EXPECT_EQ(tags.front(), "go1.1");
  EXPECT_EQ(tags.back(), "go1.7");
  std::ofstream(root / "VERSION") << "devel go1.21-abc123 Tue";
  EXPECT_EQ(gobuild::releaseTags(root.string()).back(), "go1.21");
  fs::remove_all(root);
  // Without a VERSION file: the series this tool was made beside.
  EXPECT_EQ(gobuild::releaseTags("/nonexistent").back(), "go1.19");
}

TEST(Context, WorkspacesAndSourceRoots) {
  gobuild::Context c;
  c.GOROOT = "/nonexistent/goroot";
  c.GOPATH = ":/w1:~/w2::/nonexistent/goroot:" + std::string(KORVANA_TESTDATA) + "/gobuild/ws";
  EXPECT_EQ(c.gopath(), (std::vector<std::string>{"/w1", std::string(KORVANA_TESTDATA) + "/gobuild/ws"}));
  // Only existing src directories are roots.
  EXPECT_EQ(c.SrcDirs(), (std::vector<std::string>{std::string(KORVANA_TESTDATA) + "/gobuild/ws/src"}));
}

}  // namespace
