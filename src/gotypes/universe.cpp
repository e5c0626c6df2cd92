/*
 * Builds Go's predeclared names once and hands them out: basic types, any, error, comparable,
 * constants, nil, builtins and package unsafe. build fills the global Typ table first, since later
 * steps take their types from it, then declares the objects in the universe scope or in that of
 * unsafe. get runs build on the first call to an accessor below and keeps the result for the life
 * of the process. Until then Typ, universeByte and universeRune are null, so call an accessor
 * before reading them.
 */
#include "gotypes/types.h"

namespace gotypes {

// Indexed by kind. UntypedNil has to stay the highest kind stored here, or build writes past the
// end.
Basic* Typ[static_cast<int>(BasicKind::UntypedNil) + 1];
Basic* universeByte;
Basic* universeRune;

namespace {

struct Universe {
  Scope* scope = nullptr;
  Package* unsafePkg = nullptr;
  Type* errorType = nullptr;
  Type* comparableType = nullptr;
  Type* anyType = nullptr;
  Object* iota = nullptr;
  Object* nil = nullptr;
};

void def(Scope* s, Object* o) {
  o->parent = s;
  s->insert(o);
}

Universe* build() {
  auto* u = new Universe;
  Scope* s = make<Scope>(nullptr, NoPos, NoPos, "universe");
  u->scope = s;
  struct B {
    BasicKind k;
    unsigned info;
    const char* name;
  };
  // The kind, not the row's position, picks the slot in Typ, so rows may stand in any order, but a
  // kind without a row stays null. Flags combine: uint8 is both integer and unsigned, while the
  // invalid type and Pointer have none.
  static const B basics[] = {
      {BasicKind::Invalid, 0, "invalid type"},
      {BasicKind::Bool, IsBoolean, "bool"},
      {BasicKind::Int, IsInteger, "int"},
      {BasicKind::Int8, IsInteger, "int8"},
      {BasicKind::Int16, IsInteger, "int16"},
      {BasicKind::Int32, IsInteger, "int32"},
      {BasicKind::Int64, IsInteger, "int64"},
      {BasicKind::Uint, IsInteger | IsUnsigned, "uint"},
      {BasicKind::Uint8, IsInteger | IsUnsigned, "uint8"},
      {BasicKind::Uint16, IsInteger | IsUnsigned, "uint16"},
      {BasicKind::Uint32, IsInteger | IsUnsigned, "uint32"},
      {BasicKind::Uint64, IsInteger | IsUnsigned, "uint64"},
      {BasicKind::Uintptr, IsInteger | IsUnsigned, "uintptr"},
      {BasicKind::Float32, IsFloat, "float32"},
      {BasicKind::Float64, IsFloat, "float64"},
      {BasicKind::Complex64, IsComplex, "complex64"},
      {BasicKind::Complex128, IsComplex, "complex128"},
      {BasicKind::String, IsString, "string"},
      {BasicKind::UnsafePointer, 0, "Pointer"},
      {BasicKind::UntypedBool, IsBoolean | IsUntyped, "untyped bool"},
      {BasicKind::UntypedInt, IsInteger | IsUntyped, "untyped int"},
      {BasicKind::UntypedRune, IsInteger | IsUntyped, "untyped rune"},
      {BasicKind::UntypedFloat, IsFloat | IsUntyped, "untyped float"},
      {BasicKind::UntypedComplex, IsComplex | IsUntyped, "untyped complex"},
      {BasicKind::UntypedString, IsString | IsUntyped, "untyped string"},
      {BasicKind::UntypedNil, IsUntyped, "untyped nil"},
  };
  for (const B& b : basics) Typ[static_cast<int>(b.k)] = make<Basic>(b.k, b.info, b.name);
  // byte and rune are objects of their own, kept out of Typ, so comparing their pointers with a
  // Typ entry never matches.
  universeByte = make<Basic>(BasicKind::Byte, IsInteger | IsUnsigned, "byte");
  universeRune = make<Basic>(BasicKind::Rune, IsInteger, "rune");

  // Relies on every kind from Bool to String having a row above, since a gap would dereference
  // null here. Pointer is declared in unsafe instead.
  for (int k = static_cast<int>(BasicKind::Bool); k <= static_cast<int>(BasicKind::String); k++)
    def(s, make<TypeName>(NoPos, nullptr, Typ[k]->name, Typ[k]));
  def(s, make<TypeName>(NoPos, nullptr, "byte", universeByte));
  def(s, make<TypeName>(NoPos, nullptr, "rune", universeRune));

  // any: an alias of the empty interface.
  auto* empty = make<Interface>();
  // The type set is supplied ready-made and empty. The name below points straight at the
  // interface, with no Named in between.
  empty->tset = make<TypeSet>();
  u->anyType = empty;
  def(s, make<TypeName>(NoPos, nullptr, "any", empty));

  // error: interface{ Error() string }
  {
    // The name and the Named refer to each other, so the name starts without a type and gets it
    // once the Named exists.
    auto* obj = make<TypeName>(NoPos, nullptr, "error", nullptr);
    auto* named = make<Named>();
    named->obj = obj;
    named->orig = named;
    obj->type = named;
    auto* sig = make<Signature>();
    sig->params = make<Tuple>();
    sig->results = make<Tuple>();
    sig->results->vars.push_back(make<Var>(NoPos, nullptr, "", Typ[static_cast<int>(BasicKind::String)]));
    auto* iface = make<Interface>();
    auto* m = make<Func>(NoPos, nullptr, "Error", sig);
    sig->recv = make<Var>(NoPos, nullptr, "", named);
    iface->methods.push_back(m);
    named->underlying = iface;
    named->fromRHS = iface;
    u->errorType = named;
    def(s, obj);
  }
  // comparable: interface{ comparable }
  {
    auto* obj = make<TypeName>(NoPos, nullptr, "comparable", nullptr);
    auto* named = make<Named>();
    named->obj = obj;
    named->orig = named;
    obj->type = named;
    auto* iface = make<Interface>();
    iface->tset = make<TypeSet>();
    // The interface lists no methods, so this flag alone sets it apart from any; that is why the
    // type set is filled in by hand.
    iface->tset->comparable = true;
    named->underlying = iface;
    named->fromRHS = iface;
    u->comparableType = named;
    def(s, obj);
  }

  Type* ubool = Typ[static_cast<int>(BasicKind::UntypedBool)];
  def(s, make<Const>(NoPos, nullptr, "true", ubool, constant::Value::makeBool(true)));
  def(s, make<Const>(NoPos, nullptr, "false", ubool, constant::Value::makeBool(false)));
  u->iota = make<Const>(NoPos, nullptr, "iota", Typ[static_cast<int>(BasicKind::UntypedInt)], constant::Value::makeInt64(0));
  def(s, u->iota);
  u->nil = make<Nil>(Typ[static_cast<int>(BasicKind::UntypedNil)]);
  def(s, u->nil);

  struct F {
    const char* name;
    BuiltinId id;
  };
  static const F funcs[] = {
      {"append", BuiltinId::Append}, {"cap", BuiltinId::Cap},         {"clear", BuiltinId::Clear},
      {"close", BuiltinId::Close},   {"max", BuiltinId::Max},         {"min", BuiltinId::Min},
      {"complex", BuiltinId::Complex}, {"copy", BuiltinId::Copy},     {"delete", BuiltinId::Delete},
      {"imag", BuiltinId::Imag},     {"len", BuiltinId::Len},         {"make", BuiltinId::Make},
      {"new", BuiltinId::New},       {"panic", BuiltinId::Panic},     {"print", BuiltinId::Print},
      {"println", BuiltinId::Println}, {"real", BuiltinId::Real},     {"recover", BuiltinId::Recover},
  };
  for (const F& f : funcs) def(s, make<Builtin>(f.name, f.id, nullptr));

  // unsafe
  Package* up = make<Package>();
  up->path = "unsafe";
  up->name = "unsafe";
  // Lookups that go on to the parent scope reach the universe, but the package itself is not
  // declared there; unsafePackage() hands it out.
  up->scope = make<Scope>(s, NoPos, NoPos, "package unsafe");
  up->complete = true;
  def(up->scope, make<TypeName>(NoPos, up, "Pointer", Typ[static_cast<int>(BasicKind::UnsafePointer)]));
  static const F ufuncs[] = {
      {"Add", BuiltinId::Add},       {"Alignof", BuiltinId::Alignof}, {"Offsetof", BuiltinId::Offsetof},
      {"Sizeof", BuiltinId::Sizeof}, {"Slice", BuiltinId::Slice},     {"SliceData", BuiltinId::SliceData},
      {"String", BuiltinId::String}, {"StringData", BuiltinId::StringData},
  };
  for (const F& f : ufuncs) def(up->scope, make<Builtin>(f.name, f.id, up));
  u->unsafePkg = up;
  return u;
}

Universe& get() {
  // A function-local static is initialized once even when threads race to it. build must not call
  // get or the accessors, as re-entering the initialization is undefined. Nothing frees the
  // result, so the pointers handed out stay valid through shutdown.
  static Universe* u = build();
  return *u;
}

}  // namespace

Scope* universe() { return get().scope; }
Package* unsafePackage() { return get().unsafePkg; }
Type* universeError() { return get().errorType; }
Type* universeComparable() { return get().comparableType; }
Type* universeAnyType() { return get().anyType; }
Object* universeIota() { return get().iota; }
Object* universeNil() { return get().nil; }

}  // namespace gotypes
