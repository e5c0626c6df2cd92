// The cursor query of the type command over a checked package: the
// declaration, the text form and the uses of the identifier under the
// cursor, or of the import the cursor is in.
#include "typequery/cursor_query.h"

#include <algorithm>
#include <map>

#include "base/exit.h"
#include "base/filepath.h"
#include "base/log.h"
#include "base/quote.h"
#include "base/strings.h"
#include "gotypes/export_data.h"
#include "gotypes/predicates.h"
#include "gotypes/typestring.h"
#include "loader/pkglist.h"

namespace typequery {

using loader::FileCursor;
using loader::isStdPkg;
using loader::PkgConfig;
using loader::PkgWalker;

namespace {

enum class ObjKind { None, Package, Type, Interface, Struct, Const, Var, Field, Func, Method, Label, Builtin, Nil };


// Allocated on first use and never destroyed, so the reference stays valid even while other static
// objects are torn down at exit.
const std::map<std::string, std::string>& builtinInfoMap() {
  static const auto* m = new std::map<std::string, std::string>{
      {"append", "func append(slice []Type, elems ...Type) []Type"},
      {"copy", "func copy(dst, src []Type) int"},
      {"delete", "func delete(m map[Type]Type1, key Type)"},
      {"len", "func len(v Type) int"},
      {"cap", "func cap(v Type) int"},
      {"make", "func make(Type, size IntegerType) Type"},
      {"new", "func new(Type) *Type"},
      {"complex", "func complex(r, i FloatType) ComplexType"},
      {"real", "func real(c ComplexType) FloatType"},
      {"imag", "func imag(c ComplexType) FloatType"},
      {"close", "func close(c chan<- Type)"},
      {"panic", "func panic(v interface{})"},
      {"recover", "func recover() interface{}"},
      {"print", "func print(args ...Type)"},
      {"println", "func println(args ...Type)"},
      {"error", "type error interface {Error() string}"},
  };
  return *m;
}

std::string posText(const gosrc::FileSet& fset, gosrc::Pos p) { return fset.position(p).String(); }

// Takes its own copy to sort, because the callers gather positions in the iteration order of the
// checker's tables. Duplicates are kept, and an empty list adds nothing.
void printPositions(std::string& out, const gosrc::FileSet& fset, std::vector<gosrc::Pos> positions) {
  std::sort(positions.begin(), positions.end());
  for (gosrc::Pos p : positions) out += posText(fset, p) + "\n";
}

// Whether the identifier's span (start to start + length, both included)
// holds pos.
bool identHolds(const gosrc::Ident* id, gosrc::Pos pos) {
  // Including the end lets a cursor just behind the last letter match: a three-letter name at
  // position 10 holds 10 to 13. A null identifier holds nothing.
  return id != nullptr && id->namePos <= pos && pos <= id->namePos + static_cast<int>(id->name.size());
}

// Sorts a checker object into the finer kinds that choose the output form. Types are judged by
// their underlying type, so a named struct counts as Struct, while variables and functions are
// split by isField and by the presence of a receiver. A kind outside the switch becomes an error,
// which LookupObjects treats as fatal.
base::Result<ObjKind> parserObjKind(const gotypes::Object* obj) {
  using K = gotypes::ObjKind;
  switch (obj->kind) {
    case K::PkgName: return ObjKind::Package;
    case K::Const: return ObjKind::Const;
    case K::TypeName: {
      gotypes::Type* u = gotypes::underlying(obj->type);
      if (u && u->kind == gotypes::TypeKind::Struct) return ObjKind::Struct;
      if (u && u->kind == gotypes::TypeKind::Interface) return ObjKind::Interface;
      return ObjKind::Type;
    }
    case K::Var: return static_cast<const gotypes::Var*>(obj)->isField ? ObjKind::Field : ObjKind::Var;
    case K::Func: {
      auto* f = static_cast<const gotypes::Func*>(obj);
      return f->sig() && f->sig()->recv ? ObjKind::Method : ObjKind::Func;
    }
    case K::Label: return ObjKind::Label;
    case K::Builtin: return ObjKind::Builtin;
    case K::Nil: return ObjKind::Nil;
  }
  return base::Error("unknown obj type " + std::string(gotypes::objKindName(obj->kind)));
}

gotypes::Named* asNamed(gotypes::Type* t) {
  return t != nullptr && t->kind == gotypes::TypeKind::Named ? static_cast<gotypes::Named*>(t) : nullptr;
}

// Unlike asNamed, this looks through to the underlying type, so a named interface matches as well
// as a literal one. The result is the underlying interface and no longer carries the name.
gotypes::Interface* asInterface(gotypes::Type* t) {
  gotypes::Type* u = gotypes::underlying(t);
  return u != nullptr && u->kind == gotypes::TypeKind::Interface ? static_cast<gotypes::Interface*>(u) : nullptr;
}

// Finds a method by name and the named type through which it was found, searching embedded types
// recursively; both are null when there is no hit. An interface answers from its type set before
// its embedded interfaces are tried, so the returned owner need not declare the method itself.
// declaredBy makes that distinction later.
std::pair<gotypes::Func*, gotypes::Named*> lookupNamedMethod(gotypes::Named* named, std::string_view name) {
  gotypes::Type* u = gotypes::underlying(named);
  if (u == nullptr) return {nullptr, nullptr};
  if (u->kind == gotypes::TypeKind::Interface) {
    auto* iface = static_cast<gotypes::Interface*>(u);
    for (gotypes::Func* m : gotypes::typeSetOf(iface)->methods)
      if (m->name == name) return {m, named};
    for (gotypes::Type* e : iface->embeddeds)
      if (gotypes::Named* en = asNamed(e))
        if (auto hit = lookupNamedMethod(en, name); hit.first) return hit;
  } else if (u->kind == gotypes::TypeKind::Struct) {
    for (gotypes::Func* m : named->methods)
      if (m->name == name) return {m, named};
    // A struct's own methods have been tried by now. An embedded interface is reached here: for a
    // struct that embeds io.Reader, looking up Read gives Reader as the owner, not the struct.
    for (gotypes::Var* f : static_cast<gotypes::Struct*>(u)->fields) {
      if (!f->embedded) continue;
      if (gotypes::Named* en = asNamed(f->type))
        if (auto hit = lookupNamedMethod(en, name); hit.first) return hit;
    }
  }
  return {nullptr, nullptr};
}

// Bundles references for one lookup and owns nothing, so it must not outlive the call to
// lookupCursor. Answers are appended to out.
struct Query {
  PkgWalker& w;
  gotypes::Package* pkg;
  gotypes::Info& info;
  FileCursor& cursor;
  const Want& want;
  std::string& out;
};

// Changes info as well as building the config. The config keeps the pointer, so info must live
// until the import that fills it has finished.
PkgConfig definitionsOnly(gotypes::Info* info) {
  info->recordDefs = true;
  info->recordUses = info->recordSelections = false;
  PkgConfig c;
  c.IgnoreFuncBodies = c.AllowBinary = c.WithTestFiles = true;
  c.Info = info;
  return c;
}

// A package checked afresh with its definitions recorded: a cached one was
// checked without recording anything.
gotypes::Package* reimportWithDefinitions(PkgWalker& w, const std::string& path, gotypes::Info* info) {
  // Without this the import could answer from the cache and leave info empty. The fresh check
  // creates new objects, so results must be matched to earlier ones by position, name or text, not
  // by pointer.
  w.imported.erase(path);
  base::Result<gotypes::Package*> r = w.Import("", path, definitionsOnly(info));
  return r.ok() ? *r : nullptr;
}

// Finds the struct type whose field sits at fieldPos. With a null info the field's package is
// checked afresh into a local table; a null package or a failed import gives null. Comparing
// positions lets the field come from another check than the table being searched.
gotypes::TypeName* LookupStructFromField(PkgWalker& w, gotypes::Info* info, gotypes::Package* fieldPkg,
                                         gosrc::Pos fieldPos) {
  gotypes::Info fresh;
  if (info == nullptr) {
    if (fieldPkg == nullptr || reimportWithDefinitions(w, fieldPkg->path, &fresh) == nullptr) return nullptr;
    info = &fresh;
  }
  for (const auto& [id, obj] : info->defs) {
    // Definitions may carry a null object, so that test must come before the kind is read.
    if (obj == nullptr || obj->kind != gotypes::ObjKind::TypeName) continue;
    gotypes::Type* u = gotypes::underlying(obj->type);
    if (u == nullptr || u->kind != gotypes::TypeKind::Struct) continue;
    for (gotypes::Var* f : static_cast<gotypes::Struct*>(u)->fields)
      if (f->pos == fieldPos) return static_cast<gotypes::TypeName*>(obj);
  }
  return nullptr;
}

// Packages read from compiled export data or the package cache carry
// where each object was declared, so their declarations are known without
// checking those packages from source: the compiler writes Go root files
// as "$GOROOT/...", the cache absolute names.
std::optional<std::string> compiledDeclaration(PkgWalker& w, const gotypes::Object* obj) {
  std::optional<gotypes::ExportPosition> p = gotypes::exportPosition(obj);
  static constexpr std::string_view root = "$GOROOT/";
  if (!p) return std::nullopt;
  std::string file;
  // With a GOROOT of /usr/local/go, "$GOROOT/src/io/io.go" becomes "/usr/local/go/src/io/io.go". A
  // name that is neither under this prefix nor absolute gives no answer, which leaves the caller
  // free to look in the source.
  if (base::hasPrefix(p->file, root)) file = base::filepath::join(w.context.GOROOT, std::string(p->file.substr(root.size())));
  else if (base::filepath::isAbs(std::string(p->file))) file = std::string(p->file);
  else return std::nullopt;
  return file + ":" + std::to_string(p->line) + ":" + std::to_string(p->column);
}

// Whether method is declared by the interface named ifaceName of pkg, not
// one it embeds.
bool declaredBy(const gotypes::Object* method, const gotypes::Package* pkg, const std::string& ifaceName) {
  // Packages are compared by pointer, so method and pkg must come from the same check.
  if (method->kind != gotypes::ObjKind::Func || method->pkg != pkg) return false;
  auto* f = static_cast<const gotypes::Func*>(method);
  if (f->sig() == nullptr || f->sig()->recv == nullptr) return false;
  gotypes::Named* rn = asNamed(f->sig()->recv->type);
  // A receiver without a name answers false, since there is no interface name to compare.
  return rn != nullptr && rn->obj->name == ifaceName;
}

// The named struct type of pkg that declares field, a declared type before
// an alias of it.
gotypes::TypeName* structOfField(const gotypes::Package* pkg, const gotypes::Object* field) {
  gotypes::TypeName* alias = nullptr;
  for (gotypes::Object* o : pkg->scope->all()) {
    if (o->kind != gotypes::ObjKind::TypeName) continue;
    gotypes::Type* u = gotypes::underlying(o->type);
    if (u == nullptr || u->kind != gotypes::TypeKind::Struct) continue;
    for (gotypes::Var* f : static_cast<gotypes::Struct*>(u)->fields) {
      // Compared by pointer, so field must belong to this very package object and not to a fresh
      // import of it.
      if (f != field) continue;
      auto* tn = static_cast<gotypes::TypeName*>(o);
      if (!tn->isAlias()) return tn;
      // An alias is only remembered while the search goes on. With "type A = T", meeting A first
      // still returns T once T is reached; if only aliases match, the first one seen is returned.
      if (alias == nullptr) alias = tn;
    }
  }
  return alias;
}

// Gives the import spec around the cursor, with both ends of its range included. No directory, a
// file that yields no syntax tree or a cursor elsewhere gives null, and lookupCursor then searches
// for an identifier instead.
const gosrc::ImportSpec* CheckIsImport(PkgWalker& w, const FileCursor& cursor) {
  if (cursor.fileDir.empty()) return nullptr;
  gosrc::File* file = w.parseFile(cursor.fileDir, cursor.fileName, cursor.src).first;
  if (file == nullptr) return nullptr;
  for (const gosrc::ImportSpec* spec : file->imports)
    if (spec->pos() <= cursor.pos && cursor.pos <= spec->end()) return spec;
  return nullptr;
}

// Answers from the import's syntax, not from a checker object. A path that cannot be unquoted
// produces no output at all.
void LookupImport(Query& q, const gosrc::ImportSpec* spec) {
  base::Result<std::string> unq = base::unquote(spec->path->value);
  if (!unq.ok()) return;
  const std::string& path = *unq;
  if (q.want.def) q.out += posText(q.w.fset, spec->pos()) + "\n";
  std::string name = path;
  // The name is taken from the path's last piece: "go/ast" gives "ast" and prints as package ast
  // ("go/ast"), while "math" has no separator and prints without the path. An explicit import name
  // on the next line replaces this one.
  if (size_t cut = path.find_last_of("./-\\"); cut != std::string::npos) name = path.substr(cut + 1);
  if (spec->name) name = std::string(spec->name->name);
  if (q.want.info) {
    if (name == path) q.out += "package " + name + "\n";
    else q.out += "package " + name + " (\"" + path + "\")\n";
  }
  if (q.want.use) {
    // Uses are matched by the text of their id, so this must have the same form as Object::id()
    // for a package name declared in q.pkg.
    std::string id = q.pkg->path + "." + name;
    std::vector<gosrc::Pos> positions;
    for (const auto& [ident, obj] : q.info.uses)
      if (obj != nullptr && obj->id() == id) positions.push_back(ident->namePos);
    printPositions(q.out, q.w.fset, std::move(positions));
  }
}

// Works in four stages: find the object at the cursor, classify it, settle its declaration, then
// print what was asked for. Along the way obj may be replaced by an embedded field's type or by an
// interface's method, and the later stages answer for the replacement.
void LookupObjects(Query& q) {
  gotypes::Object* obj = nullptr;
  const gotypes::Selection* selection = nullptr;
  // Selections are tried first because they alone carry the receiver's type, which the interface
  // step below needs. A plain use of the same identifier would lose it.
  for (const auto& [sel, s] : q.info.selections) {
    if (identHolds(sel->sel, q.cursor.pos)) {
      obj = s.obj;
      selection = &s;
      break;
    }
  }
  if (obj == nullptr) {
    // Definitions go before uses: in Go's checker an embedded field's identifier both defines the
    // field and uses its type, and the field has to be found first here.
    for (const auto& [ident, o] : q.info.defs) {
      if (o != nullptr && identHolds(ident, q.cursor.pos)) {
        obj = o;
        break;
      }
    }
  }
  if (obj == nullptr) {
    for (const auto& [ident, o] : q.info.uses) {
      if (o != nullptr && identHolds(ident, q.cursor.pos)) {
        obj = o;
        break;
      }
    }
  }
  if (obj == nullptr) return;

  base::Result<ObjKind> kindOr = parserObjKind(obj);
  // This call must not return, because the next line reads the result unconditionally.
  if (!kindOr.ok()) base::fatal(kindOr.error().message());
  ObjKind kind = *kindOr;

  if (kind == ObjKind::Field) {
    auto* v = static_cast<gotypes::Var*>(obj);
    if (v->embedded)
      if (gotypes::Named* n = asNamed(v->type)) obj = n->obj;
  }
  gotypes::Package* objPkg = obj->pkg;
  gosrc::Pos defPos = obj->pos;
  // Left null for a field of another package, which makes LookupStructFromField check that package
  // itself unless a table is supplied further down.
  gotypes::Info* fieldInfo = objPkg == q.pkg ? &q.info : nullptr;

  bool ifaceQuery = false;
  std::string ifaceName;
  if (kind == ObjKind::Method && selection != nullptr && selection->recv != nullptr) {
    auto* f = static_cast<gotypes::Func*>(obj);
    // Methods with a concrete receiver skip this step. For an interface method, the selection's
    // static type is searched for the interface to report, which may be in a different package
    // from the original object.
    if (f->sig() && f->sig()->recv && asInterface(f->sig()->recv->type)) {
      if (gotypes::Named* named = asNamed(selection->recv)) {
        auto [m, owner] = lookupNamedMethod(named, obj->name);
        if (m) obj = m;
        if (owner) {
          objPkg = owner->obj->pkg;
          ifaceName = std::string(owner->obj->name);
        }
        // Set even when the lookup found no owner. ifaceName is then empty, and the printing step
        // leaves the text form unchanged.
        ifaceQuery = true;
      }
    }
  }

  gotypes::Info stdInfo;
  std::optional<std::string> compiledAt;  // the declaration, when export data tells it
  gotypes::TypeName* fieldType = nullptr;
  // A standard dependency checked from source knows its declarations as
  // well as one read from export data or the cache: both answer alike.
  bool compiled = objPkg != nullptr && objPkg != q.pkg && kind != ObjKind::Package &&
                  (q.w.fromExportData(objPkg) || (isStdPkg(objPkg->path) && obj->pos != gosrc::NoPos));
  if (compiled) {
    // The declaration as the source check below would find it: for a
    // method of an interface, only one that interface declares itself.
    bool declared = !ifaceQuery || declaredBy(obj, objPkg, ifaceName);
    // A position from this run is preferred; export data is asked only when the object has none.
    if (declared) compiledAt = obj->pos != gosrc::NoPos ? posText(q.w.fset, obj->pos) : compiledDeclaration(q.w, obj);
    // From here on, compiled means that no source check is needed. A method the interface merely
    // embeds counts as settled, whereas a declared one without a known place falls through to the
    // check below.
    compiled = !declared || compiledAt.has_value();
    if (!declared) defPos = gosrc::NoPos;  // the interface only embeds it: no declaration there
    // Done with objPkg as it stands, since structOfField compares pointers and a fresh import
    // would hold different field objects.
    if (compiled && kind == ObjKind::Field) fieldType = structOfField(objPkg, obj);
  }
  if (!compiled && objPkg != nullptr && objPkg != q.pkg && kind != ObjKind::Package && isStdPkg(objPkg->path)) {
    // An object checked from source in this run knows its declaration; only
    // one read from export data is looked for by its text form, which other
    // objects of the package may share.
    bool knownPlace = defPos != gosrc::NoPos && !q.w.fromExportData(objPkg);
    // The text is the link between the two checks, as the objects of the fresh one have other
    // addresses.
    std::string text = gotypes::objectString(obj);
    gotypes::Package* p = reimportWithDefinitions(q.w, objPkg->path, &stdInfo);
    if (p != nullptr) {
      for (const auto& [ident, o] : stdInfo.defs) {
        if (o == nullptr) continue;
        // An interface method is matched by name and receiver name, not by text. This branch
        // ignores knownPlace, so a match replaces even a position that was already known.
        if (ifaceQuery) {
          if (o->kind != gotypes::ObjKind::Func || o->name != obj->name) continue;
          auto* f = static_cast<gotypes::Func*>(o);
          if (f->sig() == nullptr || f->sig()->recv == nullptr) continue;
          gotypes::Named* rn = asNamed(f->sig()->recv->type);
          if (rn == nullptr || rn->obj->name != ifaceName) continue;
          defPos = o->pos;
          break;
        }
        // With a known place no definition is accepted here, and defPos keeps its value through
        // the whole loop.
        if (!knownPlace && gotypes::objectString(o) == text) {
          defPos = o->pos;
          break;
        }
      }
    }
    // Hands over the table just filled, so LookupStructFromField does not import the package once
    // more. It must follow the search, which may have moved defPos into the fresh check.
    if (kind == ObjKind::Field || ifaceQuery) fieldInfo = &stdInfo;
  }

  if (kind == ObjKind::Field && !compiled) fieldType = LookupStructFromField(q.w, fieldInfo, objPkg, defPos);

  // A line is printed even when no declaration is known; it is then the text form of NoPos.
  if (q.want.def) q.out += (compiledAt ? *compiledAt : posText(q.w.fset, defPos)) + "\n";
  if (q.want.info) {
    // Package-level names go by their package's name.
    gotypes::ByPackageName byName;
    // Formed while byName is alive. The text used for matching above was formed outside its scope,
    // so the two must not be exchanged.
    std::string text = gotypes::objectString(obj);
    std::string line;
    if (kind == ObjKind::Field && fieldType != nullptr) {
      std::string typeName(fieldType->name);
      // Seen from another package, the Method field of Request in net/http reads "http.Request
      // field Method string"; within its own package the type goes unqualified.
      if (fieldType->pkg != nullptr && fieldType->pkg != q.pkg) typeName = fieldType->pkg->name + "." + typeName;
      line = typeName + " " + text;
    } else if (kind == ObjKind::Builtin) {
      auto it = builtinInfoMap().find(std::string(obj->name));
      // A builtin that is absent from the table is shown by its bare name.
      line = "builtin " + (it != builtinInfoMap().end() ? it->second : std::string(obj->name));
    } else if (kind == ObjKind::Package) {
      line = text;
    } else if (ifaceQuery) {
      line = text;
      std::string owner = (objPkg ? objPkg->name + "." : std::string()) + ifaceName;
      // Read from source, the receiver is the named interface itself rather
      // than an unnamed one: both read as the interface's qualified name.
      if (!ifaceName.empty()) {
        // Puts the interface's name in place of the receiver: "func (interface).Read(p []byte)"
        // becomes "func io.Reader.Read(p []byte)".
        if (size_t at = line.find("(interface)"); at != std::string::npos) {
          line.replace(at, std::string_view("(interface)").size(), owner);
        } else if (size_t at2 = line.find("(" + owner + ")"); at2 != std::string::npos) {
          // The extra 2 covers the parentheses, so "(io.Reader)" shrinks to "io.Reader" and both
          // sources print the same line.
          line.replace(at2, owner.size() + 2, owner);
        }
      }
    } else {
      line = text;
    }
    q.out += line + "\n";
  }
  if (q.want.use) {
    std::vector<gosrc::Pos> positions;
    if (kind == ObjKind::Package) {
      // In Go each file's import makes its own package object, so comparing pointers would miss
      // the other files. Equal ids join them.
      std::string id = obj->id();
      for (const auto& [ident, o] : q.info.uses)
        if (o != nullptr && o->id() == id) positions.push_back(ident->namePos);
    } else {
      // Other objects are compared by identity, so a shadowing name is not mistaken for this one.
      // Definitions count too, which puts the declaration in the list when it lies in this
      // package.
      for (const auto& [ident, o] : q.info.defs)
        if (o == obj) positions.push_back(ident->namePos);
      for (const auto& [ident, o] : q.info.uses)
        if (o == obj) positions.push_back(ident->namePos);
    }
    printPositions(q.out, q.w.fset, std::move(positions));
  }
}

}  // namespace

// The import test comes first, because an import path is no identifier and the object search would
// not find it. The query refers to the local out, which is complete once either branch returns.
std::string lookupCursor(PkgWalker& w, gotypes::Package* pkg, gotypes::Info& info, FileCursor& cursor,
                         const Want& want) {
  std::string out;
  Query q{w, pkg, info, cursor, want, out};
  if (const gosrc::ImportSpec* spec = CheckIsImport(w, cursor)) LookupImport(q, spec);
  else LookupObjects(q);
  return out;
}

}  // namespace typequery
