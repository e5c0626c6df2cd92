// check: the errors of a small package (tests/testdata/check/words, clean
// as it is) after one mutation each, word for word as go/types reports
// them through tests/oracle/check; the clean package, -json, -tests and
// -cursor_stdin.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "base/fs.h"
#include "base/process.h"
#include "base/strings.h"
#include "run_tool.h"

namespace fs = std::filesystem;

namespace {

using cmdtest::runTool;

const std::string kFixture = std::string(KORVANA_TESTDATA) + "/check/words";

class Check : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    work_ = fs::temp_directory_path() / ("check_test_" + std::to_string(getpid()));
    fs::create_directories(work_);
    oracle_ = (work_ / "oracle").string();
    base::ProcessSpec spec;
    spec.path = *base::lookPath("go");
    spec.args = {"build", "-o", oracle_, "main.go"};
    spec.dir = std::string(KORVANA_SOURCE_DIR) + "/tests/oracle/check";
    spec.env = {"GO111MODULE=off", "GOFLAGS="};
    spec.captureStderr = true;
    base::ProcessResult r = base::runProcess(spec);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  }
  static void TearDownTestSuite() { fs::remove_all(work_); }

  // A workspace holding the fixture as package "words", with words.go's
  // text changed by edit; the package directory.
  std::string workspace(const std::string& from, const std::string& to, const std::string& file = "words.go") {
    fs::path gopath = work_ / std::to_string(next_++);
    fs::path dir = gopath / "src" / "words";
    fs::create_directories(dir);
    fs::copy(kFixture, dir);
    gopath_ = gopath.string();
    std::string path = (dir / file).string();
    std::string src = *base::readFile(path);
    if (!from.empty()) {
      size_t at = src.find(from);
      EXPECT_NE(at, std::string::npos) << from;
      if (at != std::string::npos) src.replace(at, from.size(), to);
      EXPECT_FALSE(base::writeFile(path, src));
    }
    return dir.string();
  }

  // A workspace holding one file, p.go, as package "p"; its directory.
  std::string package(const std::string& src) {
    fs::path gopath = work_ / std::to_string(next_++);
    fs::path dir = gopath / "src" / "p";
    fs::create_directories(dir);
    gopath_ = gopath.string();
    EXPECT_FALSE(base::writeFile((dir / "p.go").string(), src));
    return dir.string();
  }

  cmdtest::Run check(const std::string& dir, std::vector<std::string> args, const std::string& stdinText = "") {
    args.insert(args.begin(), "check");
    cmdtest::Options opt;
    opt.dir = dir;
    opt.stdinText = stdinText;
    opt.env = {"GOPATH=" + gopath_, "GO111MODULE=off", "GOFLAGS="};
    return runTool(args, opt);
  }

  // The oracle's lines for the package in dir, without its "== ." header.
  // crashed (when given) tells whether go/types gave up with a panic, as
  // Go 1.19's does on some cycles.
  std::string oracle(const std::string& dir, bool tests = false, bool* crashed = nullptr) {
    base::ProcessSpec spec;
    spec.path = oracle_;
    if (tests) spec.args.push_back("-tests");
    spec.args.push_back(".");
    spec.dir = dir;
    spec.env = {"GOPATH=" + gopath_, "GO111MODULE=off", "GOFLAGS="};
    spec.captureStdout = true;
    spec.captureStderr = crashed != nullptr;
    base::ProcessResult r = base::runProcess(spec);
    if (crashed) *crashed = r.exitCode != 0 && r.stderrText.find("panic: ") != std::string::npos;
    std::string out = r.stdoutText;
    EXPECT_TRUE(base::hasPrefix(out, "== .\n")) << out;
    return out.substr(std::min(out.size(), std::string("== .\n").size()));
  }

  static inline fs::path work_;
  static inline std::string oracle_;
  static inline int next_ = 0;
  std::string gopath_;
};

