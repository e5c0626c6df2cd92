// Calls, selectors, generic instantiation and inference.
#include "gotypes/check_internal.h"

namespace gotypes {

namespace {

Signature* withoutRecv(Signature* s) {
  if (!s->recv) return s;
  auto* n = make<Signature>();
  *n = *s;
  n->recv = nullptr;
  return n;
}

bool isTypeParamOf(Type* t, const std::vector<TypeParam*>& tps, size_t* idx) {
  if (!t || t->kind != TypeKind::TypeParam) return false;
  for (size_t i = 0; i < tps.size(); i++)
    if (tps[i] == t) {
      *idx = i;
      return true;
    }
  return false;
}

}  // namespace

void Checker::selector(Operand& x, SelectorExpr* e, Named* def, bool wantType) {
  (void)def;
  (void)wantType;
  std::string_view sel = e->sel->name;
  x.expr = e;
  if (auto* id = as<Ident>(e->x)) {
    Object* obj = env.scope ? env.scope->lookupParent(id->name, id->pos(), nullptr) : nullptr;
    if (obj && obj->kind == ObjKind::PkgName) {
      auto* pn = static_cast<PkgName*>(obj);
      recordUse(id, pn);
      pn->used = true;
      Package* imp = pn->imported;
      x.mode = Mode::Invalid;
      x.type = invalidType();
      if (imp->fake) {
        // "C" and packages that failed to import: accept any name.
        return;
      }
      Object* exp = imp->scope->lookup(sel);
      if (exp && exp->kind == ObjKind::Builtin && !builtinKnown(static_cast<Builtin*>(exp)->bid)) exp = nullptr;
      if (!exp) {
        error(e->sel->pos(), goTypesRelease() > 19 ? "undefined: " + exprString(e)
                                                 : std::string(sel) + " not declared by package " + imp->name);
        return;
      }
      if (!exp->exported()) {
        error(e->sel->pos(), (goTypesRelease() > 19 ? "name " : "") + std::string(sel) + " not exported by package " + imp->name);
        return;
      }
      recordUse(e->sel, exp);
      if (exp->color != Color::Black) objDecl(exp, nullptr);
      switch (exp->kind) {
        case ObjKind::Const:
          if (!isValid(exp->type)) return;
          x.mode = Mode::Constant;
          x.type = exp->type;
          x.val = static_cast<Const*>(exp)->val;
          return;
        case ObjKind::TypeName:
          x.mode = Mode::TypeExpr;
          x.type = exp->type;
          if (!static_cast<TypeName*>(exp)->aliasTparams.empty()) genericAlias = static_cast<TypeName*>(exp);
          return;
        case ObjKind::Var:
          x.mode = Mode::Variable;
          x.type = exp->type ? exp->type : invalidType();
          return;
        case ObjKind::Func:
          x.mode = Mode::Value;
          x.type = exp->type ? exp->type : invalidType();
          return;
        case ObjKind::Builtin:
          x.mode = Mode::BuiltinMode;
          x.bid = static_cast<Builtin*>(exp)->bid;
          x.type = invalidType();
          return;
        default: return;
      }
    }
  }
  exprOrType(x, e->x, false);
  if (!x.invalid() && incompleteCycle(x.type, true)) x.mode = Mode::Invalid;
  if (x.invalid()) {
    x.expr = e;
    return;
  }
  if (x.mode == Mode::TypeExpr) {
    Type* T = x.type;
    if (T->kind == TypeKind::TypeParam) {
      error(e->sel->pos(), "cannot call method " + std::string(sel) + " on type parameter " + typeString(T));
      x.mode = Mode::Invalid;
      return;
    }
    LookupResult r = lookupFieldOrMethod(T, false, pkg, sel);
    if (!r.obj || r.obj->kind != ObjKind::Func) {
      if (r.obj && r.obj->kind == ObjKind::Var)
        error(e->sel->pos(), std::string(exprString(e)) + " undefined (type " + typeString(T) + " has no method " + std::string(sel) + ")");
      else if (r.ambiguous)
        error(e->sel->pos(), "ambiguous selector " + exprString(e));
      else
        error(e->sel->pos(), std::string(exprString(e)) + " undefined (type " + typeString(T) + " has no field or method " +
                                 std::string(sel) + ")");
      x.mode = Mode::Invalid;
      x.expr = e;
      return;
    }
    auto* m = static_cast<Func*>(r.obj);
    if (!m->type) objDecl(m, nullptr);
    // Up to Go 1.19 a method named in its own signature is a cycle.
    if (goTypesRelease() <= 19 && m->color == Color::Grey) {
      error(e->pos(), "illegal cycle in method declaration");
      x.mode = Mode::Invalid;
      x.expr = e;
      return;
    }
    bool isPtr = false;
    deref(T, &isPtr);
    if (m->hasPtrRecv && !isPtr && !r.indirect && !isInterface(T)) {
      if (goTypesRelease() > 19)
        error(e->sel->pos(), "invalid method expression " + typeString(T) + "." + std::string(sel) +
                                 " (needs pointer receiver (*" + typeString(T) + ")." + std::string(sel) + ")");
      else
        error(e->sel->pos(), "cannot call pointer method " + std::string(sel) + " on " + typeString(T));
      x.mode = Mode::Invalid;
      return;
    }
    recordSelection(e, Selection::MethodExpr, T, m, r.index, r.indirect);
    Signature* ms = m->sig();
    auto* sig = make<Signature>();
    sig->params = make<Tuple>();
    // The receiver becomes the first parameter; it is named only when the
    // other parameters are, so the list stays consistent.
    std::string_view rname;
    if (ms && !ms->params->vars.empty() && !ms->params->vars[0]->name.empty())
      rname = ms->recv && !ms->recv->name.empty() ? ms->recv->name : std::string_view("_");
    auto* rv = make<Var>(ms && ms->recv ? ms->recv->pos : NoPos, pkg, rname, T);
    rv->isParam = true;
    sig->params->vars.push_back(rv);
    if (ms) {
      for (Var* v : ms->params->vars) sig->params->vars.push_back(v);
      sig->results = ms->results;
      sig->variadic = ms->variadic;
    } else {
      sig->results = make<Tuple>();
    }
    x.mode = Mode::Value;
    x.type = sig;
    x.expr = e;
    return;
  }
  if (x.mode == Mode::BuiltinMode) {
    error(e->pos(), exprString(e->x) + " (built-in) must be called");
    x.mode = Mode::Invalid;
    return;
  }
  bool isPtrBase = false;
  if (!isValid(x.type) || !isValid(deref(x.type, &isPtrBase))) {
    x.mode = Mode::Invalid;
    return;
  }
  LookupResult r = lookupFieldOrMethod(x.type, x.mode == Mode::Variable, pkg, sel);
  if (!r.obj) {
    if (r.ambiguous) {
      error(e->sel->pos(), "ambiguous selector " + exprString(e));
    } else {
      std::string what = "field or method";
      Type* u = underlying(x.type);
      bool isPtr = false;
      Type* d = deref(x.type, &isPtr);
      if (isPtr && isInterface(d))
        error(e->sel->pos(), exprString(e) + " undefined (type " + typeString(x.type) + " is pointer to interface, not interface)");
      else {
        // A name differing only in the case of its first letter is worth
        // pointing out.
        std::string other(sel);
        if (!other.empty() && other[0] >= 'a' && other[0] <= 'z') other[0] = static_cast<char>(other[0] - 'a' + 'A');
        else if (!other.empty() && other[0] >= 'A' && other[0] <= 'Z') other[0] = static_cast<char>(other[0] - 'A' + 'a');
        std::string hint;
        if (other != sel) {
          bool addr = x.mode == Mode::Variable;
          LookupResult alt = lookupFieldOrMethod(x.type, addr, pkg, other);
          // Later releases also point to a field or method the code cannot
          // reach, and say which it is.
          bool hidden = false;
          if (!alt.obj && goTypesRelease() > 19) {
            bool isPtr = false;
            Type* base = deref(x.type, &isPtr);
            Package* owner = base->kind == TypeKind::Named ? static_cast<Named*>(base)->obj->pkg : nullptr;
            if (owner && owner != pkg) {
              alt = lookupFieldOrMethod(x.type, addr, owner, other);
              hidden = alt.obj != nullptr;
            }
          }
          if (alt.obj && goTypesRelease() > 19)
            hint = std::string(", but does have ") + (hidden ? "unexported " : "") +
                   (alt.obj->kind == ObjKind::Var ? "field " : "method ") + other;
          else if (alt.obj)
            hint = ", but does have " + other;
        }
        error(e->sel->pos(), exprString(e) + " undefined (type " + typeString(x.type) + " has no " + what + " " +
                                 std::string(sel) + hint + ")");
      }
      (void)u;
    }
    x.mode = Mode::Invalid;
    return;
  }
  if (r.notInMethodSet) {
    error(e->sel->pos(), "cannot call pointer method " + std::string(sel) + " on " + typeString(x.type));
    x.mode = Mode::Invalid;
    return;
  }
  if (r.obj->kind == ObjKind::Var) {
    recordSelection(e, Selection::FieldVal, x.type, r.obj, r.index, r.indirect);
    if (x.mode == Mode::Variable || r.indirect) x.mode = Mode::Variable;
    else x.mode = Mode::Value;
    x.type = r.obj->type ? r.obj->type : invalidType();
    x.expr = e;
    return;
  }
  auto* m = static_cast<Func*>(r.obj);
  if (!m->type) objDecl(m, nullptr);
  recordSelection(e, Selection::MethodVal, x.type, m, r.index, r.indirect);
  x.mode = Mode::Value;
  x.type = m->sig() ? withoutRecv(m->sig()) : invalidType();
  x.expr = e;
}

void Checker::funcInst(Operand& x, Expr* e, Expr* fun, const std::vector<Expr*>& indices, Type* hint) {
  (void)fun;
  auto* sig = static_cast<Signature*>(x.type);
  std::vector<Type*> targs;
  for (Expr* i : indices) targs.push_back(varType(i));
  for (Type* t : targs)
    if (!isValid(t)) {
      x.mode = Mode::Invalid;
      return;
    }
  if (targs.size() > sig->tparams.size()) {
    error(indices[sig->tparams.size()]->pos(), "got " + std::to_string(targs.size()) + " type arguments but " +
                                                  exprString(fun) + " has " + std::to_string(sig->tparams.size()) + " type parameters");
    x.mode = Mode::Invalid;
    return;
  }
  if (targs.size() < sig->tparams.size()) {
    // Infer the rest from the constraints alone.
    std::vector<Operand> none;
    targs.resize(sig->tparams.size(), nullptr);
    // A function type it is assigned to gives more (since Go 1.21).
    SubstMap m;
    m.from = sig->tparams;
    m.to = targs;
    if (unifyWithTarget(sig, hint, m, e->pos()))
      for (size_t i = 0; i < targs.size(); i++)
        if (!targs[i] && m.to[i] && m.to[i] != m.from[i]) targs[i] = m.to[i];
    inferCallee = exprString(fun);
    if (!infer(e->pos(), sig->tparams, targs, make<Tuple>(), none, true)) {
      x.mode = Mode::Invalid;
      return;
    }
  }
  x.type = instantiateSignature(e->pos(), sig, targs, indices);
  x.expr = e;
}

Signature* Checker::instantiateSignature(Pos pos, Signature* sig, const std::vector<Type*>& targs,
                                         const std::vector<Expr*>& explicitArgs) {
  SubstMap m;
  for (size_t i = 0; i < sig->tparams.size() && i < targs.size(); i++) {
    m.from.push_back(sig->tparams[i]);
    m.to.push_back(targs[i]);
  }
  auto* n = make<Signature>();
  *n = *sig;
  n->tparams.clear();
  n->params = substTuple(sig->params, m);
  n->results = substTuple(sig->results, m);
  // An explicit type argument answers for itself (after Go 1.19).
  for (size_t i = 0; i < sig->tparams.size() && i < targs.size(); i++) {
    Pos at = i < explicitArgs.size() && goTypesRelease() > 19 ? explicitArgs[i]->pos() : pos;
    if (!satisfies(at, targs[i], sig->tparams[i]->bound, m, true)) break;
  }
  return n;
}

std::string summaryType(Type* t) {
  if (isUntyped(t) && isNumeric(t)) return "number";
  std::string s = typeString(t);
  if (isUntyped(t) && t != typ(BasicKind::UntypedNil)) return s.substr(8);  // without "untyped "
  return s;
}

bool Checker::satisfies(Pos pos, Type* targ, Type* bnd, const SubstMap& m, bool report) {
  if (!bnd || !isValid(targ)) return true;
  Type* b = subst(bnd, m);
  std::string reason;
  if (implements(targ, b, &reason, pos == NoPos ? Pos(1) : pos)) return true;
  if (report) {
    // Later releases say a type argument does not satisfy its constraint.
    std::string implementing = typeString(targ) + " does not implement ";
    if (goTypesRelease() > 19 && reason.rfind(implementing, 0) == 0)
      reason = typeString(targ) + " does not satisfy " + reason.substr(implementing.size());
    if (reason.find(" comparable") != std::string::npos && reason.find(" comparable") + 11 == reason.size())
      error(pos, reason);
    else
      error(pos, reason.rfind("(", 0) == 0 || reason.empty()
                     ? typeString(targ) + (goTypesRelease() > 19 ? " does not satisfy " : " does not implement ") + typeString(b) +
                           (reason.empty() ? "" : " " + reason)
                     : reason);
  }
  return false;
}

bool Checker::unify(Type* x, Type* y, SubstMap& m, int depth) {
  if (!x || !y || depth > 50) return true;
  auto slot = [&](Type* t) -> int {
    if (t->kind != TypeKind::TypeParam) return -1;
    for (size_t i = 0; i < m.from.size(); i++)
      if (m.from[i] == t) return static_cast<int>(i);
    return -1;
  };
  // Variables bound to other variables stand for those (joined type
  // parameters); a variable bound to itself is a function calling itself.
  auto find = [&](Type* t) {
    for (int n = 0; n < 50; n++) {
      int i = slot(t);
      if (i < 0 || !m.to[i] || m.to[i] == t || slot(m.to[i]) < 0) return t;
      t = m.to[i];
    }
    return t;
  };
  bool same = x == y;
  x = find(x);
  y = find(y);
  int xi = slot(x), yi = slot(y);
  if (xi >= 0 && xi == yi) {
    if (same && !m.to[xi]) m.to[xi] = x;
    return true;
  }
  auto bound = [&](int i) { return i >= 0 && m.to[i] && m.to[i] != m.from[i] ? m.to[i] : nullptr; };
  if (xi >= 0 && yi >= 0 && xi != yi) {
    Type* bx = bound(xi);
    Type* by = bound(yi);
    if (bx && by) return unify(bx, by, m, depth + 1);
    if (bx) m.to[yi] = bx;
    else if (by) m.to[xi] = by;
    else m.to[xi] = y;
    return true;
  }
  if (yi >= 0 && xi < 0) {
    if (!m.to[yi]) {
      m.to[yi] = x;
      return true;
    }
    y = m.to[yi];
  }
  if (xi >= 0) {
    if (!m.to[xi]) {
      m.to[xi] = y;
      return true;
    }
    if (identical(m.to[xi], y)) return true;
    // Inexact: a named and an unnamed type with the same structure.
    if (identical(underlying(m.to[xi]), underlying(y))) {
      if (!isNamed(y)) return true;
      if (!isNamed(m.to[xi])) {
        m.to[xi] = y;
        return true;
      }
    }
    // A binding or an argument that still holds inference variables (the
    // type parameters of a generic function passed as an argument) unifies
    // on, binding them.
    auto holdsVariables = [&](Type* t) {
      SubstMap probe;
      probe.from = m.from;
      probe.to.assign(m.from.size(), typ(BasicKind::Invalid));
      return subst(t, probe) != t;
    };
    if (holdsVariables(m.to[xi]) || holdsVariables(y)) return unify(m.to[xi], y, m, depth + 1);
    return false;
  }
  // A type parameter of the calling code stands for its core type.
  if (y->kind == TypeKind::TypeParam && x->kind != TypeKind::TypeParam) {
    if (Type* cy = coreType(y); cy && cy->kind != TypeKind::Interface) return unify(x, cy, m, depth + 1);
    return true;
  }
  // An interface parameter and a concrete argument: their methods unify
  // (since Go 1.21).
  if (knowsLanguage(21) && x->kind != TypeKind::TypeParam && y->kind != TypeKind::TypeParam) {
    Type* xu = underlying(x);
    Type* yu = underlying(y);
    if (xu && yu && xu->kind == TypeKind::Interface && yu->kind != TypeKind::Interface &&
        !(x->kind == TypeKind::Named && y->kind == TypeKind::Named && static_cast<Named*>(x)->orig == static_cast<Named*>(y)->orig)) {
      const TypeSet* ts = typeSetOf(static_cast<Interface*>(xu));
      if (ts->allTypes) {
        if (!allowVersion(inferPos, 21)) return false;
        bool all = true;
        for (Func* want : ts->methods) {
          LookupResult r = lookupFieldOrMethod(y, false, want->pkg, want->name);
          if (!r.obj || r.obj->kind != ObjKind::Func) {
            all = false;
            continue;
          }
          auto* have = static_cast<Func*>(r.obj);
          if (!have->type) objDecl(have, nullptr);
          if (want->type && have->type) unify(want->type, have->type, m, depth + 1);
        }
        return all;
      }
    }
  }
  // No shortcut for x == y: a generic function calling itself passes its
  // own parameter types, which must still bind its type parameters.
  if (x->kind != y->kind) {
    if (x->kind != TypeKind::Named && y->kind == TypeKind::Named) return unify(x, underlying(y), m, depth + 1);
    if (x->kind == TypeKind::Named && y->kind != TypeKind::Named && y->kind != TypeKind::TypeParam)
      return unify(underlying(x), y, m, depth + 1);
    return true;
  }
  switch (x->kind) {
    case TypeKind::Pointer: return unify(static_cast<Pointer*>(x)->elem, static_cast<Pointer*>(y)->elem, m, depth + 1);
    case TypeKind::Slice: return unify(static_cast<Slice*>(x)->elem, static_cast<Slice*>(y)->elem, m, depth + 1);
    case TypeKind::Array: return unify(static_cast<Array*>(x)->elem, static_cast<Array*>(y)->elem, m, depth + 1);
    case TypeKind::Map:
      return unify(static_cast<Map*>(x)->key, static_cast<Map*>(y)->key, m, depth + 1) &&
             unify(static_cast<Map*>(x)->elem, static_cast<Map*>(y)->elem, m, depth + 1);
    case TypeKind::Chan: return unify(static_cast<Chan*>(x)->elem, static_cast<Chan*>(y)->elem, m, depth + 1);
    case TypeKind::Signature: {
      auto *a = static_cast<Signature*>(x), *b = static_cast<Signature*>(y);
      for (size_t i = 0; i < a->params->vars.size() && i < b->params->vars.size(); i++)
        unify(a->params->vars[i]->type, b->params->vars[i]->type, m, depth + 1);
      for (size_t i = 0; i < a->results->vars.size() && i < b->results->vars.size(); i++)
        unify(a->results->vars[i]->type, b->results->vars[i]->type, m, depth + 1);
      return true;
    }
    case TypeKind::Struct: {
      auto *a = static_cast<Struct*>(x), *b = static_cast<Struct*>(y);
      for (size_t i = 0; i < a->fields.size() && i < b->fields.size(); i++)
        unify(a->fields[i]->type, b->fields[i]->type, m, depth + 1);
      return true;
    }
    case TypeKind::Named: {
      auto *a = static_cast<Named*>(x), *b = static_cast<Named*>(y);
      if (a->orig == b->orig) {
        for (size_t i = 0; i < a->targs.size() && i < b->targs.size(); i++) unify(a->targs[i], b->targs[i], m, depth + 1);
        return true;
      }
      return a->targs.empty();
    }
    default: return true;
  }
}

bool Checker::infer(Pos pos, const std::vector<TypeParam*>& declared, std::vector<Type*>& targs, Tuple* params,
                    std::vector<Operand>& args, bool report) {
  // A generic function calling itself passes types that mention its own
  // type parameters: inference runs on renamed copies of them, so that
  // those in the arguments stay the caller's (a call f(y, x) inside
  // f[K, T1, T2](x map[K]T1, y map[K]T2) binds T1 to T2 and T2 to T1).
  std::vector<TypeParam*> tparams = declared;
  SubstMap rename;
  {
    SubstMap probe;
    probe.from = declared;
    probe.to.assign(declared.size(), typ(BasicKind::Invalid));
    bool self = false;
    for (const Operand& a : args)
      if (!a.invalid() && a.type && subst(a.type, probe) != a.type) self = true;
    if (self) {
      rename.from = declared;
      for (TypeParam*& tp : tparams) {
        auto* c = make<TypeParam>();
        *c = *tp;
        c->id = nextTypeParamId++;
        tp = c;
        rename.to.push_back(c);
      }
      for (TypeParam* c : tparams)
        if (c->bound) c->bound = subst(c->bound, rename);
    }
  }
  Pos savedPos = inferPos;
  inferPos = pos;
  struct Restore {
    Pos& p;
    Pos v;
    ~Restore() { p = v; }
  } restore{inferPos, savedPos};
  // A broken argument was reported: no inference errors follow it.
  if (goTypesRelease() > 19)
    for (const Operand& a : args)
      if (a.invalid()) return false;
  SubstMap m;
  m.from = tparams;
  m.to = targs;
  m.to.resize(tparams.size(), nullptr);
  size_t np = params ? params->vars.size() : 0;
  // Explicit type arguments are put into the parameters first.
  SubstMap known;
  for (size_t i = 0; i < tparams.size(); i++)
    if (m.to[i]) {
      known.from.push_back(tparams[i]);
      known.to.push_back(m.to[i]);
    }
  auto paramType = [&](size_t i) -> Type* {
    if (i >= np) return nullptr;
    Type* p = params->vars[i]->type;
    if (!rename.empty()) p = subst(p, rename);
    return known.empty() ? p : subst(p, known);
  };
  // Generic functions passed as arguments: their type parameters are
  // inferred with the callee's (since Go 1.21).
  std::vector<size_t> genericArgs;
  for (size_t i = 0; i < args.size(); i++) {
    Operand& a = args[i];
    if (a.invalid() || a.mode != Mode::Value || !a.type || a.type->kind != TypeKind::Signature) continue;
    auto* gs = static_cast<Signature*>(a.type);
    if (gs->tparams.empty()) continue;
    Type* p = paramType(i);
    Type* pc = p ? coreType(p) : nullptr;
    if (!pc || pc->kind != TypeKind::Signature) {
      error(a.expr->pos(), "cannot use generic function " + exprString(a.expr) + " without instantiation");
      a.mode = Mode::Invalid;
      continue;
    }
    if (!verifyVersion(a.expr->pos(), 21, "implicitly instantiated function as argument")) return false;
    genericArgs.push_back(i);
    for (TypeParam* tp : gs->tparams) {
      m.from.push_back(tp);
      m.to.push_back(nullptr);
    }
  }
  // Typed arguments first, for parameters that mention type parameters.
  bool later = goTypesRelease() > 19;
  SubstMap probe;
  probe.from = tparams;
  probe.to.assign(tparams.size(), typ(BasicKind::Invalid));
  for (size_t i = 0; i < args.size(); i++) {
    Type* p = paramType(i);
    if (!p || args[i].invalid()) continue;
    if (isTyped(args[i].type)) {
      Type* at = args[i].type;
      if (at->kind == TypeKind::Signature && !static_cast<Signature*>(at)->tparams.empty()) {
        auto* bare = make<Signature>();
        *bare = *static_cast<Signature*>(at);
        bare->tparams.clear();
        at = bare;
      }
      if (later && subst(p, probe) == p) continue;
      if (!unify(p, at, m, 0) && later) {
        if (report) {
          bool none = true;
          for (size_t k = 0; k < tparams.size(); k++) none &= m.to[k] == nullptr;
          std::string head = "in call to " + inferCallee + ", type " + typeString(at) + " of " + exprString(args[i].expr);
          Type* inferred = subst(p, m);
          if (none) {
            std::string names;
            for (size_t k = 0; k < tparams.size(); k++) names += (k ? ", " : "") + std::string(tparams[k]->obj->name);
            error(args[i].expr->pos(), head + " does not match " + typeString(p) + " (cannot infer " + names + ")");
          } else if (inferred != p) {
            error(args[i].expr->pos(), head + " does not match inferred type " + typeString(inferred) + " for " + typeString(p));
          } else {
            error(args[i].expr->pos(), head + " does not match " + typeString(p));
          }
        }
        return false;
      }
    }
  }
  // Constraint type inference: a type parameter whose constraint has a
  // single (core) type takes it, and known arguments unify with it. It runs
  // before the untyped constants count (a type parameter it binds takes
  // no default type) and once more after them.
  auto constraintInference = [&](bool beforeUntyped) {
    for (int round = 0; round < 3; round++) {
      for (size_t i = 0; i < m.from.size(); i++) {
        Type* b = m.from[i]->bound ? underlying(m.from[i]->bound) : nullptr;
        if (!b || b->kind != TypeKind::Interface) continue;
        const TypeSet* ts = typeSetOf(static_cast<Interface*>(b));
        // A known argument has the constraint's methods (since Go 1.21):
        // their signatures unify with the argument's.
        if (m.to[i] && m.to[i]->kind != TypeKind::TypeParam && knowsLanguage(21)) {
          for (Func* want : ts->methods) {
            LookupResult r = lookupFieldOrMethod(m.to[i], false, want->pkg, want->name);
            if (!r.obj || r.obj->kind != ObjKind::Func) continue;
            auto* have = static_cast<Func*>(r.obj);
            if (!have->type) objDecl(have, nullptr);
            if (want->type && have->type) unify(want->type, have->type, m, 0);
          }
        }
        if (ts->allTypes || ts->terms.size() != 1) continue;
        const Term& term = ts->terms[0];
        if (m.to[i]) {
          Type* known = m.to[i];
          // A type parameter argument contributes its core type.
          Type* k = known->kind == TypeKind::TypeParam ? coreType(known) : term.tilde ? underlying(known) : known;
          if (k) unify(term.type, k, m, 0);
        } else {
          Type* core = subst(term.type, m);
          bool complete = true;
          for (size_t k = 0; k < m.from.size(); k++) {
            if (!m.to[k]) {
              SubstMap probe;
              probe.from.push_back(m.from[k]);
              probe.to.push_back(typ(BasicKind::Invalid));
              if (subst(core, probe) != core) complete = false;
            }
          }
          // Before the untyped constants, a ~T constraint does not yet
          // decide an unbound type parameter.
          if (complete && !term.tilde) m.to[i] = core;
          else if (complete && term.tilde && !beforeUntyped) m.to[i] = core;
        }
      }
    }
  };
  constraintInference(true);
  // Then untyped constants for parameters that are bare type parameters:
  // the largest of their kinds decides (int < rune < float < complex).
  {
    std::vector<Type*> untyped(tparams.size(), nullptr);
    auto rank = untypedRank;
    for (size_t i = 0; i < args.size(); i++) {
      Type* p = paramType(i);
      size_t k;
      if (!p || args[i].invalid() || !isUntyped(args[i].type) || args[i].isNil()) continue;
      if (!isTypeParamOf(p, tparams, &k) || m.to[k]) continue;
      Type* t = args[i].type;
      bool larger = knowsLanguage(21) && rank(t) > 0 && rank(untyped[k]) > 0 && rank(t) > rank(untyped[k]);
      if (!untyped[k] || larger) untyped[k] = t;
    }
    for (size_t k = 0; k < tparams.size(); k++)
      if (untyped[k] && !m.to[k]) m.to[k] = defaultType(untyped[k]);
  }
  constraintInference(false);
  for (int round = 0; round < 3; round++)
    for (size_t i = 0; i < m.to.size(); i++)
      if (m.to[i]) m.to[i] = subst(m.to[i], m);
  for (size_t i = 0; i < m.from.size(); i++) {
    if (!m.to[i]) {
      if (report) {
        gosrc::Position p = fset->position(m.from[i]->obj->pos);
        std::string at = p.filename + ":" + std::to_string(p.line) + ":" + std::to_string(p.column);
        if (goTypesRelease() > 19)
          error(pos, "in call to " + inferCallee + ", cannot infer " + std::string(m.from[i]->obj->name) + " (declared at " + at + ")");
        else
          error(pos, "cannot infer " + std::string(m.from[i]->obj->name) + " (" + at + ")");
      }
      return false;
    }
  }
  // The generic arguments become their instances.
  size_t next = tparams.size();
  for (size_t i : genericArgs) {
    auto* gs = static_cast<Signature*>(args[i].type);
    std::vector<Type*> gargs(m.to.begin() + static_cast<long>(next), m.to.begin() + static_cast<long>(next + gs->tparams.size()));
    next += gs->tparams.size();
    args[i].type = instantiateSignature(args[i].expr->pos(), gs, gargs);
    recordType(args[i].expr, args[i]);
  }
  targs.assign(m.to.begin(), m.to.begin() + static_cast<long>(tparams.size()));
  return true;
}

void Checker::arguments(CallExpr* call, Signature* sig, std::vector<Operand>& args, Expr* fun) {
  // A broken argument was reported; Go 1.19's go/types checks the call no
  // further, later releases still check the other arguments.
  bool later = goTypesRelease() > 19;
  for (const Operand& a : args)
    if (a.invalid() && !later) return;
  size_t nargs = args.size();
  size_t npars = sig->params->vars.size();
  bool ddd = call->ellipsis != NoPos;
  std::vector<Type*> ptypes;
  if (sig->variadic) {
    if (ddd) {
      if (nargs == 1 && call->args.size() == 1 && nargs != npars) {
        // f(g()...) is not allowed.
      }
      for (Var* v : sig->params->vars) ptypes.push_back(v->type);
    } else {
      for (size_t i = 0; i + 1 < npars; i++) ptypes.push_back(sig->params->vars[i]->type);
      Type* last = sig->params->vars.back()->type;
      Type* elem = invalidType();
      if (Type* lu = coreType(last); lu && lu->kind == TypeKind::Slice) elem = static_cast<Slice*>(lu)->elem;
      for (size_t i = npars - 1; i < nargs; i++) ptypes.push_back(elem);
    }
  } else {
    if (ddd) {
      error(call->ellipsis, "have (...) but function is not variadic: " + exprString(fun));
      return;
    }
    for (Var* v : sig->params->vars) ptypes.push_back(v->type);
  }
  size_t need = sig->variadic && !ddd ? npars - 1 : npars;
  if (nargs < need || (!(sig->variadic && !ddd) && nargs != npars)) {
    auto tupleStr = [&](bool have) {
      std::string s = "(";
      if (have) {
        // Untyped numbers are "number", other untyped types go without
        // "untyped "; later releases mark the argument spread with "...".
        for (size_t i = 0; i < args.size(); i++) {
          if (i > 0) s += ", ";
          s += summaryType(args[i].type);
          if (call->ellipsis != NoPos && i + 1 == args.size() && goTypesRelease() > 19) s += "...";
        }
      } else {
        for (size_t i = 0; i < sig->params->vars.size(); i++) {
          if (i > 0) s += ", ";
          Type* t = sig->params->vars[i]->type;
          if (sig->variadic && i + 1 == sig->params->vars.size() && t->kind == TypeKind::Slice) {
            s += "..." + typeString(static_cast<Slice*>(t)->elem);
          } else {
            s += typeString(t);
          }
        }
      }
      return s + ")";
    };
    if (nargs < need) {
      Pos at = call->rparen;
      error(at, "not enough arguments in call to " + exprString(fun) + "\n\thave " + tupleStr(true) + "\n\twant " + tupleStr(false));
    } else {
      Pos at = args[npars].expr ? args[npars].expr->pos() : call->pos();
      error(at, "too many arguments in call to " + exprString(fun) + "\n\thave " + tupleStr(true) + "\n\twant " + tupleStr(false));
    }
    return;
  }
  for (size_t i = 0; i < nargs && i < ptypes.size(); i++) {
    if (args[i].invalid()) continue;
    assignment(args[i], ptypes[i], "argument to " + exprString(fun));
  }
}

void Checker::callExpr(Operand& x, CallExpr* e) {
  // Explicit type arguments of a generic function: f[int](x).
  Expr* fun = e->fun;
  std::vector<Expr*> indices;
  Expr* funBase = fun;
  if (auto* ix = as<IndexExpr>(fun)) {
    funBase = ix->x;
    indices.push_back(ix->index);
  } else if (auto* il = as<IndexListExpr>(fun)) {
    funBase = il->x;
    indices.assign(il->indices.begin(), il->indices.end());
  }
  std::vector<Type*> explicitTargs;
  bool partial = false;
  if (!indices.empty()) {
    Operand f;
    exprOrType(f, funBase, true);
    if (f.invalid()) {
      x = f;
    } else if (f.mode == Mode::Value && f.type->kind == TypeKind::Signature && !static_cast<Signature*>(f.type)->tparams.empty()) {
      for (Expr* i : indices) explicitTargs.push_back(varType(i));
      x = f;
      partial = true;
      if (auto* ix = as<IndexExpr>(fun)) (void)ix;
    } else {
      exprOrType(x, fun, true);
    }
  } else {
    exprOrType(x, fun, true);
  }
  switch (x.mode) {
    case Mode::Invalid:
      useExprs(e->args);
      x.expr = e;
      return;
    case Mode::TypeExpr: {
      Type* T = x.type;
      conversions.insert(e);
      x.mode = Mode::Invalid;
      if (e->args.size() != 1) {
        if (e->args.empty()) error(e->rparen, "missing argument in conversion to " + typeString(T));
        else error(e->args[1]->pos(), "too many arguments in conversion to " + typeString(T));
        useExprs(e->args);
        x.expr = e;
        return;
      }
      if (e->ellipsis != NoPos) {
        error(e->ellipsis, "invalid use of ... in conversion to " + typeString(T));
      }
      exprWithHint(x, e->args[0], T);
      if (!x.invalid()) {
        if (isGeneric(T)) {
          error(unparen(fun)->pos(), "cannot use generic type " + exprString(unparen(fun)) + " without instantiation");
          x.mode = Mode::Invalid;
        } else {
          conversion(x, T);
        }
      }
      x.expr = e;
      return;
    }
    case Mode::BuiltinMode: {
      BuiltinId id = x.bid;
      if (!builtin(x, e, id)) x.mode = Mode::Invalid;
      x.expr = e;
      if (id == BuiltinId::Panic) panics.insert(e);
      return;
    }
    default: break;
  }
  Type* ct = coreType(x.type);
  if (!ct || ct->kind != TypeKind::Signature) {
    if (goTypesRelease() > 19) {
      // A type parameter names the first type of its set that is no
      // function, or that its set has no specific type.
      std::string cause = typeString(x.type) + " is not a function";
      if (x.type->kind == TypeKind::TypeParam) {
        cause.clear();
        forEachTerm(x.type, [&](Type* t, bool) {
          Type* u = t ? underlying(t) : nullptr;
          if (!t) cause = "no specific type";
          else if (u && u->kind != TypeKind::Signature) cause = typeString(t) + " is not a function";
          return cause.empty();
        });
        if (cause.empty()) cause = commonUnderCause(x.type, nullptr);
        if (cause.empty()) cause = "no specific type";
      }
      error(x.expr->pos(), "invalid operation: cannot call " + opString(x) + ": " + cause);
    }
    else
      error(x.expr->pos(), "invalid operation: cannot call non-function " + opString(x));
    useExprs(e->args);
    x.mode = Mode::Invalid;
    x.expr = e;
    return;
  }
  auto* sig = static_cast<Signature*>(ct);
  // Arguments.
  std::vector<Operand> args;
  // A generic callee may take generic functions, inferred with it.
  bool generic = !sig->tparams.empty();
  bool genericArgs = generic && knowsLanguage(21);
  // A lone argument that is no call may be a generic function taking its
  // type arguments from the parameter's type.
  bool single = e->args.size() == 1 && e->ellipsis == NoPos;
  if (single && (is<CallExpr>(unparen(e->args[0])) || (!genericArgs && generic))) {
    multiExpr(args, e->args[0]);
  } else {
    for (size_t i = 0; i < e->args.size(); i++) {
      Operand a;
      Type* hint = nullptr;
      if (!generic && i < sig->params->vars.size()) hint = sig->params->vars[i]->type;
      if (!generic && sig->variadic && e->ellipsis == NoPos && i + 1 >= sig->params->vars.size()) {
        Type* last = coreType(sig->params->vars.back()->type);
        hint = last && last->kind == TypeKind::Slice ? static_cast<Slice*>(last)->elem : nullptr;
      }
      hintIsArgument = true;
      rawExpr(a, e->args[i], hint, genericArgs);
      hintIsArgument = false;
      if (a.mode == Mode::NoValue) {
        error(e->args[i]->pos(), exprString(e->args[i]) + " (no value) used as value");
        a.mode = Mode::Invalid;
      } else if (a.mode == Mode::TypeExpr) {
        error(e->args[i]->pos(), exprString(e->args[i]) + " (type) is not an expression");
        a.mode = Mode::Invalid;
      } else if (a.mode == Mode::BuiltinMode) {
        error(e->args[i]->pos(), exprString(e->args[i]) + " (built-in) must be called");
        a.mode = Mode::Invalid;
      }
      singleValue(a);
      args.push_back(a);
    }
  }
  if (!sig->tparams.empty()) {
    std::vector<Type*> targs = explicitTargs;
    if (targs.size() > sig->tparams.size()) {
      error(indices[sig->tparams.size()]->pos(), "got " + std::to_string(targs.size()) + " type arguments");
      x.mode = Mode::Invalid;
      x.expr = e;
      return;
    }
    targs.resize(sig->tparams.size(), nullptr);
    bool allKnown = true;
    for (Type* t : targs) allKnown &= t != nullptr;
    // Parameters of the variadic tail match each extra argument.
    Tuple* ptuple = sig->params;
    if (sig->variadic && e->ellipsis == NoPos && !sig->params->vars.empty()) {
      ptuple = make<Tuple>();
      size_t n = sig->params->vars.size();
      for (size_t i = 0; i + 1 < n; i++) ptuple->vars.push_back(sig->params->vars[i]);
      Type* last = sig->params->vars.back()->type;
      Type* elem = last && last->kind == TypeKind::Slice ? static_cast<Slice*>(last)->elem : last;
      for (size_t i = n - 1; i < args.size(); i++) ptuple->vars.push_back(make<Var>(NoPos, pkg, "", elem));
    }
    inferCallee = exprString(funBase);
    if (!allKnown && !infer(e->pos(), sig->tparams, targs, ptuple, args, true)) {
      x.mode = Mode::Invalid;
      x.expr = e;
      return;
    }
    sig = instantiateSignature(e->pos(), sig, targs, indices);
    (void)partial;
  }
  arguments(e, sig, args, fun);
  env.hasCallOrRecv = true;
  x.expr = e;
  switch (sig->results->vars.size()) {
    case 0:
      x.mode = Mode::NoValue;
      x.type = make<Tuple>();
      break;
    case 1:
      x.mode = Mode::Value;
      x.type = sig->results->vars[0]->type;
      break;
    default:
      x.mode = Mode::Value;
      x.type = sig->results;
  }
}

}  // namespace gotypes
