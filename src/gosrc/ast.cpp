/*
 * Computes source extents for syntax tree nodes and supplies the small lookups and predicates that
 * go with the tree. Nodes have no virtual functions, so start and end are found by switching on
 * the kind tag and downcasting; where a node has no position of its own, the question passes down
 * to a child, recursively, until a recorded position is reached. Missing children generally yield
 * NoPos. The object and scope code works by name: a scope maps names to objects, and an object
 * finds its identifier again by searching the declaration it points to.
 */
#include "gosrc/ast.h"

#include "base/comment_text.h"

namespace gosrc {

namespace {

// Indexed by the numeric value of NodeKind, so the entries must stay in the enum's order. The
// assertion below catches a missing or extra entry, but not two that are swapped.
constexpr std::string_view kKindNames[] = {
    "*ast.Comment",      "*ast.CommentGroup",  "*ast.Field",          "*ast.FieldList",
    "*ast.BadExpr",      "*ast.Ident",         "*ast.Ellipsis",       "*ast.BasicLit",
    "*ast.FuncLit",      "*ast.CompositeLit",  "*ast.ParenExpr",      "*ast.SelectorExpr",
    "*ast.IndexExpr",    "*ast.IndexListExpr", "*ast.SliceExpr",      "*ast.TypeAssertExpr",
    "*ast.CallExpr",     "*ast.StarExpr",      "*ast.UnaryExpr",      "*ast.BinaryExpr",
    "*ast.KeyValueExpr", "*ast.ArrayType",     "*ast.StructType",     "*ast.FuncType",
    "*ast.InterfaceType", "*ast.MapType",      "*ast.ChanType",       "*ast.BadStmt",
    "*ast.DeclStmt",     "*ast.EmptyStmt",     "*ast.LabeledStmt",    "*ast.ExprStmt",
    "*ast.SendStmt",     "*ast.IncDecStmt",    "*ast.AssignStmt",     "*ast.GoStmt",
    "*ast.DeferStmt",    "*ast.ReturnStmt",    "*ast.BranchStmt",     "*ast.BlockStmt",
    "*ast.IfStmt",       "*ast.CaseClause",    "*ast.SwitchStmt",     "*ast.TypeSwitchStmt",
    "*ast.CommClause",   "*ast.SelectStmt",    "*ast.ForStmt",        "*ast.RangeStmt",
    "*ast.ImportSpec",   "*ast.ValueSpec",     "*ast.TypeSpec",       "*ast.BadDecl",
    "*ast.GenDecl",      "*ast.FuncDecl",      "*ast.File",           "*ast.Package",
};
static_assert(sizeof(kKindNames) / sizeof(kKindNames[0]) == kNodeKindCount);

// Unchecked, unlike as<T>: the caller must have tested kind already, as the case labels below do.
template <typename T>
const T* cast(const Node* n) {
  return static_cast<const T*>(n);
}

// These two let a missing child give NoPos instead of a null dereference, which matters for
// incomplete trees.
Pos posOf(const Node* n) { return n ? n->pos() : NoPos; }
Pos endOf(const Node* n) { return n ? n->end() : NoPos; }

}  // namespace

std::string_view nodeKindName(NodeKind k) { return kKindNames[static_cast<int>(k)]; }

// A new node kind needs a case both here and in end(). Doc comments attached to a node never count
// towards its start.
Pos Node::pos() const {
  switch (kind) {
    case NodeKind::Comment: return cast<Comment>(this)->slash;
    // Relies on a group never being empty; the same holds for back() in end().
    case NodeKind::CommentGroup: return cast<CommentGroup>(this)->list.front()->pos();
    case NodeKind::Field: {
      auto f = cast<Field>(this);
      // Names come before the type in source, so the type decides only for an embedded field or an
      // unnamed parameter.
      if (!f->names.empty()) return f->names[0]->pos();
      if (f->type) return f->type->pos();
      return NoPos;
    }
    case NodeKind::FieldList: {
      auto f = cast<FieldList>(this);
      // A single unparenthesised result has no opening token, so the list then starts at its first
      // field.
      if (isValid(f->opening)) return f->opening;
      if (!f->list.empty()) return f->list[0]->pos();
      return NoPos;
    }
    case NodeKind::BadExpr: return cast<BadExpr>(this)->from;
    case NodeKind::Ident: return cast<Ident>(this)->namePos;
    case NodeKind::Ellipsis: return cast<Ellipsis>(this)->ellipsis;
    case NodeKind::BasicLit: return cast<BasicLit>(this)->valuePos;
    case NodeKind::FuncLit: return posOf(cast<FuncLit>(this)->type);
    case NodeKind::CompositeLit: {
      auto c = cast<CompositeLit>(this);
      // Inside another literal the element type may be left out, as in {1, 2}, and the node then
      // starts at its brace.
      if (c->type) return c->type->pos();
      return c->lbrace;
    }
    case NodeKind::ParenExpr: return cast<ParenExpr>(this)->lparen;
    case NodeKind::SelectorExpr: return posOf(cast<SelectorExpr>(this)->x);
    case NodeKind::IndexExpr: return posOf(cast<IndexExpr>(this)->x);
    case NodeKind::IndexListExpr: return posOf(cast<IndexListExpr>(this)->x);
    case NodeKind::SliceExpr: return posOf(cast<SliceExpr>(this)->x);
    case NodeKind::TypeAssertExpr: return posOf(cast<TypeAssertExpr>(this)->x);
    case NodeKind::CallExpr: return posOf(cast<CallExpr>(this)->fun);
    case NodeKind::StarExpr: return cast<StarExpr>(this)->star;
    case NodeKind::UnaryExpr: return cast<UnaryExpr>(this)->opPos;
    case NodeKind::BinaryExpr: return posOf(cast<BinaryExpr>(this)->x);
    case NodeKind::KeyValueExpr: return posOf(cast<KeyValueExpr>(this)->key);
    case NodeKind::ArrayType: return cast<ArrayType>(this)->lbrack;
    case NodeKind::StructType: return cast<StructType>(this)->struct_;
    case NodeKind::FuncType: {
      auto f = cast<FuncType>(this);
      // An interface method signature has no "func" keyword, so it starts at its parameter list.
      // Without parameters there is nothing to fall back on, and the unset func is returned as it
      // is.
      if (isValid(f->func) || f->params == nullptr) return f->func;
      return f->params->pos();
    }
    case NodeKind::InterfaceType: return cast<InterfaceType>(this)->interface;
    case NodeKind::MapType: return cast<MapType>(this)->map;
    case NodeKind::ChanType: return cast<ChanType>(this)->begin;
    case NodeKind::BadStmt: return cast<BadStmt>(this)->from;
    case NodeKind::DeclStmt: return posOf(cast<DeclStmt>(this)->decl);
    case NodeKind::EmptyStmt: return cast<EmptyStmt>(this)->semicolon;
    case NodeKind::LabeledStmt: return posOf(cast<LabeledStmt>(this)->label);
    case NodeKind::ExprStmt: return posOf(cast<ExprStmt>(this)->x);
    case NodeKind::SendStmt: return posOf(cast<SendStmt>(this)->chan);
    case NodeKind::IncDecStmt: return posOf(cast<IncDecStmt>(this)->x);
    case NodeKind::AssignStmt: {
      auto a = cast<AssignStmt>(this);
      return a->lhs.empty() ? NoPos : posOf(a->lhs[0]);
    }
    case NodeKind::GoStmt: return cast<GoStmt>(this)->go;
    case NodeKind::DeferStmt: return cast<DeferStmt>(this)->defer;
    case NodeKind::ReturnStmt: return cast<ReturnStmt>(this)->return_;
    case NodeKind::BranchStmt: return cast<BranchStmt>(this)->tokPos;
    case NodeKind::BlockStmt: return cast<BlockStmt>(this)->lbrace;
    case NodeKind::IfStmt: return cast<IfStmt>(this)->if_;
    case NodeKind::CaseClause: return cast<CaseClause>(this)->case_;
    case NodeKind::SwitchStmt: return cast<SwitchStmt>(this)->switch_;
    case NodeKind::TypeSwitchStmt: return cast<TypeSwitchStmt>(this)->switch_;
    case NodeKind::CommClause: return cast<CommClause>(this)->case_;
    case NodeKind::SelectStmt: return cast<SelectStmt>(this)->select;
    case NodeKind::ForStmt: return cast<ForStmt>(this)->for_;
    case NodeKind::RangeStmt: return cast<RangeStmt>(this)->for_;
    case NodeKind::ImportSpec: {
      auto s = cast<ImportSpec>(this);
      // With a local name, as in f "fmt", the spec starts at the name; otherwise it starts at the
      // path.
      if (s->name) return s->name->pos();
      return posOf(s->path);
    }
    case NodeKind::ValueSpec: {
      auto s = cast<ValueSpec>(this);
      return s->names.empty() ? NoPos : s->names[0]->pos();
    }
    case NodeKind::TypeSpec: return posOf(cast<TypeSpec>(this)->name);
    case NodeKind::BadDecl: return cast<BadDecl>(this)->from;
    case NodeKind::GenDecl: return cast<GenDecl>(this)->tokPos;
    // The "func" keyword is recorded in the signature node, so a declaration with a receiver still
    // starts at the keyword, not at the receiver or name.
    case NodeKind::FuncDecl: return posOf(cast<FuncDecl>(this)->type);
    case NodeKind::File: return cast<File>(this)->package;
    case NodeKind::Package: return NoPos;
  }
  return NoPos;
}

// Gives the position just past the node, so a one-character token at 20 ends at 21. Cases with
// optional parts test them from last to first in source order, and the first one present decides.
Pos Node::end() const {
  switch (kind) {
    case NodeKind::Comment: {
      auto c = cast<Comment>(this);
      return c->slash + static_cast<Pos>(c->text.size());
    }
    case NodeKind::CommentGroup: return cast<CommentGroup>(this)->list.back()->end();
    case NodeKind::Field: {
      auto f = cast<Field>(this);
      // A tag follows the type, and the type follows the names, so this order is the reverse of
      // the one in pos().
      if (f->tag) return f->tag->end();
      if (f->type) return f->type->end();
      if (!f->names.empty()) return f->names.back()->end();
      return NoPos;
    }
    case NodeKind::FieldList: {
      auto f = cast<FieldList>(this);
      // An unparenthesised result list has no closing token and ends with its last field.
      if (isValid(f->closing)) return f->closing + 1;
      if (!f->list.empty()) return f->list.back()->end();
      return NoPos;
    }
    case NodeKind::BadExpr: return cast<BadExpr>(this)->to;
    case NodeKind::Ident: {
      auto i = cast<Ident>(this);
      return i->namePos + static_cast<Pos>(i->name.size());
    }
    case NodeKind::Ellipsis: {
      auto e = cast<Ellipsis>(this);
      if (e->elt) return e->elt->end();
      // Without an element type the node is just the three dots.
      return e->ellipsis + 3;
    }
    case NodeKind::BasicLit: {
      auto b = cast<BasicLit>(this);
      // Raw strings are stored without carriage returns, so the stored size can be shorter than
      // the source. A raw literal of 10 source bytes with 2 carriage returns has a value of 8, and
      // only the recorded end is right.
      if (isValid(b->valueEnd)) return b->valueEnd;
      return b->valuePos + static_cast<Pos>(b->value.size());
    }
    case NodeKind::FuncLit: return endOf(cast<FuncLit>(this)->body);
    case NodeKind::CompositeLit: return cast<CompositeLit>(this)->rbrace + 1;
    case NodeKind::ParenExpr: return cast<ParenExpr>(this)->rparen + 1;
    case NodeKind::SelectorExpr: return endOf(cast<SelectorExpr>(this)->sel);
    case NodeKind::IndexExpr: return cast<IndexExpr>(this)->rbrack + 1;
    case NodeKind::IndexListExpr: return cast<IndexListExpr>(this)->rbrack + 1;
    case NodeKind::SliceExpr: return cast<SliceExpr>(this)->rbrack + 1;
    case NodeKind::TypeAssertExpr: return cast<TypeAssertExpr>(this)->rparen + 1;
    case NodeKind::CallExpr: return cast<CallExpr>(this)->rparen + 1;
    case NodeKind::StarExpr: return endOf(cast<StarExpr>(this)->x);
    case NodeKind::UnaryExpr: return endOf(cast<UnaryExpr>(this)->x);
    case NodeKind::BinaryExpr: return endOf(cast<BinaryExpr>(this)->y);
    case NodeKind::KeyValueExpr: return endOf(cast<KeyValueExpr>(this)->value);
    case NodeKind::ArrayType: return endOf(cast<ArrayType>(this)->elt);
    case NodeKind::StructType: return endOf(cast<StructType>(this)->fields);
    case NodeKind::FuncType: {
      auto f = cast<FuncType>(this);
      // Results are optional and come after the parameters, so they decide the end when present.
      if (f->results) return f->results->end();
      return endOf(f->params);
    }
    case NodeKind::InterfaceType: return endOf(cast<InterfaceType>(this)->methods);
    case NodeKind::MapType: return endOf(cast<MapType>(this)->value);
    case NodeKind::ChanType: return endOf(cast<ChanType>(this)->value);
    case NodeKind::BadStmt: return cast<BadStmt>(this)->to;
    case NodeKind::DeclStmt: return endOf(cast<DeclStmt>(this)->decl);
    case NodeKind::EmptyStmt: {
      auto e = cast<EmptyStmt>(this);
      // An implied semicolon has no character in the source, so the statement has zero width and
      // its end equals its start.
      return e->implicit ? e->semicolon : e->semicolon + 1;
    }
    case NodeKind::LabeledStmt: return endOf(cast<LabeledStmt>(this)->stmt);
    case NodeKind::ExprStmt: return endOf(cast<ExprStmt>(this)->x);
    case NodeKind::SendStmt: return endOf(cast<SendStmt>(this)->value);
    // Both ++ and -- are two characters long.
    case NodeKind::IncDecStmt: return cast<IncDecStmt>(this)->tokPos + 2;
    case NodeKind::AssignStmt: {
      auto a = cast<AssignStmt>(this);
      return a->rhs.empty() ? NoPos : endOf(a->rhs.back());
    }
    case NodeKind::GoStmt: return endOf(cast<GoStmt>(this)->call);
    case NodeKind::DeferStmt: return endOf(cast<DeferStmt>(this)->call);
    case NodeKind::ReturnStmt: {
      auto r = cast<ReturnStmt>(this);
      if (!r->results.empty()) return endOf(r->results.back());
      // A bare return ends after the six letters of the keyword.
      return r->return_ + 6;
    }
    case NodeKind::BranchStmt: {
      auto b = cast<BranchStmt>(this);
      if (b->label) return b->label->end();
      // Without a label the length comes from the keyword's spelling: a break at 100 ends at 105,
      // a fallthrough at 111.
      return b->tokPos + static_cast<Pos>(tokenString(b->tok).size());
    }
    case NodeKind::BlockStmt: {
      auto b = cast<BlockStmt>(this);
      // When the closing brace is missing, the block reaches to its last statement, or just past
      // the opening brace if it holds none.
      if (isValid(b->rbrace)) return b->rbrace + 1;
      if (!b->list.empty()) return endOf(b->list.back());
      return b->lbrace + 1;
    }
    case NodeKind::IfStmt: {
      auto s = cast<IfStmt>(this);
      // An else branch may itself be an if statement, so a chain ends where its last branch ends.
      if (s->else_) return s->else_->end();
      return endOf(s->body);
    }
    case NodeKind::CaseClause: {
      auto c = cast<CaseClause>(this);
      // An empty clause ends just after its colon.
      if (!c->body.empty()) return endOf(c->body.back());
      return c->colon + 1;
    }
    case NodeKind::SwitchStmt: return endOf(cast<SwitchStmt>(this)->body);
    case NodeKind::TypeSwitchStmt: return endOf(cast<TypeSwitchStmt>(this)->body);
    case NodeKind::CommClause: {
      auto c = cast<CommClause>(this);
      if (!c->body.empty()) return endOf(c->body.back());
      return c->colon + 1;
    }
    case NodeKind::SelectStmt: return endOf(cast<SelectStmt>(this)->body);
    case NodeKind::ForStmt: return endOf(cast<ForStmt>(this)->body);
    case NodeKind::RangeStmt: return endOf(cast<RangeStmt>(this)->body);
    case NodeKind::ImportSpec: {
      auto s = cast<ImportSpec>(this);
      // A recorded end overrides the one derived from the path literal.
      if (isValid(s->endPos)) return s->endPos;
      return endOf(s->path);
    }
    case NodeKind::ValueSpec: {
      auto s = cast<ValueSpec>(this);
      // In "a, b int = 1, 2" the last value decides, in "a, b int" the type, and in a bare "a, b",
      // as in a constant group, the last name.
      if (!s->values.empty()) return endOf(s->values.back());
      if (s->type) return s->type->end();
      return s->names.empty() ? NoPos : s->names.back()->end();
    }
    case NodeKind::TypeSpec: return endOf(cast<TypeSpec>(this)->type);
    case NodeKind::BadDecl: return cast<BadDecl>(this)->to;
    case NodeKind::GenDecl: {
      auto d = cast<GenDecl>(this);
      // Without parentheses a declaration holds a single spec, so looking at the first one is
      // enough.
      if (isValid(d->rparen)) return d->rparen + 1;
      return d->specs.empty() ? NoPos : endOf(d->specs[0]);
    }
    case NodeKind::FuncDecl: {
      auto d = cast<FuncDecl>(this);
      // An external function has no body and ends with its signature.
      if (d->body) return d->body->end();
      return endOf(d->type);
    }
    case NodeKind::File: {
      auto f = cast<File>(this);
      // Comments after the last declaration lie outside this range; a file with no declarations
      // ends after the package name.
      if (!f->decls.empty()) return endOf(f->decls.back());
      return endOf(f->name);
    }
    case NodeKind::Package: return NoPos;
  }
  return NoPos;
}

// An unnamed field has zero names but still stands for one parameter. So "a, b int, c string"
// counts 2 + 1 = 3, and "int, string" counts 1 + 1 = 2.
int FieldList::numFields() const {
  int n = 0;
  for (Field* f : list) {
    int m = static_cast<int>(f->names.size());
    n += m == 0 ? 1 : m;
  }
  return n;
}

// Comments go in with their markers still on; removing markers and directives is left to
// base::CommentText, which must see them in list order.
std::string CommentGroup::text() const {
  base::CommentText text;
  for (const Comment* cm : list) text.add(cm->text);
  return text.text();
}

std::string_view objKindString(ObjKind k) {
  switch (k) {
    case ObjKind::Bad: return "bad";
    case ObjKind::Pkg: return "package";
    case ObjKind::Con: return "const";
    case ObjKind::Typ: return "type";
    case ObjKind::Var: return "var";
    case ObjKind::Fun: return "func";
    case ObjKind::Lbl: return "label";
  }
  // Reached only for a value outside the enum, since each enumerator returns above.
  return "bad";
}

// The object stores no position, so the declaration is searched for an identifier spelled like the
// object. The comparison is by text, and the first match wins. A declaration of another kind, or
// one without a match, gives NoPos.
Pos Object::pos() const {
  if (decl == nullptr) return NoPos;
  switch (decl->kind) {
    case NodeKind::Field:
      for (Ident* n : cast<Field>(decl)->names)
        if (n->name == name) return n->pos();
      break;
    case NodeKind::ImportSpec: {
      auto d = cast<ImportSpec>(decl);
      if (d->name && d->name->name == name) return d->name->pos();
      // An import without a local name has no identifier to point at, so the path literal stands
      // in.
      return posOf(d->path);
    }
    case NodeKind::ValueSpec:
      for (Ident* n : cast<ValueSpec>(decl)->names)
        if (n->name == name) return n->pos();
      break;
    case NodeKind::TypeSpec: {
      auto d = cast<TypeSpec>(decl);
      if (d->name && d->name->name == name) return d->name->pos();
      break;
    }
    case NodeKind::FuncDecl: {
      auto d = cast<FuncDecl>(decl);
      if (d->name && d->name->name == name) return d->name->pos();
      break;
    }
    case NodeKind::LabeledStmt: {
      auto d = cast<LabeledStmt>(decl);
      if (d->label && d->label->name == name) return d->label->pos();
      break;
    }
    case NodeKind::AssignStmt:
      // Left-hand sides can also be selectors or index expressions; as<Ident> skips these, since
      // only a plain identifier can declare a name.
      for (Expr* x : cast<AssignStmt>(decl)->lhs)
        if (auto id = as<Ident>(x); id && id->name == name) return id->pos();
      break;
    default:
      break;
  }
  return NoPos;
}

// Searches this scope alone; a caller that wants enclosing scopes must follow outer itself.
Object* Scope::lookup(std::string_view name) const {
  auto it = objects.find(name);
  return it == objects.end() ? nullptr : it->second;
}

// The first object keeps the name: emplace leaves an existing entry alone, and the caller learns
// of the clash from the non-null result. The key is a view of obj->name, so that text must outlive
// the scope.
Object* Scope::insert(Object* obj) {
  auto [it, inserted] = objects.emplace(obj->name, obj);
  return inserted ? nullptr : it->second;
}

bool isExported(const Ident* id) { return id && isExported(id->name); }

// Accepts nullptr, because as<ParenExpr> then fails and the loop ends at once. ((x)) takes two
// turns to reach x.
Expr* unparen(Expr* e) {
  while (auto p = as<ParenExpr>(e)) e = p->x;
  return e;
}

// Needs a non-null x. A pointer form falls to the default, since in "[P *T]" the star could
// equally be a multiplication.
bool isTypeElem(const Expr* x) {
  switch (x->kind) {
    case NodeKind::ArrayType: case NodeKind::StructType: case NodeKind::FuncType:
    case NodeKind::InterfaceType: case NodeKind::MapType: case NodeKind::ChanType:
      return true;
    case NodeKind::BinaryExpr: {
      // One certain side settles the whole expression: "~int | string" is true through its left
      // operand, while "A | B" is false, as two plain names could also be an array length. The
      // operator itself is not examined.
      auto* b = static_cast<const BinaryExpr*>(x);
      return isTypeElem(b->x) || isTypeElem(b->y);
    }
    case NodeKind::UnaryExpr:
      return static_cast<const UnaryExpr*>(x)->op == Token::TILDE;
    case NodeKind::ParenExpr:
      return isTypeElem(static_cast<const ParenExpr*>(x)->x);
    default:
      return false;
  }
}

// The name is copied into the arena, so the caller's buffer may go away while the node lives on.
Ident* newIdent(Arena& a, std::string_view name) {
  Ident* id = a.make<Ident>();
  id->name = a.copy(name);
  return id;
}

}  // namespace gosrc
