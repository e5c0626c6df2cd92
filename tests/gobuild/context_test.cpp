// The build context's choices: file-name suffixes, tags, build lines in
// file headers, and the settings read from the environment.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <unistd.h>

#include "../base/go_oracle.h"
#include "base/goroot.h"
#include "gobuild/context.h"
#include "gobuild/syslist.h"

namespace {

// Builds a context by hand, so that the tests using it do not depend on the machine's environment
// or Go root. The release tags are a short list ending at go1.19, which is why go1.20 does not
// match in the tag table.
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
  // The name is cut at the first dot, the part before the first underscore is ignored and a final
  // _test is dropped; what is left may end in a system, an architecture, or a system followed by
  // an architecture. So file_linux_amd64_test.go is checked for linux and amd64. An unknown word
  // such as notanos restricts nothing, but a known name excludes the file on other platforms, even
  // an old one like nacl.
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
    // The second argument can collect the tags that were looked at; null asks for none.
    EXPECT_EQ(ctx(c.goos, c.goarch).goodOSArchFile(c.name, nullptr), c.want) << c.name << " " << c.goos << "/" << c.goarch;
  }
}

TEST(Context, Tags) {
  // The two contexts differ in cgo as well as in platform, so the cgo rows show that this tag
  // follows CgoEnabled.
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

  // A copy, so the context that the table points to stays as it was.
  gobuild::Context tagged = linux;
  tagged.BuildTags = {"integration"};
  tagged.ToolTags.push_back("goexperiment.boringcrypto");
  EXPECT_TRUE(tagged.matchTag("integration", nullptr));
  EXPECT_TRUE(tagged.matchTag("boringcrypto", nullptr));  // the experiment's old name

  // Some systems also satisfy the tag of a related one: android counts as linux, ios as darwin and
  // illumos as solaris. It does not work backwards, as the file_android.go row above shows for
  // linux.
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
  // Only the file's header is searched, up to the package clause, and block comments are passed
  // over. A //go:build line decides alone when there is one; otherwise every +build line must
  // hold. With linux and then 386 on two such lines, an amd64 context fails the second.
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
    // The outcome and the error message are folded into one string, so a row that expects true or
    // false also fails if an error comes back.
    std::string got = r.ok() ? (*r ? "true" : "false") : r.error().message();
    EXPECT_EQ(got, c.want) << c.content;
  }
  gobuild::TagSet seen;
  ASSERT_TRUE(linux.shouldBuild("//go:build (linux || darwin) && !cgo\n\npackage p\n", &seen).ok());
  // linux alone already settles the or, yet darwin is collected too, and cgo although it is
  // negated: the set holds the tags the answer could depend on, not just those that are on.
  EXPECT_EQ(seen, (gobuild::TagSet{"cgo", "darwin", "linux"}));
}

// matchAuto takes both notations, the comma form of +build lines and the operators of //go:build.
// It returns a plain bool, so a malformed condition counts as false, where shouldBuild gives an
// error for the same text.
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
  // The trailing slash of GOROOT is removed, and GOPATH, being unset, becomes the go directory
  // under HOME. The system comes from the host.
  gobuild::Context c = gobuild::contextFromEnv(envOf({{"GOROOT", "/opt/go/"}, {"HOME", "/home/u"}}));
  EXPECT_EQ(c.GOROOT, "/opt/go");
  EXPECT_EQ(c.GOPATH, "/home/u/go");
  EXPECT_EQ(c.GOOS, gobuild::hostOS());
  EXPECT_EQ(c.Compiler, "gc");
  EXPECT_EQ(c.CgoEnabled, gobuild::cgoEnabledByDefault(c.GOOS, c.GOARCH));

  // The default workspace is not the Go root itself.
  c = gobuild::contextFromEnv(envOf({{"GOROOT", "/home/u/go"}, {"HOME", "/home/u"}}));
  EXPECT_EQ(c.GOPATH, "");

  // GOPATH is taken over as the whole list, not split here.
  c = gobuild::contextFromEnv(envOf({{"GOOS", "windows"}, {"GOARCH", "386"}, {"GOPATH", "/a:/b"}}));
  EXPECT_FALSE(c.CgoEnabled) << "cross builds have no cgo by default";
  EXPECT_EQ(c.GOPATH, "/a:/b");
  // An explicit CGO_ENABLED goes before the default in both directions: 1 turns cgo on for a cross
  // build, 0 below turns it off.
  c = gobuild::contextFromEnv(envOf({{"GOOS", "windows"}, {"GOARCH", "386"}, {"CGO_ENABLED", "1"}}));
  EXPECT_TRUE(c.CgoEnabled);
  c = gobuild::contextFromEnv(envOf({{"CGO_ENABLED", "0"}}));
  EXPECT_FALSE(c.CgoEnabled);

}

