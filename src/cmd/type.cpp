// type: definition, text form and uses of the identifier under the cursor,
// from the type checker's records of the package that holds it.
#include "cmd/type.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "base/exit.h"
#include "base/filepath.h"
#include "base/fs.h"
#include "base/log.h"
#include "base/output.h"
#include "base/quote.h"
#include "base/strings.h"
#include "cmd/commands.h"
#include "cmd/doc_paths.h"
#include "cmd/go14.h"
#include "cmd/pkglist.h"
#include "gobuild/module_resolve.h"
#include "gosrc/parser.h"
#include "gotypes/export_data.h"
#include "gotypes/predicates.h"
#include "gotypes/typestring.h"

namespace korvana {

namespace {

bool typeVerbose, typeAllowBinary, typeFileCursorStdin, typeFindInfo, typeFindDef, typeFindUse;
std::string typeFileCursor;

}  // namespace

PkgWalker::PkgWalker(const gobuild::Context& ctx) : context(ctx) {
  imported["unsafe"] = gotypes::unsafePackage();
  gcimporter["unsafe"] = gotypes::unsafePackage();
}

bool PkgWalker::isBinaryPkg(const std::string& path) const { return isStdPkg(path); }

base::Result<gobuild::Package> PkgWalker::importPath(const std::string& path, unsigned mode, const std::string& srcDir) {
  gobuild::Package p;
  base::Error err;
  if (base::filepath::isAbs(path)) {
    err = context.ImportDir(p, path, mode | gobuild::ModuleDirs);
  } else if (isStdPkg(path)) {
    err = ImportStdPkg(context, path, mode, p);
  } else {
    // Outside modules the importer's directory is not passed on, so vendor
    // trees stay unsearched as before. A path from the command line
    // resolves from the working directory.
    std::string from = srcDir.empty() ? gobuild::workDirInModule(context) : srcDir;
    auto modules = gobuild::modulesFor(context, from);
    bool inModule = !modules.ok() || *modules != nullptr;
    err = context.Import(p, path, inModule ? from : "", mode);
  }
  if (err) return err;
  return p;
}

std::pair<gosrc::File*, base::Error> PkgWalker::parseFile(const std::string& dir, const std::string& file,
                                                          const std::optional<std::string>& src) {
  std::string path = base::filepath::join(dir, file);
  if (auto it = parsedFileCache.find(path); it != parsedFileCache.end()) return {it->second, base::Error()};

  // The runtime's generated files for the target system, made up here.
  std::string generated;
  if (file == "zgoos_" + context.GOOS + ".go") generated = "package runtime; const theGoos = `" + context.GOOS + "`";
  else if (file == "zgoarch_" + context.GOARCH + ".go")
    generated = "package runtime; const theGoarch = `" + context.GOARCH + "`";
  if (!generated.empty()) {
    gosrc::ParseResult r = gosrc::parseFile(fset, path, generated, 0);
    if (!r.ok()) base::fatal("incorrect generated file: " + r.err().message());
    parsedFileCache[path] = r.file;
    return {r.file, base::Error()};
  }

  // The checker resolves names itself; the parser's file-scope resolution
  // would only cost time.
  const auto mode = gosrc::AllErrors | gosrc::SkipObjectResolution;
  gosrc::ParseResult r = src ? gosrc::parseFile(fset, path, *src, mode) : gosrc::parseFile(fset, path, mode);
  if (!r.ok()) return {r.file, r.err()};
  parsedFileCache[path] = r.file;
  return {r.file, base::Error()};
}

base::Result<gotypes::Package*> PkgWalker::Import(const std::string& parentDir, std::string name,
                                                  const PkgConfig& conf) {
  if (base::hasPrefix(name, ".") && !parentDir.empty()) name = base::filepath::join(parentDir, name);
  if (auto it = imported.find(name); it != imported.end()) {
    if (it->second == &importing) return base::Error("cycle importing package " + base::quote(name));
    return it->second;
  }
  if (typeVerbose) base::logLine("parser pkg " + name);

  base::Result<gobuild::Package> located = importPath(name, 0, parentDir);
  if (!located.ok()) return located.error();
  const gobuild::Package& bp = *located;

  imported[name] = &importing;
  std::string path = bp.ImportPath == "." ? bp.Name : bp.ImportPath;

  std::vector<std::string> names = bp.GoFiles;
  names.insert(names.end(), bp.CgoFiles.begin(), bp.CgoFiles.end());
  if (conf.WithTestFiles) names.insert(names.end(), bp.TestGoFiles.begin(), bp.TestGoFiles.end());
  if (name == "runtime") {
    for (const std::string& z : {"zgoos_" + context.GOOS + ".go", "zgoarch_" + context.GOARCH + ".go"})
      if (std::find(names.begin(), names.end(), z) == names.end()) names.push_back(z);
  }

  base::Error pending;
  bool broken = false;
  auto parseAll = [&](const std::vector<std::string>& list, std::vector<gosrc::File*>& out) {
    for (const std::string& f : list) {
      std::optional<std::string> src;
      bool isCursorFile = conf.Cursor != nullptr && f == conf.Cursor->fileName;
      if (isCursorFile) src = conf.Cursor->src;
      auto [tree, err] = parseFile(bp.Dir, f, src);
      if (isCursorFile && tree != nullptr) {
        gosrc::TokenFile* tf = fset.file(tree->pos());
        if (tf == nullptr && !fset.files().empty()) tf = fset.files().back();
        // An offset past the end of the file points just beyond it, where
        // no identifier is.
        if (tf) conf.Cursor->pos = tf->base() + std::min(conf.Cursor->cursorPos, tf->size() + 1);
        conf.Cursor->fileDir = bp.Dir;
      }
      pending = err;
      if (err && typeVerbose) base::logLine("error parsing package " + name + ": " + err.message() + "\n");
      if (tree == nullptr) {
        broken = true;
        return;
      }
      out.push_back(tree);
    }
  };
  std::vector<gosrc::File*> files, xtestFiles;
  parseAll(names, files);
  // External tests belong to the packages asked for. A dependency's would
  // import packages that are still being checked further up (errors_test
  // imports fmt, which imports io, while io waits for errors), and those
  // would then keep a failed import for the rest of the run.
  if (!broken && parentDir.empty()) parseAll(bp.XTestGoFiles, xtestFiles);
  if (broken) {
    if (typeVerbose) base::logLine("import " + name + ": a file could not be read");
    imported.erase(name);
    return pending ? base::Result<gotypes::Package*>(pending) : base::Result<gotypes::Package*>(nullptr);
  }

  gotypes::Info none;
  none.recordDefs = none.recordUses = none.recordSelections = false;
  gotypes::Info* info = conf.Info ? conf.Info : &none;

  std::string dir = bp.Dir;
  gotypes::Config cfg;
  cfg.ignoreFuncBodies = conf.IgnoreFuncBodies;
  cfg.fakeImportC = true;
  cfg.dir = dir;
  cfg.error = [](const gotypes::TypeError& e) {
    if (typeVerbose) base::logLine(e.msg);
  };
  cfg.importer = [this, &conf, dir](const std::string& path, const std::string&) -> base::Result<gotypes::Package*> {
    // Standard packages from compiled export data where the Go root has
    // it; anything else, or data that cannot be read, from source.
    if (conf.AllowBinary && isBinaryPkg(path)) {
      auto it = gcimporter.find(path);
      if (it != gcimporter.end() && it->second->complete) return it->second;
      base::Result<gotypes::Package*> bin =
          gotypes::readExportData(path, context.GOROOT, context.GOOS + "_" + context.GOARCH, gcimporter);
      if (bin.ok() && (*bin)->complete) return bin;
      if (!bin.ok() && typeVerbose) base::logLine(bin.error().message());
    }
    PkgConfig dep;
    dep.IgnoreFuncBodies = true;
    dep.AllowBinary = true;
    dep.WithTestFiles = false;
    base::Result<gotypes::Package*> r = Import(dir, path, dep);
    if (r.ok() && *r == nullptr) return base::Error("could not import " + path);
    return r;
  };
  gotypes::TypeError first;
  gotypes::Package* pkg = gotypes::check(path, &fset, files, cfg, info, &first);
  imported[name] = pkg;
  base::Error result = first.msg.empty() ? base::Error() : base::Error(first.msg);

  if (!xtestFiles.empty()) {
    gotypes::Package* xpkg = gotypes::check(path + "_test", &fset, xtestFiles, cfg, info, nullptr);
    imported[name + "_test"] = xpkg;
  }
  if (result && typeVerbose) base::logLine(result.message());
  return pkg;
}

std::string simpleType(std::string_view text) {
  auto inRun = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '/';
  };
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (!inRun(text[i])) {
      out += text[i++];
      continue;
    }
    size_t j = i;
    while (j < text.size() && inRun(text[j])) j++;
    std::string_view run = text.substr(i, j - i);
    if (size_t slash = run.rfind('/'); slash != std::string_view::npos) run.remove_prefix(slash + 1);
    if (std::count(run.begin(), run.end(), '.') >= 2) run.remove_prefix(run.find('.') + 1);
    out.append(run);
    i = j;
  }
  return out;
}

