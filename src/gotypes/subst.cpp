/*
 * Replaces type parameters by type arguments throughout a type, and makes the instances of generic
 * types. subst walks a type recursively and hands back the very node it was given when nothing
 * below it changed, so its callers detect change by comparing pointers. An instance met on the way
 * goes to instantiateNamed, which finds or makes a shared node that holds just its arguments at
 * first. expandNamed later gives that node its underlying type, and namedMethods builds its
 * methods from those of the generic type.
 */
#include "gotypes/subst.h"

#include <unordered_map>

#include "gotypes/predicates.h"

namespace gotypes {

namespace {

Var* substVar(Var* v, const SubstMap& m) {
  Type* t = subst(v->type, m);
  if (t == v->type) return v;
  Var* n = make<Var>(v->pos, v->pkg, v->name, t);
  n->embedded = v->embedded;
  n->isField = v->isField;
  n->isParam = v->isParam;
  // Takes over v's own origin where there is one, so a variable substituted twice still points at
  // the first one and not at the copy in between.
  n->origin = v->origin ? v->origin : v;
  n->exportPos = v->exportPos;
  return n;
}

Func* substFunc(Func* f, const SubstMap& m) {
  Signature* s = substSignature(f->sig(), m);
  if (s == f->sig()) return f;
  Func* n = make<Func>(f->pos, f->pkg, f->name, s);
  n->hasPtrRecv = f->hasPtrRecv;
  n->origin = f->origin ? f->origin : f;
  n->exportPos = f->exportPos;
  n->parent = f->parent;
  return n;
}

}  // namespace

Tuple* substTuple(Tuple* t, const SubstMap& m) {
  if (!t) return t;
  Tuple* out = nullptr;
  for (size_t i = 0; i < t->vars.size(); i++) {
    Var* v = substVar(t->vars[i], m);
    // The first changed variable starts the copy, which takes over the unchanged ones before it.
    // For (a int, b T, c T) with T as string, out is made at i = 1 holding a, then receives the
    // new b and c.
    if (v != t->vars[i] && !out) {
      out = make<Tuple>();
      out->vars.assign(t->vars.begin(), t->vars.begin() + i);
    }
    if (out) out->vars.push_back(v);
  }
  return out ? out : t;
}

// Looks at parameters and results alone. The receiver and both type parameter lists are carried
// over as they are, so a signature that mentions a mapped parameter just in its receiver comes
// back as the same node; namedMethods handles that case itself.
Signature* substSignature(Signature* s, const SubstMap& m) {
  Tuple* p = substTuple(s->params, m);
  Tuple* r = substTuple(s->results, m);
  if (p == s->params && r == s->results) return s;
  Signature* n = make<Signature>();
  *n = *s;
  n->params = p;
  n->results = r;
  return n;
}

Type* subst(Type* t, const SubstMap& m) {
  if (!t || m.empty()) return t;
  switch (t->kind) {
    case TypeKind::Basic: return t;
    case TypeKind::TypeParam: {
      Type* r = m.lookup(static_cast<TypeParam*>(t));
      return r ? r : t;
    }
    case TypeKind::Pointer: {
      auto* p = static_cast<Pointer*>(t);
      Type* e = subst(p->elem, m);
      return e == p->elem ? t : make<Pointer>(e);
    }
    case TypeKind::Slice: {
      auto* p = static_cast<Slice*>(t);
      Type* e = subst(p->elem, m);
      return e == p->elem ? t : make<Slice>(e);
    }
    case TypeKind::Array: {
      auto* p = static_cast<Array*>(t);
      Type* e = subst(p->elem, m);
      return e == p->elem ? t : make<Array>(e, p->len);
    }
    case TypeKind::Map: {
      auto* p = static_cast<Map*>(t);
      Type* k = subst(p->key, m);
      Type* e = subst(p->elem, m);
      return k == p->key && e == p->elem ? t : make<Map>(k, e);
    }
    case TypeKind::Chan: {
      auto* p = static_cast<Chan*>(t);
      Type* e = subst(p->elem, m);
      return e == p->elem ? t : make<Chan>(p->dir, e);
    }
    case TypeKind::Struct: {
      auto* s = static_cast<Struct*>(t);
      Struct* out = nullptr;
      for (size_t i = 0; i < s->fields.size(); i++) {
        Var* f = substVar(s->fields[i], m);
        if (f != s->fields[i] && !out) {
          out = make<Struct>();
          // Tags are found by field index, and the copy keeps the fields in their order, so the
          // list can be taken whole.
          out->tags = s->tags;
          out->fields.assign(s->fields.begin(), s->fields.begin() + i);
        }
        if (out) out->fields.push_back(f);
      }
      return out ? out : t;
    }
    case TypeKind::Tuple: return substTuple(static_cast<Tuple*>(t), m);
    case TypeKind::Signature: return substSignature(static_cast<Signature*>(t), m);
    case TypeKind::Union: {
      auto* u = static_cast<Union*>(t);
      Union* out = nullptr;
      for (size_t i = 0; i < u->terms.size(); i++) {
        Type* e = subst(u->terms[i].type, m);
        if (e != u->terms[i].type && !out) {
          out = make<Union>();
          out->terms.assign(u->terms.begin(), u->terms.begin() + i);
        }
        if (out) out->terms.push_back(Term{u->terms[i].tilde, e});
      }
      return out ? out : t;
    }
    case TypeKind::Interface: {
      auto* it = static_cast<Interface*>(t);
      bool changed = false;
      std::vector<Func*> ms;
      for (Func* f : it->methods) {
        Func* g = substFunc(f, m);
        changed |= g != f;
        ms.push_back(g);
      }
      std::vector<Type*> es;
      for (Type* e : it->embeddeds) {
        Type* g = subst(e, m);
        changed |= g != e;
        es.push_back(g);
      }
      if (!changed) return t;
      // The new interface starts without a tset: the old one was computed for the types before
      // substitution.
      auto* out = make<Interface>();
      out->methods = std::move(ms);
      out->embeddeds = std::move(es);
      out->embedPos = it->embedPos;
      out->implicit = it->implicit;
      out->scope = it->scope;
      return out;
    }
    case TypeKind::Named: {
      auto* n = static_cast<Named*>(t);
      // Substitution goes through the type arguments and not into the underlying type, which keeps
      // a self-referring type such as a list node from recursing without end.
      if (n->targs.empty()) return t;
      std::vector<Type*> targs;
      bool changed = false;
      for (Type* a : n->targs) {
        Type* b = subst(a, m);
        changed |= b != a;
        targs.push_back(b);
      }
      if (!changed) return t;
      return instantiateNamed(n->orig, targs);
    }
  }
  return t;
}

namespace {

struct InstanceCache {
  std::unordered_map<Named*, std::vector<Named*>> byOrig;
};

// The map is allocated once and not deleted, so no destructor runs on it at exit.
InstanceCache& cache() {
  static InstanceCache* c = new InstanceCache;
  return *c;
}

}  // namespace

// Arguments are compared with identical rather than by address, so two separately built []int
// nodes lead to the same instance.
Named* instantiateNamed(Named* orig, const std::vector<Type*>& targs) {
  auto& list = cache().byOrig[orig];
  for (Named* n : list) {
    bool same = n->targs.size() == targs.size();
    for (size_t i = 0; same && i < targs.size(); i++) same = identical(n->targs[i], targs[i]);
    if (same) return n;
  }
  Named* n = make<Named>();
  n->obj = orig->obj;
  n->orig = orig;
  n->tparams = orig->tparams;
  n->targs = targs;
  // Expansion is put off so that the instance is in the list before its underlying type is built.
  // When Node[T] has a field *Node[T], expanding Node[int] asks for Node[int] again and gets this
  // same node.
  n->expanded = false;
  list.push_back(n);
  return n;
}

void expandNamed(Named* n) {
  if (n->expanded) return;
  // Set before the work so that a nested call for n returns at once. Where the generic type has no
  // underlying type yet, the flag is taken back and a later call tries again.
  n->expanded = true;
  Named* orig = n->orig;
  if (!orig || orig == n) return;
  if (!orig->expanded) expandNamed(orig);
  if (n->targs.empty()) {
    // A copy named by an alias while the type was being declared: the
    // type's own underlying type and methods, once it has them.
    if (!orig->underlying) {
      n->expanded = false;
      return;
    }
    n->underlying = orig->underlying;
    n->fromRHS = orig->fromRHS;
    n->methods = orig->methods;
    return;
  }
  SubstMap m;
  for (size_t i = 0; i < orig->tparams.size() && i < n->targs.size(); i++) {
    m.from.push_back(orig->tparams[i]);
    m.to.push_back(n->targs[i]);
  }
  Type* u = orig->underlying;
  if (!u) {
    // The generic type is still being declared; its instance comes back here.
    n->expanded = false;
    n->underlying = nullptr;
    return;
  }
  n->underlying = subst(u, m);
  n->fromRHS = n->underlying;
  // Methods of an instantiated interface have the instance as receiver.
  if (n->underlying && n->underlying->kind == TypeKind::Interface) {
    auto* src = static_cast<Interface*>(n->underlying);
    // subst may have returned the generic type's own interface node, so the receivers are changed
    // on a copy.
    auto* it = make<Interface>();
    *it = *src;
    // The copied set would still list the methods of src instead of those made below.
    it->tset = nullptr;
    it->methods.clear();
    for (Func* f : src->methods) {
      Signature* sig = f->sig();
      if (!sig) {
        it->methods.push_back(f);
        continue;
      }
      auto* s2 = make<Signature>();
      *s2 = *sig;
      auto* r = make<Var>(sig->recv ? sig->recv->pos : f->pos, f->pkg, "", n);
      r->isParam = true;
      s2->recv = r;
      Func* g = make<Func>(f->pos, f->pkg, f->name, s2);
      g->origin = f->origin ? f->origin : f;
      g->exportPos = f->exportPos;
      g->parent = f->parent;
      it->methods.push_back(g);
    }
    n->underlying = it;
    n->fromRHS = it;
  }
}

const std::vector<Func*>& namedMethods(Named* n) {
  if (n->orig == n || !n->orig) return n->methods;
  // A copy named by an alias has the methods of the type it names, those
  // declared after it was made included.
  if (n->targs.empty()) return n->orig->methods;
  Named* orig = n->orig;
  // Methods of an instance stand at the same index as in the generic type, so the sizes tell how
  // many are outstanding. With three declared and one present, the loop adds those at 1 and 2.
  // This relies on new methods being appended at the end.
  if (n->methods.size() == orig->methods.size()) return n->methods;
  // Methods may be added to the generic type while its package is checked;
  // bring the instance up to date.
  for (size_t i = n->methods.size(); i < orig->methods.size(); i++) {
    Func* f = orig->methods[i];
    Signature* sig = f->sig();
    // The map starts from the method's own receiver parameters, since a method may name them
    // differently from the type: for List[T] with func (l List[E]) Push(x E), the instance
    // List[int] maps E to int.
    SubstMap m;
    if (sig) {
      for (size_t k = 0; k < sig->rparams.size() && k < n->targs.size(); k++) {
        m.from.push_back(sig->rparams[k]);
        m.to.push_back(n->targs[k]);
      }
    }
    Func* g = f;
    if (sig && !m.empty()) {
      Signature* s2 = substSignature(sig, m);
      // Nothing in the parameters or results changed, but the receiver and rparams are about to,
      // and the generic method still uses sig.
      if (s2 == sig) {
        s2 = make<Signature>();
        *s2 = *sig;
      }
      if (sig->recv) {
        Var* r = make<Var>(sig->recv->pos, sig->recv->pkg, sig->recv->name, subst(sig->recv->type, m));
        r->isParam = true;
        s2->recv = r;
      }
      s2->rparams.clear();
      g = make<Func>(f->pos, f->pkg, f->name, s2);
      g->hasPtrRecv = f->hasPtrRecv;
      g->origin = f;
      g->exportPos = f->exportPos;
      g->parent = f->parent;
    }
    n->methods.push_back(g);
  }
  return n->methods;
}

}  // namespace gotypes
