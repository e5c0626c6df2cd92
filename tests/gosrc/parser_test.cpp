// Parser modes, entry points, error lists and bad input: partial trees and
// errors, never a crash, a hang or a stack overflow.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/fs.h"
#include "gosrc/ast_walk.h"
#include "gosrc/parser.h"
#include "gosrc/release.h"

namespace gosrc {
namespace {

// Names each source "t.go", which is why the expected messages in these tests start with that
// name. The caller supplies the file set and must keep it alive while it uses the tree, because
// identifier names are views into the source text the file set holds.
ParseResult parse(FileSet& fset, const std::string& src, unsigned mode = 0) {
  return parseFile(fset, "t.go", src, mode);
}

// Returns the first error as text, or "" when the source parses without one. The file set and the
// tree end with the call, so only the copied string gets out.
std::string firstError(const std::string& src, unsigned mode = AllErrors) {
  FileSet fset;
  ParseResult r = parse(fset, src, mode);
  return r.errors.empty() ? "" : r.errors[0].String();
}

// The counts in the Modes test depend on this text: four declarations (two import declarations, T
// and F), three import specs and four comment groups. A change here must be carried over there.
// BadInputGivesErrorsAndATree also cuts it at many offsets.
const char* kSample = R"(// Package doc.
package p

import (
	"fmt" // line comment
	os "os"
)

import "strings"

// T doc.
type T struct {
	A int // a comment
}

func F() { fmt.Println(os.Args, strings.ToUpper("x")) }
)";

// Parses the same sample under one mode at a time, each in its own file set, so that a difference
// in the tree comes from the mode alone.
TEST(Parser, Modes) {
  {
    FileSet fset;
    ParseResult r = parse(fset, kSample, PackageClauseOnly);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.file->name->name, "p");
    EXPECT_TRUE(r.file->decls.empty());
    EXPECT_TRUE(r.file->comments.empty());
  }
  {
    FileSet fset;
    ParseResult r = parse(fset, kSample, ImportsOnly);
    ASSERT_TRUE(r.ok());
    // Two declarations but three imports: the parenthesized declaration holds fmt and os, the
    // single one holds strings. The imports list is flat and runs in source order across
    // declarations, so index 2 is the spec of the second declaration. T and F must not appear.
    ASSERT_EQ(r.file->decls.size(), 2u);
    ASSERT_EQ(r.file->imports.size(), 3u);
    EXPECT_EQ(r.file->imports[1]->name->name, "os");
    EXPECT_EQ(r.file->imports[2]->path->value, "\"strings\"");
  }
  {
    FileSet fset;
    ParseResult r = parse(fset, kSample, ParseComments);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.file->decls.size(), 4u);
    ASSERT_NE(r.file->doc, nullptr);
    EXPECT_EQ(r.file->doc->text(), "Package doc.\n");
    // The four groups are the package doc, the one behind "fmt", the doc of T and the one behind
    // field A. Those attached to a node as doc or line comment are counted in this list too.
    EXPECT_EQ(r.file->comments.size(), 4u);
    EXPECT_EQ(r.file->imports[0]->comment->text(), "line comment\n");
    auto* td = as<GenDecl>(r.file->decls[2]);
    ASSERT_NE(td, nullptr);
    ASSERT_NE(td->doc, nullptr);
    EXPECT_EQ(td->doc->text(), "T doc.\n");
    auto* st = as<StructType>(as<TypeSpec>(td->specs[0])->type);
    EXPECT_EQ(st->fields->list[0]->comment->text(), "a comment\n");
  }
  {
    // Without ParseComments no comment reaches the tree.
    FileSet fset;
    ParseResult r = parse(fset, kSample, 0);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.file->comments.empty());
    EXPECT_EQ(r.file->doc, nullptr);
  }
  {
    FileSet fset;
    ParseResult r = parse(fset, kSample, SkipObjectResolution);
    ASSERT_TRUE(r.ok());
    // The file scope and the unresolved list are both products of object resolution, so skipping
    // it has to leave both unset, while the parse itself still succeeds.
    EXPECT_EQ(r.file->scope, nullptr);
    EXPECT_TRUE(r.file->unresolved.empty());
  }
}