namespace {

enum class ObjKind { None, Package, Type, Interface, Struct, Const, Var, Field, Func, Method, Label, Builtin, Nil };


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

void printPositions(const gosrc::FileSet& fset, std::vector<gosrc::Pos> positions) {
  std::sort(positions.begin(), positions.end());
  for (gosrc::Pos p : positions) base::out().write(posText(fset, p) + "\n");
}

// Whether the identifier's span (start to start + length, both included)
// holds pos.
bool identHolds(const gosrc::Ident* id, gosrc::Pos pos) {
  return id != nullptr && id->namePos <= pos && pos <= id->namePos + static_cast<int>(id->name.size());
}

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

gotypes::Interface* asInterface(gotypes::Type* t) {
  gotypes::Type* u = gotypes::underlying(t);
  return u != nullptr && u->kind == gotypes::TypeKind::Interface ? static_cast<gotypes::Interface*>(u) : nullptr;
}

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
    for (gotypes::Var* f : static_cast<gotypes::Struct*>(u)->fields) {
      if (!f->embedded) continue;
      if (gotypes::Named* en = asNamed(f->type))
        if (auto hit = lookupNamedMethod(en, name); hit.first) return hit;
    }
  }
  return {nullptr, nullptr};
}

struct Query {
  PkgWalker& w;
  gotypes::Package* pkg;
  gotypes::Info& info;
  FileCursor& cursor;
};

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
  w.imported.erase(path);
  base::Result<gotypes::Package*> r = w.Import("", path, definitionsOnly(info));
  return r.ok() ? *r : nullptr;
}

