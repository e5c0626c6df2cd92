// Text forms of types and objects as the type query lists them: package
// paths in full, untyped kinds spelled "untyped int", the empty interface
// always "interface{}".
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

}  // namespace gotypes
