/*
 * Collects the methods selectable on a type by walking embedded types breadth-first, without
 * stopping at a match. Each round gathers the methods and field names of one depth, then folds
 * them into a map where the first depth to claim an identity keeps it. Pointer-receiver filtering
 * waits until the walk is over, so a method that is filtered out still hides deeper ones.
 */
#include "gotypes/methodset.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "gotypes/lookup.h"
#include "gotypes/predicates.h"
#include "gotypes/subst.h"

namespace gotypes {

namespace {

struct Entry {
  Type* typ;
  std::vector<int> index;
  bool indirect;
  bool multiples;
};

struct Found {
  Func* obj = nullptr;  // nullptr: a collision or a field hides the name
  std::vector<int> index;
  bool indirect = false;
  // Matches at one depth; above 1 the name is ambiguous.
  int count = 0;
};

}  // namespace

std::vector<Selection> methodSet(Type* T) {
  std::vector<Selection> out;
  if (!T) return out;
  bool isPtr = false;
  Type* typ = deref(T, &isPtr);
  // A pointer to an interface has no methods.
  if (isPtr && isInterface(typ)) return out;
  std::map<std::string, Found> base;  // by identity, from shallower depths
  std::vector<Entry> current{{typ, {}, isPtr, false}};
  std::unordered_set<Named*> seen;
  while (!current.empty()) {
    std::map<std::string, Found> depth;
    std::unordered_set<std::string> fields;
    std::vector<Entry> next;
    auto add = [&](Func* f, const std::vector<int>& idx, int i, bool indirect, bool multiples) {
      // Repeated ids overwrite the entry, which is harmless because a count above 1 clears obj
      // later.
      Found& d = depth[f->id()];
      d.count += multiples ? 2 : 1;
      d.obj = f;
      d.index = idx;
      d.index.push_back(i);
      d.indirect = indirect;
    };
    for (Entry& e : current) {
      Type* t = e.typ;
      if (t && t->kind == TypeKind::Named) {
        auto* n = static_cast<Named*>(t);
        // Repeats at one depth were already merged, so this skips only types expanded at a
        // shallower depth and ends recursive embedding.
        if (!seen.insert(n).second) continue;
        if (!n->expanded) expandNamed(n);
        const auto& ms = namedMethods(n);
        for (size_t i = 0; i < ms.size(); i++) add(ms[i], e.index, static_cast<int>(i), e.indirect, e.multiples);
        t = underlying(n);
      }
      if (!t) continue;
      if (t->kind == TypeKind::Struct) {
        auto* s = static_cast<Struct*>(t);
        for (size_t i = 0; i < s->fields.size(); i++) {
          Var* f = s->fields[i];
          // Plain fields are recorded too, since any field name hides deeper methods.
          fields.insert(f->id());
          if (f->embedded) {
            bool p = false;
            Type* ft = deref(f->type, &p);
            std::vector<int> idx = e.index;
            idx.push_back(static_cast<int>(i));
            next.push_back(Entry{ft, std::move(idx), e.indirect || p, e.multiples});
          }
        }
      } else if (t->kind == TypeKind::Interface) {
        const TypeSet* ts = typeSetOf(static_cast<Interface*>(t));
        for (size_t i = 0; i < ts->methods.size(); i++) add(ts->methods[i], e.index, static_cast<int>(i), e.indirect, e.multiples);
      }
    }
    // Shallower entries win; at one depth a field and a method of the same
    // name, or two methods, cancel each other.
    for (auto& [id, d] : depth) {
      if (base.count(id)) continue;
      // The entry is stored even with a null obj, so a collision at this depth still blocks the
      // same name further down.
      if (d.count > 1 || fields.count(id)) d.obj = nullptr;
      base[id] = d;
    }
    // Names claimed only by fields get an empty Found, which blocks deeper methods and is dropped
    // at the end.
    for (const std::string& id : fields)
      if (!base.count(id)) base[id] = Found{};
    std::vector<Entry> merged;
    for (Entry& e : next) {
      bool dup = false;
      if (e.typ && e.typ->kind == TypeKind::Named)
        for (Entry& m : merged)
          if (m.typ == e.typ) {
            // Makes add count 2 for each method of this type, so a type embedded along two paths
            // of equal length contributes none of its own methods.
            m.multiples = true;
            dup = true;
          }
      if (!dup) merged.push_back(std::move(e));
    }
    current = std::move(merged);
  }
  // std::map iterates in key order, so the result is sorted by id.
  for (auto& [id, d] : base) {
    if (!d.obj) continue;
    if (!d.obj->type && lazyResolveHook) lazyResolveHook(d.obj);
    // Methods that come from an interface are exempt from the receiver filter below.
    bool ifaceMethod = d.obj->sig() && d.obj->sig()->recv && d.obj->sig()->recv->type &&
                       isInterface(d.obj->sig()->recv->type);
    // For a value type T with a method on *T, the method is left out; it stays when T is a pointer
    // or an embedded pointer lies on the path.
    if (!isPtr && !d.indirect && d.obj->hasPtrRecv && !ifaceMethod) continue;
    Selection s;
    s.kind = Selection::MethodVal;
    s.recv = T;
    s.obj = d.obj;
    s.index = d.index;
    s.indirect = d.indirect;
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace gotypes
