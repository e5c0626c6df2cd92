// Type texts of outline records, one row per expression form.
#include "outline/type_text.h"

#include <gtest/gtest.h>

#include "gosrc/parser.h"

namespace {

// Parses small pieces of Go and compares the text the outline code builds from the tree with the
// wanted string. typeText takes a single expression from parseExpr, while funcTypeText takes the
// type of a function declaration and so needs a whole parsed file. Parse errors are ruled out
// before the tables of texts are compared, so a mismatch there points at the text and not at the
// syntax.
TEST(AstviewTypeText, ExpressionForms) {
  // The wanted text is rebuilt from the tree, not copied from src: [N+1]T gains spaces, a struct
  // tag is dropped, and a function or composite literal shrinks to its type and the word literal,
  // so T{1, 2} gives (T literal).
  struct {
    const char* src;
    const char* want;
  } cases[] = {
      {"T", "T"},
      {"pkg.T", "pkg.T"},
      {"*T", "*T"},
      {"[4]int", "[4]int"},
      {"[]T", "[]T"},
      {"[N+1]T", "[N + 1]T"},
      {"[-N]T", "[-N]T"},
      {"map[string][]*T", "map[string][]*T"},
      {"chan int", "chan int"},
      {"chan<- int", "chan<- int"},
      {"<-chan struct{}", "<-chan struct{}"},
      {"chan (<-chan int)", "chan (<-chan int)"},
      {"func(a, b int) (int, error)", "func(a, b int) (int, error)"},
      {"func() string", "func() string"},
      {"func() (err error)", "func() (err error)"},
      {"func(int, ...string)", "func(int, ...string)"},
      {"func(f func() int) func()", "func(f func() int) func()"},
      {"struct{x, y int; T}", "struct{x, y int; T}"},
      {"struct{ a int `json:\"a\"`; *pkg.T }", "struct{a int; *pkg.T}"},
      {"interface{Read(p []byte) (n int, err error)}", "interface{Read(p []byte) (n int, err error)}"},
      {"interface{ io.Reader; M() }", "interface{io.Reader; M()}"},
      {"interface{ ~int | ~string; String() string }", "interface{~int | ~string; String() string}"},
      {"List[T]", "List[T]"},
      {"Map[string, *List[int]]", "Map[string, *List[int]]"},
      {"(T)", "(T)"},
      {"f(a, b...)", "f(a, b...)"},
      {"unsafe.Sizeof(x)", "unsafe.Sizeof(x)"},
      {"s[1:2]", "s[1:2]"},
      {"s[:2:3]", "s[:2:3]"},
      {"s[1:]", "s[1:]"},
      {"x.(T)", "x.(T)"},
      {"func(x int) {}", "(func(x int) literal)"},
      {"T{1, 2}", "(T literal)"},
      {"[...]int{1}", "([...]int literal)"},
      {"'a'", "'a'"},
      {"\"s\"", "\"s\""},
      {"a << 2 | b", "a << 2 | b"},
  };
  for (const auto& c : cases) {
    gosrc::ExprResult r = gosrc::parseExpr(c.src);
    ASSERT_TRUE(r.errors.empty()) << c.src << ": " << r.err().message();
    EXPECT_EQ(outline::typeText(r.expr), c.want) << c.src;
  }
}

TEST(AstviewTypeText, WhatIsNoTypeIsBadExpr) {
  EXPECT_EQ(outline::typeText(nullptr), "(bad expr)");
  gosrc::ExprResult r = gosrc::parseExpr("T{a: 1}");
  ASSERT_TRUE(r.errors.empty());
  auto* lit = gosrc::as<gosrc::CompositeLit>(r.expr);
  ASSERT_NE(lit, nullptr);
  ASSERT_EQ(lit->elts.size(), 1u);
  // The element a: 1 is a key and value pair, a node the parser accepts inside a literal but which
  // has no text as a type. The literal around it does have one.
  EXPECT_EQ(outline::typeText(lit->elts[0]), "(bad expr)");
  EXPECT_EQ(outline::typeText(gosrc::parseExpr("T{}").expr), "(T literal)");
}

// Generic functions show their type parameters before the signature.
TEST(AstviewTypeText, TypeParameters) {
  gosrc::FileSet fset;
  gosrc::ParseResult r = gosrc::parseFile(
      fset, "g.go", "package g\nfunc Map[K comparable, V any, S ~[]V](m map[K]V, s S) []K { return nil }\n", 0);
  ASSERT_TRUE(r.ok()) << r.err().message();
  auto* fn = gosrc::as<gosrc::FuncDecl>(r.file->decls[0]);
  ASSERT_NE(fn, nullptr);
  // Only the type is passed in, so the name Map does not appear and the type parameters follow
  // func directly.
  EXPECT_EQ(outline::funcTypeText(fn->type), "func[K comparable, V any, S ~[]V](m map[K]V, s S) []K");
}

}  // namespace
