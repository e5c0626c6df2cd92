// Package-level declarations: collecting objects from all files, resolving
// them lazily in dependency order with cycle detection, and imports.
#include <algorithm>

#include "gotypes/check_internal.h"

namespace gotypes {

namespace {

// The checker whose checkFiles is running, or null between checks. checkFiles saves and restores
// it along with lazyResolveHook, so a check started during another one, say by an importer, hands
// control back to the outer checker.
Checker* activeChecker = nullptr;

// Installed as lazyResolveHook for the length of checkFiles. A plain function has no place to hold
// a checker, so it finds one through activeChecker, and does nothing when no check is running.
void resolveHook(Object* obj) {
  if (activeChecker) activeChecker->objDecl(obj, nullptr);
}

// Evaluates the literal as a string constant, which takes care of quotes and escapes. Anything
// that does not evaluate to a string gives an empty result, which validImportPath then rejects.
std::string unquotePath(std::string_view lit) {
  constant::Value v = constant::Value::makeFromLiteral(lit, constant::LitKind::String);
  if (v.kind() != constant::Kind::String) return std::string();
  return v.stringVal();
}

// Checks the path byte by byte: control characters, space, DEL and the listed punctuation are
// refused. The loop variable is unsigned, so bytes from 0x80 up, as in UTF-8 letters outside
// ASCII, compare as large values and pass instead of looking like control characters.
bool validImportPath(const std::string& p) {
  if (p.empty()) return false;
  for (unsigned char c : p) {
    if (c < 0x21 || c == 0x7F) return false;
    if (std::string_view("!\"#$%&'()*,:;<=>?[\\]^`{|}").find(static_cast<char>(c)) != std::string_view::npos)
      return false;
  }
  return true;
}

// The receiver's base type name: T in T, *T, (T), T[P].
Ident* receiverBase(Expr* e, bool* ptr) {
  *ptr = false;
  // Peels one layer per round until none is left. For *(T[P]) it drops the star and sets *ptr,
  // then the parentheses, then the index, and ends at T. If what remains is no plain identifier,
  // as in pkg.T, the result is null and callers must test for it.
  for (;;) {
    e = unparen(e);
    if (auto* s = as<StarExpr>(e)) {
      *ptr = true;
      e = s->x;
      continue;
    }
    if (auto* ix = as<IndexExpr>(e)) {
      e = ix->x;
      continue;
    }
    if (auto* il = as<IndexListExpr>(e)) {
      e = il->x;
      continue;
    }
    break;
  }
  return as<Ident>(e);
}

}  // namespace

Checker::Checker(const Config& c, FileSet* fs, Package* p, Info* i) : conf(c), fset(fs), pkg(p), info(i) {}

// Reports one error through conf.error and keeps the first in firstError. The order of the tests
// matters: dropped messages must return before hasError is set, since that flag silences later
// ones.
void Checker::error(Pos pos, std::string msg, bool soft) {
  // Once something was reported, errors about invalid operands and types
  // are consequences of it and stay quiet.
  if (hasError) {
    // Only a phrase past the start of the message counts: "x (invalid operand)" is dropped after
    // an earlier error, while a message that begins with the phrase still gets through.
    size_t a = msg.find("invalid operand"), b = msg.find("invalid type");
    if ((a != std::string::npos && a > 0) || (b != std::string::npos && b > 0)) return;
  }
  // In quiet mode neither hasError nor firstError changes, so a trial evaluation leaves no trace
  // in the error state.
  if (quiet) return;
  // The override is applied before firstError is stored, so the stored error and the one passed to
  // conf.error have the same position.
  if (errorPosOverride != NoPos) pos = errorPosOverride;
  TypeError e{pos, std::move(msg), soft};
  if (!hasError) {
    hasError = true;
    firstError = e;
  }
  if (conf.error) conf.error(e);
}

// A null id is ignored, which lets declare be called for imports that have no name of their own.
// The object may be null: collectObjects records the package clause's name that way.
void Checker::recordDef(Ident* id, Object* obj) {
  if (info && info->recordDefs && id) info->defs.record(id, obj);
}
void Checker::recordUse(Ident* id, Object* obj) {
  if (info && info->recordUses && id) info->uses.record(id, obj);
}
// Also records the selector's name as a use of obj, so callers need no separate recordUse. That
// happens even when selections themselves are not being recorded.
void Checker::recordSelection(SelectorExpr* e, Selection::Kind k, Type* recv, Object* obj, std::vector<int> index,
                              bool indirect) {
  recordUse(e->sel, obj);
  // A method is a declaration of its own, so naming it makes the current declaration depend on it.
  // A field is part of its struct and adds no such dependency.
  if (k != Selection::FieldVal) addDeclDep(obj);
  if (info && info->recordSelections) {
    Selection s;
    s.kind = k;
    s.recv = recv;
    s.obj = obj;
    s.index = std::move(index);
    s.indirect = indirect;
    info->selections.record(e, std::move(s));
  }
}
void Checker::recordType(Expr* e, const Operand& x) {
  if (info && info->recordTypes && e) info->types.record(e, TypeAndValue{x.mode, x.type, x.val});
}
void Checker::recordScope(Node* n, Scope* s) {
  if (info && info->recordScopes && n) info->scopes.record(n, s);
}
void Checker::recordImplicit(Node* n, Object* o) {
  if (info && info->recordImplicits && n) info->implicits.record(n, o);
}

// Enters obj into s and records its definition. Blank names are never inserted, so they can repeat
// without a clash. On a clash the earlier object keeps the name; obj is still recorded as a
// definition but gets neither parent nor scopePos. The second message is left out when the other
// object has no source position.
void Checker::declare(Scope* s, Ident* id, Object* obj, Pos scopePos) {
  if (obj->name != "_") {
    if (Object* alt = s->insert(obj)) {
      error(obj->pos, std::string(obj->name) + " redeclared in this block");
      if (alt->pos != NoPos) error(alt->pos, "\tother declaration of " + std::string(obj->name), true);
      recordDef(id, obj);
      return;
    }
    obj->scopePos = scopePos;
  }
  obj->parent = s;
  recordDef(id, obj);
}

// A rejected init or main gets the package scope as parent but is not inserted there, so lookups
// will not find it. It stays in objMap and objList, and packageObjects still checks its type and
// value.
void Checker::declareValueOrType(Ident* id, Object* obj) {
  // init, and main in package main, are functions only.
  if (id->name == "init" || (id->name == "main" && pkg->name == "main")) {
    error(id->pos(), "cannot declare " + std::string(id->name) + " - must be func");
    obj->parent = pkg->scope;
    recordDef(id, obj);
    return;
  }
  declare(pkg->scope, id, obj, NoPos);
}

// Runs the phases in the order their data requires. collectObjects fills objMap and objList,
// packageObjects resolves them, and processDelayed checks function bodies once the package-level
// types are known. initOrder and unusedImports come last because bodies add dependencies and mark
// imports as used.
void Checker::checkFiles(const std::vector<File*>& files) {
  Checker* saved = activeChecker;
  auto savedHook = lazyResolveHook;
  activeChecker = this;
  lazyResolveHook = resolveHook;
  RelativeTo rel(pkg);
  fileVersions(files);
  collectObjects(files);
  packageObjects();
  processDelayed();
  initOrder();
  unusedImports();
  // Set whether or not errors were reported; callers learn of those through conf.error or
  // firstError.
  pkg->complete = true;
  activeChecker = saved;
  lazyResolveHook = savedHook;
}

// Creates an object and a DeclInfo for each package-level declaration without resolving any types.
// Objects start white with a null type, and order is their index in objList. Because nothing is
// resolved here, declarations can refer to names that come later or stand in other files.
void Checker::collectObjects(const std::vector<File*>& files) {
  struct Method {
    Func* obj;
    std::string_view base;
  };
  std::vector<Method> methods;
  for (File* file : files) {
    if (!file || !file->name) continue;
    // The first usable package clause names the package. A file with another name is skipped
    // whole, so its declarations never reach objMap. A clause of "_" is reported and leaves the
    // name empty for the next file to set, but that file's declarations are still collected.
    if (pkg->name.empty()) {
      if (file->name->name != "_") pkg->name = std::string(file->name->name);
      else error(file->name->pos(), "invalid package name _");
    } else if (file->name->name != pkg->name) {
      error(file->name->pos(), "package " + std::string(file->name->name) + "; expected " + pkg->name);
      continue;
    }
    recordDef(file->name, nullptr);
    Pos fpos = file->pos(), fend = file->end();
    // The file scope is a child of the package scope, so a lookup that starts in a file sees its
    // imports first and the package's own names after them.
    Scope* fileScope = newScope(pkg->scope, fpos, fend, "file");
    fileScopes.push_back(fileScope);
    recordScope(file, fileScope);

    for (Decl* decl : file->decls) {
      if (auto* g = as<GenDecl>(decl)) {
        if (g->tok == Token::IMPORT) {
          for (Spec* sp : g->specs) {
            auto* s = as<ImportSpec>(sp);
            if (!s || !s->path) continue;
            std::string path = unquotePath(s->path->value);
            if (!validImportPath(path)) {
              error(s->path->pos(), "invalid import path: " + std::string(s->path->value));
              continue;
            }
            Package* imp = nullptr;
            auto it = impMap.find(path);
            if (it != impMap.end()) {
              imp = it->second;
            } else if (path == "C" && conf.fakeImportC) {
              imp = newPackage("C", "C");
              imp->fake = true;
              imp->complete = true;
            } else if (path == "unsafe") {
              imp = unsafePackage();
            } else {
              base::Error err;
              if (conf.importer) {
                base::Result<Package*> r = conf.importer(path, conf.dir);
                // An importer can succeed and still return a null package. That is treated as a
                // failure with the text "no package", so imp is never null further down.
                if (r.ok() && r.value()) imp = r.value();
                else err = r.ok() ? base::Error("no package") : r.error();
              } else {
                err = base::Error("Config.Importer not installed");
              }
              if (!imp) {
                error(s->path->pos(), "could not import " + path + " (" + err.message() + ")");
                // A stand-in keeps uses of the package from cascading.
                std::string name = path;
                // The last path element serves as the package name: "a/b/c" gives "c", and a path
                // without a slash is used as it is.
                size_t slash = name.rfind('/');
                if (slash != std::string::npos) name = name.substr(slash + 1);
                imp = newPackage(path, name);
                imp->fake = true;
              }
            }
            impMap[path] = imp;
            if (std::find(pkg->imports.begin(), pkg->imports.end(), imp) == pkg->imports.end())
              pkg->imports.push_back(imp);
            // name is only a view, so the text is copied into the arena, where it does not depend
            // on the package's own string. A package with an empty name is treated as a blank
            // import unless the spec names it.
            std::string_view name = imp->name.empty() ? std::string_view("_") : arena().copy(imp->name);
            if (s->name) {
              name = s->name->name;
              if (name == "init") error(s->name->pos(), "cannot import package as init - init must be a func");
            }
            if (imp->name.empty() && !s->name) imp->name = "_";
            auto* pn = make<PkgName>(s->pos(), pkg, name, imp);
            // With an explicit name, later messages about this import point at that name and not
            // at the start of the spec.
            if (s->name) pn->pos = s->name->pos();
            if (name == ".") {
              recordImplicit(s, pn);
              // Dot imports merge the exported names into the file scope.
              for (Object* o : imp->scope->all()) {
                // Unexported names stay behind. The inserted objects are the imported package's
                // own, not copies.
                if (!o->exported()) continue;
                if (Object* alt = fileScope->insert(o)) {
                  error(s->name->pos(), std::string(o->name) + " redeclared in this block");
                  (void)alt;
                } else {
                  // The key includes the file scope because the same object can be dot-imported by
                  // several files, each with its own PkgName. The entry leads from a use of the
                  // object back to the import that supplied it.
                  dotImportMap[{fileScope, o}] = pn;
                }
              }
              if (s->name) recordDef(s->name, pn);
              imports.push_back(pn);
            } else if (name == "_") {
              if (s->name) recordDef(s->name, pn);
              else recordImplicit(s, pn);
              // A blank import is meant for its side effects. It counts as used, is not entered in
              // the file scope, and is not added to imports, so unusedImports never sees it.
              pn->used = true;
            } else {
              if (s->name) {
                declare(fileScope, s->name, pn, NoPos);
              } else {
                recordImplicit(s, pn);
                // The null identifier makes declare skip the definition record; recordImplicit has
                // already tied the object to the spec.
                declare(fileScope, nullptr, pn, NoPos);
              }
              imports.push_back(pn);
            }
          }
          continue;
        }
        if (g->tok == Token::CONST) {
          // The nearest spec so far that has a type or values of its own. Specs without either
          // repeat it, type and values together. In const ( a, b = iota, iota + 1; c, d ) the
          // second spec takes both expressions from the first but is evaluated with iota 1, so c
          // is 1 and d is 2.
          ValueSpec* last = nullptr;
          for (size_t iota = 0; iota < g->specs.size(); iota++) {
            auto* s = as<ValueSpec>(g->specs[iota]);
            if (!s) continue;
            if (s->type || !s->values.empty()) last = s;
            for (size_t i = 0; i < s->names.size(); i++) {
              Ident* name = s->names[i];
              auto* obj = make<Const>(name->pos(), pkg, name->name, nullptr, constant::Value());
              auto* d = make<DeclInfo>();
              d->fileScope = fileScope;
              d->iota = static_cast<int>(iota);
              if (last) {
                d->vtype = last->type;
                // A name with no matching expression keeps a null init. constArity reports the
                // mismatch once for the whole spec, after its names are declared.
                if (i < last->values.size()) d->init = last->values[i];
                // Tells constDecl that the expressions are written in another spec, so errors in
                // them are placed at this constant.
                d->inherited = last != s;
              }
              obj->color = Color::White;
              obj->order = static_cast<uint32_t>(objList.size());
              objMap[obj] = d;
              objList.push_back(obj);
              declareValueOrType(name, obj);
            }
            constArity(s, last);
          }
          continue;
        }
        if (g->tok == Token::VAR) {
          for (Spec* sp : g->specs) {
            auto* s = as<ValueSpec>(sp);
            if (!s) continue;
            std::vector<Var*> lhs;
            // Set for var a, b = f(): one expression supplies all names, so they share one
            // DeclInfo and varDecl can assign them in a single step. Otherwise each variable gets
            // a DeclInfo of its own with its own expression.
            DeclInfo* shared = nullptr;
            if (s->values.size() == 1 && s->names.size() > 1) {
              shared = make<DeclInfo>();
              shared->fileScope = fileScope;
              shared->vtype = s->type;
              shared->init = s->values[0];
            }
            for (size_t i = 0; i < s->names.size(); i++) {
              Ident* name = s->names[i];
              auto* obj = make<Var>(name->pos(), pkg, name->name, nullptr);
              lhs.push_back(obj);
              DeclInfo* d = shared;
              if (!d) {
                d = make<DeclInfo>();
                d->fileScope = fileScope;
                d->vtype = s->type;
                if (i < s->values.size()) d->init = s->values[i];
              }
              obj->color = Color::White;
              obj->order = static_cast<uint32_t>(objList.size());
              objMap[obj] = d;
              objList.push_back(obj);
              declareValueOrType(name, obj);
            }
            // Filled in after the loop because the variables are created in it. Declaring them
            // resolves nothing, so nobody reads the list before it is whole.
            if (shared) shared->lhs = lhs;
            // Counts are compared here only for two or more values. A single value may be a call
            // with several results, so varDecl leaves that count to initVars.
            if (s->values.size() > 1) arityError(s);
          }
          continue;
        }
        if (g->tok == Token::TYPE) {
          for (Spec* sp : g->specs) {
            auto* s = as<TypeSpec>(sp);
            if (!s || !s->name) continue;
            auto* obj = make<TypeName>(s->name->pos(), pkg, s->name->name, nullptr);
            auto* d = make<DeclInfo>();
            d->fileScope = fileScope;
            d->tdecl = s;
            obj->color = Color::White;
            obj->order = static_cast<uint32_t>(objList.size());
            objMap[obj] = d;
            objList.push_back(obj);
            declareValueOrType(s->name, obj);
          }
          continue;
        }
        continue;
      }
      auto* f = as<FuncDecl>(decl);
      if (!f || !f->name || !f->type) continue;
      Ident* name = f->name;
      auto* obj = make<Func>(name->pos(), pkg, name->name, nullptr);
      auto* d = make<DeclInfo>();
      d->fileScope = fileScope;
      d->fdecl = f;
      obj->color = Color::White;
      obj->order = static_cast<uint32_t>(objList.size());
      objMap[obj] = d;
      objList.push_back(obj);
      if (!f->recv || f->recv->list.empty()) {
        // An empty receiver list is reported, and the declaration then goes on as an ordinary
        // function and is declared in the package scope.
        if (f->recv) error(f->recv->pos(), goTypesRelease() > 19 ? "method has no receiver" : "method is missing receiver");
        if (name->name == "init" || (name->name == "main" && pkg->name == "main")) {
          if (FieldList* tps = f->type->typeParams; tps && !tps->list.empty()) {
            Pos at = !tps->list[0]->names.empty() ? tps->list[0]->names[0]->pos() : tps->pos();
            error(at, "func " + std::string(name->name) + " must have no type parameters");
          }
          if ((f->type->params && !f->type->params->list.empty()) || (f->type->results && !f->type->results->list.empty()))
            error(goTypesRelease() > 19 ? name->pos() : f->pos(),
                  "func " + std::string(name->name) + " must have no arguments and no return values");
        }
        // init is recorded but never inserted into the scope. A package can thus have several of
        // them without a redeclaration error, and no code can refer to one by name.
        if (name->name == "init") {
          obj->parent = pkg->scope;
          recordDef(name, obj);
          if (!f->body) error(name->pos(), goTypesRelease() > 19 ? "func init must have a body" : "missing function body");
        } else {
          declare(pkg->scope, name, obj, NoPos);
        }
      } else {
        // Methods are not inserted into the package scope, so a method and a function can have the
        // same name. They are reached through their base type.
        obj->parent = pkg->scope;
        recordDef(name, obj);
        bool ptr = false;
        if (Ident* base = receiverBase(f->recv->list[0]->type, &ptr)) {
          obj->hasPtrRecv = ptr;
          // Blank methods, and those whose receiver has no plain base name, are not attached to a
          // type. They are in objList all the same, so their signatures and bodies are checked.
          if (name->name != "_") methods.push_back(Method{obj, base->name});
        }
      }
    }
  }
  // Methods attach to their base types once all types are known.
  for (Method& m : methods) {
    // Only a type name declared in this package can take methods. If the name is missing or stands
    // for something else, the method goes to methodDecls, from where processDelayed can still
    // resolve it.
    Object* o = pkg->scope->lookup(m.base);
    if (o && o->kind == ObjKind::TypeName && objMap.count(o)) pendingMethods[static_cast<TypeName*>(o)].push_back(m.obj);
    else methodDecls[m.obj] = objMap[m.obj];
  }
  // Package-level names that an import in some file also declares.
  for (Scope* fs : fileScopes) {
    for (Object* o : fs->elems) {
      if (o->kind != ObjKind::PkgName) continue;
      if (Object* alt = pkg->scope->lookup(o->name)) {
        error(alt->pos, std::string(alt->name) + " already declared through import of " +
                            objectString(o));
      }
    }
  }
}

// Reports only the first surplus or missing item. For var a, b, c = 1, 2 the index is 2 and the
// message names c; for var a, b = 1, 2, 3 it points at the value 3. Equal counts report nothing.
void Checker::arityError(ValueSpec* s) {
  if (s->values.size() > s->names.size())
    error(s->values[s->names.size()]->pos(), "extra init expr " + exprString(s->values[s->names.size()]));
  else if (s->values.size() < s->names.size())
    error(s->names[s->values.size()]->pos(), "missing init expr for " + std::string(s->names[s->values.size()]->name));
}

// Compares the names of s with the values in effect for it, its own or repeated. When no earlier
// spec has any, r is 0 and the first name is reported as missing its value.
void Checker::constArity(ValueSpec* s, ValueSpec* last) {
  size_t l = s->names.size(), r = last ? last->values.size() : 0;
  if (l < r) {
    // Values taken over from an earlier spec are told by their place.
    Expr* extra = last->values[l];
    if (last != s) error(s->pos(), "extra init expr at " + fset->position(last->pos()).String());
    else error(extra->pos(), "extra init expr " + exprString(extra));
  } else if (l > r) {
    error(s->names[r]->pos(), "missing init expr for " + std::string(s->names[r]->name));
  }
}

// Judges the part of objPath from obj to the end, which is the cycle just closed, and reports it
// if it is not allowed. Two kinds pass: constants and variables only, or no such values and at
// least one type definition that is not an alias. A variable x and a type T that need each other
// give values 1, n 2 and are reported. Functions count towards n alone.
bool Checker::validCycle(Object* obj, Pos closedAt) {
  auto from = std::find(objPath.begin(), objPath.end(), obj);
  size_t values = 0, definitions = 0, n = static_cast<size_t>(objPath.end() - from);
  for (auto o = from; o != objPath.end(); ++o) {
    if ((*o)->kind == ObjKind::Const || (*o)->kind == ObjKind::Var) values++;
    if ((*o)->kind != ObjKind::TypeName) continue;
    auto d = objMap.find(*o);
    if (d == objMap.end() || !d->second->tdecl || d->second->tdecl->assign == NoPos) definitions++;
  }
  if (values == n || (values == 0 && definitions > 0)) return true;
  Cycle c = pathCycle(obj, closedAt);
  cycleFromFirst(c.objs, c.at);
  return false;
}

Checker::Cycle Checker::pathCycle(Object* obj, Pos closedAt) {
  // A generic type is told by where it is instantiated: by the name that
  // led from the declaration before it on the path (from the last one, for
  // obj), which declared it.
  auto generic = [&](Object* o) {
    if (o->kind != ObjKind::TypeName) return false;
    auto* tn = static_cast<TypeName*>(o);
    return !tn->aliasTparams.empty() ||
           (tn->type && tn->type->kind == TypeKind::Named && !static_cast<Named*>(tn->type)->tparams.empty());
  };
  Cycle c;
  auto from = std::find(objPath.begin(), objPath.end(), obj);
  for (auto o = from; o != objPath.end(); ++o) {
    size_t k = static_cast<size_t>(o - objPath.begin());
    // objPathUses[k] is where the element before k named this one. For the first element that
    // place lies outside the cycle, so the position that closed the cycle is used instead.
    Pos use = o == from ? closedAt : objPathUses[k];
    c.objs.push_back(*o);
    c.at.push_back(generic(*o) && use != NoPos ? use : (*o)->pos);
  }
  // When obj is not on the path, the cycle consists of obj alone. The result is thus never empty,
  // which cycleFromFirst relies on when it takes cycle[first].
  if (c.objs.empty()) {
    c.objs.push_back(obj);
    c.at.push_back(obj->pos);
  }
  return c;
}

void Checker::cycleError(Object* obj) {
  Cycle c = pathCycle(obj, NoPos);
  cycleFromFirst(c.objs, c.at);
}

// Takes its arguments by value because it rotates them. With objects B, C, A at positions 20, 30,
// 10, first is 2 and the result is A, B, C. The same cycle entered from different objects
// therefore always gives one report, keyed by its earliest object. The cycle must not be empty.
void Checker::cycleFromFirst(std::vector<Object*> cycle, std::vector<Pos> at) {
  // Reported once, at the object of the cycle that comes first in the source.
  if (at.size() != cycle.size()) {
    at.clear();
    for (Object* o : cycle) at.push_back(o->pos);
  }
  size_t first = static_cast<size_t>(std::min_element(at.begin(), at.end()) - at.begin());
  if (!reportedCycles.insert(cycle[first]).second) return;
  std::rotate(cycle.begin(), cycle.begin() + static_cast<long>(first), cycle.end());
  std::rotate(at.begin(), at.begin() + static_cast<long>(first), at.end());
  cycleReport(cycle, at);
}

// Expects the cycle already rotated, since the heading names cycle[0]. Releases up to 1.19 list
// the cycle even when it has one object; later ones use a single "refers to itself" line for that
// case.
void Checker::cycleReport(const std::vector<Object*>& cycle, const std::vector<Pos>& at) {
  auto where = [&](size_t k) { return k < at.size() && at[k] != NoPos ? at[k] : cycle[k]->pos; };
  Object* first = cycle[0];
  std::string name(first->name);
  if (goTypesRelease() <= 19) {
    error(where(0), "illegal cycle in declaration of " + name);
    cycleLines(cycle, at);
    return;
  }
  // Later releases say how the objects refer to each other.
  bool type = first->kind == ObjKind::TypeName;
  if (cycle.size() == 1) {
    error(where(0), (type ? "invalid recursive type: " : "invalid cycle in declaration: ") + name + " refers to itself");
    return;
  }
  error(where(0), (type ? "invalid recursive type " : "invalid cycle in declaration of ") + name);
  cycleLines(cycle, at);
}

void Checker::cycleLines(const std::vector<Object*>& cycle, const std::vector<Pos>& at) {
  // Each declaration with the one it refers to ("\tx refers to y"); up to
  // Go 1.19 "\tx refers to" and a last line naming the first again.
  auto where = [&](size_t k) { return k < at.size() && at[k] != NoPos ? at[k] : cycle[k]->pos; };
  bool later = goTypesRelease() > 19;
  for (size_t k = 0; k < cycle.size(); k++) {
    std::string line = "\t" + std::string(cycle[k]->name) + " refers to";
    // The index wraps round, so the last object refers to the first: with two objects, k = 1 gives
    // index 0.
    if (later) line += " " + std::string(cycle[(k + 1) % cycle.size()]->name);
    error(where(k), line);
  }
  if (!later && !cycle.empty()) error(where(0), "\t" + std::string(cycle[0]->name));
}

void Checker::packageObjects() {
  // Types first, so that methods are associated before they are looked up;
  // defined types before aliases, so that an alias whose type leads back to
  // itself through a defined type (an interface method returning *alias)
  // meets that type's name, which breaks the cycle, before its own
  // unfinished declaration.
  std::vector<Object*> list = objList;
  auto isAlias = [&](Object* o) {
    auto it = objMap.find(o);
    return it != objMap.end() && it->second->tdecl && it->second->tdecl->assign != NoPos;
  };
  for (Object* o : list)
    if (o->kind == ObjKind::TypeName && !isAlias(o)) objDecl(o, nullptr);
  for (Object* o : list)
    if (o->kind == ObjKind::TypeName && isAlias(o)) objDecl(o, nullptr);
  // Many of these objects were already resolved on demand while types or earlier values were
  // checked. They are black by now, and objDecl returns at once.
  for (Object* o : list)
    if (o->kind != ObjKind::TypeName) objDecl(o, nullptr);
}

// Resolves one object, and through it whatever it names. White means not started, grey means on
// objPath, black means done; meeting a grey object again means a cycle. It is entered from
// packageObjects and, through resolveHook, from lookups in the middle of another declaration, so
// it must leave env and the path vectors as it found them.
void Checker::objDecl(Object* obj, Named* def) {
  // Where obj is named: a cycle closes there when it is being declared.
  Pos closedAt = usePos;
  // Cleared at once, so that declarations resolved further down do not take this position for
  // their own.
  usePos = NoPos;
  if (obj->color == Color::Black) return;
  auto it = objMap.find(obj);
  // Objects without a DeclInfo were not collected as package-level declarations here. There is
  // nothing to resolve, so they are marked done.
  if (it == objMap.end()) {
    obj->color = Color::Black;
    return;
  }
  if (obj->color == Color::Grey) {
    // A cycle: constants and variables among themselves are left to the
    // initialization order; others must pass through a type definition.
    bool valid = validCycle(obj, closedAt);
    switch (obj->kind) {
      case ObjKind::TypeName:
        // The first cycle found is kept, because the path will have changed by the time typeDecl
        // finds that it has no underlying type and needs the names to report.
        if (!greyCycles.count(obj)) greyCycles[obj] = pathCycle(obj, closedAt);
        if (!valid) {
          // An alias has no type yet and can be made invalid here. A defined type already has a
          // Named that others may point to, so it is not replaced; typeDecl reads invalidCycles at
          // the end and makes its underlying type invalid.
          if (!obj->type) obj->type = invalidType();
          else invalidCycles.insert(obj);
        }
        return;
      case ObjKind::Const:
      case ObjKind::Var:
        // A variable with a declared type already has it and can be used within an allowed cycle.
        // Without one, its type would have to come from the value being computed, so it becomes
        // invalid.
        if (!valid || !obj->type) obj->type = invalidType();
        return;
      default: return;
    }
  }
  DeclInfo* d = it->second;
  obj->color = Color::Grey;
  // objPathUses, objPath and objPathIndirections are parallel: pathCycle and typeDecl use an index
  // from one in another, so they must grow and shrink together.
  objPathUses.push_back(closedAt);
  objPath.push_back(obj);
  objPathIndirections.push_back(indirections);
  Env saved = env;
  // A fresh environment keeps the place of use out of the declaration: its scope, iota and current
  // declaration must not affect how obj is resolved.
  env = Env();
  env.decl = d;
  env.scope = d->fileScope;
  switch (obj->kind) {
    case ObjKind::Const:
      env.hasIota = true;
      env.iota = constant::Value::makeInt64(d->iota);
      constDecl(static_cast<Const*>(obj), d->vtype, d->init, d->inherited);
      break;
    case ObjKind::Var:
      varDecl(static_cast<Var*>(obj), d->lhs, d->vtype, d->init);
      break;
    case ObjKind::TypeName: typeDecl(static_cast<TypeName*>(obj), d->tdecl, def); break;
    case ObjKind::Func: funcDecl(static_cast<Func*>(obj), d); break;
    default: break;
  }
  env = saved;
  objPath.pop_back();
  objPathUses.pop_back();
  objPathIndirections.pop_back();
  obj->color = Color::Black;
}

// Resolves the type first, then the value, and sets obj->type on each way out, so users of the
// constant never find it null afterwards. obj->val is filled only when every check has passed.
void Checker::constDecl(Const* obj, Expr* typ, Expr* init, bool inherited) {
  // A repeated (inherited) type and initialiser report at the constant.
  struct Override {
    Pos& slot;
    Pos saved;
    Override(Pos& s, Pos p) : slot(s), saved(s) {
      if (p != NoPos) slot = p;
    }
    // Restoring in a destructor covers the many early returns below. Without it, a later
    // declaration's errors would be placed at this constant.
    ~Override() { slot = saved; }
  } override(errorPosOverride, inherited ? obj->pos : NoPos);
  Type* t = nullptr;
  if (typ) {
    // A repeated type reports where it is written, each time.
    Pos savedOverride = errorPosOverride;
    errorPosOverride = NoPos;
    t = typExpr(typ);
    errorPosOverride = savedOverride;
    if (!isValid(t)) {
      obj->type = invalidType();
      return;
    }
    if (!isConstType(t)) {
      error(typ->pos(), "invalid constant type " + typeString(t));
      obj->type = invalidType();
      return;
    }
  }
  Operand x;
  // The missing value was already reported by constArity. A declared type is kept, so that uses of
  // the constant do not cause further errors.
  if (!init) {
    obj->type = t ? t : invalidType();
    return;
  }
  expr(x, init);
  if (x.invalid()) {
    obj->type = invalidType();
    return;
  }
  if (x.mode != Mode::Constant) {
    error(x.expr->pos(), opString(x) + " is not constant");
    obj->type = invalidType();
    return;
  }
  if (t) {
    assignment(x, t, "constant declaration");
    if (x.invalid()) {
      obj->type = invalidType();
      return;
    }
  }
  obj->type = x.type;
  obj->val = x.val;
}

// obj is the variable being resolved; lhs is empty unless several variables share one initialiser,
// and then it holds all of them, obj included.
void Checker::varDecl(Var* obj, const std::vector<Var*>& lhs, Expr* typ, Expr* init) {
  Type* t = nullptr;
  if (typ) {
    t = varType(typ);
    // Types are set before the initialiser is looked at, so an expression that leads back to these
    // variables, perhaps through a function, finds a type.
    obj->type = t;
    for (Var* v : lhs) v->type = t;
  }
  if (!init) {
    if (!typ) obj->type = invalidType();
    return;
  }
  if (lhs.empty() || lhs.size() == 1) {
    Operand x;
    describeTarget(init, std::string(obj->name));
    exprWithHint(x, init, t);
    initVar(obj, x, "variable declaration");
    return;
  }
  List<Expr*> rhs;
  rhs.push_back(fset->arena(), init);
  initVars(lhs, rhs, nullptr);
  // initVars has handled all the variables at once. Marking them black stops objDecl from
  // evaluating the shared initialiser again for each of the others.
  for (Var* v : lhs) v->color = Color::Black;
}

// An alias takes the type on its right-hand side. A definition creates a Named and publishes it
// before looking at the right-hand side, then settles its underlying type, the types that wait for
// it, and its methods. obj must be grey and on objPath, as objDecl arranges.
void Checker::typeDecl(TypeName* obj, TypeSpec* spec, Named* def) {
  (void)def;
  if (spec->assign != NoPos) {
    // Left null until the right-hand side is known. If that leads back here, objDecl may put the
    // invalid type in place, and the test before the final assignment keeps it.
    obj->type = nullptr;
    Scope* saved = env.scope;
    if (spec->typeParams && !spec->typeParams->list.empty()) {
      if (goTypesRelease() < 23) {
        error(spec->typeParams->pos(), "generic type cannot be alias");
      } else {
        Field* first = spec->typeParams->list[0];
        verifyVersion(first->names.empty() ? first->pos() : first->names[0]->pos(), 23, "generic type alias");
        Scope* s = newScope(env.scope, spec->pos(), spec->end(), "type parameters");
        recordScope(spec, s);
        env.scope = s;
        obj->aliasTparams = collectTypeParams(spec->typeParams, s);
      }
    }
    Type* t = typExpr(spec->type);
    env.scope = saved;
    if (t && t->kind == TypeKind::TypeParam && !obj->aliasTparams.empty()) {
      error(spec->type->pos(), "cannot use type parameter declared in alias declaration as RHS");
      t = invalidType();
    }
    // Since Go 1.23 a type written through an alias is named by it.
    if (obj->aliasTparams.empty() && isValid(t) && goTypesRelease() >= 23) {
      // The alias name goes on a copy, because the original type object may be shared with code
      // that never mentions the alias.
      if (Type* c = aliasableCopy(t)) {
        c->alias = make<AliasRef>(AliasRef{obj, {}, t});
        t = c;
      } else if (t->kind == TypeKind::Named && static_cast<Named*>(t)->resolving) {
        // A type still being resolved has nothing complete to copy yet. The alias points at the
        // type itself for now, and the end of that type's own typeDecl puts the copy in place.
        aliasesOfResolving[static_cast<Named*>(t)].push_back(obj);
      }
    }
    if (!obj->type) obj->type = t;
    return;
  }
  auto* named = make<Named>();
  named->obj = obj;
  named->orig = named;
  // Set before the right-hand side is resolved, so that type T struct { next *T } finds T's Named
  // when it comes to the field.
  obj->type = named;
  auto pm = pendingMethods.find(obj);
  // A provisional list, so that methods can be looked up while the right-hand side is resolved.
  // collectMethods later replaces it with one free of duplicates and field clashes.
  if (pm != pendingMethods.end()) named->methods = pm->second;
  Scope* saved = env.scope;
  named->resolving = true;
  if (spec->typeParams && !spec->typeParams->list.empty()) {
    Scope* s = newScope(env.scope, spec->pos(), spec->end(), "type parameters");
    recordScope(spec, s);
    env.scope = s;
    named->tparams = collectTypeParams(spec->typeParams, s, named);
  }
  named->resolving = true;
  Type* rhs = definedType(spec->type, named);
  named->fromRHS = rhs;
  Type* u = rhs;
  if (rhs && rhs->kind == TypeKind::Named) {
    auto* rn = static_cast<Named*>(rhs);
    if (!rn->expanded) expandNamed(rn);
    // The underlying type is taken from the other type and is not that Named itself: for type A B
    // with B a struct, A's underlying type is the struct.
    u = rn->underlying;
    // A type whose own right-hand side is no type name (a struct holding a
    // pointer to this one) gets its underlying type later: so does this.
    auto onPath = rn->orig && rn->orig->obj ? std::find(objPath.begin(), objPath.end(), rn->orig->obj) : objPath.end();
    // Off the path, only a type waiting itself (not one still resolving, as
    // a local type naming itself) lets this one wait.
    bool indirect = onPath == objPath.end() ? rn->orig && !rn->orig->resolving
                                            : indirections > objPathIndirections[onPath - objPath.begin()];
    if (!u && rn->orig && rn->orig->obj && indirect) {
      // Take type T struct { p *U } with type U T. U is reached inside T, whose underlying type is
      // still null, with a higher indirections count than at T's start. U is queued under T's
      // origin and returns; T's typeDecl completes it through settleWaiting.
      waitingUnderlying[rn->orig].push_back({named, rn});
      named->resolving = false;
      env.scope = saved;
      collectMethods(obj);
      return;
    }
    // Nothing lies between the type and itself, as in type A B with type B A, so no underlying
    // type can ever be found. The cycle is reported and the type made invalid.
    if (!u) {
      // The names it went through on the way back to itself; Go 1.19
      // leaves out the aliases.
      auto path = greyCycles.find(rn->obj);
      if (path != greyCycles.end()) {
        Cycle c = path->second;
        if (goTypesRelease() <= 19) {
          Cycle kept;
          for (size_t k = 0; k < c.objs.size(); k++) {
            auto d = objMap.find(c.objs[k]);
            // Drops aliases from the listing while keeping objects and positions in step. If only
            // aliases were in the cycle, the full list is used after all.
            if (d != objMap.end() && d->second->tdecl && d->second->tdecl->assign != NoPos) continue;
            kept.objs.push_back(c.objs[k]);
            kept.at.push_back(c.at[k]);
          }
          if (!kept.objs.empty()) c = kept;
        }
        cycleFromFirst(c.objs, c.at);
      } else {
        cycleError(rn->obj);
      }
      u = invalidType();
    }
  } else if (rhs && rhs->kind == TypeKind::TypeParam) {
    error(spec->type->pos(), "cannot use a type parameter as RHS in type declaration");
    u = invalidType();
  }
  if (u && u->alias) u = aliasableCopy(u);
  named->underlying = u ? u : invalidType();
  named->resolving = false;
  env.scope = saved;
  std::vector<Named*> settled;
  // Waiting types must be settled before validType runs, since this type may contain them and they
  // would still lack an underlying type.
  settleWaiting(named, settled);
  if (invalidCycles.count(obj)) named->underlying = invalidType();
  bool valid = isValid(named->underlying) && validType(named);
  if (!valid) named->underlying = invalidType();
  // The settled types share this one's underlying type, so they become invalid along with it.
  // Otherwise each is validated on its own.
  for (Named* n : settled)
    if (!valid || (isValid(n->underlying) && !validType(n))) n->underlying = invalidType();
  if (auto pending = aliasesOfResolving.find(named); pending != aliasesOfResolving.end()) {
    for (TypeName* alias : pending->second) {
      // The alias may have been given another type since it was queued, for instance the invalid
      // type. Only one that still points at named gets the copy.
      Type* c = alias->type == named ? aliasableCopy(named) : nullptr;
      if (!c) continue;
      c->alias = make<AliasRef>(AliasRef{alias, {}, named});
      alias->type = c;
    }
    aliasesOfResolving.erase(pending);
  }
  // Comes last because the check for fields and methods of the same name needs the final
  // underlying type.
  collectMethods(obj);
}

// Gives each type waiting on done its underlying type, then does the same for those waiting on it,
// so a chain V on U on T is completed in one call. Every type handled is added to settled for
// typeDecl to validate.
void Checker::settleWaiting(Named* done, std::vector<Named*>& settled) {
  auto it = waitingUnderlying.find(done);
  if (it == waitingUnderlying.end()) return;
  // The entry is moved out and erased before the loop, since the recursive calls change the same
  // map.
  std::vector<std::pair<Named*, Named*>> waiting = std::move(it->second);
  waitingUnderlying.erase(it);
  for (auto [named, rhs] : waiting) {
    // An instance of a generic type was expanded while its origin had no underlying type. Clearing
    // the flag makes expandNamed do the work again, now with the origin complete.
    if (rhs != rhs->orig) {
      rhs->expanded = false;
      expandNamed(rhs);
    }
    Type* u = rhs->underlying;
    if (u && u->alias) u = aliasableCopy(u);
    named->underlying = u ? u : invalidType();
    settled.push_back(named);
    settleWaiting(named, settled);
  }
}

// Moves obj's methods from pendingMethods to its Named, in source order, leaving out repeats and
// those that clash with a struct field. The first declaration of a name wins. Methods left out
// remain in objList and are still checked as functions.
void Checker::collectMethods(TypeName* obj) {
  auto pm = pendingMethods.find(obj);
  if (pm == pendingMethods.end()) return;
  auto* named = obj->type && obj->type->kind == TypeKind::Named ? static_cast<Named*>(obj->type) : nullptr;
  std::vector<Func*> list = pm->second;
  // Erased after the copy is taken, so a second call for the same type finds nothing and reports
  // nothing twice.
  pendingMethods.erase(pm);
  if (!named) {
    for (Func* f : list) methodDecls[f] = objMap[f];
    return;
  }
  Type* u = named->underlying;
  std::unordered_map<std::string, Func*> seen;
  std::vector<Func*> kept;
  for (Func* f : list) {
    std::string id = f->id();
    if (auto prev = seen.find(id); prev != seen.end()) {
      // Later releases point at the first declaration.
      if (goTypesRelease() > 19) {
        gosrc::Position p = fset->position(prev->second->pos);
        error(f->pos, "method " + std::string(obj->name) + "." + std::string(f->name) + " already declared at " +
                          p.filename + ":" + std::to_string(p.line) + ":" + std::to_string(p.column));
      } else {
        error(f->pos, "method " + std::string(f->name) + " already declared for " + objectString(obj));
        error(prev->second->pos, "\tother declaration of " + std::string(f->name), true);
      }
      continue;
    }
    if (u && u->kind == TypeKind::Struct) {
      Var* clash = nullptr;
      for (Var* fld : static_cast<Struct*>(u)->fields)
        if (!clash && fld->name == f->name && sameId(fld, pkg, f->name)) clash = fld;
      if (clash) {
        error(f->pos, "field and method with the same name " + std::string(f->name));
        error(clash->pos, "\tother declaration of " + std::string(f->name), true);
        continue;
      }
    }
    seen[id] = f;
    kept.push_back(f);
  }
  named->methods = kept;
}

// Resolves the signature now and queues the body for processDelayed. This keeps bodies out of the
// cycle detection for declarations, so functions can call each other freely.
void Checker::funcDecl(Func* obj, DeclInfo* d) {
  FuncDecl* f = d->fdecl;
  Scope* scope = nullptr;
  // The signature object exists before its parts are known, so the
  // function can be mentioned in its own signature.
  auto* sig = make<Signature>();
  sig->params = make<Tuple>();
  sig->results = make<Tuple>();
  obj->type = sig;
  // What the signature names is no initialization dependency: only the
  // body runs.
  DeclInfo* savedDecl = env.decl;
  env.decl = nullptr;
  funcType(f->recv, f->type, &scope, sig);
  env.decl = savedDecl;
  if (sig->recv) {
    bool isPtr = false;
    Type* rt = deref(sig->recv->type, &isPtr);
    obj->hasPtrRecv = isPtr;
    // Since Go 1.20 errors about the receiver's base type are reported at
    // its name, past a '*'.
    Expr* rexpr = f->recv->list[0]->type;
    Expr* base = unparen(rexpr);
    if (auto* star = as<StarExpr>(base)) base = unparen(star->x);
    // Go 1.19 reports them at the receiver's name, if it has one.
    const auto& names = f->recv->list[0]->names;
    Pos at = goTypesRelease() > 19 ? (base ? base->pos() : rexpr->pos()) : !names.empty() ? names[0]->pos() : rexpr->pos();
    bool ptrBase = false;
    Ident* baseName = receiverBase(rexpr, &ptrBase);
    // Looked up by name because the resolved receiver type alone does not tell whether it was
    // written through a generic alias. Starting at the file scope finds imported names as well as
    // the package's own.
    Object* baseObj = baseName && d->fileScope ? d->fileScope->lookupParent(baseName->name, NoPos, nullptr) : nullptr;
    auto* alias = baseObj && baseObj->kind == ObjKind::TypeName ? static_cast<TypeName*>(baseObj) : nullptr;
    if (alias && !alias->aliasTparams.empty()) {
      error(at, "cannot define new methods on generic alias type " + genericAliasString(alias));
    } else if (isValid(rt)) {
      auto* inst = rt->kind == TypeKind::Named ? static_cast<Named*>(rt) : nullptr;
      // A receiver G[P] also has type arguments, but there base is an index expression. A bare
      // name with type arguments can only have come through an alias, such as type A = G[int].
      if (inst && !inst->targs.empty() && inst->orig && is<Ident>(base)) {
        // A receiver naming an instance through an alias.
        error(at, "cannot define new methods on instantiated type " + typeString(instantiateNamed(inst->orig, inst->targs)));
      } else if (rt->kind == TypeKind::Named) {
        auto* n = static_cast<Named*>(rt);
        Type* u = underlying(n);
        // The local package is tested first, so a foreign pointer or interface type gets the
        // "non-local" message and not the one about its kind.
        if (n->obj->pkg != pkg) {
          error(at, "cannot define new methods on non-local type " + typeString(n));
        } else if (u && (u->kind == TypeKind::Pointer || u->kind == TypeKind::Interface)) {
          error(at, "invalid receiver type " + typeString(rt) + " (pointer or interface type)");
        } else if (u && u->kind == TypeKind::Basic && static_cast<Basic*>(u)->bkind == BasicKind::UnsafePointer) {
          error(at, "invalid receiver type " + typeString(rt) + " (unsafe.Pointer)");
        }
      } else if (rt->kind == TypeKind::Basic) {
        error(at, "cannot define new methods on non-local type " + typeString(rt));
      } else {
        error(goTypesRelease() > 19 ? rexpr->pos() : at, "invalid receiver type " + typeString(sig->recv->type));
      }
    }
  }
  // A function without a body is taken as implemented elsewhere; its signature is enough. For
  // init, collectObjects has already reported the lack of one.
  if (!f->body) return;
  if (conf.ignoreFuncBodies) return;
  // Copied because objDecl restores the caller's env long before the body runs. The copy holds the
  // file scope and env.decl, which ties what the body uses to this function's declaration.
  Env outer = env;
  delayed.push_back([this, d, obj, sig, f, outer]() { funcBody(d, obj->name, sig, f->body, outer); });
}

void Checker::processDelayed() {
  // Bodies may queue more work (none currently); loop until drained.
  for (size_t i = 0; i < delayed.size(); i++) {
    // The function is copied out before the call: if it queues more work, the vector may move its
    // elements, and a reference into it would dangle. The index loop is there for the same reason.
    auto fn = delayed[i];
    fn();
  }
  delayed.clear();
  // Methods on types that are not declared here.
  for (auto& [f, d] : methodDecls) {
    // A method with a type has been resolved already, usually by packageObjects.
    if (f->type || !d) continue;
    objDecl(f, nullptr);
  }
}

// Reports, as soft errors, the imports that nothing marked as used. It must run after the bodies
// are checked, and it is skipped when they are ignored, since an import used only in a body would
// look unused.
void Checker::unusedImports() {
  if (conf.ignoreFuncBodies) return;
  for (PkgName* pn : imports) {
    // The contents of a fake package are unknown, so a message about its use would add nothing to
    // the import error.
    if (pn->used || pn->imported->fake) continue;
    if (pn->name == "." ) {
      error(pn->pos, "\"" + pn->imported->path + "\" imported " + unusedWord() + " not used", true);
      continue;
    }
    std::string path = pn->imported->path;
    std::string base = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    // The local name is mentioned only when it differs from the package's own: m for "math" gives
    // "imported as m and not used" after Go 1.19, and plain "math" gives the short form.
    if (pn->name != pn->imported->name)
      error(pn->pos, goTypesRelease() > 19 ? "\"" + path + "\" imported as " + std::string(pn->name) + " and not used"
                                        : "\"" + path + "\" imported but not used as " + std::string(pn->name),
            true);
    else
      error(pn->pos, "\"" + path + "\" imported " + unusedWord() + " not used", true);
  }
}

// Checks the files as one package and returns it even when there were errors, so callers must look
// at firstError or conf.error to tell. The package starts without a name; collectObjects takes it
// from the files.
Package* check(const std::string& path, FileSet* fset, const std::vector<File*>& files, const Config& conf,
               Info* info, TypeError* firstError) {
  universe();
  Package* pkg = newPackage(path, "");
  Checker c(conf, fset, pkg, info);
  c.checkFiles(files);
  if (firstError) *firstError = c.firstError;
  return pkg;
}

}  // namespace gotypes

