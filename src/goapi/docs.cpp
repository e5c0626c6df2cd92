// The documentation step of the API walker: which functions and methods a
// package shows (promoted methods through embedding included), and the
// removal of unexported declarations from the trees in the default mode,
// which later lookups from other packages see.
#include <map>
#include <set>

#include "base/strings.h"
#include "goapi/walker.h"

namespace goapi {

using namespace gosrc;

namespace {

// Decides which functions, types and methods a package shows, then, unless allDecls is set, cuts
// the unexported declarations out of the syntax trees in place. read() takes the type specs of all
// files first, then the functions, so that each function can be filed under its type whatever the
// file order; then it adds promoted methods to structs, builds the result and filters last. The
// steps share types_, where a name gets an entry when first mentioned, so an entry may have no
// spec. The result points into the trees and does not copy them.
struct Method {
  FuncDecl* decl = nullptr;  // nullptr marks a conflict at one depth
  // 0 for the type's own methods, and the embedding depth, from 1 up, for promoted ones.
  int level = 0;
  std::string orig;  // the declaring receiver's type name
};

struct NamedType {
  std::string name;
  // Stays null for a name met only as a receiver, a result or an embedded type.
  TypeSpec* spec = nullptr;
  bool isStruct = false;
  bool embeddedSomewhere = false;
  std::vector<std::pair<std::string, bool>> embedded;  // (type name, through a pointer)
  std::map<std::string, Method> methods;
  // Functions that return this type and no other local one, such as its constructors.
  std::vector<FuncDecl*> funcs;
};

// The receiver's base type name, "" for an imported or unusable one.
std::string localBaseName(const Expr* x) {
  auto [name, qualified] = baseTypeName(x);
  if (qualified || name == "_") return "";
  return name;
}

bool isPredeclaredType(const std::string& n) { return isBuiltinType(n) || n == "any" || n == "comparable"; }

class DocReader {
 public:
  DocReader(Walker& w, Package& pkg, bool allDecls, bool allMethods)
      : w_(w), pkg_(pkg), allDecls_(allDecls), allMethods_(allMethods) {}

  std::unique_ptr<DocPackage> read() {
    for (auto& [name, f] : pkg_.files) {
      for (ImportSpec* is : f->imports)
        if (is->name && is->name->name == ".") dotImport_ = true;
      for (Decl* d : f->decls)
        if (auto* g = as<GenDecl>(d); g && g->tok == Token::TYPE)
          for (Spec* s : g->specs)
            if (auto* ts = as<TypeSpec>(s)) readType(ts);
    }
    // Runs after all types are read, because readFunc asks whether the package declares a type of
    // its own under a predeclared name.
    for (auto& [name, f] : pkg_.files)
      for (Decl* d : f->decls)
        if (auto* fd = as<FuncDecl>(d)) readFunc(fd);
    for (auto& [name, t] : types_)
      if (t.isStruct && t.spec) {
        std::set<NamedType*> visited;
        // Only methods of level 0 are taken from the embedded types, so it does not matter which
        // structs in types_ have already received promoted ones.
        collectEmbedded(t.methods, t, t.name, false, 1, visited);
      }

    auto out = std::make_unique<DocPackage>();
    out->funcs = funcs_;
    for (auto& [name, t] : types_) {
      if (t.spec == nullptr) {
        // Functions filed under a type without declaration go back to the
        // package when the type is embedded or names may come from a dot import.
        if (t.embeddedSomewhere || dotImport_) out->funcs.insert(out->funcs.end(), t.funcs.begin(), t.funcs.end());
        continue;
      }
      if (!visible(name)) continue;
      DocType dt;
      dt.name = name;
      dt.spec = t.spec;
      dt.funcs = t.funcs;
      for (auto& [mname, m] : t.methods) {
        if (m.decl == nullptr) continue;
        // A method promoted from an exported type is left out unless allMethods is set, since it
        // is listed under that type. One from an unexported type stays, as that type is not shown
        // in the default mode.
        if (allMethods_ || m.level == 0 || !gosrc::isExported(m.orig)) dt.methods.push_back(m.decl);
      }
      out->types.push_back(std::move(dt));
    }
    // Must come last: the reading above follows unexported embedded fields that the filter
    // removes.
    if (!allDecls_) filterFiles();
    return out;
  }

 private:
  bool visible(const std::string& n) const { return allDecls_ || gosrc::isExported(n); }

  // Creates the entry on first use. The pointer stays valid while more names are added, because
  // inserting into a std::map does not move its elements.
  NamedType* lookupType(const std::string& n) {
    if (n.empty() || n == "_") return nullptr;
    NamedType& t = types_[n];
    t.name = n;
    return &t;
  }