gotypes::TypeName* LookupStructFromField(PkgWalker& w, gotypes::Info* info, gotypes::Package* fieldPkg,
                                         gosrc::Pos fieldPos) {
  gotypes::Info fresh;
  if (info == nullptr) {
    if (fieldPkg == nullptr || reimportWithDefinitions(w, fieldPkg->path, &fresh) == nullptr) return nullptr;
    info = &fresh;
  }
  for (const auto& [id, obj] : info->defs) {
    if (obj == nullptr || obj->kind != gotypes::ObjKind::TypeName) continue;
    gotypes::Type* u = gotypes::underlying(obj->type);
    if (u == nullptr || u->kind != gotypes::TypeKind::Struct) continue;
    for (gotypes::Var* f : static_cast<gotypes::Struct*>(u)->fields)
      if (f->pos == fieldPos) return static_cast<gotypes::TypeName*>(obj);
  }
  return nullptr;
}

// Standard packages read from compiled export data carry where the
// compiler saw each object declared, so their declarations in the Go
// root's sources are known without checking those packages from source.
bool readFromExportData(PkgWalker& w, const gotypes::Package* pkg) {
  auto it = w.gcimporter.find(pkg->path);
  return it != w.gcimporter.end() && it->second == pkg;
}

std::optional<std::string> compiledDeclaration(PkgWalker& w, const gotypes::Object* obj) {
  std::optional<gotypes::ExportPosition> p = gotypes::exportPosition(obj);
  static constexpr std::string_view root = "$GOROOT/";
  if (!p || !base::hasPrefix(p->file, root)) return std::nullopt;
  return base::filepath::join(w.context.GOROOT, std::string(p->file.substr(root.size()))) + ":" +
         std::to_string(p->line) + ":" + std::to_string(p->column);
}

