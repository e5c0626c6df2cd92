// Single nodes as the API walker and the doc command print them, and the
// whole-file rewrites gofmt makes (doc comments, build lines, imports).
// Expected texts are gofmt's for the same input.
#include <gtest/gtest.h>

#include <string>

#include "gosrc/format.h"
#include "gosrc/parser.h"
#include "gosrc/printer.h"
#include "gosrc/release.h"

namespace gosrc {
namespace {

std::string printExpr(const std::string& src) {
  FileSet fset;
  ExprResult r = parseExprFrom(fset, "x.go", src, 0);
  if (!r.errors.empty()) return "parse error: " + r.err().message();
  auto out = printNode(fset, r.expr, gofmtConfig());
  return out.ok() ? *out : "print error: " + out.error().message();
}

TEST(PrinterNodes, Expressions) {
  const std::pair<const char*, const char*> cases[] = {
      // Blanks by precedence and nesting.
      {"a+b*c", "a + b*c"},
      {"a + b * c", "a + b*c"},
      {"(a+b)*c", "(a + b) * c"},
      {"a*b+c*d", "a*b + c*d"},
      {"-x+y", "-x + y"},
      {"x/ *p", "x / *p"},
      {"x & ^y", "x & ^y"},
      {"a<<b|c", "a<<b | c"},
      {"a==b&&c!=d||e<f", "a == b && c != d || e < f"},
      {"f(a+b, c*d)", "f(a+b, c*d)"},
      // Slices get blanks around colons only with binary indices.
      {"s[i+1:j-1]", "s[i+1 : j-1]"},
      {"s[lo:hi]", "s[lo:hi]"},
      {"s[:n+1]", "s[:n+1]"},
      {"m[k].f(x...)", "m[k].f(x...)"},
      {"x.(T)", "x.(T)"},
      {"[]int{1,2,3}", "[]int{1, 2, 3}"},
      {"map[string]int{\"a\":1}", "map[string]int{\"a\": 1}"},
      {"func(x int) int { return x*2 }", "func(x int) int { return x * 2 }"},
      {"struct{a int}{1}", "struct{ a int }{1}"},
      {"<-ch", "<-ch"},
      {"&T{}", "&T{}"},
      {"f[int, string](x)", "f[int, string](x)"},
      {"0X1P-2 + 0B101 + 1E3 + 0o17 + 007i", "0x1p-2 + 0b101 + 1e3 + 0o17 + 7i"},
      // Number literals as gofmt normalizes them: lower-case prefixes and
      // exponents, digits and separators kept, imaginary octal-looking
      // decimals without their leading zeros.
      {"0x_ab + 0X_AB + 1e+3 + 0XABCp+10 + 0O17 + 017 + 0_17 + 0x1P1i + 1E+3i", "0x_ab + 0x_AB + 1e+3 + 0xABCp+10 + 0o17 + 017 + 0_17 + 0x1p1i + 1e+3i"},
      {"0e0 + 00 + 0_0 + 0X_1P-2 + .5E3 + 0xaBcDeF + 0X.8P1 + 0B_1", "0e0 + 00 + 0_0 + 0x_1p-2 + .5e3 + 0xaBcDeF + 0x.8p1 + 0b_1"},
      {"0_7i + 00i + 0.i + 1_2.3_4E5_6 + 1_000i", "7i + 0i + 0.i + 1_2.3_4e5_6 + 1_000i"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(printExpr(in), want) << in;
}

// Type texts as nodeString shows them.
TEST(PrinterNodes, Types) {
  const std::pair<const char*, const char*> cases[] = {
      {"[]string", "[]string"},
      {"[4]int", "[4]int"},
      {"[...]T{1,2}", "[...]T{1, 2}"},
      {"map[string][]int", "map[string][]int"},
      {"chan int", "chan int"},
      {"chan<- int", "chan<- int"},
      {"<-chan int", "<-chan int"},
      {"chan (<-chan int)", "chan (<-chan int)"},
      {"func()", "func()"},
      {"func(a, b int, c ...string) (int, error)", "func(a, b int, c ...string) (int, error)"},
      {"func(int) string", "func(int) string"},
      {"*pkg.T", "*pkg.T"},
      {"interface{}", "interface{}"},
      {"struct{}", "struct{}"},
      {"struct{ A int }", "struct{ A int }"},
      {"struct {\nA int\nB, C string `tag:\"x\"`\n}", "struct {\n\tA    int\n\tB, C string `tag:\"x\"`\n}"},
      {"interface{ M() }", "interface{ M() }"},
      {"interface {\nM(x int) bool\nfmt.Stringer\n}", "interface {\n\tM(x int) bool\n\tfmt.Stringer\n}"},
      {"G[int, string]", "G[int, string]"},
      {"func(f func() error)", "func(f func() error)"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(printExpr(in), want) << in;
}

// go/printer.Fprint's defaults align with tabs (expected texts from
// go/printer).
TEST(PrinterNodes, FprintDefaults) {
  const std::pair<const char*, const char*> cases[] = {
      {"struct {\nA int // a\nBB string\n}", "struct {\n\tA\tint\n\tBB\tstring\n}"},
      {"func(a int, b ...string) (int, error)", "func(a int, b ...string) (int, error)"},
      {"map[string]interface {\nM()\n}", "map[string]interface {\n\tM()\n}"},
      {"0X1F", "0X1F"},
  };
  for (const auto& [in, want] : cases) {
    FileSet fset;
    ExprResult r = parseExprFrom(fset, "x.go", in, 0);
    ASSERT_TRUE(r.errors.empty()) << in;
    auto out = printNode(fset, r.expr, fprintConfig());
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(*out, want) << in;
  }
}

TEST(PrinterNodes, DeclarationsAlone) {
  FileSet fset;
  const char* src =
      "package p\n\n// F is documented.\nfunc F(a int) (b int) { // trailing\n\treturn a\n}\n\n"
      "type T struct {\n\tA int // a\n\tBB string\n}\n";
  ParseResult r = parseFile(fset, "p.go", src, ParseComments);
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(r.file->decls.size(), 2u);
  // Without the file's comment list a declaration prints its doc and field
  // comments from the nodes only.
  auto f = printNode(fset, r.file->decls[0], gofmtConfig());
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(*f, "// F is documented.\nfunc F(a int) (b int) {\n\treturn a\n}");
  auto t = printNode(fset, r.file->decls[1], gofmtConfig());
  ASSERT_TRUE(t.ok());
  EXPECT_EQ(*t, "type T struct {\n\tA  int // a\n\tBB string\n}");
  // With the comments in its range, inline comments come along.
  std::vector<const CommentGroup*> comments(r.file->comments.begin(), r.file->comments.end());
  auto c = printCommentedNode(fset, r.file->decls[0], comments, gofmtConfig());
  ASSERT_TRUE(c.ok());
  EXPECT_EQ(*c, "// F is documented.\nfunc F(a int) (b int) { // trailing\n\treturn a\n}");
}

TEST(PrinterNodes, UnsupportedNodes) {
  FileSet fset;
  EXPECT_FALSE(printNode(fset, nullptr).ok());
  ParseResult r = parseFile(fset, "p.go", "package p // c\n", ParseComments);
  ASSERT_TRUE(r.ok());
  ASSERT_FALSE(r.file->comments.empty());
  auto out = printNode(fset, r.file->comments[0]);
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(out.error().message(), "go/printer: unsupported node type *ast.CommentGroup");
}

TEST(Format, WholeFileRewrites) {
  const std::pair<const char*, const char*> cases[] = {
      // Build lines: //go:build derived from // +build, and the other way.
      {"// +build linux,386 darwin\n\npackage p\n",
       "//go:build (linux && 386) || darwin\n// +build linux,386 darwin\n\npackage p\n"},
      {"//go:build linux\n// +build windows\n\npackage p\n",
       "//go:build linux\n// +build linux\n\npackage p\n"},
      {"// Copyright x\n\n// +build !windows\n// +build amd64\n\n// Package p is p.\npackage p\n",
       "// Copyright x\n\n//go:build !windows && amd64\n// +build !windows,amd64\n\n// Package p is p.\npackage p\n"},
      {"//go:build (a || b) && !c\n\npackage p\n", "//go:build (a || b) && !c\n\npackage p\n"},
      // Doc comments: lists, code blocks, directives, headings, quotes.
      {"// Package p.\n//\n// Lists:\n//   * one\n//   * two\n//\n//  1) first\n//  2) second\npackage p\n",
       "// Package p.\n//\n// Lists:\n//\n//   - one\n//\n//   - two\n//\n//     1) first\n//     2) second\npackage p\n"},
      {"package p\n\n// F does things.\n// Example:\n//     x := F()\n// More text.\n//go:noinline\nfunc F() {}\n",
       "package p\n\n// F does things.\n// Example:\n//\n//\tx := F()\n//\n// More text.\n//\n//go:noinline\nfunc F() {}\n"},
      {"package p\n\n// Overview\n//\n// Text after an old heading.\n//\n// # New heading\n//\n// ``quoted''\nvar X int\n",
       "package p\n\n// Overview\n//\n// Text after an old heading.\n//\n// # New heading\n//\n// \xe2\x80\x9cquoted\xe2\x80\x9d\nvar X int\n"},
      {"package p\n\n/*\n   Block doc\n   with two lines.\n*/\nvar Y int\n",
       "package p\n\n/*\nBlock doc\nwith two lines.\n*/\nvar Y int\n"},
      // Import runs sorted, duplicates dropped, comments kept with their spec.
      {"package p\n\nimport (\n\t\"os\"\n\t\"fmt\" // f\n\t\"os\"\n\n\t\"b\"\n\t\"a\"\n)\n",
       "package p\n\nimport (\n\t\"fmt\" // f\n\t\"os\"\n\n\t\"a\"\n\t\"b\"\n)\n"},
      // Raw import paths that read the same quoted are printed quoted.
      {"package p\n\nimport (\n\t`os`\n\tx `fmt`\n)\n", "package p\n\nimport (\n\tx \"fmt\"\n\t\"os\"\n)\n"},
  };
  for (const auto& [in, want] : cases) {
    auto got = formatSource(in, "x.go");
    ASSERT_TRUE(got.ok()) << got.error().message();
    EXPECT_EQ(*got, want) << in;
    // gofmt's output is a fixed point.
    auto again = formatSource(*got, "x.go");
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again, *got) << in;
  }
}

// "type T[P C]" where "P C" also reads as an array length: gofmt's reading
// (type parameter list or array type) and layout, the trailing comma kept
// only where it is what makes a list of the brackets.
TEST(Format, TypeParameterListsAgainstArrayLengths) {
  const std::pair<const char*, const char*> cases[] = {
      // A type element on the right of P* or in a union makes a list.
      {"type _[P *struct{} | int] struct{}", "type _[P *struct{} | int] struct{}"},
      {"type _[P *T | ~int | V] struct{}", "type _[P *T | ~int | V] struct{}"},
      {"type _[P *~int] struct{}", "type _[P *~int] struct{}"},
      {"type _[P *(struct{})] struct{}", "type _[P *(struct{})] struct{}"},
      {"type _[P (T | ~int)] struct{}", "type _[P T | ~int] struct{}"},
      // A comma after the first parameter decides for a list.
      {"type _[P *T | T, Q T] struct{}", "type _[P *T | T, Q T] struct{}"},
      {"type _[P *T | U | V, Q any] struct{}", "type _[P *T | U | V, Q any] struct{}"},
      // Otherwise an array length.
      {"type _[P *T | T] struct{}", "type _ [P*T | T]struct{}"},
      {"type _[P * *struct{}] struct{}", "type _ [P * *struct{}]struct{}"},
      {"type _[P (*T)] struct{}", "type _ [P(*T)]struct{}"},
      {"type _[P *T | U + struct{}] struct{}", "type _ [P*T | U + struct{}]struct{}"},
      // The trailing comma of a single parameter.
      {"type _[P *T,] struct{}", "type _[P *T,] struct{}"},
      {"type _[P *T|*U,] struct{}", "type _[P *T | *U,] struct{}"},
      {"type _[P * *T,] struct{}", "type _[P **T,] struct{}"},
      {"type _[P *[]int,] struct{}", "type _[P *[]int] struct{}"},
      {"type _[P *T | []int,] struct{}", "type _[P *T | []int] struct{}"},
      {"type _[P *~int,] struct{}", "type _[P *~int] struct{}"},
      {"type _[P *interface{},] struct{}", "type _[P *interface{}] struct{}"},
      {"type _[P, Q *T,] struct{}", "type _[P, Q *T] struct{}"},
  };
  for (const auto& [in, want] : cases) {
    auto got = formatSource("package p\n\n" + std::string(in) + "\n", "x.go");
    ASSERT_TRUE(got.ok()) << in << ": " << got.error().message();
    EXPECT_EQ(*got, "package p\n\n" + std::string(want) + "\n") << in;
  }
}

// After a literal spanning lines the rest of its line is not aligned and a
// new section of aligned lines starts; go1.19's gofmt makes a blank of each
// column separator there, later ones a single blank.
TEST(Format, NoAlignmentAfterMultiLineLiterals) {
  const std::string src =
      "package p\n\nvar (\n\ta1 = 1 // c\n\tb1 = `x\ny` // d\n\tc1 = 33333 // e\n\td1 = 4 // f\n)\n\nfunc f() {\n\tx := `a\nb`   // e\n\tyy := 1 // f\n}\n";
  const std::pair<int, std::string> want[] = {
      {19, "package p\n\nvar (\n\ta1 = 1 // c\n\tb1 = `x\ny`  // d\n\tc1 = 33333 // e\n\td1 = 4     // f\n)\n\nfunc f() {\n\tx := `a\nb` // e\n\tyy := 1 // f\n}\n"},
      {26, "package p\n\nvar (\n\ta1 = 1 // c\n\tb1 = `x\ny` // d\n\tc1 = 33333 // e\n\td1 = 4     // f\n)\n\nfunc f() {\n\tx := `a\nb` // e\n\tyy := 1 // f\n}\n"},
  };
  for (const auto& [rel, text] : want) {
    setRelease(rel);
    auto got = formatSource(src, "x.go");
    ASSERT_TRUE(got.ok()) << got.error().message();
    EXPECT_EQ(*got, text) << "go1." << rel;
  }
  setRelease(0);
}

// gofmt's messages for the same inputs.
TEST(Format, SyntaxErrorsAreReported) {
  const std::pair<const char*, const char*> cases[] = {
      {"package p\n\nfunc f( {\n", "bad.go:3:9: expected ')', found '{'"},
      {"", "bad.go:1:1: expected 'package', found 'EOF'"},
      {"package p\nfunc f() { x := }\nfunc g() { y := ; z }\n",
       "bad.go:2:17: expected operand, found '}'\nbad.go:3:23: expected ';', found 'EOF'"},
  };
  for (const auto& [in, want] : cases) {
    auto got = formatSource(in, "bad.go");
    ASSERT_FALSE(got.ok()) << in;
    EXPECT_EQ(got.error().message(), want) << in;
  }
}

}  // namespace
}  // namespace gosrc

namespace gosrc {
namespace {

// Nodes added without positions (as import fixing adds them) print where
// the printer's estimate puts them; expected texts from go/printer on the
// same edit.
TEST(PrinterNodes, SynthesizedNodesWithoutPositions) {
  {
    FileSet fset;
    ParseResult r = parseFile(fset, "x.go",
                              "package p\n\nimport (\n\t\"os\" // os\n)\n\nfunc f() { os.Exit(1) }\n",
                              ParseComments);
    ASSERT_TRUE(r.ok());
    auto d = as<GenDecl>(r.file->decls[0]);
    ASSERT_NE(d, nullptr);
    Arena& a = fset.arena();
    auto spec = a.make<ImportSpec>();
    spec->path = a.make<BasicLit>();
    spec->path->litKind = Token::STRING;
    spec->path->value = "\"fmt\"";
    d->specs.push_back(a, spec);
    auto out = printNode(fset, r.file, PrinterConfig{});
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(*out, "package p\n\nimport (\n\t\"os\"\n\t\"fmt\" // os\n)\n\nfunc f() { os.Exit(1) }\n");
  }
  {
    FileSet fset;
    ParseResult r = parseFile(fset, "x.go", "package p\n\n// Doc.\nfunc f() {\n\tx := 1\n}\n", ParseComments);
    ASSERT_TRUE(r.ok());
    auto fd = as<FuncDecl>(r.file->decls[0]);
    ASSERT_NE(fd, nullptr);
    Arena& a = fset.arena();
    auto call = a.make<CallExpr>();
    call->fun = newIdent(a, "g");
    auto two = a.make<BasicLit>();
    two->litKind = Token::INT;
    two->value = "2";
    call->args.push_back(a, two);
    auto es = a.make<ExprStmt>();
    es->x = call;
    fd->body->list.push_back(a, es);
    auto vs = a.make<ValueSpec>();
    vs->names.push_back(a, newIdent(a, "v"));
    vs->type = newIdent(a, "int");
    auto gd = a.make<GenDecl>();
    gd->tok = Token::VAR;
    gd->specs.push_back(a, vs);
    r.file->decls.push_back(a, gd);
    auto out = printNode(fset, r.file, PrinterConfig{});
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(*out, "package p\n\n// Doc.\nfunc f() {\n\tx := 1\n\tg(2)\n}\n\nvar v int\n");
  }
}

}  // namespace
}  // namespace gosrc
