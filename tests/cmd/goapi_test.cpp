// The api command over a fixture workspace: feature lines per declaration
// kind, the inference of untyped values, generic code, the options, several
// build contexts and bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "run_tool.h"

namespace fs = std::filesystem;

namespace {

const std::string ws = std::string(KORVANA_TESTDATA) + "/api";
const std::string src = ws + "/src";

cmdtest::Run api(std::vector<std::string> args, std::string dir = src) {
  args.insert(args.begin(), "api");
  cmdtest::Options opt;
  opt.dir = std::move(dir);
  opt.env = {"GOPATH=" + ws, "GOFLAGS=", "GO111MODULE=off"};
  return cmdtest::runTool(args, opt);
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

bool hasLine(const std::string& text, const std::string& line) {
  for (const std::string& l : lines(text))
    if (l == line) return true;
  return false;
}

struct Case {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::string out;
};

// Whole outputs, reviewed line by line.
TEST(Api, FeatureListings) {
  const Case cases[] = {
      // Constants, variables, types, fields, embedded fields, methods
      // (promoted ones too), functions; the package main file is left out.
      {"geom", {"lib/geom"}, 0, R"(pkg lib/geom, const A ideal-int
pkg lib/geom, const B ideal-int
pkg lib/geom, const Big ideal-int
pkg lib/geom, const C ideal-int
pkg lib/geom, const Pi ideal-float
pkg lib/geom, const Timeout codec.Duration
pkg lib/geom, const X ideal-float
pkg lib/geom, const Y ideal-float
pkg lib/geom, func NewVec() *Vec
pkg lib/geom, func Scale(Vec, float64) Vec
pkg lib/geom, method (*Inner) Norm() float64
pkg lib/geom, method (*Vec) Set(float64, float64) (int, int, error)
pkg lib/geom, method (Inner) Val() int
pkg lib/geom, method (Outer) Hidden()
pkg lib/geom, method (Vec) Len() float64
pkg lib/geom, method (Vec) Norm() float64
pkg lib/geom, method (Vec) Val() int
pkg lib/geom, type Fn func(a int) string
pkg lib/geom, type Inner struct
pkg lib/geom, type Inner struct, Z int
pkg lib/geom, type Outer struct
pkg lib/geom, type Shape interface { Area, Encode, Error }
pkg lib/geom, type Shape interface, Area() float64
pkg lib/geom, type Shape interface, Encode([]byte) (int, error)
pkg lib/geom, type Shape interface, Error() string
pkg lib/geom, type Vec struct
pkg lib/geom, type Vec struct, F func(int)
pkg lib/geom, type Vec struct, X float64
pkg lib/geom, type Vec struct, Y float64
pkg lib/geom, type Vec struct, embedded *Inner
pkg lib/geom, type Vec struct, embedded codec.Header
pkg lib/geom, var D unknown-type
pkg lib/geom, var H *codec.Header
pkg lib/geom, var L int
pkg lib/geom, var M map[string]int
pkg lib/geom, var Mok bool
pkg lib/geom, var Mv unknown-type
pkg lib/geom, var P *Vec
pkg lib/geom, var R interface{}
pkg lib/geom, var Rs []*codec.Reader
pkg lib/geom, var S []string
pkg lib/geom, var T1 int
pkg lib/geom, var T2 string
pkg lib/geom, var V float64
)"},
      // Untyped values typed from syntax: literals, iota, operators with
      // priorities, other packages' named types, calls, composite literals,
      // comma-ok forms, indexes, a value that is itself, a type mismatch.
      {"infer", {"lib/infer"}, 0, R"(pkg lib/infer, const A ideal-int
pkg lib/infer, const B ideal-float
pkg lib/infer, const C codec.Duration
pkg lib/infer, const Ch ideal-char
pkg lib/infer, const Cmp bool
pkg lib/infer, const Conv uint32
pkg lib/infer, const Cx complex128
pkg lib/infer, const E0 ideal-int
pkg lib/infer, const E1 ideal-int
pkg lib/infer, const Im ideal-imag
pkg lib/infer, const Last ideal-string
pkg lib/infer, const Later ideal-string
pkg lib/infer, const M1 ideal-int
pkg lib/infer, const M2 ideal-string
pkg lib/infer, const Re float64
pkg lib/infer, const Str ideal-string
pkg lib/infer, const Typed int
pkg lib/infer, var Ap []string
pkg lib/infer, var Bad unknown-type
pkg lib/infer, var Call string
pkg lib/infer, var Chn chan int
pkg lib/infer, var D unknown-type
pkg lib/infer, var E codec.Header
pkg lib/infer, var F float64
pkg lib/infer, var Field int
pkg lib/infer, var Fn func(int) string
pkg lib/infer, var H1 int
pkg lib/infer, var H2 error
pkg lib/infer, var Ln int
pkg lib/infer, var Method unknown-type
pkg lib/infer, var Mk map[string]int
pkg lib/infer, var Nw *int
pkg lib/infer, var OK bool
pkg lib/infer, var Ok2 bool
pkg lib/infer, var R []*codec.Reader
pkg lib/infer, var Rc interface{}
pkg lib/infer, var S []string
pkg lib/infer, var Self unknown-type
pkg lib/infer, var T *codec.Header
pkg lib/infer, var V int
pkg lib/infer, var X string
)"},
      // Type parameter lists after the name, methods on generic types under
      // their base name, constraint interfaces with unions and ~T.
      {"generic", {"lib/generic"}, 0, R"(pkg lib/generic, func Keys[M ~map[K]V, K comparable, V any](M) []K
pkg lib/generic, func Sum[T Number](...T) T
pkg lib/generic, method (*Pointer[T]) Load() *T
pkg lib/generic, method (*Pointer[T]) Store(*T)
pkg lib/generic, method (Holder) Load() *T
pkg lib/generic, method (Holder) Store(*T)
pkg lib/generic, method (Holder) Swap() Pair[V, K]
pkg lib/generic, method (List[T]) Len() int
pkg lib/generic, method (Pair[K, V]) Swap() Pair[V, K]
pkg lib/generic, type Holder struct
pkg lib/generic, type Holder struct, embedded *Pointer[int]
pkg lib/generic, type Holder struct, embedded Pair[string, int]
pkg lib/generic, type List[T any] []T
pkg lib/generic, type Number interface {}
pkg lib/generic, type Pair[K comparable, V any] struct
pkg lib/generic, type Pair[K comparable, V any] struct, Key K
pkg lib/generic, type Pair[K comparable, V any] struct, Val V
pkg lib/generic, type Pointer[T any] struct
pkg lib/generic, type Set interface {}
pkg lib/generic, type Stringish interface { String }
pkg lib/generic, type Stringish interface, String() string
)"},
      // Embedded error, another package's interface and its embeddings, an
      // unexported method.
      {"iface", {"lib/iface"}, 0, R"(pkg lib/iface, type Empty interface {}
pkg lib/iface, type Partial interface, Exported()
pkg lib/iface, type Partial interface, unexported methods
pkg lib/iface, type Remote interface { Close, Encode, Flush }
pkg lib/iface, type Remote interface, Close() error
pkg lib/iface, type Remote interface, Encode([]byte) (int, error)
pkg lib/iface, type Remote interface, Flush()
pkg lib/iface, type WithErr interface { Code, Error }
pkg lib/iface, type WithErr interface, Code() int
pkg lib/iface, type WithErr interface, Error() string
)"},
      // Another package's interface as its documentation step left it: the
      // unexported method is gone, with -a too unless that package is listed.
      {"wrap",
       {"lib/wrap"},
       0,
       "pkg lib/wrap, type Wrap interface { Exported, Extra }\n"
       "pkg lib/wrap, type Wrap interface, Exported()\n"
       "pkg lib/wrap, type Wrap interface, Extra()\n"},
      {"wrap -a",
       {"-a", "lib/wrap"},
       0,
       "pkg lib/wrap, type Wrap interface { Exported, Extra }\n"
       "pkg lib/wrap, type Wrap interface, Exported()\n"
       "pkg lib/wrap, type Wrap interface, Extra()\n"},
      // A file whose package clause is not the last path element is skipped.
      {"yaml.next", {"lib/yaml.next"}, 0, "pkg lib/yaml.next, func Kept()\n"},
      // A major-version element names no package: lib/ver/v2 declares ver,
      // and its importers call it ver.
      {"major version",
       {"lib/usever", "lib/ver/v2"},
       0,
       "pkg lib/usever, func Of(*ver.T) *ver.T\n"
       "pkg lib/usever, var V *ver.T\n"
       "pkg lib/usever, var Vs []*ver.T\n"
       "pkg lib/ver/v2, func New() *T\n"
       "pkg lib/ver/v2, method (*T) Next() *T\n"
       "pkg lib/ver/v2, type T struct\n"
       "pkg lib/ver/v2, type T struct, N int\n"},
      // Chains that lead back to themselves end without a type, not a loop.
      {"loops",
       {"lib/loops"},
       0,
       "pkg lib/loops, type I interface, unexported methods\n"
       "pkg lib/loops, type J interface, unexported methods\n"
       "pkg lib/loops, var A unknown-type\n"
       "pkg lib/loops, var B unknown-type\n"
       "pkg lib/loops, var F unknown-type\n"
       "pkg lib/loops, var G unknown-type\n"},
      {"pos",
       {"-pos", "lib/codec"},
       0,
       "pos lib/codec, " + src + "/lib/codec/codec.go, 1, 343\n"
       "pkg lib/codec, const Second Duration, 127\n"
       "pkg lib/codec, func NewHeader() *Header, 153\n"
       "pkg lib/codec, func Readers() []*Reader, 260\n"
       "pkg lib/codec, method (Header) Name() string, 204\n"
       "pkg lib/codec, type Coder interface { Encode }, 49\n"
       "pkg lib/codec, type Coder interface, Encode([]byte) (int, error), 68\n"
       "pkg lib/codec, type Duration int64, 105\n"
       "pkg lib/codec, type Header struct, 21\n"
       "pkg lib/codec, type Header struct, N int, 36\n"
       "pkg lib/codec, type Reader struct, 238\n"
       "pkg lib/codec, type Stream interface { Close, Encode }, 301\n"
       "pkg lib/codec, type Stream interface, Close() error, 328\n"
       "pkg lib/codec, type Stream interface, Encode([]byte) (int, error), 68\n"},
      // Several contexts: a line everywhere once, others once per context;
      // cgo files only in cgo contexts, _linux files and a constraint.
      {"custom contexts", {"-custom_ctx", "linux-amd64,linux-amd64-cgo,windows-386-cgo,linux-386", "lib/osfiles", "lib/cgopkg"}, 0, R"(pkg lib/cgopkg (linux-386), func WithoutC()
pkg lib/cgopkg (linux-amd64), func WithoutC()
pkg lib/cgopkg (linux-amd64-cgo), func WithC()
pkg lib/cgopkg (windows-386-cgo), func WithC()
pkg lib/cgopkg, func Plain()
pkg lib/osfiles (linux-386), func NotWindows()
pkg lib/osfiles (linux-386), func OnLinux()
pkg lib/osfiles (linux-amd64), func NotWindows()
pkg lib/osfiles (linux-amd64), func OnLinux()
pkg lib/osfiles (linux-amd64-cgo), func NotWindows()
pkg lib/osfiles (linux-amd64-cgo), func OnLinux()
pkg lib/osfiles (windows-386-cgo), func OnWindows()
pkg lib/osfiles, func Common()
)"},
      {"builtin contexts", {"-default_ctx=false", "lib/osfiles", "lib/cgopkg"}, 0, R"(pkg lib/cgopkg (darwin-386), func WithoutC()
pkg lib/cgopkg (darwin-386-cgo), func WithC()
pkg lib/cgopkg (darwin-amd64), func WithoutC()
pkg lib/cgopkg (darwin-amd64-cgo), func WithC()
pkg lib/cgopkg (freebsd-386), func WithoutC()
pkg lib/cgopkg (freebsd-amd64), func WithoutC()
pkg lib/cgopkg (linux-386), func WithoutC()
pkg lib/cgopkg (linux-386-cgo), func WithC()
pkg lib/cgopkg (linux-amd64), func WithoutC()
pkg lib/cgopkg (linux-amd64-cgo), func WithC()
pkg lib/cgopkg (linux-arm), func WithoutC()
pkg lib/cgopkg (windows-386), func WithoutC()
pkg lib/cgopkg (windows-amd64), func WithoutC()
pkg lib/cgopkg, func Plain()
pkg lib/osfiles (darwin-386), func NotWindows()
pkg lib/osfiles (darwin-386-cgo), func NotWindows()
pkg lib/osfiles (darwin-amd64), func NotWindows()
pkg lib/osfiles (darwin-amd64-cgo), func NotWindows()
pkg lib/osfiles (freebsd-386), func NotWindows()
pkg lib/osfiles (freebsd-amd64), func NotWindows()
pkg lib/osfiles (linux-386), func NotWindows()
pkg lib/osfiles (linux-386), func OnLinux()
pkg lib/osfiles (linux-386-cgo), func NotWindows()
pkg lib/osfiles (linux-386-cgo), func OnLinux()
pkg lib/osfiles (linux-amd64), func NotWindows()
pkg lib/osfiles (linux-amd64), func OnLinux()
pkg lib/osfiles (linux-amd64-cgo), func NotWindows()
pkg lib/osfiles (linux-amd64-cgo), func OnLinux()
pkg lib/osfiles (linux-arm), func NotWindows()
pkg lib/osfiles (linux-arm), func OnLinux()
pkg lib/osfiles (windows-386), func OnWindows()
pkg lib/osfiles (windows-amd64), func OnWindows()
pkg lib/osfiles, func Common()
)"},
      // The custom list wins over -default_ctx; extra parts leave cgo off.
      {"custom over default", {"-default_ctx=true", "-custom_ctx", "linux-amd64-cgo-x", "lib/cgopkg"}, 0,
       "pkg lib/cgopkg, func Plain()\npkg lib/cgopkg, func WithoutC()\n"},
      // Outside the standard library an exported interface may embed an
      // unexported one: its exported methods join, its unexported ones
      // are not API. Through an interface of another package (as its
      // documentation step left it, see wrap) the exported ones stay.
      {"unexported embedded interfaces", {"lib/embeduser", "lib/embedpriv", "lib/badembed"}, 0, R"(pkg lib/badembed, type Outer interface { M }
pkg lib/badembed, type Outer interface, M()
pkg lib/embeduser, type Desc interface { Extra, Path, ProtoType }
pkg lib/embeduser, type Desc interface, Extra()
pkg lib/embeduser, type Desc interface, Path() string
pkg lib/embeduser, type Desc interface, ProtoType(FileDescriptor)
pkg lib/embeduser, type Sizer interface { Close, Name, Size }
pkg lib/embeduser, type Sizer interface, Close() error
pkg lib/embeduser, type Sizer interface, Name() string
pkg lib/embeduser, type Sizer interface, Size() int
pkg lib/embedpriv, type FileDescriptor interface, Path() string
pkg lib/embedpriv, type FileDescriptor interface, ProtoType(FileDescriptor)
pkg lib/embedpriv, type FileDescriptor interface, unexported methods
pkg lib/embedpriv, type Sized interface { Close, Name, Size }
pkg lib/embedpriv, type Sized interface, Close() error
pkg lib/embedpriv, type Sized interface, Name() string
pkg lib/embedpriv, type Sized interface, Size() int
)"},
      // A directory argument is listed under its declared package name.
      {"directory", {"./lib/dirpkg"}, 0, "pkg foo, func F()\n"},
      {"no such package", {"lib/nothere"}, 0, ""},
      {"no Go files", {"lib/empty"}, 0, ""},
      // The partial tree of a file with syntax errors is used.
      {"syntax errors", {"lib/bad"}, 0, "pkg lib/bad, func Broken()\npkg lib/bad, func Good()\n"},
      // Importing a package still loading does not walk it again.
      {"cycle, one context", {"lib/cycle/a"}, 0, "pkg lib/cycle/a, var X b.Y\n"},
      // No cursor lookup without a package; a position that does not read
      // as a number leaves a plain listing.
      {"cursor without package", {"-cursor_info", "a.go:10"}, 0, ""},
      {"cursor without position", {"-cursor_info", "a.go", "lib/yaml.next"}, 0, "pkg lib/yaml.next, func Kept()\n"},
      {"cursor with two packages", {"-cursor_info", "a.go:3", "lib/yaml.next", "lib/dirpkg"}, 0,
       "pkg lib/yaml.next, func Kept()\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cmdtest::Run r = api(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
}

TEST(Api, OptionsChangeWhatIsListed) {
  cmdtest::Run all = api({"lib/geom"});
  ASSERT_EQ(all.status, 0);

  // -a adds unexported declarations and what they promote.
  cmdtest::Run a = api({"-a", "lib/geom"});
  EXPECT_EQ(a.status, 0);
  for (const char* l : {"pkg lib/geom, const a ideal-int", "pkg lib/geom, const b ideal-string",
                        "pkg lib/geom, func pair() (int, string)", "pkg lib/geom, type Vec struct, f func(int, int) error",
                        "pkg lib/geom, method (*Outer) Norm() float64", "pkg lib/geom, type hidden interface { Area, x }"})
    EXPECT_TRUE(hasLine(a.out, l)) << l;
  for (const std::string& l : lines(all.out)) EXPECT_TRUE(hasLine(a.out, l)) << l;

  // A listed package is read with all its declarations under -a, and its
  // unexported interface methods reach the interfaces that embed it.
  cmdtest::Run both = api({"-a", "lib/wrap", "lib/iface"});
  EXPECT_TRUE(hasLine(both.out, "pkg lib/wrap, type Wrap interface { Exported, Extra, hidden }")) << both.out;
  EXPECT_TRUE(hasLine(both.out, "pkg lib/iface, type Partial interface { Exported, hidden }")) << both.out;

  // -e=false keeps only methods promoted from unexported types.
  cmdtest::Run e = api({"-e=false", "lib/geom"});
  EXPECT_TRUE(hasLine(e.out, "pkg lib/geom, method (Outer) Hidden()"));
  EXPECT_FALSE(hasLine(e.out, "pkg lib/geom, method (Vec) Norm() float64"));
  EXPECT_TRUE(hasLine(all.out, "pkg lib/geom, method (Vec) Norm() float64"));

  // -dep=false: other packages stay unresolved; -sep changes every part.
  cmdtest::Run d = api({"-dep=false", "-sep", " | ", "lib/geom"});
  EXPECT_TRUE(hasLine(d.out, "pkg lib/geom | const Timeout unknown-type"));
  EXPECT_TRUE(hasLine(d.out, "pkg lib/geom | type Vec struct | X float64"));
  EXPECT_TRUE(hasLine(d.out, "pkg lib/geom | func Scale(Vec, float64) Vec"));
  EXPECT_TRUE(hasLine(all.out, "pkg lib/geom, const Timeout codec.Duration"));

  // -o writes the lines to a file, the pos lines still to standard output.
  fs::path tmp = fs::temp_directory_path() / ("api_out_" + std::to_string(getpid()));
  fs::create_directories(tmp);
  cmdtest::Run o = api({"-pos", "-o", (tmp / "out.txt").string(), "lib/yaml.next"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "pos lib/yaml.next, " + src + "/lib/yaml.next/next.go, 1, 29\n");
  std::ifstream in(tmp / "out.txt");
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), "pkg lib/yaml.next, func Kept(), 20\n");
  // Several contexts write to standard output only.
  cmdtest::Run multi = api({"-default_ctx=false", "-o", (tmp / "multi.txt").string(), "lib/yaml.next"});
  EXPECT_EQ(multi.out, "pkg lib/yaml.next, func Kept()\n");
  EXPECT_FALSE(fs::exists(tmp / "multi.txt"));
  cmdtest::Run bad = api({"-o", (tmp / "no" / "such" / "out.txt").string(), "lib/yaml.next"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("no such file or directory"), std::string::npos) << bad.err;
  fs::remove_all(tmp);

  // -v adds log lines only.
  cmdtest::Run v = api({"-v", "lib/geom"});
  EXPECT_EQ(v.out, all.out);
  EXPECT_NE(v.err.find("package lib/geom => lib/geom, true\n"), std::string::npos) << v.err;
  EXPECT_TRUE(std::regex_search(v.err, std::regex("\ntime [0-9.]+(ns|µs|ms|s)\n$"))) << v.err;
}

TEST(Api, SharedPackagesAreParsedOncePerFileSet) {
  cmdtest::Run r = api({"-pos", "-default_ctx=false", "lib/osfiles", "lib/codec"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::map<std::string, int> parses;
  for (const std::string& l : lines(r.out))
    if (l.rfind("pos ", 0) == 0) parses[fs::path(l.substr(0, l.find(',', l.find(',') + 1))).filename().string()]++;
  // codec builds the same everywhere; osfiles per platform, cgo or not,
  // and once for the platforms without own files.
  EXPECT_EQ(parses["codec.go"], 1);
  EXPECT_EQ(parses["file_linux.go"], 3);
  EXPECT_EQ(parses["file_windows.go"], 2);
  EXPECT_EQ(parses["common.go"], 6);
  EXPECT_EQ(parses["tagged.go"], 4);
}

TEST(Api, Failures) {
  struct Fail {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{}, 2, "usage: korvana_stub api"},
      {{"-custom_ctx", "linux", "lib/codec"}, 1, "bad context: \"linux\"\n"},
      {{"-custom_ctx", "linux-amd64-gcc", "lib/codec"}, 1, "bad context: \"linux-amd64-gcc\"\n"},
      {{"-custom_ctx", "linux-amd64,", "lib/codec"}, 1, "bad context: \"\"\n"},
      // Counts of names and values that disagree.
      {{"lib/badconst"}, 1,
       "const \"A\", values: []ast.Expr{&ast.BasicLit{ValuePos:32, Kind:5, Value:\"1\"}}\n"},
      // A cycle meets a package still loading under its own context key.
      {{"-custom_ctx", "linux-amd64", "lib/cycle/a"}, 1, "import cycle loading package \"lib/cycle/a\"?\n"},
      {{"lib/badsel"}, 1, "can't resolve selector \"nowhere\" in interface lib/badsel.I\n"},
  };
  for (const Fail& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    cmdtest::Run r = api(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    if (c.err.back() == '\n') EXPECT_EQ(r.err, c.err);
    else EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
}

// The standard library never embeds an unexported interface in an exported
// one: in a package of the Go root that stays fatal.
TEST(Api, UnexportedEmbeddedInterfaceInGoRoot) {
  cmdtest::Options opt;
  opt.dir = src;
  opt.env = {"GOROOT=" + std::string(KORVANA_TESTDATA) + "/api/goroot", "GOPATH=/nonexistent", "GO111MODULE=off"};
  cmdtest::Run r = cmdtest::runTool({"api", "fakestd"}, opt);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "unexported embedded interface \"inner\" in exported interface fakestd.Outer; confused\n");
}

TEST(Api, StdNeedsTheGoTool) {
  cmdtest::Options opt;
  opt.dir = src;
  opt.env = {"PATH=/nonexistent"};
  cmdtest::Run r = cmdtest::runTool({"api", "std", "ignored"}, opt);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "exec: \"go\": executable file not found in $PATH\n");
}

// Operator chains thousands long and nesting beyond the parser's limit end
// with types or a parse error, not a stack overflow.
TEST(Api, LongAndDeepExpressions) {
  fs::path tmp = fs::temp_directory_path() / ("api_long_" + std::to_string(getpid()));
  fs::create_directories(tmp / "src" / "long");
  std::string chain = "\"a\"";
  for (int i = 0; i < 20000; i++) chain += " + \"a\"";
  std::string nums = "1";
  for (int i = 0; i < 20000; i++) nums += " * 2";
  {
    std::ofstream f(tmp / "src" / "long" / "long.go");
    f << "package long\n\nconst S = " << chain << "\nconst N = " << nums << " > 3\nvar V = " << chain << "\n";
  }
  {
    // The parser gives up on this file as a whole; the package goes on.
    std::ofstream f(tmp / "src" / "long" / "deep.go");
    f << "package long\n\nvar P = " << std::string(200000, '(') << "1" << std::string(200000, ')') << "\n";
  }
  cmdtest::Options opt;
  opt.dir = tmp.string();
  opt.env = {"GOPATH=" + tmp.string()};
  cmdtest::Run r = cmdtest::runTool({"api", "long"}, opt);
  EXPECT_EQ(r.status, 0) << r.err.substr(0, 2000);
  EXPECT_TRUE(hasLine(r.out, "pkg long, const S ideal-string")) << r.out.substr(0, 2000);
  EXPECT_TRUE(hasLine(r.out, "pkg long, const N bool"));
  EXPECT_TRUE(hasLine(r.out, "pkg long, var V string"));
  fs::remove_all(tmp);
}

}  // namespace
