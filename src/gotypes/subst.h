// Substitution of type arguments for type parameters, and instances of
// generic types and functions.
#pragma once

#include <vector>

#include "gotypes/types.h"

namespace gotypes {

struct SubstMap {
  std::vector<TypeParam*> from;
  std::vector<Type*> to;
  Type* lookup(TypeParam* p) const {
    for (size_t i = 0; i < from.size(); i++)
      if (from[i] == p) return to[i];
    return nullptr;
  }
  bool empty() const { return from.empty(); }
};

Type* subst(Type* t, const SubstMap& m);
Tuple* substTuple(Tuple* t, const SubstMap& m);
Signature* substSignature(Signature* s, const SubstMap& m);
// The instance orig[targs]; instances are shared between identical requests.
Named* instantiateNamed(Named* orig, const std::vector<Type*>& targs);
// The methods of a named type (expanded for instances).
const std::vector<Func*>& namedMethods(Named* n);

}  // namespace gotypes
