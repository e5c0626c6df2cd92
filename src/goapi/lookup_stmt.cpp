// The cursor lookup through statements: the statement that holds the
// cursor is searched, the ones before it only record their variables.
#include "base/fmt.h"
#include "base/log.h"
#include "base/strings.h"
#include "goapi/walker.h"
#include "gosrc/parser.h"

namespace goapi {

using namespace gosrc;
using base::Error;

namespace {

// A statement before the cursor: only what it declares matters.
void visit(Walker& w, Stmt* s, Pos p) {
  // Runs the lookup only for its side effect, the entries it puts in localvar. An error is logged
  // and dropped, so one statement that can't be typed doesn't end the search. s may be null, as
  // for an absent init; lookupStmt then finds nothing.
  Lookup r = w.lookupStmt(s, p);
  if (!r.ok()) base::logLine(r.error().message());
}

// Goes in source order and returns at the statement that holds p, so the ones after it add nothing
// to localvar and a name has the type it had at the cursor.
Lookup lookupStmtList(Walker& w, const List<Stmt*>& list, Pos p) {
  for (Stmt* s : list) {
    if (inRange(s, p)) return w.lookupStmt(s, p);
    visit(w, s, p);
  }
  return notFound();
}

void recordDefined(Walker& w, Expr* lhs, base::Result<std::string> t) {
  auto* id = as<Ident>(lhs);
  if (id == nullptr || id->name == "_") return;
  if (!t.ok()) w.logv(base::sprintf("unknown type of %s: %v", id->name, t.error().message()));
  // An unknown type is still recorded, so the new name replaces an older variable's entry instead
  // of showing that one's type.
  w.localvar[std::string(id->name)] = ExprType{id, t.ok() ? *t : "unknown-type"};
}

Lookup lookupAssign(Walker& w, AssignStmt* a, Pos p) {
  // The right side reads the names as they were before this statement.
  for (Expr* r : a->rhs)
    if (inRange(r, p)) return w.lookupExpr(r, p);
  bool define = a->tok == Token::DEFINE;
  size_t nl = a->lhs.size(), nr = a->rhs.size();
  // Either each name has its own value, or a single value supplies them all; other counts can't be
  // paired.
  if (nl != nr && nr != 1) return notFound();
  for (size_t i = 0; i < nl; i++) {
    Expr* l = a->lhs[i];
    if (define && is<Ident>(l)) {
      // For a, b := f() the counts are 2 and 1, so a takes result 0 of f and b takes result 1.
      auto t = nl == nr ? w.localValueType(a->rhs[i], 0) : w.localValueType(a->rhs[0], static_cast<int>(i));
      recordDefined(w, l, t);
    }
    // Tested after the name is recorded, so a cursor on a newly defined name finds its new type.
    if (inRange(l, p)) return w.lookupExpr(l, p);
  }
  return notFound();
}

// The key and value types of ranging over a value of type text t.
std::pair<std::string, std::string> rangeTypes(Walker& w, std::string t) {
  // The prefix tests below see only the spelling, so a named type is first replaced by its
  // recorded type text; "[]string" then gives "int" and "string".
  if (auto u = w.isType(t)) t = u->T;
  if (base::hasPrefix(t, "*[]")) t = t.substr(1);
  if (base::hasPrefix(t, "[]")) return {"int", t.substr(2)};
  if (t == "string") return {"int", "rune"};
  if (base::hasPrefix(t, "map[")) {
    // The key may hold brackets of its own, as in map[[2]int]string, so the text is parsed, not
    // cut. Adding "{}" makes it a composite literal, whose type is then the map.
    ExprResult r = parseExprFrom(w.fset, "", t + "{}", 0);
    if (r.errors.empty())
      if (auto* cl = as<CompositeLit>(r.expr))
        if (auto* mt = as<MapType>(cl->type))
          return {w.nodeString(w.namelessType(unparen(mt->key))), w.nodeString(w.namelessType(unparen(mt->value)))};
  }
  for (const char* c : {"chan ", "<-chan "})
    if (base::hasPrefix(t, c)) return {t.substr(std::string_view(c).size()), ""};
  return {"", ""};
}

Lookup lookupRange(Walker& w, RangeStmt* rs, Pos p) {
  if (inRange(rs->x, p)) return w.lookupExpr(rs->x, p);
  auto t = w.varValueType(rs->x, 0);
  std::pair<std::string, std::string> kv;
  if (t.ok()) kv = rangeTypes(w, *t);
  if (inRange(rs->key, p)) {
    // Named builtin after the index of a slice; a map's key has its own type.
    std::string kt = kv.first.empty() ? "int" : kv.first;
    return foundInfo(Kind::Builtin, w.nodeString(rs->key), kt, rs->key, nullptr);
  }
  if (inRange(rs->value, p)) {
    Lookup r = w.lookupExpr(rs->x, p);
    if (r.ok() && r->has_value()) (*r)->name = w.nodeString(rs->value);
    return r;
  }
  // Only := creates variables; with = the key and value keep the entries they have. This must come
  // before the body is searched, because its statements use the names.
  if (t.ok() && rs->tok == Token::DEFINE) {
    for (auto [e, ty] : {std::pair{rs->key, kv.first}, std::pair{rs->value, kv.second}}) {
      auto* id = as<Ident>(e);
      if (id && id->name != "_") w.localvar[std::string(id->name)] = ExprType{id, ty};
    }
  }
  if (inRange(rs->body, p)) return w.lookupStmt(rs->body, p);
  return notFound();
}

Lookup lookupTypeSwitch(Walker& w, TypeSwitchStmt* ts, Pos p) {
  if (inRange(ts->init, p)) return w.lookupStmt(ts->init, p);
  visit(w, ts->init, p);
  if (inRange(ts->assign, p)) return w.lookupStmt(ts->assign, p);
  visit(w, ts->assign, p);
  Ident* guard = nullptr;
  Expr* subject = nullptr;
  if (auto* a = as<AssignStmt>(ts->assign); a && a->lhs.size() == 1 && a->rhs.size() == 1) {
    guard = as<Ident>(a->lhs[0]);
    if (auto* ta = as<TypeAssertExpr>(a->rhs[0])) subject = ta->x;
  }
  if (!inRange(ts->body, p)) return notFound();
  for (Stmt* s : ts->body->list) {
    auto* cc = as<CaseClause>(s);
    if (cc == nullptr || !inRange(cc, p)) continue;
    for (Expr* e : cc->list)
      if (inRange(e, p)) return w.lookupExpr(e, p);
    // Replaces the entry that visiting the assignment made. For switch v := x.(type), v is int
    // under "case int" and has x's type under "case int, string" or default.
    if (guard && guard->name != "_") {
      // With one type listed the guard has that type, else the subject's.
      auto t = cc->list.size() == 1 ? w.declaredTypeText(cc->list[0]) : w.varValueType(subject, 0);
      if (t.ok()) w.localvar[std::string(guard->name)] = ExprType{guard, *t};
    }
    return lookupStmtList(w, cc->body, p);
  }
  return notFound();
}

}  // namespace

// A value's type as a local variable takes it: a receive gives the
// channel's element (and "bool" for its second value).
base::Result<std::string> Walker::localValueType(Expr* v, int index) {
  // A variable or constant of another package: its recorded type.
  if (auto* se = as<SelectorExpr>(v); se && is<Ident>(se->x) && index == 0) {
    if (Package* p = findPackage(std::string(static_cast<Ident*>(se->x)->name))) {
      std::string sel(se->sel->name);
      if (auto it = p->vars.find(sel); it != p->vars.end()) return pkgRetType(p->name, it->second.T);
      if (auto it = p->consts.find(sel); it != p->consts.end()) return pkgRetType(p->name, it->second.T);
    }
  }
  auto* u = as<UnaryExpr>(v);
  if (u == nullptr || u->op != Token::ARROW) return varValueType(v, index);
  if (index == 1) return std::string("bool");
  auto t = varValueType(u->x, 0);
  if (!t.ok()) return t;
  std::string c = *t;
  if (auto named = isType(c)) c = named->T;
  // With "chan int" the element is "int". A send-only "chan<- int" matches neither prefix, because
  // its fifth character isn't a space, and ends in the error.
  for (const char* prefix : {"chan ", "<-chan "})
    if (base::hasPrefix(c, prefix)) return c.substr(std::string_view(prefix).size());
  return Error(base::sprintf("unknown receive from %v", c));
}

// Called both for the statement that holds the cursor and, through visit, for those before it. A
// case whose names reach later statements must therefore record them even when p lies elsewhere,
// and a case that only searches must test the range first. A null statement finds nothing, which
// lets callers pass absent parts.
Lookup Walker::lookupStmt(Stmt* s, Pos p) {
  if (s == nullptr) return notFound();
  NestGuard depth(lookupDepth);
  if (depth.tooDeep(1000)) return Error("lookup nests too deeply");
  switch (s->kind) {
    case NodeKind::BlockStmt: return lookupStmtList(*this, static_cast<BlockStmt*>(s)->list, p);
    // Statements that declare nothing are only searched when they hold the cursor.
    case NodeKind::ExprStmt: return inRange(s, p) ? lookupExpr(static_cast<ExprStmt*>(s)->x, p) : notFound();
    case NodeKind::IncDecStmt: return inRange(s, p) ? lookupExpr(static_cast<IncDecStmt*>(s)->x, p) : notFound();
    case NodeKind::GoStmt: return inRange(s, p) ? lookupExpr(static_cast<GoStmt*>(s)->call, p) : notFound();
    case NodeKind::DeferStmt: return inRange(s, p) ? lookupExpr(static_cast<DeferStmt*>(s)->call, p) : notFound();
    case NodeKind::ReturnStmt:
      for (Expr* e : static_cast<ReturnStmt*>(s)->results)
        if (inRange(e, p)) return lookupExpr(e, p);
      return notFound();
    case NodeKind::SendStmt: {
      auto* x = static_cast<SendStmt*>(s);
      if (inRange(x->chan, p)) return lookupExpr(x->chan, p);
      if (inRange(x->value, p)) return lookupExpr(x->value, p);
      return notFound();
    }
    case NodeKind::DeclStmt: return lookupDecl(static_cast<DeclStmt*>(s)->decl, p, true);
    case NodeKind::LabeledStmt: {
      auto* x = static_cast<LabeledStmt*>(s);
      if (inRange(x->label, p)) return foundInfo(Kind::Label, std::string(x->label->name), "", x->label, x->label);
      // Passed on without a range test, so that a labelled statement before the cursor still
      // records its variables.
      return lookupStmt(x->stmt, p);
    }
    case NodeKind::BranchStmt: {
      auto* x = static_cast<BranchStmt*>(s);
      if (inRange(x->label, p))
        return foundInfo(Kind::Branch, std::string(x->label->name), "label", x->label, x->label);
      return notFound();
    }
    case NodeKind::IfStmt: {
      auto* x = static_cast<IfStmt*>(s);
      if (inRange(x->init, p)) return lookupStmt(x->init, p);
      // In if v := f(); v > 0 the condition, body and else branch all see v, so it is recorded
      // before they are searched. An else if goes back through lookupStmt and keeps v.
      visit(*this, x->init, p);
      if (inRange(x->cond, p)) return lookupExpr(x->cond, p);
      if (inRange(x->body, p)) return lookupStmt(x->body, p);
      if (inRange(x->else_, p)) return lookupStmt(x->else_, p);
      return notFound();
    }
    case NodeKind::ForStmt: {
      auto* x = static_cast<ForStmt*>(s);
      if (inRange(x->init, p)) return lookupStmt(x->init, p);
      visit(*this, x->init, p);
      if (inRange(x->cond, p)) return lookupExpr(x->cond, p);
      if (inRange(x->body, p)) return lookupStmt(x->body, p);
      // Reached without visiting the body, so names declared there aren't recorded for the post
      // statement.
      if (inRange(x->post, p)) return lookupStmt(x->post, p);
      return notFound();
    }
    case NodeKind::SwitchStmt: {
      auto* x = static_cast<SwitchStmt*>(s);
      if (inRange(x->init, p)) return lookupStmt(x->init, p);
      visit(*this, x->init, p);
      if (inRange(x->tag, p)) return lookupExpr(x->tag, p);
      if (inRange(x->body, p)) return lookupStmt(x->body, p);
      return notFound();
    }
    case NodeKind::TypeSwitchStmt: return lookupTypeSwitch(*this, static_cast<TypeSwitchStmt*>(s), p);
    case NodeKind::SelectStmt: {
      auto* x = static_cast<SelectStmt*>(s);
      return inRange(x->body, p) ? lookupStmt(x->body, p) : notFound();
    }
    case NodeKind::CaseClause: {
      auto* x = static_cast<CaseClause*>(s);
      for (Expr* e : x->list)
        if (inRange(e, p)) return lookupExpr(e, p);
      return lookupStmtList(*this, x->body, p);
    }
    case NodeKind::CommClause: {
      auto* x = static_cast<CommClause*>(s);
      // The names a receive declares are seen by the clause's statements.
      if (inRange(x->comm, p)) return lookupStmt(x->comm, p);
      // Leaving here keeps the received names of earlier clauses out of localvar: with two clauses
      // case v := <-a and case v := <-b, only the one holding the cursor records v.
      if (!inRange(x, p)) return notFound();
      visit(*this, x->comm, p);
      return lookupStmtList(*this, x->body, p);
    }
    case NodeKind::AssignStmt: return lookupAssign(*this, static_cast<AssignStmt*>(s), p);
    case NodeKind::RangeStmt: return lookupRange(*this, static_cast<RangeStmt*>(s), p);
    default: return notFound();
  }
}

}  // namespace goapi
