// The cursor lookup of package members: the field or method a selector
// names, given the left side as a type text or a package name.
#include "base/fmt.h"
#include "base/strings.h"
#include "goapi/walker.h"

namespace goapi {

using namespace gosrc;
using base::Error;

namespace {

// Resolves the right side of a selector or call to the field, method, function or package member
// it names. lookupSelector and lookupFunction both reduce the left text with baseText, then try
// their sources in a fixed order and return the first hit, so moving a step changes which of two
// same-named things wins. They feed each other: a selector that matches no field is retried as a
// method, and findStructFieldFunction calls lookupFunction again for embedded types. All three
// nest through lookupDepth, which ends types that refer to one another. They read localvar and
// typeParams, so statements before the cursor must be recorded first.
bool isFound(const Lookup& r) { return r.ok() && r->has_value(); }

// The type a text names for member lookups: no pointers, no type arguments.
std::string baseText(const std::string& t) { return stripTypeArgs(std::string(base::trimLeft(t, "*"))); }

}  // namespace

Lookup Walker::lookupSelector(const std::string& left, const std::string& sel) {
  NestGuard depth(lookupDepth);
  if (depth.tooDeep(1000)) return Error(base::sprintf("unknown selector expr ident: %s.%s", left, sel));
  std::string l = baseText(left);
  // A dotted text is split at its first dot, so "pkg.T" gives package pkg and type T. This branch
  // returns on each path, so the steps below deal only with undotted names.
  if (size_t dot = l.find('.'); dot != std::string::npos) {
    std::string pkg = l.substr(0, dot), T = l.substr(dot + 1);
    Package* P = findPackage(pkg);
    auto [fid, ftype] = findStructField(P ? P->findType(T) : nullptr, sel);
    if (fid)
      return foundInfo(Kind::Field, l + "." + sel, pkgRetType(pkg, nodeString(namelessType(ftype))), nullptr, fid);
    // A method value: x.Method without a call.
    Lookup m = lookupFunction(l, sel);
    if (isFound(m)) return m;
    return Error(base::sprintf("lookup unknown pkg type selector pkg: %s.%s %s", pkg, T, sel));
  }
  // The variable's type text takes the place of its name and the search starts again. The test
  // against l stops a variable whose type has the same text from repeating itself, and a type
  // parameter's value is left to lookupFunction, which searches the constraint.
  if (auto it = localvar.find(l); it != localvar.end() && it->second.T != l && !typeParams.count(it->second.X))
    return lookupSelector(it->second.T, sel);
  if (auto [fid, ftype] = findStructField(localStruct(l), sel); fid)
    return foundInfo(Kind::Field, l + "." + sel, nodeString(namelessType(ftype)), nullptr, fid);
  Resolved r = resolveName(l);
  if (r.index >= 0) {
    std::string T;
    if (r.type) {
      T = nodeString(namelessType(r.type));
    } else if (auto v = varValueType(r.value, r.index); v.ok()) {
      T = *v;
    }
    T = baseText(T);
    // Replaces a name in the types table by what it stands for, one step only: an entry A holding
    // pkg.B turns "A" into "pkg.B", so the field is then sought in pkg.
    if (auto it = curPackage->types.find(T); it != curPackage->types.end()) T = nodeString(namelessType(it->second));
    std::pair<Ident*, Expr*> field{nullptr, nullptr};
    // Stays empty for a type of the current package; the return below uses that to leave the
    // field's type text without a package name.
    std::string q;
    if (size_t d = T.find('.'); d == std::string::npos) {
      field = findStructField(curPackage->findType(T), sel);
    } else if (Package* P = findPackage(q = T.substr(0, d))) {
      field = findStructField(P->findType(T.substr(d + 1)), sel);
    }
    if (field.first) {
      std::string ft = nodeString(namelessType(field.second));
      return foundInfo(Kind::Field, T + "." + sel, q.empty() ? ft : pkgRetType(q, ft), nullptr, field.first);
    }
  }
  if (Package* P = findPackage(l)) {
    if (Node* n = P->findSelectorType(*this, sel)) {
      // A variable or constant of the package shows its type.
      std::string t = nodeString(namelessType(static_cast<Expr*>(n)));
      // findSelectorType answers these with an identifier that repeats the member's name, so its
      // text would be the name and the type has to come from the record.
      if (auto it = P->vars.find(sel); it != P->vars.end())
        t = it->second.T;
      else if (auto c = P->consts.find(sel); c != P->consts.end())
        t = c->second.T;
      return foundInfo(Kind::Type, l + "." + sel, pkgRetType(l, t), nullptr, n);
    }
  }
  if (auto [fid, ftype] = findStructField(curPackage->findType(l), sel); fid)
    return foundInfo(Kind::Field, l + "." + sel, nodeString(namelessType(ftype)), nullptr, fid);
  if (auto it = curPackage->types.find(l); it != curPackage->types.end()) {
    std::string t = nodeString(it->second);
    // An entry whose text equals its own name would recurse on itself, so it falls through to the
    // method search.
    if (t != l) return lookupSelector(t, sel);
  }
  Lookup m = lookupFunction(l, sel);
  if (isFound(m)) return m;
  return Error(base::sprintf("unknown selector expr ident: %s.%s", l, sel));
}

Lookup Walker::lookupFunction(const std::string& left, const std::string& fn) {
  NestGuard depth(lookupDepth);
  if (depth.tooDeep(1000)) return Error(base::sprintf("not lookup func %v.%v", left, fn));
  std::string l = baseText(left);
  if (Package* P = findPackage(l)) {
    if (Node* n = P->findCallFunc(*this, fn)) {
      auto* x = static_cast<Expr*>(n);
      return foundInfo(Kind::Func, l + "." + fn, nodeString(namelessType(x)), x, x);
    }
  }
  if (size_t dot = l.find('.'); dot != std::string::npos) {
    std::string pkg = l.substr(0, dot), T = l.substr(dot + 1);
    if (Package* P = findPackage(pkg)) {
      auto [id, ft] = P->findMethod(*this, T, fn);
      if (id) return foundInfo(Kind::Method, l + "." + fn, nodeString(namelessType(ft)), nullptr, id);
      // A field of function type, called.
      if (auto [fid, ftype] = findStructField(P->findType(T), fn); fid)
        return foundInfo(Kind::Field, l + "." + fn, pkgRetType(pkg, nodeString(namelessType(ftype))), nullptr, fid);
    }
    return Error(base::sprintf("not lookup pkg type function pkg: %s, %s. %s. %s", pkg, T, fn, left));
  }
  // Begins as the name itself, so a left side that resolves to no value is treated as a type name,
  // which is how embedded types arrive from findStructFieldFunction.
  std::string text = l;
  if (auto it = localvar.find(l); it != localvar.end()) {
    // A value of a type parameter has the methods of its constraint.
    auto tp = typeParams.find(it->second.X);
    if (tp != typeParams.end() && !tp->second.empty() && tp->second != l) return lookupFunction(tp->second, fn);
  }
  Resolved r = resolveName(l);
  if (r.index >= 0) {
    // The declared type comes first, then the value's type, then the package's record. A missing
    // value is made a failed result so that the last one still gets its turn.
    if (r.type) {
      text = nodeString(namelessType(r.type));
    } else if (auto v = r.value ? varValueType(r.value, r.index) : base::Result<std::string>(Error("")); v.ok()) {
      text = *v;
    } else if (Node* n = curPackage->findSelectorType(*this, l)) {
      text = nodeString(namelessType(static_cast<Expr*>(n)));
    }
    text = baseText(text);
    // A variable of another package's type has that package's methods.
    if (text.find('.') != std::string::npos) return lookupFunction(text, fn);
  }
  if (text == "error" && fn == "Error") return foundInfo(Kind::Builtin, "error.Error", "()string", nullptr, nullptr);
  std::string key = text + "." + fn;
  if (auto it = curPackage->functions.find(key); it != curPackage->functions.end())
    return foundInfo(Kind::Method, key, nodeString(namelessType(it->second.ft)), nullptr, it->second.ft);
  if (auto st = curPackage->structs.find(text); st != curPackage->structs.end()) {
    Lookup promoted = findStructFieldFunction(st->second, fn);
    if (!promoted.ok() || promoted->has_value()) return promoted;
    if (auto [fid, ftype] = findStructField(st->second, fn); fid) {
      auto t = varValueType(ftype, 0);
      return foundInfo(Kind::Field, key, t.ok() ? *t : nodeString(ftype), nullptr, fid);
    }
  }
  if (auto [id, ft] = curPackage->findMethod(*this, text, fn); id)
    return foundInfo(Kind::Method, key, nodeString(namelessType(ft)), nullptr, id);
  if (Package* P = findPackage(text)) {
    if (Node* n = P->findCallFunc(*this, fn)) {
      auto* x = static_cast<Expr*>(n);
      return foundInfo(Kind::Func, key, nodeString(namelessType(x)), x, x);
    }
    return Error(base::sprintf("not find pkg func0 %v.%v", text, fn));
  }
  return Error(base::sprintf("not lookup func %v.%v", text, fn));
}

Lookup Walker::findStructFieldFunction(Expr* t, const std::string& sel) {
  auto* st = as<StructType>(t);
  if (st == nullptr || st->fields == nullptr) return notFound();
  NestGuard depth(lookupDepth);
  if (depth.tooDeep(1000)) return notFound();
  for (Field* f : st->fields->list) {
    if (!f->names.empty()) continue;
    Expr* e = f->type;
    // Embedded through a pointer, or an instantiated generic type: the same methods.
    if (auto* s = as<StarExpr>(e)) e = s->x;
    // *Base[K, V] loses its star, then its argument list, and leaves Base.
    if (auto* ix = as<IndexExpr>(e)) e = ix->x;
    if (auto* il = as<IndexListExpr>(e)) e = il->x;
    std::string name;
    if (auto* id = as<Ident>(e)) {
      if (curPackage->findType(std::string(id->name))) name = std::string(id->name);
    } else if (auto* se = as<SelectorExpr>(e); se && is<Ident>(se->x)) {
      std::string pkg(static_cast<Ident*>(se->x)->name), T(se->sel->name);
      if (Package* P = findPackage(pkg); P && P->findType(T)) name = pkg + "." + T;
    } else {
      logv(base::sprintf("unable to handle embedded %s", std::string(typeName(e))));
    }
    if (name.empty()) continue;
    Lookup r = lookupFunction(name, sel);
    // A failed lookup in one embedded type is dropped so that the next field is tried; the first
    // hit in field order wins.
    if (isFound(r)) return r;
  }
  return notFound();
}

}  // namespace goapi
