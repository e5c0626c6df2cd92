// Types of infinite size: a defined type that contains itself by value
// (struct fields, array elements, embedded interfaces), directly, through
// other types or through the type arguments of generic ones.
#include <algorithm>

#include "gotypes/check_internal.h"

namespace gotypes {

namespace {

// The walk over what a type contains. nest holds the defined types (and
// instances) whose right-hand sides are being walked; a type parameter
// stands for its argument in the innermost instance of its generic type,
// walked in the nest outside that instance. path holds every type met on
// the way, for the report.
struct SizeWalk {
  Checker& c;
  std::vector<Named*> nest, path;
  size_t skipped = 0;  // types still being declared, not walked
  int depth = 0;

  bool walk(Type* t) {
    if (!t || depth > 400) return true;
    DepthGuard deeper(depth);
    switch (t->kind) {
      case TypeKind::Array: return walk(static_cast<Array*>(t)->elem);
      case TypeKind::Struct:
        for (Var* f : static_cast<Struct*>(t)->fields)
          if (!walk(f->type)) return false;
        return true;
      case TypeKind::Interface:
        for (Type* e : static_cast<Interface*>(t)->embeddeds)
          if (!walk(e)) return false;
        return true;
      case TypeKind::Union:
        for (const Term& term : static_cast<Union*>(t)->terms)
          if (!walk(term.type)) return false;
        return true;
      case TypeKind::TypeParam: return typeParam(static_cast<TypeParam*>(t));
      case TypeKind::Named: return named(static_cast<Named*>(t));
      default: return true;
    }
  }

  bool typeParam(TypeParam* p) {
    for (size_t d = nest.size(); d-- > 0;) {
      Named* inst = nest[d];
      if (inst->orig == inst || inst->targs.empty()) continue;
      const std::vector<TypeParam*>& tps = inst->orig->tparams;
      auto at = std::find(tps.begin(), tps.end(), p);
      if (at == tps.end()) continue;
      size_t i = static_cast<size_t>(at - tps.begin());
      if (i >= inst->targs.size()) return true;
      std::vector<Named*> saved(nest.begin() + static_cast<long>(d), nest.end());
      nest.resize(d);
      bool ok = walk(inst->targs[i]);
      nest.insert(nest.end(), saved.begin(), saved.end());
      return ok;
    }
    return true;
  }

  bool named(Named* n) {
    Named* orig = n->orig ? n->orig : n;
    if (!n->obj || n->obj->pkg != c.pkg || c.validTypes.count(n)) return true;
    if (orig->underlying && !isValid(orig->underlying)) return true;  // reported already
    if (std::find(nest.begin(), nest.end(), n) != nest.end()) {
      auto from = std::find(path.begin(), path.end(), n);
      std::vector<Object*> cycle;
      std::vector<Pos> at;
      for (auto p = from; p != path.end(); ++p) {
        cycle.push_back((*p)->obj);
        at.push_back((*p)->orig != *p ? (*p)->pos : (*p)->obj->pos);
      }
      if (c.reportedCycles.insert(cycle[0]).second) c.cycleReport(cycle, at);
      return false;
    }
    if (!orig->fromRHS) {
      skipped++;
      return true;
    }
    size_t skippedBefore = skipped;
    nest.push_back(n);
    path.push_back(n);
    bool ok = walk(orig->fromRHS);
    nest.pop_back();
    path.pop_back();
    if (ok && skipped == skippedBefore && n->targs.empty() && n->tparams.empty()) c.validTypes.insert(n);
    return ok;
  }
};

}  // namespace

namespace {

// A defined type still being declared: its right-hand side is not known.
Named* incompleteNamed(Type* t) {
  if (!t || t->kind != TypeKind::Named) return nullptr;
  auto* n = static_cast<Named*>(t);
  Named* orig = n->orig ? n->orig : n;
  return !n->underlying && !orig->underlying && orig->resolving && orig->obj ? orig : nullptr;
}

// The defined types a value of t holds on the way to one still being
// declared (that one last), empty if it holds none.
bool holdsIncomplete(Type* t, std::vector<Object*>& path, int depth) {
  if (!t || depth > 100) return false;
  switch (t->kind) {
    case TypeKind::Array: return holdsIncomplete(static_cast<Array*>(t)->elem, path, depth + 1);
    case TypeKind::Struct:
      for (Var* f : static_cast<Struct*>(t)->fields)
        if (holdsIncomplete(f->type, path, depth + 1)) return true;
      return false;
    case TypeKind::Named: {
      if (Named* x = incompleteNamed(t)) {
        path.push_back(x->obj);
        return true;
      }
      auto* n = static_cast<Named*>(t);
      if (!n->obj) return false;
      path.push_back(n->obj);
      if (holdsIncomplete(n->underlying, path, depth + 1)) return true;
      path.pop_back();
      return false;
    }
    default: return false;
  }
}

}  // namespace

bool Checker::incompleteCycle(Type* t, bool throughPointer) {
  // go/types checks the bodies of function literals once the types they
  // are in are declared.
  if (goTypesRelease() <= 19 || !t || funcLitBodies > 0) return false;
  if (throughPointer && t->kind == TypeKind::Pointer) t = static_cast<Pointer*>(t)->elem;
  // Not an instance: its underlying type comes when it is expanded.
  Named* x = t && t->kind == TypeKind::Named && static_cast<Named*>(t)->targs.empty() ? incompleteNamed(t) : nullptr;
  if (x) cycleError(x->obj);
  return x != nullptr;
}

bool Checker::sizeCycle(Type* t) {
  if (incompleteCycle(t, false)) return true;
  // A value holding one: the types on the way lead back to it.
  std::vector<Object*> path;
  if (goTypesRelease() <= 19 || funcLitBodies > 0 || !holdsIncomplete(t, path, 0)) return false;
  std::rotate(path.begin(), path.end() - 1, path.end());
  cycleFromFirst(path);
  return true;
}

bool Checker::validType(Named* start) {
  SizeWalk w{*this, {}, {}, 0, 0};
  return w.named(start);
}

}  // namespace gotypes
