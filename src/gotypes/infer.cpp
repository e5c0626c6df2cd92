// Type inference as the checker does it since Go 1.21: the parameters'
// types unify with their typed arguments (loosely at the top, exactly for
// element types, as assignment has it), the type parameters' constraints
// add what their core types and methods say, untyped constants give their
// default types last, and the inferred types are simplified until they
// mention no type parameter being inferred.
#include <unordered_map>

#include "gotypes/check_internal.h"

namespace gotypes {

namespace {

// Whether t mentions one of tparams.
bool parameterized(const std::vector<TypeParam*>& tparams, Type* t) {
  if (!t || tparams.empty()) return false;
  SubstMap probe;
  probe.from = tparams;
  probe.to.assign(tparams.size(), invalidType());
  return subst(t, probe) != t;
}

Named* originOf(Named* n) { return n->orig ? n->orig : n; }

Interface* asInterface(Type* t) {
  if (!t || t->kind == TypeKind::TypeParam) return nullptr;
  Type* u = underlying(t);
  return u && u->kind == TypeKind::Interface ? static_cast<Interface*>(u) : nullptr;
}

// A type literal: no defined type and no type parameter (basic types count).
bool isTypeLit(Type* t) { return t && t->kind != TypeKind::Named && t->kind != TypeKind::TypeParam; }

bool sameTerms(const TypeSet* a, const TypeSet* b) {
  if (a->allTypes != b->allTypes) return false;
  if (a->allTypes) return true;
  auto covered = [](const TypeSet* x, const TypeSet* y) {
    for (const Term& t : x->terms) {
      bool found = false;
      for (const Term& u : y->terms) found = found || (t.tilde == u.tilde && identical(t.type, u.type));
      if (!found) return false;
    }
    return true;
  };
  return covered(a, b) && covered(b, a);
}

bool sameField(Var* f, Var* g) {
  if (f->name != g->name) return false;
  return f->exported() || f->pkg == g->pkg;
}

enum : unsigned { Assign = 1, Exact = 2 };

// Interfaces being compared, innermost first: interfaces that mention
// themselves through their methods compare once.
struct IfacePair {
  Interface *x, *y;
  const IfacePair* prev;
};

class Unifier {
 public:
  // legacy: as Go 1.19 unifies, always loosely, a defined type matching a
  // type literal's structure, no interface or core type rules.
  Unifier(Checker& c, const std::vector<TypeParam*>& tparams, const std::vector<Type*>& targs, bool interfaces, bool legacy)
      : check_(c), tparams_(tparams), interfaces_(interfaces && !legacy), legacy_(legacy) {
    for (size_t i = 0; i < tparams.size(); i++) {
      handle_.push_back(i);
      value_.push_back(i < targs.size() ? targs[i] : nullptr);
    }
  }

  bool unify(Type* x, Type* y, unsigned mode) { return nify(x, y, mode, nullptr); }

  Type* at(TypeParam* p) {
    int i = slot(p);
    return i < 0 ? nullptr : value_[handle_[i]];
  }
  void set(TypeParam* p, Type* t) {
    int i = slot(p);
    if (i >= 0) value_[handle_[i]] = t;
  }
  size_t unknowns() const {
    size_t n = 0;
    for (size_t i = 0; i < tparams_.size(); i++) n += value_[handle_[i]] == nullptr;
    return n;
  }
  std::vector<Type*> inferred() const {
    std::vector<Type*> out;
    for (size_t i = 0; i < tparams_.size(); i++) out.push_back(value_[handle_[i]]);
    return out;
  }

 private:
  int slot(Type* t) const {
    if (!t || t->kind != TypeKind::TypeParam) return -1;
    for (size_t i = 0; i < tparams_.size(); i++)
      if (tparams_[i] == t) return static_cast<int>(i);
    return -1;
  }
  TypeParam* bound(Type* t) const { return slot(t) >= 0 ? static_cast<TypeParam*>(t) : nullptr; }

  // Both type parameters stand for the same type from now on, unless each
  // has one already.
  bool join(TypeParam* x, TypeParam* y) {
    size_t hx = handle_[slot(x)], hy = handle_[slot(y)];
    if (hx == hy) return true;
    if (value_[hx] && value_[hy]) return false;
    size_t from = value_[hx] ? hy : hx, to = value_[hx] ? hx : hy;
    for (size_t& h : handle_)
      if (h == from) h = to;
    return true;
  }