// Whether method is declared by the interface named ifaceName of pkg, not
// one it embeds.
bool declaredBy(const gotypes::Object* method, const gotypes::Package* pkg, const std::string& ifaceName) {
  if (method->kind != gotypes::ObjKind::Func || method->pkg != pkg) return false;
  auto* f = static_cast<const gotypes::Func*>(method);
  if (f->sig() == nullptr || f->sig()->recv == nullptr) return false;
  gotypes::Named* rn = asNamed(f->sig()->recv->type);
  return rn != nullptr && rn->obj->name == ifaceName;
}

// The named struct type of pkg that declares field, a declared type before
// an alias of it.
gotypes::TypeName* structOfField(const gotypes::Package* pkg, const gotypes::Object* field) {
  gotypes::TypeName* alias = nullptr;
  for (gotypes::Object* o : pkg->scope->elems) {
    if (o->kind != gotypes::ObjKind::TypeName) continue;
    gotypes::Type* u = gotypes::underlying(o->type);
    if (u == nullptr || u->kind != gotypes::TypeKind::Struct) continue;
    for (gotypes::Var* f : static_cast<gotypes::Struct*>(u)->fields) {
      if (f != field) continue;
      auto* tn = static_cast<gotypes::TypeName*>(o);
      if (!tn->isAlias()) return tn;
      if (alias == nullptr) alias = tn;
    }
  }
  return alias;
}

const gosrc::ImportSpec* CheckIsImport(PkgWalker& w, const FileCursor& cursor) {
  if (cursor.fileDir.empty()) return nullptr;
  gosrc::File* file = w.parseFile(cursor.fileDir, cursor.fileName, cursor.src).first;
  if (file == nullptr) return nullptr;
  for (const gosrc::ImportSpec* spec : file->imports)
    if (spec->pos() <= cursor.pos && cursor.pos <= spec->end()) return spec;
  return nullptr;
}

void LookupImport(Query& q, const gosrc::ImportSpec* spec) {
  base::Result<std::string> unq = base::unquote(spec->path->value);
  if (!unq.ok()) return;
  const std::string& path = *unq;
  if (typeFindDef) base::out().write(posText(q.w.fset, spec->pos()) + "\n");
  std::string name = path;
  if (size_t cut = path.find_last_of("./-\\"); cut != std::string::npos) name = path.substr(cut + 1);
  if (spec->name) name = std::string(spec->name->name);
  if (typeFindInfo) {
    if (name == path) base::out().write("package " + name + "\n");
    else base::out().write("package " + name + " (\"" + path + "\")\n");
  }
  if (typeFindUse) {
    std::string id = q.pkg->path + "." + name;
    std::vector<gosrc::Pos> positions;
    for (const auto& [ident, obj] : q.info.uses)
      if (obj != nullptr && obj->id() == id) positions.push_back(ident->namePos);
    printPositions(q.w.fset, std::move(positions));
  }
}