TEST(Parser, SourceKeptOnceAndIdentifiersAreViews) {
  FileSet fset;
  std::string src = kSample;
  ParseResult r = parse(fset, src);
  ASSERT_TRUE(r.ok());
  TokenFile* tf = fset.file(r.file->package);
  ASSERT_NE(tf, nullptr);
  std::string_view text = tf->source();
  EXPECT_EQ(text, src);
  const char* name = r.file->name->name.data();
  // Compares addresses, not contents: the name has to point into the text kept by the file set. A
  // parser that copied names would pass a string comparison but fail here.
  EXPECT_TRUE(name >= text.data() && name < text.data() + text.size());
  // Two parses in one file set get consecutive bases.
  ParseResult r2 = parse(fset, "package q\n");
  // The extra 1 gives the first file's end position, base + size, to that file alone, so the next
  // file starts just after it.
  EXPECT_EQ(fset.file(r2.file->package)->base(), tf->base() + tf->size() + 1);
}

// goimports and pkgs parse on several threads into one file set.
TEST(Parser, ConcurrentParsesShareAFileSet) {
  FileSet fset;
  // Sized before the threads start, so each thread writes its own element and the vector never
  // reallocates under them.
  std::vector<ParseResult> results(16);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < results.size(); i++) {
    // The index is captured by value because the loop goes on changing it while the threads run.
    // The file set and the results are shared by reference.
    threads.emplace_back([&, i] {
      results[i] = parseFile(fset, "f" + std::to_string(i) + ".go",
                             "package p" + std::to_string(i) + "\nvar x = " + std::to_string(i) + "\n", 0);
    });
  }
  // The results may be read only after each thread has finished writing its element.
  for (auto& t : threads) t.join();
  std::set<int> bases;
  for (size_t i = 0; i < results.size(); i++) {
    ASSERT_TRUE(results[i].ok());
    File* f = results[i].file;
    TokenFile* tf = fset.file(f->package);
    ASSERT_NE(tf, nullptr);
    EXPECT_EQ(tf->name(), "f" + std::to_string(i) + ".go");
    EXPECT_EQ(f->name->name, "p" + std::to_string(i));
    // "package " takes eight bytes, so the name starts at column 9. A position looked up in
    // another thread's file would give the wrong file name here.
    EXPECT_EQ(fset.position(f->name->pos()).String(), "f" + std::to_string(i) + ".go:1:9");
    bases.insert(tf->base());
  }
  // A base handed out twice would collapse in the set and leave fewer than 16 entries.
  EXPECT_EQ(bases.size(), results.size());
}

TEST(Parser, ErrorLimitsAndListText) {
  std::string src = "package p\n";
  for (int i = 0; i < 30; i++) src += "var = 1 ; var = 2\n";  // two errors per line
  {
    FileSet fset;
    ParseResult r = parse(fset, src, 0);
    // One error per line, and parsing stops after more than ten.
    EXPECT_EQ(r.errors.size(), 11u);
    // Neighbours are enough to compare: errors on the same line would stand next to each other in
    // a list ordered by position.
    for (size_t i = 1; i < r.errors.size(); i++) EXPECT_NE(r.errors[i].pos.line, r.errors[i - 1].pos.line);
    // The message shows the first error and counts the rest: 11 errors give "and 10 more". The
    // column is 5 because "var " fills the first four.
    EXPECT_EQ(r.err().message(), "t.go:2:5: expected 'IDENT', found '=' (and 10 more errors)");
  }
  {
    FileSet fset;
    ParseResult r = parse(fset, src, AllErrors);
    // The 30 bad lines give more than 60 errors, so with AllErrors neither the one-per-line filter
    // nor the early stop applies.
    EXPECT_GT(r.errors.size(), 60u);
  }
  // An empty list still has a text, but the error made from it must test false, so that callers
  // can use it as a success check.
  ErrorList empty;
  EXPECT_EQ(empty.String(), "no errors");
  EXPECT_FALSE(empty.err());
}