// `go list -f '{{context...}}'` of the root in use, in GOPATH mode, under
// the extra environment settings; "" without a Go toolchain.
std::string goListContext(const std::vector<std::string>& env) {
  // GO111MODULE=off gives GOPATH mode, and the emptied GOFLAGS keeps flags set by the user from
  // changing the result. The extra settings are appended after these, and env lets a later
  // assignment win.
  std::string cmd = "cd / && env GO111MODULE=off GOFLAGS= GOROOT=" + base::goroot::inUse();
  for (const std::string& e : env) cmd += " '" + e + "'";
  // The format has to list the same four values in the same order as the got string of
  // SettingsAgreeWithGoList. One package is named so that a single line comes out, and error
  // output is dropped.
  cmd += " " + go_oracle::goTool() +
         " list -f '{{context.ReleaseTags}} {{context.ToolTags}} {{context.CgoEnabled}} {{context.Compiler}}' "
         "runtime 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return "";
  std::string out;
  char buf[4096];
  // fread gives 0 at the end of the output, which ends the loop; the last block may be shorter
  // than the buffer, so n is appended, not its size.
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  pclose(p);
  return out;
}

// Writes a list as Go's templates print a slice, in square brackets with single blanks, since the
// result is compared with go list output as text. An empty list gives [].
std::string join(const std::vector<std::string>& v) {
  std::string s = "[";
  for (size_t i = 0; i < v.size(); i++) s += (i ? " " : "") + v[i];
  return s + "]";
}

// Release tags, tool tags (experiments, feature levels) and the cgo default
// as the root's own go command reports them for each setting.
TEST(Context, SettingsAgreeWithGoList) {
  if (!go_oracle::available()) GTEST_SKIP() << "no Go toolchain";
  // Each row is a set of variables given to both sides; the empty row checks the defaults.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"GOARCH=arm64", "GOEXPERIMENT=fieldtrack,noregabiargs"},
      {"GOEXPERIMENT=none"},
      {"GOARCH=riscv64"},
      {"GOARCH=riscv64", "GOEXPERIMENT=none"},
      {"GOARCH=riscv64", "GOEXPERIMENT=noregabiargs"},
      {"GOARCH=386", "GOEXPERIMENT=regabiargs,regabiwrappers"},
      {"GOARCH=386", "GOEXPERIMENT=fieldtrack,boringcrypto"},
      {"GOOS=windows", "GOARCH=386"},
      {"GOOS=darwin", "GOARCH=arm64"},
      {"GOOS=aix", "GOARCH=ppc64"},
      {"GOOS=js", "GOARCH=wasm"},
      {"GOARCH=arm", "GOARM=6"},
      {"GOARCH=mipsle", "GOMIPS=softfloat"},
      {"GOAMD64=v3"},
      {"GOARCH=arm64", "GOARM64=v9.2"},
      {"GOARCH=ppc64le", "GOPPC64=power9"},
      {"GOARCH=loong64"},
      {"CGO_ENABLED=0"},
      {"GOOS=windows", "GOARCH=amd64", "CGO_ENABLED=1"},
  };
  for (const std::vector<std::string>& env : cases) {
    std::string want = goListContext(env);
    // contextFromEnv sees nothing but this map: the root, so that both sides read the same one,
    // and the row's settings.
    std::map<std::string, std::string> vars = {{"GOROOT", base::goroot::inUse()}};
    // Splits at the first equals sign: GOARM64=v9.2 becomes the name GOARM64 and the value v9.2.
    for (const std::string& e : env) vars[e.substr(0, e.find('='))] = e.substr(e.find('=') + 1);
    gobuild::Context c = gobuild::contextFromEnv(envOf(vars));
    // Ends in a line break because go list prints one after each package.
    std::string got = join(c.ReleaseTags) + " " + join(c.ToolTags) + " " + (c.CgoEnabled ? "true" : "false") + " " +
                      c.Compiler + "\n";
    EXPECT_EQ(got, want) << join(env);
  }
}