void LookupObjects(Query& q) {
  gotypes::Object* obj = nullptr;
  const gotypes::Selection* selection = nullptr;
  for (const auto& [sel, s] : q.info.selections) {
    if (identHolds(sel->sel, q.cursor.pos)) {
      obj = s.obj;
      selection = &s;
      break;
    }
  }
  if (obj == nullptr) {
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
  if (!kindOr.ok()) base::fatal(kindOr.error().message());
  ObjKind kind = *kindOr;

  if (kind == ObjKind::Field) {
    auto* v = static_cast<gotypes::Var*>(obj);
    if (v->embedded)
      if (gotypes::Named* n = asNamed(v->type)) obj = n->obj;
  }
  gotypes::Package* objPkg = obj->pkg;
  gosrc::Pos defPos = obj->pos;
  gotypes::Info* fieldInfo = objPkg == q.pkg ? &q.info : nullptr;

  bool ifaceQuery = false;
  std::string ifaceName;
  if (kind == ObjKind::Method && selection != nullptr && selection->recv != nullptr) {
    auto* f = static_cast<gotypes::Func*>(obj);
    if (f->sig() && f->sig()->recv && asInterface(f->sig()->recv->type)) {
      if (gotypes::Named* named = asNamed(selection->recv)) {
        auto [m, owner] = lookupNamedMethod(named, obj->name);
        if (m) obj = m;
        if (owner) {
          objPkg = owner->obj->pkg;
          ifaceName = std::string(owner->obj->name);
        }
        ifaceQuery = true;
      }
    }
  }

  gotypes::Info stdInfo;
  std::optional<std::string> compiledAt;  // the declaration, when export data tells it
  gotypes::TypeName* fieldType = nullptr;
  bool compiled = objPkg != nullptr && objPkg != q.pkg && kind != ObjKind::Package && isStdPkg(objPkg->path) &&
                  readFromExportData(q.w, objPkg);
  if (compiled) {
    // The declaration as the source check below would find it: for a
    // method of an interface, only one that interface declares itself.
    bool declared = !ifaceQuery || declaredBy(obj, objPkg, ifaceName);
    if (declared) compiledAt = compiledDeclaration(q.w, obj);
    compiled = !declared || compiledAt.has_value();
    if (compiled && kind == ObjKind::Field) fieldType = structOfField(objPkg, obj);
  }
  if (!compiled && objPkg != nullptr && objPkg != q.pkg && kind != ObjKind::Package && isStdPkg(objPkg->path)) {
    std::string text = gotypes::objectString(obj);
    gotypes::Package* p = reimportWithDefinitions(q.w, objPkg->path, &stdInfo);
    if (p != nullptr) {
      for (const auto& [ident, o] : stdInfo.defs) {
        if (o == nullptr) continue;
        if (ifaceQuery) {
          if (o->kind != gotypes::ObjKind::Func || o->name != obj->name) continue;
          auto* f = static_cast<gotypes::Func*>(o);
          if (f->sig() == nullptr || f->sig()->recv == nullptr) continue;
          gotypes::Named* rn = asNamed(f->sig()->recv->type);
          if (rn == nullptr || rn->obj->name != ifaceName) continue;
          defPos = o->pos;
          break;
        }
        if (gotypes::objectString(o) == text) {
          defPos = o->pos;
          break;
        }
      }
    }
    if (kind == ObjKind::Field || ifaceQuery) fieldInfo = &stdInfo;
  }

  if (kind == ObjKind::Field && !compiled) fieldType = LookupStructFromField(q.w, fieldInfo, objPkg, defPos);

  if (typeFindDef) base::out().write((compiledAt ? *compiledAt : posText(q.w.fset, defPos)) + "\n");
  if (typeFindInfo) {
    std::string text = gotypes::objectString(obj);
    std::string line;
    if (kind == ObjKind::Field && fieldType != nullptr) {
      std::string typeName(fieldType->name);
      if (fieldType->pkg != nullptr && fieldType->pkg != q.pkg) typeName = fieldType->pkg->name + "." + typeName;
      line = typeName + " " + simpleType(text);
    } else if (kind == ObjKind::Builtin) {
      auto it = builtinInfoMap().find(std::string(obj->name));
      line = "builtin " + (it != builtinInfoMap().end() ? it->second : std::string(obj->name));
    } else if (kind == ObjKind::Package) {
      line = text;
    } else if (ifaceQuery) {
      line = simpleType(text);
      std::string owner = (objPkg ? objPkg->name + "." : std::string()) + ifaceName;
      // Read from source, the receiver is the named interface itself rather
      // than an unnamed one: both read as the interface's qualified name.
      if (!ifaceName.empty()) {
        if (size_t at = line.find("(interface)"); at != std::string::npos) {
          line.replace(at, std::string_view("(interface)").size(), owner);
        } else if (size_t at2 = line.find("(" + owner + ")"); at2 != std::string::npos) {
          line.replace(at2, owner.size() + 2, owner);
        }
      }
    } else {
      line = simpleType(text);
    }
    base::out().write(line + "\n");
  }
  if (typeFindUse) {
    std::vector<gosrc::Pos> positions;
    if (kind == ObjKind::Package) {
      std::string id = obj->id();
      for (const auto& [ident, o] : q.info.uses)
        if (o != nullptr && o->id() == id) positions.push_back(ident->namePos);
    } else {
      for (const auto& [ident, o] : q.info.defs)
        if (o == obj) positions.push_back(ident->namePos);
      for (const auto& [ident, o] : q.info.uses)
        if (o == obj) positions.push_back(ident->namePos);
    }
    printPositions(q.w.fset, std::move(positions));
  }
}

void LookupCursor(PkgWalker& w, gotypes::Package* pkg, gotypes::Info& info, FileCursor& cursor) {
  Query q{w, pkg, info, cursor};
  if (const gosrc::ImportSpec* spec = CheckIsImport(w, cursor)) LookupImport(q, spec);
  else LookupObjects(q);
}

// Go's text form of a duration ("1.52s", "152.3ms").
std::string durationText(std::chrono::nanoseconds d) {
  int64_t ns = d.count();
  auto trim = [](double v, const char* unit) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.9f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s + unit;
  };
  if (ns < 1000) return std::to_string(ns) + "ns";
  if (ns < 1000000) return trim(ns / 1e3, "µs");
  if (ns < 1000000000) return trim(ns / 1e6, "ms");
  return trim(ns / 1e9, "s");
}

