/*
 * Walks syntax trees in two ways. The recursive walks go through forEachChild and mark the end of
 * a node's children with a null call. The inspector flattens each file into push and pop events
 * that point at each other. Its traversals all end in one loop over those events, which jumps over
 * subtrees that hold no wanted kind.
 */
#include "gosrc/ast_walk.h"

#include "gosrc/stack.h"

namespace gosrc {

void walk(Visitor* v, Node* n) {
  if (n == nullptr) return;
  Visitor* w = v->visit(n);
  if (w == nullptr) return;
  deepCall([&] { forEachChild(n, [&](Node* c) { walk(w, c); }); });
  // The closing call goes to w, not v.
  w->visit(nullptr);
}

namespace {

void inspectRec(Node* n, const std::function<bool(Node*)>& f) {
  if (!f(n)) return;
  deepCall([&] { forEachChild(n, [&](Node* c) { inspectRec(c, f); }); });
  f(nullptr);
}

}  // namespace

void inspect(Node* n, const std::function<bool(Node*)>& f) {
  if (n) inspectRec(n, f);
}

Inspector::Inspector(const std::vector<File*>& files) {
  // Iterative flattening: deep trees must not exhaust the stack.
  struct Frame {
    Node* node;
    size_t push;
    std::vector<Node*> children;
    size_t next;
  };
  for (File* f : files) {
    if (f == nullptr) continue;
    std::vector<Frame> stack;
    auto enter = [&](Node* n) {
      // The zeros are placeholders, filled in when the node is popped.
      events_.push_back({n, 0, 0});
      Frame fr{n, events_.size() - 1, {}, 0};
      forEachChild(n, [&](Node* c) { fr.children.push_back(c); });
      stack.push_back(std::move(fr));
    };
    enter(f);
    while (!stack.empty()) {
      // This reference must not be used after enter, whose push_back can reallocate the stack.
      Frame& top = stack.back();
      if (top.next < top.children.size()) {
        Node* c = top.children[top.next++];
        enter(c);
        continue;
      }
      size_t push = top.push;
      // The node's own kind is included, because withStack tests this mask before it looks at the
      // node.
      uint64_t below = events_[push].kindsBelow | (uint64_t{1} << static_cast<int>(top.node->kind));
      events_[push].kindsBelow = below;
      events_.push_back({top.node, 0, static_cast<int32_t>(push)});
      events_[push].index = static_cast<int32_t>(events_.size() - 1);
      stack.pop_back();
      if (!stack.empty()) events_[stack.back().push].kindsBelow |= below;
    }
  }
}

void Inspector::preorder(KindSet kinds, const std::function<void(Node*)>& f) const {
  nodes(kinds, [&](Node* n, bool push) {
    if (push) f(n);
    return true;
  });
}

void Inspector::nodes(KindSet kinds, const std::function<bool(Node*, bool)>& f) const {
  withStack(kinds, [&](Node* n, bool push, const std::vector<Node*>&) { return f(n, push); });
}

void Inspector::withStack(KindSet kinds,
                          const std::function<bool(Node*, bool, const std::vector<Node*>&)>& f) const {
  std::vector<Node*> stack;
  for (size_t i = 0; i < events_.size();) {
    const Event& ev = events_[i];
    // A push points forward and a pop points back: a lone leaf has index 1 at event 0 and index 0
    // at event 1.
    bool isPush = static_cast<size_t>(ev.index) > i;
    if (isPush) {
      // Skip subtrees without any wanted kind.
      if ((ev.kindsBelow & kinds.bits()) == 0) {
        i = static_cast<size_t>(ev.index) + 1;
        continue;
      }
      stack.push_back(ev.node);
      if (kinds.has(ev.node->kind)) {
        if (!f(ev.node, true, stack)) {
          // The jump passes over the pop event, so the path is unwound here.
          stack.pop_back();
          i = static_cast<size_t>(ev.index) + 1;
          continue;
        }
      }
      i++;
    } else {
      if (kinds.has(ev.node->kind)) f(ev.node, false, stack);
      stack.pop_back();
      i++;
    }
  }
}

}  // namespace gosrc
