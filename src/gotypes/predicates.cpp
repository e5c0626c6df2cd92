/*
 * Answers questions about types by reducing them to a few shared steps: strip names with
 * underlying, gather an interface's methods and terms with typeSetOf, then switch on the kind.
 * Identity, strict comparability and core types rest on those type sets, while computing a set
 * itself calls identical and comparable, so the functions are mutually recursive and carry depth
 * limits. A computed set is cached on its interface, except when an embedded type was not yet
 * declared in full. Predicates starting with "is" look at one type; those starting with "all" must
 * hold across a type parameter's terms.
 */
#include "gotypes/predicates.h"

#include <algorithm>

namespace gotypes {

// Null comes back as null, and a type parameter comes back as itself, since the walk steps through
// named types alone. Callers therefore handle type parameters before or apart from the underlying
// kind.
Type* underlying(Type* t) {
  // Chains of named types are short; a bound on the walk guards against
  // cycles in invalid code.
  for (int i = 0; t && t->kind == TypeKind::Named && i < 100; i++) {
    auto* n = static_cast<Named*>(t);
    // Expansion has to come before the read of underlying, which an instance may not have until
    // then.
    if (!n->expanded) expandNamed(n);
    // A named type whose declaration is not finished has no underlying type yet; the invalid type
    // stands in, so callers get something they can switch on.
    if (!n->underlying) return invalidType();
    t = n->underlying;
  }
  // Still named after 100 steps means the chain is taken for a cycle.
  if (t && t->kind == TypeKind::Named) return invalidType();
  return t;
}

namespace {

// Set while a type set is computed over an embedded type that is still
// being declared; such a set is not kept.
int incompleteSets = 0;

// Intersection of two term lists; a list with all set means every type.
void intersect(bool& allA, std::vector<Term>& a, bool allB, const std::vector<Term>& b) {
  // The set of all types is the neutral element: on the right it leaves a alone, on the left it is
  // replaced by b.
  if (allB) return;
  if (allA) {
    allA = false;
    a = b;
    return;
  }
  // Pairs each term of a with each of b and keeps the narrower one. With a = {~int, string} and b
  // = {int, ~string}, ~int meets int and gives int, string meets ~string and gives string; the
  // other pairs give nothing.
  std::vector<Term> out;
  for (const Term& x : a) {
    for (const Term& y : b) {
      if (x.tilde && y.tilde) {
        if (identical(x.type, y.type)) out.push_back(x);
      } else if (x.tilde) {
        // A tilde term's type is already an underlying type, as termsOf normalizes it, so only the
        // exact side needs underlying here.
        if (identical(x.type, underlying(y.type))) out.push_back(y);
      } else if (y.tilde) {
        if (identical(underlying(x.type), y.type)) out.push_back(x);
      } else if (identical(x.type, y.type)) {
        out.push_back(x);
      }
    }
  }
  a = std::move(out);
}

// The terms one embedded element contributes.
void termsOf(Type* e, bool& all, std::vector<Term>& terms, bool& comp, std::vector<Func*>& methods) {
  // Starts as no restriction at all, and a null or invalid element leaves it so: a broken
  // embedding then does not empty the whole set and cause follow-on mismatches.
  all = true;
  terms.clear();
  if (!e) return;
  if (e->kind == TypeKind::Union) {
    all = false;
    for (const Term& t : static_cast<Union*>(e)->terms) {
      Type* u = underlying(t.type);
      if (!t.tilde && u && u->kind == TypeKind::Interface) {
        const TypeSet* ts = typeSetOf(static_cast<Interface*>(u));
        // One unrestricted member makes the whole union unrestricted, so the terms gathered so far
        // are dropped and the rest need no look.
        if (ts->allTypes) {
          all = true;
          terms.clear();
          return;
        }
        // An interface inside a union contributes its terms but not its methods; the methods list
        // is filled by directly embedded interfaces.
        terms.insert(terms.end(), ts->terms.begin(), ts->terms.end());
      } else {
        Term n = t;
        // Stored as the underlying type so that intersect can compare tilde terms directly.
        if (n.tilde) n.type = underlying(n.type);
        terms.push_back(n);
      }
    }
    return;
  }
  // Must be checked before underlying is called, which would turn the missing type into the
  // invalid one and hide that the set is provisional.
  if (e->kind == TypeKind::Named && !static_cast<Named*>(e)->underlying) incompleteSets++;
  Type* u = underlying(e);
  if (u && u->kind == TypeKind::Interface) {
    const TypeSet* ts = typeSetOf(static_cast<Interface*>(u));
    all = ts->allTypes;
    terms = ts->terms;
    // Embedding is intersection, so one comparable element makes the whole interface comparable.
    comp = comp || ts->comparable;
    methods.insert(methods.end(), ts->methods.begin(), ts->methods.end());
    return;
  }
  if (!isValid(u)) return;
  all = false;
  // Keeps e rather than u: an exact term for a named type admits that type, not others sharing its
  // underlying type.
  terms.push_back(Term{false, e});
}

}  // namespace

const TypeSet* typeSetOf(Interface* it) {
  if (it->tset) return it->tset;
  // Mark first: an interface that embeds itself ends here.
  auto* ts = make<TypeSet>();
  // The same object is filled in at the end, so a pointer handed out during the recursion later
  // shows the finished set.
  it->tset = ts;
  // An interface that embeds an instance of itself with a growing type
  // argument (B[T] embedding B[*T]) would expand without end: beyond any
  // real nesting its set stays the set of all types.
  thread_local int nesting = 0;
  if (nesting >= 64) {
    ts->allTypes = true;
    return ts;
  }
  // Lowers the count on scope exit; it is declared after the early return above, which has not
  // raised it.
  struct Nest {
    Nest() { nesting++; }
    ~Nest() { nesting--; }
  } nest;
  // Compared at the end to see whether an element met in between was incomplete.
  int before = incompleteSets;
  std::vector<Func*> methods = it->methods;
  bool all = true;
  std::vector<Term> terms;
  bool comp = false;
  // Narrows from all types, one element at a time. For an interface with the lines ~int | ~string
  // and int, the set goes from all to {~int, ~string} to {int}. Methods, by contrast, accumulate.
  for (Type* e : it->embeddeds) {
    bool eall = true;
    std::vector<Term> eterms;
    termsOf(e, eall, eterms, comp, methods);
    intersect(all, terms, eall, eterms);
  }
  // Methods in identity order; duplicates from several embeddings once.
  std::stable_sort(methods.begin(), methods.end(), [](Func* a, Func* b) { return a->id() < b->id(); });
  // Sorting put equal identities side by side, so a look at the last kept method is enough. The
  // sort is stable and the interface's own methods come first in the list, so they win over
  // embedded duplicates.
  std::vector<Func*> uniq;
  for (Func* m : methods)
    if (uniq.empty() || uniq.back()->id() != m->id()) uniq.push_back(m);
  ts->methods = std::move(uniq);
  // Comparable with terms keeps the strictly comparable ones, and is then
  // said by them.
  if (comp && !all) {
    // For comparable combined with int | []int, this leaves {int} and clears the flag. The flag
    // thus survives only on a set without a term list.
    std::vector<Term> kept;
    for (const Term& t : terms)
      if (comparable(t.type, false)) kept.push_back(t);
    terms = std::move(kept);
    comp = false;
  }
  ts->allTypes = all;
  ts->terms = std::move(terms);
  ts->comparable = comp;
  if (incompleteSets != before) {
    // The caller still gets the set just computed; a later call computes it again, when more
    // declarations may be known.
    it->tset = nullptr;
    if (before == 0) incompleteSets = 0;
  }
  return ts;
}

// Unlike the "is" form, this looks through a type parameter to its terms. Every term must have at
// least one of the info bits, so allNumericOrString accepts int | string.
#define ALL_PRED(name, info)                                                            \
  bool name(Type* t) {                                                                  \
    return forEachTerm(t, [](Type* u, bool) { return u && isBasicKind(u, info); });     \
  }

// These see through named types, so a type declared as bool is boolean. Null and type parameters
// give false, as neither has a basic underlying type.
bool isBoolean(Type* t) { return isBasicKind(t, IsBoolean); }
bool isInteger(Type* t) { return isBasicKind(t, IsInteger); }
bool isUnsigned(Type* t) { return isBasicKind(t, IsUnsigned); }
bool isFloat(Type* t) { return isBasicKind(t, IsFloat); }
bool isComplex(Type* t) { return isBasicKind(t, IsComplex); }
bool isNumeric(Type* t) { return isBasicKind(t, IsNumeric); }
bool isString(Type* t) { return isBasicKind(t, IsString); }
bool isIntegerOrFloat(Type* t) { return isBasicKind(t, IsInteger | IsFloat); }
bool isConstType(Type* t) { return isBasicKind(t, IsConstType); }
bool isOrdered(Type* t) { return isBasicKind(t, IsOrdered); }

ALL_PRED(allBoolean, IsBoolean)
ALL_PRED(allInteger, IsInteger)
ALL_PRED(allUnsigned, IsUnsigned)
ALL_PRED(allNumeric, IsNumeric)
ALL_PRED(allString, IsString)
ALL_PRED(allOrdered, IsOrdered)
ALL_PRED(allNumericOrString, IsNumeric | IsString)
ALL_PRED(allIntegerOrFloat, IsInteger | IsFloat)
ALL_PRED(allFloatOrComplex, IsFloat | IsComplex)

bool isUntyped(Type* t) {
  // Looks at the type itself and not its underlying type: a declared type is never untyped.
  return t && t->kind == TypeKind::Basic && (static_cast<Basic*>(t)->info & IsUntyped) != 0;
}
// Null counts as typed.
bool isTyped(Type* t) { return !isUntyped(t); }
bool isInterface(Type* t) {
  if (!t || t->kind == TypeKind::TypeParam) return false;
  Type* u = underlying(t);
  return u && u->kind == TypeKind::Interface;
}
bool isTypeParam(Type* t) { return t && t->kind == TypeKind::TypeParam; }
bool isNamed(Type* t) {
  return t && (t->kind == TypeKind::Named || t->kind == TypeKind::Basic || t->kind == TypeKind::TypeParam);
}
bool isGeneric(Type* t) {
  if (!t || t->kind != TypeKind::Named) return false;
  auto* n = static_cast<Named*>(t);
  return !n->tparams.empty() && n->targs.empty();
}

bool hasNil(Type* t) {
  if (t && t->kind == TypeKind::TypeParam) {
    // Nil must be assignable whichever type argument is chosen, so one term without nil is enough
    // to refuse.
    return forEachTerm(t, [](Type* u, bool) { return u && hasNil(u); });
  }
  Type* u = underlying(t);
  if (!u) return false;
  switch (u->kind) {
    // Among the basic types just unsafe.Pointer has nil; the type of the untyped nil constant
    // itself answers false.
    case TypeKind::Basic: return static_cast<Basic*>(u)->bkind == BasicKind::UnsafePointer;
    case TypeKind::Slice:
    case TypeKind::Pointer:
    case TypeKind::Signature:
    case TypeKind::Map:
    case TypeKind::Chan: return true;
    case TypeKind::Interface: return true;
    default: return false;
  }
}

namespace {

// With dynamic set, interfaces count as comparable even though comparing them may panic at run
// time; without it the answer is strict. A struct with a field of type any passes the first and
// fails the second.
bool comparableRec(Type* t, bool dynamic, int depth) {
  // Ends the walk on invalid types that contain themselves by value. Pointers and channels stop
  // the recursion on their own.
  if (depth > 50) return true;
  if (t && t->kind == TypeKind::TypeParam) {
    auto* tp = static_cast<TypeParam*>(t);
    Type* b = tp->bound ? underlying(tp->bound) : nullptr;
    if (!b || b->kind != TypeKind::Interface) return false;
    const TypeSet* ts = typeSetOf(static_cast<Interface*>(b));
    if (ts->comparable) return true;
    // No type at all is not comparable either.
    if (ts->allTypes || ts->terms.empty()) return false;
    // Terms are held to the strict rule whatever the caller passed as dynamic.
    for (const Term& term : ts->terms)
      if (!comparableRec(term.type, false, depth + 1)) return false;
    return true;
  }
  Type* u = underlying(t);
  if (!u) return false;
  switch (u->kind) {
    case TypeKind::Basic: return static_cast<Basic*>(u)->bkind != BasicKind::UntypedNil;
    case TypeKind::Pointer:
    case TypeKind::Chan: return true;
    case TypeKind::Interface: return dynamic || typeSetOf(static_cast<Interface*>(u))->comparable;
    case TypeKind::Struct:
      for (Var* f : static_cast<Struct*>(u)->fields)
        if (!comparableRec(f->type, dynamic, depth + 1)) return false;
      return true;
    case TypeKind::Array: return comparableRec(static_cast<Array*>(u)->elem, dynamic, depth + 1);
    // Slices, maps and functions end here.
    default: return false;
  }
}

bool identicalRec(Type* x, Type* y, bool cmpTags, int depth);

bool identicalTuple(Tuple* a, Tuple* b, bool cmpTags, int depth) {
  // A missing tuple equals an empty one.
  size_t na = a ? a->vars.size() : 0, nb = b ? b->vars.size() : 0;
  if (na != nb) return false;
  for (size_t i = 0; i < na; i++)
    if (!identicalRec(a->vars[i]->type, b->vars[i]->type, cmpTags, depth + 1)) return false;
  return true;
}

bool identicalRec(Type* x, Type* y, bool cmpTags, int depth) {
  // Besides being a shortcut, this is the one way two type parameters are found identical, as
  // their case below answers false.
  if (x == y) return true;
  // Types that reach themselves through distinct copies could recurse forever; past the limit they
  // count as different.
  if (!x || !y || x->kind != y->kind || depth > 100) return false;
  switch (x->kind) {
    // Compares kinds and not addresses, because aliasableCopy makes separate objects for the same
    // basic type.
    case TypeKind::Basic: return static_cast<Basic*>(x)->bkind == static_cast<Basic*>(y)->bkind;
    case TypeKind::Pointer:
      return identicalRec(static_cast<Pointer*>(x)->elem, static_cast<Pointer*>(y)->elem, cmpTags, depth + 1);
    case TypeKind::Slice:
      return identicalRec(static_cast<Slice*>(x)->elem, static_cast<Slice*>(y)->elem, cmpTags, depth + 1);
    case TypeKind::Array: {
      auto *a = static_cast<Array*>(x), *b = static_cast<Array*>(y);
      return a->len == b->len && identicalRec(a->elem, b->elem, cmpTags, depth + 1);
    }
    case TypeKind::Map: {
      auto *a = static_cast<Map*>(x), *b = static_cast<Map*>(y);
      return identicalRec(a->key, b->key, cmpTags, depth + 1) && identicalRec(a->elem, b->elem, cmpTags, depth + 1);
    }
    case TypeKind::Chan: {
      auto *a = static_cast<Chan*>(x), *b = static_cast<Chan*>(y);
      return a->dir == b->dir && identicalRec(a->elem, b->elem, cmpTags, depth + 1);
    }
    case TypeKind::Struct: {
      auto *a = static_cast<Struct*>(x), *b = static_cast<Struct*>(y);
      if (a->fields.size() != b->fields.size()) return false;
      for (size_t i = 0; i < a->fields.size(); i++) {
        Var *f = a->fields[i], *g = b->fields[i];
        if (f->embedded != g->embedded || f->name != g->name) return false;
        // Unexported names from different packages are different names even when spelled alike.
        // The names are equal by now, so testing f alone is enough.
        if (!f->exported() && f->pkg != g->pkg) return false;
        if (cmpTags && a->tag(i) != b->tag(i)) return false;
        if (!identicalRec(f->type, g->type, cmpTags, depth + 1)) return false;
      }
      return true;
    }
    case TypeKind::Tuple:
      return identicalTuple(static_cast<Tuple*>(x), static_cast<Tuple*>(y), cmpTags, depth);
    case TypeKind::Signature: {
      auto *a = static_cast<Signature*>(x), *b = static_cast<Signature*>(y);
      if (a->tparams.size() != b->tparams.size() || a->variadic != b->variadic) return false;
      // Generic signatures compare with their type parameters matched by
      // position; bounds are compared loosely.
      if (!a->tparams.empty()) {
        for (size_t i = 0; i < a->tparams.size(); i++)
          if (!identicalRec(a->tparams[i]->bound, b->tparams[i]->bound, cmpTags, depth + 1)) {
            // Bounds may mention the type parameters themselves.
          }
      }
      if (!a->tparams.empty()) {
        // Compare by position: temporarily treat a's i-th parameter as b's.
        size_t na = a->params->vars.size();
        // The counts must match before the loops below index both lists with one counter.
        if (na != b->params->vars.size() || a->results->vars.size() != b->results->vars.size()) return false;
        auto same = [&](Type* s, Type* t) {
          if (s && t && s->kind == TypeKind::TypeParam && t->kind == TypeKind::TypeParam)
            return static_cast<TypeParam*>(s)->index == static_cast<TypeParam*>(t)->index;
          return identicalRec(s, t, cmpTags, depth + 1);
        };
        for (size_t i = 0; i < na; i++)
          if (!same(a->params->vars[i]->type, b->params->vars[i]->type)) return false;
        for (size_t i = 0; i < a->results->vars.size(); i++)
          if (!same(a->results->vars[i]->type, b->results->vars[i]->type)) return false;
        return true;
      }
      return identicalTuple(a->params, b->params, cmpTags, depth) &&
             identicalTuple(a->results, b->results, cmpTags, depth);
    }
    case TypeKind::Union: {
      auto *a = static_cast<Union*>(x), *b = static_cast<Union*>(y);
      if (a->terms.size() != b->terms.size()) return false;
      // Order does not matter: int | string is identical to string | int.
      for (const Term& s : a->terms) {
        bool found = false;
        for (const Term& t : b->terms)
          if (s.tilde == t.tilde && identicalRec(s.type, t.type, cmpTags, depth + 1)) found = true;
        if (!found) return false;
      }
      return true;
    }
    case TypeKind::Interface: {
      auto *a = static_cast<Interface*>(x), *b = static_cast<Interface*>(y);
      // Compares what the interfaces mean and not how they are written, so methods listed directly
      // equal the same methods brought in by embedding.
      const TypeSet* sa = typeSetOf(a);
      const TypeSet* sb = typeSetOf(b);
      if (sa->comparable != sb->comparable || sa->allTypes != sb->allTypes) return false;
      if (sa->methods.size() != sb->methods.size() || sa->terms.size() != sb->terms.size()) return false;
      // Both lists are sorted by identity in typeSetOf, so equal sets line up index by index.
      // Terms keep no such order and are searched below.
      for (size_t i = 0; i < sa->methods.size(); i++) {
        Func *f = sa->methods[i], *g = sb->methods[i];
        if (f->id() != g->id()) return false;
        if (!identicalRec(f->type, g->type, cmpTags, depth + 1)) return false;
      }
      for (const Term& s : sa->terms) {
        bool found = false;
        for (const Term& t : sb->terms)
          if (s.tilde == t.tilde && identicalRec(s.type, t.type, cmpTags, depth + 1)) found = true;
        if (!found) return false;
      }
      return true;
    }
    case TypeKind::Named: {
      auto *a = static_cast<Named*>(x), *b = static_cast<Named*>(y);
      // A declared type and its copy named by an alias are one type.
      if (a->targs.empty() && b->targs.empty()) return a->orig && a->orig == b->orig && a->tparams.empty();
      // An instance never equals a type without arguments, such as its own generic origin.
      if (a->targs.empty() || b->targs.empty()) return false;
      // Instances made separately are one type when origin and arguments agree, so two objects for
      // List[int] are identical.
      if (a->orig != b->orig || a->targs.size() != b->targs.size()) return false;
      for (size_t i = 0; i < a->targs.size(); i++)
        if (!identicalRec(a->targs[i], b->targs[i], cmpTags, depth + 1)) return false;
      return true;
    }
    case TypeKind::TypeParam: return false;
  }
  return false;
}

}  // namespace

bool comparable(Type* t, bool dynamic) { return comparableRec(t, dynamic, 0); }

int untypedRank(Type* t) {
  if (!t || t->kind != TypeKind::Basic) return 0;
  switch (static_cast<Basic*>(t)->bkind) {
    case BasicKind::UntypedInt: return 1;
    case BasicKind::UntypedRune: return 2;
    case BasicKind::UntypedFloat: return 3;
    case BasicKind::UntypedComplex: return 4;
    default: return 0;
  }
}
bool identical(Type* x, Type* y) { return identicalRec(x, y, true, 0); }
bool identicalIgnoreTags(Type* x, Type* y) { return identicalRec(x, y, false, 0); }

Type* coreType(Type* t) {
  if (!t || t->kind != TypeKind::TypeParam) {
    Type* u = underlying(t);
    if (u && u->kind == TypeKind::Interface) {
      // An interface with a term list has the core type of its terms.
      const TypeSet* ts = typeSetOf(static_cast<Interface*>(u));
      // An interface without a term list is its own core type; one with terms goes on to the walk
      // shared with type parameters.
      if (ts->allTypes) return u;
    } else {
      // Null leaves here too, so the code below may read t->kind.
      return u;
    }
  }
  Type* su = nullptr;
  bool ok = true;
  bool any = false;
  Type* bound = t->kind == TypeKind::TypeParam ? static_cast<TypeParam*>(t)->bound : t;
  Type* bu = bound ? underlying(bound) : nullptr;
  if (!bu || bu->kind != TypeKind::Interface) return nullptr;
  const TypeSet* ts = typeSetOf(static_cast<Interface*>(bu));
  // A type parameter that admits all types has no single underlying type.
  if (ts->allTypes) return nullptr;
  for (const Term& term : ts->terms) {
    Type* u = underlying(term.type);
    any = true;
    if (!su) su = u;
    else if (!identical(su, u)) {
      // Channels with the same element but different directions meet in
      // the more restricted one.
      if (su->kind == TypeKind::Chan && u->kind == TypeKind::Chan &&
          identical(static_cast<Chan*>(su)->elem, static_cast<Chan*>(u)->elem)) {
        auto* c = static_cast<Chan*>(u);
        // Starting from chan int, a term <-chan int narrows su to <-chan int, and a further chan<-
        // int then conflicts. A bidirectional term met after a directed one changes nothing.
        if (static_cast<Chan*>(su)->dir == ChanDir::SendRecv) su = c;
        else if (c->dir != ChanDir::SendRecv && c->dir != static_cast<Chan*>(su)->dir) ok = false;
        continue;
      }
      ok = false;
    }
  }
  // An empty term list leaves any false and so has no core type.
  return ok && any ? su : nullptr;
}

Type* coreString(Type* t) {
  // Unlike coreType, this does not look into the terms of an ordinary interface.
  if (!t || t->kind != TypeKind::TypeParam) return underlying(t);
  Type* su = nullptr;
  bool hasString = false;
  bool ok = forEachTerm(t, [&](Type* term, bool) {
    if (!term) return false;
    Type* u = underlying(term);
    if (isString(u)) {
      // Strings are compared as byte slices so that both can sit in one set. For string | []byte
      // every term becomes []byte and the result is string; []byte alone stays []byte; string |
      // []int fails the comparison and gives null.
      u = make<Slice>(universeByte);
      hasString = true;
    }
    if (!su) su = u;
    else if (!identical(su, u)) return false;
    return true;
  });
  if (!ok || !su) return nullptr;
  if (hasString) return typ(BasicKind::String);
  return su;
}

Type* defaultType(Type* t) {
  // Named types return unchanged, without a look at what they are built on.
  if (!t || t->kind != TypeKind::Basic) return t;
  switch (static_cast<Basic*>(t)->bkind) {
    case BasicKind::UntypedBool: return typ(BasicKind::Bool);
    case BasicKind::UntypedInt: return typ(BasicKind::Int);
    case BasicKind::UntypedRune: return universeRune;
    case BasicKind::UntypedFloat: return typ(BasicKind::Float64);
    case BasicKind::UntypedComplex: return typ(BasicKind::Complex128);
    case BasicKind::UntypedString: return typ(BasicKind::String);
    // Typed basic types and untyped nil have no default to convert to and stay as they are.
    default: return t;
  }
}

}  // namespace gotypes
