#include "gosrc/comment_map.h"

#include <algorithm>

#include "gosrc/ast_walk.h"

namespace gosrc {

namespace {

// Offset and (//line-adjusted) line of a position, as the association
// rules compare them.
struct Where {
  int offset = 0;
  int line = 0;
};

Where whereOf(const FileSet& fset, Pos p) {
  const TokenFile* f = fset.file(p);
  if (f == nullptr) return Where{};
  return Where{f->offset(p), f->line(p)};
}

void sortByPos(std::vector<CommentGroup*>& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const CommentGroup* a, const CommentGroup* b) { return a->pos() < b->pos(); });
}

// Nodes whose comments matter more than those of their parts.
bool isGroupNode(const Node* n) {
  return n->kind == NodeKind::File || n->kind == NodeKind::Field || isDeclKind(n->kind) ||
         isSpecKind(n->kind) || isStmtKind(n->kind);
}

const std::vector<CommentGroup*> kNone;

}  // namespace

CommentMap::CommentMap(const FileSet& fset, Node* node, const std::vector<CommentGroup*>& comments) {
  if (comments.empty() || node == nullptr) return;
  std::vector<CommentGroup*> list(comments);
  sortByPos(list);

  // The nodes in source order, comments left out.
  std::vector<Node*> nodes;
  inspect(node, [&](Node* n) {
    if (n == nullptr || n->kind == NodeKind::CommentGroup || n->kind == NodeKind::Comment) return false;
    nodes.push_back(n);
    return true;
  });
  nodes.push_back(nullptr);  // sentinel after everything

  size_t ri = 0;
  CommentGroup* cur = list[0];
  Where cpos = whereOf(fset, cur->pos()), cend = whereOf(fset, cur->end());
  ri = 1;

  Node* p = nullptr;  // previous node
  Where pend;
  Node* pg = nullptr;  // previous group node
  Where pgend;
  std::vector<Node*> stack;  // enclosing group nodes
  // Pops the nodes that end at or before pos; returns the last popped.
  auto pop = [&](Pos pos) -> Node* {
    Node* top = nullptr;
    while (!stack.empty() && stack.back()->end() <= pos) {
      top = stack.back();
      stack.pop_back();
    }
    return top;
  };

  for (Node* q : nodes) {
    Where qpos;
    if (q != nullptr) {
      qpos = whereOf(fset, q->pos());
    } else {
      qpos.offset = 1 << 30;
      qpos.line = 1 << 30;
    }
    while (cend.offset <= qpos.offset) {
      if (Node* top = pop(cur->pos())) {
        pg = top;
        pgend = whereOf(fset, pg->end());
      }
      Node* assoc;
      if (pg != nullptr &&
          (pgend.line == cpos.line || (pgend.line + 1 == cpos.line && cend.line + 1 < qpos.line))) {
        // On the line where the previous group node ends, or right after
        // it with a blank line before the next node.
        assoc = pg;
      } else if (p != nullptr && (pend.line == cpos.line ||
                                  (pend.line + 1 == cpos.line && cend.line + 1 < qpos.line) ||
                                  q == nullptr)) {
        assoc = p;
      } else {
        if (q == nullptr) return;  // no nodes at all
        assoc = q;
      }
      map_[assoc].push_back(cur);
      if (ri >= list.size()) return;
      cur = list[ri++];
      cpos = whereOf(fset, cur->pos());
      cend = whereOf(fset, cur->end());
    }
    p = q;
    if (p != nullptr) pend = whereOf(fset, p->end());
    if (q != nullptr && isGroupNode(q)) {
      pop(q->pos());
      stack.push_back(q);
    }
  }
}

const std::vector<CommentGroup*>& CommentMap::at(const Node* n) const {
  auto it = map_.find(n);
  return it == map_.end() ? kNone : it->second;
}

CommentMap CommentMap::filter(Node* node) const {
  CommentMap out;
  inspect(node, [&](Node* n) {
    if (n == nullptr) return false;
    auto it = map_.find(n);
    if (it != map_.end() && !it->second.empty()) out.map_[n] = it->second;
    return true;
  });
  return out;
}

std::vector<CommentGroup*> CommentMap::comments() const {
  std::vector<CommentGroup*> list;
  for (const auto& [n, groups] : map_) list.insert(list.end(), groups.begin(), groups.end());
  sortByPos(list);
  return list;
}

Node* CommentMap::update(Node* oldNode, Node* newNode) {
  auto it = map_.find(oldNode);
  if (it != map_.end()) {
    std::vector<CommentGroup*> groups = std::move(it->second);
    map_.erase(it);
    auto& dst = map_[newNode];
    dst.insert(dst.end(), groups.begin(), groups.end());
  }
  return newNode;
}

}  // namespace gosrc
