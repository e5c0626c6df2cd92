/*
 * Writes a type expression back as Go source by walking its syntax tree recursively and appending
 * to one string that the caller owns. appendTypeText picks the form by node kind; functions,
 * structs and interfaces go to helpers, which call it again for the types nested in them. Because
 * text is only ever appended, each piece has to be written in source order. A missing node, or one
 * of a kind without a case, becomes a placeholder inside the text, so the walk has no failure
 * result. typeText and funcTypeText start the walk with an empty string.
 */
#include "outline/type_text.h"

namespace outline {

using namespace gosrc;

namespace {

constexpr std::string_view kBadExpr = "(bad expr)";

// Fields of a parameter, result or type parameter list: "a, b int, string".
void appendFieldList(std::string& out, const FieldList* list) {
  // An absent list adds nothing. The surrounding brackets are the caller's, so a function without
  // parameters still gets its "()".
  if (list == nullptr) return;
  bool first = true;
  for (const Field* f : list->list) {
    if (!first) out += ", ";
    first = false;
    for (size_t i = 0; i < f->names.size(); i++) {
      if (i) out += ", ";
      out += f->names[i]->name;
    }
    // The space separates names from the type, so an unnamed parameter is just its type: "int",
    // not " int".
    if (!f->names.empty()) out += ' ';
    appendTypeText(out, f->type);
  }
}

// Leaves out "func" so that an interface method can put its name in front: "Read" followed by "(p
// []byte) (n int, err error)".
void appendSignature(std::string& out, const FuncType* f) {
  out += '(';
  appendFieldList(out, f->params);
  out += ')';
  const FieldList* res = f->results;
  if (res == nullptr || res->list.empty()) return;
  out += ' ';
  // The size counts fields, not names: "(a, b int)" is one field with two names and keeps its
  // parentheses, as does "(n int)". Only a lone unnamed result is written bare, as in "() error".
  if (res->list.size() == 1 && res->list[0]->names.empty()) {
    appendTypeText(out, res->list[0]->type);
    return;
  }
  out += '(';
  appendFieldList(out, res);
  out += ')';
}

void appendFuncType(std::string& out, const FuncType* f) {
  out += "func";
  // An empty list is treated like an absent one, since "func[]()" would not be Go.
  if (f->typeParams != nullptr && !f->typeParams->list.empty()) {
    out += '[';
    appendFieldList(out, f->typeParams);
    out += ']';
  }
  appendSignature(out, f);
}

// Gives "struct{a, b int; T}", where the embedded T has no names and so no leading space. Only
// names and types are written. With no fields the result is "struct{}".
void appendStruct(std::string& out, const StructType* s) {
  out += "struct{";
  if (s->fields != nullptr) {
    bool first = true;
    for (const Field* f : s->fields->list) {
      if (!first) out += "; ";
      first = false;
      for (size_t i = 0; i < f->names.size(); i++) {
        if (i) out += ", ";
        out += f->names[i]->name;
      }
      if (!f->names.empty()) out += ' ';
      appendTypeText(out, f->type);
    }
  }
  out += '}';
}

void appendInterface(std::string& out, const InterfaceType* t) {
  out += "interface{";
  if (t->methods != nullptr) {
    bool first = true;
    for (const Field* f : t->methods->list) {
      if (!first) out += "; ";
      first = false;
      if (f->names.empty()) {
        // An embedded interface or a type set element (~int | string).
        appendTypeText(out, f->type);
        continue;
      }
      // Go gives an interface method exactly one name, so the first is enough.
      out += f->names[0]->name;
      if (auto* sig = as<FuncType>(f->type)) {
        appendSignature(out, sig);
      } else {
        appendTypeText(out, f->type);
      }
    }
  }
  out += '}';
}

// Shared by call arguments and by the type arguments of a generic type with several of them.
void appendExprList(std::string& out, const List<Expr*>& list) {
  for (size_t i = 0; i < list.size(); i++) {
    if (i) out += ", ";
    appendTypeText(out, list[i]);
  }
}

}  // namespace

// The null test covers every recursive call: a map type without its value comes out as
// "map[string](bad expr)". Children that may rightly be absent, such as a slice's length, must
// therefore be tested before the call, or the placeholder would appear in valid types.
void appendTypeText(std::string& out, const Expr* x) {
  if (x == nullptr) {
    out += kBadExpr;
    return;
  }
  switch (x->kind) {
    case NodeKind::Ident:
      out += static_cast<const Ident*>(x)->name;
      return;
    case NodeKind::SelectorExpr: {
      auto* s = static_cast<const SelectorExpr*>(x);
      appendTypeText(out, s->x);
      out += '.';
      if (s->sel != nullptr) out += s->sel->name;
      return;
    }
    case NodeKind::StarExpr:
      out += '*';
      appendTypeText(out, static_cast<const StarExpr*>(x)->x);
      return;
    case NodeKind::ArrayType: {
      auto* a = static_cast<const ArrayType*>(x);
      out += '[';
      // No length means a slice, "[]T". The "..." of "[...]T" arrives here as an Ellipsis node.
      if (a->len != nullptr) appendTypeText(out, a->len);
      out += ']';
      appendTypeText(out, a->elt);
      return;
    }
    case NodeKind::MapType: {
      auto* m = static_cast<const MapType*>(x);
      out += "map[";
      appendTypeText(out, m->key);
      out += ']';
      appendTypeText(out, m->value);
      return;
    }
    case NodeKind::ChanType: {
      auto* c = static_cast<const ChanType*>(x);
      // Compared for equality, not as bits, so a channel open in both directions matches neither
      // test and becomes a plain "chan ".
      if (c->dir == SEND) {
        out += "chan<- ";
      } else if (c->dir == RECV) {
        out += "<-chan ";
      } else {
        out += "chan ";
      }
      appendTypeText(out, c->value);
      return;
    }
    case NodeKind::FuncType:
      appendFuncType(out, static_cast<const FuncType*>(x));
      return;
    case NodeKind::StructType:
      appendStruct(out, static_cast<const StructType*>(x));
      return;
    case NodeKind::InterfaceType:
      appendInterface(out, static_cast<const InterfaceType*>(x));
      return;
    case NodeKind::Ellipsis: {
      auto* e = static_cast<const Ellipsis*>(x);
      out += "...";
      // [...]T has no element of its own.
      if (e->elt != nullptr) appendTypeText(out, e->elt);
      return;
    }
    // Parentheses are nodes of the tree, so the unary and binary cases need no precedence rules
    // and add none of their own.
    case NodeKind::ParenExpr:
      out += '(';
      appendTypeText(out, static_cast<const ParenExpr*>(x)->x);
      out += ')';
      return;
    case NodeKind::BasicLit:
      out += static_cast<const BasicLit*>(x)->value;
      return;
    case NodeKind::UnaryExpr: {
      auto* u = static_cast<const UnaryExpr*>(x);
      out += tokenString(u->op);
      appendTypeText(out, u->x);
      return;
    }
    case NodeKind::BinaryExpr: {
      auto* b = static_cast<const BinaryExpr*>(x);
      appendTypeText(out, b->x);
      out += ' ';
      out += tokenString(b->op);
      out += ' ';
      appendTypeText(out, b->y);
      return;
    }
    case NodeKind::CallExpr: {
      auto* c = static_cast<const CallExpr*>(x);
      appendTypeText(out, c->fun);
      out += '(';
      appendExprList(out, c->args);
      // The position is valid only when the call was written with a final "...", as in "f(a,
      // b...)".
      if (isValid(c->ellipsis)) out += "...";
      out += ')';
      return;
    }
    case NodeKind::IndexExpr: {
      auto* i = static_cast<const IndexExpr*>(x);
      appendTypeText(out, i->x);
      out += '[';
      appendTypeText(out, i->index);
      out += ']';
      return;
    }
    case NodeKind::IndexListExpr: {
      auto* i = static_cast<const IndexListExpr*>(x);
      appendTypeText(out, i->x);
      out += '[';
      appendExprList(out, i->indices);
      out += ']';
      return;
    }
    case NodeKind::SliceExpr: {
      auto* s = static_cast<const SliceExpr*>(x);
      appendTypeText(out, s->x);
      out += '[';
      // An omitted bound stays empty, giving "a[:n]" or "a[lo:]". The second colon depends on
      // slice3 and not on max being present.
      if (s->low != nullptr) appendTypeText(out, s->low);
      out += ':';
      if (s->high != nullptr) appendTypeText(out, s->high);
      if (s->slice3) {
        out += ':';
        if (s->max != nullptr) appendTypeText(out, s->max);
      }
      out += ']';
      return;
    }
    case NodeKind::TypeAssertExpr: {
      auto* t = static_cast<const TypeAssertExpr*>(x);
      appendTypeText(out, t->x);
      out += ".(";
      if (t->type == nullptr) {
        out += "type";  // the x.(type) of a type switch
      } else {
        appendTypeText(out, t->type);
      }
      out += ')';
      return;
    }
    // The body is not written: a literal taking an int becomes "(func(x int) literal)".
    case NodeKind::FuncLit: {
      out += '(';
      auto* f = static_cast<const FuncLit*>(x);
      if (f->type != nullptr) {
        appendFuncType(out, f->type);
      } else {
        out += kBadExpr;
      }
      out += " literal)";
      return;
    }
    // The elements are dropped, leaving "(T literal)". A literal whose type is absent gives "((bad
    // expr) literal)" through the null test.
    case NodeKind::CompositeLit:
      out += '(';
      appendTypeText(out, static_cast<const CompositeLit*>(x)->type);
      out += " literal)";
      return;
    default:
      out += kBadExpr;
      return;
  }
}

std::string typeText(const Expr* x) {
  std::string s;
  appendTypeText(s, x);
  return s;
}

std::string funcTypeText(const FuncType* f) {
  std::string s;
  // printFuncsHelper passes a declaration's type without testing it, and relies on this branch
  // when there is none.
  if (f == nullptr) {
    s = kBadExpr;
  } else {
    appendFuncType(s, f);
  }
  return s;
}

}  // namespace outline