namespace gotypes {

// Builds text such as "field (T) x int" or "method (T) M(x int) string". Without an object the
// text ends after the receiver type; a method without a signature ends after its name.
std::string selectionString(const Selection& s) {
  std::string out;
  switch (s.kind) {
    case Selection::FieldVal: out = "field ("; break;
    case Selection::MethodVal: out = "method ("; break;
    case Selection::MethodExpr: out = "method expr ("; break;
  }
  out += typeString(s.recv);
  out += ") ";
  if (!s.obj) return out;
  out += s.obj->name;
  if (s.obj->kind == ObjKind::Var) {
    out += ' ';
    out += typeString(s.obj->type);
    return out;
  }
  auto* sig = static_cast<Signature*>(s.obj->type);
  if (!sig) return out;
  if (s.kind == Selection::MethodExpr) {
    // In a method expression the receiver becomes the first parameter: M(x int) on T, with
    // receiver t, is written "M(t T, x int)". The signature is copied so the method's own stays
    // unchanged. m.params points at a local tuple, so m must not outlive this block.
    Signature m = *sig;
    Tuple params;
    params.vars.push_back(make<Var>(NoPos, nullptr, sig->recv ? sig->recv->name : std::string_view(), s.recv));
    for (Var* v : sig->params->vars) params.vars.push_back(v);
    m.params = &params;
    m.recv = nullptr;
    writeSignature(out, &m);
    return out;
  }
  writeSignature(out, sig);
  return out;
}

}  // namespace gotypes
