// The astview command: outline records, positions and type texts, both
// input modes, and its failures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "astview_check.h"
#include "run_tool.h"

namespace {

using cmdtest::runTool;

// Runs astview on small Go inputs and judges its output in two ways. The table cases compare
// standard output, standard error and status with literal text. The later tests pass the output to
// Checker together with the directory the tool ran in, so that positions are looked up in the same
// sources. One test feeds Checker faulty outlines to show that it rejects them, and the last
// generates its own inputs in a temporary directory.
const std::string kData = std::string(KORVANA_TESTDATA) + "/astview";

// The table fills these members by position, so their order must match the entries in kCases. An
// empty dir runs the tool in testdata/astview itself.
struct Case {
  const char* name;
  const char* dir;  // under testdata/astview
  std::vector<std::string> args;
  std::string stdinText;
  std::string out;
  std::string err;
  int status;
};

// Positions are file index, line and column, so an edit that shifts a fixture's text changes the
// expected records. The index follows the argument list across packages: a_test.go is file 1 in
// two_packages. File mode prints an @ line per argument, even for a repeated one, while -stdin
// prints none and outlines only the first name. A syntax error ends -stdin mode with status 3, but
// file mode still prints an outline with status 0, as binary_garbage shows. A factory such as NewT
// is listed both under Functions and under its type.
const Case kCases[] = {
    {"spec_example", "demo", {"astview", "a.go"}, "",
     "@a.go\n"
     "0,p,demo\n"
     "1,+m,Imports\n"
     "2,mm,fmt,0:3:8\n"
     "2,mm,os,0:4:8\n"
     "1,+v,Variables\n"
     "2,v,a,0:6:5@int\n"
     "2,v,b,0:6:5@int\n"
     "1,+c,Constants\n"
     "2,c,Max,0:8:7\n"
     "1,+f,Functions\n"
     "2,tf,NewT,0:17:1@func() *T\n"
     "2,f,Run,0:10:1@func() error\n"
     "1,i,R,0:21:1\n"
     "2,tm,Read,0:22:2\n"
     "1,s,T,0:12:1\n"
     "2,tv,x,0:13:2@int\n"
     "2,tv,y,0:13:5@int\n"
     "2,tf,NewT,0:17:1@func() *T\n"
     "2,tm,String,0:19:1@func() string\n",
     "", 0},
    {"two_packages", "twopkg", {"astview", "a.go", "a_test.go"}, "",
     "@a.go\n"
     "@a_test.go\n"
     "0,p,p\n"
     "1,+m,Imports\n"
     "2,mm,strings,0:3:8\n"
     "1,+f,Functions\n"
     "2,f,Up,0:5:1@func(s string) string\n"
     "0,p,p_test\n"
     "1,+m,Imports\n"
     "2,mm,strings,1:4:2\n"
     "2,mm,testing,1:5:2\n"
     "1,+f,Functions\n"
     "2,f,TestUp,1:8:1@func(t *testing.T)\n",
     "", 0},
    {"file_twice", "twopkg", {"astview", "a.go", "a.go"}, "",
     "@a.go\n"
     "@a.go\n"
     "0,p,p\n"
     "1,+m,Imports\n"
     "2,mm,strings,0:3:8\n"
     "1,+f,Functions\n"
     "2,f,Up,0:5:1@func(s string) string\n",
     "", 0},
    {"empty_file", "edges", {"astview", "empty.go"}, "", "@empty.go\n0,p,\n", "", 0},
    {"methods_no_functions_folder", "edges", {"astview", "methods_only.go"}, "",
     "@methods_only.go\n"
     "0,p,m\n"
     "1,t,T,0:3:1\n"
     "2,tm,A,0:5:1@func()\n"
     "2,tm,B,0:6:1@func(x int) (y int)\n",
     "", 0},
    {"factory_only", "edges", {"astview", "factory_only.go"}, "",
     "@factory_only.go\n"
     "0,p,f\n"
     "1,+f,Functions\n"
     "2,tf,Make,0:5:1@func() (T, error)\n"
     "1,s,T,0:3:1\n"
     "2,tf,Make,0:5:1@func() (T, error)\n",
     "", 0},
    {"grouped_declarations", "edges", {"astview", "grouped.go"}, "",
     "@grouped.go\n"
     "0,p,g\n"
     "1,t,A,0:3:1\n"
     "2,c,K,0:10:2@A\n"
     "2,c,L,0:11:2\n"
     "2,c,M,0:12:2\n"
     "1,s,B,0:3:1\n"
     "2,tv,x,0:5:12@int\n"
     "2,v,u,0:16:2\n"
     "2,v,v,0:16:2\n"
     "2,v,w,0:17:2@B\n"
     "1,i,C,0:3:1\n"
     "2,tm,M,0:6:15\n",
     "", 0},
    {"stdin_file_not_on_disk", "edges",
     {"astview", "-stdin", "nosuch.go", "ignored.go"},
     "package x\n\nimport \"fmt\"\n\nvar s string = fmt.Sprint(1)\n\nfunc F(n int) string { return s }\n",
     "0,p,x\n"
     "1,+m,Imports\n"
     "2,mm,fmt,0:3:8\n"
     "1,+v,Variables\n"
     "2,v,s,0:5:5@string\n"
     "1,+f,Functions\n"
     "2,f,F,0:7:1@func(n int) string\n",
     "", 0},
    {"empty_package", "edges", {"astview", "-stdin", "e.go"}, "package e\n", "0,p,e\n", "", 0},
    {"stdin_empty", "edges", {"astview", "-stdin", "x.go"}, "", "",
     "astview: x.go:1:1: expected 'package', found 'EOF'", 3},
    {"stdin_one_error", "edges", {"astview", "-stdin", "x.go"}, "package p\nfunc (\nvar x = \n", "",
     "astview: x.go:3:1: expected ')', found 'var'", 3},
    {"stdin_more_errors", "edges", {"astview", "-stdin", "x.go"}, "package p\nvar = 1\nconst = 2\ntype = 3\n", "",
     "astview: x.go:2:5: expected 'IDENT', found '=' (and 2 more errors)", 3},
    {"missing_file", "edges", {"astview", "empty.go", "nosuch.go"}, "", "",
     "astview:open nosuch.go: no such file or directory", 3},
    {"directory_as_file", "", {"astview", "edges"}, "", "", "astview:read edges: is a directory", 3},
    {"binary_garbage", "edges", {"astview", "garbage.go"}, "", "@garbage.go\n0,p,\n", "", 0},
    {"no_files", "", {"astview", "-stdin"}, "", "",
     "usage: korvana_stub astview [-stdin] files...\n  -stdin=false: input from stdin\n", 2},
};

class Astview : public ::testing::TestWithParam<Case> {};

TEST_P(Astview, Run) {
  const Case& c = GetParam();
  // The directory is the tool's working directory, which is why arguments and expected messages
  // use bare file names.
  cmdtest::Run r = runTool(c.args, {c.stdinText, kData + "/" + c.dir, {}});
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.err, c.err);
  EXPECT_EQ(r.status, c.status);
}

