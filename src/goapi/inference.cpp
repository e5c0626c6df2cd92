// Types of constant and variable values from syntax alone, as type text.
#include <algorithm>

#include "base/fmt.h"
#include "base/strings.h"
#include "goapi/walker.h"
#include "gosrc/parser.h"

namespace goapi {

using namespace gosrc;
using base::Error;
using base::Result;

namespace {

std::string kindName(const Node* n) { return n ? std::string(nodeKindName(n->kind)) : std::string("<nil>"); }

// Bounds the mutual recursion of the inference: names whose values lead
// back to themselves only occur in code that does not compile.
struct DepthGuard {
  Walker& w;
  // The counter sits in the Walker, so constValueType, varValueType, varSelectorType and
  // varFunctionType share one limit however they call each other. The destructor gives the level
  // back on each return path, error returns included.
  explicit DepthGuard(Walker& w) : w(w) { w.depth++; }
  ~DepthGuard() { w.depth--; }
  bool tooDeep() const { return w.depth > 400; }
};

// "any" and "comparable" are not in the table, which is why interfaceMethods tests for them by
// name.
const char* const kBuiltinTypes[] = {"bool",  "byte",  "complex64", "complex128", "error",  "float32", "float64",
                                     "int",   "int8",  "int16",     "int32",      "int64",  "rune",    "string",
                                     "uint",  "uint8", "uint16",    "uint32",     "uint64", "uintptr"};

bool isComparison(Token op) {
  return op == Token::EQL || op == Token::NEQ || op == Token::LSS || op == Token::LEQ || op == Token::GTR ||
         op == Token::GEQ;
}

// Removes the leading stars, so "**Buf" gives "Buf". Text made of nothing but stars gives "".
std::string stripStars(std::string s) {
  size_t i = s.find_first_not_of('*');
  return i == std::string::npos ? "" : s.substr(i);
}

std::string stripOneStar(const std::string& s) { return base::hasPrefix(s, "*") ? s.substr(1) : s; }

}  // namespace

bool isBuiltinType(const std::string& name) {
  return std::find(std::begin(kBuiltinTypes), std::end(kBuiltinTypes), name) != std::end(kBuiltinTypes);
}

// Ranks the operand types of a constant expression; in constValueType the higher rank gives the
// result. "int64" (94) beats "ideal-int" (92), so an int64 plus a literal stays int64. Names not
// listed, strings and bool among them, rank highest with 101.
int constTypePriority(const std::string& t) {
  if (t == "complex128") return 100;
  if (t == "ideal-imag") return 99;
  if (t == "complex64") return 98;
  if (t == "float64") return 97;
  if (t == "ideal-float") return 96;
  if (t == "float32") return 95;
  if (t == "int64") return 94;
  if (t == "int" || t == "uint" || t == "uintptr") return 93;
  if (t == "ideal-int") return 92;
  if (t == "int16" || t == "uint16" || t == "int8" || t == "uint8" || t == "byte") return 91;
  if (t == "ideal-char") return 90;
  return 101;
}

// Rewrites type text from inside a package as seen from outside. For "text/template",
// "[]*Template" becomes "[]*template.Template": the prefixes are peeled off one by one and the
// bare name is qualified. "int" and "io.Reader" start in lower case and stay as they are.
std::string Walker::pkgRetType(const std::string& pkgPath, const std::string& t) {
  std::string named = withoutMajorVersion(pkgPath);
  std::string p = named.substr(named.find_last_of('/') == std::string::npos ? 0 : named.find_last_of('/') + 1);
  if (base::hasPrefix(t, "[]")) return "[]" + pkgRetType(p, t.substr(2));
  if (base::hasPrefix(t, "*")) return "*" + pkgRetType(p, t.substr(1));
  if (gosrc::isExported(t)) return p + "." + t;
  return t;
}

// Gives a constant's type as text: "ideal-..." for untyped literals, a type name, or
// "const-dependency:X" when X has no recorded type yet. It reads curPackage->consts, so the answer
// depends on what walkConst has already stored.
Result<std::string> Walker::constValueType(Expr* e) {
  DepthGuard g(*this);
  if (g.tooDeep()) return Error("expression nests too deeply");
  switch (e ? e->kind : NodeKind::BadExpr) {
    case NodeKind::BasicLit: {
      switch (static_cast<BasicLit*>(e)->litKind) {
        case Token::INT: return std::string("ideal-int");
        case Token::FLOAT: return std::string("ideal-float");
        case Token::IMAG: return std::string("ideal-imag");
        case Token::CHAR: return std::string("ideal-char");
        case Token::STRING: return std::string("ideal-string");
        default: return Error(base::sprintf("unknown basic literal kind %s", dumpNode(e)));
      }
    }
    case NodeKind::Ident: {
      std::string n(static_cast<Ident*>(e)->name);
      if (n == "iota") return std::string("ideal-int");
      if (n == "true" || n == "false") return std::string("bool");
      if (auto it = curPackage->consts.find(n); it != curPackage->consts.end()) return it->second.T;
      // Not an error, since Go allows a constant to be used before its declaration. walkConst
      // strips the prefix and parks the name.
      return "const-dependency:" + n;
    }
    case NodeKind::SelectorExpr: {
      auto* s = static_cast<SelectorExpr*>(e);
      std::string L = nodeString(s->x), R = nodeString(s->sel);
      // A cgo name has no Go declaration to consult, so its own text serves as the type.
      // constRealType later ranks such text as "int".
      if (L == "C") return "C." + R;
      if (Package* p = findPackage(L)) {
        // The other package must have its constants recorded by now. Their types are written from
        // its own point of view, so "Mode" from package fs has to become "fs.Mode".
        if (auto it = p->consts.find(R); it != p->consts.end()) return pkgRetType(p->name, it->second.T);
      }
      return Error(base::sprintf("unknown constant reference to %s.%s", L, R));
    }
    case NodeKind::ParenExpr:
      return constValueType(static_cast<ParenExpr*>(e)->x);
    case NodeKind::UnaryExpr:
      return constValueType(static_cast<UnaryExpr*>(e)->x);
    case NodeKind::CallExpr: {
      std::string F = nodeString(static_cast<CallExpr*>(e)->fun);
      if (F == "complex") return std::string("complex128");
      if (F == "real" || F == "imag") return std::string("float64");
      // In a conversion the callee is the type: `Kind(3)` gives "Kind".
      return F;
    }
    case NodeKind::BinaryExpr: {
      // Long operator chains (a + b + c ...) nest to the left: walk them
      // from the innermost operand up rather than recursing.
      std::vector<BinaryExpr*> chain;
      // The chain is collected from the outside in and then read backwards. For `a - b - c` it
      // holds the node with c, then the one with b; x ends at a, and the loop combines b before c.
      Expr* x = e;
      while (auto* b = as<BinaryExpr>(x)) chain.push_back(b), x = b->x;
      Result<std::string> L = constValueType(x);
      for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        BinaryExpr* b = *it;
        // A comparison is bool whatever its operands are, so it even replaces an error from the
        // left side.
        if (isComparison(b->op)) {
          L = std::string("bool");
          continue;
        }
        // A shift has the type of its left operand, so the count on the right is not looked at. A
        // failed left side is carried along until a comparison replaces it or the chain ends.
        if (!L.ok() || b->op == Token::SHL || b->op == Token::SHR) continue;
        auto R = constValueType(b->y);
        if (!R.ok()) {
          L = R;
          continue;
        }
        if (*L == *R) continue;
        // With both sides unresolved there is nothing to rank, and the left name stays as the
        // dependency.
        if (base::hasPrefix(*L, "const-dependency:") && base::hasPrefix(*R, "const-dependency:")) continue;
        // Ranking uses the underlying types, but the result keeps the name: with `type Size
        // int64`, Size + 1 compares 94 with 92 and stays "Size". An unresolved name ranks 101, so
        // `1 + X` becomes a dependency on X. On a tie the left side stays.
        int lp = constTypePriority(constRealType(*L)), rp = constTypePriority(constRealType(*R));
        if (rp > lp) L = R;
      }
      return L;
    }
    default:
      return Error(base::sprintf("unknown const value type %s", kindName(e)));
  }
}

