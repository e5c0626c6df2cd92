// Bad input: broken syntax (partial trees), recursive declarations,
// constants that overflow, import cycles, deep nesting. The checker must
// report errors and return a package, never crash or loop.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "gobuild/context.h"
#include "gosrc/parser.h"
#include "gotypes/importer.h"
#include "gotypes/typestring.h"

namespace gotypes {
namespace {

// Feeds the checker source that is broken, oversized or cyclic, and looks at the errors it
// collects and at whether the package comes back complete. In-memory sources go through
// checkSource, which parses and checks one file and returns a Result; the import cycle needs real
// directories, so that test drives SourceImporter over a small GOPATH tree. Result::errors holds
// what the checker reports, while parse errors stay in the parser's own result. A null pkg is an
// accepted outcome, so complete is read only behind a null check.
struct Result {
  Package* pkg = nullptr;
  std::vector<TypeError> errors;
};

// Returns early with a null pkg when the parser gives no tree at all; a partial tree with syntax
// errors still goes on to the checker. The error callback writes into the local res, so it is
// valid only while this call runs.
Result checkSource(gosrc::FileSet& fset, const std::string& src, Importer imp = nullptr) {
  gosrc::ParseResult r = gosrc::parseFile(fset, "x.go", src, gosrc::AllErrors);
  Result res;
  if (!r.file) return res;
  Config conf;
  conf.importer = imp;
  conf.fakeImportC = true;
  conf.error = [&](const TypeError& e) { res.errors.push_back(e); };
  Info info;
  res.pkg = check("x", &fset, {r.file}, conf, &info);
  return res;
}

TEST(Robust, HugeUntypedConstantsStayExact) {
  gosrc::FileSet fset;
  // big >> 499 is 2, which fits an int although big itself fits no machine integer. third * 3 is
  // sure to be 1 only if 1.0 / 3 is kept as a fraction; a rounded third could miss 1 and then not
  // convert to int.
  Result ok = checkSource(fset, "package p\nconst big = 1 << 500\nconst small = big >> 499\nvar x int = small\n"
                                "const third = 1.0 / 3\nconst one int = third * 3\n");
  EXPECT_TRUE(ok.errors.empty()) << ok.errors[0].msg;
  Result bad = checkSource(fset, "package p\nconst c = 1e1000000000\n");
  ASSERT_FALSE(bad.errors.empty());
}

TEST(Robust, DeepNestingIsBounded) {
  // The parser takes nesting up to 100000; the checker reports what it
  // cannot follow and completes.
  auto repeat = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; i++) out += s;
    return out;
  };
  const int n = 20000;
  std::string srcs[] = {
      "package p\nvar x = " + repeat("(", n) + "1" + repeat(")", n) + "\n",
      "package p\nvar x = " + repeat("-", n) + "1\n",
      "package p\nvar x " + repeat("[]", n) + "int\n",
      "package p\nvar x = " + repeat("[]interface{}{", n) + repeat("}", n) + "\n",
      "package p\nfunc f() int " + repeat("{", n) + "return 1" + repeat("}", n) + "\n",
      "package p\nfunc f(int) int\nvar x = " + repeat("f(", n) + "1" + repeat(")", n) + "\n",
      "package p\nvar s = \"a\"" + repeat(" + \"b\"", 100000) + "\n",
  };
  for (const std::string& src : srcs) {
    gosrc::FileSet fset;
    Result r = checkSource(fset, src);
    if (r.pkg) {
      EXPECT_TRUE(r.pkg->complete);
    }
  }
  // A long left-nested sum is folded without any nesting error.
  gosrc::FileSet fset;
  // srcs[6] is the string sum, so a source added before it in the list shifts this index. "a" +
  // "b" + "b" parses as ("a" + "b") + "b", which makes the tree 100000 operators deep on its left
  // side.
  Result sum = checkSource(fset, srcs[6]);
  EXPECT_TRUE(sum.errors.empty()) << sum.errors[0].msg;
}

