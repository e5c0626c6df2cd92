// Text forms of types and objects as the type query lists them: package
// paths in full (or package names), untyped kinds spelled "untyped int",
// the empty interface always "interface{}".
#pragma once

#include <string>

#include "gotypes/types.h"

namespace gotypes {

std::string typeString(const Type* t);
void writeType(std::string& out, const Type* t);
// The signature without the leading "func".
void writeSignature(std::string& out, const Signature* sig);
std::string objectString(const Object* obj);
// The object's name, qualified by its package path when it is declared at
// package level.
std::string qualifiedName(const Object* obj);

const char* objKindName(ObjKind k);

// While one is alive, type names of pkg print bare and those of other
// packages by package name, as error messages show them.
class RelativeTo {
 public:
  explicit RelativeTo(const Package* pkg);
  ~RelativeTo();
  RelativeTo(const RelativeTo&) = delete;
  RelativeTo& operator=(const RelativeTo&) = delete;

 private:
  const Package* saved_;
};

// While one is alive (and no RelativeTo), every package-level name prints
// qualified by its package's own name instead of its path.
class ByPackageName {
 public:
  ByPackageName();
  ~ByPackageName();
  ByPackageName(const ByPackageName&) = delete;
  ByPackageName& operator=(const ByPackageName&) = delete;

 private:
  bool saved_;
};

}  // namespace gotypes