// The systems and architectures known by name, and the systems that are
// unix, as go/build of the root in use takes them in file names and tags.
TEST(Context, PortsAgreeWithGoBuild) {
  // Starts with names worth asking about whether or not the root lists them, among them notaport,
  // which should come out false throughout. The set is sorted, so the arguments and the lines of
  // got share one order.
  std::set<std::string> names = {"unix", "nacl", "wasip1", "wasip2", "riscv", "notaport", "linux", "amd64"};
  gobuild::SysList l = gobuild::sysListOf(base::goroot::inUse());
  for (const auto* list : {&l.knownOS, &l.knownArch, &l.unixOS}) names.insert(list->begin(), list->end());
  std::string args;
  for (const std::string& n : names) args += " " + n;
  std::optional<std::string> out = go_oracle::run("syslist/main.go", args);
  if (!out) GTEST_SKIP() << "no Go toolchain";
  std::string want, got;
  // True when both the file name and the build lines fit the platform. The result of shouldBuild
  // is dereferenced unchecked, so content must be well formed; it is either empty or the one valid
  // line below.
  auto match = [](const std::string& goos, const std::string& goarch, const std::string& file,
                  const std::string& content) {
    gobuild::Context c = ctx(goos, goarch);
    return c.goodOSArchFile(file, nullptr) && *c.shouldBuild(content, nullptr);
  };
  for (const std::string& n : names) {
    // Finds out through file names alone whether n is a known system. In x_n_amd64.go an unknown n
    // is ignored and the file fits both contexts, while a known one excludes at least one of them.
    // Two contexts are needed because linux itself fits the first and windows the second.
    bool isOS = !match("linux", "amd64", "x_" + n + "_amd64.go", "") || !match("windows", "amd64", "x_" + n + "_amd64.go", "");
    // The same idea with n as the last element and two architectures: amd64 fits the first context
    // and is refused by 386. Systems are ruled out beforehand, as x_windows.go would be refused
    // here too.
    bool isArch = !isOS && (!match("linux", "amd64", "x_" + n + ".go", "") || !match("linux", "386", "x_" + n + ".go", ""));
    // Here n is the system of the context. The name unix.go has no suffix, so only the build line
    // decides.
    bool unix = match(n, "amd64", "unix.go", "//go:build unix\n\npackage p\n");
    got += n + " os=" + (isOS ? "true" : "false") + " arch=" + (isArch ? "true" : "false") +
           " unix=" + (unix ? "true" : "false") + "\n";
  }
  EXPECT_EQ(got, *out);
  // If the lists came back empty, only the eight starting names would be compared and the test
  // could pass while showing very little.
  EXPECT_TRUE(l.knownOS.size() >= 17 && l.knownArch.size() >= 24) << "lists not read";
}

