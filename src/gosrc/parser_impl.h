// The parser's state and productions, shared by the parser_*.cpp files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gosrc/ast.h"
#include "gosrc/errors.h"
#include "gosrc/parser.h"
#include "gosrc/scanner.h"

namespace gosrc::detail {

// Thrown to stop parsing after too many errors or too deep a nesting; never
// leaves the parser.
struct Bailout {};

// Sets of tokens for error recovery.
// DeclOrImportStart: where later releases resume at the top level.
enum SyncSet { StmtStart, DeclStart, DeclOrImportStart, ExprEnd };

class Parser {
 public:
  // headerComments: the comments before the package clause are scanned
  // whatever the mode, for the file's //go:build lines.
  Parser(Arena& arena, TokenFile* file, std::string_view src, unsigned mode, bool headerComments = false);

  File* parseFile();
  Expr* parseExprOnly();
  ErrorList& errors() { return errors_; }
  // Errors of later passes (resolution) follow the same per-line and count
  // limits as syntax errors.
  void reportError(Pos pos, const std::string& msg) { error(pos, msg); }

 private:
  friend struct ListMark;

  template <typename T, typename... Args>
  T* make(Args&&... args) {
    return arena_.make<T>(std::forward<Args>(args)...);
  }

  // Lists are collected on one scratch stack and copied to the arena when
  // complete, so nested lists need no allocation of their own.
  size_t mark() const { return scratch_.size(); }
  void push(void* p) { scratch_.push_back(p); }
  template <typename T>
  List<T*> take(size_t from) {
    List<T*> l = List<T*>::from(arena_, reinterpret_cast<T* const*>(scratch_.data() + from), scratch_.size() - from);
    scratch_.resize(from);
    return l;
  }
  template <typename T>
  List<T*> single(T* x) {
    return List<T*>::from(arena_, &x, 1);
  }

  // Tokens and comments.
  void next0() { tok_ = scanner_.scan(&pos_, &lit_); }
  void next();
  Comment* consumeComment(int* endline);
  CommentGroup* consumeCommentGroup(int n, int* endline);
  // Comments group by the lines of the file; go1.19 counted them as //line
  // directives renumber them.
  int line(Pos p) const { return release_ > 19 ? file_->rawLine(p) : file_->line(p); }

  // Errors.
  void error(Pos pos, const std::string& msg);
  void errorExpected(Pos pos, std::string msg);
  Pos expect(Token tok);
  Pos expect2(Token tok);
  Pos expectClosing(Token tok, const char* context);
  void expectSemi();
  bool atComma(const char* context, Token follow);
  void advance(SyncSet to);
  Pos safePos(Pos pos) const;
  void incNest();
  void decNest(int n = 1) { nestLev_ -= n; }

  // Identifiers and lists.
  Ident* parseIdent();
  BasicLit* parseBasicLit();
  Pos litEnd(Pos pos, std::string_view value) const;
  Ident* newIdent(Pos pos, std::string_view name);
  List<Ident*> parseIdentList();
  List<Expr*> parseExprList();
  List<Expr*> parseList(bool inRhs);

  // Types.
  Expr* parseType();
  Expr* parseQualifiedIdent(Ident* ident);
  Expr* parseTypeName(Ident* ident);
  ArrayType* parseArrayType(Pos lbrack, Expr* len);
  Expr* parseArrayFieldOrTypeInstance(Ident* x, Ident** name);
  Field* parseFieldDecl();
  StructType* parseStructType();
  StarExpr* parsePointerType();
  Ellipsis* parseDotsType();
  struct ParamField {
    Ident* name = nullptr;
    Expr* type = nullptr;
  };
  ParamField parseParamDecl(Ident* name, bool typeSetsOK);
  List<Field*> parseParameterList(Ident* name0, Expr* typ0, Token closing, bool results = false);
  void parseParameters(bool acceptTParams, FieldList** tparams, FieldList** params, bool results = false);
  Expr* parseEmbeddedType();
  FieldList* parseResult();
  FuncType* parseFuncType();
  Field* parseMethodSpec();
  Expr* embeddedElem(Expr* x);
  Expr* embeddedTerm();
  InterfaceType* parseInterfaceType();
  MapType* parseMapType();
  ChanType* parseChanType();
  Expr* parseTypeInstance(Expr* typ);
  Expr* tryIdentOrType();
  Expr* tryIdentOrType0();
  Expr* packIndexExpr(Expr* x, Pos lbrack, List<Expr*> exprs, Pos rbrack);

