// The checker's internal state, shared by its units (declarations, types,
// expressions, calls, statements).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "gosrc/ast.h"
#include "gotypes/checker.h"
#include "gotypes/lookup.h"
#include "gotypes/predicates.h"
#include "gotypes/subst.h"
#include "gotypes/typestring.h"
#include "gotypes/version.h"

namespace gotypes {

// Counts one level of a recursive descent for as long as it lives.
struct DepthGuard {
  int& d;
  explicit DepthGuard(int& x) : d(x) { d++; }
  ~DepthGuard() { d--; }
};

using namespace gosrc;
using gosrc::Ident;

struct Operand {
  Mode mode = Mode::Invalid;
  Expr* expr = nullptr;
  Type* type = nullptr;
  constant::Value val;
  BuiltinId bid = BuiltinId::Len;

  bool invalid() const { return mode == Mode::Invalid; }
  bool isNil() const {
    return mode == Mode::Value && type && type->kind == TypeKind::Basic &&
           static_cast<Basic*>(type)->bkind == BasicKind::UntypedNil;
  }
};

// What the checker needs of a package-level object's declaration.
struct DeclInfo {
  Scope* fileScope = nullptr;
  std::vector<Var*> lhs;       // all variables of an n:1 declaration
  Expr* vtype = nullptr;
  Expr* init = nullptr;
  bool inherited = false;      // a constant spec repeating the previous one
  TypeSpec* tdecl = nullptr;
  FuncDecl* fdecl = nullptr;
  int iota = 0;
};

// The environment of the code being checked.
struct Env {
  DeclInfo* decl = nullptr;
  Scope* scope = nullptr;
  Pos pos = NoPos;             // declarations after pos are not visible
  bool hasIota = false;
  constant::Value iota;
  Signature* sig = nullptr;    // of the enclosing function
  bool hasLabel = false;
  bool hasCallOrRecv = false;
};

// An argument's type in a "have (...)" list: untyped numbers are
// "number", other untyped types go without "untyped ".
std::string summaryType(Type* t);
// A method as "have" and "want" lines show it: its name and signature.
std::string methodText(Func* f);
// "(wrong type for method m)" with the have and want lines.
std::string wrongMethodCause(Func* have, Func* want);

class Checker {
 public:
  Checker(const Config& conf, FileSet* fset, Package* pkg, Info* info);

  void checkFiles(const std::vector<File*>& files);

  TypeError firstError;
  bool hasError = false;

  // ---- errors (check_resolve.cpp)
  void error(Pos pos, std::string msg, bool soft = false);
  void errorf(Node* at, std::string msg) { error(at ? at->pos() : NoPos, std::move(msg)); }
  void softErrorf(Node* at, std::string msg) { error(at ? at->pos() : NoPos, std::move(msg), true); }
  // What a name denotes, in the words of "x (local variable) is not a
  // type"; empty for other objects.
  std::string objectKindText(Object* obj) const;
  std::string opString(const Operand& x);
  // What opString(x) says after "<e> (": the operand's mode and type. The
  // whole text when it does not begin with e's text.
  std::string opDetail(const Operand& x, const gosrc::Expr* e);

  // ---- language versions (check_version.cpp)
  void fileVersions(const std::vector<File*>& files);
  int versionAt(Pos at) const;
  bool allowVersion(Pos at, int minor) const { return versionAt(at) >= minor; }
  // Reports "<what> requires go1.N or later" at 'at' unless the version of
  // its file allows it; returns whether it does.
  bool verifyVersion(Pos at, int minor, const std::string& what);

  // ---- declarations (check_resolve.cpp)
  void collectObjects(const std::vector<File*>& files);
  void packageObjects();
  void objDecl(Object* obj, Named* def);
  // The cycle on the object path from obj, reported at its object first
  // in the source.
  void cycleError(Object* obj);
  // A cycle's objects, each with where it is reported.
  struct Cycle {
    std::vector<Object*> objs;
    std::vector<Pos> at;
  };
  // The cycle on the object path from obj, closed by a use of obj at
  // closedAt.
  Cycle pathCycle(Object* obj, Pos closedAt);
  void cycleFromFirst(std::vector<Object*> cycle, std::vector<Pos> at = {});
  // Whether the cycle from obj on the object path may stand (else it is
  // reported): one among values only is the initialization order's to
  // report, one through types needs a type definition.
  bool validCycle(Object* obj, Pos closedAt);
  // "extra init expr x" or "missing init expr for y" of a value spec
  // whose names and values do not pair up.
  void arityError(ValueSpec* s);
  // The same for a constant spec, whose values may be those of last, the
  // spec before it with a type or values.
  void constArity(ValueSpec* s, ValueSpec* last);
  // The cycle from the object reported at to the one that refers back to it.
  // at: where each is reported, where it is not its declaration (an
  // instance of a generic type, where it is written).
  void cycleReport(const std::vector<Object*>& cycle, const std::vector<Pos>& at = {});
  // The follow-up lines of a cycle's error, one per declaration in it.
  void cycleLines(const std::vector<Object*>& cycle, const std::vector<Pos>& at = {});

