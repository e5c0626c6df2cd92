// Types, objects, scopes and packages of the checker. Everything is
// allocated from one process-wide arena and never freed: checked packages
// live until the program exits and are shared between checks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gosrc/arena.h"
#include "gosrc/position.h"
#include "gotypes/constant.h"

namespace gotypes {

using gosrc::Pos;
using gosrc::NoPos;

gosrc::Arena& arena();

// The arena lives as long as the process, so nothing it holds is ever
// destroyed: objects are placed in it without registering destructors.
template <typename T, typename... Args>
T* make(Args&&... args) {
  return new (arena().allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
}

// ---- types ----

enum class TypeKind : uint8_t {
  Basic, Pointer, Array, Slice, Map, Chan, Struct, Tuple, Signature, Interface, Named, TypeParam, Union,
};

struct AliasRef;

struct Type {
  explicit Type(TypeKind k) : kind(k) {}
  TypeKind kind;
  // Set on a type written through an alias: the alias (and its type
  // arguments), which names the type in texts. Nothing else looks at it.
  const AliasRef* alias = nullptr;
};

enum class BasicKind : uint8_t {
  Invalid,
  Bool, Int, Int8, Int16, Int32, Int64, Uint, Uint8, Uint16, Uint32, Uint64, Uintptr,
  Float32, Float64, Complex64, Complex128, String, UnsafePointer,
  UntypedBool, UntypedInt, UntypedRune, UntypedFloat, UntypedComplex, UntypedString, UntypedNil,
  Byte = Uint8,
  Rune = Int32,
};

enum BasicInfo : unsigned {
  IsBoolean = 1 << 0,
  IsInteger = 1 << 1,
  IsUnsigned = 1 << 2,
  IsFloat = 1 << 3,
  IsComplex = 1 << 4,
  IsString = 1 << 5,
  IsUntyped = 1 << 6,
  IsOrdered = IsInteger | IsFloat | IsString,
  IsNumeric = IsInteger | IsFloat | IsComplex,
  IsConstType = IsBoolean | IsNumeric | IsString,
};

struct Basic : Type {
  Basic(BasicKind k, unsigned i, std::string_view n) : Type(TypeKind::Basic), bkind(k), info(i), name(n) {}
  BasicKind bkind;
  unsigned info;
  std::string_view name;
};

struct Pointer : Type {
  explicit Pointer(Type* e) : Type(TypeKind::Pointer), elem(e) {}
  Type* elem;
};

struct Array : Type {
  Array(Type* e, int64_t n) : Type(TypeKind::Array), len(n), elem(e) {}
  int64_t len;  // -1 when unknown
  Type* elem;
};

struct Slice : Type {
  explicit Slice(Type* e) : Type(TypeKind::Slice), elem(e) {}
  Type* elem;
};

struct Map : Type {
  Map(Type* k, Type* e) : Type(TypeKind::Map), key(k), elem(e) {}
  Type* key;
  Type* elem;
};

enum class ChanDir : uint8_t { SendRecv, SendOnly, RecvOnly };

struct Chan : Type {
  Chan(ChanDir d, Type* e) : Type(TypeKind::Chan), dir(d), elem(e) {}
  ChanDir dir;
  Type* elem;
};

struct Var;
struct Func;
struct TypeName;
struct Scope;
struct Package;
struct TypeParam;

struct Struct : Type {
  Struct() : Type(TypeKind::Struct) {}
  std::vector<Var*> fields;
  std::vector<std::string> tags;  // empty when no field has a tag
  std::string_view tag(size_t i) const { return i < tags.size() ? std::string_view(tags[i]) : std::string_view(); }
};

struct Tuple : Type {
  Tuple() : Type(TypeKind::Tuple) {}
  std::vector<Var*> vars;
  size_t size() const { return vars.size(); }
};

struct Signature : Type {
  Signature() : Type(TypeKind::Signature) {}
  Scope* scope = nullptr;
  Var* recv = nullptr;
  std::vector<TypeParam*> rparams;  // receiver type parameters
  std::vector<TypeParam*> tparams;
  Tuple* params = nullptr;   // never null after construction
  Tuple* results = nullptr;  // never null after construction
  bool variadic = false;
};

struct Term {
  bool tilde = false;
  Type* type = nullptr;
};

struct Union : Type {
  Union() : Type(TypeKind::Union) {}
  std::vector<Term> terms;
};

// The computed set of an interface: its methods (sorted by identity) and,
// for constraints, the terms its types are drawn from.
struct TypeSet {
  std::vector<Func*> methods;
  bool allTypes = true;       // no term restriction
  std::vector<Term> terms;    // normalised; empty with allTypes false = empty set
  bool comparable = false;
};

struct Interface : Type {
  Interface() : Type(TypeKind::Interface) {}
  std::vector<Func*> methods;   // explicitly declared, in source order
  std::vector<Type*> embeddeds; // embedded types (interfaces, unions, terms)
  std::vector<Pos> embedPos;
  bool implicit = false;        // constraint literal written without interface{}
  TypeSet* tset = nullptr;      // computed lazily
  Scope* scope = nullptr;
};

struct Named : Type {
  Named() : Type(TypeKind::Named) {}
  TypeName* obj = nullptr;
  Type* fromRHS = nullptr;      // type as declared (possibly another named type)
  Type* underlying = nullptr;   // resolved lazily
  std::vector<Func*> methods;
  std::vector<TypeParam*> tparams;
  std::vector<Type*> targs;     // for instances
  Named* orig = nullptr;        // the generic type of an instance (self otherwise)
  bool expanded = true;         // instances expand lazily
  bool resolving = false;
  Pos pos = NoPos;              // of an instance: where it was first written
};

struct TypeParam : Type {
  TypeParam() : Type(TypeKind::TypeParam) {}
  TypeName* obj = nullptr;
  int index = -1;
  Type* bound = nullptr;  // an interface after resolution
  uint32_t id = 0;
};

// ---- objects ----

struct AliasRef {
  TypeName* obj;
  std::vector<Type*> targs;
  // For the type of a non-generic alias: its right-hand side as written,
  // which may be named by an alias itself (nullptr where not recorded).
  const Type* rhs = nullptr;
};

// A copy of t that an alias can name, or nullptr when t is a type whose
// identity is its own node (a generic declared type, a type parameter).
// Basic types are identical by their kind, so a copy of one stands for it;
// a declared type still being declared gets a copy that takes its
// underlying type and methods when first looked at after (as an instance
// of a generic type does).
Type* aliasableCopy(Type* t);

enum class ObjKind : uint8_t { PkgName, Const, TypeName, Var, Func, Label, Builtin, Nil };

enum class Color : uint8_t { White, Grey, Black };

struct Object {
  Object(ObjKind k, Pos p, Package* pk, std::string_view n, Type* t) : kind(k), pos(p), pkg(pk), name(n), type(t) {}
  ObjKind kind;
  Color color = Color::Black;
  uint32_t exportPos = 0;  // read from export data: its declaration's place there (see export_data.h), + 1
  Scope* parent = nullptr;
  Pos pos = NoPos;
  Package* pkg = nullptr;
  std::string_view name;
  Type* type = nullptr;
  uint32_t order = 0;
  Pos scopePos = NoPos;

  bool exported() const;
  // The identity string: the bare name when exported, else path + "." + name.
  std::string id() const;
};

struct PkgName : Object {
  PkgName(Pos p, Package* pk, std::string_view n, Package* imp) : Object(ObjKind::PkgName, p, pk, n, nullptr), imported(imp) {}
  Package* imported;
  bool used = false;
};

struct Const : Object {
  Const(Pos p, Package* pk, std::string_view n, Type* t, constant::Value v)
      : Object(ObjKind::Const, p, pk, n, t), val(std::move(v)) {}
  constant::Value val;
};

struct TypeName : Object {
  TypeName(Pos p, Package* pk, std::string_view n, Type* t) : Object(ObjKind::TypeName, p, pk, n, t) {}
  bool isAlias() const;
  // A generic alias: type is its right-hand side in terms of these.
  std::vector<TypeParam*> aliasTparams;
};

struct Var : Object {
  Var(Pos p, Package* pk, std::string_view n, Type* t) : Object(ObjKind::Var, p, pk, n, t) {}
  bool embedded = false;
  bool isField = false;
  bool used = false;
  bool isParam = false;
  Var* origin = nullptr;
};

struct Func : Object {
  Func(Pos p, Package* pk, std::string_view n, Signature* s) : Object(ObjKind::Func, p, pk, n, s) {}
  Func* origin = nullptr;
  bool hasPtrRecv = false;
  Signature* sig() const { return static_cast<Signature*>(type); }
};

struct Label : Object {
  Label(Pos p, Package* pk, std::string_view n) : Object(ObjKind::Label, p, pk, n, nullptr) {}
  bool used = false;
};

enum class BuiltinId : uint8_t {
  Append, Cap, Clear, Close, Complex, Copy, Delete, Imag, Len, Make, Max, Min, New, Panic, Print, Println, Real,
  Recover, Add, Alignof, Offsetof, Sizeof, Slice, String, StringData, SliceData,
};

struct Builtin : Object {
  Builtin(std::string_view n, BuiltinId i, Package* pk) : Object(ObjKind::Builtin, NoPos, pk, n, nullptr), bid(i) {}
  BuiltinId bid;
};

struct Nil : Object {
  Nil(Type* t) : Object(ObjKind::Nil, NoPos, nullptr, "nil", t) {}
};

// ---- scopes and packages ----

// The objects of a scope by name: an open-addressed table that keeps each
// name's hash, so a lookup through nested scopes hashes the name once and
// an empty scope answers without hashing at all.
class NameIndex {
 public:
  static uint64_t hash(std::string_view name);
  Object* find(std::string_view name, uint64_t h) const;
  Object* find(std::string_view name) const { return empty() ? nullptr : find(name, hash(name)); }
  // Adds obj under its name unless the name is taken; returns the object
  // holding it then.
  Object* insert(Object* obj);
  void erase(std::string_view name);
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

 private:
  struct Slot {
    uint64_t hash = 0;
    Object* obj = nullptr;  // nullptr: empty
  };
  size_t slotOf(std::string_view name, uint64_t h) const;
  void grow();
  std::vector<Slot> slots_;
  size_t size_ = 0;
};

// The maker of a scope's objects that are made when first looked up (a
// package read from the package cache, whose declarations a query mostly
// never needs).
class LazyObjects {
 public:
  virtual ~LazyObjects() = default;
  // The object of that name, made and inserted now; nullptr when there is
  // none.
  virtual Object* resolve(std::string_view name) = 0;
  virtual void resolveAll() = 0;
  // The names of every object the scope holds, made or not, sorted.
  virtual std::vector<std::string_view> declaredNames() = 0;
};

struct Scope {
  Scope(Scope* p, Pos b, Pos e, std::string_view c) : parent(p), pos(b), end(e), comment(c) {}
  Scope* parent;
  std::vector<Scope*> children;
  std::vector<Object*> elems;  // in insertion order; where lazy is set, only those made so far
  LazyObjects* lazy = nullptr;
  NameIndex index;
  Pos pos, end;
  std::string_view comment;
  bool isFunc = false;

  Object* lookup(std::string_view name) const;
  // Innermost scope (from this one out) holding name and declared before pos
  // (pos NoPos: any); the scope is returned through where.
  Object* lookupParent(std::string_view name, Pos pos, Scope** where) const;
  // Inserts obj unless its name is taken; returns the previous object then.
  Object* insert(Object* obj);
  std::vector<std::string_view> names() const;  // sorted
  // The same, making no object where lazy.
  std::vector<std::string_view> declaredNames() const;
  // Every object, in insertion order, all made first where lazy.
  const std::vector<Object*>& all() const;
  bool contains(Pos p) const { return pos <= p && p < end; }
};

Scope* newScope(Scope* parent, Pos pos, Pos end, std::string_view comment);

struct Package {
  std::string path;
  std::string name;
  Scope* scope = nullptr;
  std::vector<Package*> imports;
  bool complete = false;
  bool fake = false;  // "C" and unresolved imports
};

Package* newPackage(std::string path, std::string name);

// ---- universe ----

extern Basic* Typ[static_cast<int>(BasicKind::UntypedNil) + 1];
extern Basic* universeByte;
extern Basic* universeRune;
Scope* universe();
Package* unsafePackage();
Type* universeError();      // the predeclared error type
Type* universeComparable(); // the comparable constraint's named type
Type* universeAnyType();    // the empty interface behind any
Object* universeIota();
Object* universeNil();

inline Basic* typ(BasicKind k) { return Typ[static_cast<int>(k)]; }

}  // namespace gotypes
