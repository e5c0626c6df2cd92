// Lookup through embedding and method sets, against go/types: the method
// sets of every type of testdata/methodsets.go and of its pointer equal
// those go/types of the root in use computes (tests/oracle/types -mset: the
// standard types embedded there gain methods between releases). Selector
// lookups check depth, ambiguity and pointer receivers.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../base/go_oracle.h"
#include "gobuild/context.h"
#include "gosrc/parser.h"
#include "gotypes/importer.h"
#include "gotypes/lookup.h"
#include "gotypes/methodset.h"
#include "gotypes/predicates.h"
#include "gotypes/typestring.h"
#include "gotypes/version.h"

namespace gotypes {
namespace {

std::string readAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class LookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string src = readAll(KORVANA_SOURCE_DIR "/tests/gotypes/testdata/methodsets.go");
    gosrc::ParseResult r = gosrc::parseFile(fset_, "methodsets.go", src, 0);
    ASSERT_TRUE(r.file && r.errors.empty());
    Config conf;
    conf.importer = [this](const std::string& path, const std::string& dir) { return imp_.importPackage(path, dir); };
    conf.error = [this](const TypeError& e) { errors_.push_back(e.msg); };
    pkg_ = check("p", &fset_, {r.file}, conf, &info_);
    ASSERT_TRUE(errors_.empty()) << errors_[0];
  }
  Type* type(const char* name) { return pkg_->scope->lookup(name)->type; }

  gosrc::FileSet fset_;
  SourceImporter imp_{gobuild::Default(), fset_};
  Info info_;
  Package* pkg_ = nullptr;
  std::vector<std::string> errors_;
};

TEST_F(LookupTest, MethodSetsEqualGoTypes) {
  std::string got;
  for (std::string_view name : pkg_->scope->names()) {
    Object* o = pkg_->scope->lookup(name);
    if (o->kind != ObjKind::TypeName) continue;
    for (Type* t : {o->type, static_cast<Type*>(make<Pointer>(o->type))})
      for (const Selection& s : methodSet(t)) got += typeString(t) + ": " + selectionString(s) + "\n";
  }
  std::optional<std::string> want = go_oracle::run("types/main.go", "-mset tests/gotypes/testdata/methodsets.go");
  if (!want) GTEST_SKIP() << "no Go toolchain";
  EXPECT_EQ(got, *want);
}

TEST_F(LookupTest, SelectorDepthAndAmbiguity) {
  struct Case {
    const char* type;
    bool pointer;
    const char* name;
    bool found;
    bool ambiguous;
    std::vector<int> index;
    bool notInMethodSet;
  } cases[] = {
      {"Outer", false, "V", true, false, {0, 0}, false},
      {"Outer", false, "P", true, false, {0, 1}, true},   // pointer method of an embedded value
      {"Outer", true, "P", true, false, {0, 1}, false},
      {"Outer", false, "Read", true, false, {1, 0}, false},  // through an embedded pointer
      {"Shadow", false, "V", true, false, {1}, false},       // the shallower field wins
      {"Ambig", false, "M", false, true, {}, false},
      {"Deep", false, "M", false, true, {}, false},
      {"Deep", false, "V", true, false, {1, 0}, false},
      {"I", false, "Read", true, false, {1}, false},
      {"Outer", false, "missing", false, false, {}, false},
  };
  for (const Case& c : cases) {
    Type* t = type(c.type);
    if (c.pointer) t = make<Pointer>(t);
    LookupResult r = lookupFieldOrMethod(t, false, pkg_, c.name);
    std::string what = std::string(c.type) + "." + c.name;
    EXPECT_EQ(r.obj != nullptr, c.found) << what;
    EXPECT_EQ(r.ambiguous, c.ambiguous) << what;
    if (c.found) {
      EXPECT_EQ(r.index, c.index) << what;
    }
    EXPECT_EQ(r.notInMethodSet, c.notInMethodSet) << what;
  }
  // Unexported names of another package are not found.
  EXPECT_EQ(lookupFieldOrMethod(type("Outer"), false, pkg_, "mu").obj, nullptr);
}

TEST_F(LookupTest, InterfaceSatisfaction) {
  Type* reader = imp_.importPackage("io", "").value()->scope->lookup("Reader")->type;
  auto* it = static_cast<Interface*>(underlying(reader));
  bool wrong = false, ptr = false;
  EXPECT_EQ(missingMethod(type("Outer"), it, &wrong, &ptr, nullptr), nullptr);
  Func* m = missingMethod(type("Inner"), it, &wrong, &ptr, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->name, "Read");
  EXPECT_FALSE(wrong);
  // The generic instance G[int] has Get() int, *G[int] also Set(int).
  auto* gi = static_cast<Struct*>(underlying(type("GI")));
  Type* inst = gi->fields[0]->type;
  EXPECT_EQ(typeString(inst), "p.G[int]");
  LookupResult set = lookupFieldOrMethod(inst, true, pkg_, "Set");
  ASSERT_NE(set.obj, nullptr);
  EXPECT_EQ(objectString(set.obj), "func (*p.G[int]).Set(v int)");
}

}  // namespace
}  // namespace gotypes
