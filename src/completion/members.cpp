// Selector candidates from the type checker's objects: package scopes,
// fields through embedding and method sets.
#include "completion/members.h"

#include <set>

#include "base/strings.h"
#include "gosrc/token.h"
#include "gotypes/lookup.h"
#include "gotypes/methodset.h"
#include "gotypes/predicates.h"
#include "gotypes/typestring.h"
#include "typequery/cursor_query.h"

namespace completion {

using gotypes::ObjKind;
using gotypes::Type;
using gotypes::TypeKind;

namespace {

const char* kindOf(const gotypes::Object* obj) {
  switch (obj->kind) {
    case ObjKind::PkgName: return "package";
    case ObjKind::Const: return "const";
    case ObjKind::TypeName: return "type";
    case ObjKind::Var: return static_cast<const gotypes::Var*>(obj)->isField ? "field" : "var";
    case ObjKind::Func: {
      auto* f = static_cast<const gotypes::Func*>(obj);
      return f->sig() && f->sig()->recv ? "method" : "func";
    }
    case ObjKind::Builtin: return "builtin";
    case ObjKind::Nil: return "var";
    case ObjKind::Label: return "label";
  }
  return "var";
}

// What `type -info` writes after the object's kind and name.
std::string typeText(const gotypes::Object* obj) {
  gotypes::ByPackageName byName;  // package-level names by their package's name
  switch (obj->kind) {
    case ObjKind::PkgName:
    case ObjKind::Builtin:
    case ObjKind::Label: return "";
    case ObjKind::TypeName: {
      std::string text = gotypes::objectString(obj);
      std::string head = "type " + gotypes::qualifiedName(obj);
      if (!base::hasPrefix(text, head)) return "";
      return std::string(base::trimSpace(text.substr(head.size())));
    }
    default: return obj->type ? gotypes::typeString(obj->type) : "";
  }
}

bool reachable(const gotypes::Object* obj, const gotypes::Package* from) {
  return obj->exported() || obj->pkg == nullptr || obj->pkg == from;
}

gotypes::Struct* structOf(Type* t) {
  bool ptr = false;
  Type* u = gotypes::underlying(gotypes::deref(t, &ptr));
  return u != nullptr && u->kind == TypeKind::Struct ? static_cast<gotypes::Struct*>(u) : nullptr;
}

// Every field name of t and of the structs embedded in it, at any depth;
// an embedding cycle is walked once.
void fieldNames(Type* t, std::set<std::string_view>& names, std::set<const gotypes::Struct*>& seen) {
  gotypes::Struct* s = structOf(t);
  if (s == nullptr || !seen.insert(s).second) return;
  for (gotypes::Var* f : s->fields) {
    names.insert(f->name);
    if (f->embedded) fieldNames(f->type, names, seen);
  }
}

void methodNames(Type* t, std::set<std::string_view>& names) {
  for (const gotypes::Selection& s : gotypes::methodSet(t)) names.insert(s.obj->name);
}

// The candidates among names that a selector on t reaches from package
// from: found unambiguously, in the method set, and methods only when
// methodsOnly is set.
std::vector<Candidate> selected(Type* t, bool addressable, gotypes::Package* from,
                                const std::set<std::string_view>& names, bool methodsOnly) {
  std::vector<Candidate> out;
  for (std::string_view name : names) {
    if (name == "_") continue;
    gotypes::LookupResult r = gotypes::lookupFieldOrMethod(t, addressable, from, name);
    if (r.obj == nullptr || r.ambiguous || r.notInMethodSet) continue;
    if (methodsOnly && r.obj->kind != ObjKind::Func) continue;
    out.push_back(candidateOf(r.obj));
  }
  return out;
}

}  // namespace

Candidate candidateOf(const gotypes::Object* obj) {
  Candidate c{kindOf(obj), std::string(obj->name), typeText(obj), "", ""};
  if (obj->kind == ObjKind::PkgName) {
    if (auto* imp = static_cast<const gotypes::PkgName*>(obj)->imported) c.pkgPath = imp->path;
  } else if (obj->pkg != nullptr) {
    c.pkgPath = obj->pkg->path;
  }
  return c;
}

std::vector<Candidate> packageMembers(const gotypes::Package* pkg, const gotypes::Package* from) {
  std::vector<Candidate> out;
  if (pkg == nullptr || pkg->scope == nullptr) return out;
  // Another package read lazily (from the package cache) makes only its
  // exported objects, in the order of their names as it would make them all.
  if (pkg != from && pkg->scope->lazy) {
    for (std::string_view name : pkg->scope->declaredNames())
      if (gosrc::isExported(name))
        if (const gotypes::Object* obj = pkg->scope->lookup(name)) out.push_back(candidateOf(obj));
    return out;
  }
  for (const gotypes::Object* obj : pkg->scope->all()) {
    if (obj->name == "_" || (obj->kind == ObjKind::Func && obj->name == "init")) continue;
    if (obj->exported() || pkg == from) out.push_back(candidateOf(obj));
  }
  return out;
}

std::vector<Candidate> valueMembers(Type* t, bool addressable, gotypes::Package* from) {
  if (t == nullptr) return {};
  std::set<std::string_view> names;
  std::set<const gotypes::Struct*> seen;
  fieldNames(t, names, seen);
  methodNames(t, names);
  bool ptr = false;
  Type* base = gotypes::deref(t, &ptr);
  if (!ptr && base->kind != TypeKind::Pointer) methodNames(gotypes::make<gotypes::Pointer>(t), names);
  return selected(t, addressable, from, names, false);
}

std::vector<Candidate> typeMembers(Type* t, gotypes::Package* from) {
  if (t == nullptr) return {};
  std::set<std::string_view> names;
  methodNames(t, names);
  return selected(t, false, from, names, true);
}

std::vector<Candidate> literalFields(Type* t, const gotypes::Package* from) {
  std::vector<Candidate> out;
  Type* u = gotypes::underlying(t);
  if (u == nullptr || u->kind != TypeKind::Struct) return out;
  for (const gotypes::Var* f : static_cast<gotypes::Struct*>(u)->fields)
    if (f->name != "_" && reachable(f, from)) out.push_back(candidateOf(f));
  return out;
}

}  // namespace completion
