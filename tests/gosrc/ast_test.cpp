// Tree traversals, the inspector, node kinds and dumps, the End of nodes
// whose closing tokens are missing, arena lists, and token helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gosrc/ast_walk.h"
#include "gosrc/parser.h"

namespace gosrc {
namespace {

// Tests the syntax tree layer: walking, filtering by kind, dumping, computing node ends, and the
// arena lists and token helpers beneath it. The traversal tests and the dump test parse this one
// source through parseSrc, and kinds turns the nodes they meet into a line of names to compare.
// The expected sequences, counts and positions follow from the exact text, so any change to it
// means working them out again. The end tests instead parse broken input or build nodes by hand.
const char* kSrc = "package p\nfunc f(a int) int { if a > 0 { return g(a) }; return 0 }\nvar v = []int{1}\n";

// Mode 0 sets no parser option. A syntax error fails the test but the tree is still returned, so
// callers should pass sources that parse.
File* parseSrc(FileSet& fset, const char* src = kSrc) {
  ParseResult r = parseFile(fset, "a.go", src, 0);
  EXPECT_TRUE(r.ok()) << r.err().message();
  return r.file;
}

// Dropping five characters removes the "*ast." prefix, so "*ast.File" becomes "File".
std::string kinds(const std::vector<Node*>& nodes) {
  std::string s;
  for (Node* n : nodes) s += std::string(s.empty() ? "" : " ") + std::string(nodeKindName(n->kind)).substr(5);
  return s;
}

TEST(Walk, InspectVisitsInSourceOrderAndCanPrune) {
  FileSet fset;
  File* f = parseSrc(fset);
  std::vector<Node*> seen;
  int closes = 0;
  inspect(f, [&](Node* n) {
    if (n == nullptr) {
      closes++;
      return true;
    }
    seen.push_back(n);
    // Returning false keeps the block itself in the list but leaves out its children and its
    // closing nullptr call.
    return !is<BlockStmt>(n);  // do not enter function bodies
  });
  // Twenty nodes are listed and one is pruned, which leaves 19 closing calls.
  EXPECT_EQ(kinds(seen),
            "File Ident FuncDecl Ident FuncType FieldList Field Ident Ident FieldList Field Ident BlockStmt GenDecl "
            "ValueSpec Ident CompositeLit ArrayType Ident BasicLit");
  EXPECT_EQ(closes, static_cast<int>(seen.size()) - 1);  // no close call for the pruned block

  // The visitor form sees the same nodes and a nullptr after each subtree.
  struct Counter : Visitor {
    int nodes = 0, ends = 0;
    Visitor* visit(Node* n) override {
      if (n == nullptr) {
        ends++;
        return nullptr;
      }
      nodes++;
      // Returning the visitor itself continues into the children with the same counter, so nothing
      // is pruned.
      return this;
    }
  } c;
  walk(&c, f);
  int all = 0;
  inspect(f, [&](Node* n) {
    if (n) all++;
    return true;
  });
  EXPECT_EQ(c.nodes, all);
  // With no subtree skipped, every node gets its closing call and the two counts are equal.
  EXPECT_EQ(c.ends, all);
}

TEST(Walk, InspectorFiltersByKind) {
  FileSet fset;
  File* f = parseSrc(fset);
  Inspector in({f});
  std::vector<Node*> calls;
  in.preorder({NodeKind::CallExpr, NodeKind::ReturnStmt}, [&](Node* n) { calls.push_back(n); });
  // The inner "return g(a)" gives the first two entries and the final "return 0" the third, as a
  // parent comes before its children.
  EXPECT_EQ(kinds(calls), "ReturnStmt CallExpr ReturnStmt");

  std::vector<std::string> events;
  // The stack runs from the file down to the node itself, which is why the expected text ends in
  // Ident.
  in.withStack({NodeKind::Ident}, [&](Node* n, bool push, const std::vector<Node*>& stack) {
    if (push && as<Ident>(n)->name == "g") events.push_back(kinds(stack));
    return true;
  });
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], "File FuncDecl BlockStmt IfStmt BlockStmt ReturnStmt CallExpr Ident");

  // Returning false on push skips the children and the pop.
  int pushes = 0, pops = 0;
  in.nodes({NodeKind::FuncDecl, NodeKind::Ident}, [&](Node* n, bool push) {
    (push ? pushes : pops)++;
    return !is<FuncDecl>(n);
  });
  // Names inside f are never reached because its FuncDecl is refused. That refusal also costs one
  // pop, hence four against three.
  EXPECT_EQ(pushes, 4);  // p, the FuncDecl, v, int
  EXPECT_EQ(pops, 3);
}

TEST(Ast, KindNamesAndDump) {
  FileSet fset;
  File* f = parseSrc(fset);
  EXPECT_EQ(nodeKindName(f->kind), "*ast.File");
  EXPECT_EQ(nodeKindName(NodeKind::IndexListExpr), "*ast.IndexListExpr");
  EXPECT_EQ(nodeKindName(NodeKind::Package), "*ast.Package");
  EXPECT_EQ(typeName(f->decls[0]), "*ast.FuncDecl");
  EXPECT_EQ(typeName(nullptr), "<nil>");
  Ident* name = f->name;
  // Positions count from 1 in the first file, and "package " takes eight characters, so p is at 9.
  EXPECT_EQ(dumpNode(name), "&ast.Ident{NamePos:9, Name:\"p\", Obj:(*ast.Object)(nil)}");
  auto* spec = as<ValueSpec>(as<GenDecl>(f->decls[1])->specs[0]);
  auto* lit = as<BasicLit>(as<CompositeLit>(spec->values[0])->elts[0]);
  EXPECT_EQ(dumpNode(lit), "&ast.BasicLit{ValuePos:" + std::to_string(lit->valuePos) + ", Kind:5, Value:\"1\"}");
  std::string d = dumpNode(spec);
  // Only the start is compared, up to "0x", because the pointer values after it differ between
  // runs.
  EXPECT_EQ(d.rfind("&ast.ValueSpec{Doc:(*ast.CommentGroup)(nil), Names:[]*ast.Ident{(*ast.Ident)(0x", 0), 0u) << d;
  EXPECT_NE(d.find("Type:ast.Expr(nil), Values:[]ast.Expr{(*ast.CompositeLit)(0x"), std::string::npos) << d;
}

