#include <algorithm>

#include "gosrc/token.h"
#include "gotypes/types.h"

namespace gotypes {

gosrc::Arena& arena() {
  // Never destroyed: checked packages are shared until the process exits,
  // and exit paths must not run the destructors of half-built graphs.
  static gosrc::Arena* a = new gosrc::Arena;
  return *a;
}

bool Object::exported() const { return gosrc::isExported(name); }

std::string Object::id() const {
  if (exported()) return std::string(name);
  std::string s = pkg ? pkg->path : std::string("_");
  s += '.';
  s += name;
  return s;
}

bool TypeName::isAlias() const {
  if (!type) return false;
  switch (type->kind) {
    case TypeKind::Named: return static_cast<Named*>(type)->obj != this;
    case TypeKind::TypeParam: return static_cast<TypeParam*>(type)->obj != this;
    case TypeKind::Basic: {
      // Predeclared basic types are their own names; byte and rune and
      // any other name for a basic type is an alias.
      auto* b = static_cast<Basic*>(type);
      if (pkg != nullptr) return true;
      return b->name != name || b == universeByte || b == universeRune;
    }
    default: return true;
  }
}

Object* Scope::lookup(std::string_view name) const {
  auto it = index.find(name);
  return it == index.end() ? nullptr : it->second;
}

Object* Scope::lookupParent(std::string_view name, Pos p, Scope** where) const {
  for (const Scope* s = this; s; s = s->parent) {
    Object* o = s->lookup(name);
    if (o && (p == NoPos || o->scopePos == NoPos || o->scopePos <= p)) {
      if (where) *where = const_cast<Scope*>(s);
      return o;
    }
  }
  if (where) *where = nullptr;
  return nullptr;
}

Object* Scope::insert(Object* obj) {
  auto [it, fresh] = index.emplace(obj->name, obj);
  if (!fresh) return it->second;
  elems.push_back(obj);
  if (!obj->parent) obj->parent = this;
  return nullptr;
}

std::vector<std::string_view> Scope::names() const {
  std::vector<std::string_view> out;
  out.reserve(elems.size());
  for (Object* o : elems) out.push_back(o->name);
  std::sort(out.begin(), out.end());
  return out;
}

Scope* newScope(Scope* parent, Pos pos, Pos end, std::string_view comment) {
  Scope* s = make<Scope>(parent, pos, end, comment);
  // The universe is shared by every package; it keeps no children.
  if (parent && parent != universe()) parent->children.push_back(s);
  return s;
}

Package* newPackage(std::string path, std::string name) {
  Package* p = make<Package>();
  p->path = std::move(path);
  p->name = std::move(name);
  p->scope = newScope(universe(), NoPos, NoPos, "package");
  return p;
}

}  // namespace gotypes