  // ---- initialization dependencies (check_initorder.cpp)
  // Notes that the declaration being checked refers to the package-level
  // constant, variable or function to.
  void addDeclDep(Object* to);
  // The cycles among package-level values, through the functions they call.
  void initOrder();
  // A path of references from from to to, to first, empty if there is none.
  std::vector<Object*> depPath(Object* from, Object* to, std::unordered_set<Object*>& seen);
  void initCycleError(const std::vector<Object*>& cycle);
  void constDecl(Const* obj, Expr* typ, Expr* init, bool inherited);
  void varDecl(Var* obj, const std::vector<Var*>& lhs, Expr* typ, Expr* init);
  void typeDecl(TypeName* obj, TypeSpec* spec, Named* def);
  void funcDecl(Func* obj, DeclInfo* d);
  void collectMethods(TypeName* obj);
  void declStmt(GenDecl* d);
  void declare(Scope* s, Ident* id, Object* obj, Pos scopePos);
  // A package-level constant, variable or type.
  void declareValueOrType(Ident* id, Object* obj);
  void recordDef(Ident* id, Object* obj);
  void recordUse(Ident* id, Object* obj);
  void recordSelection(SelectorExpr* e, Selection::Kind k, Type* recv, Object* obj, std::vector<int> index, bool indirect);
  void recordType(Expr* e, const Operand& x);
  void recordScope(Node* n, Scope* s);
  void recordImplicit(Node* n, Object* o);
  void unusedImports();
  void processDelayed();
  void funcBody(DeclInfo* decl, std::string_view name, Signature* sig, BlockStmt* body, Env outer);

  // ---- types (check_typexpr.cpp)
  Type* typExpr(Expr* e);
  Type* definedType(Expr* e, Named* def);
  Type* varType(Expr* e);
  void validVarType(Expr* e, Type* t);
  Type* typInternal(Expr* e, Named* def);
  // alias (when given) receives the generic alias e names.
  Type* genericType(Expr* e, bool report, TypeName** alias = nullptr);
  // "<e> (...) is not a type" for an operand that is no type.
  void notATypeError(const Operand& x, Expr* e);
  Type* instantiatedAlias(TypeName* alias, Expr* x, const std::vector<Expr*>& args);
  std::string genericAliasString(TypeName* alias);
  Type* instantiatedType(Expr* x, const std::vector<Expr*>& args, Named* def);
  void ident(Operand& x, Ident* e, Named* def, bool wantType);
  // into (when given) is filled in place: a function's own signature,
  // which its parameter list may mention (with its type parameters).
  Signature* funcType(FieldList* recv, FuncType* ftyp, Scope** scopeOut, Signature* into = nullptr);
  void structType(Struct* s, StructType* e);
  void interfaceType(Interface* it, InterfaceType* e, Named* def);
  Type* unionType(Expr* e);
  // owner: the generic type whose parameters these are.
  std::vector<TypeParam*> collectTypeParams(FieldList* list, Scope* scope, Named* owner = nullptr);
  Type* bound(Expr* e);
  int64_t arrayLength(Expr* e);
  std::vector<Var*> collectParams(Scope* scope, FieldList* list, bool variadicOk, bool* variadic);
  // Whether a value of n has a finite size: no struct field or array
  // element (nor an interface's embedded type) contains n again, through
  // the type arguments of generic types too. A cycle is reported.
  bool validType(Named* n);
  // Whether t is a type still being declared, which an operation on a
  // value of it (or of a pointer to it) cannot use yet: the cycle that
  // leads back to it is reported (since Go 1.20).
  bool incompleteCycle(Type* t, bool throughPointer);
  // The same for the size of a value of t, which needs the size of every
  // type it holds.
  bool sizeCycle(Type* t);
  void settleWaiting(Named* done, std::vector<Named*>& settled);

