// The package documentation model: grouping of declarations by type, its
// heuristics, ordering, texts and BUG notes, on small parsed packages.
#include "godoc/package_doc.h"

#include <gtest/gtest.h>

#include "gosrc/parser.h"

namespace {

using godoc::PackageDoc;

// Checks how godoc::NewPackageDoc sorts declarations into a documentation model. Sources in memory
// go through parsePkg into a package, the model is built in the same arena, and summary flattens
// it to text that one string comparison can check. Texts, notes and positions, which summary
// leaves out, are tested field by field. This struct keeps the FileSet, with its arena, together
// with the package allocated there, so it has to live as long as the model is read. Building a
// model strips comments from the trees, so each model needs a fresh parse.
struct Pkg {
  gosrc::FileSet fset;
  gosrc::Package* pkg = nullptr;
};

// Parses the sources (file name, text) into one package named by the
// first file's clause.
std::unique_ptr<Pkg> parsePkg(const std::vector<std::pair<std::string, std::string>>& files) {
  // The package node comes from the FileSet's own arena, so pkg is a plain pointer that nobody
  // deletes.
  auto p = std::make_unique<Pkg>();
  p->pkg = p->fset.arena().make<gosrc::Package>();
  for (const auto& [name, src] : files) {
    gosrc::ParseResult r = gosrc::parseFile(p->fset, name, src, gosrc::ParseComments);
    EXPECT_TRUE(r.ok()) << name << ": " << r.err().message();
    // A parse error has already failed the test above; a file without a tree is left out so that
    // the remaining ones can still be looked at.
    if (r.file == nullptr) continue;
    if (p->pkg->name.empty()) p->pkg->name = std::string(r.file->name->name);
    p->pkg->files[name] = r.file;
  }
  return p;
}

// Flattens a declaration to its keyword and names, so "A T = iota", "B", "C" in one const group
// gives "const (A B C)". The borders between specs are lost, and each spec must be a ValueSpec
// since the cast is not checked.
std::string valueNames(const godoc::ValueDoc& v) {
  std::string s = v.Decl->tok == gosrc::Token::CONST ? "const (" : "var (";
  bool first = true;
  for (gosrc::Spec* sp : v.Decl->specs) {
    for (gosrc::Ident* n : gosrc::as<gosrc::ValueSpec>(sp)->names) {
      if (!first) s += ' ';
      first = false;
      s += n->name;
    }
  }
  return s + ")";
}

// The model as lines: what sits where, in the model's order.
std::string summary(const PackageDoc& d) {
  // Order matters here: nothing is sorted, so the text also proves the model's own order. Indented
  // lines belong to the type above them. A "method" line without indent is a method whose receiver
  // type has no entry in the model.
  std::string s;
  for (const auto& v : d.Consts) s += valueNames(v) + "\n";
  for (const auto& v : d.Vars) s += valueNames(v) + "\n";
  for (const auto& f : d.Funcs) s += (f.Recv != nullptr ? "method " : "func ") + f.Name + "\n";
  for (const auto& t : d.Types) {
    s += "type " + std::string(t.Type->name->name) + "\n";
    for (const auto& v : t.Consts) s += "  " + valueNames(v) + "\n";
    for (const auto& v : t.Vars) s += "  " + valueNames(v) + "\n";
    for (const auto& f : t.Funcs) s += "  func " + f.Name + "\n";
    for (const auto& f : t.Methods) s += "  method " + f.Name + "\n";
  }
  return s;
}

// A single-file package and the summary expected for it; the name only labels a failure.
struct Case {
  const char* name;
  std::string src;
  std::string want;
};

// Values move under a type when enough of their specs name it: with three of four specs typed T
// the group goes to T, with one of four it stays at package level. Constants without type and
// value, or with a value alone, count towards the type before them, while variables do not. For
// functions the results decide: New returns one T and an error and is listed under T, but Two
// returns two T values and stays a plain function.
const Case kCases[] = {
    {"iota_constants_inherit_the_type",
     "package p\ntype T int\nconst (\n\tA T = iota\n\tB\n\tC\n)\n",
     "type T\n  const (A B C)\n"},
    {"three_of_four_typed_specs_belong_to_the_type",
     "package p\ntype T int\nvar (\n\ta T\n\tb T\n\tc T\n\td = 1\n)\n",
     "type T\n  var (a b c d)\n"},
    {"one_of_four_typed_specs_stays_at_package_level",
     "package p\ntype T int\nvar (\n\ta T\n\tb = 1\n\tc = 2\n\td = 3\n)\n",
     "var (a b c d)\ntype T\n"},
    {"untyped_vars_do_not_inherit",
     "package p\ntype T int\nvar (\n\ta T\n\tb = 1\n\tc = 2\n)\n",
     "var (a b c)\ntype T\n"},
    {"untyped_consts_do_inherit",
     "package p\ntype T int\nconst (\n\ta T = 1\n\tb = 1\n\tc = 2\n)\n",
     "type T\n  const (a b c)\n"},
    {"two_named_types_belong_to_none",
     "package p\ntype T int\ntype U int\nconst (\n\tA T = 1\n\tB U = 2\n)\n",
     "const (A B)\ntype T\ntype U\n"},
    {"factory_with_error_result",
     "package p\ntype T struct{}\nfunc New() (T, error) { return T{}, nil }\nfunc Two() (a, b T) { return }\n",
     "func Two\ntype T\n  func New\n"},
    {"pointer_and_generic_results_are_factories",
     "package p\ntype L[E any] struct{}\nfunc NewL[E any]() *L[E] { return nil }\n",
     "type L\n  func NewL\n"},
    {"methods_of_undeclared_types_become_functions",
     "package p\nfunc (x *Gone) M() {}\nfunc (Gone) N() {}\nfunc N() {}\n",
     "method M\nfunc N\n"},
    {"factories_of_predeclared_types_replace_functions",
     "package p\nfunc (Gone) F() {}\nfunc F() int { return 0 }\n",
     "func F\n"},
    {"generic_receivers_attach_to_their_type",
     "package p\ntype List[T any] struct{}\ntype Map[K comparable, V any] map[K]V\n"
     "func (l *List[T]) Push(v T) {}\nfunc (m Map[K, V]) Len() int { return len(m) }\n"
     "func (m *Map[_, V]) Vals() []V { return nil }\n",
     "type List\n  method Push\ntype Map\n  method Len\n  method Vals\n"},
    {"receivers_of_other_packages_are_dropped",
     "package p\nfunc (x pkg.T) M() {}\nfunc F() {}\n",
     "func F\n"},
    {"same_name_functions_keep_the_last",
     "package p\nfunc init() {}\nfunc init() {}\n",
     "func init\n"},
    {"groups_first_then_by_name",
     "package p\nvar z = 1\nvar (\n\ta = 1\n\tb = 2\n)\nvar m = 1\nvar (\n\tc = 1\n\td = 1\n)\n",
     "var (a b)\nvar (c d)\nvar (m)\nvar (z)\n"},
    {"blank_types_and_their_methods_are_left_out",
     "package p\ntype _ [1]byte\ntype T int\nfunc (T) M() {}\nfunc (_) N() {}\nvar _ = 1\nconst _ = 2\nfunc _() {}\n",
     "const (_)\nvar (_)\nfunc _\ntype T\n  method M\n"},
    {"blank_types_get_no_entry",
     "package p\ntype _ [1]byte\ntype _ int\nvar v _\nfunc F() _ { return 0 }\n",
     "var (v)\nfunc F\n"},
    {"types_sorted_by_name_with_sorted_methods",
     "package p\ntype b int\ntype A int\nfunc (b) z() {}\nfunc (b) a() {}\n",
     "type A\ntype b\n  method a\n  method z\n"},
};

TEST(PackageDoc, Grouping) {
  for (const Case& c : kCases) {
    auto p = parsePkg({{"a.go", c.src}});
    // The flag true is showAll, which lets lower-case type names such as b collect their methods
    // too.
    PackageDoc d = godoc::NewPackageDoc(p->pkg, "p", true, p->fset.arena());
    EXPECT_EQ(summary(d), c.want) << c.name;
  }
}

// The flag decides what may be attached to a type, not what is listed: t appears in both
// summaries, but only the first one puts newT and M below it.
TEST(PackageDoc, UnexportedNamesCountOnlyWithShowAll) {
  const std::string src = "package p\ntype t int\nfunc (t) M() {}\nfunc newT() t { return 0 }\n";
  auto all = parsePkg({{"a.go", src}});
  EXPECT_EQ(summary(godoc::NewPackageDoc(all->pkg, "p", true, all->fset.arena())),
            "type t\n  func newT\n  method M\n");
  // Without showAll the name is no base type: the method has nowhere to go
  // and the factory is a plain function.
  auto exported = parsePkg({{"a.go", src}});
  EXPECT_EQ(summary(godoc::NewPackageDoc(exported->pkg, "p", false, exported->fset.arena())),
            "func newT\ntype t\n");
}

// All three functions return Error, so by the general rule all would be its factories. In package
// os only NewError and NewSyscallError are, and Other stays at package level.
TEST(PackageDoc, OsErrorFactories) {
  // The text has to begin with the ten characters "package os", since substr(10) below cuts
  // exactly those off to put "package oz" in their place.
  const std::string src =
      "package os\ntype Error interface{}\nfunc NewError() Error { return nil }\n"
      "func NewSyscallError() Error { return nil }\nfunc Other() Error { return nil }\n";
  auto p = parsePkg({{"a.go", src}});
  EXPECT_EQ(summary(godoc::NewPackageDoc(p->pkg, "os", true, p->fset.arena())),
            "func Other\ntype Error\n  func NewError\n  func NewSyscallError\n");
  // The exception is the os package's alone.
  auto q = parsePkg({{"a.go", "package oz" + src.substr(10)}});
  EXPECT_EQ(summary(godoc::NewPackageDoc(q->pkg, "oz", true, q->fset.arena())),
            "type Error\n  func NewError\n  func NewSyscallError\n  func Other\n");
}

TEST(PackageDoc, TextsImportsAndNames) {
  // The files are passed with b.go first, so the a.go results coming first below show that the
  // order follows the names and not the input.
  auto p = parsePkg({
      {"b.go", "// Second part.\npackage p\n\nimport \"os\"\nimport (\n\tx \"fmt\"\n\t\"os\"\n)\n"},
      {"a.go",
       "// Package p does things.\n//\n// More.\npackage p\n\nimport `strings`\n\n"
       "// T is documented.\ntype T int\n\n// Group doc.\ntype (\n\tU int\n\t// V's own.\n\tV int\n)\n\n"
       "// F is documented.\nfunc F() {}\n\n// Vals doc.\nvar x = 1\n"},
  });
  PackageDoc d = godoc::NewPackageDoc(p->pkg, "example.com/p", true, p->fset.arena());
  EXPECT_EQ(d.PackageName, "p");
  EXPECT_EQ(d.ImportPath, "example.com/p");
  EXPECT_EQ(d.Filenames, (std::vector<std::string>{"a.go", "b.go"}));
  // "os" is imported twice and listed once, "fmt" appears by its path and not its local name x,
  // and the back-quoted path loses its quotes like the others.
  EXPECT_EQ(d.Imports, (std::vector<std::string>{"fmt", "os", "strings"}));
  // Both package comments, as paragraphs (files read by name here).
  EXPECT_EQ(d.Doc, "Package p does things.\n\nMore.\n\nSecond part.\n");
  // The types are sorted by name, so the indexes 0, 1 and 2 stand for T, U and V.
  ASSERT_EQ(d.Types.size(), 3u);
  EXPECT_EQ(d.Types[0].Doc, "T is documented.\n");
  // U has no comment of its own and falls back to the group's; V below has one, which wins.
  EXPECT_EQ(d.Types[1].Doc, "Group doc.\n");
  EXPECT_EQ(d.Types[2].Doc, "V's own.\n");
  // Each type of a group has a declaration of its own at the group's keyword.
  EXPECT_EQ(d.Types[1].Decl->specs.size(), 1u);
  EXPECT_EQ(d.Types[1].Decl->tokPos, d.Types[2].Decl->tokPos);
  // The split declarations share a position but must be separate nodes, each holding a single
  // spec.
  EXPECT_NE(d.Types[1].Decl, d.Types[2].Decl);
  ASSERT_EQ(d.Funcs.size(), 1u);
  EXPECT_EQ(d.Funcs[0].Doc, "F is documented.\n");
  ASSERT_EQ(d.Vars.size(), 1u);
  EXPECT_EQ(d.Vars[0].Doc, "Vals doc.\n");
  // The comments are consumed.
  for (const auto& [name, f] : p->pkg->files) {
    // Neither the package comment nor the file's comment list survives the build, so a second
    // model from these trees would find no such text.
    EXPECT_EQ(f->doc, nullptr) << name;
    EXPECT_TRUE(f->comments.empty()) << name;
  }
  EXPECT_EQ(d.Funcs[0].Decl->doc, nullptr);
}

TEST(PackageDoc, BugNotes) {
  // Three of the six markers give a note. BUG(x) and BUG(y) have no text after the colon, and
  // BUG(z) does not start its comment. The space after the slashes may be missing, as in the last
  // one.
  auto p = parsePkg({{"a.go",
                      "package p\n\n// BUG(rsc): This is broken.\n// It has a second line.\n\n"
                      "/* BUG(r):\tblock note */\n\n// BUG(x):\n\n// BUG(y):   \n\n"
                      "// Not a BUG(z): note\n\n//BUG(gri): line 5 is off\nvar x int\n"}});
  PackageDoc d = godoc::NewPackageDoc(p->pkg, "p", true, p->fset.arena());
  EXPECT_EQ(d.Bugs, (std::vector<std::string>{"This is broken.\nIt has a second line.\n", "block note */\n",
                                              "line 5 is off\n"}));
}

TEST(PackageDoc, DocumentedFunctionIsKept) {
  // The documented F comes first on purpose: among functions of one name the last would otherwise
  // be kept, and its empty text would replace "Doc.".
  auto p = parsePkg({{"a.go", "package p\n\n// Doc.\nfunc F() {}\n\nfunc F() {}\n"}});
  PackageDoc d = godoc::NewPackageDoc(p->pkg, "p", true, p->fset.arena());
  ASSERT_EQ(d.Funcs.size(), 1u);
  EXPECT_EQ(d.Funcs[0].Doc, "Doc.\n");
}

// Pointer stars are stripped at any depth and type arguments are dropped, so "*Map[K, V]" gives
// "Map". Parentheses are not looked through, and a qualified or slice type has no base name here.
// An empty result means none, which is also the answer for "t" when unexported names do not count.
TEST(PackageDoc, BaseTypeNames) {
  struct {
    const char* expr;
    bool all;
    const char* want;
  } cases[] = {
      {"T", false, "T"}, {"t", false, ""}, {"t", true, "t"}, {"*T", false, "T"}, {"**T", false, "T"},
      {"pkg.T", true, ""}, {"[]T", true, ""}, {"List[T]", true, "List"}, {"*Map[K, V]", true, "Map"},
      {"(T)", true, ""},
  };
  for (const auto& c : cases) {
    gosrc::ExprResult r = gosrc::parseExpr(c.expr);
    ASSERT_TRUE(r.errors.empty()) << c.expr;
    EXPECT_EQ(godoc::docBaseTypeName(r.expr, c.all), c.want) << c.expr;
  }
}

}  // namespace
