// Traversals of the syntax tree: the children of a node in source order, a
// visitor walk and an inspect callback as go/ast has them, and an inspector
// that flattens files once for repeated filtered traversals.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "gosrc/ast.h"

namespace gosrc {

// Calls f(child) for each non-null child of n, in the order go/ast's Walk
// visits them. A File's comments are not children; a Package's files come
// in file name order.
template <typename F>
void forEachChild(Node* n, F&& f) {
  auto one = [&](Node* c) {
    if (c) f(c);
  };
  auto all = [&](const auto& list) {
    for (auto* c : list)
      if (c) f(static_cast<Node*>(c));
  };
  switch (n->kind) {
    case NodeKind::Comment: break;
    case NodeKind::CommentGroup: all(static_cast<CommentGroup*>(n)->list); break;
    case NodeKind::Field: {
      auto* x = static_cast<Field*>(n);
      one(x->doc); all(x->names); one(x->type); one(x->tag); one(x->comment);
      break;
    }
    case NodeKind::FieldList: all(static_cast<FieldList*>(n)->list); break;
    case NodeKind::BadExpr: case NodeKind::Ident: case NodeKind::BasicLit: break;
    case NodeKind::Ellipsis: one(static_cast<Ellipsis*>(n)->elt); break;
    case NodeKind::FuncLit: {
      auto* x = static_cast<FuncLit*>(n);
      one(x->type); one(x->body);
      break;
    }
    case NodeKind::CompositeLit: {
      auto* x = static_cast<CompositeLit*>(n);
      one(x->type); all(x->elts);
      break;
    }
    case NodeKind::ParenExpr: one(static_cast<ParenExpr*>(n)->x); break;
    case NodeKind::SelectorExpr: {
      auto* x = static_cast<SelectorExpr*>(n);
      one(x->x); one(x->sel);
      break;
    }
    case NodeKind::IndexExpr: {
      auto* x = static_cast<IndexExpr*>(n);
      one(x->x); one(x->index);
      break;
    }
    case NodeKind::IndexListExpr: {
      auto* x = static_cast<IndexListExpr*>(n);
      one(x->x); all(x->indices);
      break;
    }
    case NodeKind::SliceExpr: {
      auto* x = static_cast<SliceExpr*>(n);
      one(x->x); one(x->low); one(x->high); one(x->max);
      break;
    }
    case NodeKind::TypeAssertExpr: {
      auto* x = static_cast<TypeAssertExpr*>(n);
      one(x->x); one(x->type);
      break;
    }
    case NodeKind::CallExpr: {
      auto* x = static_cast<CallExpr*>(n);
      one(x->fun); all(x->args);
      break;
    }
    case NodeKind::StarExpr: one(static_cast<StarExpr*>(n)->x); break;
    case NodeKind::UnaryExpr: one(static_cast<UnaryExpr*>(n)->x); break;
    case NodeKind::BinaryExpr: {
      auto* x = static_cast<BinaryExpr*>(n);
      one(x->x); one(x->y);
      break;
    }
    case NodeKind::KeyValueExpr: {
      auto* x = static_cast<KeyValueExpr*>(n);
      one(x->key); one(x->value);
      break;
    }
    case NodeKind::ArrayType: {
      auto* x = static_cast<ArrayType*>(n);
      one(x->len); one(x->elt);
      break;
    }
    case NodeKind::StructType: one(static_cast<StructType*>(n)->fields); break;
    case NodeKind::FuncType: {
      auto* x = static_cast<FuncType*>(n);
      one(x->typeParams); one(x->params); one(x->results);
      break;
    }
    case NodeKind::InterfaceType: one(static_cast<InterfaceType*>(n)->methods); break;
    case NodeKind::MapType: {
      auto* x = static_cast<MapType*>(n);
      one(x->key); one(x->value);
      break;
    }
    case NodeKind::ChanType: one(static_cast<ChanType*>(n)->value); break;
    case NodeKind::BadStmt: break;
    case NodeKind::DeclStmt: one(static_cast<DeclStmt*>(n)->decl); break;
    case NodeKind::EmptyStmt: break;
    case NodeKind::LabeledStmt: {
      auto* x = static_cast<LabeledStmt*>(n);
      one(x->label); one(x->stmt);
      break;
    }
    case NodeKind::ExprStmt: one(static_cast<ExprStmt*>(n)->x); break;
    case NodeKind::SendStmt: {
      auto* x = static_cast<SendStmt*>(n);
      one(x->chan); one(x->value);
      break;
    }
    case NodeKind::IncDecStmt: one(static_cast<IncDecStmt*>(n)->x); break;
    case NodeKind::AssignStmt: {
      auto* x = static_cast<AssignStmt*>(n);
      all(x->lhs); all(x->rhs);
      break;
    }
    case NodeKind::GoStmt: one(static_cast<GoStmt*>(n)->call); break;
    case NodeKind::DeferStmt: one(static_cast<DeferStmt*>(n)->call); break;
    case NodeKind::ReturnStmt: all(static_cast<ReturnStmt*>(n)->results); break;
    case NodeKind::BranchStmt: one(static_cast<BranchStmt*>(n)->label); break;
    case NodeKind::BlockStmt: all(static_cast<BlockStmt*>(n)->list); break;
    case NodeKind::IfStmt: {
      auto* x = static_cast<IfStmt*>(n);
      one(x->init); one(x->cond); one(x->body); one(x->else_);
      break;
    }
    case NodeKind::CaseClause: {
      auto* x = static_cast<CaseClause*>(n);
      all(x->list); all(x->body);
      break;
    }
    case NodeKind::SwitchStmt: {
      auto* x = static_cast<SwitchStmt*>(n);
      one(x->init); one(x->tag); one(x->body);
      break;
    }
    case NodeKind::TypeSwitchStmt: {
      auto* x = static_cast<TypeSwitchStmt*>(n);
      one(x->init); one(x->assign); one(x->body);
      break;
    }
    case NodeKind::CommClause: {
      auto* x = static_cast<CommClause*>(n);
      one(x->comm); all(x->body);
      break;
    }
    case NodeKind::SelectStmt: one(static_cast<SelectStmt*>(n)->body); break;
    case NodeKind::ForStmt: {
      auto* x = static_cast<ForStmt*>(n);
      one(x->init); one(x->cond); one(x->post); one(x->body);
      break;
    }
    case NodeKind::RangeStmt: {
      auto* x = static_cast<RangeStmt*>(n);
      one(x->key); one(x->value); one(x->x); one(x->body);
      break;
    }
    case NodeKind::ImportSpec: {
      auto* x = static_cast<ImportSpec*>(n);
      one(x->doc); one(x->name); one(x->path); one(x->comment);
      break;
    }
    case NodeKind::ValueSpec: {
      auto* x = static_cast<ValueSpec*>(n);
      one(x->doc); all(x->names); one(x->type); all(x->values); one(x->comment);
      break;
    }
    case NodeKind::TypeSpec: {
      auto* x = static_cast<TypeSpec*>(n);
      one(x->doc); one(x->name); one(x->typeParams); one(x->type); one(x->comment);
      break;
    }
    case NodeKind::BadDecl: break;
    case NodeKind::GenDecl: {
      auto* x = static_cast<GenDecl*>(n);
      one(x->doc); all(x->specs);
      break;
    }
    case NodeKind::FuncDecl: {
      auto* x = static_cast<FuncDecl*>(n);
      one(x->doc); one(x->recv); one(x->name); one(x->type); one(x->body);
      break;
    }
    case NodeKind::File: {
      auto* x = static_cast<File*>(n);
      one(x->doc); one(x->name); all(x->decls);
      break;
    }
    case NodeKind::Package:
      for (auto& [name, file] : static_cast<Package*>(n)->files) one(file);
      break;
  }
}

// go/ast's Visitor: visit(n) returns the visitor for n's children (nullptr
// to skip them); after the children, visit(nullptr) is called on it.
class Visitor {
 public:
  virtual ~Visitor() = default;
  virtual Visitor* visit(Node* n) = 0;
};

void walk(Visitor* v, Node* n);

// f(n) for each node in depth-first order; children are visited when f
// returns true, and then f(nullptr) is called.
void inspect(Node* n, const std::function<bool(Node*)>& f);

// A set of node kinds for filtering.
class KindSet {
 public:
  KindSet() = default;
  KindSet(std::initializer_list<NodeKind> kinds) {
    for (NodeKind k : kinds) bits_ |= bit(k);
  }
  static KindSet all() {
    KindSet s;
    s.bits_ = ~uint64_t{0};
    return s;
  }
  bool has(NodeKind k) const { return bits_ & bit(k); }
  bool empty() const { return bits_ == 0; }
  uint64_t bits() const { return bits_; }

 private:
  static uint64_t bit(NodeKind k) { return uint64_t{1} << static_cast<int>(k); }
  uint64_t bits_ = 0;
};
static_assert(kNodeKindCount <= 64);

// Flattens the trees once into an event list; later traversals filtered by
// kind skip whole subtrees that contain none of the wanted kinds.
class Inspector {
 public:
  explicit Inspector(const std::vector<File*>& files);

  // f(n) for each node of the wanted kinds, in depth-first preorder.
  void preorder(KindSet kinds, const std::function<void(Node*)>& f) const;
  // f(n, true) before and f(n, false) after the children of each wanted
  // node; returning false from the push call skips the children and the
  // pop call.
  void nodes(KindSet kinds, const std::function<bool(Node*, bool push)>& f) const;
  // As nodes, with the path from the root to n (n included).
  void withStack(KindSet kinds,
                 const std::function<bool(Node*, bool push, const std::vector<Node*>& stack)>& f) const;

 private:
  struct Event {
    Node* node;
    uint64_t kindsBelow;  // kinds in the subtree (push events only)
    int32_t index;        // push: index of the matching pop; pop: index of the push
  };
  std::vector<Event> events_;
};

}  // namespace gosrc
