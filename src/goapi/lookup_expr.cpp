// The cursor lookup through expressions: descend to the child that holds
// the cursor and resolve names against local variables, the walked package
// and the packages it imports.
#include "base/fmt.h"
#include "base/strings.h"
#include "goapi/walker.h"
#include "gosrc/parser.h"

namespace goapi {

using namespace gosrc;
using base::Error;

namespace {

bool isPredeclaredType(const std::string& n) { return isBuiltinType(n) || n == "any" || n == "comparable"; }

// The predeclared functions and constants: no declaration to show.
const char* predeclaredValueType(const std::string& n) {
  // Three answers: an empty string for a function, a type text for a constant, null for a name
  // that is not predeclared. lookupCallee uses the difference to accept len and refuse true.
  static const char* const funcs[] = {"append", "cap",   "clear", "close",   "complex", "copy",
                                      "delete", "imag",  "len",   "make",    "max",     "min",
                                      "new",    "panic", "print", "println", "real",    "recover"};
  for (const char* f : funcs)
    if (n == f) return "";
  if (n == "true" || n == "false") return "bool";
  if (n == "iota") return "int";
  if (n == "nil") return "nil";
  return nullptr;
}

// Type parameters sit in localvar beside the variables; an entry whose expression is a key of
// typeParams is reported as a type.
Lookup localName(Walker& w, Ident* id, const ExprType& v) {
  std::string name(id->name);
  if (auto tp = w.typeParams.find(v.X); tp != w.typeParams.end())
    return foundInfo(Kind::Type, name, tp->second, id, v.X);
  return foundInfo(Kind::Var, name, v.T, id, v.X);
}

// A type declared in a function body, which hides the package's.
Lookup localType(Ident* id, TypeSpec* ts) {
  // The kinds and type texts match those lookupIdent gives for package types, so callers need not
  // know where a type was declared.
  std::string n(id->name);
  if (is<StructType>(ts->type)) return foundInfo(Kind::Struct, n, "struct", id, ts->type);
  if (is<InterfaceType>(ts->type)) return foundInfo(Kind::Interface, n, "interface", id, ts->type);
  return foundInfo(Kind::Type, n, n, id, ts->type);
}

// The order follows Go's scopes: function body, package, imports, then predeclared names. A
// package function named max is thus found before the builtin. Methods cannot match here, as their
// keys contain a dot and an identifier has none.
Lookup lookupIdent(Walker& w, Ident* id) {
  std::string n(id->name);
  Package* pkg = w.curPackage;
  if (auto it = w.localvar.find(n); it != w.localvar.end()) return localName(w, id, it->second);
  if (auto it = w.localTypes.find(n); it != w.localTypes.end()) return localType(id, it->second);
  if (auto it = pkg->interfaces.find(n); it != pkg->interfaces.end())
    return foundInfo(Kind::Interface, n, "interface", id, it->second);
  if (auto it = pkg->structs.find(n); it != pkg->structs.end())
    return foundInfo(Kind::Struct, n, "struct", id, it->second);
  if (auto it = pkg->types.find(n); it != pkg->types.end()) return foundInfo(Kind::Type, n, n, id, it->second);
  if (auto it = pkg->vars.find(n); it != pkg->vars.end())
    return foundInfo(Kind::Var, n, it->second.T, id, it->second.X);
  if (auto it = pkg->consts.find(n); it != pkg->consts.end())
    return foundInfo(Kind::Const, n, it->second.T, id, it->second.X);
  if (auto it = pkg->functions.find(n); it != pkg->functions.end())
    return foundInfo(Kind::Func, n, w.nodeString(w.namelessType(it->second.ft)), id, it->second.ft);
  if (Package* p = w.findPackage(n)) return foundInfo(Kind::Import, n, p->name, id, nullptr);
  if (isPredeclaredType(n)) return foundInfo(Kind::Builtin, n, "", id, nullptr);
  if (const char* t = predeclaredValueType(n)) return foundInfo(Kind::Builtin, n, t, id, nullptr);
  return Error(base::sprintf("lookup unknown ident %v", n));
}

// The callee of a call: constants and package names call nothing.
Lookup lookupCallee(Walker& w, Ident* id, CallExpr* call) {
  // Variables and functions are tried before types, and a type is still accepted because T(x) is a
  // conversion.
  std::string n(id->name);
  Package* pkg = w.curPackage;
  if (auto it = w.localvar.find(n); it != w.localvar.end()) return localName(w, id, it->second);
  if (auto it = w.localTypes.find(n); it != w.localTypes.end()) return localType(id, it->second);
  if (auto it = pkg->vars.find(n); it != pkg->vars.end())
    return foundInfo(Kind::Var, n, it->second.T, call, it->second.X);
  if (auto it = pkg->functions.find(n); it != pkg->functions.end())
    return foundInfo(Kind::Func, n, w.nodeString(w.namelessType(it->second.ft)), id, it->second.ft);
  if (auto it = pkg->interfaces.find(n); it != pkg->interfaces.end())
    return foundInfo(Kind::Interface, n, "interface", id, it->second);
  if (auto it = pkg->structs.find(n); it != pkg->structs.end())
    return foundInfo(Kind::Struct, n, "struct", id, it->second);
  if (auto it = pkg->types.find(n); it != pkg->types.end()) return foundInfo(Kind::Type, n, n, id, it->second);
  if (isPredeclaredType(n)) return foundInfo(Kind::Builtin, n, "", id, nullptr);
  if (const char* t = predeclaredValueType(n); t && *t == 0) return foundInfo(Kind::Builtin, n, "", id, nullptr);
  return Error(base::sprintf("lookup unknown ident %v", n));
}

// Wrappers are added from the inside out: for [][]int the lookup of int returns int, the inner
// array makes it []int and the outer one [][]int. An empty type text stays empty, and errors and
// empty results pass through unchanged.
Lookup prefixed(Lookup r, std::optional<Kind> k, const std::string& prefix, Expr* x) {
  if (!r.ok() || !r->has_value()) return r;
  TypeInfo& t = **r;
  // On the package name of *pkg.T the cursor is on no type.
  if (t.kind == Kind::Import) return r;
  if (k) t.kind = *k;
  t.name = prefix + t.name;
  if (!t.type.empty()) t.type = prefix + t.type;
  if (x) t.x = x;
  return r;
}

// The element type text of a composite literal of type text t: what an
// element literal without a type of its own is.
std::string elementType(Walker& w, const std::string& t) {
  if (t.empty()) return "";
  // Adding braces turns the type text into a composite literal the parser accepts:
  // map[string]Point becomes map[string]Point{}, whose value type is Point. A plain name such as
  // Points parses to an identifier, which has no element, so the result is empty.
  ExprResult r = parseExprFrom(w.fset, "", t + "{}", 0);
  auto* cl = r.errors.empty() ? as<CompositeLit>(r.expr) : nullptr;
  Expr* e = nullptr;
  if (cl && is<ArrayType>(cl->type)) e = static_cast<ArrayType*>(cl->type)->elt;
  if (cl && is<MapType>(cl->type)) e = static_cast<MapType*>(cl->type)->value;
  return e ? w.nodeString(e) : "";
}

// Declared early because lookupElement and lookupCompositeLit call each other, peeling one level
// per round. In [][]Point{{{X: 1}}} the implied type goes from []Point to Point, where X can be
// found as a field.
Lookup lookupCompositeLit(Walker& w, CompositeLit* cl, Pos p, const std::string& implied);

// An element that holds the cursor; a literal without a type takes the
// literal's element type.
Lookup lookupElement(Walker& w, Expr* e, Pos p, const std::string& elem) {
  // The caller has already checked that the cursor is in e. The value of a key-value pair needs
  // its own check below, since the cursor may be on the key, which lookupExpr handles.
  if (auto* c = as<CompositeLit>(e); c && c->type == nullptr) return lookupCompositeLit(w, c, p, elem);
  if (auto* kv = as<KeyValueExpr>(e)) {
    if (auto* c = as<CompositeLit>(kv->value); c && c->type == nullptr && inRange(c, p))
      return lookupCompositeLit(w, c, p, elem);
  }
  return w.lookupExpr(e, p);
}

Lookup lookupCompositeLit(Walker& w, CompositeLit* cl, Pos p, const std::string& implied) {
  std::string t = implied;
  if (cl->type) {
    if (inRange(cl->type, p)) return w.lookupExpr(cl->type, p);
    // If the type can't be worked out the text is left empty: field keys are then not recognized,
    // but the elements are still searched.
    auto r = w.varValueType(cl, 0);
    t = r.ok() ? *r : "";
  }
  // The keys of a struct literal are its fields; element literals without
  // a type of their own are looked up as literals of the element type.
  std::string elem = elementType(w, t);
  // In []*Point{{X: 1}} the element type is *Point although the literal builds a Point, so the
  // star goes before the struct is searched. Type arguments go too, as Pair[int] is recorded as
  // Pair.
  std::string name = stripTypeArgs(std::string(base::trimLeft(t, "*")));
  StructType* st = nullptr;
  std::string pkgName;
  if (size_t dot = name.find('.'); dot != std::string::npos) {
    pkgName = name.substr(0, dot);
    if (Package* pk = w.findPackage(pkgName))
      if (auto it = pk->structs.find(name.substr(dot + 1)); it != pk->structs.end()) st = it->second;
  } else if ((st = w.localStruct(name)) == nullptr) {
    // Reached only when the function body declares no struct of that name, because a local type
    // hides the package's.
    if (auto it = w.curPackage->structs.find(name); it != w.curPackage->structs.end()) st = it->second;
  }
  for (Expr* e : cl->elts) {
    if (!inRange(e, p)) continue;
    auto* kv = as<KeyValueExpr>(e);
    auto* key = kv ? as<Ident>(kv->key) : nullptr;
    // Without a known struct the key is an ordinary expression, as in a map literal, and is looked
    // up like any other element. The same happens when the struct has no such field.
    if (st && key && inRange(key, p)) {
      auto [fieldId, fieldType] = w.findStructField(st, std::string(key->name));
      if (fieldId) {
        std::string ft = w.nodeString(w.namelessType(fieldType));
        // A field's type is written as its own package sees it, so for a struct from an import
        // pkgRetType is given the package name to adapt the text.
        if (!pkgName.empty()) ft = w.pkgRetType(pkgName, ft);
        return foundInfo(Kind::Field, name + "." + std::string(key->name), ft, key, fieldId);
      }
    }
    return lookupElement(w, e, p, elem);
  }
  // The cursor is on a brace or between elements, so the literal's own type is the answer; a
  // literal without one has nothing to report.
  return cl->type ? w.lookupExpr(cl->type, p) : notFound();
}

Lookup lookupSelectorExpr(Walker& w, SelectorExpr* se, Pos p) {
  std::string sel(se->sel->name);
  Expr* x = se->x;
  // Left of the dot only the operand matters. Past this point the cursor is on the selected name.
  // A plain identifier is handed on by name, since it may be a package; any other operand must
  // first be reduced to its type, so for c in a.b.c the type of a.b is used.
  if (inRange(x, p)) return w.lookupExpr(x, p);
  if (auto* id = as<Ident>(x)) return w.lookupSelector(std::string(id->name), sel);
  auto t = w.varValueType(x, 0);
  if (!t.ok()) {
    if (is<SelectorExpr>(x)) return t.error();
    return Error(
        base::sprintf("unknown lookup selector expr: %s %s.%s", std::string(typeName(x)), w.nodeString(x), sel));
  }
  return w.lookupSelector(*t, sel);
}

Lookup lookupCall(Walker& w, CallExpr* call, Pos p) {
  // Arguments go first, so in f(g(x)) a cursor on g answers for g. A cursor outside all arguments,
  // even on a parenthesis, is answered by the callee.
  for (Expr* a : call->args)
    if (inRange(a, p)) return w.lookupExpr(a, p);
  Expr* f = call->fun;
  // A generic function's instantiation F[int](x) calls F.
  while (is<IndexExpr>(f) || is<IndexListExpr>(f)) {
    if (auto* ix = as<IndexExpr>(f)) {
      // Inside the brackets the type argument is the target; otherwise the brackets are peeled off
      // and the loop goes on with what precedes them.
      if (inRange(ix->index, p)) return w.lookupExpr(ix->index, p);
      f = ix->x;
    } else {
      auto* il = static_cast<IndexListExpr*>(f);
      for (Expr* e : il->indices)
        if (inRange(e, p)) return w.lookupExpr(e, p);
      f = il->x;
    }
  }
  switch (f ? f->kind : NodeKind::BadExpr) {
    case NodeKind::ParenExpr: return w.lookupExpr(static_cast<ParenExpr*>(f)->x, p);
    case NodeKind::FuncLit: {
      auto* fl = static_cast<FuncLit*>(f);
      if (inRange(fl->body, p)) return w.lookupFuncBody(fl->body, p);
      return w.lookupExpr(fl, p);
    }
    case NodeKind::Ident: return lookupCallee(w, static_cast<Ident*>(f), call);
    case NodeKind::SelectorExpr: {
      auto* se = static_cast<SelectorExpr*>(f);
      std::string sel(se->sel->name);
      if (inRange(se->x, p)) return w.lookupExpr(se->x, p);
      if (auto* id = as<Ident>(se->x)) {
        // Resolves the operand although the cursor is on the selected name; lookupIdent ignores
        // the position, so this works.
        Lookup rx = w.lookupExpr(id, p);
        if (!rx.ok()) return rx;
        std::string T(id->name);
        // A type or package name stands for itself, a value for its type.
        if (rx->has_value()) {
          const TypeInfo& xi = **rx;
          // These kinds carry a type text such as struct or interface, which is no name to search
          // by, so the identifier itself is kept. For a variable b of type Buffer, T becomes
          // Buffer.
          bool named = xi.kind == Kind::Import || xi.kind == Kind::Struct || xi.kind == Kind::Interface;
          if (!named && !xi.type.empty()) T = xi.type;
        }
        // With T as Buffer the key Buffer.Len matches what peekFuncDecl stored. With *Buffer the
        // key misses, and lookupFunction gets the name without the star. For fmt.Println the key
        // misses as well and lookupFunction gets fmt.
        std::string key = T + "." + sel;
        if (auto it = w.curPackage->functions.find(key); it != w.curPackage->functions.end())
          return foundInfo(Kind::Method, key, w.nodeString(w.namelessType(it->second.ft)), se, it->second.ft);
        return w.lookupFunction(std::string(base::trimLeft(T, "*")), sel);
      }
      auto t = w.varValueType(se->x, 0);
      if (!t.ok()) return t.error();
      return w.lookupFunction(*t, sel);
    }
    // Conversions to a type literal.
    case NodeKind::ArrayType:
    case NodeKind::MapType:
    case NodeKind::ChanType:
    case NodeKind::FuncType:
    case NodeKind::InterfaceType:
    case NodeKind::StructType:
    case NodeKind::StarExpr: return w.lookupExpr(f, p);
    default: return Error(base::sprintf("not find call %v %s", w.nodeString(f), std::string(typeName(f))));
  }
}

Lookup lookupFuncLit(Walker& w, FuncLit* fl, Pos p) {
  if (inRange(fl->type, p)) return w.lookupExpr(fl->type, p);
  // The cursor is not in the signature here, so this call is made for its side effect: it records
  // the parameters and results before the body is searched.
  Lookup r = w.lookupFuncType(fl->type, p);
  if (!r.ok()) return r;
  if (!w.varValueType(fl, 0).ok()) return notFound();
  return w.lookupFuncBody(fl->body, p);
}

// Fields of struct and interface literals: the cursor in a member's type.
Lookup lookupMembers(Walker& w, FieldList* fl, Pos p, bool* done) {
  *done = false;
  // A member's type can hold the cursor and still yield nothing. The done flag separates that case
  // from a cursor outside every member type, where the caller reports the whole literal.
  if (fl == nullptr) return notFound();
  for (Field* f : fl->list)
    if (inRange(f->type, p)) {
      *done = true;
      return w.lookupExpr(f->type, p);
    }
  return notFound();
}

}  // namespace

std::string stripTypeArgs(const std::string& t) {
  size_t b = t.find('[');
  // Only a bracket after a name, closed at the very end, counts as type arguments: Pair[int]
  // becomes Pair, while []int and map[string]int stay whole. Empty text has no bracket and returns
  // before back() is called.
  if (b == std::string::npos || b == 0 || t.back() != ']') return t;
  return t.substr(0, b);
}

// Has two roles. A cursor in a parameter or result, even on its name, is answered with that
// field's type. Otherwise the fields are recorded and nothing is found, which lookupFuncLit takes
// as leave to go on to the body.
Lookup Walker::lookupFuncType(FuncType* ft, Pos p) {
  if (ft == nullptr) return notFound();
  for (FieldList* fl : {ft->params, ft->results}) {
    if (fl == nullptr) continue;
    for (Field* f : fl->list)
      if (inRange(f, p)) return lookupExpr(f->type, p);
  }
  recordFields(ft->params);
  recordFields(ft->results);
  return notFound();
}

// Follows named types to the last one. With type A B and type B int, A leads to B, B leads to int,
// and int is not in types, so the result is int. Structs and interfaces are kept in other maps, so
// asking for one directly gives no result, though a type defined from a struct S yields S.
std::optional<ExprType> Walker::isType(const std::string& text) {
  std::string t = text;
  Package* pkg = curPackage;
  std::string qual;
  if (size_t dot = t.find('.'); dot != std::string::npos) {
    qual = t.substr(0, dot);
    pkg = findPackage(qual);
    t = t.substr(dot + 1);
  }
  if (pkg == nullptr) return std::nullopt;
  // Chains of named types end at the first text that is no type name here;
  // a chain that loops (only in code that does not compile) ends too.
  for (int i = 0; i < 100; i++) {
    auto it = pkg->types.find(t);
    if (it == pkg->types.end()) return std::nullopt;
    std::string next = nodeString(it->second);
    // A type naming itself would never advance, so it ends the chain at once; longer loops run
    // into the limit of 100.
    if (pkg->types.count(next) && next != t) {
      t = next;
      continue;
    }
    // The text was read inside the other package, so pkgRetType is given the qualifier for the
    // caller's view.
    return ExprType{it->second, qual.empty() ? next : pkgRetType(qual, next)};
  }
  return std::nullopt;
}

// Each case goes down to the child holding the cursor and returns what that finds. An error means
// the lookup failed, while notFound means there is nothing to show at this position.
Lookup Walker::lookupExpr(Expr* e, Pos p) {
  if (e == nullptr) return notFound();
  NestGuard depth(lookupDepth);
  // lookupDepth belongs to the walker, so it also counts nesting that passes through the helpers
  // above, and a very deep expression ends in an error before it can exhaust the stack.
  if (depth.tooDeep(1000)) return Error("lookup nests too deeply");
  logv(base::sprintf("lookup expr %v %s", nodeString(e), std::string(typeName(e))));
  switch (e->kind) {
    case NodeKind::Ident: return lookupIdent(*this, static_cast<Ident*>(e));
    case NodeKind::BasicLit: {
      auto* b = static_cast<BasicLit*>(e);
      const char* t = nullptr;
      // These are the default types Go gives untyped constants, hence rune for a character
      // literal.
      switch (b->litKind) {
        case Token::INT: t = "int"; break;
        case Token::FLOAT: t = "float64"; break;
        case Token::IMAG: t = "complex128"; break;
        case Token::CHAR: t = "rune"; break;
        case Token::STRING: t = "string"; break;
        default: return Error(base::sprintf("unknown basic literal kind %s", dumpNode(e)));
      }
      std::string name(b->value);
      if (name.size() > 127) name = name.substr(0, 128) + "...";
      // A raw string's lines would break the report's lines.
      if (size_t nl = name.find('\n'); nl != std::string::npos) name = name.substr(0, nl) + "...";
      return foundInfo(Kind::Builtin, name, t, e, e);
    }
    case NodeKind::ParenExpr: return lookupExpr(static_cast<ParenExpr*>(e)->x, p);
    case NodeKind::StarExpr: return prefixed(lookupExpr(static_cast<StarExpr*>(e)->x, p), std::nullopt, "*", e);
    // The operator is ignored: &x answers for x.
    case NodeKind::UnaryExpr: return lookupExpr(static_cast<UnaryExpr*>(e)->x, p);
    case NodeKind::BinaryExpr: {
      auto* x = static_cast<BinaryExpr*>(e);
      if (inRange(x->x, p)) return lookupExpr(x->x, p);
      if (inRange(x->y, p)) return lookupExpr(x->y, p);
      // On the operator itself neither operand holds the cursor.
      return notFound();
    }
    case NodeKind::KeyValueExpr: {
      auto* x = static_cast<KeyValueExpr*>(e);
      // Keys of known structs were already caught in lookupCompositeLit, so a key arriving here is
      // treated as an ordinary expression.
      if (inRange(x->key, p)) return lookupExpr(x->key, p);
      if (inRange(x->value, p)) return lookupExpr(x->value, p);
      return Error(base::sprintf("not lookupExpr %v %s", nodeString(e), std::string(typeName(e))));
    }
    case NodeKind::IndexExpr: {
      auto* x = static_cast<IndexExpr*>(e);
      if (inRange(x->index, p)) return lookupExpr(x->index, p);
      return lookupExpr(x->x, p);
    }
    case NodeKind::IndexListExpr: {
      auto* x = static_cast<IndexListExpr*>(e);
      for (Expr* i : x->indices)
        if (inRange(i, p)) return lookupExpr(i, p);
      return lookupExpr(x->x, p);
    }
    case NodeKind::SliceExpr: {
      auto* x = static_cast<SliceExpr*>(e);
      for (Expr* b : {x->high, x->low, x->max})
        if (inRange(b, p)) return lookupExpr(b, p);
      // Off every bound, on a bracket or colon for example, the sliced operand answers.
      return lookupExpr(x->x, p);
    }
    case NodeKind::TypeAssertExpr: {
      auto* x = static_cast<TypeAssertExpr*>(e);
      if (inRange(x->x, p)) return lookupExpr(x->x, p);
      // In a type switch x.(type) has no type node; the null check at the top turns that into
      // notFound.
      return lookupExpr(x->type, p);
    }
    case NodeKind::Ellipsis:
      // For ...int the result is named ...int. The dots in [...]int have no element type, so that
      // lookup finds nothing and prefixed passes it through.
      return prefixed(lookupExpr(static_cast<Ellipsis*>(e)->elt, p), Kind::Array, "...", nullptr);
    case NodeKind::ArrayType: {
      auto* x = static_cast<ArrayType*>(e);
      if (inRange(x->len, p)) return lookupExpr(x->len, p);
      // The length is not carried over: [4]int is reported as []int.
      return prefixed(lookupExpr(x->elt, p), Kind::Array, "[]", nullptr);
    }
    case NodeKind::MapType: {
      auto* x = static_cast<MapType*>(e);
      if (inRange(x->key, p)) return lookupExpr(x->key, p);
      if (inRange(x->value, p)) return lookupExpr(x->value, p);
      // The cursor is on neither key nor value, so the whole map type is reported, with an empty
      // type text if it can't be worked out.
      auto t = varValueType(e, 0);
      return foundInfo(Kind::Map, nodeString(e), t.ok() ? *t : "", e, e);
    }
    case NodeKind::ChanType: {
      auto* x = static_cast<ChanType*>(e);
      if (inRange(x->value, p)) return lookupExpr(x->value, p);
      auto t = varValueType(e, 0);
      return foundInfo(Kind::Chan, nodeString(e), t.ok() ? *t : "", e, e);
    }
    case NodeKind::InterfaceType: {
      bool done;
      Lookup r = lookupMembers(*this, static_cast<InterfaceType*>(e)->methods, p, &done);
      // Needed even when r is empty, or a cursor inside a member's type would be answered with the
      // whole interface.
      if (done) return r;
      return foundInfo(Kind::Interface, nodeString(e), "interface{}", e, e);
    }
    case NodeKind::StructType: {
      bool done;
      Lookup r = lookupMembers(*this, static_cast<StructType*>(e)->fields, p, &done);
      if (done) return r;
      return foundInfo(Kind::Struct, nodeString(e), "struct", e, e);
    }
    case NodeKind::FuncType: return lookupFuncType(static_cast<FuncType*>(e), p);
    case NodeKind::FuncLit: return lookupFuncLit(*this, static_cast<FuncLit*>(e), p);
    // No implied type here: a literal that leaves out its type gets one from lookupElement, which
    // calls lookupCompositeLit directly.
    case NodeKind::CompositeLit: return lookupCompositeLit(*this, static_cast<CompositeLit*>(e), p, "");
    case NodeKind::SelectorExpr: return lookupSelectorExpr(*this, static_cast<SelectorExpr*>(e), p);
    case NodeKind::CallExpr: return lookupCall(*this, static_cast<CallExpr*>(e), p);
    // The parser puts this node where it could not read an expression, so broken source gives an
    // empty result and no error.
    case NodeKind::BadExpr: return notFound();
    default: return Error(base::sprintf("not lookupExpr %v %s", nodeString(e), std::string(typeName(e))));
  }
}

}  // namespace goapi