// Columns count from 1 in bytes. In "var x = 1 2" the second number is the eleventh byte, hence
// 2:11. In the argument list case, the tab, f, the parenthesis and a take columns 1 to 4, so the
// newline is reported at 3:5.
TEST(Parser, Messages) {
  struct {
    std::string src;
    const char* want;
  } cases[] = {
      {"", "t.go:1:1: expected 'package', found 'EOF'"},
      {"package p\n\nfoo", "t.go:3:1: expected declaration, found foo"},
      {"package p\nvar x = 1 2", "t.go:2:11: expected ';', found 2"},
      {"package p\nvar x = )", "t.go:2:9: expected operand, found ')'"},
      {"package p\nfunc f() { x := }", "t.go:2:17: expected operand, found '}'"},
      {"package p\nfunc f() {\n\tf(a\n\t)\n}", "t.go:3:5: missing ',' before newline in argument list"},
  };
  // Default mode: one error per line, so the first one found stays first.
  for (const auto& c : cases) EXPECT_EQ(firstError(c.src, 0), c.want) << c.src;
}

// What gofmt -e of go1.19 and of go1.26 report for the same inputs: the
// whole error list of each ("" for none), the release chosen by setRelease.
TEST(Parser, MessagesFollowTheRelease) {
  // The releases differ in position as well as wording. For a lone "var x", 1.19 points at the
  // name, 2:5, and 1.26 at the newline behind it, 2:6. Some inputs are errors in only one of the
  // two, which is why either list may be empty.
  struct {
    const char* src;
    const char* go119;
    const char* go126;
  } cases[] = {
      {"package p\nconst x int", "t.go:2:7: missing constant value", ""},
      {"package p\nvar x\nvar (\n\ty\n)", "t.go:2:5: missing variable type or initialization\nt.go:4:2: missing variable type or initialization",
       "t.go:2:6: expected type, found newline\nt.go:4:3: expected type, found newline"},
      {"package p\nfunc f() { a.b, c[1] := 1, 2 }", "t.go:2:12: expected identifier on left side of :=\nt.go:2:17: expected identifier on left side of :=", ""},
      {"package p\nvar x = []int", "t.go:2:9: expected expression", ""},
      {"package p\nvar _ = [...]byte(\"foo\")", "t.go:2:10: expected array length, found '...'", ""},
      {"package p\nfunc f(a int, b) {}", "t.go:2:8: mixed named and unnamed parameters", "t.go:2:16: missing parameter type"},
      {"package p\nfunc f(a, b int, []int)", "t.go:2:8: mixed named and unnamed parameters", "t.go:2:18: missing parameter name"},
      {"package p\nfunc f[P any, Q](x P) {}", "t.go:2:15: all type parameters must be named", "t.go:2:16: missing type constraint"},
      {"package p\nfunc f[P any, []int]() {}", "t.go:2:15: all type parameters must be named", "t.go:2:15: missing type parameter name"},
      {"package p\nfunc f(a ...int, b) (...int)",
       "t.go:2:8: mixed named and unnamed parameters",
       "t.go:2:10: can only use ... with final parameter\nt.go:2:19: missing parameter type\nt.go:2:22: invalid use of ..."},
      {"package p\nfunc f() { go f; defer 1 }",
       "t.go:2:16: function must be invoked in go statement\nt.go:2:25: function must be invoked in defer statement",
       "t.go:2:16: expression in go must be function call\nt.go:2:25: expression in defer must be function call"},
      {"package p\nvar _ = x[::3]", "t.go:2:11: 2nd index required in 3-index slice",
       "t.go:2:11: middle index required in 3-index slice"},
      {"package p\nvar _ = x[1:2:]", "t.go:2:14: 3rd index required in 3-index slice",
       "t.go:2:14: final index required in 3-index slice"},
      {"package p\nimport \"a b\"\nimport fmt\nimport 1", "t.go:2:8: invalid import path: \"a b\"\nt.go:3:11: expected 'STRING', found newline\nt.go:4:1: expected ';', found 'import'",
       "t.go:3:11: missing import path\nt.go:4:8: import path must be a string"},
      {"package p\nvar x int\nimport \"fmt\"", "t.go:3:1: expected declaration, found 'import'",
       "t.go:3:1: imports must appear before other declarations"},
      {"package p\ntype T struct { *(p.T) }", "", "t.go:2:18: cannot parenthesize embedded type"},
      {"package p\nfunc f() { if var x = 1; x {} }", "t.go:2:19: var declaration not allowed in 'IF' initializer",
       "t.go:2:19: var declaration not allowed in if initializer"},
      {"package p\nfunc f() { switch x.(type) { case *a.: } }",
       "t.go:2:38: expected 'IDENT', found ':'\nt.go:2:40: expected ':', found '}'\nt.go:2:43: expected ';', found 'EOF'\n"
       "t.go:2:43: expected '}', found 'EOF'",
       "t.go:2:38: expected selector or type assertion, found ':'\nt.go:2:40: expected ':', found '}'\n"
       "t.go:2:43: expected ';', found 'EOF'\nt.go:2:43: expected '}', found 'EOF'"},
      // The semicolon before a comment that ends the line: at the comment,
      // or at the line's end.
      {"package p\nvar _ = f(a // c\n)", "t.go:2:13: missing ',' before newline in argument list",
       "t.go:2:17: missing ',' before newline in argument list"},
  };
  // The release is not an argument of the parse but a setting that stays in force for the parses
  // that follow, so it is set once before each run over the table.
  for (int rel : {19, 26}) {
    setRelease(rel);
    for (const auto& c : cases) {
      FileSet fset;
      ParseResult r = parse(fset, c.src, AllErrors);
      std::string got;
      // The newline goes between errors only, so the joined text has none at the end and stays ""
      // for a source without errors.
      for (const SyntaxError& e : r.errors) got += (got.empty() ? "" : "\n") + e.String();
      EXPECT_EQ(got, rel == 19 ? c.go119 : c.go126) << "go1." << rel << ": " << c.src;
    }
  }
  // Resets the setting so that later tests don't run with release 26. The loop uses EXPECT rather
  // than ASSERT, so a failed case doesn't return before this line.
  setRelease(0);
}