// Looks through one level of type declaration: with `type Size int64`, "Size" gives "int64". A
// name without a declaration comes back unchanged, and a qualified one that is not found loses its
// package, so "p.T" gives "T".
std::string Walker::constRealType(const std::string& t) {
  size_t dot = t.find('.');
  if (dot == std::string::npos) {
    Expr* x = curPackage->findType(t);
    return x ? nodeString(namelessType(x)) : t;
  }
  std::string Q = t.substr(0, dot), N = t.substr(dot + 1);
  if (Q == "C") return "int";
  Package* p = findPackage(Q);
  Expr* x = p ? p->findType(N) : nullptr;
  return x ? nodeString(namelessType(x)) : N;
}

// Searches the package-level var declarations of the current package by syntax alone. Callers
// recognise a miss by a negative index.
Walker::Resolved Walker::resolveName(const std::string& name) {
  for (const auto& [fname, f] : curPackage->files) {
    for (Decl* d : f->decls) {
      GenDecl* g = as<GenDecl>(d);
      if (g == nullptr || g->tok != Token::VAR) continue;
      for (Spec* s : g->specs) {
        ValueSpec* vs = as<ValueSpec>(s);
        if (vs == nullptr) continue;
        for (size_t i = 0; i < vs->names.size(); i++) {
          if (vs->names[i]->name != name) continue;
          Resolved r;
          r.type = vs->type;
          r.index = static_cast<int>(i);
          // A lone value may be a call with several results, and index then tells which of them
          // belongs to the name.
          if (vs->values.size() == 1) r.value = vs->values[0];
          return r;
        }
      }
    }
  }
  return Resolved{};
}