  void readType(TypeSpec* ts) {
    // Hidden types are left out before reading, as their declarations are
    // removed; what they embed is then not followed.
    if (ts->name == nullptr || !visible(std::string(ts->name->name))) return;
    NamedType* t = lookupType(std::string(ts->name->name));
    // The first declaration of a name counts; a later one is ignored.
    if (t == nullptr || t->spec) return;
    t->spec = ts;
    FieldList* fields = nullptr;
    if (auto* st = as<StructType>(ts->type)) fields = st->fields, t->isStruct = true;
    else if (auto* it = as<InterfaceType>(ts->type)) fields = it->methods;
    if (fields == nullptr) return;
    for (Field* f : fields->list) {
      if (!f->names.empty()) continue;
      bool ptr = is<StarExpr>(f->type);
      std::string n = localBaseName(f->type);
      // An imported type has an empty name here and gives no entry, so its methods are not
      // promoted.
      if (NamedType* e = lookupType(n)) {
        e->embeddedSomewhere = true;
        t->embedded.push_back({n, ptr});
      }
    }
  }

  void readFunc(FuncDecl* fd) {
    if (fd->name == nullptr) return;
    std::string name(fd->name->name);
    // In the default mode unexported functions and methods are not read.
    if (!allDecls_ && !gosrc::isExported(name)) return;
    if (fd->recv) {
      if (fd->recv->list.empty()) return;
      std::string r = localBaseName(fd->recv->list[0]->type);
      if (NamedType* t = lookupType(r)) {
        std::string recv = w_.nodeString(fd->recv->list[0]->type);
        if (!t->methods.count(name)) t->methods[name] = Method{fd, 0, std::string(base::trimLeft(recv, "*"))};
      }
      // A method never becomes a package function, even when its receiver type is unusable.
      return;
    }
    // A function is filed under a type when exactly one result field names a visible local type.
    // For New() (*T, error) error is skipped and T is the only one; for Pair() (A, B) the count
    // reaches 2 and the function stays with the package.
    if (fd->type && fd->type->results && !fd->type->results->list.empty()) {
      NamedType* typ = nullptr;
      int n = 0;
      for (Field* res : fd->type->results->list) {
        Expr* rt = res->type;
        // One array or slice level is looked through, so []T counts as T.
        if (auto* at = as<ArrayType>(rt)) rt = at->elt;
        auto [tn, imported] = baseTypeName(rt);
        if (imported || tn.empty() || !visible(tn)) continue;
        // The count test comes first so that types_[tn] does not create an entry for a predeclared
        // name.
        if (isPredeclaredType(tn) && !(types_.count(tn) && types_[tn].spec)) continue;
        if (isTypeParam(fd->type->typeParams, tn)) continue;
        if (NamedType* t = lookupType(tn)) {
          typ = t;
          if (++n > 1) break;
        }
      }
      if (n == 1) {
        typ->funcs.push_back(fd);
        return;
      }
    }
    funcs_.push_back(fd);
  }

  static bool isTypeParam(FieldList* tparams, const std::string& n) {
    if (tparams == nullptr) return false;
    for (Field* f : tparams->list)
      for (Ident* id : f->names)
        if (id->name == n) return true;
    return false;
  }

  // The shallower method wins, and two at the same depth cancel out. The conflict keeps its level:
  // if two types embedded at level 1 both have Close, a Close from level 2 can't take its place.
  void addMethod(std::map<std::string, Method>& mset, const std::string& name, const Method& m) {
    auto it = mset.find(name);
    if (it == mset.end() || m.level < it->second.level) {
      mset[name] = m;
    } else if (m.level == it->second.level) {
      it->second = Method{nullptr, m.level, ""};
    }
  }

  // A promoted method as a declaration whose receiver is the embedding type.
  FuncDecl* customizeRecv(FuncDecl* fd, const std::string& recvName, bool embeddedIsPtr) {
    // Works on copies from the arena, since the original declaration still serves the type that
    // declares it.
    Arena& a = w_.arena();
    Field* orig = fd->recv->list[0];
    auto* nf = a.make<Field>();
    *nf = *orig;
    Pos origPos = orig->type ? orig->type->pos() : NoPos;
    bool origIsPtr = is<StarExpr>(orig->type);
    Ident* id = newIdent(a, a.copy(recvName));
    id->namePos = origPos;
    Expr* typ = id;
    // The star stays only when the method has a pointer receiver and no embedding on the way is
    // through a pointer. With func (*T) M, a struct S embedding T shows (*S) M, and one embedding
    // *T shows (S) M. The name moves one position on to make room for the star.
    if (!embeddedIsPtr && origIsPtr) {
      id->namePos = origPos + 1;
      auto* star = a.make<StarExpr>();
      star->star = origPos;
      star->x = id;
      typ = star;
    }
    nf->type = typ;
    auto* fl = a.make<FieldList>();
    *fl = *fd->recv;
    fl->list = List<Field*>();
    fl->list.push_back(a, nf);
    auto* nd = a.make<FuncDecl>();
    *nd = *fd;
    nd->recv = fl;
    return nd;
  }

