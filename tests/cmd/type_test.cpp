// type: definition, text form and uses under the cursor, over a fixture
// package outside any workspace and the installed Go root's sources.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <unistd.h>

#include "base/fs.h"
#include "base/goroot.h"
#include "base/process.h"
#include "base/strings.h"
#include "../base/go_oracle.h"
#include "run_tool.h"

namespace {

using cmdtest::runTool;

const std::string kDir = std::string(KORVANA_TESTDATA) + "/type/q";
const std::string kFile = kDir + "/main.go";

std::string source() { return *base::readFile(kFile); }

// The byte offset of the at-th byte of the first occurrence of marker.
int offsetOf(const std::string& marker, int at = 0) {
  size_t i = source().find(marker);
  EXPECT_NE(i, std::string::npos) << marker;
  return static_cast<int>(i) + at;
}

cmdtest::Run query(int offset, std::vector<std::string> flags, const std::string& stdinText = "") {
  std::vector<std::string> args = {"type", "-cursor", "main.go:" + std::to_string(offset)};
  args.insert(args.end(), flags.begin(), flags.end());
  args.push_back(".");
  cmdtest::Options opt;
  opt.dir = kDir;
  opt.stdinText = stdinText;
  opt.env = {"GOPATH=/nonexistent"};
  return runTool(args, opt);
}

std::string pos(const std::string& marker, int at = 0) {
  std::string src = source();
  size_t off = src.find(marker) + at;
  int line = 1, col = 1;
  for (size_t i = 0; i < off; i++) {
    if (src[i] == '\n') line++, col = 1;
    else col++;
  }
  return kFile + ":" + std::to_string(line) + ":" + std::to_string(col);
}

struct Case {
  const char* name;
  std::string marker;
  int at;
  std::string info;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TypeInfo : public ::testing::TestWithParam<Case> {};

TEST_P(TypeInfo, Line) {
  const Case& c = GetParam();
  cmdtest::Run r = query(offsetOf(c.marker, c.at), {"-info"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, c.info.empty() ? "" : c.info + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Objects, TypeInfo,
    ::testing::Values(
        Case{"LocalVar", "x := 1", 0, "var x int"},
        Case{"FieldOfOwnStruct", "v.Name", 2, "T field Name string"},
        Case{"FieldOfStandardStruct", "u.Host", 2, "url.URL field Host string"},
        Case{"FieldOfUnnamedStruct", "anon.a", 5, "field a int"},
        // An embedded field answers as the type it embeds.
        Case{"EmbeddedFieldNamesItsType", "v.Inner", 2, "type sub.Inner struct{Depth int}"},
        Case{"MethodOfStandardType", "t.String", 2, "func (time.Time).String() string"},
        Case{"InterfaceMethod", "r.Read", 2, "func io.Reader.Read(p []byte) (n int, err error)"},
        Case{"VariadicKeepsItsDots", "Println", 0, "func fmt.Println(a ...interface{}) (n int, err error)"},
        Case{"RenamedPackage", "f.Println", 0, "package f (\"fmt\")"},
        Case{"Builtin", "len(", 0, "builtin func len(v Type) int"},
        Case{"Nil", "nil,", 0, "nil"},
        Case{"PredeclaredType", "var n int", 6, "type int int"},
        Case{"ImportSpecWithPath", "\"io/ioutil\"", 3, "package ioutil (\"io/ioutil\")"},
        Case{"ImportSpecPlain", "\"io\"\n", 1, "package io"},
        Case{"RightAfterIdentifier", "x := 1", 1, "var x int"},
        Case{"BlankAfterIdentifier", "x := 1", 2, ""},
        Case{"Keyword", "func main", 1, ""}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Package-level names are qualified by their package's name wherever the
// text form mentions them, whatever the path looks like; the rest of the
// form (variadic dots, struct tags) is left as it is.
TEST(Type, TextFormsNamePackagesByTheirNames) {
  const std::string ws = std::string(KORVANA_TESTDATA) + "/type/ws";
  const std::string dir = ws + "/src/example.com/app";
  const std::string src = *base::readFile(dir + "/app.go");
  const struct {
    std::string marker;
    int at;
    std::string info;
  } cases[] = {
      {"Run(\":80", 0, "func (*kit.Engine).Run(addr ...string) (err error)"},
      {"New()", 0, "func kit.New(opts ...kit.Option) *kit.Engine"},
      {"Marshal(tagged", 0, "func yaml.Marshal(v interface{}) ([]byte, error)"},
      {"engine = ", 0, "var main.engine *kit.Engine"},
      {"tagged :=", 0, "var tagged struct{Dir string \"x:\\\"a/b.c.d\\\"\"}"},
      {"yaml.Marshal", 0, "package yaml (\"example.com/yaml.v3\")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.marker);
    size_t at = src.find(c.marker);
    ASSERT_NE(at, std::string::npos);
    cmdtest::Options opt;
    opt.dir = dir;
    opt.env = {"GOPATH=" + ws, "GO111MODULE=off"};
    cmdtest::Run r = runTool({"type", "-cursor", "app.go:" + std::to_string(at + c.at), "-info", "."}, opt);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.info + "\n");
  }
}

TEST(Type, DefinitionsAndUses) {
  cmdtest::Run r = query(offsetOf("x := 1"), {"-def", "-info", "-use"});
  EXPECT_EQ(r.out, pos("x := 1") + "\nvar x int\n" + pos("x := 1") + "\n" + pos("(x, t", 1) + "\n" +
                       pos("x = x + 1") + "\n" + pos("x = x + 1", 4) + "\n");

  // Time.String's declaration in the Go root in use.
  std::string format = base::goroot::inUse() + "/src/time/format.go";
  base::Result<std::string> read = base::readFile(format);
  ASSERT_TRUE(read.ok()) << format;
  const std::string& timeSrc = *read;
  size_t decl = timeSrc.find("\nfunc (t Time) String() string");
  ASSERT_NE(decl, std::string::npos);
  int line = 2;
  for (size_t i = 0; i < decl; i++) line += timeSrc[i] == '\n';
  r = query(offsetOf("t.String", 2), {"-def"});
  EXPECT_EQ(r.out, format + ":" + std::to_string(line) + ":15\n");
  r = query(offsetOf("r.Read", 2), {"-def"});
  EXPECT_TRUE(base::contains(r.out, "/src/io/io.go:")) << r.out;
  r = query(offsetOf("len("), {"-def"});
  EXPECT_EQ(r.out, "-\n");

  // On an import spec: its position, its name, and the uses of the name.
  r = query(offsetOf("\"io/ioutil\"", 2), {"-def", "-use"});
  EXPECT_EQ(r.out, pos("\"io/ioutil\"") + "\n" + pos("ioutil.Discard") + "\n");
}

TEST(Type, BufferFromStandardInput) {
  // The buffer has a line more than the file on disk: positions follow it.
  std::string buffer = source();
  buffer.insert(buffer.find("func main"), "// an unsaved comment\n");
  int offset = static_cast<int>(buffer.find("x := 1"));
  cmdtest::Run r = query(offset, {"-cursor_stdin", "-def"}, buffer);
  EXPECT_EQ(r.status, 0) << r.err;
  std::string expect = pos("x := 1");
  size_t colon = expect.rfind(':', expect.rfind(':') - 1);
  int line = std::stoi(expect.substr(colon + 1)) + 1;
  EXPECT_EQ(r.out, kFile + ":" + std::to_string(line) + ":2\n");
}

// Type errors and syntax errors still leave answers for what could be typed.
TEST(Type, BrokenCodeStillAnswers) {
  const std::string dir = std::string(KORVANA_TESTDATA) + "/type/broken";
  const std::string src = *base::readFile(dir + "/broken.go");
  cmdtest::Options opt;
  opt.dir = dir;
  opt.env = {"GOPATH=/nonexistent"};
  int total = static_cast<int>(src.find("total :="));
  cmdtest::Run r = runTool({"type", "-cursor", "broken.go:" + std::to_string(total), "-info", "-use", "."}, opt);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "var total int\n" + dir + "/broken.go:6:2\n" + dir + "/broken.go:8:9\n");

  // The unsaved buffer has a syntax error after the cursor.
  std::string buffer = src + "\nfunc (\n";
  opt.stdinText = buffer;
  int count = static_cast<int>(buffer.find("count *"));
  r = runTool({"type", "-cursor", "broken.go:" + std::to_string(count), "-cursor_stdin", "-info", "-def", "."}, opt);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, dir + "/broken.go:3:5\nvar broken.count int\n");
}

// -v logs each type error as the toolchain writes it: file:line:column,
// ": " and the message; the first one as go vet reports it.
TEST(Type, VerboseLogsErrorsWithPositions) {
  const std::string dir = std::string(KORVANA_TESTDATA) + "/type/broken";
  const std::string src = *base::readFile(dir + "/broken.go");
  cmdtest::Options opt;
  opt.dir = dir;
  opt.env = {"GOPATH=/nonexistent", "GO111MODULE=off"};
  int total = static_cast<int>(src.find("total :="));
  cmdtest::Run r = runTool({"type", "-v", "-cursor", "broken.go:" + std::to_string(total), "-info", "."}, opt);
  EXPECT_EQ(r.status, 0) << r.err;
  // In the function body the cursor has checked (the wording of this
  // message changed between Go releases).
  EXPECT_TRUE(base::contains(r.err, "\n" + dir + "/broken.go:7:6: ")) << r.err;

  base::Result<std::string> go = base::lookPath("go");
  if (!go.ok()) GTEST_SKIP() << "no go command";
  base::ProcessSpec vet;
  vet.path = *go;
  vet.args = {"vet", "."};
  vet.dir = dir;
  vet.env = opt.env;
  vet.captureStdout = vet.captureStderr = true;
  std::string vetErr = base::runProcess(vet).stderrText;
  size_t at = vetErr.find("./broken.go:");
  ASSERT_NE(at, std::string::npos) << vetErr;
  std::string first = vetErr.substr(at + 2, vetErr.find('\n', at) - at - 2);
  EXPECT_TRUE(base::contains(r.err, "\n" + dir + "/" + first + "\n")) << first << "\n" << r.err;
}

// Each package is checked with its module's go version and each file with
// its //go:build version, as the go command sets them: -v logs the version
// errors go/types reports for the module fixture (go 1.20, a package of its
// own with a go1.21 file, a requirement at go 1.18), dependencies included.
TEST(Type, LanguageVersionsOfModulesAndFiles) {
  const std::string dir = std::string(KORVANA_TESTDATA) + "/langversion";
  const std::string root = base::goroot::inUse();
  const std::string oracle = "/tmp/korvana_langversion_" + std::to_string(getpid());
  const std::string env = "GOROOT=" + root + " PATH=" + root + "/bin:$PATH GOFLAGS= GOPROXY=off GOPATH=/nonexistent";
  std::string built = go_oracle::output("cd " KORVANA_SOURCE_DIR "/tests/oracle/langversion && " + env +
                                        " GO111MODULE=off go build -o " + oracle + " main.go 2>&1");
  ASSERT_EQ(built, "");
  std::vector<std::string> want = go_oracle::lines(go_oracle::output("cd " + dir + " && " + env + " " + oracle + " ."));
  std::remove(oracle.c_str());
  ASSERT_GE(want.size(), 4u);

  cmdtest::Options opt;
  opt.dir = dir;
  // Dependencies from the package cache would log no errors.
  opt.env = {"GOPATH=/nonexistent", "GOFLAGS=", "GO111MODULE=on", "KORVANA_CACHE=off"};
  const std::string src = *base::readFile(dir + "/main.go");
  int cursor = static_cast<int>(src.find("n := max"));
  cmdtest::Run r = runTool({"type", "-v", "-cursor", "main.go:" + std::to_string(cursor), "-info", "."}, opt);
  EXPECT_EQ(r.status, 0) << r.err;
  // Before Go 1.21 max is no built-in.
  EXPECT_EQ(r.out, base::goroot::minorInUse() >= 21 ? "var n int\n" : "var n invalid type\n");
  // The first error of a package is logged once more at its end.
  std::set<std::string> got;
  for (const std::string& line : go_oracle::lines(r.err))
    if (base::hasPrefix(line, dir + "/")) got.insert(line);
  EXPECT_EQ(got, std::set<std::string>(want.begin(), want.end())) << r.err;
}

TEST(Type, Failures) {
  cmdtest::Run r = runTool({"type"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.rfind("usage: korvana_stub type\n", 0), 0u);

  cmdtest::Options opt;
  opt.env = {"GOPATH=/nonexistent"};
  r = runTool({"type", "-cursor", "x.go:1", "-info", "no/such/package"}, opt);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("error import path cannot find package \"no/such/package\"", 0), 0u) << r.err;

  // A cursor offset that is not a number, or no colon: nothing, status 0.
  opt.dir = kDir;
  for (const char* cursor : {"main.go:abc", "main.go"}) {
    r = runTool({"type", "-cursor", cursor, "-info", "-def", "."}, opt);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