  // Blocks and expressions.
  List<Stmt*> parseStmtList();
  BlockStmt* parseBody();
  BlockStmt* parseBlockStmt();
  Expr* parseFuncTypeOrLit();
  Expr* parseOperand();
  Expr* parseSelector(Expr* x);
  Expr* parseTypeAssertion(Expr* x);
  Expr* parseIndexOrSliceOrInstance(Expr* x);
  CallExpr* parseCallOrConversion(Expr* fun);
  Expr* parseValue();
  Expr* parseElement();
  List<Expr*> parseElementList();
  Expr* parseLiteralValue(Expr* type);
  Expr* checkExpr(Expr* x);
  Expr* checkExprOrType(Expr* x);
  Expr* parsePrimaryExpr(Expr* x);
  Expr* parseUnaryExpr();
  Expr* parseUnaryExpr0();
  Expr* parseBinaryExpr(Expr* x, int prec1, bool check);
  Expr* parseExpr();
  Expr* parseRhs();
  Expr* parseRhsOrType();

  // Statements.
  enum SimpleMode { Basic, LabelOk, RangeOk };
  Stmt* parseSimpleStmt(SimpleMode mode, bool* isRange);
  void checkAssignStmt(AssignStmt* as);
  CallExpr* parseCallExpr(const char* callType);
  Stmt* parseGoStmt();
  Stmt* parseDeferStmt();
  ReturnStmt* parseReturnStmt();
  BranchStmt* parseBranchStmt(Token tok);
  Expr* makeExpr(Stmt* s, const char* want);
  void parseIfHeader(Stmt** init, Expr** cond);
  IfStmt* parseIfStmt();
  IfStmt* parseIfStmt0();
  List<Expr*> parseTypeList();
  CaseClause* parseCaseClause(bool typeSwitch);
  bool isTypeSwitchGuard(Stmt* s);
  Stmt* parseSwitchStmt();
  CommClause* parseCommClause();
  SelectStmt* parseSelectStmt();
  Stmt* parseForStmt();
  Stmt* parseStmt();
  Stmt* parseStmt0();

  // Declarations.
  enum SpecKind { ImportSpecs, ValueSpecs, TypeSpecs };
  Spec* parseSpec(SpecKind kind, CommentGroup* doc, Token keyword, int iota);
  Spec* parseImportSpec(CommentGroup* doc);
  Spec* parseValueSpec(CommentGroup* doc, Token keyword, int iota);
  void parseGenericType(TypeSpec* spec, Pos openPos, Ident* name0, Expr* typ0);
  Ident* splitTypeParam(Expr* x, bool force, Expr** constraint);
  Spec* parseTypeSpec(CommentGroup* doc);
  GenDecl* parseGenDecl(Token keyword, SpecKind kind);
  FuncDecl* parseFuncDecl();
  Decl* parseDecl(SyncSet sync);

  Arena& arena_;
  TokenFile* file_;
  std::string_view src_;
  ErrorList errors_;
  Scanner scanner_;
  unsigned mode_;
  bool headerComments_;
  // The release whose error texts and checks apply (gosrc::release()). What
  // changed after go1.19 is tested as release_ > 19: only the newest
  // release known was compared, not each one between.
  int release_;

  std::vector<CommentGroup*> comments_;
  CommentGroup* leadComment_ = nullptr;
  CommentGroup* lineComment_ = nullptr;

  Pos pos_ = NoPos;
  Token tok_ = Token::ILLEGAL;
  std::string_view lit_;

  Pos syncPos_ = NoPos;
  int syncCnt_ = 0;

  int exprLev_ = 0;
  bool inRhs_ = false;

  std::vector<ImportSpec*> imports_;
  int nestLev_ = 0;

  std::vector<void*> scratch_;
};

}  // namespace gosrc::detail
