// The Go syntax tree. Nodes are plain data allocated in an arena and never
// freed; identifiers and literals are views into the file's source text.
// Pos and End of every node are those of the Go toolchain's go/ast, since
// cursor queries test against them and the printer places comments by them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "gosrc/arena.h"
#include "gosrc/position.h"
#include "gosrc/token.h"

namespace gosrc {

enum class NodeKind : uint8_t {
  Comment,
  CommentGroup,
  Field,
  FieldList,

  // Expressions and types.
  BadExpr,
  Ident,
  Ellipsis,
  BasicLit,
  FuncLit,
  CompositeLit,
  ParenExpr,
  SelectorExpr,
  IndexExpr,
  IndexListExpr,
  SliceExpr,
  TypeAssertExpr,
  CallExpr,
  StarExpr,
  UnaryExpr,
  BinaryExpr,
  KeyValueExpr,
  ArrayType,
  StructType,
  FuncType,
  InterfaceType,
  MapType,
  ChanType,

  // Statements.
  BadStmt,
  DeclStmt,
  EmptyStmt,
  LabeledStmt,
  ExprStmt,
  SendStmt,
  IncDecStmt,
  AssignStmt,
  GoStmt,
  DeferStmt,
  ReturnStmt,
  BranchStmt,
  BlockStmt,
  IfStmt,
  CaseClause,
  SwitchStmt,
  TypeSwitchStmt,
  CommClause,
  SelectStmt,
  ForStmt,
  RangeStmt,

  // Specifications.
  ImportSpec,
  ValueSpec,
  TypeSpec,

  // Declarations.
  BadDecl,
  GenDecl,
  FuncDecl,

  File,
  Package,
};
constexpr int kNodeKindCount = static_cast<int>(NodeKind::Package) + 1;

inline bool isExprKind(NodeKind k) { return k >= NodeKind::BadExpr && k <= NodeKind::ChanType; }
inline bool isStmtKind(NodeKind k) { return k >= NodeKind::BadStmt && k <= NodeKind::RangeStmt; }
inline bool isSpecKind(NodeKind k) { return k >= NodeKind::ImportSpec && k <= NodeKind::TypeSpec; }
inline bool isDeclKind(NodeKind k) { return k >= NodeKind::BadDecl && k <= NodeKind::FuncDecl; }

// "*ast.CallExpr": the toolchain's spelling, for "%T".
std::string_view nodeKindName(NodeKind k);

struct Node {
  NodeKind kind;
  explicit Node(NodeKind k) : kind(k) {}
  // Position of the first character of the node, and of the character
  // immediately after it.
  Pos pos() const;
  Pos end() const;
};

struct Expr : Node {
  using Node::Node;
};
struct Stmt : Node {
  using Node::Node;
};
struct Spec : Node {
  using Node::Node;
};
struct Decl : Node {
  using Node::Node;
};

// Checked downcasts by kind: as<CallExpr>(n) is nullptr unless n is one.
template <typename T>
T* as(Node* n) {
  return n != nullptr && n->kind == T::Kind ? static_cast<T*>(n) : nullptr;
}
template <typename T>
const T* as(const Node* n) {
  return n != nullptr && n->kind == T::Kind ? static_cast<const T*>(n) : nullptr;
}
template <typename T>
bool is(const Node* n) {
  return n != nullptr && n->kind == T::Kind;
}

#define GOSRC_NODE(Name, Base)                          \
  static constexpr NodeKind Kind = NodeKind::Name;      \
  Name() : Base(NodeKind::Name) {}

struct Object;
struct Scope;

// ---- Comments

// A // or /* */ comment; text holds the comment markers, no carriage
// returns, and no trailing newline.
struct Comment : Node {
  GOSRC_NODE(Comment, Node)
  Pos slash = NoPos;
  std::string_view text;
};

// Comments with no other tokens and no empty lines between them.
struct CommentGroup : Node {
  GOSRC_NODE(CommentGroup, Node)
  List<Comment*> list;  // never empty

