// Field and method lookup through embedded fields, and interface
// satisfaction.
#pragma once

#include <string_view>
#include <vector>

#include "gotypes/types.h"

namespace gotypes {

struct LookupResult {
  Object* obj = nullptr;      // the field or method, or nullptr
  std::vector<int> index;     // path through embedded fields
  bool indirect = false;      // a pointer was dereferenced on the way
  bool ambiguous = false;     // several at the shallowest depth
  bool notInMethodSet = false;  // pointer method on a non-addressable value
};

// Looks name up in T; pkg is the package of the selecting code (it decides
// whether unexported names match). foldCase: any name equal but for case
// matches, whatever its package.
LookupResult lookupFieldOrMethod(Type* T, bool addressable, Package* pkg, std::string_view name, bool foldCase = false);

// The method of iface's type set that V lacks, or nullptr when V implements
// the methods. wrongType reports a method that exists with another
// signature (or with a pointer receiver when ptrRecv is set).
Func* missingMethod(Type* V, Interface* iface, bool* wrongType, bool* ptrRecv, Func** alt);

// Type of *T when T is a pointer, else T; isPtr reports which.
Type* deref(Type* t, bool* isPtr);

bool sameId(const Object* obj, Package* pkg, std::string_view name, bool foldCase = false);

// Resolves a lazily declared object (set by the active checker).
extern void (*lazyResolveHook)(Object* obj);

}  // namespace gotypes
