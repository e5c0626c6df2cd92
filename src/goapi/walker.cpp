// Walker records: package keys, scopes, finders over a walked package, and
// the type text of syntax nodes.
#include <algorithm>

#include "base/fmt.h"
#include "base/log.h"
#include "base/quote.h"
#include "base/strings.h"
#include "goapi/walker.h"
#include "gosrc/parser.h"
#include "gosrc/printer.h"

namespace goapi {

using namespace gosrc;

// Supplies what the cursor lookup stands on: packages found by selector name, searches over a
// package's recorded tables, and the conversion of syntax nodes to type text. findPackage maps a
// name through selectorFullPkg to a full path and then to a Package; that package's finders return
// nodes, which namelessType and then nodeString turn into text. The finders probe their tables in
// a fixed order, so a name held in two tables gets the first one's answer. New nodes are made in
// the walker's arena, while nodes taken from the tables are shared, so callers must not change
// them.
std::string kindString(Kind k) {
  // The enum value is the index, so the names must stay in the order of Kind; a value outside the
  // table gives "unknown-kind".
  static const char* const names[] = {"builtin", "package", "import", "var",  "const", "interface",
                                      "param",   "struct",  "method", "field", "type", "func",
                                      "chan",    "array",   "map",    "slice", "label", "branch"};
  int i = static_cast<int>(k);
  if (i < 0 || i >= static_cast<int>(std::size(names))) return "unknown-kind";
  return names[i];
}

const DocType* DocPackage::findType(const std::string& name) const {
  for (const DocType& t : types)
    if (t.name == name) return &t;
  return nullptr;
}

std::string lastPathElement(const std::string& path) {
  size_t i = path.find_last_of(".-/\\");
  return i == std::string::npos ? path : path.substr(i + 1);
}

std::string withoutMajorVersion(const std::string& path) {
  size_t slash = path.rfind('/');
  // The size test makes sure at least one character follows the v, so n[0] below exists: "m/v2"
  // has its slash at 1 and size 4, which just passes, while "m/v" doesn't.
  if (slash == std::string::npos || slash == 0 || path.size() < slash + 3 || path[slash + 1] != 'v') return path;
  std::string_view n = std::string_view(path).substr(slash + 2);
  // Go module paths carry a major version from v2 up, so v0, v1 and v02 are kept as ordinary
  // names, while v10 goes on to the digit test.
  if (n[0] == '0' || (n.size() == 1 && n[0] == '1')) return path;
  for (char c : n)
    if (c < '0' || c > '9') return path;
  return path.substr(0, slash);
}

Package* Walker::findPackage(const std::string& name) {
  auto full = selectorFullPkg.find(name);
  if (full == selectorFullPkg.end()) return nullptr;
  if (!ctxName.empty()) {
    // The entry under the context's key wins over the plain one. The two strings are joined as
    // they are, so ctxName must already end in any separator the keys use.
    auto it = packageMap.find(ctxName + full->second);
    if (it != packageMap.end()) return it->second;
  }
  auto it = packageMap.find(full->second);
  return it == packageMap.end() ? nullptr : it->second;
}

Package* Walker::findPackageOSArch(const std::string& name) {
  auto full = selectorFullPkg.find(name);
  if (full == selectorFullPkg.end() || context == nullptr) return nullptr;
  auto it = packageMap.find(context->GOOS + "-" + context->GOARCH + ":" + full->second);
  return it == packageMap.end() ? nullptr : it->second;
}

static std::string scopeDump(const std::vector<std::string>& scope) {
  std::string s = "[]string{";
  for (size_t i = 0; i < scope.size(); i++) {
    if (i) s += ", ";
    s += base::quote(scope[i]);
  }
  return s + "}";
}

// Returns the function that leaves the scope. Calls must come in reverse order: after pushing A
// and then B, leaving A first finds B on top and is fatal. The function holds this, so the walker
// must outlive it.
std::function<void()> Walker::pushScope(const std::string& name) {
  scope.push_back(name);
  return [this, name] {
    if (scope.empty()) base::fatal(base::sprintf("attempt to leave scope %q with empty scope list", name));
    if (scope.back() != name)
      base::fatal(base::sprintf("attempt to leave scope %q, but scope is currently %s", name, scopeDump(scope)));
    scope.pop_back();
  };
}

std::string Walker::nodeString(const Node* n) {
  if (n == nullptr) return "";
  auto r = printNode(fset, n, fprintConfig());
  return r.ok() ? *r : "";
}

Ident* Walker::syntheticIdent(const std::string& name, Pos pos) {
  Ident* id = newIdent(arena(), arena().copy(name));
  id->namePos = pos;
  return id;
}

FieldList* Walker::namelessFieldList(FieldList* fl) {
  if (fl == nullptr) return nullptr;
  FieldList* out = arena().make<FieldList>();
  for (Field* f : fl->list) {
    // One output field per name, so (a, b int, s string) becomes int, int, string; an unnamed
    // field counts once.
    size_t n = f->names.empty() ? 1 : f->names.size();
    for (size_t i = 0; i < n; i++) {
      Field* nf = arena().make<Field>();
      nf->type = f->type;
      out->list.push_back(arena(), nf);
    }
  }
  return out;
}

// Types other than functions come back as the same node. A function type is rebuilt, so the
// original keeps its names for other users; only this outer level is stripped, and a function type
// inside a parameter keeps its names.
Expr* Walker::namelessType(Expr* t) {
  FuncType* ft = as<FuncType>(t);
  if (ft == nullptr) return t;
  FuncType* out = arena().make<FuncType>();
  out->func = ft->func;
  out->params = namelessFieldList(ft->params);
  if (out->params == nullptr) out->params = arena().make<FieldList>();
  out->results = namelessFieldList(ft->results);
  return out;
}

void Walker::logv(const std::string& msg) const {
  if (opt.verbose) base::logLine(msg);
}

std::pair<std::string, bool> baseTypeName(const Expr* x) {
  // Null takes the BadExpr route to the default and gives an empty name. *pkg.List[int] goes
  // through the star and the index to the selector and gives "List" and true, for a type of
  // another package.
  switch (x ? x->kind : NodeKind::BadExpr) {
    case NodeKind::Ident:
      return {std::string(static_cast<const Ident*>(x)->name), false};
    case NodeKind::SelectorExpr: {
      auto* s = static_cast<const SelectorExpr*>(x);
      if (is<Ident>(s->x)) return {std::string(s->sel->name), true};
      return {"", false};
    }
    case NodeKind::StarExpr:
      return baseTypeName(static_cast<const StarExpr*>(x)->x);
    case NodeKind::ParenExpr:
      return baseTypeName(static_cast<const ParenExpr*>(x)->x);
    // A generic receiver names its type through the type arguments.
    case NodeKind::IndexExpr:
      return baseTypeName(static_cast<const IndexExpr*>(x)->x);
    case NodeKind::IndexListExpr:
      return baseTypeName(static_cast<const IndexListExpr*>(x)->x);
    default:
      return {"", false};
  }
}

Expr* funcRetType(FuncType* ft, int index) {
  if (ft == nullptr || ft->results == nullptr || index < 0) return nullptr;
  int i = 0;
  for (Field* f : ft->results->list) {
    int n = f->names.empty() ? 1 : static_cast<int>(f->names.size());
    // For (a, b int, err error) and index 2, the first field covers 0 and 1, i becomes 2, and the
    // second field, covering 2, gives error.
    if (index < i + n) return f->type;
    i += n;
  }
  return nullptr;
}

std::vector<std::string> Package::Features(bool showPos) const {
  std::vector<std::string> out;
  out.reserve(features.size());
  for (const auto& [line, pos] : features) out.push_back(showPos ? line + sep + std::to_string(pos) : line);
  std::sort(out.begin(), out.end());
  return out;
}

Expr* Package::findType(const std::string& name) const {
  if (auto it = interfaces.find(name); it != interfaces.end()) return it->second;
  if (auto it = structs.find(name); it != structs.end()) return it->second;
  if (auto it = types.find(name); it != types.end()) return it->second;
  return nullptr;
}

Node* Package::findSelectorType(Walker& w, const std::string& name) const {
  if (auto it = vars.find(name); it != vars.end()) return w.syntheticIdent(name, it->second.X ? it->second.X->pos() : NoPos);
  if (auto it = consts.find(name); it != consts.end())
    return w.syntheticIdent(name, it->second.X ? it->second.X->pos() : NoPos);
  if (auto it = functions.find(name); it != functions.end()) return it->second.ft;
  if (auto it = structs.find(name); it != structs.end()) return w.syntheticIdent(name, it->second->struct_);
  if (auto it = interfaces.find(name); it != interfaces.end()) return w.syntheticIdent(name, it->second->interface);
  if (auto it = types.find(name); it != types.end()) return it->second;
  return nullptr;
}

Node* Package::findCallFunc(Walker& w, const std::string& name) const {
  if (auto it = functions.find(name); it != functions.end()) return it->second.ft;
  if (auto it = structs.find(name); it != structs.end()) return it->second;
  if (auto it = types.find(name); it != types.end()) return it->second;
  if (auto it = vars.find(name); it != vars.end() && base::hasPrefix(it->second.T, "func(")) {
    // A variable's type is kept as text, so "func(int) string" plus "{}" is parsed as a function
    // literal to get a node back.
    ExprResult r = parseExprFrom(w.fset, "", it->second.T + "{}", 0);
    if (r.errors.empty() && is<FuncLit>(r.expr)) return r.expr;
  }
  return nullptr;
}

Node* Package::findCallType(Walker& w, const std::string& name, int index) const {
  if (auto it = functions.find(name); it != functions.end()) return funcRetType(it->second.ft, index);
  // Calling a type is a conversion, so the answer is the type's own name, whatever the index.
  if (auto it = structs.find(name); it != structs.end()) return w.syntheticIdent(name, it->second->struct_);
  if (auto it = types.find(name); it != types.end()) return w.syntheticIdent(name, it->second->pos());
  return nullptr;
}

static std::pair<Ident*, FuncType*> findFunction(Walker& w, const std::vector<FuncDecl*>& funcs,
                                                 const std::string& name) {
  for (FuncDecl* fd : funcs)
    if (fd->name && fd->name->name == name) return {w.syntheticIdent(name, fd->type ? fd->type->pos() : fd->pos()), fd->type};
  return {nullptr, nullptr};
}

std::pair<Ident*, FuncType*> Package::findMethod(Walker& w, const std::string& typeName,
                                                 const std::string& methodName) const {
  if (auto it = interfaces.find(typeName); it != interfaces.end()) {
    if (it->second->methods)
      for (Field* f : it->second->methods->list) {
        FuncType* ft = as<FuncType>(f->type);
        // An embedded interface has no function type here and is skipped; the recorded
        // interfaceMethods are tried next.
        if (ft == nullptr) continue;
        for (Ident* n : f->names)
          if (n->name == methodName) return {n, ft};
      }
  }
  if (auto it = interfaceMethods.find(typeName); it != interfaceMethods.end()) {
    for (const TypeMethod& m : it->second)
      if (m.name == methodName) return {w.syntheticIdent(m.name, m.pos), m.ft};
  }
  if (dpkg) {
    if (const DocType* t = dpkg->findType(typeName)) return findFunction(w, t->methods, methodName);
  }
  return {nullptr, nullptr};
}

}  // namespace goapi