  Func* methodOf(Type* t, Func* want) {
    LookupResult r = lookupFieldOrMethod(t, false, want->pkg, want->name);
    if (!r.obj || r.obj->kind != ObjKind::Func) return nullptr;
    auto* f = static_cast<Func*>(r.obj);
    if (!f->type) check_.objDecl(f, nullptr);
    return f->type ? f : nullptr;
  }

  bool nify(Type* x, Type* y, unsigned mode, const IfacePair* p) {
    if (x == y) return true;
    if (!x || !y || depth_ >= 50) return false;
    depth_++;
    struct Leave {
      int& d;
      ~Leave() { d--; }
    } leave{depth_};
    if (legacy_) {
      auto hasName = [](Type* t) { return t->kind == TypeKind::Named || t->kind == TypeKind::Basic || t->kind == TypeKind::TypeParam; };
      if (x->kind == TypeKind::Named && !hasName(y)) return nify(underlying(x), y, 0, p);
      if (y->kind == TypeKind::Named && !hasName(x)) return nify(x, underlying(y), 0, p);
      TypeParam *px = bound(x), *py = bound(y);
      if (px && py) return join(px, py) || nify(at(px), at(py), 0, p);
      if (py) {
        std::swap(x, y);
        std::swap(px, py);
      }
      if (px) {
        if (Type* known = at(px)) {
          if (!nify(known, y, 0, p)) return false;
          // A defined type wins over the literal it matched.
          if (y->kind == TypeKind::Named) set(px, y);
          return true;
        }
        set(px, y);
        return true;
      }
      // A type parameter of the enclosing code matches a type literal by
      // its core type.
      if (x->kind == TypeKind::TypeParam && !hasName(y)) {
        if (Type* cx = coreType(x)) return nify(cx, y, 0, p);
      } else if (y->kind == TypeKind::TypeParam && !hasName(x)) {
        if (Type* cy = coreType(y)) return nify(x, cy, 0, p);
      }
      return structure(x, y, 0, p);
    }
    // A defined type goes to y, a type parameter being inferred to x.
    if (x->kind == TypeKind::Named || bound(y)) std::swap(x, y);
    // Loosely, a type literal matches a defined type's underlying type
    // (interfaces match by their methods, below).
    if (!(mode & Exact) && isTypeLit(x) && y->kind == TypeKind::Named && !(interfaces_ && asInterface(x))) {
      y = underlying(y);
      if (!y) return false;
    }
    TypeParam *px = bound(x), *py = bound(y);
    if (px && py) {
      if (join(px, py)) return true;
      return nify(at(px), at(py), mode, p);
    }
    if (px) {
      Type* known = at(px);
      if (!known) {
        set(px, y);
        return true;
      }
      if (!nify(known, y, mode, p)) return false;
      Interface *xi = asInterface(known), *yi = asInterface(y);
      bool xn = known->kind == TypeKind::Named, yn = y->kind == TypeKind::Named;
      if (xi && yi) {
        // Two interfaces: both named ones must be the same, other ones have
        // the same methods (they unified, so counting them is enough).
        if (xn && yn) return identical(known, y);
        if (typeSetOf(xi)->methods.size() != typeSetOf(yi)->methods.size()) return false;
      } else if (xi || yi) {
        // Either could be the argument: choosing would depend on the order.
        return false;
      }
      // Loosely, a defined type wins over a literal, and a directed channel
      // over a bidirectional one.
      if (!(mode & Exact) && !xn) {
        if (yn) {
          set(px, y);
        } else if (Type* yu = underlying(y); yu && yu->kind == TypeKind::Chan && static_cast<Chan*>(yu)->dir != ChanDir::SendRecv) {
          set(px, y);
        }
      }
      return true;
    }
    if (interfaces_ && !(mode & Exact)) {
      Interface *xi = asInterface(x), *yi = asInterface(y);
      if (xi && yi) {
        const TypeSet *xs = typeSetOf(xi), *ys = typeSetOf(yi);
        if (xs->comparable != ys->comparable || !sameTerms(xs, ys)) return false;
        for (const IfacePair* q = p; q; q = q->prev)
          if ((q->x == xi && q->y == yi) || (q->x == yi && q->y == xi)) return true;
        IfacePair here{xi, yi, p};
        // The smaller method set is a subset of the other, the common
        // methods unify exactly.
        const std::vector<Func*>* small = &xs->methods;
        const std::vector<Func*>* large = &ys->methods;
        if (small->size() > large->size()) std::swap(small, large);
        for (Func* m : *small) {
          Func* other = nullptr;
          for (Func* n : *large)
            if (n->id() == m->id()) other = n;
          if (!other || !nify(m->type, other->type, Exact, &here)) return false;
        }
        return true;
      }
      if (yi) {
        xi = yi;
        y = x;
      }
      if (xi) {
        // Every method of the interface is one of the other type's.
        for (Func* m : typeSetOf(xi)->methods) {
          Func* have = methodOf(y, m);
          if (!have || !nify(m->type, have->type, Exact, p)) return false;
        }
        return true;
      }
    }
    // A type parameter that is not being inferred goes to x.
    if (y->kind == TypeKind::TypeParam) std::swap(x, y);
    return structure(x, y, mode, p);
  }