// The type text of result number index of a function literal's type.
static Result<std::string> funcLitResult(Walker& w, Expr* lit, int index, Expr* f) {
  // The last parameter serves the error text alone. A node that is no function literal, or an
  // index without a result, ends in the same error.
  auto* fl = as<FuncLit>(lit);
  Expr* rt = fl ? funcRetType(fl->type, index) : nullptr;
  if (rt == nullptr) return Error(base::sprintf("not a known function %s %v", kindName(f), w.nodeString(f)));
  return w.nodeString(w.namelessType(rt));
}

// Types travel as text, so finding one result of a function type means parsing it again. An empty
// body turns "func(int) string" into the literal "func(int) string{}", which parses as an
// expression. Text that does not parse gives null.
static Expr* parseFuncText(Walker& w, const std::string& t) {
  ExprResult r = parseExprFrom(w.fset, "", t + "{}", 0);
  if (!r.errors.empty() || !is<FuncLit>(r.expr)) return nullptr;
  return r.expr;
}

// Gives a value's type as text, with index selecting one result of a multi-value expression. Type
// expressions are accepted too, because struct field types and the types of composite literals are
// passed in here. A null expression gives empty text, not an error.
Result<std::string> Walker::varValueType(Expr* e, int index) {
  if (e == nullptr) return std::string();
  DepthGuard g(*this);
  if (g.tooDeep()) return Error("expression nests too deeply");
  switch (e->kind) {
    case NodeKind::Ident: {
      std::string n(static_cast<Ident*>(e)->name);
      if (n == "true" || n == "false") return std::string("bool");
      if (isBuiltinType(n)) return n;
      if (auto it = localvar.find(n); it != localvar.end()) return it->second.T;
      // A struct type keeps its name so that its fields can be looked up later. Another named type
      // gives its underlying text: with `type IDs []int`, "IDs" becomes "[]int".
      if (auto st = curPackage->structs.find(n); st != curPackage->structs.end()) return n;
      if (Expr* t = curPackage->findType(n)) return nodeString(t);
      Resolved r = resolveName(n);
      // A name whose value leads back to itself does not resolve.
      if (r.index < 0 || resolving.count(n)) return Error(base::sprintf("unresolved identifier: %q", n));
      // Marks the name for the time its value is being typed. With a = b and b = a, typing a's
      // value marks b, then a, and meets b again, which ends in the error above. Failures come
      // back as return values, so the erase is reached on them as well.
      resolving.insert(n);
      auto out = varValueType(r.value, r.index);
      resolving.erase(n);
      return out;
    }
    case NodeKind::BasicLit:
      // Variables take the default type of a literal, unlike constValueType, which keeps it
      // untyped: 1 is "int" here and "ideal-int" there.
      switch (static_cast<BasicLit*>(e)->litKind) {
        case Token::INT: return std::string("int");
        case Token::FLOAT: return std::string("float64");
        case Token::IMAG: return std::string("complex128");
        case Token::CHAR: return std::string("rune");
        case Token::STRING: return std::string("string");
        default: return Error(base::sprintf("unknown basic literal kind %s", dumpNode(e)));
      }
    case NodeKind::CompositeLit:
      return nodeString(static_cast<CompositeLit*>(e)->type);
    case NodeKind::FuncLit:
      return nodeString(namelessType(static_cast<FuncLit*>(e)->type));
    case NodeKind::FuncType:
      return nodeString(namelessType(e));
    case NodeKind::InterfaceType:
      return nodeString(e);
    case NodeKind::ChanType: {
      auto* c = static_cast<ChanType*>(e);
      auto v = varValueType(c->value, index);
      if (!v.ok()) return Error(base::sprintf("unreachable value type %v %s", nodeString(e), kindName(e)));
      if (c->dir == RECV) return "<-chan " + *v;
      if (c->dir == SEND) return "chan<- " + *v;
      return "chan " + *v;
    }
    case NodeKind::ArrayType:
      // The length is left out, so [4]int reads "[]int", and the code that strips "[]" to get an
      // element type covers arrays as well as slices.
      return "[]" + nodeString(namelessType(static_cast<ArrayType*>(e)->elt));
    case NodeKind::MapType: {
      auto* m = static_cast<MapType*>(e);
      return base::sprintf("map[%s](%s)", nodeString(namelessType(m->key)), nodeString(namelessType(m->value)));
    }
    case NodeKind::Ellipsis: {
      auto v = varValueType(static_cast<Ellipsis*>(e)->elt, index);
      if (!v.ok()) return v;
      // Inside the function a variadic parameter `...T` is a slice of T.
      return "[]" + *v;
    }
    case NodeKind::StarExpr: {
      auto v = varValueType(static_cast<StarExpr*>(e)->x, index);
      if (!v.ok()) return v;
      return "*" + *v;
    }
    case NodeKind::UnaryExpr: {
      auto* u = static_cast<UnaryExpr*>(e);
      if (u->op != Token::AND) return Error(base::sprintf("unknown unary expr: %s", dumpNode(e)));
      auto v = varValueType(u->x, index);
      if (!v.ok()) return v;
      return "*" + *v;
    }
    case NodeKind::ParenExpr:
      return varValueType(static_cast<ParenExpr*>(e)->x, index);
    case NodeKind::SliceExpr:
      return varValueType(static_cast<SliceExpr*>(e)->x, index);
    case NodeKind::TypeAssertExpr:
      // The second value of `v, ok := x.(T)` is the flag.
      if (index == 1) return std::string("bool");
      return nodeString(namelessType(static_cast<TypeAssertExpr*>(e)->type));
    case NodeKind::IndexExpr: {
      auto* ix = static_cast<IndexExpr*>(e);
      auto cr = varValueType(ix->x, index);
      std::string C = cr.ok() ? stripStars(*cr) : "";
      if (!cr.ok())
        return Error(base::sprintf("unknown index %v %v %v %v", C, nodeString(ix->x), index, cr.error().message()));
      // Index 1 is the flag of `v, ok := m[k]`, answered before the element type is worked out.
      if (index == 1) return std::string("bool");
      // A named slice or map type indexes as its underlying type.
      if (auto u = isType(C)) C = stripStars(u->T);
      // Cutting the two characters "[]" leaves the element type: "[]*Buf" gives "*Buf".
      if (base::hasPrefix(C, "[]")) return C.substr(2);
      if (base::hasPrefix(C, "map[")) {
        // A key type may itself contain brackets, so the text is parsed instead of cut.
        // "map[string]bool{}" is a composite literal, and its MapType gives "bool".
        ExprResult r = parseExprFrom(fset, "", C + "{}", 0);
        if (r.errors.empty()) {
          if (auto* cl = as<CompositeLit>(r.expr))
            if (auto* mt = as<MapType>(cl->type)) return nodeString(namelessType(mt->value));
        }
      }
      return Error(base::sprintf("unknown index %v %v %v %v", C, nodeString(ix->x), index, "<nil>"));
    }
    case NodeKind::BinaryExpr: {
      std::vector<BinaryExpr*> chain;
      Expr* x = e;
      while (auto* b = as<BinaryExpr>(x)) chain.push_back(b), x = b->x;
      Result<std::string> L = varValueType(x, index);
      for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        BinaryExpr* b = *it;
        if (isComparison(b->op)) {
          L = std::string("bool");
          continue;
        }
        if (!L.ok()) continue;
        auto R = varValueType(b->y, index);
        // Unlike constants, operands are not ranked: their type texts must be equal, and a
        // mismatch becomes the error that the rest of the chain carries.
        if (!R.ok()) L = R;
        else if (*L != *R) L = Error(base::sprintf("in BinaryExpr, unhandled type mismatch; left=%q, right=%q", *L, *R));
      }
      return L;
    }
    case NodeKind::SelectorExpr: {
      auto* s = static_cast<SelectorExpr*>(e);
      std::string sel(s->sel->name);
      Expr* x = s->x;
      // The shape of the left side decides how to find its type. Cases that break out end in the
      // shared error below, while those that return pass on the result of their lookup.
      switch (x->kind) {
        case NodeKind::CallExpr: {
          auto c = varValueType(x, index);
          if (c.ok()) {
            std::string C = stripOneStar(*c);
            if (auto* st = as<StructType>(curPackage->findType(C))) {
              // Looks at the named fields of a struct declared in the current package.
              if (st->fields)
                for (Field* f : st->fields->list)
                  for (Ident* n : f->names)
                    if (n->name == sel) return varValueType(f->type, index);
            }
          }
          break;
        }
        case NodeKind::IndexExpr: {
          auto c = varValueType(static_cast<IndexExpr*>(x)->x, index);
          // For `xs[i].F` with xs of type "[]Item", the field is looked up in "Item".
          if (c.ok() && base::hasPrefix(*c, "[]")) return varSelectorType(c->substr(2), sel);
          break;
        }
        case NodeKind::SelectorExpr: {
          auto c = varValueType(x, index);
          if (c.ok()) return varSelectorType(*c, sel);
          break;
        }
        case NodeKind::Ident:
          // A bare name may be a variable, a type or a package; varSelectorType tries these in
          // turn.
          return varSelectorType(std::string(static_cast<Ident*>(x)->name), sel);
        case NodeKind::CompositeLit: {
          auto c = varValueType(static_cast<CompositeLit*>(x)->type, 0);
          if (c.ok()) {
            // The literal's type may be a name or package-qualified, and varSelectorType takes
            // both forms. A failure here falls through to the error that shows the whole
            // expression.
            auto r = varSelectorType(*c, sel);
            if (r.ok()) return r;
          }
          break;
        }
        default:
          break;
      }
      return Error(base::sprintf("var unknown selector expr: %s %s.%s", kindName(x), nodeString(x), sel));
    }
    case NodeKind::CallExpr: {
      auto* call = static_cast<CallExpr*>(e);
      Expr* F = call->fun;
      switch (F->kind) {
        case NodeKind::SelectorExpr: {
          auto* s = static_cast<SelectorExpr*>(F);
          std::string sel(s->sel->name);
          Expr* x = s->x;
          // First tries the receiver's type as a method key: a *Buf value calling Len is looked up
          // as "Buf.Len". If that finds nothing, the switch below goes by the shape of the
          // receiver.
          auto c = varValueType(x, index);
          if (c.ok()) {
            std::string C = stripOneStar(*c);
            if (Node* t = curPackage->findCallType(*this, C + "." + sel, index))
              return nodeString(namelessType(static_cast<Expr*>(t)));
          }
          switch (x->kind) {
            case NodeKind::TypeAssertExpr:
              return varFunctionType(stripStars(nodeString(namelessType(static_cast<TypeAssertExpr*>(x)->type))), sel,
                                     index);
            case NodeKind::IndexExpr: {
              auto t = varValueType(static_cast<IndexExpr*>(x)->x, index);
              if (t.ok() && base::hasPrefix(*t, "[]")) return varFunctionType(t->substr(2), sel, index);
              break;
            }
            case NodeKind::SelectorExpr: {
              auto t = varValueType(x, index);
              if (t.ok()) return varFunctionType(*t, sel, index);
              break;
            }
            case NodeKind::Ident:
              return varFunctionType(std::string(static_cast<Ident*>(x)->name), sel, index);
            case NodeKind::CallExpr: {
              // A call used as a receiver yields a single value, hence 0 here. The caller's index
              // belongs to the outer call.
              auto t = varValueType(x, 0);
              if (!t.ok()) return t;
              return varFunctionType(*t, sel, index);
            }
            default:
              break;
          }
          return Error(base::sprintf("unknown var function selector %v %s", nodeString(x), kindName(x)));
        }
        case NodeKind::FuncLit:
          return funcLitResult(*this, F, index, F);
        case NodeKind::ArrayType:
          // Calling an array or slice type is a conversion, so `[]byte(s)` has the type "[]byte".
          return nodeString(F);
        case NodeKind::Ident: {
          std::string n(static_cast<Ident*>(F)->name);
          Expr* arg0 = call->args.empty() ? nullptr : call->args[0];
          if (n == "append") {
            if (arg0 == nullptr) return Error("append without arguments");
            // append returns the type of its first argument, whatever is appended.
            return varValueType(arg0, 0);
          }
          if (n == "cap" || n == "len" || n == "copy") return std::string("int");
          if (n == "complex") return std::string("complex128");
          if (n == "real" || n == "imag") return std::string("float64");
          if (n == "make" || n == "new") {
            if (arg0 == nullptr) return Error(base::sprintf("%s without arguments", n));
            std::string t = nodeString(namelessType(arg0));
            // `new(Buf)` gives "*Buf", while `make([]int, 3)` gives "[]int".
            return n == "new" ? "*" + t : t;
          }
          if (n == "recover") return std::string("interface{}");
          // A builtin type used as a callee is a conversion, and its name is the result type.
          if (isBuiltinType(n)) return n;
          if (Node* t = curPackage->findCallType(*this, n, index)) return nodeString(namelessType(static_cast<Expr*>(t)));
          // A local variable that holds a function is known by its type text, which is parsed
          // again to pick the result.
          if (auto it = localvar.find(n); it != localvar.end() && base::hasPrefix(it->second.T, "func(")) {
            if (Expr* lit = parseFuncText(*this, it->second.T)) return funcLitResult(*this, lit, index, F);
          }
          Resolved r = resolveName(n);
          // A package-level variable may hold a function too. Its value is typed first, under the
          // same cycle mark as in the Ident case, and is used if the text begins with "func(".
          if (r.index >= 0 && r.value && !resolving.count(n)) {
            resolving.insert(n);
            auto t = varValueType(r.value, r.index);
            resolving.erase(n);
            if (t.ok() && base::hasPrefix(*t, "func(")) {
              if (Expr* lit = parseFuncText(*this, *t)) return funcLitResult(*this, lit, index, F);
            }
          }
          return Error(base::sprintf("unknown funcion %s %s", curPackageName, n));
        }
        case NodeKind::CallExpr: {
          // For `f()()` the inner call yields one function, hence 0, and the outer index selects
          // among that function's results.
          auto t = varValueType(F, 0);
          if (t.ok() && base::hasPrefix(*t, "func(")) {
            if (Expr* lit = parseFuncText(*this, *t)) return funcLitResult(*this, lit, index, F);
          }
          break;
        }
        default:
          break;
      }
      return Error(base::sprintf("not a known function %s %v", kindName(F), nodeString(F)));
    }
    default:
      return Error(base::sprintf("unknown value type %v %s", nodeString(e), kindName(e)));
  }
}