// The case name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Astview, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Methods on generic types sit under their type, type parameters and type
// sets are written out, and nothing is a "(bad expr)".
TEST(AstviewGeneric, MethodsUnderTheirTypes) {
  cmdtest::Run r = runTool({"astview", "list.go"}, {"", kData + "/generic", {}});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "@list.go\n"
            "0,p,generic\n"
            "1,+f,Functions\n"
            "2,tf,NewList,0:25:1@func[T any]() *List[T]\n"
            "2,f,Sum,0:37:1@func[N Number](xs ...N) (total N)\n"
            "1,s,List,0:13:1\n"
            "2,tv,head,0:14:2@*node[T]\n"
            "2,tv,size,0:15:2@int\n"
            "2,tf,NewList,0:25:1@func[T any]() *List[T]\n"
            "2,tm,Len,0:29:1@func() int\n"
            "2,tm,Push,0:27:1@func(v T)\n"
            "1,t,Map,0:23:1\n"
            "2,tm,Keys,0:33:1@func() []K\n"
            "2,tm,Len,0:31:1@func() int\n"
            "2,v,cache,0:39:5@Map[string, *List[int]]\n"
            "1,i,Number,0:4:1\n"
            "1,i,Ordered,0:8:1\n"
            "2,tm,Less,0:10:2\n"
            "1,s,Pair,0:41:1\n"
            "2,tv,First,0:42:2@A\n"
            "2,tv,Second,0:43:2@B\n"
            "1,s,node,0:18:1\n"
            "2,tv,val,0:19:2@T\n"
            "2,tv,next,0:20:2@*node[T]\n"
            "2,tm,last,0:35:1@func() bool\n");
  astviewcheck::Report rep = astviewcheck::Checker({"list.go"}, kData + "/generic").check(r.out);
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(rep.problems.empty()) << rep.problems.front();
  // Checker counts bad expressions without listing them as problems, so they need their own check.
  EXPECT_EQ(rep.badExprs, 0);
}

