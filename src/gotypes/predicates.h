// Type predicates and relations of the language: underlying and core types,
// identity, comparability.
#pragma once

#include "gotypes/types.h"

namespace gotypes {

// The underlying type; named instances are expanded on demand.
Type* underlying(Type* t);
// Expands a generic type's instance (methods and underlying type) once.
void expandNamed(Named* n);
const TypeSet* typeSetOf(Interface* it);

inline bool isBasicKind(Type* t, unsigned info) {
  Type* u = underlying(t);
  return u && u->kind == TypeKind::Basic && (static_cast<Basic*>(u)->info & info) != 0;
}
inline Basic* asBasic(Type* t) {
  Type* u = underlying(t);
  return u && u->kind == TypeKind::Basic ? static_cast<Basic*>(u) : nullptr;
}
inline bool isValid(Type* t) {
  return t && !(t->kind == TypeKind::Basic && static_cast<Basic*>(t)->bkind == BasicKind::Invalid);
}
inline Type* invalidType() { return Typ[0]; }

bool isBoolean(Type* t);
bool isInteger(Type* t);
bool isUnsigned(Type* t);
bool isFloat(Type* t);
bool isComplex(Type* t);
bool isNumeric(Type* t);
bool isString(Type* t);
bool isIntegerOrFloat(Type* t);
bool isConstType(Type* t);
bool isOrdered(Type* t);

// For type parameters, these hold when they hold for every type of the set.
bool allBoolean(Type* t);
bool allInteger(Type* t);
bool allUnsigned(Type* t);
bool allNumeric(Type* t);
bool allString(Type* t);
bool allOrdered(Type* t);
bool allNumericOrString(Type* t);
bool allIntegerOrFloat(Type* t);
bool allFloatOrComplex(Type* t);

bool isUntyped(Type* t);
bool isTyped(Type* t);
bool isInterface(Type* t);       // includes type parameters' bounds? no: interface types only
bool isTypeParam(Type* t);
bool isNamed(Type* t);           // named, basic or type parameter
bool isGeneric(Type* t);         // a generic named type without type arguments
bool hasNil(Type* t);
bool comparable(Type* t, bool dynamic);
bool identical(Type* x, Type* y);
bool identicalIgnoreTags(Type* x, Type* y);

// The core type: the underlying type, or for a type parameter the single
// underlying type of all its terms (nullptr when there is none).
Type* coreType(Type* t);
// Like coreType, but byte slices and strings count as one (for append/copy).
Type* coreString(Type* t);

// The order of the untyped numeric kinds: int 1, rune 2, float 3, complex
// 4; 0 for every other type.
int untypedRank(Type* t);

// The default type of an untyped type.
Type* defaultType(Type* t);

// Calls f for each type of t's term set (t itself when it is no type
// parameter); stops early when f returns false and returns false then.
template <typename F>
bool forEachTerm(Type* t, F f);

}  // namespace gotypes

#include "gotypes/predicates_inl.h"