Expr* Walker::findStructFieldType(Expr* t, const std::string& sel) { return findStructField(t, sel).second; }

// Finds a field by name, descending into embedded structs in declaration order. It returns the
// identifier and the type, or two nulls when t is no struct or nothing matches. The level limit
// ends the search in structs that embed each other.
std::pair<Ident*, Expr*> Walker::findStructField(Expr* t, const std::string& sel, int level) {
  auto* st = as<StructType>(t);
  if (st == nullptr || st->fields == nullptr || level > 32) return {nullptr, nullptr};
  for (Field* f : st->fields->list) {
    if (!f->names.empty()) {
      for (Ident* n : f->names)
        if (n->name == sel) return {n, f->type};
      continue;
    }
    Expr* ft = f->type;
    bool star = false;
    if (auto* s = as<StarExpr>(ft)) ft = s->x, star = true;
    if (auto* id = as<Ident>(ft)) {
      Expr* et = curPackage->findType(std::string(id->name));
      // An embedded name without a declaration in the current package has no fields to offer, so
      // the search moves on.
      if (et == nullptr) continue;
      // An embedded field is named after its type, so selecting Buf in `struct { Buf }` yields the
      // identifier Buf as its type.
      if (id->name == sel) return {id, id};
      auto r = findStructField(et, sel, level + 1);
      if (r.first) return r;
    } else if (auto* se = as<SelectorExpr>(ft)) {
      auto* p = as<Ident>(se->x);
      Package* pkg = p ? findPackage(std::string(p->name)) : nullptr;
      Expr* et = pkg ? pkg->findType(std::string(se->sel->name)) : nullptr;
      if (et && se->sel->name == sel) return {se->sel, ft};
      // The fields after an embedded type of another package count too.
      if (et) {
        auto r = findStructField(et, sel, level + 1);
        if (r.first) return r;
      }
    } else if (star) {
      logv(base::sprintf("unable to handle embedded starexpr before %s", kindName(ft)));
    } else {
      logv(base::sprintf("unable to handle embedded %s", kindName(ft)));
    }
  }
  return {nullptr, nullptr};
}

