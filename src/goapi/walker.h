// The API walker: reads Go packages from syntax alone, per build context,
// and turns their declarations into feature lines. One Walker per run.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/error.h"
#include "gobuild/context.h"
#include "gobuild/source_cache.h"
#include "gosrc/ast.h"
#include "gosrc/position.h"

namespace goapi {

struct Walker;

// ---- Cursor records

enum class Kind : int {
  Builtin,
  Package,
  Import,
  Var,
  Const,
  Interface,
  Param,
  Struct,
  Method,
  Field,
  Type,
  Func,
  Chan,
  Array,
  Map,
  Slice,
  Label,
  Branch,
};
// "builtin" ... "branch"; "unknown-kind" for any other value.
std::string kindString(Kind k);

struct TypeInfo {
  Kind kind = Kind::Builtin;
  std::string name;
  std::string type;
  gosrc::Expr* x = nullptr;
  gosrc::Node* t = nullptr;  // whose position is reported; nullptr for none
};

struct CursorInfo {
  std::string pkg;  // empty: no lookup
  std::string file;
  int64_t pos = 0;  // byte offset from 1; 0 = none
  std::string src;
  bool std = false;
  std::unique_ptr<TypeInfo> info;
};

// What a cursor lookup found: nothing (no value), or an error that ends it.
using Lookup = base::Result<std::optional<TypeInfo>>;
inline Lookup notFound() { return std::optional<TypeInfo>(); }
inline Lookup foundInfo(Kind k, std::string name, std::string type, gosrc::Expr* x, gosrc::Node* t) {
  return std::optional<TypeInfo>(TypeInfo{k, std::move(name), std::move(type), x, t});
}

// Bounds the lookup's recursion: deep nesting only comes from bad input,
// and loops of names only from code that does not compile.
struct NestGuard {
  int& depth;
  explicit NestGuard(int& d) : depth(++d) {}
  ~NestGuard() { depth--; }
  NestGuard(const NestGuard&) = delete;
  NestGuard& operator=(const NestGuard&) = delete;
  bool tooDeep(int max) const { return depth > max; }
};

// The request of -cursor_info "file.go:pos": false (and nothing set) when
// the text has no colon; pos stays 0 when the number does not read.
bool parseCursorOption(const std::string& text, std::string* file, int64_t* pos);
// The report lines of a found cursor: "info,", "help," and "pos,".
std::string cursorReport(Walker& w, const TypeInfo& info);

// ---- Walker records

struct ExprType {
  gosrc::Node* X = nullptr;
  std::string T;
};

struct TypeMethod {
  std::string name;
  std::string sig;
  gosrc::FuncType* ft = nullptr;
  gosrc::Pos pos = gosrc::NoPos;
  gosrc::Expr* recv = nullptr;
};

struct PkgSymbol {
  std::string pkg;
  std::string symbol;
  bool operator<(const PkgSymbol& o) const { return pkg != o.pkg ? pkg < o.pkg : symbol < o.symbol; }
};

enum LoadState : int { NotLoaded = 0, Loading = 1, Loaded = 2 };

// What the documentation step keeps of a package: its functions and, per
// type, the functions filed under it and its methods (promoted ones with a
// receiver rewritten to the embedding type).
struct DocType {
  std::string name;
  gosrc::TypeSpec* spec = nullptr;
  std::vector<gosrc::FuncDecl*> funcs;
  std::vector<gosrc::FuncDecl*> methods;
};
struct DocPackage {
  std::vector<gosrc::FuncDecl*> funcs;
  std::vector<DocType> types;
  const DocType* findType(const std::string& name) const;
};

struct Package {
  std::unique_ptr<DocPackage> dpkg;
  std::string apkgName;
  std::map<std::string, gosrc::File*> files;  // by base name
  std::map<std::string, std::vector<TypeMethod>> interfaceMethods;
  std::map<std::string, gosrc::InterfaceType*> interfaces;
  std::map<std::string, gosrc::StructType*> structs;
  std::map<std::string, gosrc::Expr*> types;
  std::map<std::string, TypeMethod> functions;
  std::map<std::string, ExprType> consts;
  std::map<std::string, ExprType> vars;
  std::string name;
  std::string dir;
  std::string sep;
  std::vector<std::string> deps;
  std::vector<std::string> builtFiles;  // the Go and cgo files the context selected
  bool inGoRoot = false;                // a package of the standard library
  std::map<std::string, gosrc::Pos> features;

  // The feature lines, sorted; with showPos each ends with sep and position.
  std::vector<std::string> Features(bool showPos) const;