TEST(Parser, ParseExpr) {
  ExprResult r = parseExpr("a + b*c");
  ASSERT_TRUE(r.errors.empty());
  auto* b = as<BinaryExpr>(r.expr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->op, Token::ADD);
  // Multiplication binds tighter, so the tree is a + (b*c): the sum is the root and the product
  // its right operand.
  EXPECT_EQ(as<BinaryExpr>(b->y)->op, Token::MUL);

  // Types are accepted wherever an expression is parsed, so these must give no error although most
  // of them are not values.
  for (const char* typ : {"[]int", "map[string]chan<- int", "func(int) error", "struct{ x int }", "x.(T)"}) {
    ExprResult t = parseExpr(typ);
    EXPECT_TRUE(t.errors.empty()) << typ << ": " << t.err().message();
  }
  // One expression has to use up the whole input; a leftover token is reported against 'EOF'.
  // There is no file name here, so the position prints as a bare 1:3.
  ExprResult bad = parseExpr("a b");
  EXPECT_EQ(bad.err().message(), "1:3: expected 'EOF', found b");
  ExprResult empty = parseExpr("");
  // Even empty input yields an expression node beside the error, so callers need not expect null.
  EXPECT_NE(empty.expr, nullptr);
  EXPECT_EQ(empty.err().message(), "1:1: expected operand, found 'EOF'");
}