// Types `name.sel`, where name may be a variable, a type, a package or type text such as
// "*http.Request". The order matters: qualified text, local variables, struct types, package
// variables, then packages. A variable therefore hides a package of the same name.
Result<std::string> Walker::varSelectorType(std::string name, const std::string& sel) {
  DepthGuard g(*this);
  if (g.tooDeep()) return Error("selector chain nests too deeply");
  name = stripStars(name);
  size_t dot = name.find('.');
  if (dot != std::string::npos) {
    std::string Q = name.substr(0, dot), N = name.substr(dot + 1);
    if (Package* p = findPackage(Q)) {
      // Field types are written from inside their own package, so Header found in "http.Request"
      // has to become "http.Header".
      if (Expr* ft = findStructFieldType(p->findType(N), sel)) return pkgRetType(Q, nodeString(namelessType(ft)));
    }
    return Error(base::sprintf("unknown pkg type selector pkg: %s.%s.%s", Q, N, sel));
  }
  if (auto it = localvar.find(name); it != localvar.end()) return varSelectorType(it->second.T, sel);
  if (Expr* ft = findStructFieldType(curPackage->findType(name), sel)) return nodeString(namelessType(ft));
  Resolved r = resolveName(name);
  if (r.index >= 0 && !resolving.count(name)) {
    std::string T;
    if (r.type) {
      T = nodeString(namelessType(r.type));
    } else {
      resolving.insert(name);
      auto v = varValueType(r.value, r.index);
      resolving.erase(name);
      if (v.ok()) T = *v;
    }
    T = stripOneStar(T);
    // One more step through a type declaration: with `type Conf config`, T changes from "Conf" to
    // "config", and the fields are looked up there.
    if (auto it = curPackage->types.find(T); it != curPackage->types.end()) T = nodeString(namelessType(it->second));
    size_t d = T.find('.');
    Expr* ft = nullptr;
    if (d == std::string::npos) {
      ft = findStructFieldType(curPackage->findType(T), sel);
    } else if (Package* p = findPackage(T.substr(0, d))) {
      ft = findStructFieldType(p->findType(T.substr(d + 1)), sel);
    }
    if (ft) return nodeString(namelessType(ft));
  }
  if (Package* p = findPackage(name)) {
    // Last comes a package member, such as `os.Args`, whose type is then written from the outside.
    if (Node* t = p->findSelectorType(*this, sel)) return pkgRetType(p->name, nodeString(namelessType(static_cast<Expr*>(t))));
  }
  return Error(base::sprintf("unknown var selector expr ident: %s.%s", name, sel));
}

