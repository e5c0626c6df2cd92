// The API walker's small parts: platform file names, receiver base names,
// type texts without parameter names, signatures, package lookup by local
// name, scopes, contexts and the merge of several contexts.
#include <gtest/gtest.h>

#include "goapi/walker.h"
#include "gosrc/parser.h"

namespace goapi {
namespace {

// Parses src as an expression into the walker's own file set. A syntax error is recorded as a test
// failure but does not stop the caller, which still gets whatever tree the parser returned.
gosrc::Expr* parse(Walker& w, const std::string& src) {
  gosrc::ExprResult r = gosrc::parseExprFrom(w.fset, "x.go", src, 0);
  EXPECT_TRUE(r.errors.empty()) << src;
  return r.expr;
}

// The answer is whether the name carries a platform suffix that fits the context, not whether the
// file would be built: file.go fits every platform and is still false. With both parts present
// both must fit, so file_linux_amd64.go fails for linux/386.
TEST(ApiWalker, OSArchFileNames) {
  gobuild::Context linux386;
  linux386.GOOS = "linux";
  linux386.GOARCH = "386";
  struct {
    const char* name;
    bool want;
  } cases[] = {
      {"file_linux.go", true},      {"file_linux_386.go", true},  {"file_linux_amd64.go", false},
      {"file_windows.go", false},   {"file_386.go", true},        {"file_arm.go", false},
      {"file_linux_test.go", true}, {"file.go", false},           {"linux.go", true},
      // Names outside the fixed lists do not count, nor constraint-only files.
      {"file_unix.go", false},      {"file_arm64.go", false},     {"file_solaris.go", false},
      {"x_windows_386.go", false},  {"a.b_linux.go", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isOSArchFile(linux386, c.name), c.want) << c.name;
}

// A last element is cut only if it is v and a number from 2 up without a leading zero, and a path
// remains before it. So lib/ver/v10 loses its end, while v1, v02 and a bare v2 stay.
TEST(ApiWalker, MajorVersionElements) {
  const std::pair<const char*, const char*> cases[] = {
      {"math/rand/v2", "math/rand"}, {"lib/ver/v10", "lib/ver"}, {"lib/v1", "lib/v1"}, {"lib/v0", "lib/v0"},
      {"lib/v02", "lib/v02"},        {"lib/v2x", "lib/v2x"},     {"lib/v", "lib/v"},   {"v2", "v2"},
      {"/v2", "/v2"},
  };
  for (const auto& [path, want] : cases) EXPECT_EQ(withoutMajorVersion(path), want) << path;
}

// Stars, parentheses and type arguments are peeled off to reach the name, and a package selector
// sets the second result. An expression with no base name, such as []T, gives an empty string.
TEST(ApiWalker, ReceiverBaseNames) {
  Walker w;
  struct {
    const char* src;
    const char* name;
    bool qualified;
  } cases[] = {
      {"T", "T", false},          {"*T", "T", false},          {"p.T", "T", true},     {"*p.T", "T", true},
      {"List[T]", "List", false}, {"*Map[K, V]", "Map", false}, {"[]T", "", false},     {"(T)", "T", false},
  };
  for (const auto& c : cases) {
    auto [name, qualified] = baseTypeName(parse(w, c.src));
    EXPECT_EQ(name, c.name) << c.src;
    EXPECT_EQ(qualified, c.qualified) << c.src;
  }
}

TEST(ApiWalker, TypeTextsAndSignatures) {
  Walker w;
  // One field naming two parameters has to become two types, or the text would lose an argument:
  // a, b int turns into int, int.
  EXPECT_EQ(w.nodeString(w.namelessType(parse(w, "func(a, b int) (err error)"))), "func(int, int) error");
  // Only the outer function loses its names.
  EXPECT_EQ(w.nodeString(w.namelessType(parse(w, "func(f func(a int)) int"))), "func(func(a int)) int");
  // Types other than functions keep their text, and a null node prints as nothing.
  EXPECT_EQ(w.nodeString(w.namelessType(parse(w, "map[string][]*p.T"))), "map[string][]*p.T");
  EXPECT_EQ(w.nodeString(nullptr), "");

  struct {
    const char* fn;
    const char* sig;
  } sigs[] = {
      {"func()", "()"},
      {"func(format string, args ...interface{}) error", "(string, ...interface{}) error"},
      {"func(b []byte) (n int, err error)", "([]byte) (int, error)"},
      {"func(a, b int, c string) (x, y int)", "(int, int, string) (int, int)"},
      {"func(func(a int) bool) <-chan int", "(func(int) bool) <-chan int"},
  };
  // Unlike namelessType above, the signature drops the names of nested function types too: func(a
  // int) bool inside a parameter list becomes func(int) bool. The leading func keyword is left
  // out.
  for (const auto& s : sigs) EXPECT_EQ(w.funcSigString(gosrc::as<gosrc::FuncType>(parse(w, s.fn))), s.sig) << s.fn;

  gosrc::ExprResult r = gosrc::parseExprFrom(w.fset, "y.go", "func(x int) {}", 0);
  auto* lit = gosrc::as<gosrc::FuncLit>(r.expr);
  ASSERT_NE(lit, nullptr);
  EXPECT_EQ(funcRetType(lit->type, 0), nullptr);
  // The index counts result values, not fields: a is 0, b is 1 and c is 2, though a and b share
  // one field. Index 3 is past the end and gives null, as does index 0 of a function without
  // results.
  auto* ft = gosrc::as<gosrc::FuncType>(parse(w, "func() (a, b int, c string)"));
  EXPECT_EQ(w.nodeString(funcRetType(ft, 1)), "int");
  EXPECT_EQ(w.nodeString(funcRetType(ft, 2)), "string");
  EXPECT_EQ(funcRetType(ft, 3), nullptr);
}

TEST(ApiWalker, PackagesByLocalName) {
  Walker w;
  Package plain, linux;
  plain.name = linux.name = "lib/codec";
  // Keys are the import path, preceded for a platform's own variant by the context name and a
  // colon.
  w.packageMap["lib/codec"] = &plain;
  w.packageMap["linux-386:lib/codec"] = &linux;
  // A package no walked file imported is not found by its last element.
  EXPECT_EQ(w.findPackage("codec"), nullptr);
  w.selectorFullPkg["codec"] = "lib/codec";
  // The lookup goes from the local name through selectorFullPkg to the full path, then to
  // packageMap under ctxName, which is still empty here.
  EXPECT_EQ(w.findPackage("codec"), &plain);
  w.ctxName = "linux-386:";
  EXPECT_EQ(w.findPackage("codec"), &linux);
  // No entry exists under this prefix, so the lookup falls back to the plain path.
  w.ctxName = "windows-386:";
  EXPECT_EQ(w.findPackage("codec"), &plain);
  gobuild::Context ctx;
  ctx.GOOS = "linux";
  ctx.GOARCH = "386";
  w.context = &ctx;
  // This lookup builds its prefix from the context's GOOS and GOARCH, not from ctxName, which
  // still says windows. It has no fallback: with amd64 below, the plain package is not returned.
  EXPECT_EQ(w.findPackageOSArch("codec"), &linux);
  ctx.GOARCH = "amd64";
  EXPECT_EQ(w.findPackageOSArch("codec"), nullptr);
}

TEST(ApiWalker, ScopesPopInOrder) {
  Walker w;
  // pushScope returns the function that leaves the scope again. Scopes must be left innermost
  // first, and a call out of turn ends the process.
  auto popPkg = w.pushScope("pkg p");
  auto popType = w.pushScope("type T struct");
  popType();
  EXPECT_EQ(w.scope, std::vector<std::string>{"pkg p"});
  popPkg();
  EXPECT_TRUE(w.scope.empty());
  // The exit happens in the death test's child process, so the parent's walker goes on unchanged.
  EXPECT_EXIT(popPkg(), testing::ExitedWithCode(1), "attempt to leave scope \"pkg p\" with empty scope list");
  auto outer = w.pushScope("pkg p");
  // Dropping the returned function does not leave the scope, so the inner entry is still on the
  // list when outer runs.
  w.pushScope("type T interface");
  EXPECT_EXIT(outer(), testing::ExitedWithCode(1),
              "attempt to leave scope \"pkg p\", but scope is currently \\[\\]string\\{\"pkg p\", \"type T interface\"\\}");
}

TEST(ApiWalker, ContextsAndMerge) {
  std::vector<ApiContext> builtin = builtinContexts();
  ASSERT_EQ(builtin.size(), 13u);
  EXPECT_EQ(builtin.front().name(), "linux-386-cgo");
  EXPECT_EQ(builtin[4].name(), "linux-arm");
  EXPECT_EQ(builtin.back().name(), "freebsd-386");
  EXPECT_EQ(parseContext("windows-386-cgo").name(), "windows-386-cgo");
  // The cgo mark counts only as the third and last part; with a fourth part behind it, just the
  // system and architecture are kept.
  EXPECT_EQ(parseContext("linux-amd64-cgo-x").name(), "linux-amd64");

  std::map<std::string, std::set<std::string>> featureCtx = {
      {"pkg p, func All()", {"a", "b", "c"}},
      {"pkg p, func Two()", {"c", "a"}},
      {"pkg p, type T struct, F int", {"b"}},
      {"pkg p| func NoComma()", {"b"}},
  };
  // The 3 is the number of contexts. A feature present in all of them is printed once as it is;
  // otherwise it gets one line per context, with the name put before the first comma, or at the
  // end if there is none. The result is sorted as a whole, so the two lines of Two() are not
  // neighbours.
  EXPECT_EQ(mergeContextFeatures(featureCtx, 3), (std::vector<std::string>{
                                                     "pkg p (a), func Two()",
                                                     "pkg p (b), type T struct, F int",
                                                     "pkg p (c), func Two()",
                                                     "pkg p, func All()",
                                                     "pkg p| func NoComma() (b)",
                                                 }));
}

TEST(ApiWalker, KindNames) {
  EXPECT_EQ(kindString(Kind::Builtin), "builtin");
  EXPECT_EQ(kindString(Kind::Import), "import");
  EXPECT_EQ(kindString(Kind::Branch), "branch");
  EXPECT_EQ(kindString(static_cast<Kind>(18)), "unknown-kind");
  EXPECT_EQ(kindString(static_cast<Kind>(-1)), "unknown-kind");
}

}  // namespace
}  // namespace goapi