  // The comment text without markers, leading blank lines, trailing spaces,
  // or //line and //go: style directives, as go/ast's CommentGroup.Text.
  std::string text() const;
};

// ---- Fields

// A parameter, result, struct field, method or type parameter.
struct Field : Node {
  GOSRC_NODE(Field, Node)
  CommentGroup* doc = nullptr;
  List<struct Ident*> names;  // empty for an embedded field or unnamed parameter
  Expr* type = nullptr;       // nullptr only in bad trees
  struct BasicLit* tag = nullptr;
  CommentGroup* comment = nullptr;
};

struct FieldList : Node {
  GOSRC_NODE(FieldList, Node)
  Pos opening = NoPos;  // "(", "{" or "[", if any
  List<Field*> list;
  Pos closing = NoPos;

  // Number of parameters or fields: each name counts, an unnamed field once.
  int numFields() const;
};

// ---- Expressions

struct BadExpr : Expr {
  GOSRC_NODE(BadExpr, Expr)
  Pos from = NoPos, to = NoPos;
};

struct Ident : Expr {
  GOSRC_NODE(Ident, Expr)
  Pos namePos = NoPos;
  std::string_view name;
  Object* obj = nullptr;  // what the file-scope resolver found, or nullptr

  bool isExported() const { return gosrc::isExported(name); }
};

// "..." in a parameter list or an array type "[...]T".
struct Ellipsis : Expr {
  GOSRC_NODE(Ellipsis, Expr)
  Pos ellipsis = NoPos;
  Expr* elt = nullptr;  // may be nullptr
};

struct BasicLit : Expr {
  GOSRC_NODE(BasicLit, Expr)
  Pos valuePos = NoPos;
  Token litKind = Token::ILLEGAL;  // INT, FLOAT, IMAG, CHAR or STRING
  std::string_view value;          // source text, quotes included (raw strings without carriage returns)
  Pos valueEnd = NoPos;            // where the literal ends in the source, when recorded
};

struct FuncLit : Expr {
  GOSRC_NODE(FuncLit, Expr)
  struct FuncType* type = nullptr;
  struct BlockStmt* body = nullptr;
};

struct CompositeLit : Expr {
  GOSRC_NODE(CompositeLit, Expr)
  Expr* type = nullptr;  // may be nullptr
  Pos lbrace = NoPos;
  List<Expr*> elts;
  Pos rbrace = NoPos;
  bool incomplete = false;  // source elements are missing from elts
};

struct ParenExpr : Expr {
  GOSRC_NODE(ParenExpr, Expr)
  Pos lparen = NoPos;
  Expr* x = nullptr;
  Pos rparen = NoPos;
};

struct SelectorExpr : Expr {
  GOSRC_NODE(SelectorExpr, Expr)
  Expr* x = nullptr;
  Ident* sel = nullptr;
};

struct IndexExpr : Expr {
  GOSRC_NODE(IndexExpr, Expr)
  Expr* x = nullptr;
  Pos lbrack = NoPos;
  Expr* index = nullptr;
  Pos rbrack = NoPos;
};

// An instantiation with several type arguments: x[a, b].
struct IndexListExpr : Expr {
  GOSRC_NODE(IndexListExpr, Expr)
  Expr* x = nullptr;
  Pos lbrack = NoPos;
  List<Expr*> indices;
  Pos rbrack = NoPos;
};

struct SliceExpr : Expr {
  GOSRC_NODE(SliceExpr, Expr)
  Expr* x = nullptr;
  Pos lbrack = NoPos;
  Expr* low = nullptr;
  Expr* high = nullptr;
  Expr* max = nullptr;
  bool slice3 = false;
  Pos rbrack = NoPos;
};

// x.(type) has type nullptr.
struct TypeAssertExpr : Expr {
  GOSRC_NODE(TypeAssertExpr, Expr)
  Expr* x = nullptr;
  Pos lparen = NoPos;
  Expr* type = nullptr;
  Pos rparen = NoPos;
};

struct CallExpr : Expr {
  GOSRC_NODE(CallExpr, Expr)
  Expr* fun = nullptr;
  Pos lparen = NoPos;
  List<Expr*> args;
  Pos ellipsis = NoPos;  // position of "..." if any
  Pos rparen = NoPos;
};

// *x: a dereference or a pointer type.
struct StarExpr : Expr {
  GOSRC_NODE(StarExpr, Expr)
  Pos star = NoPos;
  Expr* x = nullptr;
};

struct UnaryExpr : Expr {
  GOSRC_NODE(UnaryExpr, Expr)
  Pos opPos = NoPos;
  Token op = Token::ILLEGAL;
  Expr* x = nullptr;
};

struct BinaryExpr : Expr {
  GOSRC_NODE(BinaryExpr, Expr)
  Expr* x = nullptr;
  Pos opPos = NoPos;
  Token op = Token::ILLEGAL;
  Expr* y = nullptr;
};

struct KeyValueExpr : Expr {
  GOSRC_NODE(KeyValueExpr, Expr)
  Expr* key = nullptr;
  Pos colon = NoPos;
  Expr* value = nullptr;
};

// [len]elt, []elt for a slice (len nullptr), [...]elt (len an Ellipsis).
struct ArrayType : Expr {
  GOSRC_NODE(ArrayType, Expr)
  Pos lbrack = NoPos;
  Expr* len = nullptr;
  Expr* elt = nullptr;
};

struct StructType : Expr {
  GOSRC_NODE(StructType, Expr)
  Pos struct_ = NoPos;
  FieldList* fields = nullptr;
  bool incomplete = false;
};

struct FuncType : Expr {
  GOSRC_NODE(FuncType, Expr)
  Pos func = NoPos;  // NoPos for a method signature in an interface
  FieldList* typeParams = nullptr;
  FieldList* params = nullptr;
  FieldList* results = nullptr;
};

struct InterfaceType : Expr {
  GOSRC_NODE(InterfaceType, Expr)
  Pos interface = NoPos;
  FieldList* methods = nullptr;
  bool incomplete = false;
};

struct MapType : Expr {
  GOSRC_NODE(MapType, Expr)
  Pos map = NoPos;
  Expr* key = nullptr;
  Expr* value = nullptr;
};

enum ChanDir : uint8_t { SEND = 1, RECV = 2 };

struct ChanType : Expr {
  GOSRC_NODE(ChanType, Expr)
  Pos begin = NoPos;  // "chan" or "<-", whichever comes first
  Pos arrow = NoPos;  // NoPos when there is no "<-"
  uint8_t dir = SEND | RECV;
  Expr* value = nullptr;
};

// ---- Statements

struct BadStmt : Stmt {
  GOSRC_NODE(BadStmt, Stmt)
  Pos from = NoPos, to = NoPos;
};

struct DeclStmt : Stmt {
  GOSRC_NODE(DeclStmt, Stmt)
  Decl* decl = nullptr;  // a GenDecl with CONST, TYPE or VAR
};

// An explicit or implied semicolon.
struct EmptyStmt : Stmt {
  GOSRC_NODE(EmptyStmt, Stmt)
  Pos semicolon = NoPos;
  bool implicit = false;
};

struct LabeledStmt : Stmt {
  GOSRC_NODE(LabeledStmt, Stmt)
  Ident* label = nullptr;
  Pos colon = NoPos;
  Stmt* stmt = nullptr;
};

struct ExprStmt : Stmt {
  GOSRC_NODE(ExprStmt, Stmt)
  Expr* x = nullptr;
};

struct SendStmt : Stmt {
  GOSRC_NODE(SendStmt, Stmt)
  Expr* chan = nullptr;
  Pos arrow = NoPos;
  Expr* value = nullptr;
};

struct IncDecStmt : Stmt {
  GOSRC_NODE(IncDecStmt, Stmt)
  Expr* x = nullptr;
  Pos tokPos = NoPos;
  Token tok = Token::INC;  // INC or DEC
};

struct AssignStmt : Stmt {
  GOSRC_NODE(AssignStmt, Stmt)
  List<Expr*> lhs;
  Pos tokPos = NoPos;
  Token tok = Token::ASSIGN;  // ASSIGN, DEFINE or an op-assign
  List<Expr*> rhs;
};

struct GoStmt : Stmt {
  GOSRC_NODE(GoStmt, Stmt)
  Pos go = NoPos;
  CallExpr* call = nullptr;
};

struct DeferStmt : Stmt {
  GOSRC_NODE(DeferStmt, Stmt)
  Pos defer = NoPos;
  CallExpr* call = nullptr;
};

struct ReturnStmt : Stmt {
  GOSRC_NODE(ReturnStmt, Stmt)
  Pos return_ = NoPos;
  List<Expr*> results;
};

// break, continue, goto or fallthrough.
struct BranchStmt : Stmt {
  GOSRC_NODE(BranchStmt, Stmt)
  Pos tokPos = NoPos;
  Token tok = Token::BREAK;
  Ident* label = nullptr;
};

struct BlockStmt : Stmt {
  GOSRC_NODE(BlockStmt, Stmt)
  Pos lbrace = NoPos;
  List<Stmt*> list;
  Pos rbrace = NoPos;  // NoPos when the closing brace is missing
};

struct IfStmt : Stmt {
  GOSRC_NODE(IfStmt, Stmt)
  Pos if_ = NoPos;
  Stmt* init = nullptr;
  Expr* cond = nullptr;
  BlockStmt* body = nullptr;
  Stmt* else_ = nullptr;  // nullptr, a BlockStmt or an IfStmt
};

// A case of an expression or type switch; list empty for default.
struct CaseClause : Stmt {
  GOSRC_NODE(CaseClause, Stmt)
  Pos case_ = NoPos;
  List<Expr*> list;
  Pos colon = NoPos;
  List<Stmt*> body;
};

struct SwitchStmt : Stmt {
  GOSRC_NODE(SwitchStmt, Stmt)
  Pos switch_ = NoPos;
  Stmt* init = nullptr;
  Expr* tag = nullptr;
  BlockStmt* body = nullptr;  // CaseClauses only
};

struct TypeSwitchStmt : Stmt {
  GOSRC_NODE(TypeSwitchStmt, Stmt)
  Pos switch_ = NoPos;
  Stmt* init = nullptr;
  Stmt* assign = nullptr;  // x := y.(type) or y.(type)
  BlockStmt* body = nullptr;
};

// A case of a select; comm nullptr for default.
struct CommClause : Stmt {
  GOSRC_NODE(CommClause, Stmt)
  Pos case_ = NoPos;
  Stmt* comm = nullptr;  // send or receive statement
  Pos colon = NoPos;
  List<Stmt*> body;
};

struct SelectStmt : Stmt {
  GOSRC_NODE(SelectStmt, Stmt)
  Pos select = NoPos;
  BlockStmt* body = nullptr;  // CommClauses only
};

struct ForStmt : Stmt {
  GOSRC_NODE(ForStmt, Stmt)
  Pos for_ = NoPos;
  Stmt* init = nullptr;
  Expr* cond = nullptr;
  Stmt* post = nullptr;
  BlockStmt* body = nullptr;
};

struct RangeStmt : Stmt {
  GOSRC_NODE(RangeStmt, Stmt)
  Pos for_ = NoPos;
  Expr* key = nullptr;
  Expr* value = nullptr;
  Pos tokPos = NoPos;            // NoPos when there is no key
  Token tok = Token::ILLEGAL;    // ILLEGAL when there is no key, else ASSIGN or DEFINE
  Expr* x = nullptr;
  BlockStmt* body = nullptr;
};

// ---- Specifications

struct ImportSpec : Spec {
  GOSRC_NODE(ImportSpec, Spec)
  CommentGroup* doc = nullptr;
  Ident* name = nullptr;  // local name, "." or "_", or nullptr
  BasicLit* path = nullptr;
  CommentGroup* comment = nullptr;
  Pos endPos = NoPos;  // end of this import, overriding the path's end when set
};

// A constant or variable declaration.
struct ValueSpec : Spec {
  GOSRC_NODE(ValueSpec, Spec)
  CommentGroup* doc = nullptr;
  List<Ident*> names;
  Expr* type = nullptr;
  List<Expr*> values;
  CommentGroup* comment = nullptr;
};

struct TypeSpec : Spec {
  GOSRC_NODE(TypeSpec, Spec)
  CommentGroup* doc = nullptr;
  Ident* name = nullptr;
  FieldList* typeParams = nullptr;
  Pos assign = NoPos;  // position of "=" for an alias
  Expr* type = nullptr;
  CommentGroup* comment = nullptr;
};

// ---- Declarations

struct BadDecl : Decl {
  GOSRC_NODE(BadDecl, Decl)
  Pos from = NoPos, to = NoPos;
};

// import, const, type or var, with or without parentheses.
struct GenDecl : Decl {
  GOSRC_NODE(GenDecl, Decl)
  CommentGroup* doc = nullptr;
  Pos tokPos = NoPos;
  Token tok = Token::ILLEGAL;  // IMPORT, CONST, TYPE or VAR
  Pos lparen = NoPos;
  List<Spec*> specs;
  Pos rparen = NoPos;
};

struct FuncDecl : Decl {
  GOSRC_NODE(FuncDecl, Decl)
  CommentGroup* doc = nullptr;
  FieldList* recv = nullptr;  // nullptr for a function
  Ident* name = nullptr;
  FuncType* type = nullptr;   // signature; type->typeParams for generic functions
  BlockStmt* body = nullptr;  // nullptr for an external function
};

// ---- Files and packages

struct File : Node {
  GOSRC_NODE(File, Node)
  CommentGroup* doc = nullptr;
  Pos package = NoPos;  // position of "package"
  Ident* name = nullptr;
  List<Decl*> decls;
  Scope* scope = nullptr;        // package-level objects of this file
  List<ImportSpec*> imports;     // every import of the file
  List<Ident*> unresolved;       // identifiers not declared in this file
  List<CommentGroup*> comments;  // every comment of the file, in order
  // The comments before the package clause that start with "//go:build",
  // in order, whether or not comments were parsed.
  List<Comment*> buildLines;
};

struct Package : Node {
  GOSRC_NODE(Package, Node)
  std::string name;
  Scope* scope = nullptr;
  std::map<std::string, Object*> imports;
  std::map<std::string, File*> files;  // by file name
};

#undef GOSRC_NODE

// ---- Objects and scopes, as the file-scope resolver records them

enum class ObjKind : uint8_t { Bad, Pkg, Con, Typ, Var, Fun, Lbl };
// "bad", "package", "const", "type", "var", "func", "label".
std::string_view objKindString(ObjKind k);

// A named language entity: constant, type, variable, function, package or
// label. decl is the Field, ValueSpec, TypeSpec, FuncDecl, LabeledStmt,
// AssignStmt or ImportSpec that declares it (nullptr if unknown).
struct Object {
  ObjKind kind = ObjKind::Bad;
  std::string_view name;
  Node* decl = nullptr;
  int iota = 0;              // the iota value of a constant
  Scope* data = nullptr;     // a package's scope, for Pkg objects
  void* type = nullptr;      // for clients that attach type information

  // The position of the declaring identifier, or NoPos.
  Pos pos() const;
};

struct Scope {
  Scope* outer = nullptr;
  std::unordered_map<std::string_view, Object*> objects;

  explicit Scope(Scope* o = nullptr) : outer(o) {}
  Object* lookup(std::string_view name) const;
  // Inserts obj unless its name is taken; returns the object already there,
  // or nullptr.
  Object* insert(Object* obj);
};

// ---- Helpers

// "%T" of a node that may be missing: its kind name, or "<nil>".
inline std::string_view typeName(const Node* n) { return n ? nodeKindName(n->kind) : "<nil>"; }

bool isExported(const Ident* id);
// Strips any number of parentheses.
Expr* unparen(Expr* e);
// Whether x can only be a type element: a type literal other than a
// pointer, a ~ term, or a union or parenthesized form holding one. Inside
// "[P x]" such an x makes P a type parameter rather than part of an array
// length.
bool isTypeElem(const Expr* x);
// An identifier not attached to any file (NoPos).
Ident* newIdent(Arena& a, std::string_view name);

// A readable dump of the node for "%#v": the node kind's struct with its
// fields, nested nodes as typed pointers.
std::string dumpNode(const Node* n);

}  // namespace gosrc
