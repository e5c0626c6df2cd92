// Declarations to feature lines: constants, variables, types with their
// fields and interface methods, functions and methods.
#include <algorithm>
#include <set>

#include "base/fmt.h"
#include "base/log.h"
#include "base/output.h"
#include "base/quote.h"
#include "base/strings.h"
#include "goapi/walker.h"

namespace goapi {

using namespace gosrc;

// Null yields "<nil>", so log and fatal messages can be given an expression that may be absent.
static std::string kindName(const Node* n) {
  return n ? std::string(nodeKindName(n->kind)) : std::string("<nil>");
}

// With opt.allDecls set, unexported names pass too. This test decides what gets a line, while
// isExtract decides what is recorded and typed.
bool Walker::isExtractName(const std::string& name) const { return opt.allDecls || gosrc::isExported(name); }

// Looks the package up by curPackage when there is one and by curPackageName otherwise, so it also
// works before curPackage is set.
bool Walker::isExtract(const std::string& name) {
  // A wanted package records all its names also when its share key names a
  // platform, so that its unexported helpers still type its exported values.
  auto it = wantedPkg.find(curPackage ? curPackage->name : curPackageName);
  if (it != wantedPkg.end() && it->second) return true;
  return isExtractName(name);
}

// Renders type parameters as source text: `[K comparable, V any]` comes back in that form, and
// names sharing a constraint stay grouped, as in `[K, V any]`. A null or empty list gives "", so
// callers can append the result without a test.
std::string Walker::typeParamsString(FieldList* tparams) {
  if (tparams == nullptr || tparams->list.empty()) return "";
  std::string s = "[";
  for (size_t i = 0; i < tparams->list.size(); i++) {
    Field* f = tparams->list[i];
    if (i) s += ", ";
    for (size_t j = 0; j < f->names.size(); j++) {
      if (j) s += ", ";
      s += f->names[j]->name;
    }
    s += " " + nodeString(f->type);
  }
  return s + "]";
}

// Builds a signature without parameter names, so renaming a parameter does not change the feature
// line. `(a, b int, s string) (n int, err error)` becomes "(int, int, string) (int, error)". A
// null type reads as "()".
std::string Walker::funcSigString(FuncType* ft) {
  auto types = [&](FieldList* fl) {
    std::vector<std::string> out;
    if (fl == nullptr) return out;
    for (Field* f : fl->list) {
      std::string t = nodeString(namelessType(f->type));
      // An unnamed field stands for one value. A named one counts once per name, so `a, b int`
      // adds "int" twice.
      size_t n = f->names.empty() ? 1 : f->names.size();
      for (size_t i = 0; i < n; i++) out.push_back(t);
    }
    return out;
  };
  if (ft == nullptr) return "()";
  std::string s = "(" + base::join(types(ft->params), ", ") + ")";
  std::vector<std::string> res = types(ft->results);
  // A single result goes without parentheses, as in "(string) int". With no results nothing is
  // added.
  if (res.size() == 1) s += " " + res[0];
  else if (res.size() > 1) s += " (" + base::join(res, ", ") + ")";
  return s;
}

// Adds one line to the current package, prefixed with the open scopes. Without a current package,
// or for one not marked wanted, the call does nothing, so the walkers may call it for dependencies
// as well. The text is taken by value because it may be rewritten below.
void Walker::emitFeature(std::string feature, Pos pos) {
  if (curPackage == nullptr) return;
  auto wanted = wantedPkg.find(curPackage->name);
  if (wanted == wantedPkg.end() || !wanted->second) return;
  // A feature has to fit on one line. The first newline turns into a space, later ones into ';'
  // and tabs into spaces, so "struct {\n\tA int\n\tB int\n}" becomes "struct {  A int; B int;}".
  // Above 1024 bytes just the first line is kept, with a marker.
  if (feature.find('\n') != std::string::npos) {
    if (feature.size() <= 1024) {
      bool first = true;
      for (char& c : feature) {
        if (c == '\n') {
          c = first ? ' ' : ';';
          first = false;
        } else if (c == '\t') {
          c = ' ';
        }
      }
    } else {
      feature = feature.substr(0, feature.find('\n')) + " ...more";
      logv(base::sprintf("feature contains newlines: %v, %s", feature, fset.position(pos).String()));
    }
  }
  // The scope prefix keeps equal text apart: a field "Name string" in two structs gives two
  // different lines.
  std::string line = base::join(scope, sep) + sep + feature;
  curPackage->features.emplace(std::move(line), pos);
}

// Walks the declarations in source order. Go puts imports first, so selectorFullPkg holds this
// file's import names by the time interfaceMethods resolves an embedded `p.T`. Functions are
// passed over here; walkFuncDecl makes their lines.
void Walker::walkFile(File* f) {
  for (Decl* d : f->decls) {
    if (is<FuncDecl>(d)) continue;
    GenDecl* g = as<GenDecl>(d);
    // A declaration that is neither a function nor a GenDecl is reported on stderr and skipped,
    // and the rest of the file is still walked.
    if (g == nullptr) {
      base::logLine(base::sprintf("unhandled %s, %s\n", kindName(d), dumpNode(d)));
      base::writeStderr(nodeString(d) + "\n");
      continue;
    }
    switch (g->tok) {
      case Token::IMPORT:
        for (Spec* s : g->specs) {
          ImportSpec* is = as<ImportSpec>(s);
          if (is == nullptr || is->path == nullptr) continue;
          auto path = base::unquote(is->path->value);
          if (!path.ok()) base::fatal(path.error().message());
          std::string local;
          if (is->name) {
            local = std::string(is->name->name);
          } else {
            // Without an explicit name the local name is guessed from the path: the part after the
            // last '.', '-', '/' or '\'. "net/http" gives "http" and "x/go-yaml" gives "yaml". A
            // separator at position 0 leaves the whole text as the name.
            std::string named = withoutMajorVersion(*path);
            size_t i = named.find_last_of(".-/\\");
            local = (i == std::string::npos || i == 0) ? named : named.substr(i + 1);
          }
          // Plain assignment lets the file being walked rebind a local name that an earlier file
          // tied to another path.
          selectorFullPkg[local] = *path;
        }
        break;
      case Token::CONST:
        // Specs must be walked in source order, because walkConst hands a type on to the next spec
        // through lastConstType.
        for (Spec* s : g->specs)
          if (auto* vs = as<ValueSpec>(s)) walkConst(vs);
        break;
      case Token::TYPE:
        for (Spec* s : g->specs)
          if (auto* ts = as<TypeSpec>(s)) walkTypeSpec(ts);
        break;
      case Token::VAR:
        for (Spec* s : g->specs)
          if (auto* vs = as<ValueSpec>(s)) walkVar(vs);
        break;
      default:
        base::fatal(base::sprintf("unknown token type %d in GenDecl", static_cast<int>(g->tok)));
    }
  }
}

static std::string valuesDump(const List<Expr*>& values) {
  std::string s = "[]ast.Expr{";
  for (size_t i = 0; i < values.size(); i++) {
    if (i) s += ", ";
    s += dumpNode(values[i]);
  }
  return s + "}";
}

// Takes the type from the declaration, else from the value, else from the constant before it. In
// `const ( A Kind = iota; B )`, A sets lastConstType to "Kind", and B, having neither type nor
// value, takes "Kind" from there.
void Walker::walkConst(ValueSpec* spec) {
  for (size_t i = 0; i < spec->names.size(); i++) {
    Ident* nameId = spec->names[i];
    std::string N(nameId->name);
    if (!isExtract(N)) continue;
    std::string T;
    if (spec->type) {
      T = nodeString(spec->type);
    } else {
      T = lastConstType;
      if (!spec->values.empty()) {
        // Each name takes its own value; only counts that disagree are wrong.
        if (spec->values.size() != spec->names.size())
          base::fatal(base::sprintf("const %q, values: %s", N, valuesDump(spec->values)));
        Expr* v = spec->values[i];
        auto r = constValueType(v);
        if (r.ok()) {
          T = *r;
        } else {
          T = "unknown-type";
          logv(base::sprintf("unknown kind in const %q (%s): %v", N, kindName(v), r.error().message()));
        }
      }
    }
    // constValueType returns this prefix for a name that has no recorded type yet. For `A = B`
    // with B declared later, constDep["A"] keeps the text "B", and resolveConstantDeps finishes
    // the job. The early continue leaves lastConstType as it was.
    static const std::string depPrefix = "const-dependency:";
    if (base::hasPrefix(T, depPrefix)) {
      constDep[N] = ExprType{nameId, T.substr(depPrefix.size())};
      continue;
    }
    if (!T.empty()) {
      lastConstType = T;
      // Recorded even if no line follows, so that constValueType can type an exported constant
      // through an unexported one.
      curPackage->consts[N] = ExprType{nameId, T};
      if (isExtractName(N)) emitFeature(base::sprintf("const %s %s", N, T), nameId->pos());
    } else {
      logv(base::sprintf("unknown kind in const %q", N));
    }
  }
}

// Follows each parked constant to one with a known type, so it has to run once the package's
// constants have been walked. With A = B, B = C and C = 1, A goes from "B" to "C" and gets
// "ideal-int".
void Walker::resolveConstantDeps() {
  for (const auto& [name, entry] : constDep) {
    if (!isExtractName(name)) continue;
    std::string T;
    // Starting with the constant's own name catches a loop: for A = B and B = A, "B" is inserted,
    // then "A" is already present and the walk ends with T empty.
    std::set<std::string> seen{name};
    std::string next = entry.T;
    while (true) {
      if (auto c = curPackage->consts.find(next); c != curPackage->consts.end()) {
        T = c->second.T;
        break;
      }
      auto d = constDep.find(next);
      // A chain that leads back to itself has no type.
      if (d == constDep.end() || !seen.insert(next).second) break;
      next = d->second.T;
    }
    if (T.empty()) {
      logv(base::sprintf("failed to resolve constant %q", name));
      continue;
    }
    // Stored while the loop still runs, so a later entry that refers to this name stops here
    // instead of following the rest of the chain.
    curPackage->consts[name] = ExprType{entry.X, T};
    emitFeature(base::sprintf("const %s %s", name, T), entry.X ? entry.X->pos() : NoPos);
  }
}

void Walker::walkVar(ValueSpec* spec) {
  // Records the variable whether or not it gets a line, since unexported variables may be needed
  // to type other values.
  auto record = [&](Ident* nameId, const std::string& T) {
    std::string N(nameId->name);
    curPackage->vars[N] = ExprType{nameId, T};
    if (isExtractName(N)) emitFeature(base::sprintf("var %s %s", N, T), nameId->pos());
  };
  if (spec->type) {
    std::string T = nodeString(spec->type);
    for (Ident* n : spec->names) record(n, T);
    return;
  }
  // Either each name has its own value, or one value, such as a call with several results, serves
  // them all. Other counts are left unrecorded.
  bool each = spec->values.size() == spec->names.size();
  if (!each && spec->values.size() != 1) return;
  for (size_t i = 0; i < spec->names.size(); i++) {
    Ident* n = spec->names[i];
    if (!isExtract(std::string(n->name))) continue;
    // In `var n, err = f()` both names share values[0], and the index passed on selects the
    // result: 0 for n, 1 for err.
    Expr* v = each ? spec->values[i] : spec->values[0];
    auto r = varValueType(v, static_cast<int>(i));
    std::string T;
    if (r.ok()) {
      T = *r;
    } else {
      T = "unknown-type";
      logv(base::sprintf(each ? "unknown type of variable0 %q, type %s, error = %v, pos=%s"
                              : "unknown type of variable1 %q, type %s, error = %v, pos=%s",
                         n->name, kindName(v), r.error().message(), fset.position(spec->pos()).String()));
    }
    record(n, T);
  }
}

// Emits one line for a plain type, a scoped group of lines for a struct, and for an interface one
// line per method plus a summary.
void Walker::walkTypeSpec(TypeSpec* spec) {
  if (spec->name == nullptr || spec->type == nullptr) return;
  std::string N(spec->name->name);
  if (!isExtractName(N)) return;
  std::string display = N + typeParamsString(spec->typeParams);
  if (auto* st = as<StructType>(spec->type)) {
    walkStructType(display, st);
  } else if (auto* it = as<InterfaceType>(spec->type)) {
    // Method sets are filed under the plain name; the lines show the
    // type parameters.
    auto pop = pushScope("type " + display + " interface");
    // The method set comes from the registered interface of that name, not from the node at hand,
    // so the interface has to be registered before this runs.
    auto [methods, complete] = interfaceMethods(curPackageName, N);
    if (auto p = packageMap.find(curPackageName); p != packageMap.end()) p->second->interfaceMethods[N] = methods;
    std::vector<std::string> names;
    for (const TypeMethod& m : methods) {
      emitFeature(m.name + m.sig, m.pos);
      names.push_back(m.name);
    }
    // With methods missing from the set, a summary would claim too much. This line takes its
    // place, and the function returns before the summary is built.
    if (!complete) emitFeature("unexported methods", 0);
    // The scope must be closed first, or the summary would be nested under the interface it
    // describes.
    pop();
    if (!complete) return;
    // Sorted so that reordering methods in the source leaves the summary unchanged: Write then
    // Read gives "{ Read, Write }".
    std::sort(names.begin(), names.end());
    // Steps back from the keyword to the name. In `type Foo interface` that is 3 + 1 = 4 bytes,
    // which assumes one space and no type parameters in between.
    Pos pos = it->interface - static_cast<int>(N.size() + 1);
    if (names.empty()) emitFeature(base::sprintf("type %s interface {}", display), pos);
    else emitFeature(base::sprintf("type %s interface { %s }", display, base::join(names, ", ")), pos);
  } else {
    emitFeature(base::sprintf("type %s %s", display, nodeString(spec->type)),
                spec->type->pos() - static_cast<int>(N.size() + 1));
  }
}

void Walker::walkStructType(const std::string& display, StructType* st) {
  // Drops the type parameters, so "Pair[K any]" counts as the 4 letters of "Pair" in the position
  // below.
  std::string N = display.substr(0, display.find('['));
  emitFeature(base::sprintf("type %s struct", display), st->struct_ - static_cast<int>(N.size() + 1));
  auto pop = pushScope(base::sprintf("type %s struct", display));
  if (st->fields) {
    for (Field* f : st->fields->list) {
      if (!f->names.empty()) {
        std::string T;
        bool typed = false;
        for (Ident* n : f->names) {
          if (!isExtractName(std::string(n->name))) continue;
          // The names of a field share one type, so its text is built once, at the first name that
          // gets a line.
          if (!typed) T = nodeString(namelessType(f->type)), typed = true;
          emitFeature(base::sprintf("%s %s", n->name, T), n->pos());
        }
        continue;
      }
      Expr* t = f->type;
      // An instantiated generic type embeds under its base name.
      auto generic = [](Expr* x) -> Expr* {
        if (auto* ix = as<IndexExpr>(x)) return ix->x;
        if (auto* il = as<IndexListExpr>(x)) return il->x;
        return nullptr;
      };
      if (auto* id = as<Ident>(t)) {
        if (isExtractName(std::string(id->name))) emitFeature(base::sprintf("embedded %s", id->name), id->pos());
      } else if (is<SelectorExpr>(t)) {
        emitFeature("embedded " + nodeString(t), t->pos());
      } else if (Expr* b = generic(t)) {
        // An unqualified base is checked like a plain embedded name. A qualified one needs no
        // check, since Go lets a package use just the exported names of another.
        if (!is<Ident>(b) || isExtractName(std::string(as<Ident>(b)->name))) emitFeature("embedded " + nodeString(t), t->pos());
      } else if (auto* star = as<StarExpr>(t)) {
        if (auto* sid = as<Ident>(star->x)) {
          if (isExtractName(std::string(sid->name))) emitFeature(base::sprintf("embedded *%s", sid->name), sid->pos());
        } else if (is<SelectorExpr>(star->x)) {
          emitFeature("embedded " + nodeString(t), star->star);
        } else if (Expr* sb = generic(star->x)) {
          if (!is<Ident>(sb) || isExtractName(std::string(as<Ident>(sb)->name)))
            emitFeature("embedded " + nodeString(t), star->star);
        } else {
          base::fatal(base::sprintf("unable to handle embedded starexpr before %s", kindName(star->x)));
        }
      } else {
        logv(base::sprintf("unable to handle embedded %s", kindName(t)));
      }
    }
  }
  // Closes the scope opened above. A return added between the two would leave later features
  // nested under this struct.
  pop();
}

// Wraps the interface in a temporary TypeSpec to reuse walkTypeSpec. The nodes live on the stack,
// which works because walkTypeSpec copies the name and keeps no pointer to them. The interface
// must be registered under this name, as its methods are looked up by it.
void Walker::walkInterfaceType(const std::string& name, InterfaceType* it) {
  TypeSpec spec;
  Ident id;
  id.name = name;
  spec.name = &id;
  spec.type = it;
  walkTypeSpec(&spec);
}

// Flattens an interface and those it embeds into one list in source order. The flag turns false
// when an unexported method was left out or an embedded interface could not be found, at whatever
// depth.
std::pair<std::vector<TypeMethod>, bool> Walker::interfaceMethods(const std::string& pkg, const std::string& name,
                                                                  int level) {
  std::vector<TypeMethod> methods;
  auto owner = packageMap.find(pkg);
  InterfaceType* it = nullptr;
  if (auto found = interfaces.find(PkgSymbol{pkg, name}); found != interfaces.end()) {
    it = found->second;
  } else if (owner != packageMap.end()) {
    // An unexported interface another one of its package embeds.
    if (auto u = owner->second->interfaces.find(name); u != owner->second->interfaces.end()) it = u->second;
  }
  if (it == nullptr) {
    logv(base::sprintf("failed to find interface %s.%s", pkg, name));
    return {methods, false};
  }
  // Interfaces that embed each other (invalid code) must not recurse forever.
  if (level > 64) return {methods, false};
  bool complete = true;
  if (it->methods == nullptr) return {methods, complete};
  auto append = [&](const std::string& p, const std::string& e) {
    // An incomplete embedded interface makes the outer one incomplete too, but the methods that
    // were found still join the list.
    auto [more, ok] = interfaceMethods(p, e, level + 1);
    methods.insert(methods.end(), more.begin(), more.end());
    complete = complete && ok;
  };
  auto embedIdent = [&](Ident* id) {
    std::string e(id->name);
    if (owner != packageMap.end()) {
      const Package* op = owner->second;
      // A constraint may embed a non-interface type: no methods from it.
      if (op->interfaces.count(e) == 0 && (op->structs.count(e) || op->types.count(e))) return;
    }
    // These add no methods and leave the set complete. Without this test the lookup in append
    // would fail and mark the set incomplete.
    if (e == "any" || e == "comparable" || isBuiltinType(e)) return;
    // The standard library never embeds an unexported interface in an
    // exported one. Other code does (generated code often): the embedded
    // interface's exported methods join the method set, and its unexported
    // ones are not API.
    bool inGoRoot = owner != packageMap.end() && owner->second->inGoRoot;
    if (!isExtractName(e) && inGoRoot)
      base::fatal(base::sprintf("unexported embedded interface %q in exported interface %s.%s; confused", e, pkg, name));
    append(pkg, e);
  };
  auto embedSelector = [&](SelectorExpr* sel) {
    auto* x = as<Ident>(sel->x);
    std::string p = x ? std::string(x->name) : nodeString(sel->x);
    // Interfaces are looked up by full import path, so the local name before the dot is translated
    // with the imports that walkFile collected.
    auto full = selectorFullPkg.find(p);
    if (full == selectorFullPkg.end())
      base::fatal(base::sprintf("can't resolve selector %q in interface %s.%s", p, pkg, name));
    append(full->second, std::string(sel->sel->name));
  };
  for (Field* f : it->methods->list) {
    Expr* t = f->type;
    if (auto* ft = as<FuncType>(t)) {
      for (Ident* m : f->names) {
        std::string M(m->name);
        if (isExtractName(M)) methods.push_back(TypeMethod{M, funcSigString(ft), ft, f->pos(), nullptr});
        else complete = false;
      }
      continue;
    }
    if (!f->names.empty()) continue;
    if (auto* id = as<Ident>(t)) {
      // The predeclared error has no declaration to look up, so its single method is built by
      // hand. Its nodes come from the arena because the returned TypeMethod keeps pointing at
      // them.
      if (id->name == "error") {
        auto* ft = arena().make<FuncType>();
        ft->params = arena().make<FieldList>();
        ft->results = arena().make<FieldList>();
        auto* res = arena().make<Field>();
        res->type = newIdent(arena(), "string");
        ft->results->list.push_back(arena(), res);
        methods.push_back(TypeMethod{"Error", "() string", ft, f->pos(), nullptr});
      } else {
        embedIdent(id);
      }
      continue;
    }
    if (auto* sel = as<SelectorExpr>(t)) {
      embedSelector(sel);
      continue;
    }
    // An embedded instantiation such as `Seq[int]` is looked up as "Seq", so the methods keep the
    // signatures of the generic declaration, type parameters included.
    Expr* base = nullptr;
    if (auto* ix = as<IndexExpr>(t)) base = ix->x;
    if (auto* il = as<IndexListExpr>(t)) base = il->x;
    if (base) {
      if (auto* bid = as<Ident>(base)) embedIdent(bid);
      else if (auto* bsel = as<SelectorExpr>(base)) embedSelector(bsel);
      continue;
    }
    // A null type counts as BadExpr and so reaches the fatal default.
    switch (t ? t->kind : NodeKind::BadExpr) {
      // Type set elements of constraints: unions, ~T and type literals.
      case NodeKind::BinaryExpr:
      case NodeKind::UnaryExpr:
      case NodeKind::ParenExpr:
      case NodeKind::StarExpr:
      case NodeKind::ArrayType:
      case NodeKind::MapType:
      case NodeKind::ChanType:
      case NodeKind::StructType:
      case NodeKind::InterfaceType:
        continue;
      default:
        base::fatal(base::sprintf("unknown type %s in interface field", kindName(t)));
    }
  }
  return {methods, complete};
}

// Turns a declaration into a "func" or "method" line. `func (b *Buf) Len() int` gives "method
// (*Buf) Len() int".
void Walker::walkFuncDecl(FuncDecl* fd) {
  if (fd == nullptr || fd->name == nullptr) return;
  std::string N(fd->name->name);
  if (!isExtract(N)) return;
  std::string S = funcSigString(fd->type);
  if (fd->recv && !fd->recv->list.empty()) {
    std::string R = nodeString(fd->recv->list[0]->type);
    // A method counts only if its receiver's type does. The text may begin with '*', so for "*Buf"
    // the name tested is "Buf".
    if (!(isExtractName(R) || (base::hasPrefix(R, "*") && isExtractName(R.substr(1))))) return;
    emitFeature(base::sprintf("method (%s) %s%s", R, N, S), fd->name->pos());
  } else {
    std::string tp = fd->type ? typeParamsString(fd->type->typeParams) : "";
    emitFeature(base::sprintf("func %s%s%s", N, tp, S), fd->name->pos());
  }
}

}  // namespace goapi
