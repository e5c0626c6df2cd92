// File-scope resolution: what each identifier resolves to, what is left
// unresolved for goimports, and the declaration errors.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "gosrc/ast_walk.h"
#include "gosrc/parser.h"

namespace gosrc {
namespace {

const char* kSrc = R"(package p

import (
	"fmt"
	str "strings"
)

type T[P any] struct{ f P }

const (
	A = iota
	B
)

var global = fmt.Sprint(A)

func (t *T[Q]) M(x Q) (r Q) {
	y := x
	y, z := y, 1
	_ = z
	_ = T[int]{f: 1}
	return t.f
}

func F() {
L:
	for i := range []int{} {
		if i > 0 {
			break L
		}
		func() { i++ }()
	}
	_ = str.ToUpper(later)
	goto L
}

var later = string(B)
)";

TEST(Resolver, ObjectsAndUnresolved) {
  FileSet fset;
  ParseResult r = parseFile(fset, "r.go", kSrc, 0);
  ASSERT_TRUE(r.ok()) << r.err().message();
  File* f = r.file;

  std::set<std::string> unresolved;
  for (Ident* id : f->unresolved) unresolved.insert(std::string(id->name));
  // Imported names, predeclared identifiers and fields stay unresolved;
  // everything declared in the file is found.
  EXPECT_EQ(unresolved, (std::set<std::string>{"any", "fmt", "int", "iota", "str", "string"}));

  ASSERT_NE(f->scope, nullptr);
  for (const char* name : {"T", "A", "B", "global", "F", "later"}) EXPECT_NE(f->scope->lookup(name), nullptr) << name;
  EXPECT_EQ(f->scope->lookup("M"), nullptr);  // methods are not in the file scope
  EXPECT_EQ(f->scope->lookup("B")->kind, ObjKind::Con);
  EXPECT_EQ(f->scope->lookup("B")->iota, 1);
  EXPECT_EQ(f->scope->lookup("F")->kind, ObjKind::Fun);

  // Every use of y refers to the first := (the second only redeclares it);
  // the label uses find the label; later finds the package variable.
  std::map<std::string, std::set<Node*>> declsByName;
  inspect(f, [&](Node* n) {
    if (auto* id = as<Ident>(n); id && id->obj) declsByName[std::string(id->name)].insert(id->obj->decl);
    return true;
  });
  EXPECT_EQ(declsByName["y"].size(), 1u);
  EXPECT_TRUE(is<AssignStmt>(*declsByName["y"].begin()));
  EXPECT_TRUE(is<LabeledStmt>(*declsByName["L"].begin()));
  EXPECT_TRUE(is<ValueSpec>(*declsByName["later"].begin()));
  EXPECT_TRUE(is<Field>(*declsByName["x"].begin()));
  // The receiver's type parameter Q is in scope but never an identifier's
  // object, and composite literal keys resolve to nothing here.
  EXPECT_EQ(declsByName.count("Q"), 0u);
  int keys = 0;
  inspect(f, [&](Node* n) {
    if (auto* kv = as<KeyValueExpr>(n)) {
      keys++;
      EXPECT_EQ(as<Ident>(kv->key)->obj, nullptr);
    }
    return true;
  });
  EXPECT_EQ(keys, 1);
}

TEST(Resolver, DeclarationErrors) {
  struct {
    const char* src;
    const char* want;
  } cases[] = {
      {"package p\nvar a int\nvar a int\n", "r.go:3:5: a redeclared in this block\n\tprevious declaration at r.go:2:5"},
      {"package p\nfunc f() { a := 1; a := 2; _ = a }\n", "r.go:2:20: no new variables on left side of :="},
      {"package p\nfunc f() { goto L }\n", "r.go:2:17: label L undefined"},
      {"package p\nfunc f(a, a int) {}\n", "r.go:2:11: a redeclared in this block\n\tprevious declaration at r.go:2:8"},
      {"package _\n", "r.go:1:10: invalid package name _"},
  };
  for (const auto& c : cases) {
    FileSet fset;
    ParseResult r = parseFile(fset, "r.go", c.src, DeclarationErrors);
    ASSERT_FALSE(r.errors.empty()) << c.src;
    EXPECT_EQ(r.errors[0].String(), c.want) << c.src;
    // Without the mode, the same sources are fine.
    FileSet fset2;
    EXPECT_TRUE(parseFile(fset2, "r.go", c.src, 0).ok()) << c.src;
  }
}

}  // namespace
}  // namespace gosrc