// The counterpart of varSelectorType for calls: gives the type of result number index of
// `name.sel(...)`. Stars are dropped, as a method call works through a pointer as well.
Result<std::string> Walker::varFunctionType(std::string name, const std::string& sel, int index) {
  DepthGuard g(*this);
  if (g.tooDeep()) return Error("call chain nests too deeply");
  name = stripStars(name);
  size_t dot = name.find('.');
  if (dot != std::string::npos) {
    std::string Q = name.substr(0, dot), N = name.substr(dot + 1);
    if (Package* p = findPackage(Q)) {
      auto [id, ft] = p->findMethod(*this, N, sel);
      if (Expr* rt = funcRetType(ft, index)) return pkgRetType(p->name, nodeString(namelessType(rt)));
    }
    return Error(base::sprintf("unknown pkg type function pkg: %s.%s.%s", Q, N, sel));
  }
  if (auto it = localvar.find(name); it != localvar.end()) {
    std::string T = stripOneStar(it->second.T);
    // The predeclared error has no method declaration to find, so its one method is answered
    // directly.
    if (T == "error" && sel == "Error") return std::string("string");
    return varFunctionType(T, sel, index);
  }
  Resolved r = resolveName(name);
  if (r.index >= 0 && !resolving.count(name)) {
    std::string T;
    if (r.type) {
      T = nodeString(namelessType(r.type));
    } else if (r.value) {
      resolving.insert(name);
      auto v = varValueType(r.value, r.index);
      resolving.erase(name);
      if (v.ok()) T = *v;
    } else if (Node* t = curPackage->findSelectorType(*this, name)) {
      T = nodeString(namelessType(static_cast<Expr*>(t)));
    }
    T = stripOneStar(T);
    if (T == "error" && sel == "Error") return std::string("string");
    // Methods are filed as "Type.Method", so a variable of type *Buf finds Len under "Buf.Len". A
    // method that has no result at this index gives empty text, not an error.
    if (auto it = curPackage->functions.find(T + "." + sel); it != curPackage->functions.end()) {
      Expr* rt = funcRetType(it->second.ft, index);
      return rt ? nodeString(namelessType(rt)) : std::string();
    }
  }
  if (Expr* ft = findStructFieldType(as<StructType>(curPackage->findType(name)), sel)) return varValueType(ft, index);
  if (Package* p = findPackage(name)) {
    // A package function, with its result written from the outside: NewBuffer in bytes returns
    // "*Buffer", which becomes "*bytes.Buffer".
    if (Node* t = p->findCallType(*this, sel, index)) return pkgRetType(p->name, nodeString(namelessType(static_cast<Expr*>(t))));
    return Error(base::sprintf("not find pkg func1 %v . %v", name, sel));
  }
  return Error(base::sprintf("not find func %v.%v", name, sel));
}

}  // namespace goapi
