// Valid code that go/types accepts must check without errors: each case is
// a small package the toolchain compiles (go vet is clean on every one).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gobuild/context.h"
#include "gosrc/parser.h"
#include "gotypes/checker.h"
#include "gotypes/importer.h"

namespace gotypes {
namespace {

struct Case {
  const char* name;
  const char* src;
};

const Case kCases[] = {
    // s is read on the right of a redeclaring := before it is assigned again.
    {"redeclaring_short_var_decl_reads_its_variable",
     "package p\nfunc g(s string) (int, string, bool) { return 0, s, true }\n"
     "func h(row string) int {\n\tx, s, ok := g(row)\n\ty, s, ok := g(s)\n\t_ = ok\n\treturn x + y\n}\n"},
    // A plain field reached through a nil pointer, as unsafe.Offsetof allows.
    {"offsetof_through_a_nil_pointer",
     "package p\nimport \"unsafe\"\ntype T struct{ f int }\nvar off = unsafe.Offsetof(((*T)(nil)).f)\n"},
    // An interface whose method returns a pointer to an alias of a struct
    // that mentions the interface again.
    {"interface_through_an_alias_of_a_struct",
     "package p\ntype I interface{ M() *methods }\ntype methods = struct{ i I }\n"
     "type impl struct{}\nfunc (impl) M() *methods { return nil }\nvar _ I = impl{}\n"
     "func f(x interface{}) bool { _, ok := x.(I); return ok }\n"},
};

TEST(ValidCode, ChecksWithoutErrors) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    gosrc::FileSet fset;
    gosrc::ParseResult r = gosrc::parseFile(fset, std::string(c.name) + ".go", c.src, 0);
    ASSERT_TRUE(r.file && r.errors.empty());
    SourceImporter imp(gobuild::Default(), fset);
    Config conf;
    conf.importer = [&](const std::string& path, const std::string& dir) { return imp.importPackage(path, dir); };
    std::vector<std::string> errors;
    conf.error = [&](const TypeError& e) { errors.push_back(fset.position(e.pos).String() + ": " + e.msg); };
    Info info;
    check("p", &fset, {r.file}, conf, &info);
    for (const std::string& e : errors) ADD_FAILURE() << e;
  }
}

}  // namespace
}  // namespace gotypes