TEST_F(Check, CleanPackageSaysNothing) {
  std::string dir = workspace("", "");
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{}, {"."}, {"-tests"}, {"words"}}) {
    cmdtest::Run r = check(dir, args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

struct Mutation {
  const char* name;
  std::string from, to;
};

TEST_F(Check, MutationsReadAsGoTypesWordsThem) {
  const Mutation cases[] = {
      {"DeletedImport", "\t\"sort\"\n", ""},
      {"MissingArgument", "strings.Repeat(word+\" \", total)", "strings.Repeat(word+\" \")"},
      {"UndefinedName", "counts[strings.ToLower(w)]++", "counts[strings.ToLower(word)]++"},
      {"AssignmentMismatch", "total = times", "total = word"},
      {"DeletedClosingBrace", "\treturn counts\n}\n", "\treturn counts\n"},
      {"UnusedVariableAndImport", "\tvar words []string\n", "\tvar words []string\n\tvar spare int\n\t_ = sort.Ints\n"},
      {"ShiftOfUntypedConstantToFloat", "\tvar total int\n",
       "\tvar total int\n\tvar ratio float64 = 1 << times\n\tscale := 1.0 << times\n\t_, _ = ratio, scale\n"},
      {"InitializationCycle", "// Count returns", "var first = second\nvar second = first\n\n// Count returns"},
      // Type inference failing at each of its steps: an argument's type, a
      // constraint's core type, untyped constants of two kinds, a method,
      // the function type a generic function is assigned to, an interface
      // type argument that has more methods than the parameter's.
      {"TypeInference", "// Count returns",
       "func pair[P any](a, b P) P { return a }\nfunc first[S ~[]E, E any](s S) E { var e E; return e }\n"
       "type Setter interface{ Set(int) }\nfunc set[T Setter](t T) {}\n"
       "type I1[T any] interface{ m1(T) }\ntype I2[T any] interface {\n\tI1[T]\n\tm2(T)\n}\n"
       "func takesI1[T any](I1[T]) {}\nvar V2 I2[int]\n"
       "var _ = pair(1, \"x\")\nvar _ = pair(1, 2.5)\nvar _ = first(3)\nvar _ func(int, string) = pair\n"
       "func _() {\n\tset(3)\n\ttakesI1(V2)\n\tvar s []string\n\t_ = first(s) + 1\n}\n\n// Count returns"},
      // Selectors and struct literal keys that name nothing: a name equal
      // but for case, an unexported one of another package, a pointer to an
      // interface or to a type parameter, a method expression.
      {"MisspelledSelectors", "// Count returns",
       "type point struct{ X, yy int }\nfunc (point) Norm() int { return 0 }\nvar pt point\n"
       "var _ = pt.x + pt.YY + pt.norm() + pt.z\nvar _ = point{x: 1, Yy: 2}\nvar _ = point.norm\n"
       "var _ = strings.Builder{buf: nil}\nfunc _(b strings.Builder, i *interface{ M() }) {\n\t_, _ = b.buf, i.M\n}\n"
       "func _[T any](p *T) { _ = p.m }\n\n// Count returns"},
      // Receivers: an alias of an instance, directly and through a pointer;
      // a receiver type argument that is no name; more of them than the
      // type has type parameters.
      {"ReceiversOfInstances", "// Count returns",
       "type gen[P any] struct{}\ntype inst = gen[int]\ntype instPtr = *gen[int]\n"
       "func (inst) m1() {}\nfunc (_ *inst) m2() {}\nfunc (instPtr) m3() {}\nfunc (gen[*int]) m4() {}\n"
       "func (gen[_, _]) m5() {}\n\n// Count returns"},
      // Type sets: comparable keeps the comparable terms only (none of
      // ~[]byte), a constraint mentioning a type its set lacks, one of no
      // types.
      {"ConstraintTypeSets", "// Count returns",
       "func same[T interface {\n\tcomparable\n\t~[]byte\n}](x T) bool { return x == x }\n"
       "type number interface {\n\t~int | float64\n\tfloat64\n}\nfunc num[T number]() {}\nvar _ = num[int]\n"
       "type none interface {\n\tint\n\tstring\n}\nfunc nothing[T none]() {}\nvar _ = nothing[int]\n\n// Count returns"},
      // Labels a break or continue cannot name: one of no enclosing loop
      // (which stays unused), the blank one.
      {"BranchLabels", "// Count returns",
       "func labels() {\nL1:\n\tif true {\n\t\tfor {\n\t\t\tcontinue L1\n\t\t}\n\t}\n_:\n\tfor {\n\t\tbreak _\n\t}\n}\n\n// Count returns"},
      // Values of type parameters: no type assertion or switch on them; one
      // named as a predeclared type says it is a type parameter.
      {"TypeParameterValues", "// Count returns",
       "func values[T any, int any](x T, n int) {\n\t_ = x.(string)\n\tswitch x.(type) {\n\t}\n"
       "\tvar s string = n\n\t_ = s\n}\n\n// Count returns"},
  };
  for (const Mutation& m : cases) {
    SCOPED_TRACE(m.name);
    std::string dir = workspace(m.from, m.to);
    std::string want = oracle(dir);
    ASSERT_FALSE(want.empty());
    cmdtest::Run r = check(dir, {});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(r.out, want);
  }
}

// Cycles among declarations: where each is reported, its follow-up lines
// and their order, and the cycles that are none.
TEST_F(Check, DeclarationCyclesReadAsGoTypesWordsThem) {
  struct Case {
    const char* name;
    std::string src;
  };
  const Case cases[] = {
      {"InitializationThroughFunctionsAndMethods",
       "package p\n\nfunc f1() int { return x1 }\n\nvar x1 = f1()\n\nvar s int = s\n\n"
       "var x6, x7 = f2()\nvar x8 = x7\n\nfunc f2() (int, int) { return f3(), 0 }\nfunc f3() int { return x8 }\n\n"
       "type T struct{}\n\nfunc (T) m() int { _ = x9; _ = x10; return 0 }\n\nvar x9 = T.m\nvar t T\nvar x10 = t.m\n\n"
       "var x11 = func() int { return x11 }()\n\nconst c0 = c1\nconst c1 = c0\n"},
      {"ValuesThroughSignaturesAndTypes",
       "package p\n\nvar arr = f()\n\nfunc f() [len(arr)]int\n\n"
       "var r = newReader()\n\nfunc newReader() r\n\nvar c14 T14\n\ntype T14 [len(c14)]byte\n\n"
       "type T1 [len(x1)]int\n\nvar x1 T1\n"},
      {"TypesContainingThemselves",
       "package p\n\nimport \"unsafe\"\n\ntype (\n\tI1 interface{ I2 }\n\tI2 interface{ I3 }\n\tI3 interface{ I1 }\n)\n\n"
       "type E2[P any] struct{ _ P }\n\ntype T2 struct {\n\t_ E2[T2]\n}\n\n"
       "type A1 struct {\n\t_ [unsafe.Sizeof(B1{})]int\n}\n\ntype B1 struct {\n\t_ [unsafe.Sizeof(A1{})]int\n}\n"},
      {"TypesDefinedAsThemselves",
       "package p\n\ntype self1[P any] self1[P]\n\n"
       "type T4 T5\ntype T5 = T6\ntype T6 = T4\n\ntype A B\ntype B A\n"},
      {"OperationsOnTypesStillDeclared",
       "package p\n\nimport \"unsafe\"\n\ntype T1 [unsafe.Sizeof(T1(42))]int\n\n"
       "type T8 struct {\n\tf T9\n}\ntype T9 [unsafe.Sizeof(new(T8).f)]int\n\ntype PP *struct{ PP.f }\n\n"
       "type S0 struct{ g int }\n\nfunc (S0) m1(x S0.m1) {}\nfunc (S0) m3() (x *S0.m3) { return }\n\n"
       "var _ = S0.foo\nvar _ = S0.g\n"},
      {"ReceiversAndFunctionOnlyNames",
       "package main\n\nimport (\n\t\"time\"\n\t\"unsafe\"\n)\n\ntype T3 struct{}\n\n"
       "func (T3, T3, T3) _()    {}\nfunc (a, b, c T3) _()    {}\nfunc (*time.Time) m()    {}\n\n"
       "type ptr *int\n\nfunc (*ptr) _() {}\n\ntype UP unsafe.Pointer\n\nfunc (*UP) m2() {}\n\nfunc (x interface{}) m() {}\n\n"
       "var init = 1\n\nconst main = 2\n\nfunc init()\n"},
      {"DuplicateMethodsAndLocalAliases",
       "package p\n\ntype I interface {\n\tm()\n\tm()\n}\n\nfunc _() {\n\ttype T0 func(T0)\n\ttype T1 = func(T1)\n"
       "\t_ = T0(nil)\n}\n\nfunc init(int) {}\n"},
      {"SizeOfAValueHoldingATypeStillDeclared",
       "package p\n\nimport \"unsafe\"\n\ntype A [unsafe.Sizeof(S{})]byte\n\ntype S struct {\n\ta A\n}\n"},
      {"ValuesInstantiatedAsTypes", "package p\n\nvar x int\n\ntype _ x[int]\n\nfunc f0[T any]() {}\n\nvar _ f0[int]\n"},
      {"ReceiversNamingAnInstance",
       "package p\n\ntype T[P any] struct{}\n\ntype A0 = T[int]\n\nfunc (A0) m()    {}\nfunc (_ *A0) n() {}\n"},
      {"SignaturesNamingTheirOwnFunctionAreNoCycle",
       "package p\n\nimport \"unsafe\"\n\nfunc g1() [unsafe.Sizeof(g1)]int\nfunc g2() [unsafe.Sizeof(x2)]int\n\n"
       "var x2 = g2\n\nfunc F1[T any](_ [unsafe.Sizeof(F1[int])]T) (res T) { return }\n\n"
       "func F2[T any](_ T) (res [unsafe.Sizeof(F2[string])]int) { return }\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = package(c.src);
    bool crashed = false;
    std::string want = oracle(dir, false, &crashed);
    if (crashed) continue;  // nothing to compare with
    cmdtest::Run r = check(dir, {});
    EXPECT_EQ(r.status, want.empty() ? 0 : 3) << r.err;
    EXPECT_EQ(r.out, want);
  }
}

// A message that names another position of the package ("already declared
// at p.go:5:10", from Go 1.20 on) names the file as the error lines do, not
// by the absolute path it was loaded under.
TEST_F(Check, PositionsInsideMessagesNameFilesAsErrorLinesDo) {
  std::string dir = package("package p\n\ntype T struct{}\n\nfunc (T) m() {}\nfunc (T) m() {}\n");
  std::string want = oracle(dir);
  ASSERT_NE(want, "");
  cmdtest::Run r = check(dir, {});
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_EQ(r.out, want);
}

TEST_F(Check, TestFilesOnlyWithTests) {
  std::string dir = workspace("t.Errorf(\"Echo = %q\", got)", "t.Errorf(\"Echo = %q\", gotten)", "words_test.go");
  cmdtest::Run plain = check(dir, {});
  EXPECT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.out, "");
  cmdtest::Run withTests = check(dir, {"-tests"});
  EXPECT_EQ(withTests.status, 3);
  EXPECT_EQ(withTests.out, oracle(dir, true));
  EXPECT_NE(withTests.out.find("words_test.go:7:"), std::string::npos) << withTests.out;
}

TEST_F(Check, JSONRecords) {
  std::string dir = workspace("// Count returns", "var first = second\nvar second = first\n\n// Count returns");
  std::string src = *base::readFile(dir + "/words.go");
  // The buffer from standard input wins over the file on disk: it drops
  // an import and leaves a brace open.
  std::string buffer = src;
  buffer.replace(buffer.find("\t\"sort\"\n"), 8, "\t\"os\"\n");
  buffer.erase(buffer.rfind('}'));
  cmdtest::Run r = check(dir, {"-json", "-cursor_stdin", "words.go"}, buffer);
  EXPECT_EQ(r.status, 3) << r.err;
  std::vector<std::string> lines;
  std::istringstream in(r.out);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_GE(lines.size(), 4u) << r.out;
  auto has = [&](const std::string& part) {
    for (const std::string& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("{\"file\":\"words.go\",\"line\":9,\"column\":5,\"kind\":\"type\",\"message\":\"initialization "
                  "cycle")) << r.out;
  EXPECT_TRUE(has("\"followUp\":[\"words.go:9:5: \\tfirst refers to")) << r.out;
  EXPECT_TRUE(has("\"kind\":\"syntax\"")) << r.out;
  EXPECT_TRUE(has("\"message\":\"\\\"os\\\" imported")) << r.out;
  EXPECT_TRUE(has("\"message\":\"undefined: sort\"") || has("\"message\":\"undeclared name: sort\"")) << r.out;
  for (const std::string& l : lines) {
    EXPECT_TRUE(base::hasPrefix(l, "{\"file\":\"words.go\",\"line\":")) << l;
    EXPECT_TRUE(base::hasSuffix(l, "]}")) << l;
  }
}

TEST_F(Check, FailedImportIsKindImport) {
  std::string dir = workspace("\t\"sort\"\n", "\t\"sort\"\n\t\"no/such/pkg\"\n");
  cmdtest::Run r = check(dir, {"-json"});
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.out.find("\"line\":6,\"column\":2,\"kind\":\"import\",\"message\":\"could not import no/such/pkg"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(check(dir, {}).out, oracle(dir));
}

}  // namespace