  // Types of the same structure whose element types unify.
  bool structure(Type* x, Type* y, unsigned mode, const IfacePair* p) {
    unsigned emode = mode & Assign ? mode | Exact : mode;
    switch (x->kind) {
      case TypeKind::Basic:
        return y->kind == TypeKind::Basic && static_cast<Basic*>(x)->bkind == static_cast<Basic*>(y)->bkind;
      case TypeKind::Array: {
        if (y->kind != TypeKind::Array) return false;
        auto *a = static_cast<Array*>(x), *b = static_cast<Array*>(y);
        return (a->len < 0 || b->len < 0 || a->len == b->len) && nify(a->elem, b->elem, emode, p);
      }
      case TypeKind::Slice:
        return y->kind == TypeKind::Slice && nify(static_cast<Slice*>(x)->elem, static_cast<Slice*>(y)->elem, emode, p);
      case TypeKind::Pointer:
        return y->kind == TypeKind::Pointer && nify(static_cast<Pointer*>(x)->elem, static_cast<Pointer*>(y)->elem, emode, p);
      case TypeKind::Struct: {
        if (y->kind != TypeKind::Struct) return false;
        auto *a = static_cast<Struct*>(x), *b = static_cast<Struct*>(y);
        if (a->fields.size() != b->fields.size()) return false;
        for (size_t i = 0; i < a->fields.size(); i++) {
          Var *f = a->fields[i], *g = b->fields[i];
          if (f->embedded != g->embedded || a->tag(i) != b->tag(i) || !sameField(f, g) || !nify(f->type, g->type, emode, p))
            return false;
        }
        return true;
      }
      case TypeKind::Tuple: {
        if (y->kind != TypeKind::Tuple) return false;
        auto *a = static_cast<Tuple*>(x), *b = static_cast<Tuple*>(y);
        if (a->vars.size() != b->vars.size()) return false;
        for (size_t i = 0; i < a->vars.size(); i++)
          if (!nify(a->vars[i]->type, b->vars[i]->type, mode, p)) return false;
        return true;
      }
      case TypeKind::Signature: {
        if (y->kind != TypeKind::Signature) return false;
        auto *a = static_cast<Signature*>(x), *b = static_cast<Signature*>(y);
        return a->variadic == b->variadic && nify(a->params, b->params, emode, p) && nify(a->results, b->results, emode, p);
      }
      case TypeKind::Interface: {
        if (y->kind != TypeKind::Interface) return false;
        auto *a = static_cast<Interface*>(x), *b = static_cast<Interface*>(y);
        const TypeSet *xs = typeSetOf(a), *ys = typeSetOf(b);
        if (xs->comparable != ys->comparable || !sameTerms(xs, ys) || xs->methods.size() != ys->methods.size()) return false;
        for (const IfacePair* q = p; q; q = q->prev)
          if ((q->x == a && q->y == b) || (q->x == b && q->y == a)) return true;
        IfacePair here{a, b, p};
        for (size_t i = 0; i < xs->methods.size(); i++)
          if (xs->methods[i]->id() != ys->methods[i]->id() || !nify(xs->methods[i]->type, ys->methods[i]->type, Exact, &here))
            return false;
        return true;
      }
      case TypeKind::Map: {
        if (y->kind != TypeKind::Map) return false;
        auto *a = static_cast<Map*>(x), *b = static_cast<Map*>(y);
        return nify(a->key, b->key, emode, p) && nify(a->elem, b->elem, emode, p);
      }
      case TypeKind::Chan: {
        if (y->kind != TypeKind::Chan) return false;
        auto *a = static_cast<Chan*>(x), *b = static_cast<Chan*>(y);
        return (!(mode & Exact) || a->dir == b->dir) && nify(a->elem, b->elem, emode, p);
      }
      case TypeKind::Named: {
        if (y->kind != TypeKind::Named) return false;
        auto *a = static_cast<Named*>(x), *b = static_cast<Named*>(y);
        // Type arguments first, so that they bind even where the origins
        // differ (for the error that follows), after Go 1.19.
        if (a->targs.size() != b->targs.size() || (legacy_ && originOf(a) != originOf(b))) return false;
        for (size_t i = 0; i < a->targs.size(); i++)
          if (!nify(a->targs[i], b->targs[i], mode, p)) return false;
        return originOf(a) == originOf(b);
      }
      case TypeKind::TypeParam:
        // A type parameter of the enclosing code: its core type, if any,
        // stands for the types it may be (after Go 1.19).
        if (Type* cx = legacy_ ? nullptr : coreType(x)) return nify(cx, y, Assign, p);
        return false;
      default: return false;
    }
  }

