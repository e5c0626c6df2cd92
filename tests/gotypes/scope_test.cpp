// Scopes by name: lookups through nested scopes, redeclaration, and names
// taken out again (as a failed read of export data does) leaving every
// other name findable.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "gotypes/types.h"

namespace gotypes {
namespace {

TEST(Scope, LookupInsertAndErase) {
  std::deque<std::string> names;  // stable storage for the views
  Package* pkg = newPackage("p", "p");
  Scope* s = pkg->scope;
  std::vector<Object*> objs;
  for (int i = 0; i < 300; i++) {
    names.push_back("n" + std::to_string(i));
    objs.push_back(make<Var>(NoPos, pkg, names.back(), nullptr));
    ASSERT_EQ(s->insert(objs.back()), nullptr);
  }
  Object* twin = make<Var>(NoPos, pkg, names[7], nullptr);
  EXPECT_EQ(s->insert(twin), objs[7]);
  EXPECT_EQ(s->index.size(), 300u);

  for (int i = 0; i < 300; i += 3) s->index.erase(names[i]);
  s->index.erase("absent");
  EXPECT_EQ(s->index.size(), 200u);
  for (int i = 0; i < 300; i++) EXPECT_EQ(s->lookup(names[i]), i % 3 ? objs[i] : nullptr) << names[i];
  EXPECT_EQ(s->index.insert(objs[3]), nullptr);
  EXPECT_EQ(s->lookup(names[3]), objs[3]);

  // Inner scopes see outer names unless they declare their own.
  Scope* inner = newScope(s, 10, 20, "block");
  Object* shadow = make<Var>(5, pkg, names[4], nullptr);
  shadow->scopePos = 12;
  inner->insert(shadow);
  Scope* where = nullptr;
  EXPECT_EQ(inner->lookupParent(names[4], NoPos, &where), shadow);
  EXPECT_EQ(where, inner);
  EXPECT_EQ(inner->lookupParent(names[4], 11, &where), objs[4]);  // before its declaration
  EXPECT_EQ(where, s);
  EXPECT_EQ(inner->lookupParent("len", NoPos, &where), universe()->lookup("len"));
  EXPECT_EQ(inner->lookupParent("nowhere", NoPos, &where), nullptr);
  EXPECT_EQ(where, nullptr);
}

}  // namespace
}  // namespace gotypes