  gosrc::Expr* findType(const std::string& name) const;
  gosrc::Node* findSelectorType(Walker& w, const std::string& name) const;
  gosrc::Node* findCallFunc(Walker& w, const std::string& name) const;
  gosrc::Node* findCallType(Walker& w, const std::string& name, int index) const;
  // (identifier, function type), both nullptr when not found.
  std::pair<gosrc::Ident*, gosrc::FuncType*> findMethod(Walker& w, const std::string& typeName,
                                                         const std::string& methodName) const;
};

struct WalkerOptions {
  bool verbose = false;
  bool allMethods = true;  // -e
  bool allDecls = false;   // -a
  bool showPos = false;    // -pos
  bool importParser = true;  // -dep
};

struct Walker {
  const gobuild::Context* context = nullptr;
  // Directory listings and file heads, shared by the contexts walked.
  gobuild::SourceCache sources;
  // Where an import path (with the importer's directory) was found by the
  // default context, or why not: the same for every context walked.
  std::map<std::pair<std::string, std::string>, base::Result<std::string>> located;
  std::optional<std::string> moduleWorkDir;  // workDirInModule, once
  gosrc::FileSet fset;
  std::vector<std::string> scope;
  std::string lastConstType;
  std::string curPackageName;
  std::string sep = ", ";
  std::string ctxName;
  Package* curPackage = nullptr;
  std::map<std::string, ExprType> constDep;
  std::unordered_map<std::string, LoadState> packageState;
  std::unordered_map<std::string, Package*> packageMap;
  std::map<PkgSymbol, gosrc::InterfaceType*> interfaces;
  std::unordered_map<std::string, std::string> selectorFullPkg;
  std::unordered_map<std::string, bool> wantedPkg;
  CursorInfo* cursorInfo = nullptr;
  std::map<std::string, ExprType> localvar;

  WalkerOptions opt;
  // Where "pos" lines go; standard output unless a test replaces it.
  std::function<void(const std::string&)> writePosLine;

  std::vector<std::unique_ptr<Package>> owned;
  int depth = 0;  // recursion guard of the inference
  std::set<std::string> resolving;  // variables whose value is being typed

  // ---- records and type text (walker.cpp)
  Package* findPackage(const std::string& name);
  Package* findPackageOSArch(const std::string& name);
  // Returns the pop operation.
  std::function<void()> pushScope(const std::string& name);
  std::string nodeString(const gosrc::Node* n);
  gosrc::Expr* namelessType(gosrc::Expr* t);
  gosrc::FieldList* namelessFieldList(gosrc::FieldList* fl);
  gosrc::Ident* syntheticIdent(const std::string& name, gosrc::Pos pos);
  gosrc::Arena& arena() { return fset.arena(); }
  void logv(const std::string& msg) const;

  // ---- features (features.cpp)
  bool isExtractName(const std::string& name) const;  // isExtract(name)
  bool isExtract(const std::string& name);            // isExtract of Walker
  void walkFile(gosrc::File* f);
  void walkConst(gosrc::ValueSpec* spec);
  void walkVar(gosrc::ValueSpec* spec);
  void walkTypeSpec(gosrc::TypeSpec* spec);
  void walkStructType(const std::string& name, gosrc::StructType* st);
  void walkInterfaceType(const std::string& name, gosrc::InterfaceType* it);
  void walkFuncDecl(gosrc::FuncDecl* fd);
  std::pair<std::vector<TypeMethod>, bool> interfaceMethods(const std::string& pkg, const std::string& name,
                                                           int level = 0);
  void resolveConstantDeps();
  void emitFeature(std::string feature, gosrc::Pos pos);
  std::string funcSigString(gosrc::FuncType* ft);
  std::string typeParamsString(gosrc::FieldList* tparams);

  // ---- inference (inference.cpp)
  base::Result<std::string> constValueType(gosrc::Expr* e);
  std::string constRealType(const std::string& t);
  base::Result<std::string> varValueType(gosrc::Expr* e, int index);
  base::Result<std::string> varSelectorType(std::string name, const std::string& sel);
  base::Result<std::string> varFunctionType(std::string name, const std::string& sel, int index);
  std::pair<gosrc::Ident*, gosrc::Expr*> findStructField(gosrc::Expr* t, const std::string& sel, int level = 0);
  gosrc::Expr* findStructFieldType(gosrc::Expr* t, const std::string& sel);
  std::string pkgRetType(const std::string& pkgPath, const std::string& t);
  struct Resolved {
    gosrc::Expr* value = nullptr;
    gosrc::Expr* type = nullptr;
    int index = -1;
  };
  Resolved resolveName(const std::string& name);

