/*
 * Finds a field or method by name with a breadth-first walk over embedded types, one depth per
 * round, so the shallowest match decides the result. Each round turns the current entries into
 * either an answer or the merged list for the next depth. missingMethod checks interface
 * satisfaction, comparing two type sets directly when the value type is itself an interface and
 * running the walk once per required method otherwise. Signatures may be resolved lazily through a
 * global hook, which has to run before types are compared.
 */
#include "gotypes/lookup.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "gotypes/predicates.h"
#include "gotypes/subst.h"

namespace gotypes {

void (*lazyResolveHook)(Object* obj) = nullptr;

// Strips one pointer level only, so **T yields *T. A null t comes back as null with isPtr false.
Type* deref(Type* t, bool* isPtr) {
  if (t && t->kind == TypeKind::Pointer) {
    *isPtr = true;
    return static_cast<Pointer*>(t)->elem;
  }
  *isPtr = false;
  return t;
}

bool sameId(const Object* obj, Package* pkg, std::string_view name, bool foldCase) {
  if (foldCase) {
    // Ignoring case ignores the package too.
    if (obj->name.size() != name.size()) return false;
    // The casts matter: std::tolower is undefined for negative char values other than EOF.
    // Comparison is byte by byte.
    for (size_t i = 0; i < name.size(); i++)
      if (std::tolower(static_cast<unsigned char>(obj->name[i])) != std::tolower(static_cast<unsigned char>(name[i]))) return false;
    return true;
  }
  if (obj->name != name) return false;
  if (obj->exported()) return true;
  if (obj->pkg == pkg) return true;
  // Two Package objects with equal paths count as the same package. A null package matches only
  // another null one, through the pointer test above.
  return obj->pkg && pkg && obj->pkg->path == pkg->path;
}

namespace {

struct Entry {
  Type* typ;
  // Field positions from the start type down to typ.
  std::vector<int> index;
  bool indirect;
  // Set when typ was reached more than once at this depth, so one match in it counts as two.
  bool multiples;
};

void ensure(Object* o) {
  if (!o->type && lazyResolveHook) lazyResolveHook(o);
}

}  // namespace

// For struct { x int; E } with E struct { a, b int }, looking up b queues E with path {1} at depth
// 0, then matches field 1 of E and returns index {1, 1}. When a method is found, the last index is
// its position in the method list instead.
LookupResult lookupFieldOrMethod(Type* T, bool addressable, Package* pkg, std::string_view name, bool foldCase) {
  LookupResult res;
  if (name == "_" || !T) return res;
  bool isPtr = false;
  Type* typ = deref(T, &isPtr);
  // Nothing is reachable through a pointer to a type parameter, nor the
  // methods of an interface through a pointer to it.
  if (isPtr && typ && typ->kind == TypeKind::TypeParam) return res;
  if (isPtr && typ && typ->kind != TypeKind::TypeParam) {
    Type* u = underlying(typ);
    if (u && u->kind == TypeKind::Interface) return res;
  }
  std::vector<Entry> current{{typ, {}, isPtr, false}};
  // Few named types are reached in practice: a list beats a hash set.
  std::vector<Named*> seen;
  while (!current.empty()) {
    std::vector<Entry> next;
    int count = 0;
    Object* found = nullptr;
    std::vector<int> foundIndex;
    bool foundIndirect = false;
    for (Entry& e : current) {
      Type* t = e.typ;
      if (t && t->kind == TypeKind::Named) {
        auto* n = static_cast<Named*>(t);
        // A type met at a shallower depth has already been searched without a match. Skipping it
        // also ends the walk on recursive embedding such as type T struct { *T }.
        if (std::find(seen.begin(), seen.end(), n) != seen.end()) continue;
        seen.push_back(n);
        if (!n->expanded) expandNamed(n);
        for (Func* f : n->orig ? n->orig->methods : n->methods) ensure(f);
        const auto& ms = namedMethods(n);
        bool hit = false;
        for (size_t i = 0; i < ms.size(); i++) {
          if (sameId(ms[i], pkg, name, foldCase)) {
            count += e.multiples ? 2 : 1;
            found = ms[i];
            foundIndex = e.index;
            foundIndex.push_back(static_cast<int>(i));
            foundIndirect = e.indirect;
            hit = true;
            break;
          }
        }
        // A method match ends the search of this type, so its fields are neither counted nor
        // queued.
        if (hit) continue;
        t = underlying(n);
      } else if (t && t->kind == TypeKind::TypeParam) {
        auto* tp = static_cast<TypeParam*>(t);
        // A type parameter offers the methods of its bound, handled by the interface branch below.
        Type* b = tp->bound ? underlying(tp->bound) : nullptr;
        if (b && b->kind == TypeKind::Interface) t = b;
        else continue;
      }
      if (!t) continue;
      if (t->kind == TypeKind::Struct) {
        auto* s = static_cast<Struct*>(t);
        for (size_t i = 0; i < s->fields.size(); i++) {
          Var* f = s->fields[i];
          if (sameId(f, pkg, name, foldCase)) {
            count += e.multiples ? 2 : 1;
            found = f;
            foundIndex = e.index;
            foundIndex.push_back(static_cast<int>(i));
            foundIndirect = e.indirect;
            // Goes on to the remaining fields: with foldCase, Foo and foo in one struct both match
            // and make count 2.
            continue;
          }
          // Once something matched at this depth the function returns after the round, so queueing
          // deeper types would be wasted.
          if (count == 0 && f->embedded) {
            bool p = false;
            Type* ft = deref(f->type, &p);
            std::vector<int> idx = e.index;
            idx.push_back(static_cast<int>(i));
            next.push_back(Entry{ft, std::move(idx), e.indirect || p, e.multiples});
          }
        }
      } else if (t->kind == TypeKind::Interface) {
        const TypeSet* ts = typeSetOf(static_cast<Interface*>(t));
        for (size_t i = 0; i < ts->methods.size(); i++) {
          if (sameId(ts->methods[i], pkg, name, foldCase)) {
            count += e.multiples ? 2 : 1;
            found = ts->methods[i];
            foundIndex = e.index;
            foundIndex.push_back(static_cast<int>(i));
            foundIndirect = e.indirect;
            break;
          }
        }
      }
    }
    if (count > 1) {
      res.ambiguous = true;
      // The path is that of the last match seen; obj stays null.
      res.index = foundIndex;
      return res;
    }
    if (count == 1) {
      res.obj = found;
      res.index = std::move(foundIndex);
      res.indirect = foundIndirect;
      if (found->kind == ObjKind::Func) {
        auto* f = static_cast<Func*>(found);
        // A pointer anywhere on the path, including T itself, makes pointer-receiver methods
        // callable.
        if (f->hasPtrRecv && !res.indirect && !addressable) res.notInMethodSet = true;
      }
      return res;
    }
    // The same type reached twice at one depth makes its members ambiguous.
    std::vector<Entry> merged;
    // If T embeds A and B and both embed C, the two C entries become one with multiples set, so a
    // member of C counts 2. Without the merge, seen would skip the second C and hide the
    // ambiguity.
    for (Entry& e : next) {
      bool dup = false;
      if (e.typ && e.typ->kind == TypeKind::Named) {
        for (Entry& m : merged) {
          if (m.typ == e.typ) {
            m.multiples = true;
            dup = true;
            break;
          }
        }
      }
      if (!dup) merged.push_back(std::move(e));
    }
    current = std::move(merged);
  }
  return res;
}

Func* missingMethod(Type* V, Interface* iface, bool* wrongType, bool* ptrRecv, Func** alt) {
  *wrongType = false;
  *ptrRecv = false;
  if (alt) *alt = nullptr;
  const TypeSet* ts = typeSetOf(iface);
  if (ts->methods.empty()) return nullptr;
  // A type parameter is left to the lookup loop below, which searches its bound.
  Type* vu = V && V->kind != TypeKind::TypeParam ? underlying(V) : nullptr;
  if (vu && vu->kind == TypeKind::Interface) {
    const TypeSet* vs = typeSetOf(static_cast<Interface*>(vu));
    for (Func* m : ts->methods) {
      ensure(m);
      Func* f = nullptr;
      for (Func* g : vs->methods)
        if (g->id() == m->id()) f = g;
      if (!f) return m;
      ensure(f);
      if (!identical(f->type, m->type)) {
        *wrongType = true;
        if (alt) *alt = f;
        return m;
      }
    }
    return nullptr;
  }
  for (Func* m : ts->methods) {
    ensure(m);
    // Looks up as non-addressable, so a pointer-receiver method does not satisfy the interface for
    // a plain value. Passing m->pkg lets unexported names match only within the method's own
    // package.
    LookupResult r = lookupFieldOrMethod(V, false, m->pkg, m->name);
    // A field, an ambiguous name and an absent one all count as missing, with wrongType left
    // false.
    if (!r.obj || r.obj->kind != ObjKind::Func) {
      if (r.obj == nullptr && !r.ambiguous) {
        // A method with another case or of another package is a near miss.
      }
      return m;
    }
    auto* f = static_cast<Func*>(r.obj);
    ensure(f);
    if (!identical(f->type, m->type)) {
      *wrongType = true;
      if (alt) *alt = f;
      return m;
    }
    // Tested after the signature, so ptrRecv means the receiver is the only mismatch.
    if (r.notInMethodSet) {
      *wrongType = true;
      *ptrRecv = true;
      if (alt) *alt = f;
      return m;
    }
  }
  return nullptr;
}

}  // namespace gotypes
