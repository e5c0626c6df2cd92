// "%#v" of syntax nodes: the node as a Go composite literal of its kind, as
// fmt prints a pointer to a struct; nested nodes print as typed pointers.
#include <cstdio>
#include <string>

#include "gosrc/ast.h"

namespace gosrc {

namespace {

// Renders s as a double-quoted literal. Quotes, backslashes, newlines, tabs and carriage returns
// get their short escapes, other control bytes become two-digit hex, and the rest is copied
// through.
std::string quote(std::string_view s) {
  std::string out = "\"";
  // The unsigned type matters for bytes from 0x80 up: as a signed char they would be negative,
  // pass the test for values below 0x20 and be escaped. As it is, multi-byte UTF-8 text goes
  // through byte by byte, unchanged.
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        // Byte 0x01 becomes the four characters \x01 and byte 0x7f becomes \x7f. Four characters
        // and the terminator fit in the buffer.
        if (c < 0x20 || c == 0x7f) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

// Builds one literal as text: the constructor writes the opening, each typed method renders one
// value and hands it to field, and done adds the closing brace. The methods return the dumper so
// that calls chain, and the order of the calls is the order of the fields in the output.
class Dumper {
 public:
  explicit Dumper(const Node* n) {
    std::string_view k = nodeKindName(n->kind);
    out_ = "&";
    // Drops the leading star of the kind name, since the ampersand already makes the literal a
    // pointer: "*ast.Ident" opens as "&ast.Ident{".
    out_ += k.substr(1);  // "ast.Ident"
    out_ += "{";
  }
  // A position prints as its plain number, with no lookup of file or line.
  Dumper& pos(const char* name, Pos p) { return field(name, std::to_string(p)); }
  Dumper& str(const char* name, std::string_view s) { return field(name, quote(s)); }
  Dumper& flag(const char* name, bool b) { return field(name, b ? "true" : "false"); }
  // Tokens print as the number of their enumerator, so reordering the Token enum changes the
  // dumps.
  Dumper& tok(const char* name, Token t) { return field(name, std::to_string(static_cast<int>(t))); }
  // staticType is the field's Go type: an interface (ast.Expr) prints a
  // missing value as ast.Expr(nil), a pointer as (*ast.Ident)(nil).
  Dumper& node(const char* name, const Node* n, std::string_view staticType) {
    // Only a null needs staticType. A node that is present prints under the name of its own kind,
    // even in an interface field.
    if (n == nullptr) {
      // The names are compared without a star, so callers pass "ast.Ident", not "*ast.Ident". Any
      // other name is taken for a pointer type; a new interface type has to be added here, or its
      // null would print in the pointer form.
      bool iface = staticType == "ast.Expr" || staticType == "ast.Stmt" || staticType == "ast.Decl" ||
                   staticType == "ast.Spec";
      return field(name, iface ? std::string(staticType) + "(nil)" : "(*" + std::string(staticType) + ")(nil)");
    }
    // The address stands in for the nested node, so a dump never recurses into children, and its
    // text can differ from run to run.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%p", static_cast<const void*>(n));
    // An identifier held in an ast.Expr field prints as (*ast.Ident)(address), not as ast.Expr.
    // The star comes from the kind name itself.
    return field(name, "(" + std::string(nodeKindName(n->kind)) + ")(" + buf + ")");
  }
  // Unlike the type passed to node, elemType carries its own star when the elements are pointers:
  // "*ast.Ident" gives []*ast.Ident{...}, while the interface "ast.Expr" gives []ast.Expr{...}.
  template <typename T>
  Dumper& list(const char* name, const List<T*>& l, const char* elemType) {
    // An empty list prints as a nil slice, such as []ast.Expr(nil), not as empty braces.
    if (l.empty()) return field(name, std::string("[]") + elemType + "(nil)");
    std::string s = std::string("[]") + elemType + "{";
    for (size_t i = 0; i < l.size(); i++) {
      if (i) s += ", ";
      char buf[32];
      std::snprintf(buf, sizeof buf, "%p", static_cast<const void*>(l[i]));
      // The kind is read through the element, so the list must not hold null pointers. Elements of
      // one list may show different kinds, for example (*ast.Ident)(...), (*ast.BasicLit)(...).
      s += "(" + std::string(nodeKindName(l[i]->kind)) + ")(" + buf + ")";
    }
    return field(name, s + "}");
  }
  // Inserts v without quoting or conversion, so the caller must pass text that is already in its
  // printed form.
  Dumper& raw(const char* name, const std::string& v) { return field(name, v); }
  // Adds the brace to a copy and leaves out_ as it was.
  std::string done() { return out_ + "}"; }

 private:
  // The separator goes in front of every field but the first, so there is no trailing comma to
  // remove: From at 3 and To at 9 give "From:3, To:9".
  Dumper& field(const char* name, const std::string& v) {
    if (!first_) out_ += ", ";
    first_ = false;
    out_ += name;
    out_ += ":";
    out_ += v;
    return *this;
  }
  std::string out_;
  bool first_ = true;
};

// Serves pointers that are printed without a node kind, such as an identifier's object or a file's
// scope. The caller's type name, given without a star, is used for both the null and the non-null
// form.
std::string ptr(const void* p, const char* type) {
  if (p == nullptr) return std::string("(*") + type + ")(nil)";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%p", p);
  return std::string("(*") + type + ")(" + buf + ")";
}

}  // namespace

// Picks the concrete type by the node's kind, casts to it and writes its fields under their Go
// names. The casts are unchecked, so kind must match the real type of the node. Only this node is
// expanded; to see a child in full, call this again on the child.
std::string dumpNode(const Node* n) {
  // This test has to come before the dumper is built, because the constructor reads the kind
  // through n.
  if (n == nullptr) return "<nil>";
  Dumper d(n);
  // With no default case, compilers that check enum switches can report a kind that was left out.
  // At run time such a kind would print with empty braces.
  switch (n->kind) {
    case NodeKind::Comment: {
      auto x = static_cast<const Comment*>(n);
      // A comment at position 10 with the text "// hi" gives &ast.Comment{Slash:10, Text:"// hi"}.
      d.pos("Slash", x->slash).str("Text", x->text);
      break;
    }
    case NodeKind::CommentGroup:
      d.list("List", static_cast<const CommentGroup*>(n)->list, "*ast.Comment");
      break;
    case NodeKind::Field: {
      auto x = static_cast<const Field*>(n);
      // Doc, Tag and Comment are concrete pointers, so a null Tag prints as (*ast.BasicLit)(nil),
      // while a null Type prints as ast.Expr(nil). A field without names shows []*ast.Ident(nil).
      d.node("Doc", x->doc, "ast.CommentGroup").list("Names", x->names, "*ast.Ident").node("Type", x->type, "ast.Expr")
          .node("Tag", x->tag, "ast.BasicLit").node("Comment", x->comment, "ast.CommentGroup");
      break;
    }
    case NodeKind::FieldList: {
      auto x = static_cast<const FieldList*>(n);
      d.pos("Opening", x->opening).list("List", x->list, "*ast.Field").pos("Closing", x->closing);
      break;
    }
    case NodeKind::BadExpr: {
      auto x = static_cast<const BadExpr*>(n);
      d.pos("From", x->from).pos("To", x->to);
      break;
    }
    case NodeKind::Ident: {
      auto x = static_cast<const Ident*>(n);
      // An identifier with no object shows Obj:(*ast.Object)(nil).
      d.pos("NamePos", x->namePos).str("Name", x->name).raw("Obj", ptr(x->obj, "ast.Object"));
      break;
    }
    case NodeKind::Ellipsis: {
      auto x = static_cast<const Ellipsis*>(n);
      d.pos("Ellipsis", x->ellipsis).node("Elt", x->elt, "ast.Expr");
      break;
    }
    case NodeKind::BasicLit: {
      auto x = static_cast<const BasicLit*>(n);
      // litKind is the literal's token and prints under Go's name Kind; the kind member is the
      // node's own tag and selects this case. Quotes inside the value are escaped, so a value of
      // "a" with its quotes prints as "\"a\"".
      d.pos("ValuePos", x->valuePos).tok("Kind", x->litKind).str("Value", x->value);
      break;
    }
    case NodeKind::FuncLit: {
      auto x = static_cast<const FuncLit*>(n);
      d.node("Type", x->type, "ast.FuncType").node("Body", x->body, "ast.BlockStmt");
      break;
    }
    case NodeKind::CompositeLit: {
      auto x = static_cast<const CompositeLit*>(n);
      d.node("Type", x->type, "ast.Expr").pos("Lbrace", x->lbrace).list("Elts", x->elts, "ast.Expr")
          .pos("Rbrace", x->rbrace).flag("Incomplete", x->incomplete);
      break;
    }
    case NodeKind::ParenExpr: {
      auto x = static_cast<const ParenExpr*>(n);
      d.pos("Lparen", x->lparen).node("X", x->x, "ast.Expr").pos("Rparen", x->rparen);
      break;
    }
    case NodeKind::SelectorExpr: {
      auto x = static_cast<const SelectorExpr*>(n);
      d.node("X", x->x, "ast.Expr").node("Sel", x->sel, "ast.Ident");
      break;
    }
    case NodeKind::IndexExpr: {
      auto x = static_cast<const IndexExpr*>(n);
      // A single index is one expression field; the case for several indices prints a list named
      // Indices instead.
      d.node("X", x->x, "ast.Expr").pos("Lbrack", x->lbrack).node("Index", x->index, "ast.Expr").pos("Rbrack", x->rbrack);
      break;
    }
    case NodeKind::IndexListExpr: {
      auto x = static_cast<const IndexListExpr*>(n);
      d.node("X", x->x, "ast.Expr").pos("Lbrack", x->lbrack).list("Indices", x->indices, "ast.Expr")
          .pos("Rbrack", x->rbrack);
      break;
    }
    case NodeKind::SliceExpr: {
      auto x = static_cast<const SliceExpr*>(n);
      // An omitted bound is a null expression in go/ast, so s[1:] shows High:ast.Expr(nil) and
      // Max:ast.Expr(nil).
      d.node("X", x->x, "ast.Expr").pos("Lbrack", x->lbrack).node("Low", x->low, "ast.Expr")
          .node("High", x->high, "ast.Expr").node("Max", x->max, "ast.Expr").flag("Slice3", x->slice3)
          .pos("Rbrack", x->rbrack);
      break;
    }
    case NodeKind::TypeAssertExpr: {
      auto x = static_cast<const TypeAssertExpr*>(n);
      // In go/ast a null Type stands for the x.(type) of a type switch; it prints as
      // ast.Expr(nil).
      d.node("X", x->x, "ast.Expr").pos("Lparen", x->lparen).node("Type", x->type, "ast.Expr").pos("Rparen", x->rparen);
      break;
    }
    case NodeKind::CallExpr: {
      auto x = static_cast<const CallExpr*>(n);
      // Ellipsis is a position in a call, so it prints as a number and not as a nested node.
      d.node("Fun", x->fun, "ast.Expr").pos("Lparen", x->lparen).list("Args", x->args, "ast.Expr")
          .pos("Ellipsis", x->ellipsis).pos("Rparen", x->rparen);
      break;
    }
    case NodeKind::StarExpr: {
      auto x = static_cast<const StarExpr*>(n);
      d.pos("Star", x->star).node("X", x->x, "ast.Expr");
      break;
    }
    case NodeKind::UnaryExpr: {
      auto x = static_cast<const UnaryExpr*>(n);
      d.pos("OpPos", x->opPos).tok("Op", x->op).node("X", x->x, "ast.Expr");
      break;
    }
    case NodeKind::BinaryExpr: {
      auto x = static_cast<const BinaryExpr*>(n);
      d.node("X", x->x, "ast.Expr").pos("OpPos", x->opPos).tok("Op", x->op).node("Y", x->y, "ast.Expr");
      break;
    }
    case NodeKind::KeyValueExpr: {
      auto x = static_cast<const KeyValueExpr*>(n);
      d.node("Key", x->key, "ast.Expr").pos("Colon", x->colon).node("Value", x->value, "ast.Expr");
      break;
    }
    case NodeKind::ArrayType: {
      auto x = static_cast<const ArrayType*>(n);
      // In go/ast a slice type is an array type with a null Len, so []int shows Len:ast.Expr(nil).
      d.pos("Lbrack", x->lbrack).node("Len", x->len, "ast.Expr").node("Elt", x->elt, "ast.Expr");
      break;
    }
    case NodeKind::StructType: {
      auto x = static_cast<const StructType*>(n);
      // The underscore in struct_ avoids a C++ keyword, and the printed name stays Go's. The same
      // goes for return_, if_, else_, case_, switch_ and for_ further down.
      d.pos("Struct", x->struct_).node("Fields", x->fields, "ast.FieldList").flag("Incomplete", x->incomplete);
      break;
    }
    case NodeKind::FuncType: {
      auto x = static_cast<const FuncType*>(n);
      // The three field lists are concrete pointers, so a function type with null results shows
      // Results:(*ast.FieldList)(nil).
      d.pos("Func", x->func).node("TypeParams", x->typeParams, "ast.FieldList").node("Params", x->params, "ast.FieldList")
          .node("Results", x->results, "ast.FieldList");
      break;
    }
    case NodeKind::InterfaceType: {
      auto x = static_cast<const InterfaceType*>(n);
      d.pos("Interface", x->interface).node("Methods", x->methods, "ast.FieldList").flag("Incomplete", x->incomplete);
      break;
    }
    case NodeKind::MapType: {
      auto x = static_cast<const MapType*>(n);
      d.pos("Map", x->map).node("Key", x->key, "ast.Expr").node("Value", x->value, "ast.Expr");
      break;
    }
    case NodeKind::ChanType: {
      auto x = static_cast<const ChanType*>(n);
      // The direction prints as a bare number, not as the name of a constant.
      d.pos("Begin", x->begin).pos("Arrow", x->arrow).raw("Dir", std::to_string(x->dir)).node("Value", x->value, "ast.Expr");
      break;
    }
    case NodeKind::BadStmt: {
      auto x = static_cast<const BadStmt*>(n);
      d.pos("From", x->from).pos("To", x->to);
      break;
    }
    case NodeKind::DeclStmt:
      d.node("Decl", static_cast<const DeclStmt*>(n)->decl, "ast.Decl");
      break;
    case NodeKind::EmptyStmt: {
      auto x = static_cast<const EmptyStmt*>(n);
      d.pos("Semicolon", x->semicolon).flag("Implicit", x->implicit);
      break;
    }
    case NodeKind::LabeledStmt: {
      auto x = static_cast<const LabeledStmt*>(n);
      d.node("Label", x->label, "ast.Ident").pos("Colon", x->colon).node("Stmt", x->stmt, "ast.Stmt");
      break;
    }
    case NodeKind::ExprStmt:
      d.node("X", static_cast<const ExprStmt*>(n)->x, "ast.Expr");
      break;
    case NodeKind::SendStmt: {
      auto x = static_cast<const SendStmt*>(n);
      d.node("Chan", x->chan, "ast.Expr").pos("Arrow", x->arrow).node("Value", x->value, "ast.Expr");
      break;
    }
    case NodeKind::IncDecStmt: {
      auto x = static_cast<const IncDecStmt*>(n);
      d.node("X", x->x, "ast.Expr").pos("TokPos", x->tokPos).tok("Tok", x->tok);
      break;
    }
    case NodeKind::AssignStmt: {
      auto x = static_cast<const AssignStmt*>(n);
      d.list("Lhs", x->lhs, "ast.Expr").pos("TokPos", x->tokPos).tok("Tok", x->tok).list("Rhs", x->rhs, "ast.Expr");
      break;
    }
    case NodeKind::GoStmt: {
      auto x = static_cast<const GoStmt*>(n);
      // Call is declared as a pointer to a call, not as an expression, so its null form is
      // (*ast.CallExpr)(nil).
      d.pos("Go", x->go).node("Call", x->call, "ast.CallExpr");
      break;
    }
    case NodeKind::DeferStmt: {
      auto x = static_cast<const DeferStmt*>(n);
      d.pos("Defer", x->defer).node("Call", x->call, "ast.CallExpr");
      break;
    }
    case NodeKind::ReturnStmt: {
      auto x = static_cast<const ReturnStmt*>(n);
      d.pos("Return", x->return_).list("Results", x->results, "ast.Expr");
      break;
    }
    case NodeKind::BranchStmt: {
      auto x = static_cast<const BranchStmt*>(n);
      // A branch without a label shows Label:(*ast.Ident)(nil).
      d.pos("TokPos", x->tokPos).tok("Tok", x->tok).node("Label", x->label, "ast.Ident");
      break;
    }
    case NodeKind::BlockStmt: {
      auto x = static_cast<const BlockStmt*>(n);
      d.pos("Lbrace", x->lbrace).list("List", x->list, "ast.Stmt").pos("Rbrace", x->rbrace);
      break;
    }
    case NodeKind::IfStmt: {
      auto x = static_cast<const IfStmt*>(n);
      // Else is an interface field, since it can hold a block or another if. Its null prints as
      // ast.Stmt(nil), unlike the pointer form used for Body.
      d.pos("If", x->if_).node("Init", x->init, "ast.Stmt").node("Cond", x->cond, "ast.Expr")
          .node("Body", x->body, "ast.BlockStmt").node("Else", x->else_, "ast.Stmt");
      break;
    }
    case NodeKind::CaseClause: {
      auto x = static_cast<const CaseClause*>(n);
      // In go/ast the default clause has no expressions, which shows here as List:[]ast.Expr(nil).
      d.pos("Case", x->case_).list("List", x->list, "ast.Expr").pos("Colon", x->colon).list("Body", x->body, "ast.Stmt");
      break;
    }
    case NodeKind::SwitchStmt: {
      auto x = static_cast<const SwitchStmt*>(n);
      d.pos("Switch", x->switch_).node("Init", x->init, "ast.Stmt").node("Tag", x->tag, "ast.Expr")
          .node("Body", x->body, "ast.BlockStmt");
      break;
    }
    case NodeKind::TypeSwitchStmt: {
      auto x = static_cast<const TypeSwitchStmt*>(n);
      d.pos("Switch", x->switch_).node("Init", x->init, "ast.Stmt").node("Assign", x->assign, "ast.Stmt")
          .node("Body", x->body, "ast.BlockStmt");
      break;
    }
    case NodeKind::CommClause: {
      auto x = static_cast<const CommClause*>(n);
      // A select's default clause is marked by a null Comm instead of an empty list, and prints as
      // Comm:ast.Stmt(nil).
      d.pos("Case", x->case_).node("Comm", x->comm, "ast.Stmt").pos("Colon", x->colon).list("Body", x->body, "ast.Stmt");
      break;
    }
    case NodeKind::SelectStmt: {
      auto x = static_cast<const SelectStmt*>(n);
      d.pos("Select", x->select).node("Body", x->body, "ast.BlockStmt");
      break;
    }
    case NodeKind::ForStmt: {
      auto x = static_cast<const ForStmt*>(n);
      d.pos("For", x->for_).node("Init", x->init, "ast.Stmt").node("Cond", x->cond, "ast.Expr")
          .node("Post", x->post, "ast.Stmt").node("Body", x->body, "ast.BlockStmt");
      break;
    }
    case NodeKind::RangeStmt: {
      auto x = static_cast<const RangeStmt*>(n);
      // Key and Value may each be null: a loop with only a key shows Value:ast.Expr(nil).
      d.pos("For", x->for_).node("Key", x->key, "ast.Expr").node("Value", x->value, "ast.Expr")
          .pos("TokPos", x->tokPos).tok("Tok", x->tok).node("X", x->x, "ast.Expr").node("Body", x->body, "ast.BlockStmt");
      break;
    }
    case NodeKind::ImportSpec: {
      auto x = static_cast<const ImportSpec*>(n);
      d.node("Doc", x->doc, "ast.CommentGroup").node("Name", x->name, "ast.Ident").node("Path", x->path, "ast.BasicLit")
          .node("Comment", x->comment, "ast.CommentGroup").pos("EndPos", x->endPos);
      break;
    }
    case NodeKind::ValueSpec: {
      auto x = static_cast<const ValueSpec*>(n);
      d.node("Doc", x->doc, "ast.CommentGroup").list("Names", x->names, "*ast.Ident").node("Type", x->type, "ast.Expr")
          .list("Values", x->values, "ast.Expr").node("Comment", x->comment, "ast.CommentGroup");
      break;
    }
    case NodeKind::TypeSpec: {
      auto x = static_cast<const TypeSpec*>(n);
      d.node("Doc", x->doc, "ast.CommentGroup").node("Name", x->name, "ast.Ident")
          .node("TypeParams", x->typeParams, "ast.FieldList").pos("Assign", x->assign).node("Type", x->type, "ast.Expr")
          .node("Comment", x->comment, "ast.CommentGroup");
      break;
    }
    case NodeKind::BadDecl: {
      auto x = static_cast<const BadDecl*>(n);
      d.pos("From", x->from).pos("To", x->to);
      break;
    }
    case NodeKind::GenDecl: {
      auto x = static_cast<const GenDecl*>(n);
      // Tok tells import, const, type and var declarations apart by number. Specs is a list of
      // interface values, so each element shows its concrete spec kind.
      d.node("Doc", x->doc, "ast.CommentGroup").pos("TokPos", x->tokPos).tok("Tok", x->tok).pos("Lparen", x->lparen)
          .list("Specs", x->specs, "ast.Spec").pos("Rparen", x->rparen);
      break;
    }
    case NodeKind::FuncDecl: {
      auto x = static_cast<const FuncDecl*>(n);
      // A plain function shows Recv:(*ast.FieldList)(nil), and one declared without a body shows
      // Body:(*ast.BlockStmt)(nil).
      d.node("Doc", x->doc, "ast.CommentGroup").node("Recv", x->recv, "ast.FieldList").node("Name", x->name, "ast.Ident")
          .node("Type", x->type, "ast.FuncType").node("Body", x->body, "ast.BlockStmt");
      break;
    }
    case NodeKind::File: {
      auto x = static_cast<const File*>(n);
      // Decls holds interface values, while Imports, Unresolved and Comments hold pointers, hence
      // the stars in their element types.
      d.node("Doc", x->doc, "ast.CommentGroup").pos("Package", x->package).node("Name", x->name, "ast.Ident")
          .list("Decls", x->decls, "ast.Decl").raw("Scope", ptr(x->scope, "ast.Scope"))
          .list("Imports", x->imports, "*ast.ImportSpec").list("Unresolved", x->unresolved, "*ast.Ident")
          .list("Comments", x->comments, "*ast.CommentGroup");
      break;
    }
    case NodeKind::Package: {
      auto x = static_cast<const Package*>(n);
      // Name is text here, not an identifier node as it is in a file.
      d.str("Name", x->name).raw("Scope", ptr(x->scope, "ast.Scope"));
      break;
    }
  }
  return d.done();
}

}  // namespace gosrc