  // ---- loading (loading.cpp)
  // importerDir: the directory of the package whose import this is, which
  // decides vendored paths (net/http's golang.org/x/net/... in the Go root).
  void WalkPackage(const std::string& name, const std::string& importerDir = "");
  void WalkPackageDir(const std::string& name, const std::string& dir, const gobuild::Package* info);
  void recordTypes(gosrc::File* f);
  void peekFuncDecl(gosrc::FuncDecl* fd);
  std::vector<std::string> fileDeps(gosrc::File* f);

  // ---- cursor lookup (cursor.cpp, lookup_*.cpp)
  // Looks up the request's file of pkg and stores what it finds; fatal on
  // a lookup error.
  void runCursorLookup(Package* pkg);
  Lookup lookupFile(gosrc::File* f, gosrc::Pos p);
  Lookup lookupDecl(gosrc::Decl* d, gosrc::Pos p, bool local);
  Lookup lookupConst(gosrc::GenDecl* g, size_t specIndex, gosrc::Pos p, bool local);
  Lookup lookupVar(gosrc::ValueSpec* spec, gosrc::Pos p, bool local);
  Lookup lookupType(gosrc::TypeSpec* spec, gosrc::Pos p, bool local);
  Lookup lookupLabel(gosrc::Stmt* body, const std::string& name);
  Lookup lookupStmt(gosrc::Stmt* s, gosrc::Pos p);
  Lookup lookupExpr(gosrc::Expr* e, gosrc::Pos p);
  Lookup lookupExprInfo(gosrc::Expr* e, gosrc::Pos p) { return lookupExpr(e, p); }
  Lookup lookupFuncType(gosrc::FuncType* ft, gosrc::Pos p);
  Lookup lookupFuncBody(gosrc::BlockStmt* body, gosrc::Pos p);
  // The underlying entry of a declared non-struct, non-interface type name,
  // followed through chains of such names.
  std::optional<ExprType> isType(const std::string& t);
  Lookup lookupSelector(const std::string& left, const std::string& sel);
  Lookup lookupFunction(const std::string& left, const std::string& fn);
  Lookup findStructFieldFunction(gosrc::Expr* t, const std::string& sel);
  // The type text of a declared type: a named type keeps its name (its
  // methods are found by it), type literals take the inference's forms.
  base::Result<std::string> declaredTypeText(gosrc::Expr* t);
  // The type a local variable set to value v takes (result index of v).
  base::Result<std::string> localValueType(gosrc::Expr* v, int index);
  // Records the names of a parameter or result list in localvar.
  void recordFields(gosrc::FieldList* fl);
  // Type parameters are recorded in localvar under their own name as type
  // text; typeParams maps their declaring identifiers to their constraints.
  void recordTypeParams(gosrc::FieldList* tparams);
  std::map<const gosrc::Node*, std::string> typeParams;
  // Types declared in function bodies on the way to the cursor.
  std::map<std::string, gosrc::TypeSpec*> localTypes;
  gosrc::StructType* localStruct(const std::string& name) const;
  int lookupDepth = 0;
};

// p lies from n's start to its end, both included; nothing for no node.
bool inRange(const gosrc::Node* n, gosrc::Pos p);
// The generic type a type text instantiates: List for List[int], p.Map for
// p.Map[K, V]; any other text unchanged.
std::string stripTypeArgs(const std::string& t);

int constTypePriority(const std::string& t);
bool isBuiltinType(const std::string& name);
// (name, qualified): T, *T, p.T, T[A], *T[A, B].
std::pair<std::string, bool> baseTypeName(const gosrc::Expr* x);
bool isOSArchFile(const gobuild::Context& ctx, const std::string& fileName);
// The result type number index of ft (names count one each), or nullptr.
gosrc::Expr* funcRetType(gosrc::FuncType* ft, int index);
// The part after the last ".", "-", "/" or backslash.
std::string lastPathElement(const std::string& path);
// The path without a final major-version element (/v2, /v3, ...), which
// names no package: math/rand/v2 declares package rand.
std::string withoutMajorVersion(const std::string& path);

// The documentation step over the recorded files of pkg.
std::unique_ptr<DocPackage> readDocPackage(Walker& w, Package& pkg, bool allDecls, bool allMethods);

// Build contexts of the multi-context mode (contexts.cpp).
struct ApiContext {
  gobuild::Context ctx;
  std::string name() const;  // linux-386-cgo
};
std::vector<ApiContext> builtinContexts();
// Fatal "bad context: %q" when text does not read as <goos>-<goarch>[-cgo].
ApiContext parseContext(const std::string& text);
// featureCtx: each line with the names of the contexts it holds in.
std::vector<std::string> mergeContextFeatures(const std::map<std::string, std::set<std::string>>& featureCtx,
                                              size_t contextCount);

}  // namespace goapi