// One file set shared by the parseDir calls. It is allocated once and never deleted, so trees that
// refer to its text stay valid until the process ends.
FileSet& dirFileSet() {
  static FileSet* f = new FileSet();
  return *f;
}

TEST(Parser, ParseDir) {
  auto dir = base::mkdirTemp(base::tempDir(), "parsedir-");
  ASSERT_TRUE(dir.ok());
  const std::string d = dir.value();
  // These helpers return an error value that tests false on success, hence ASSERT_FALSE.
  ASSERT_FALSE(base::writeFile(d + "/a.go", "package a\n"));
  ASSERT_FALSE(base::writeFile(d + "/b.go", "package a\nvar X = 1\n"));
  ASSERT_FALSE(base::writeFile(d + "/a_test.go", "package a_test\n"));
  ASSERT_FALSE(base::writeFile(d + "/bad.go", "package a\nvar = \n"));
  ASSERT_FALSE(base::writeFile(d + "/notes.txt", "package a\n"));
  // A directory with a .go name: it must be passed over, not opened as a source file. notes.txt
  // checks the same for a wrong extension.
  ASSERT_FALSE(base::mkdir(d + "/sub.go"));

  DirResult all = parseDir(dirFileSet(), d, nullptr, 0);
  // a.go and b.go form package a, and a_test.go forms a_test, since files are grouped by their
  // package clause and not by directory.
  ASSERT_EQ(all.pkgs.size(), 2u);
  EXPECT_EQ(all.pkgs["a"]->files.size(), 2u);  // bad.go is left out
  EXPECT_EQ(all.pkgs["a_test"]->files.count(d + "/a_test.go"), 1u);
  EXPECT_EQ(all.first.message(), d + "/bad.go:2:5: expected 'IDENT', found '='");

  // The filter runs before parsing: bad.go is never read as Go source, so its error disappears as
  // well. What remains is a.go and b.go, a single package.
  DirResult some = parseDir(dirFileSet(), d, [](const base::FileInfo& fi) { return fi.name != "bad.go" && fi.name.find("_test") == std::string::npos; }, 0);
  EXPECT_EQ(some.pkgs.size(), 1u);
  EXPECT_FALSE(some.first);

  DirResult missing = parseDir(dirFileSet(), d + "/nope", nullptr, 0);
  EXPECT_TRUE(missing.pkgs.empty());
  EXPECT_TRUE(missing.first);
  base::removeAll(d);
}

// A file that can't be read gives no tree at all, unlike one with syntax errors, where a partial
// tree comes back. err() covers both kinds of failure.
TEST(Parser, ReadErrors) {
  FileSet fset;
  ParseResult r = parseFile(fset, "/nonexistent/x.go", 0);
  EXPECT_EQ(r.file, nullptr);
  EXPECT_EQ(r.err().message(), "open /nonexistent/x.go: no such file or directory");
  ParseResult d = parseFile(fset, base::tempDir(), 0);
  EXPECT_EQ(d.file, nullptr);
  EXPECT_TRUE(d.readError);
}

