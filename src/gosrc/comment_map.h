// The comment map of a file: which comment groups belong to which node, by
// the toolchain's rules (a group belongs to the node that ends on its line,
// or to the node it follows directly when a blank line comes after it, or
// else to the next node), preferring declarations, specs, statements and
// fields over the expressions inside them.
#pragma once

#include <unordered_map>
#include <vector>

#include "gosrc/ast.h"
#include "gosrc/position.h"

namespace gosrc {

class CommentMap {
 public:
  CommentMap() = default;
  // Associates comments (any order) with the nodes of the tree at node.
  CommentMap(const FileSet& fset, Node* node, const std::vector<CommentGroup*>& comments);

  // The groups associated with n, in source order (empty if none).
  const std::vector<CommentGroup*>& at(const Node* n) const;
  // The map restricted to the nodes of the tree at node.
  CommentMap filter(Node* node) const;
  // Every group of the map, sorted by position.
  std::vector<CommentGroup*> comments() const;
  // Moves the comments of oldNode to newNode; returns newNode.
  Node* update(Node* oldNode, Node* newNode);

  size_t size() const { return map_.size(); }
  bool empty() const { return map_.empty(); }

 private:
  std::unordered_map<const Node*, std::vector<CommentGroup*>> map_;
};

}  // namespace gosrc
