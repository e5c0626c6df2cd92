// The api command's cursor request and report, and the lookup from a file
// down to its declarations: the entry of the syntax-only cursor query.
#include <climits>

#include "base/fmt.h"
#include "base/log.h"
#include "base/quote.h"
#include "base/strings.h"
#include "goapi/walker.h"

namespace goapi {

using namespace gosrc;
using base::Error;

// Answers a cursor query from syntax alone: a file and offset go in, and the kind, name, type and
// position of what stands there come out. parseCursorOption reads the request, runCursorLookup
// turns the offset into a Pos and stores the result in cursorInfo->info, and cursorReport prints
// it. Between them lookupFile picks the declaration and lookupDecl the lookup for its kind; a
// Lookup is an error, an empty result for nothing found, or a TypeInfo. The descent fills
// localvar, typeParams and localTypes on the way, so names must be recorded before the body that
// uses them is read. Ranges include both ends, so a cursor just behind a name still hits it.
bool inRange(const Node* n, Pos p) {
  if (n == nullptr || !isValid(n->pos())) return false;
  return p >= n->pos() && p <= n->end();
}

// Returns false only when there is no colon. A missing or malformed number still returns true and
// leaves *pos as the caller set it: "a.go:12" sets both outputs, "a.go:1x" only the file.
bool parseCursorOption(const std::string& text, std::string* file, int64_t* pos) {
  size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  *file = text.substr(0, colon);
  std::string_view num = std::string_view(text).substr(colon + 1);
  bool neg = false;
  // The comma puts both actions under the if: one sign is noted and removed. A lone "-" then
  // leaves num empty and ends at the next test.
  if (!num.empty() && (num[0] == '+' || num[0] == '-')) neg = num[0] == '-', num.remove_prefix(1);
  if (num.empty()) return true;
  // Decimal only, and within a 64-bit integer, as the editor's number is read.
  uint64_t v = 0;
  for (char c : num) {
    if (c < '0' || c > '9') return true;
    // Tested before multiplying, so v never wraps. The limit is 2^63, the magnitude of INT64_MIN:
    // with 922337203685477580 read so far, a final 8 passes and a final 9 is refused.
    if (v > (uint64_t(INT64_MAX) + 1 - uint64_t(c - '0')) / 10) return true;
    v = v * 10 + uint64_t(c - '0');
  }
  // 2^63 itself fits only as a negative number. The negation below is done unsigned, so that value
  // needs no signed overflow.
  if (!neg && v > uint64_t(INT64_MAX)) return true;
  *pos = neg ? int64_t(0 - v) : int64_t(v);
  return true;
}

namespace {

// Struct and interface texts print on several lines; a report line holds
// them as gofmt's one-line form: "struct { A int; B string }".
std::string oneLine(const std::string& s) {
  if (s.find('\n') == std::string::npos) return s;
  std::vector<std::string> lines;
  for (std::string_view l : base::split(s, "\n")) lines.emplace_back(base::trimLeft(l, "\t "));
  // An empty body has just its opening and closing lines. Going on to the join would put two
  // spaces between them.
  if (lines.size() == 2) return lines[0] + " " + lines[1];
  std::vector<std::string> inner(lines.begin() + 1, lines.end() - 1);
  return lines.front() + " " + base::join(inner, "; ") + " " + lines.back();
}

}  // namespace

std::string cursorReport(Walker& w, const TypeInfo& info) {
  std::string name = oneLine(info.name), type = oneLine(info.type);
  std::string out;
  // The type is left out when it adds nothing, as for a package clause, where lookupFile gives the
  // package name as both name and type.
  if (name == type || type.empty())
    out += base::sprintf("info, %s, %s\n", kindString(info.kind), name);
  else
    out += base::sprintf("info, %s, %s, %s\n", kindString(info.kind), name, type);
  if (info.kind == Kind::Import || info.kind == Kind::Package) {
    if (Package* p = w.findPackage(info.name)) out += "help, " + p->name + "\n";
  }
  // Without a node there is no position to print, so the report ends here.
  if (info.t == nullptr) return out;
  // The name is tried before the type, and the first whose part before the dot is a known package
  // gives the only help line. For "*bytes.Buffer" the star goes, "bytes" is looked up, and
  // ".Buffer" is put after the name of the package found.
  for (const std::string* text : {&info.name, &info.type}) {
    std::string_view s = base::trimLeft(*text, "*");
    size_t dot = s.find('.');
    if (dot == std::string_view::npos) continue;
    if (Package* p = w.findPackage(std::string(s.substr(0, dot)))) {
      out += "help, " + p->name + std::string(s.substr(dot)) + "\n";
      break;
    }
  }
  out += "pos, " + w.fset.position(info.t->pos()).String() + "\n";
  return out;
}

// Needs cursorInfo to be set. When the file is not in this package, or the lookup comes back
// empty, info is left untouched; a lookup error ends the run.
void Walker::runCursorLookup(Package* pkg) {
  auto it = pkg->files.find(cursorInfo->file);
  if (it == pkg->files.end()) return;
  File* f = it->second;
  TokenFile* tf = fset.file(f->name->pos());
  if (tf == nullptr) base::fatal(base::sprintf("error fset postion %v", fset.position(f->package).String()));
  // An offset outside the file finds nothing; keep it outside every file.
  int64_t off = cursorInfo->pos;
  // Request offsets count from 1. In a file with base 1 and size 100, offset 1 gives Pos 1, offset
  // 101 gives the end of the file, Pos 101, and offset 102 gives -1, which no node's range holds.
  Pos p = off < 1 || off - 1 > tf->size() ? -1 : tf->base() + static_cast<Pos>(off - 1);
  Lookup r = lookupFile(f, p);
  if (!r.ok()) base::fatal("lookup error, " + r.error().message());
  if (!r->has_value()) return;
  TypeInfo info = **r;
  // The position reported for an import is that of its path in this file's import list, so info.t
  // is set again here. The loop does not stop at a match: with two imports of one name the later
  // one counts.
  if (info.kind == Kind::Import) {
    // The import that gives the name: its own local name or its path's last element.
    for (ImportSpec* is : f->imports) {
      auto path = base::unquote(is->path ? is->path->value : "");
      if (!path.ok()) continue;
      // Without a slash rfind returns npos, and adding 1 wraps it to 0, so "fmt" stays whole while
      // "go/ast" gives "ast".
      std::string local = is->name ? std::string(is->name->name) : path->substr(path->rfind('/') + 1);
      if (local == info.name) info.t = is->path;
    }
  }
  cursorInfo->info = std::make_unique<TypeInfo>(info);
}

// Tries the package name first, then the declarations in source order. A declaration of a kind
// other than GenDecl and FuncDecl is an error as soon as the loop reaches it, even if the cursor
// lies further on.
Lookup Walker::lookupFile(File* f, Pos p) {
  if (inRange(f->name, p)) {
    std::string n(f->name->name);
    return foundInfo(Kind::Package, n, n, f->name, f->name);
  }
  for (Decl* d : f->decls) {
    if (is<GenDecl>(d)) {
      if (inRange(d, p)) return lookupDecl(d, p, false);
    } else if (auto* fd = as<FuncDecl>(d)) {
      if (!inRange(d, p)) continue;
      Lookup r = lookupDecl(d, p, false);
      if (r.ok() && r->has_value() && (*r)->kind == Kind::Branch) return lookupLabel(fd->body, (*r)->name);
      return r;
    } else {
      return Error(base::sprintf("un parser decl %s", std::string(typeName(d))));
    }
  }
  // A position is printed only when p belongs to this file; the -1 for an offset out of range
  // shows as "-".
  std::string at = fset.file(p) == fset.file(f->name->pos()) ? fset.position(p).String() : "-";
  return Error(base::sprintf("un find cursor %v", at));
}

// A variadic parameter gets the slice type it has inside the body: "...int" gives "[]int".
base::Result<std::string> Walker::declaredTypeText(Expr* t) {
  if (auto* e = as<Ellipsis>(t)) {
    auto elt = declaredTypeText(e->elt);
    if (!elt.ok()) return elt;
    return "[]" + *elt;
  }
  Expr* named = t;
  if (auto* s = as<StarExpr>(named)) named = s->x;
  // Named types, selectors and generic instances, with at most one star, keep their source
  // spelling, so "*bytes.Buffer" stays as it is. Other forms go through varValueType.
  if (is<Ident>(named) || is<SelectorExpr>(named) || is<IndexExpr>(named) || is<IndexListExpr>(named))
    return nodeString(t);
  return varValueType(t, 0);
}

// A field whose type can't be worked out is logged and skipped, so one bad parameter does not stop
// the lookup. A name already in localvar is overwritten.
void Walker::recordFields(FieldList* fl) {
  if (fl == nullptr) return;
  for (Field* field : fl->list) {
    for (Ident* n : field->names) {
      if (n->name == "_") continue;
      auto t = declaredTypeText(field->type);
      if (!t.ok()) {
        logv(base::sprintf("unknown type of %s: %v", n->name, t.error().message()));
        continue;
      }
      localvar[std::string(n->name)] = ExprType{n, *t};
    }
  }
}

// Returns null both for an unknown name and for a local type not written directly as a struct; a
// type defined by another type's name is not followed.
StructType* Walker::localStruct(const std::string& name) const {
  auto it = localTypes.find(name);
  return it == localTypes.end() ? nullptr : as<StructType>(it->second->type);
}

void Walker::recordTypeParams(FieldList* tparams) {
  if (tparams == nullptr) return;
  for (Field* field : tparams->list)
    for (Ident* n : field->names) {
      // A type parameter's type is its own name, so a variable declared as K reads as K. The
      // constraint is kept apart, under the identifier node: for [K comparable], localvar["K"]
      // holds "K" and typeParams holds "comparable".
      localvar[std::string(n->name)] = ExprType{n, std::string(n->name)};
      typeParams[n] = nodeString(field->type);
    }
}

namespace {

// A type parameter under the cursor: the type it stands for is its constraint.
Lookup typeParamAt(Walker& w, FieldList* tparams, Pos p) {
  if (tparams == nullptr || !inRange(tparams, p)) return notFound();
  for (Field* field : tparams->list) {
    if (inRange(field->type, p)) return w.lookupExpr(field->type, p);
    for (Ident* n : field->names)
      if (inRange(n, p)) return foundInfo(Kind::Type, std::string(n->name), w.nodeString(field->type), n, n);
  }
  return notFound();
}

// The type parameters a receiver declares: the names in List[K, V].
void recordReceiverTypeParams(Walker& w, FieldList* recv) {
  if (recv == nullptr || recv->list.empty()) return;
  Expr* t = recv->list[0]->type;
  if (auto* s = as<StarExpr>(t)) t = s->x;
  auto record = [&](Expr* e) {
    if (auto* id = as<Ident>(e)) {
      w.localvar[std::string(id->name)] = ExprType{id, std::string(id->name)};
      // The constraint is empty because a receiver only names its type parameters; their
      // constraints stand in the type's own declaration.
      w.typeParams[id] = "";
    }
  };
  // One type argument parses as an IndexExpr, several as an IndexListExpr, so List[K] and Map[K,
  // V] need separate branches.
  if (auto* ix = as<IndexExpr>(t)) record(ix->index);
  if (auto* il = as<IndexListExpr>(t))
    for (Expr* e : il->indices) record(e);
}

// A parameter name under the cursor reads as kind param with its own type text.
Lookup paramAt(Walker& w, FieldList* fl, Pos p, bool* done) {
  *done = false;
  // done tells a final answer from "not in this list". It is also set when the lookup of a type
  // came back empty or failed, and the caller must then return that result and not search on.
  if (fl == nullptr) return notFound();
  for (Field* field : fl->list) {
    if (!inRange(field, p)) continue;
    if (inRange(field->type, p)) {
      *done = true;
      return w.lookupExpr(field->type, p);
    }
    for (Ident* n : field->names) {
      if (!inRange(n, p)) continue;
      // This result is the fallback for the type text and gives the node for the position; the
      // declared text is preferred. If it fails, the name is passed over and done stays false.
      Lookup r = w.lookupExpr(field->type, p);
      if (!r.ok() || !r->has_value()) continue;
      auto t = w.declaredTypeText(field->type);
      *done = true;
      return foundInfo(Kind::Param, std::string(n->name), t.ok() ? *t : (*r)->type, n, (*r)->t);
    }
  }
  return notFound();
}

}  // namespace

Lookup Walker::lookupFuncBody(BlockStmt* body, Pos p) {
  Lookup r = lookupStmt(body, p);
  // A branch names a label of the function it is in.
  if (r.ok() && r->has_value() && (*r)->kind == Kind::Branch) return lookupLabel(body, (*r)->name);
  return r;
}

static Lookup lookupFuncDecl(Walker& w, FuncDecl* fd, Pos p) {
  FuncType* ft = fd->type;
  if (ft == nullptr) return notFound();
  // Type parameters come first, since parameter and result types may name them. Each later step
  // either answers a cursor inside its own part or records that part's names for the body.
  w.recordTypeParams(ft->typeParams);
  recordReceiverTypeParams(w, fd->recv);
  if (inRange(ft->typeParams, p)) return typeParamAt(w, ft->typeParams, p);
  bool done = false;
  Lookup r = paramAt(w, ft->params, p, &done);
  if (done) return r;
  w.recordFields(ft->params);
  if (ft->results) {
    // A cursor anywhere in a result, its name included, is answered with the result's type, unlike
    // parameters, which have a kind of their own.
    for (Field* field : ft->results->list)
      if (inRange(field, p)) return w.lookupExpr(field->type, p);
    w.recordFields(ft->results);
  }
  if (fd->recv) {
    r = paramAt(w, fd->recv, p, &done);
    if (done) return r;
    for (Field* field : fd->recv->list)
      for (Ident* n : field->names) w.localvar[std::string(n->name)] = ExprType{n, w.nodeString(field->type)};
  }
  // The body is read last, when parameters, results, receiver and type parameters are all
  // recorded.
  if (inRange(fd->body, p)) return w.lookupFuncBody(fd->body, p);
  std::string name(fd->name->name);
  std::string type = w.nodeString(w.namelessType(ft));
  // A cursor left over here is on the func keyword, the name or the space between the parts, and
  // stands for the whole function. Methods carry their receiver's base type, as in "List.Get";
  // without a usable receiver nothing is found.
  if (fd->recv) {
    if (fd->recv->list.empty()) return notFound();
    auto [base, qualified] = baseTypeName(fd->recv->list[0]->type);
    if (base.empty()) return notFound();
    return foundInfo(Kind::Method, base + "." + name, type, fd->name, ft);
  }
  return foundInfo(Kind::Func, name, type, fd->name, ft);
}

// With local set, the names declared are recorded for the statements that follow. Package-level
// declarations record no variables and constants, and take their types from curPackage where it
// has them.
Lookup Walker::lookupDecl(Decl* d, Pos p, bool local) {
  if (auto* fd = as<FuncDecl>(d)) return lookupFuncDecl(*this, fd, p);
  GenDecl* g = as<GenDecl>(d);
  if (g == nullptr) return Error(base::sprintf("unhandled %s, %s\n", std::string(typeName(d)), dumpNode(d)));
  switch (g->tok) {
    case Token::CONST:
    case Token::VAR:
    case Token::TYPE: {
      for (size_t i = 0; i < g->specs.size(); i++) {
        Spec* s = g->specs[i];
        bool here = inRange(s, p);
        // Recorded for specs before the cursor too, and before this spec's own type is read, so
        // that localStruct can find it.
        if (auto* ts = as<TypeSpec>(s); ts && ts->name && local) localTypes[std::string(ts->name->name)] = ts;
        Lookup r = notFound();
        if (g->tok == Token::CONST)
          r = lookupConst(g, i, p, local);
        else if (g->tok == Token::VAR && is<ValueSpec>(s))
          r = lookupVar(static_cast<ValueSpec*>(s), p, local);
        else if (g->tok == Token::TYPE && is<TypeSpec>(s) && here)
          r = lookupType(static_cast<TypeSpec*>(s), p, local);
        // Specs before the cursor only record their names.
        if (here) return r;
      }
      // The keyword of a declaration of one type names that type.
      if (g->tok == Token::TYPE && inRange(g, p) && !isValid(g->lparen) && g->specs.size() == 1 &&
          is<TypeSpec>(g->specs[0]))
        return lookupType(static_cast<TypeSpec*>(g->specs[0]), p, local);
      // In a parenthesised group the keyword stands for no single type, which is an error here; a
      // const or var group gives an empty result.
      if (g->tok == Token::TYPE && inRange(g, p))
        return Error(base::sprintf("not lookupDecl %v %s", fset.position(g->pos()).String(), std::string(typeName(g))));
      return notFound();
    }
    case Token::IMPORT: {
      for (Spec* s : g->specs) {
        auto* is = as<ImportSpec>(s);
        if (is == nullptr || is->path == nullptr) continue;
        auto path = base::unquote(is->path->value);
        // A path that can't be unquoted ends the search of this group, even if the cursor is on a
        // later import.
        if (!path.ok()) return notFound();
        if (!inRange(is, p)) continue;
        std::string name = is->name ? std::string(is->name->name) : path->substr(path->rfind('/') + 1);
        Expr* x = is->name ? static_cast<Expr*>(is->name) : is->path;
        return foundInfo(Kind::Import, name, *path, x, is->path);
      }
      return notFound();
    }
    default:
      return Error(
          base::sprintf("unknown token type %d %s in GenDecl", static_cast<int>(g->tok), std::string(typeName(g))));
  }
}

Lookup Walker::lookupConst(GenDecl* g, size_t specIndex, Pos p, bool local) {
  auto* spec = as<ValueSpec>(g->specs[specIndex]);
  if (spec == nullptr) return notFound();
  if (inRange(spec->type, p)) return lookupExpr(spec->type, p);
  for (Expr* v : spec->values)
    if (inRange(v, p)) return lookupExpr(v, p);
  // A spec without type and values repeats the last one that has them.
  ValueSpec* src = spec;
  // Walks back from the spec itself. In const ( A = iota; B; C ) the search for C has index 2,
  // visits 2, 1 and 0, and stops with src at A. If no spec has a type or values, src stays the
  // spec itself.
  for (size_t i = specIndex + 1; i-- > 0 && src->type == nullptr && src->values.empty();) {
    auto* prev = as<ValueSpec>(g->specs[i]);
    if (prev && (prev->type || !prev->values.empty())) src = prev;
  }
  for (size_t i = 0; i < spec->names.size(); i++) {
    Ident* n = spec->names[i];
    bool here = inRange(n, p);
    if (!local && !here) continue;
    std::string name(n->name), T;
    if (!local) {
      if (auto it = curPackage->consts.find(name); it != curPackage->consts.end()) T = it->second.T;
    }
    // The type is taken from the first source that has it: the package's table, the declared type,
    // then the value at the same index in src.
    if (T.empty() && src->type) T = nodeString(src->type);
    if (T.empty()) {
      Expr* v = i < src->values.size() ? src->values[i] : nullptr;
      auto r = constValueType(v);
      T = r.ok() ? *r : "unknown-type";
      if (!r.ok())
        logv(base::sprintf("unknown kind in const %q (%s): %v", name, std::string(typeName(v)), r.error().message()));
    }
    if (local && name != "_") localvar[name] = ExprType{n, T};
    if (here) return foundInfo(Kind::Const, name, T, n, n);
  }
  if (inRange(spec, p) && !spec->names.empty())
    logv(base::sprintf("const %q, values: %s", spec->names[0]->name, dumpNode(spec)));
  return notFound();
}

Lookup Walker::lookupVar(ValueSpec* spec, Pos p, bool local) {
  if (inRange(spec->type, p)) return lookupExpr(spec->type, p);
  // The values are read in the scope outside the new names.
  for (Expr* v : spec->values)
    if (inRange(v, p)) return lookupExpr(v, p);
  size_t nv = spec->values.size(), nn = spec->names.size();
  // Without a declared type the values must match the names one to one, or be a single one shared
  // by all. Three names with two values, or with none, are an error.
  if (spec->type == nullptr && nv != nn && nv != 1)
    return Error(
        base::sprintf("not lookup var local:%v value:%v type:s%s", local, nv, std::string(typeName(spec->type))));
  for (size_t i = 0; i < nn; i++) {
    Ident* n = spec->names[i];
    bool here = inRange(n, p);
    if (!local && !here) continue;
    std::string name(n->name), T;
    Expr* at = spec->type;
    // The node for the position is the name's own value when the counts match, else the first
    // value; without values it is the declared type.
    if (nv > 0) at = nv == nn ? spec->values[i] : spec->values[0];
    if (!local) {
      if (auto it = curPackage->vars.find(name); it != curPackage->vars.end()) T = it->second.T;
    }
    if (T.empty() && spec->type) {
      T = nodeString(spec->type);
    } else if (T.empty()) {
      // Each of several values is a single value; one value for several
      // names gives each name its own result.
      auto r = nv == nn ? localValueType(spec->values[i], 0) : localValueType(spec->values[0], static_cast<int>(i));
      T = r.ok() ? *r : "unknown-type";
      if (!r.ok())
        logv(base::sprintf(nv == nn ? "unknown type of variable2 %q, type %s, error = %v, pos=%s"
                                    : "unknown type of variable3 %q, type %s, error = %v, pos=%s",
                           name, std::string(typeName(at)), r.error().message(), fset.position(spec->pos()).String()));
    }
    if (local && name != "_") localvar[name] = ExprType{n, T};
    if (here) return foundInfo(Kind::Var, name, T, n, at);
  }
  return notFound();
}

Lookup Walker::lookupType(TypeSpec* spec, Pos p, bool) {
  if (spec->name == nullptr || spec->type == nullptr) return notFound();
  std::string name(spec->name->name);
  // Recorded before the fields are read, since their types may name the parameters.
  recordTypeParams(spec->typeParams);
  if (inRange(spec->typeParams, p)) return typeParamAt(*this, spec->typeParams, p);
  if (auto* st = as<StructType>(spec->type)) {
    if (inRange(st, p) && st->fields) {
      for (Field* field : st->fields->list) {
        if (inRange(field->type, p)) return lookupExpr(field->type, p);
        for (Ident* n : field->names)
          if (inRange(n, p))
            return foundInfo(Kind::Field, name + "." + std::string(n->name), nodeString(namelessType(field->type)), n,
                             field->type);
      }
    }
    // Anywhere outside the fields, such as on the name, the keyword or a brace, the cursor means
    // the struct itself.
    return foundInfo(Kind::Struct, name, "struct", spec->name, st);
  }
  if (auto* it = as<InterfaceType>(spec->type)) {
    if (inRange(it, p) && it->methods) {
      for (Field* field : it->methods->list) {
        // Names are tested before the type here. In String() the name ends where the parameter
        // list begins, and as ranges include both ends, that position would otherwise be taken for
        // the type.
        for (Ident* n : field->names)
          if (inRange(n, p))
            return foundInfo(Kind::Method, name + "." + std::string(n->name), nodeString(namelessType(field->type)), n,
                             field->type);
        if (inRange(field->type, p)) return lookupExpr(field->type, p);
      }
    }
    return foundInfo(Kind::Interface, name, "interface", spec->name, it);
  }
  if (inRange(spec->type, p)) {
    Lookup r = lookupExpr(spec->type, p);
    // An error or a hit inside the type expression is final; an empty result falls through to the
    // declared type itself.
    if (!r.ok() || r->has_value()) return r;
  }
  return foundInfo(Kind::Type, name, nodeString(namelessType(spec->type)), spec->name, spec->type);
}

static Lookup findLabel(Walker& w, Stmt* s, const std::string& name, int depth);

// Searches in source order and stops at the first label found or the first error.
static Lookup findLabelIn(Walker& w, const List<Stmt*>& list, const std::string& name, int depth) {
  for (Stmt* s : list) {
    Lookup r = findLabel(w, s, name, depth + 1);
    if (!r.ok() || r->has_value()) return r;
  }
  return notFound();
}

// Labels are declared anywhere in a function's statements, not only at its
// top level; a function literal has labels of its own and is not entered.
static Lookup findLabel(Walker& w, Stmt* s, const std::string& name, int depth) {
  // The depth limit bounds the recursion on very deeply nested statements; a label below it counts
  // as not found. The null test covers an absent else.
  if (s == nullptr || depth > 1000) return notFound();
  switch (s->kind) {
    case NodeKind::LabeledStmt: {
      auto* l = static_cast<LabeledStmt*>(s);
      if (l->label && l->label->name == name) return foundInfo(Kind::Label, name, "branch", l->label, l->label);
      // A labelled statement may hold further labels, as a labelled loop with another labelled
      // loop in its body.
      return findLabel(w, l->stmt, name, depth + 1);
    }
    case NodeKind::BlockStmt: return findLabelIn(w, static_cast<BlockStmt*>(s)->list, name, depth);
    case NodeKind::IfStmt: {
      auto* x = static_cast<IfStmt*>(s);
      Lookup r = findLabel(w, x->body, name, depth + 1);
      if (!r.ok() || r->has_value()) return r;
      // The else part is a block or another if, so a chain of else ifs is followed one level at a
      // time.
      return findLabel(w, x->else_, name, depth + 1);
    }
    case NodeKind::ForStmt: return findLabel(w, static_cast<ForStmt*>(s)->body, name, depth + 1);
    case NodeKind::RangeStmt: return findLabel(w, static_cast<RangeStmt*>(s)->body, name, depth + 1);
    case NodeKind::SwitchStmt: return findLabel(w, static_cast<SwitchStmt*>(s)->body, name, depth + 1);
    case NodeKind::TypeSwitchStmt: return findLabel(w, static_cast<TypeSwitchStmt*>(s)->body, name, depth + 1);
    case NodeKind::SelectStmt: return findLabel(w, static_cast<SelectStmt*>(s)->body, name, depth + 1);
    case NodeKind::CaseClause: return findLabelIn(w, static_cast<CaseClause*>(s)->body, name, depth);
    case NodeKind::CommClause: return findLabelIn(w, static_cast<CommClause*>(s)->body, name, depth);
    default: return notFound();
  }
}

Lookup Walker::lookupLabel(Stmt* body, const std::string& name) { return findLabel(*this, body, name, 0); }

}  // namespace goapi