TEST(Ast, EndWithMissingTokens) {
  FileSet fset;
  ParseResult r = parseFile(fset, "a.go", "package p\nfunc f() { return", AllErrors);
  ASSERT_FALSE(r.errors.empty());
  auto* fn = as<FuncDecl>(r.file->decls[0]);
  ASSERT_NE(fn, nullptr);
  // No closing brace: the block ends where its last statement ends.
  EXPECT_EQ(fn->body->rbrace, NoPos);
  // With rbrace unset, the end has to come from the last statement, so that statement must have a
  // valid end of its own.
  EXPECT_EQ(fn->body->end(), fn->body->list.back()->end());
  auto* ret = as<ReturnStmt>(fn->body->list.back());
  // The statement has no results, so it ends after the six letters of "return".
  EXPECT_EQ(ret->end(), ret->return_ + 6);

  Arena a;
  auto* e = a.make<EmptyStmt>();
  e->semicolon = 10;
  e->implicit = true;
  // An implicit semicolon has no text in the source, so the node has no width and ends where it
  // starts.
  EXPECT_EQ(e->end(), 10);
  auto* imp = a.make<ImportSpec>();
  imp->path = a.make<BasicLit>();
  imp->path->valuePos = 20;
  imp->path->value = "\"fmt\"";
  // The quotes count: "fmt" with them is five characters, 20 + 5 = 25.
  EXPECT_EQ(imp->end(), 25);
  imp->endPos = 40;  // set by import editing to keep a comment inside
  EXPECT_EQ(imp->end(), 40);
  auto* br = a.make<BranchStmt>();
  br->tokPos = 5;
  br->tok = Token::FALLTHROUGH;
  // Without a label the end is the keyword's: 5 plus the 11 letters of "fallthrough".
  EXPECT_EQ(br->end(), 16);
}

TEST(Arena, ListsGrowInsertAndErase) {
  Arena a;
  List<int*> l;
  int v[6] = {0, 1, 2, 3, 4, 5};
  for (int i = 0; i < 5; i++) l.push_back(a, &v[i]);
  // The list goes from 0 1 2 3 4 to 5 0 1 2 3 4, and erasing index 2 then removes the value 1.
  l.insert(a, 0, &v[5]);
  l.erase(2);
  std::vector<int> got;
  for (int* p : l) got.push_back(*p);
  EXPECT_EQ(got, (std::vector<int>{5, 0, 2, 3, 4}));
  // The copy has to keep its own length: truncating the first list to one element leaves it at
  // five.
  List<int*> copy = List<int*>::from(a, l.data, l.size());
  l.truncate(1);
  EXPECT_EQ(l.size(), 1u);
  EXPECT_EQ(copy.size(), 5u);
  EXPECT_EQ(a.copy("abc"), "abc");
}

TEST(Token, Helpers) {
  EXPECT_EQ(tokenString(Token::AND_NOT_ASSIGN), "&^=");
  EXPECT_EQ(tokenString(Token::EOF_), "EOF");
  EXPECT_EQ(tokenString(Token::FALLTHROUGH), "fallthrough");
  EXPECT_EQ(tokenString(Token::TILDE), "~");
  EXPECT_EQ(precedence(Token::LOR), 1);
  EXPECT_EQ(precedence(Token::LAND), 2);
  EXPECT_EQ(precedence(Token::GEQ), 3);
  EXPECT_EQ(precedence(Token::XOR), 4);
  EXPECT_EQ(precedence(Token::AND_NOT), 5);
  // Assignment is not a binary operator, so it gets the lowest value instead of an error.
  EXPECT_EQ(precedence(Token::ASSIGN), LowestPrec);
  const char* keywords[] = {"break", "case", "chan", "const", "continue", "default", "defer", "else", "fallthrough",
                            "for", "func", "go", "goto", "if", "import", "interface", "map", "package", "range",
                            "return", "select", "struct", "switch", "type", "var"};
  for (const char* k : keywords) {
    Token t = lookupKeyword(k);
    EXPECT_TRUE(isKeywordToken(t)) << k;
    EXPECT_EQ(tokenString(t), k);
  }
  // A keyword must match as a whole and in case; predeclared names such as int and iota are
  // ordinary identifiers.
  for (const char* notk : {"", "b", "Break", "int", "iota", "goto_", "_"}) EXPECT_EQ(lookupKeyword(notk), Token::IDENT);
  EXPECT_TRUE(isExported("Foo"));
  // Case is judged on the decoded character, as the first byte alone would not tell that it is
  // upper case.
  EXPECT_TRUE(isExported("\xc3\x89t\xc3\xa9"));  // É
  EXPECT_FALSE(isExported("foo"));
  EXPECT_FALSE(isExported("_Foo"));
  EXPECT_TRUE(isIdentifier("_x9"));
  EXPECT_TRUE(isIdentifier("\xc3\xa9t\xc3\xa9"));
  EXPECT_FALSE(isIdentifier("9x"));
  EXPECT_FALSE(isIdentifier("func"));
  EXPECT_FALSE(isIdentifier("a-b"));
}

}  // namespace
}  // namespace gosrc