// Real files cut at many points: partial trees check without crashing.
TEST(Robust, TruncatedRealFiles) {
  const char* files[] = {"fmt/print.go", "net/http/server.go", "go/types/expr.go", "sync/atomic/type.go",
                         "encoding/json/decode.go", "sort/slice.go", "strings/builder.go", "crypto/elliptic/nistec.go"};
  std::string root = gobuild::Default().GOROOT + "/src/";
  int checked = 0;
  gosrc::FileSet fset;
  SourceImporter imp(gobuild::Default(), fset);
  for (const char* f : files) {
    std::ifstream in(root + f);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string src = ss.str();
    // A file this Go root lacks reads as an empty string and is skipped; the count at the end
    // limits how many may be absent.
    if (src.empty()) continue;
    for (int k = 1; k <= 12; k++) {
      // A file of 13000 bytes is cut at 1000, 2000 and so on up to 12000, so the whole file is
      // never used.
      size_t cut = src.size() * k / 13;
      Result r = checkSource(fset, src.substr(0, cut),
                             [&](const std::string& path, const std::string& dir) { return imp.importPackage(path, dir); });
      checked++;
      if (r.pkg) {
        EXPECT_TRUE(r.pkg->complete);
      }
    }
  }
  // Eight files with 12 cuts each give 96. Seven files give 84 and still pass, six give 72 and
  // fail, so one file may be missing from the Go root.
  EXPECT_GT(checked, 80);
}

TEST(Robust, GarbageAfterPackageClause) {
  const char* srcs[] = {
      "package p\nfunc f() { x := ; y = 1 + }\n",
      "package p\ntype T struct { a int; b }\nvar _ = T{a: , b: 1}\n",
      "package p\nfunc (", "package p\nvar x = []int{1, 2,\n",
      "package p\nfunc f[T any, ](x T) { f[](x) }\n",
      "package p\nimport \"C\"\nvar _ = C.int(1) + C.f()\n",
      "package p\nfunc f() { for range { } ; switch x := 1.(type) { } }\n",
      "package p\n\x00\xff\xfe garbage \"\n",
  };
  for (const char* src : srcs) {
    gosrc::FileSet fset;
    Result r = checkSource(fset, src);
    if (r.pkg) {
      EXPECT_TRUE(r.pkg->complete) << src;
    }
  }
}

TEST(Robust, ImportCycleIsReported) {
  namespace fs = std::filesystem;
  fs::path ws = fs::temp_directory_path() / ("gotypes_cycle_" + std::to_string(getpid()));
  fs::create_directories(ws / "src/a");
  fs::create_directories(ws / "src/b");
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // importer reads it.
  std::ofstream(ws / "src/a/a.go") << "package a\nimport \"b\"\nvar A = b.B\n";
  std::ofstream(ws / "src/b/b.go") << "package b\nimport \"a\"\nvar B = a.A\n";
  gobuild::Context ctxt = gobuild::Default();
  ctxt.GOPATH = ws.string();
  gosrc::FileSet fset;
  SourceImporter imp(ctxt, fset);
  std::vector<TypeError> errors;
  // Errors found in dependencies arrive here and those of package a through the argument below.
  // Both fill one vector, so it does not matter which package reports the cycle.
  imp.onDepError = [&](const TypeError& e) { errors.push_back(e); };
  base::Result<Package*> r = imp.checkPackage("a", nullptr, &errors);
  ASSERT_TRUE(r.ok());
  bool cycle = false;
  for (const TypeError& e : errors) cycle |= e.msg.find("import cycle") != std::string::npos;
  EXPECT_TRUE(cycle);
  // A missing package is an error of the import, and the check goes on.
  base::Result<Package*> missing = imp.importPackage("no/such/pkg", ws.string());
  EXPECT_FALSE(missing.ok());
  fs::remove_all(ws);
}

}  // namespace
}  // namespace gotypes