PkgConfig commandLineConfig() {
  PkgConfig c;
  c.IgnoreFuncBodies = c.AllowBinary = c.WithTestFiles = true;
  return c;
}

}  // namespace

void registerTypeFlags(base::FlagSet& flags) {
  flags.boolVar(&typeVerbose, "v", false, "verbose debugging");
  flags.boolVar(&typeAllowBinary, "b", false,
                "import can be satisfied by a compiled package object without corresponding sources.");
  flags.stringVar(&typeFileCursor, "cursor", "", "file cursor \"file.go:pos\"");
  flags.boolVar(&typeFileCursorStdin, "cursor_stdin", false, "cursor file use stdin");
  flags.boolVar(&typeFindInfo, "info", false, "find cursor info");
  flags.boolVar(&typeFindDef, "def", false, "find cursor define");
  flags.boolVar(&typeFindUse, "use", false, "find cursor usages");
}

void runType(Command& cmd, const std::vector<std::string>& args) {
  if (args.empty()) cmd.Usage();
  auto start = std::chrono::steady_clock::now();
  PkgWalker w(gobuild::Default());

  std::optional<FileCursor> cursor;
  if (!typeFileCursor.empty()) {
    cursor.emplace();
    if (size_t colon = typeFileCursor.find(':'); colon != std::string::npos) {
      cursor->fileName = typeFileCursor.substr(0, colon);
      int64_t n = 0;
      std::string digits = typeFileCursor.substr(colon + 1);
      bool ok = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
      if (ok && base::parseInt(digits, &n) == 0 && n <= INT32_MAX) cursor->cursorPos = static_cast<int>(n);
    }
    if (typeFileCursorStdin) {
      if (base::Result<std::string> in = base::readStdin("/dev/stdin"); in.ok()) cursor->src = std::move(*in);
    }
  }

  if (args[0] == "...") {
    PkgConfig conf = commandLineConfig();
    for (const std::string& dir : paths("")) w.Import("", dir, conf);
  } else if (args[0] == "std") {
    PkgConfig conf = commandLineConfig();
    for (const std::string& path : stdPkg()) w.Import("", path, conf);
  } else {
    for (std::string arg : args) {
      if (arg == ".") {
        base::Result<std::string> wd = base::getwd();
        if (!wd.ok()) base::fatal(wd.error().message());
        arg = *wd;
      }
      PkgConfig conf = commandLineConfig();
      gotypes::Info info;
      info.recordTypes = info.recordScopes = info.recordImplicits = false;
      if (cursor) {
        conf.Cursor = &*cursor;
        conf.IgnoreFuncBodies = false;
        conf.Info = &info;
      }
      base::Result<gotypes::Package*> pkg = w.Import("", arg, conf);
      if (!pkg.ok() || *pkg == nullptr) {
        base::fatal("error import path " + (pkg.ok() ? std::string("<nil>") : pkg.error().message()));
      }
      if (cursor && (typeFindInfo || typeFindDef || typeFindUse)) LookupCursor(w, *pkg, info, *cursor);
    }
  }
  if (typeVerbose) base::logLine("time " + durationText(std::chrono::steady_clock::now() - start));
}

}  // namespace korvana