  void collectEmbedded(std::map<std::string, Method>& mset, NamedType& typ, const std::string& recvName,
                       bool embeddedIsPtr, int level, std::set<NamedType*>& visited) {
    // visited holds only the types on the current path. That ends cycles, yet a type reached by
    // two paths is read twice, so its methods conflict at equal depth.
    visited.insert(&typ);
    for (auto& [ename, isPtr] : typ.embedded) {
      auto found = types_.find(ename);
      if (found == types_.end()) continue;
      NamedType& e = found->second;
      bool thisPtr = embeddedIsPtr || isPtr;
      for (auto& [mname, m] : e.methods)
        if (m.level == 0 && m.decl) addMethod(mset, mname, Method{customizeRecv(m.decl, recvName, thisPtr), level, m.orig});
      if (!visited.count(&e)) collectEmbedded(mset, e, recvName, thisPtr, level + 1, visited);
    }
    visited.erase(&typ);
  }

  // ---- removal of unexported declarations

  void filterFiles() {
    for (auto& [name, f] : pkg_.files) {
      size_t n = 0;
      for (Decl* d : f->decls) {
        // Kept entries move down in the same list; n never passes the read position, so nothing
        // unread is overwritten.
        if (filterDecl(d)) f->decls[n++] = d;
      }
      f->decls.truncate(n);
    }
  }

  bool filterDecl(Decl* d) {
    if (auto* fd = as<FuncDecl>(d)) {
      // Bodies are dropped from all functions, and a method is judged by its own name, not by its
      // receiver's.
      fd->body = nullptr;
      return fd->name && gosrc::isExported(fd->name->name);
    }
    auto* g = as<GenDecl>(d);
    if (g == nullptr) return true;
    size_t n = 0;
    for (Spec* s : g->specs) {
      bool keep = true;
      if (auto* ts = as<TypeSpec>(s)) {
        keep = ts->name && gosrc::isExported(ts->name->name);
        if (keep) filterType(ts->type, 0);
      } else if (auto* vs = as<ValueSpec>(s)) {
        // One exported name keeps the whole spec. Its list of names is not shortened, so names and
        // values still pair by index.
        keep = false;
        for (Ident* id : vs->names) keep = keep || gosrc::isExported(id->name);
        if (keep) filterType(vs->type, 0);
      }
      if (keep) g->specs[n++] = s;
    }
    g->specs.truncate(n);
    return n > 0 || g->tok == Token::IMPORT;
  }

  void filterFieldList(FieldList* fl, bool isInterface, int depth) {
    if (fl == nullptr) return;
    size_t n = 0;
    for (Field* f : fl->list) {
      bool keep;
      if (f->names.empty()) {
        std::string b = localBaseName(f->type);
        auto [qb, qualified] = baseTypeName(f->type);
        // localBaseName is empty for an imported type, so io.Reader is judged here by "Reader".
        if (qualified) b = qb;
        keep = gosrc::isExported(b) || (isInterface && b == "error");
        // Outside the standard library an interface may embed an unexported
        // one of its package: that stays, with its own methods filtered, so
        // that its exported methods remain in the set read from the tree.
        if (isInterface && !keep && !qualified && !pkg_.inGoRoot) {
          if (auto it = pkg_.interfaces.find(b); it != pkg_.interfaces.end()) {
            keep = true;
            filterType(it->second, depth + 1);
          }
        }
        // Type set elements of a constraint carry no name and stay.
        if (isInterface && b.empty() && !is<FuncType>(f->type)) keep = true;
      } else {
        size_t k = 0;
        for (Ident* id : f->names)
          if (gosrc::isExported(id->name)) f->names[k++] = id;
        f->names.truncate(k);
        keep = k > 0;
      }
      if (keep) {
        filterType(f->type, depth + 1);
        fl->list[n++] = f;
      }
    }
    fl->list.truncate(n);
  }

  void filterType(Expr* t, int depth) {
    // The depth limit also ends the recursion through interfaces that embed each other, which
    // filterFieldList follows by name.
    if (t == nullptr || depth > 64) return;
    switch (t->kind) {
      case NodeKind::ParenExpr: filterType(static_cast<ParenExpr*>(t)->x, depth + 1); break;
      case NodeKind::ArrayType: filterType(static_cast<ArrayType*>(t)->elt, depth + 1); break;
      case NodeKind::StructType: filterFieldList(static_cast<StructType*>(t)->fields, false, depth); break;
      case NodeKind::InterfaceType: filterFieldList(static_cast<InterfaceType*>(t)->methods, true, depth); break;
      case NodeKind::MapType:
        filterType(static_cast<MapType*>(t)->key, depth + 1);
        filterType(static_cast<MapType*>(t)->value, depth + 1);
        break;
      case NodeKind::ChanType: filterType(static_cast<ChanType*>(t)->value, depth + 1); break;
      default: break;
    }
  }

  Walker& w_;
  Package& pkg_;
  bool allDecls_, allMethods_;
  bool dotImport_ = false;
  std::map<std::string, NamedType> types_;
  std::vector<FuncDecl*> funcs_;
};

}  // namespace

// In the default mode this call changes pkg's trees, so a later call with allDecls no longer sees
// what was removed.
std::unique_ptr<DocPackage> readDocPackage(Walker& w, Package& pkg, bool allDecls, bool allMethods) {
  return DocReader(w, pkg, allDecls, allMethods).read();
}

}  // namespace goapi
