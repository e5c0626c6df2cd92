/*
 * Runs a predicate over a type parameter's terms, or once over another type or nullptr, until one
 * call fails.
 */
#pragma once

namespace gotypes {

template <typename F>
bool forEachTerm(Type* t, F f) {
  if (!t || t->kind != TypeKind::TypeParam) return f(t, false);
  auto* tp = static_cast<TypeParam*>(t);
  Type* b = tp->bound ? underlying(tp->bound) : nullptr;
  if (!b || b->kind != TypeKind::Interface) return f(nullptr, false);
  const TypeSet* ts = typeSetOf(static_cast<Interface*>(b));
  if (ts->allTypes) return f(nullptr, false);
  // With no terms f is not called and the result is true.
  for (const Term& term : ts->terms)
    if (!f(term.type, term.tilde)) return false;
  return true;
}

}  // namespace gotypes