  // ---- expressions (check_expr.cpp)
  void expr(Operand& x, Expr* e);
  void exprWithHint(Operand& x, Expr* e, Type* hint);
  void exprOrType(Operand& x, Expr* e, bool allowGeneric);
  void multiExpr(std::vector<Operand>& xs, Expr* e);
  void rawExpr(Operand& x, Expr* e, Type* hint, bool allowGeneric);
  // A generic function value x of e, going to a value of type target: its
  // type arguments come from target where that is a function type (since
  // Go 1.21); otherwise it cannot be used without instantiation.
  void instantiateByTarget(Operand& x, Expr* e, Type* target, bool argument);
  static bool isGenericFunc(const Operand& x);
  void exprInternal(Operand& x, Expr* e, Type* hint);
  void singleValue(Operand& x);
  void unary(Operand& x, UnaryExpr* e);
  void binary(Operand& x, Expr* e, Expr* lhs, Expr* rhs, Token op, Pos opPos);
  void binaryOperands(Operand& x, Operand& y, Expr* e, Token op, Pos opPos);
  void shift(Operand& x, Operand& y, Expr* e, Token op);
  // Why the types of t's type set share no underlying type ("no specific
  // type", "A and B have different underlying types"), empty when they
  // do; *common is that type then.
  std::string commonUnderCause(Type* t, Type** common);
  // The channel of a receive from or send to x, else nullptr after the
  // error at at: x is no channel, or one of the direction forbidden.
  Chan* channelFor(const Operand& x, const char* what, ChanDir forbidden, Pos at);
  // switchCase: x is a case value, y the switch's tag.
  void comparison(Operand& x, Operand& y, Token op, bool switchCase = false);
  void matchTypes(Operand& x, Operand& y);
  void convertUntyped(Operand& x, Type* target);
  bool implicitTypeAndValue(Operand& x, Type* target, Type** out);
  void representable(Operand& x, Basic* typ);
  bool representableConst(const constant::Value& v, Basic* typ, constant::Value* rounded);
  void overflow(Operand& x, Pos opPos);
  bool assignableTo(Operand& x, Type* T, std::string* reason);
  void assignment(Operand& x, Type* T, const std::string& context);
  // cause (when given) receives why a conversion the language has is not
  // allowed in this file.
  bool convertibleTo(Operand& x, Type* T, std::string* cause = nullptr);
  void conversion(Operand& x, Type* T);
  void indexExpr(Operand& x, Expr* e, Expr* xexpr, const std::vector<Expr*>& indices, Type* hint);
  void sliceExpr(Operand& x, SliceExpr* e);
  bool index(Expr* e, int64_t max, int64_t* val);
  void compositeLit(Operand& x, CompositeLit* e, Type* hint);
  void useLiteralElements(CompositeLit* e);
  void typeAssertion(Operand& x, Type* T, Expr* e, bool typeSwitch);
  // constraintAt: where V is checked against the constraint T (NoPos: an
  // implementation check).
  bool implements(Type* V, Type* T, std::string* reason, Pos constraintAt = NoPos);
  void useExprs(const List<Expr*>& es);
  void useExpr(Expr* e);
  void funcLit(Operand& x, FuncLit* e);