// Every supported port (`go tool dist list -json`) is known by name, and
// cgo is on by default exactly where the port supports it.
TEST(Context, CgoPortsAgreeWithDistList) {
  if (!go_oracle::available()) GTEST_SKIP() << "no Go toolchain";
  std::string cmd = "GOROOT=" + base::goroot::inUse() + " " + go_oracle::goTool() + " tool dist list -json";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string text;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
  // A failed command must not pass for a short list, so the exit status is checked before the text
  // is read.
  ASSERT_EQ(pclose(p), 0);
  size_t ports = 0;
  // The JSON is searched as text, not parsed. It relies on the spacing of this output and on
  // GOARCH and CgoSupported following GOOS within each entry; the search for the next port goes on
  // from the current one's value.
  for (size_t at = 0; (at = text.find("\"GOOS\": \"", at)) != std::string::npos; ports++) {
    // The numbers added here and below are the lengths of the searched keys with their
    // punctuation: 9, 11 and 16 characters, which leaves the index at the start of the value.
    at += 9;
    std::string goos = text.substr(at, text.find('"', at) - at);
    size_t a = text.find("\"GOARCH\": \"", at) + 11;
    std::string goarch = text.substr(a, text.find('"', a) - a);
    size_t c = text.find("\"CgoSupported\": ", at) + 16;
    bool cgo = text.compare(c, 4, "true") == 0;
    EXPECT_TRUE(gobuild::isKnownOS(goos)) << goos;
    EXPECT_TRUE(gobuild::isKnownArch(goarch)) << goarch;
    // This function is asked about the port alone; contextFromEnv, tested above, also leaves cgo
    // off for a cross build.
    EXPECT_EQ(gobuild::cgoEnabledByDefault(goos, goarch), cgo) << goos << "/" << goarch;
  }
  // Guards against a search that matches nothing, in which case the loop would check no port at
  // all.
  EXPECT_GT(ports, 30u);
}

TEST(Context, ReleaseTagsFromVersionFile) {
  namespace fs = std::filesystem;
  // The process id in the name keeps test runs at the same time from sharing a directory.
  fs::path root = fs::temp_directory_path() / ("gobuild_version_" + std::to_string(::getpid()));
  fs::create_directories(root);
  // The stream is a temporary and closes at the end of the statement, so the text is on disk
  // before releaseTags reads it.
  std::ofstream(root / "VERSION") << "go1.7.6\ntime 2017";
  std::vector<std::string> tags = gobuild::releaseTags(root.string());
  // One tag for each minor release up to the file's own: go1.7.6 gives go1.1 to go1.7, seven in
  // all. The patch number and the second line play no part.
  ASSERT_EQ(tags.size(), 7u);
  EXPECT_EQ(tags.front(), "go1.1");
  EXPECT_EQ(tags.back(), "go1.7");
  // Opening the file again replaces its content. In a development version the number is found
  // after the first word and ends at the hyphen, giving go1.21.
  std::ofstream(root / "VERSION") << "devel go1.21-abc123 Tue";
  EXPECT_EQ(gobuild::releaseTags(root.string()).back(), "go1.21");
  fs::remove_all(root);
  // Without a VERSION file: up to the newest release this tool knows.
  EXPECT_EQ(gobuild::releaseTags("/nonexistent").back(), "go1." + std::to_string(base::goroot::newestMinor));
}

TEST(Context, WorkspacesAndSourceRoots) {
  gobuild::Context c;
  c.GOROOT = "/nonexistent/goroot";
  // Six entries, of which two survive: the empty ones, the one starting with a tilde and the Go
  // root itself are dropped. /w1 stays although nothing checks that it exists; that matters only
  // for SrcDirs below.
  c.GOPATH = ":/w1:~/w2::/nonexistent/goroot:" + std::string(KORVANA_TESTDATA) + "/gobuild/ws";
  EXPECT_EQ(c.gopath(), (std::vector<std::string>{"/w1", std::string(KORVANA_TESTDATA) + "/gobuild/ws"}));
  // Only existing src directories are roots.
  EXPECT_EQ(c.SrcDirs(), (std::vector<std::string>{std::string(KORVANA_TESTDATA) + "/gobuild/ws/src"}));
}

}  // namespace