  Checker& check_;
  const std::vector<TypeParam*>& tparams_;
  bool interfaces_, legacy_;
  std::vector<size_t> handle_;  // per type parameter: the slot of its type
  std::vector<Type*> value_;
  int depth_ = 0;
};

// "P", "P and Q", "P, Q, and R".
std::string typeParamsString(const std::vector<TypeParam*>& tparams) {
  std::string out;
  for (size_t i = 0; i < tparams.size(); i++) {
    if (i > 0) out += i + 1 == tparams.size() ? (tparams.size() > 2 ? ", and " : " and ") : ", ";
    out += tparams[i]->obj->name;
  }
  return out;
}

// The type a constraint's type set gives its type parameter: its single
// term, or its core type (with a tilde where one of its terms has one).
bool coreTerm(TypeParam* tp, Term* out, bool* single) {
  Type* b = tp->bound ? underlying(tp->bound) : nullptr;
  *single = false;
  if (!b || b->kind != TypeKind::Interface) return false;
  const TypeSet* ts = typeSetOf(static_cast<Interface*>(b));
  if (ts->allTypes) return false;
  if (ts->terms.size() == 1) {
    *out = ts->terms[0];
    *single = true;
    return true;
  }
  Type* core = coreType(tp);
  if (!core) return false;
  bool tilde = false;
  for (const Term& t : ts->terms) tilde = tilde || t.tilde;
  *out = Term{tilde, core};
  return true;
}

// The inferred types taking each other's place until none mentions a type
// parameter; one that leads back to itself stays unknown (nullptr), as do
// those that mention type parameters still. known: the type arguments
// given, which are complete.
std::vector<Type*> simplified(const std::vector<TypeParam*>& tparams, std::vector<Type*> inferred,
                              const std::vector<Type*>& known) {
  size_t n = tparams.size();
  auto given = [&](size_t i) { return i < known.size() && known[i]; };
  for (size_t i = 0; i < n; i++) {
    if (!inferred[i] || given(i)) continue;
    // Type parameters reachable from inferred[i].
    std::vector<bool> seen(n, false);
    std::vector<size_t> work;
    for (size_t j = 0; j < n; j++)
      if (parameterized({tparams[j]}, inferred[i])) work.push_back(j);
    bool cycle = false;
    while (!work.empty() && !cycle) {
      size_t j = work.back();
      work.pop_back();
      if (seen[j]) continue;
      seen[j] = true;
      if (j == i) cycle = true;
      for (size_t k = 0; inferred[j] && k < n; k++)
        if (!seen[k] && parameterized({tparams[k]}, inferred[j])) work.push_back(k);
    }
    if (cycle) inferred[i] = nullptr;
  }
  for (int round = 0; round < 64; round++) {
    SubstMap m;
    m.from = tparams;
    m.to = inferred;
    bool changed = false;
    for (size_t i = 0; i < n; i++) {
      if (!inferred[i] || given(i)) continue;
      Type* t = subst(inferred[i], m);
      if (t == inferred[i]) continue;
      if (t->kind == TypeKind::Signature && !static_cast<Signature*>(t)->tparams.empty() && !parameterized(tparams, t)) {
        auto* s = make<Signature>();
        *s = *static_cast<Signature*>(t);
        s->tparams.clear();
        t = s;
      }
      inferred[i] = t;
      changed = true;
    }
    if (!changed) break;
  }
  return inferred;
}

}  // namespace

std::vector<TypeParam*> Checker::renameTypeParams(const std::vector<TypeParam*>& tparams, SubstMap* rename) {
  std::vector<TypeParam*> out;
  rename->from = tparams;
  rename->to.clear();
  for (TypeParam* tp : tparams) {
    auto* c = make<TypeParam>();
    *c = *tp;
    c->id = nextTypeParamId++;
    out.push_back(c);
    rename->to.push_back(c);
  }
  for (TypeParam* c : out)
    if (c->bound) c->bound = subst(c->bound, *rename);
  return out;
}

bool Checker::inferTypeArgs(Pos pos, const std::vector<TypeParam*>& tparams, std::vector<Type*>& targs, Tuple* params,
                            const std::vector<Operand>& args, bool reverse, std::string* err, Pos* errAt,
                            const std::string& targetText) {
  err->clear();
  targs.resize(tparams.size(), nullptr);
  bool complete = true;
  for (Type* t : targs) complete = complete && t;
  if (complete) return true;
  // A broken argument was reported: no inference errors follow it.
  for (const Operand& a : args)
    if (a.invalid()) return false;
  auto fail = [&](Pos at, std::string msg) {
    *errAt = at;
    *err = std::move(msg);
    return false;
  };
  // The known type arguments go into the parameters first: they are
  // passed as assignment has it, not unified.
  SubstMap known;
  known.from = tparams;
  known.to = targs;
  std::vector<Type*> ptypes;
  for (size_t i = 0; params && i < params->vars.size(); i++) ptypes.push_back(subst(params->vars[i]->type, known));
  if (goTypesRelease() <= 19) return inferLegacy(pos, tparams, targs, ptypes, args, err, errAt);
  Unifier u(*this, tparams, targs, allowVersion(pos, 21), false);
  auto mismatch = [&](Type* par, const Operand& arg) {
    std::vector<Type*> now = u.inferred();
    std::string argText = reverse ? targetText : exprString(arg.expr);
    if (!now.empty() && !now[0]) {
      bool none = true;
      for (Type* t : now) none = none && !t;
      if (none)
        return fail(arg.expr->pos(), "type " + typeString(arg.type) + " of " + argText + " does not match " + typeString(par) +
                                         " (cannot infer " + typeParamsString(tparams) + ")");
    }
    SubstMap m;
    m.from = tparams;
    m.to = now;
    Type* inferred = subst(par, m);
    if (inferred == par)
      return fail(arg.expr->pos(), "type " + typeString(arg.type) + " of " + argText + " does not match " + typeString(par));
    if (reverse)
      return fail(arg.expr->pos(), "inferred type " + typeString(inferred) + " for " + typeString(par) + " does not match type " +
                                       typeString(arg.type) + " of " + argText);
    return fail(arg.expr->pos(), "type " + typeString(arg.type) + " of " + argText + " does not match inferred type " +
                                     typeString(inferred) + " for " + typeString(par));
  };
  // Typed arguments unify with their parameters; untyped ones of bare
  // type parameters wait.
  std::vector<size_t> untyped;
  for (size_t i = 0; i < args.size() && i < ptypes.size(); i++) {
    Type* par = ptypes[i];
    const Operand& arg = args[i];
    if (!parameterized(tparams, par) && !parameterized(tparams, arg.type)) continue;
    if (isTyped(arg.type)) {
      if (!u.unify(par, arg.type, Assign)) return mismatch(par, arg);
    } else if (par->kind == TypeKind::TypeParam && !arg.isNil()) {
      untyped.push_back(i);
    }
  }
  // The constraints: a core type unifies with a known type argument, or
  // is the argument where it is the single type without a tilde; a known
  // argument has the constraint's methods, their signatures unify.
  for (;;) {
    size_t before = u.unknowns();
    for (TypeParam* tp : tparams) {
      Type* tx = u.at(tp);
      Term core;
      bool single = false;
      if (coreTerm(tp, &core, &single)) {
        if (tx) {
          if (!u.unify(tx, core.type, 0))
            return fail(pos, std::string(tp->obj->name) + " (type " + typeString(tx) + ") does not satisfy " + typeString(tp->bound));
        } else if (single && !core.tilde) {
          u.set(tp, core.type);
        }
      }
      // A known argument, complete, has the constraint's methods, whose
      // signatures unify with its own.
      if (!tx || parameterized(tparams, tx)) continue;
      Type* b = tp->bound ? underlying(tp->bound) : nullptr;
      if (!b || b->kind != TypeKind::Interface) continue;
      for (Func* want : typeSetOf(static_cast<Interface*>(b))->methods) {
        LookupResult r = lookupFieldOrMethod(tx, false, want->pkg, want->name);
        Func* have = r.obj && r.obj->kind == ObjKind::Func ? static_cast<Func*>(r.obj) : nullptr;
        if (have && !have->type) objDecl(have, nullptr);
        std::string cause;
        if (have && r.notInMethodSet) cause = "(method " + std::string(want->name) + " has pointer receiver)";
        else if (!have || !have->type) cause = "(missing method " + std::string(want->name) + ")";
        else if (!u.unify(have->type, want->type, Exact))
          cause = wrongMethodCause(have, want);
        if (!cause.empty())
          return fail(pos, std::string(tp->obj->name) + " (type " + typeString(tx) + ") does not satisfy " + typeString(tp->bound) +
                               " " + cause);
      }
    }
    if (u.unknowns() == before) break;
  }
  // Untyped constants of the parameters still unknown: the largest of
  // their kinds gives its default type.
  {
    std::vector<std::pair<TypeParam*, Type*>> largest;
    for (size_t i : untyped) {
      auto* tp = static_cast<TypeParam*>(ptypes[i]);
      if (u.at(tp)) continue;
      Type* t = args[i].type;
      auto it = largest.begin();
      while (it != largest.end() && it->first != tp) ++it;
      if (it == largest.end()) {
        largest.push_back({tp, t});
        continue;
      }
      Type* max = it->second;
      if (!identical(max, t)) {
        if (untypedRank(max) > 0 && untypedRank(t) > 0) {
          if (untypedRank(t) > untypedRank(max)) max = t;
        } else {
          return fail(args[i].expr->pos(), "mismatched types " + typeString(it->second) + " and " + typeString(t) +
                                               " (cannot infer " + std::string(tp->obj->name) + ")");
        }
      }
      it->second = max;
    }
    for (auto& [tp, t] : largest) u.set(tp, defaultType(t));
  }
  std::vector<Type*> inferred = simplified(tparams, u.inferred(), targs);
  size_t n = tparams.size();
  for (size_t i = 0; i < n; i++) {
    if (inferred[i] && !parameterized(tparams, inferred[i])) continue;
    gosrc::Position p = fset->position(tparams[i]->obj->pos);
    return fail(pos, "cannot infer " + std::string(tparams[i]->obj->name) + " (declared at " + p.filename + ":" +
                         std::to_string(p.line) + ":" + std::to_string(p.column) + ")");
  }
  targs = inferred;
  return true;
}

bool Checker::inferLegacy(Pos pos, const std::vector<TypeParam*>& tparams, std::vector<Type*>& targs,
                          const std::vector<Type*>& ptypesIn, const std::vector<Operand>& argsIn, std::string* err, Pos* errAt) {
  // Arguments of types with a name go first: a type parameter they bind
  // keeps the name when a literal of its structure follows.
  std::vector<Type*> ptypes;
  std::vector<Operand> args;
  for (int named = 1; named >= 0; named--)
    for (size_t i = 0; i < argsIn.size() && i < ptypesIn.size(); i++) {
      Type* t = argsIn[i].type;
      bool hasName = t && (t->kind == TypeKind::Named || t->kind == TypeKind::Basic || t->kind == TypeKind::TypeParam);
      if (hasName != (named == 1)) continue;
      ptypes.push_back(ptypesIn[i]);
      args.push_back(argsIn[i]);
    }
  auto fail = [&](Pos at, std::string msg) {
    *errAt = at;
    *err = std::move(msg);
    return false;
  };
  Unifier u(*this, tparams, targs, false, true);
  auto mismatch = [&](const char* kind, Type* par, Type* targ, const Operand& arg) {
    std::vector<Type*> now = u.inferred();
    std::string head = std::string(kind) + " " + typeString(targ) + " of " + exprString(arg.expr) + " does not match ";
    if (!now.empty() && !now[0]) {
      bool none = true;
      for (Type* t : now) none = none && !t;
      if (none) return fail(arg.expr->pos(), head + typeString(par) + " (cannot infer " + typeParamsString(tparams) + ")");
    }
    SubstMap m;
    m.from = tparams;
    m.to = now;
    Type* inferred = subst(par, m);
    if (inferred != par) return fail(arg.expr->pos(), head + "inferred type " + typeString(inferred) + " for " + typeString(par));
    return fail(arg.expr->pos(), head + typeString(par));
  };
  std::vector<size_t> untyped;
  for (size_t i = 0; i < args.size() && i < ptypes.size(); i++) {
    Type* par = ptypes[i];
    if (!parameterized(tparams, par) || args[i].invalid()) continue;
    if (isTyped(args[i].type)) {
      if (!u.unify(par, args[i].type, 0)) return mismatch("type", par, args[i].type, args[i]);
    } else if (par->kind == TypeKind::TypeParam) {
      untyped.push_back(i);
    }
  }
  auto firstUnknown = [](const std::vector<Type*>& ts) {
    for (size_t i = 0; i < ts.size(); i++)
      if (!ts[i]) return static_cast<long>(i);
    return -1L;
  };
  // Constraint type inference: core types unify with known arguments,
  // a single type without a tilde is the argument.
  auto constraints = [&](std::vector<Type*>* out) {
    for (size_t n = u.unknowns(); n > 0;) {
      size_t nn = n;
      for (TypeParam* tp : tparams) {
        Term core;
        bool single = false;
        if (!coreTerm(tp, &core, &single)) continue;
        if (Type* tx = u.at(tp)) {
          if (core.tilde && tx->kind != TypeKind::TypeParam) tx = underlying(tx);
          if (!u.unify(tx, core.type, 0))
            return fail(pos, std::string(tp->obj->name) + " does not match " + (core.tilde ? "~" : "") + typeString(core.type));
        } else if (single && !core.tilde) {
          u.set(tp, core.type);
        } else {
          continue;
        }
        nn = u.unknowns();
        if (nn == 0) break;
      }
      if (nn == n) break;
      n = nn;
    }
    *out = simplified(tparams, u.inferred(), targs);
    for (Type*& t : *out)
      if (t && parameterized(tparams, t)) t = nullptr;
    return true;
  };
  std::vector<Type*> inferred = u.inferred();
  if (firstUnknown(inferred) < 0) {
    targs = inferred;
    return true;
  }
  if (!constraints(&inferred)) return false;
  if (firstUnknown(inferred) < 0) {
    targs = inferred;
    return true;
  }
  for (size_t i : untyped) {
    auto* tp = static_cast<TypeParam*>(ptypes[i]);
    size_t k = 0;
    while (k < tparams.size() && tparams[k] != tp) k++;
    if (k == tparams.size() || inferred[k]) continue;
    Type* d = defaultType(args[i].type);
    if (isTyped(d) && !u.unify(tp, d, 0)) return mismatch("default type", tp, d, args[i]);
  }
  if (!constraints(&inferred)) return false;
  long k = firstUnknown(inferred);
  if (k < 0) {
    targs = inferred;
    return true;
  }
  gosrc::Position p = fset->position(tparams[k]->obj->pos);
  return fail(pos, "cannot infer " + std::string(tparams[k]->obj->name) + " (" + p.filename + ":" + std::to_string(p.line) + ":" +
                       std::to_string(p.column) + ")");
}

bool Checker::inferByTarget(Expr* e, Signature* sig, std::vector<Type*>& targs, Type* target) {
  SubstMap rename;
  std::vector<TypeParam*> tparams = renameTypeParams(sig->tparams, &rename);
  auto* params = make<Tuple>();
  std::vector<Operand> args;
  Type* tu = target ? underlying(target) : nullptr;
  if (tu && tu->kind == TypeKind::Signature && static_cast<Signature*>(tu)->tparams.empty()) {
    // As if the target were passed to func[tparams](signature of sig).
    auto* bare = make<Signature>();
    *bare = *sig;
    bare->tparams.clear();
    params->vars.push_back(make<Var>(NoPos, pkg, "", subst(bare, rename)));
    Operand a;
    a.mode = Mode::Value;
    a.expr = e;
    a.type = tu;
    args.push_back(a);
  }
  std::string err;
  Pos at = NoPos;
  std::string desc = unparen(e) == targetExpr ? targetDesc : std::string();
  if (inferTypeArgs(e->pos(), tparams, targs, params, args, !args.empty(), &err, &at, desc)) return true;
  if (!err.empty()) error(at, err);
  return false;
}

}  // namespace gotypes