  // ---- calls and selectors (check_call.cpp)
  void callExpr(Operand& x, CallExpr* e);
  void selector(Operand& x, SelectorExpr* e, Named* def, bool wantType);
  // Why sel is no field or method of T, as "x.sel undefined (...)" says
  // it; lit (T's struct, for a key of a literal of it): the whole error.
  std::string lookupWhy(Type* T, bool addressable, std::string_view sel, const Struct* lit = nullptr);
  void arguments(CallExpr* call, Signature* sig, std::vector<Operand>& args, Expr* fun);
  bool builtin(Operand& x, CallExpr* call, BuiltinId id);
  // explicitArgs: the type argument expressions written at pos.
  // inCall: the instance is called there (Go 1.19 reports its type
  // arguments' errors at the call then).
  Signature* instantiateSignature(Pos pos, Signature* sig, const std::vector<Type*>& targs,
                                  const std::vector<Expr*>& explicitArgs = {}, bool inCall = false);
  // ---- type inference of later releases (infer.cpp)
  // Fills the unknown (nullptr) entries of targs, the type arguments of
  // tparams, from the parameters and their arguments (reverse: the one
  // argument is the function type a generic function is assigned to).
  // False when it cannot: *err says why, at *errAt, and is empty when an
  // error reported before accounts for it.
  // targetText names the target of reverse inference in errors.
  bool inferTypeArgs(Pos pos, const std::vector<TypeParam*>& tparams, std::vector<Type*>& targs, Tuple* params,
                     const std::vector<Operand>& args, bool reverse, std::string* err, Pos* errAt,
                     const std::string& targetText = "");
  // The type arguments of generic function sig, the rest of targs, from
  // the function type target it is assigned to (nullptr: none); false
  // after an error.
  bool inferByTarget(Expr* e, Signature* sig, std::vector<Type*>& targs, Type* target);
  // What inference errors call the target of the value e: a variable's
  // name, "result variable" (see inferByTarget).
  void describeTarget(Expr* e, std::string desc) {
    targetExpr = unparen(e);
    targetDesc = std::move(desc);
  }
  const Expr* targetExpr = nullptr;
  std::string targetDesc;
  // The same as Go 1.19 infers: typed arguments, the constraints, the
  // untyped arguments' default types, the constraints again. ptypes: the
  // parameters' types.
  bool inferLegacy(Pos pos, const std::vector<TypeParam*>& tparams, std::vector<Type*>& targs,
                   const std::vector<Type*>& ptypes, const std::vector<Operand>& args, std::string* err, Pos* errAt);
  // Copies of tparams, their bounds in terms of the copies; *rename maps
  // the originals to them.
  std::vector<TypeParam*> renameTypeParams(const std::vector<TypeParam*>& tparams, SubstMap* rename);
  // The type arguments of a call of a generic function, or of one passing
  // generic functions, inferred; sig becomes the callee's instance and the
  // generic arguments theirs. False after an error.
  bool inferCall(CallExpr* e, Signature*& sig, std::vector<Type*> targs, std::vector<Operand>& args,
                 const std::vector<Expr*>& indices);
  bool satisfies(Pos pos, Type* targ, Type* bound, const SubstMap& m, bool report);
  void funcInst(Operand& x, Expr* e, Expr* fun, const std::vector<Expr*>& indices, Type* hint = nullptr);
  void exprList(std::vector<Operand>& xs, const List<Expr*>& es, bool allowCommaOk);

  // ---- statements (check_stmt.cpp)
  void stmtList(const List<Stmt*>& list, unsigned ctxt);
  void stmt(Stmt* s, unsigned ctxt);
  void openScope(Node* n, const char* comment);
  void closeScope();
  void simpleStmt(Stmt* s);
  void assignVars(const List<Expr*>& lhs, const List<Expr*>& rhs, Pos pos);
  void shortVarDecl(AssignStmt* s);
  Type* assignVar(Expr* lhs, Operand& x);
  void initVars(const std::vector<Var*>& lhs, const List<Expr*>& rhs, Node* returnStmt);
  void initVar(Var* lhs, Operand& x, const char* context);
  // l variables against r values (init: in a declaration).
  std::string countMismatch(const List<Expr*>& rhs, size_t l, size_t r, bool init);
  void rangeStmt(RangeStmt* s, unsigned ctxt);
  void typeSwitchStmt(TypeSwitchStmt* s, unsigned ctxt);
  void switchStmt(SwitchStmt* s, unsigned ctxt);
  void selectStmt(SelectStmt* s, unsigned ctxt);
  bool isTerminating(Stmt* s, std::string_view label);
  bool isTerminatingList(const List<Stmt*>& list, std::string_view label);
  bool hasBreak(Stmt* s, std::string_view label, bool implicit);
  bool hasBreakList(const List<Stmt*>& list, std::string_view label, bool implicit);
  void labels(BlockStmt* body);
  void gotoJumps(BlockStmt* body, Scope* labels);
  void usage(Scope* s);
  void suspendedCall(const char* keyword, CallExpr* call);

  // ---- sizes (check_builtin.cpp)
  int64_t sizeof_(Type* t);
  int64_t alignof_(Type* t);
  int64_t offsetof_(Struct* s, size_t field);

  const Config& conf;
  FileSet* fset;
  Package* pkg;
  Info* info;
  Env env;

