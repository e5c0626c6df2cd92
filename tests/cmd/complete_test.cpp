// complete: candidates at the cursor over fixture packages and the Go
// root's standard packages, the selector members compared with what the
// standard library's type checker computes (tests/oracle/complete).
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include "../base/go_oracle.h"
#include "base/fs.h"
#include "base/goroot.h"
#include "base/strings.h"
#include "run_tool.h"

namespace {

using cmdtest::runTool;

// Runs the complete command on Go source with a cursor offset and checks the candidates it prints,
// one per line as kind,name,type. The source is the fixture package, where a marker text gives the
// cursor, or a buffer sent on standard input. Both routes meet in one helper that builds the
// arguments and the environment. Results are compared as whole lines, or cut to kind and name and
// sorted where type and order do not matter. The oracle tests take their expected names from a Go
// program and skip when there is no toolchain.
const std::string kDir = std::string(KORVANA_TESTDATA) + "/complete/p";

// The first occurrence of marker counts, so a marker must be unique in the source or come first
// there. The result is a byte offset, as the cursor argument needs.
int offsetIn(const std::string& src, const std::string& marker, int at) {
  size_t i = src.find(marker);
  EXPECT_NE(i, std::string::npos) << marker;
  return static_cast<int>(i) + at;
}

// An absent stdinText makes the command read the file on disk, while a present one, even if empty,
// adds -cursor_stdin. GOPATH points at a directory that should not exist, so packages installed on
// the machine cannot add candidates.
cmdtest::Run complete(const std::string& dir, const std::string& file, int offset,
                      const std::optional<std::string>& stdinText = std::nullopt, bool json = false) {
  std::vector<std::string> args = {"complete", "-cursor", file + ":" + std::to_string(offset)};
  if (stdinText) args.push_back("-cursor_stdin");
  if (json) args.push_back("-json");
  args.push_back(".");
  cmdtest::Options opt;
  opt.dir = dir;
  opt.stdinText = stdinText.value_or("");
  opt.env = {"GOPATH=/nonexistent"};
  return runTool(args, opt);
}

// The candidates of the fixture package p at marker + at.
cmdtest::Run inFixture(const std::string& marker, int at) {
  std::string src = *base::readFile(kDir + "/p.go");
  return complete(kDir, "p.go", offsetIn(src, marker, at));
}

// A buffer for p.go given on standard input, the cursor at its end.
cmdtest::Run inBuffer(const std::string& text, bool json = false) {
  // The size of the text is the offset just past its last byte, so the buffer ends exactly where
  // typing stopped.
  return complete(kDir, "p.go", static_cast<int>(text.size()), text, json);
}

std::vector<std::string> lines(const std::string& out) {
  std::vector<std::string> v;
  // Splitting after the final newline leaves an empty piece, which is dropped so that empty output
  // gives an empty list.
  for (std::string_view l : base::split(out, "\n"))
    if (!l.empty()) v.push_back(std::string(l));
  return v;
}

// "kind,name" of each line, sorted.
std::vector<std::string> kindsAndNames(const std::string& out) {
  std::vector<std::string> v;
  for (const std::string& l : lines(out)) {
    // Cuts at the second comma, counted from the front because a type may hold commas itself.
    // "method,At,func(i int) int" becomes "method,At"; a line without a second comma stays whole.
    size_t second = l.find(',', l.find(',') + 1);
    v.push_back(l.substr(0, second));
  }
  std::sort(v.begin(), v.end());
  return v;
}

bool has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

TEST(CompleteOracle, PackageSelectorListsTheExportedNames) {
  // Offset 8 is the length of "strings.", so the cursor follows the dot and the prefix is still
  // empty.
  cmdtest::Run r = inFixture("strings.ToUpper", 8);
  ASSERT_EQ(r.status, 0) << r.err;
  std::optional<std::string> want = go_oracle::run("complete/main.go", "scope strings");
  if (!want) GTEST_SKIP() << "no Go toolchain";
  EXPECT_EQ(kindsAndNames(r.out), lines(*want));
}

TEST(CompleteOracle, AddressableValueOffersTheMethodSetOfItsPointer) {
  cmdtest::Run r = inFixture("b.Reset", 2);
  ASSERT_EQ(r.status, 0) << r.err;
  std::optional<std::string> want = go_oracle::run("complete/main.go", "members bytes Buffer true");
  if (!want) GTEST_SKIP() << "no Go toolchain";
  // Two empty lists would compare equal, so the oracle must have named some members first.
  ASSERT_FALSE(lines(*want).empty());
  EXPECT_EQ(kindsAndNames(r.out), lines(*want));
}

TEST(CompleteOracle, UnimportedStandardPackageOffersItsNamesWithTheImport) {
  // There is no import clause and the function is never closed, so the package has to be found
  // from the bare name json.
  std::string text = "package p\n\nfunc f() {\n\tjson.";
  cmdtest::Run r = inBuffer(text);
  ASSERT_EQ(r.status, 0) << r.err;
  std::optional<std::string> want = go_oracle::run("complete/main.go", "scope encoding/json");
  if (!want) GTEST_SKIP() << "no Go toolchain";
  EXPECT_EQ(kindsAndNames(r.out), lines(*want));
  cmdtest::Run j = inBuffer(text, true);
  // The type is matched only as far as the parameter name, which leaves the spelling of the
  // parameter's type open.
  EXPECT_NE(j.out.find("{\"kind\": \"func\", \"name\": \"Marshal\", \"type\": \"func(v "), std::string::npos) << j.out;
  // The closing brace in the pattern makes import the last key of its object.
  EXPECT_NE(j.out.find("\"package\": \"encoding/json\", \"import\": \"encoding/json\"}"), std::string::npos);
}

// The wanted entries carry the type and must equal a whole output line. The absent ones leave it
// out, so a candidate offered with an unexpected type is still caught.
struct Case {
  const char* name;
  std::string marker;  // the cursor sits at marker + at in p.go
  int at;
  std::vector<std::string> want;     // lines present
  std::vector<std::string> absent;   // "kind,name" not offered
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case's name instead of
// the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CompleteFixture : public ::testing::TestWithParam<Case> {};

TEST_P(CompleteFixture, Offers) {
  const Case& c = GetParam();
  cmdtest::Run r = inFixture(c.marker, c.at);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> got = lines(r.out);
  std::vector<std::string> named = kindsAndNames(r.out);
  for (const std::string& w : c.want) EXPECT_TRUE(has(got, w)) << w << "\n" << r.out;
  for (const std::string& a : c.absent) EXPECT_FALSE(has(named, a)) << a << "\n" << r.out;
}

// In each case the cursor stands where a name begins, so the prefix is empty and scope and context
// alone decide. "Outer{Name" with 6 is just after the brace, and "_ = early" with 4 just before
// early. At the start of "early := 1" the variable is not offered yet, since Go begins its scope
// after the statement.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompleteFixture,
    ::testing::Values(
        Case{"promoted_fields_and_methods", "o.Name", 2,
             {"field,Depth,int", "field,Inner,p.Inner", "field,Name,string", "field,hidden,bool",
              "method,Probe,func() string", "method,Reset,func()"},
             {"method,Push"}},
        Case{"generic_instance_substitutes_its_argument", "l.Push", 2,
             {"method,At,func(i int) int", "method,Push,func(v int)", "field,items,[]int"},
             {"method,Probe"}},
        Case{"statement_start", "\tearly := 1", 1,
             {"var,b,bytes.Buffer", "var,param,int", "var,result,string", "func,use,func(param int) (result string)",
              "type,Outer,struct{p.Inner; Name string}", "package,strings,", "keyword,for,", "keyword,return,",
              "builtin,append,", "type,int,int", "const,true,untyped bool"},
             {"var,early", "var,late"}},
        Case{"locals_after_the_cursor_are_not_offered", "_ = early", 4, {"var,early,int"},
             {"var,late", "keyword,for"}},
        Case{"struct_literal_keys", "Outer{Name", 6, {"field,Inner,p.Inner", "field,Name,string"},
             {"keyword,for", "field,Depth"}},
        Case{"method_expressions_of_a_type", "Inner.Probe", 6, {"method,Probe,func() string"},
             {"method,Reset", "field,Depth"}}));

TEST(Complete, PrefixMatchesFirstThenOtherCaseThenByName) {
  cmdtest::Run r = inBuffer("package p\n\nimport \"fmt\"\n\nfunc f() {\n\tvar printer, PrIvate int\n\t_, _ = printer, PrIvate\n\tfmt.Pr");
  ASSERT_EQ(r.status, 0) << r.err;
  // The helper sorts, so this checks the set alone; the locals with the same prefix must not
  // appear behind the selector. The next check covers which line comes first.
  EXPECT_EQ(kindsAndNames(r.out), (std::vector<std::string>{"func,Print", "func,Printf", "func,Println"}));
  EXPECT_TRUE(base::hasPrefix(r.out, "func,Print,func(")) << r.out;

  r = inBuffer("package p\n\nfunc f() {\n\tvar printer, PrIvate, Prx int\n\t_, _, _ = printer, PrIvate, Prx\n\tpr");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> got;
  // Cutting at the last comma drops the type but keeps the printed order: "var,printer,int"
  // becomes "var,printer".
  for (const std::string& l : lines(r.out)) got.push_back(l.substr(0, l.rfind(',')));
  // For the prefix pr, names matching in case come first and sort by name whatever their kind, so
  // printer stands between print and println. PrIvate and Prx match only when case is ignored and
  // follow.
  EXPECT_EQ(got, (std::vector<std::string>{"builtin,print", "var,printer", "builtin,println", "var,PrIvate", "var,Prx"}));
}

TEST(Complete, IncompleteLinesStillComplete) {
  cmdtest::Run r = inBuffer("package p\n\nimport \"bytes\"\n\nfunc f() {\n\tvar b bytes.Buffer\n\tb.");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(has(kindsAndNames(r.out), "method,WriteString")) << r.out;
  std::string mid = "package p\n\nimport \"bytes\"\n\nfunc f() {\n\tvar b bytes.Buffer\n\tif b.";
  // The cursor is in the middle here: the unfinished if header is followed by a further statement
  // and the closing brace.
  r = complete(kDir, "p.go", static_cast<int>(mid.size()), mid + "\n\tx := 1\n}\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(has(kindsAndNames(r.out), "method,Len")) << r.out;
}

TEST(Complete, NothingToOfferPrintsNothing) {
  // The cursor is in a comment, in an open string, after a number, and after a name that nothing
  // matches.
  for (const std::string& text : {std::string("package p\n\n// fmt."), std::string("package p\n\nvar s = \"fmt."),
                                  std::string("package p\n\nvar n = 12"), std::string("package p\n\nvar x = zzz")}) {
    cmdtest::Run r = inBuffer(text);
    EXPECT_EQ(r.status, 0) << text << r.err;
    EXPECT_EQ(r.out, "") << text;
    // JSON output is empty as well, not an empty list.
    EXPECT_EQ(inBuffer(text, true).out, "") << text;
  }
}

// Typing a selector anywhere in a file of the Go root: the file given with
// its line cut just after the selector's first letter still offers the
// name written there, whatever the parser makes of the cut line.
TEST(Complete, SelectorsOfAStandardFileCutWhileTyped) {
  const std::string file = base::goroot::inUse() + "/src/strings/replace.go";
  base::Result<std::string> text = base::readFile(file);
  ASSERT_TRUE(text.ok()) << file;
  const std::string& src = *text;
  // Group 1 is the operand and group 2 the selected name. The regex is a named object because the
  // iterator keeps a pointer to it.
  std::regex selector(R"(\b([A-Za-z_]\w*)\.([A-Za-z_]\w*))");
  int probed = 0, index = 0;
  for (auto it = std::sregex_iterator(src.begin(), src.end(), selector); it != std::sregex_iterator(); ++it) {
    // Takes every third match to limit the number of runs; index also counts matches that are
    // skipped below.
    if (index++ % 3 != 0) continue;
    size_t at = static_cast<size_t>(it->position(2)) + 1;
    size_t lineStart = src.rfind('\n', at) + 1, lineEnd = src.find('\n', at);
    std::string line = src.substr(lineStart, lineEnd - lineStart);
    std::string_view code = base::trimSpace(line);
    // Comments, literals and imports are no selectors.
    if (base::hasPrefix(code, "//") || line.find_first_of("\"`'") != std::string::npos) continue;
    // Drops the rest of the line but keeps its newline and what follows, so brackets opened on the
    // line may stay unclosed.
    std::string cut = src.substr(0, at) + src.substr(lineEnd);
    cmdtest::Options opt;
    opt.stdinText = cut;
    opt.env = {"GOPATH=/nonexistent"};
    cmdtest::Run r = runTool({"complete", "-cursor", "replace.go:" + std::to_string(at), "-cursor_stdin", "strings"}, opt);
    probed++;
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    bool offered = false;
    // The commas on both sides make the full name match, not a part of a longer one.
    for (const std::string& l : lines(r.out)) offered |= l.find("," + it->str(2) + ",") != std::string::npos;
    EXPECT_TRUE(offered) << it->str(0) << " at " << at << ":\n" << r.out;
  }
  // Guards against a pattern or filter that skips nearly everything and lets the loop pass
  // unproven.
  EXPECT_GT(probed, 20);
}

// Range over functions came with Go 1.23 (and with it package iter).
TEST(Complete, RangeOverFuncVariableHasItsElementType) {
  if (!base::isDir(base::goroot::inUse() + "/src/iter")) GTEST_SKIP() << "the Go root has no range over functions";
  std::string dir = std::string(KORVANA_TESTDATA) + "/complete/rangefunc";
  std::string src = *base::readFile(dir + "/r.go");
  // Offset 9 is the length of "total += ", so the cursor stands before v with an empty prefix.
  cmdtest::Run r = complete(dir, "r.go", offsetIn(src, "total += v", 9));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(has(lines(r.out), "var,v,float64")) << r.out;
}

}  // namespace
