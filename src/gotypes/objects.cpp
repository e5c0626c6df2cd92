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

Type* aliasableCopy(Type* t) {
  if (!t) return nullptr;
  Type* c = nullptr;
  switch (t->kind) {
    case TypeKind::Basic: c = make<Basic>(*static_cast<Basic*>(t)); break;
    case TypeKind::Pointer: c = make<Pointer>(*static_cast<Pointer*>(t)); break;
    case TypeKind::Array: c = make<Array>(*static_cast<Array*>(t)); break;
    case TypeKind::Slice: c = make<Slice>(*static_cast<Slice*>(t)); break;
    case TypeKind::Map: c = make<Map>(*static_cast<Map*>(t)); break;
    case TypeKind::Chan: c = make<Chan>(*static_cast<Chan*>(t)); break;
    case TypeKind::Struct: c = make<Struct>(*static_cast<Struct*>(t)); break;
    case TypeKind::Signature: c = make<Signature>(*static_cast<Signature*>(t)); break;
    case TypeKind::Interface: c = make<Interface>(*static_cast<Interface*>(t)); break;
    case TypeKind::Named: {
      // Named types are identical by their origin (and arguments): a copy
      // of a complete one (or of such a copy, named by another alias) stands
      // for it. A non-generic one still being declared (an alias written
      // inside its declaration names it) gets a copy that reads its
      // underlying type and methods once they are known, as an instance
      // does. A generic or predeclared one keeps its name.
      auto* n = static_cast<Named*>(t);
      Named* decl = n->orig;
      if (n->targs.empty() && decl && (decl == n || n->alias) && decl->resolving && decl->tparams.empty() &&
          decl->obj && decl->obj->pkg) {
        auto* late = make<Named>();
        late->obj = decl->obj;
        late->orig = decl;
        late->expanded = false;
        c = late;
        break;
      }
      if (n->targs.empty() && (!n->orig || (n->orig != n && !n->alias) || !n->tparams.empty() || !n->underlying ||
                               n->resolving || !n->obj || !n->obj->pkg))
        return nullptr;
      c = make<Named>(*n);
      break;
    }
    default: return nullptr;
  }
  c->alias = nullptr;
  return c;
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

uint64_t NameIndex::hash(std::string_view name) {
  // FNV-1a: names are short.
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : name) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

size_t NameIndex::slotOf(std::string_view name, uint64_t h) const {
  size_t mask = slots_.size() - 1;
  size_t i = static_cast<size_t>(h) & mask;
  while (slots_[i].obj && (slots_[i].hash != h || slots_[i].obj->name != name)) i = (i + 1) & mask;
  return i;
}

Object* NameIndex::find(std::string_view name, uint64_t h) const {
  if (size_ == 0) return nullptr;
  return slots_[slotOf(name, h)].obj;
}

Object* NameIndex::insert(Object* obj) {
  if ((size_ + 1) * 2 > slots_.size()) grow();
  uint64_t h = hash(obj->name);
  Slot& s = slots_[slotOf(obj->name, h)];
  if (s.obj) return s.obj;
  s = Slot{h, obj};
  size_++;
  return nullptr;
}

void NameIndex::grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 8 : old.size() * 2, Slot{});
  for (const Slot& s : old)
    if (s.obj) slots_[slotOf(s.obj->name, s.hash)] = s;
}

void NameIndex::erase(std::string_view name) {
  if (size_ == 0) return;
  size_t mask = slots_.size() - 1;
  size_t i = slotOf(name, hash(name));
  if (!slots_[i].obj) return;
  slots_[i] = Slot{};
  size_--;
  // Moves later members of the probe run back into the gap, so that no
  // lookup stops early at it.
  for (size_t j = (i + 1) & mask; slots_[j].obj; j = (j + 1) & mask) {
    size_t home = static_cast<size_t>(slots_[j].hash) & mask;
    bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
    if (between) continue;
    slots_[i] = slots_[j];
    slots_[j] = Slot{};
    i = j;
  }
}

Object* Scope::lookup(std::string_view name) const {
  Object* o = index.find(name);
  return o || !lazy ? o : lazy->resolve(name);
}

const std::vector<Object*>& Scope::all() const {
  if (lazy) lazy->resolveAll();
  return elems;
}

Object* Scope::lookupParent(std::string_view name, Pos p, Scope** where) const {
  uint64_t h = NameIndex::hash(name);
  for (const Scope* s = this; s; s = s->parent) {
    Object* o = s->index.find(name, h);
    if (o && (p == NoPos || o->scopePos == NoPos || o->scopePos <= p)) {
      if (where) *where = const_cast<Scope*>(s);
      return o;
    }
  }
  if (where) *where = nullptr;
  return nullptr;
}

Object* Scope::insert(Object* obj) {
  if (Object* alt = index.insert(obj)) return alt;
  elems.push_back(obj);
  if (!obj->parent) obj->parent = this;
  return nullptr;
}

std::vector<std::string_view> Scope::names() const {
  std::vector<std::string_view> out;
  out.reserve(all().size());
  for (Object* o : elems) out.push_back(o->name);
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string_view> Scope::declaredNames() const { return lazy ? lazy->declaredNames() : names(); }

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