  std::unordered_map<Object*, DeclInfo*> objMap;
  // What each declaration refers to, in the order first met.
  struct DeclDeps {
    std::vector<Object*> list;
    std::unordered_set<Object*> seen;
  };
  std::unordered_map<const DeclInfo*, DeclDeps> declDeps;
  std::vector<Object*> objList;
  std::unordered_map<TypeName*, std::vector<Func*>> pendingMethods;
  // Aliases of a declared type met while the type was still being declared:
  // they are named by the alias once it is complete.
  std::unordered_map<Named*, std::vector<TypeName*>> aliasesOfResolving;
  // Defined types whose right-hand side names a type still being declared
  // (or waiting itself): their underlying type is taken over once it is.
  std::unordered_map<Named*, std::vector<std::pair<Named*, Named*>>> waitingUnderlying;
  // Pointer, slice, map, channel, function and interface types being
  // checked, and their count when each object on objPath began.
  int indirections = 0;
  std::vector<int> objPathIndirections;
  std::unordered_map<Func*, DeclInfo*> methodDecls;
  std::vector<Object*> objPath;
  // Where each object on objPath was named, which had it declared (NoPos
  // where none did); usePos: the name about to have an object declared.
  std::vector<Pos> objPathUses;
  Pos usePos = NoPos;
  std::vector<std::function<void()>> delayed;
  std::vector<PkgName*> imports;
  std::unordered_map<std::string, Package*> impMap;
  std::vector<Scope*> fileScopes;
  std::unordered_map<Object*, std::vector<Var*>> unusedCandidates;
  std::unordered_set<Var*> usedVars;
  std::unordered_set<PkgName*> dotImportUsed;
  std::map<std::pair<Scope*, Object*>, PkgName*> dotImportMap;  // by file scope
  std::unordered_set<const CallExpr*> panics;
  // The blank type parameters of generic receivers (the _ of T[_]).
  std::unordered_map<const Ident*, TypeParam*> recvBlanks;
  // Non-constant shifts of untyped constants (1 << s): the context gives
  // the shifted operand its type, and that type must be an integer one.
  std::unordered_set<const Expr*> untypedShifts;
  void checkUntypedShifts(Expr* e, Type* target);
  void untypedShiftsTo(const Operand& x, Type* target);  // x takes type target
  std::unordered_set<const CallExpr*> conversions;
  std::unordered_set<Object*> reportedCycles;
  // Defined types whose declaration closed an invalid cycle: invalid once
  // declared.
  std::unordered_set<Object*> invalidCycles;
  // The object path from a type name back to itself, as first met.
  std::unordered_map<Object*, Cycle> greyCycles;
  // Defined types found of finite size, with all they contain declared.
  std::unordered_set<Named*> validTypes;
  Pos errorPosOverride = NoPos;
  bool quiet = false;
  std::string opAssignText;  // "x += y" while an assignment operation is checked  // errors dropped (a repeated type expression)  // errors of inherited constant initialisers go to the constant
  int funcLitBodies = 0;  // function literal bodies being checked
  int nestDepth = 0;  // expressions, types and statements being checked
  int walkDepth = 0;  // syntax walks for terminating statements and labels
  uint32_t nextTypeParamId = 1;
  TypeName* genericAlias = nullptr;  // the generic alias the last name resolved to
  bool hintIsArgument = false;  // the hint of the next rawExpr is a parameter's type
  // The next rawExpr leaves a generic function value as it is: the left
  // side of an assignment, checked after it, gives its type arguments.
  bool keepGenericFunc = false;
  int pkgMinor = kNewestMinor;                               // the package's language version
  std::unordered_map<const TokenFile*, int> fileMinors;      // files with their own
};

// Nesting beyond this is reported instead of followed; the parser accepts
// far deeper trees than the stack could walk.
constexpr int kMaxNesting = 400;

// Statement contexts.
enum : unsigned {
  BreakOk = 1 << 0,
  ContinueOk = 1 << 1,
  FallthroughOk = 1 << 2,
  FinalSwitchCase = 1 << 3,
  InTypeSwitch = 1 << 4,
};

constant::Op constOp(Token t);
// Whether the go/types reproduced has the built-in (see knowsLanguage).
bool builtinKnown(BuiltinId id);
// "x declared and not used" since Go 1.20, "but" before.
const char* unusedWord();
std::string exprString(Expr* e);

}  // namespace gotypes