// A file with syntax errors still outlines in file mode: what parsed is
// there and every position it prints points at its name or keyword.
TEST(AstviewSyntaxErrors, FileModeOutlinesPartialTree) {
  cmdtest::Run r = runTool({"astview", "syntax_error.go"}, {"", kData + "/edges", {}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // Only fragments are compared here; the checker below covers the form and positions of the
  // remaining records.
  EXPECT_NE(r.out.find("0,p,broken\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("2,v,ok,0:3:5@int\n"), std::string::npos) << r.out;
  astviewcheck::Report rep = astviewcheck::Checker({"syntax_error.go"}, kData + "/edges").check(r.out);
  EXPECT_TRUE(rep.problems.empty()) << rep.problems.front();
}

// The checker used by the corpus run must itself catch misplaced positions.
TEST(AstviewChecker, CatchesWrongPositions) {
  // This outline must pass first, or a rejection below could come from the file record or the
  // directory rather than from the planted fault.
  const std::string good = "@a.go\n0,p,demo\n1,+v,Variables\n2,v,a,0:6:5@int\n";
  EXPECT_TRUE(astviewcheck::Checker({"a.go"}, kData + "/demo").check(good).problems.empty());
  const char* bad[] = {
      "@a.go\n0,p,demo\n1,+v,Variables\n2,v,a,0:6:6@int\n",          // off by one column
      "@a.go\n0,p,demo\n1,+f,Functions\n2,f,Run,0:10:2@func() error\n",  // not at func
      "@a.go\n0,p,demo\n1,s,T,0:12:1\n1,i,R,0:21:1\n",                 // types out of order
      "@a.go\n0,p,demo\n1,+f,Functions\n2,f,Run,0:10:1\n",             // missing type text
      "@a.go\n0,p,demo\n2,v,a,0:6:5@int\n",                             // item outside a folder
      "@a.go\n0,p,demo\n1,+m,Imports\n2,mm,fmt,0:4:8\n",                // points at "os"
  };
  // Each outline gets a new Checker because state from one check would carry into the next.
  for (const char* out : bad)
    EXPECT_FALSE(astviewcheck::Checker({"a.go"}, kData + "/demo").check(out).problems.empty()) << out;
}

}  // namespace

namespace {

// Every cut of a real file outlines in file mode: status 0 and a partial
// outline whose records and positions still hold.
TEST(AstviewSyntaxErrors, EveryCutOfAFileOutlines) {
  std::string src = astviewcheck::readText(kData + "/generic/list.go");
  // The next line cuts this clause off by length, so the file must begin with exactly this text.
  ASSERT_TRUE(src.starts_with("package generic\n"));
  src = src.substr(std::string_view("package generic").size());
  // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
  char tmpl[] = "/tmp/astview_cuts_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  std::vector<std::string> names;
  // Steps of 5 bytes also cut inside words, comments and strings. Cut 0 leaves a file with nothing
  // but its package clause.
  for (size_t cut = 0; cut <= src.size(); cut += 5) {
    std::string name = "cut" + std::to_string(cut) + ".go";
    // A package per cut, so each outlines in full.
    std::ofstream(dir + "/" + name, std::ios::binary) << "package cut" << cut << src.substr(0, cut);
    names.push_back(name);
  }
  std::vector<std::string> args = {"astview"};
  args.insert(args.end(), names.begin(), names.end());
  cmdtest::Run r = runTool(args, {"", dir, {}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // names is in the same order as the arguments, which the @ lines and the file indexes in
  // positions depend on.
  astviewcheck::Report rep = astviewcheck::Checker(names, dir).check(r.out);
  EXPECT_TRUE(rep.problems.empty()) << rep.problems.front();
  // Guards against an empty pass: an outline with hardly any records would raise few problems or
  // none.
  EXPECT_GT(rep.positions, 1000);
  // The directory must be empty before rmdir can remove it. The checks after mkdtemp are EXPECTs,
  // which do not return on failure, so this cleanup is still reached.
  for (const std::string& n : names) std::remove((dir + "/" + n).c_str());
  rmdir(dir.c_str());
}

}  // namespace
