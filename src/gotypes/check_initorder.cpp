// Initialization dependencies of package-level constants and variables:
// the objects each declaration refers to (through functions and methods
// too), and the cycles among them.
#include <algorithm>
#include <set>
#include <unordered_set>

#include "gotypes/check_internal.h"

namespace gotypes {

void Checker::addDeclDep(Object* to) {
  if (!env.decl || !to || objMap.find(to) == objMap.end()) return;
  if (to->kind != ObjKind::Const && to->kind != ObjKind::Var && to->kind != ObjKind::Func) return;
  DeclDeps& d = declDeps[env.decl];
  if (d.seen.insert(to).second) d.list.push_back(to);
}

namespace {

struct DepNode {
  Object* obj;
  std::unordered_set<DepNode*> pred, succ;
  size_t ndeps = 0;
};

}  // namespace

std::vector<Object*> Checker::depPath(Object* from, Object* to, std::unordered_set<Object*>& seen) {
  // Depth first over the declarations' references in the order they were
  // met; the path comes back from its end, to first.
  if (!seen.insert(from).second) return {};
  auto d = objMap.find(from);
  if (d == objMap.end()) return {};
  auto deps = declDeps.find(d->second);
  if (deps == declDeps.end()) return {};
  for (Object* o : deps->second.list) {
    if (o == to) return {o};
    std::vector<Object*> p = depPath(o, to, seen);
    if (!p.empty()) {
      p.push_back(o);
      return p;
    }
  }
  return {};
}

void Checker::initOrder() {
  // The graph of constants, variables and functions; functions then give
  // way to edges from those referring to them to those they refer to, so
  // that only values remain, each with the count of values it waits for.
  std::vector<DepNode> nodes;
  std::unordered_map<Object*, DepNode*> byObj;
  nodes.reserve(objList.size());
  for (Object* o : objList)
    if (o->kind == ObjKind::Const || o->kind == ObjKind::Var || o->kind == ObjKind::Func) {
      nodes.push_back(DepNode{o, {}, {}, 0});
      byObj[o] = &nodes.back();
    }
  for (DepNode& n : nodes) {
    auto deps = declDeps.find(objMap[n.obj]);
    if (deps == declDeps.end()) continue;
    for (Object* o : deps->second.list) {
      auto to = byObj.find(o);
      if (to == byObj.end()) continue;
      n.succ.insert(to->second);
      to->second->pred.insert(&n);
    }
  }
  for (DepNode& n : nodes) {
    if (n.obj->kind != ObjKind::Func) continue;
    for (DepNode* p : n.pred) {
      if (p == &n) continue;
      for (DepNode* s : n.succ) {
        if (s == &n) continue;
        p->succ.insert(s);
        s->pred.insert(p);
      }
      p->succ.erase(&n);
    }
    for (DepNode* s : n.succ) s->pred.erase(&n);
    n.pred.clear();
    n.succ.clear();
  }
  // Values are taken fewest waits first, then in declaration order; one
  // still waiting when taken is on a cycle or depends on one.
  auto less = [](const DepNode* a, const DepNode* b) {
    return a->ndeps != b->ndeps ? a->ndeps < b->ndeps : a->obj->order < b->obj->order;
  };
  std::set<DepNode*, decltype(less)> queue(less);
  for (DepNode& n : nodes)
    if (n.obj->kind != ObjKind::Func) {
      n.ndeps = n.succ.size();
      queue.insert(&n);
    }
  while (!queue.empty()) {
    DepNode* n = *queue.begin();
    queue.erase(queue.begin());
    if (n->ndeps > 0) {
      std::unordered_set<Object*> seen;
      std::vector<Object*> cycle = depPath(n->obj, n->obj, seen);
      if (!cycle.empty()) {
        std::reverse(cycle.begin(), cycle.end());
        // The path ends at the object it starts from: report it first.
        std::rotate(cycle.begin(), cycle.end() - 1, cycle.end());
        initCycleError(cycle);
      }
    }
    for (DepNode* p : n->pred) {
      if (p == n || !queue.count(p)) continue;
      queue.erase(p);
      p->ndeps--;
      queue.insert(p);
    }
  }
}

void Checker::initCycleError(const std::vector<Object*>& cycle) {
  Object* obj = cycle[0];
  // Later releases say a reference to itself in one line.
  if (cycle.size() == 1 && goTypesRelease() > 19) {
    error(obj->pos, "initialization cycle: " + std::string(obj->name) + " refers to itself");
    return;
  }
  error(obj->pos, "initialization cycle for " + std::string(obj->name));
  cycleLines(cycle);
}

}  // namespace gotypes