// What the toolchain reports for deeply nested input; the parse must
// neither overflow the stack nor take long.
TEST(Parser, DeepNesting) {
  // "var x = " is eight bytes, so nesting starts at column 9. The parentheses fail at 9 + 100000 =
  // 100009, but the brackets already at 9 + 50000, half as deep. The blocks start at column 10 and
  // fail at 1009, the 1000th brace, where object resolution stops them and not the parser. The
  // last two sources are deep but must be accepted.
  struct {
    std::string src;
    const char* want;
  } cases[] = {
      {"package p\nvar x = " + std::string(100000, '(') + "1" + std::string(100000, ')'),
       "t.go:2:100009: exceeded max nesting depth"},
      {"package p\nvar x = " + std::string(100000, '[') + std::string(100000, ']') + "int{}",
       "t.go:2:50009: exceeded max nesting depth"},
      {"package p\nfunc f() " + std::string(100000, '{') + std::string(100000, '}'),
       "t.go:2:1009: exceeded max scope depth during object resolution"},
      {"package p\nvar x = " + std::string(200000, '*') + "p", "t.go:2:100009: exceeded max nesting depth"},
      {"package p\nvar x = T" + std::string(100000, '{') + std::string(100000, '}'), ""},
      {"package p\nvar x = " + std::string(20000, '(') + "1" + std::string(20000, ')'), ""},
  };
  for (const auto& c : cases) {
    FileSet fset;
    ParseResult r = parse(fset, c.src, AllErrors);
    ASSERT_NE(r.file, nullptr);
    // Only the first error counts, as the rest follow from giving up midway. The failure message
    // shows 40 bytes of the source, which can be 200 KB long.
    EXPECT_EQ(r.errors.empty() ? "" : r.errors[0].String(), c.want) << c.src.substr(0, 40);
  }
}

TEST(Parser, BadInputGivesErrorsAndATree) {
  std::vector<std::string> inputs;
  // Binary garbage, deterministic.
  std::string garbage;
  // Unsigned arithmetic wraps around in a defined way, so this generator gives the same 20000
  // bytes in each run and a failure can be repeated.
  uint32_t x = 7;
  for (int i = 0; i < 20000; i++) {
    x = x * 1103515245 + 12345;
    garbage += static_cast<char>(x >> 16);
  }
  // The order matters: the checks at the end pick the two long inputs by index, 4 and 5. New
  // inputs belong after those.
  inputs.push_back(garbage);
  inputs.push_back("package p\n" + garbage);
  // The explicit length of 24 keeps the text behind the embedded NUL; without it the string would
  // end there.
  inputs.push_back(std::string("package p\nvar x = \"a\0b\"\n", 24));
  // Bytes that are not valid UTF-8, first inside a string literal, then as a lead byte cut off in
  // a function name.
  inputs.push_back("package p\nvar x = \"\xff\xfe\"\nfunc \xc3(");
  // A 10 MB line: one long string literal, and one long expression.
  inputs.push_back("package p\nvar s = \"" + std::string(10 << 20, 'a') + "\"\n");
  std::string list = "package p\nvar n = []int{1";
  while (list.size() < (10u << 20)) list += ", 1";
  inputs.push_back(list + "}");
  // Truncations of a real file at every 7th byte.
  std::string src = kSample;
  // Starts at length 0, so the empty source is among the inputs.
  for (size_t i = 0; i < src.size(); i += 7) inputs.push_back(src.substr(0, i));

  for (const std::string& in : inputs) {
    FileSet fset;
    ParseResult r = parse(fset, in, ParseComments | AllErrors);
    ASSERT_NE(r.file, nullptr);
    ASSERT_NE(r.file->name, nullptr);
    // Every node's span lies within the file.
    TokenFile* tf = fset.files().front();
    // The walk also calls back with null, which has no position to check. Returning true makes it
    // go on into the children.
    inspect(r.file, [&](Node* n) {
      if (n == nullptr) return true;
      for (Pos p : {n->pos(), n->end()}) {
        // Nodes of a partial tree may lack a position; only those that are set are held to the
        // bounds.
        if (isValid(p)) {
          EXPECT_GE(p, tf->base());
          // Allows one more than the file's end position: for a 10-byte file at base 1, positions
          // 1 to 12 pass.
          EXPECT_LE(p, tf->base() + tf->size() + 1);
        }
      }
      return true;
    });
  }
  // The long but valid inputs parse cleanly.
  FileSet fset;
  EXPECT_TRUE(parse(fset, inputs[4]).ok());
  EXPECT_TRUE(parse(fset, inputs[5]).ok());
}

}  // namespace
}  // namespace gosrc
