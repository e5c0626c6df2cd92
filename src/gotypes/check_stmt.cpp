// Statements and function bodies: blocks and scopes, assignments and
// declarations, control flow, labels, terminating statements and unused
// variables.
#include <algorithm>
#include <functional>
#include <map>
#include <unordered_map>

#include "base/stack.h"
#include "gotypes/check_internal.h"

namespace gotypes {

// Checks one function body. The steps run in a fixed order: stmtList sets the hasLabel flag and
// the variables' used flags, which labels and usage then read. The signature's scope serves as the
// outermost scope of the body, so parameters and top-level locals share it.
void Checker::funcBody(DeclInfo* decl, std::string_view name, Signature* sig, BlockStmt* body, Env outer) {
  (void)name;
  (void)outer;
  // The environment is swapped as a whole, so the scope, signature, iota and label flag of
  // whatever was being checked before come back unchanged at the end.
  Env saved = env;
  env = Env();
  env.decl = decl;
  env.scope = sig->scope;
  env.sig = sig;
  stmtList(body->list, 0);
  // stmt sets hasLabel on meeting a label or a branch that names one; a body with neither skips
  // the label walks.
  if (env.hasLabel) labels(body);
  // The empty label says that nothing inside can name the body itself in a break. A function
  // without results may run off its end, so it is not tested.
  if (!sig->results->vars.empty() && !isTerminatingList(body->list, "")) error(body->rbrace, "missing return");
  // Waits until all statements are checked, because a variable's only use may come long after its
  // declaration or inside a closure.
  usage(sig->scope);
  env = saved;
}

// Reports the variables that no expression has read. Parameters, fields and the blank name are
// exempt. Scopes marked isFunc are not entered, as funcBody runs usage on the signature scope of
// each body it checks.
void Checker::usage(Scope* s) {
  std::vector<Var*> unused;
  // The scope and the ones nested in it short of function literals, with
  // a list of its own: blocks may nest as deep as the parser allows.
  std::vector<Scope*> pending = {s};
  while (!pending.empty()) {
    Scope* sc = pending.back();
    pending.pop_back();
    for (Object* o : sc->elems) {
      if (o->kind != ObjKind::Var) continue;
      auto* v = static_cast<Var*>(o);
      if (!v->used && !v->isParam && !v->isField && v->name != "_") unused.push_back(v);
    }
    for (Scope* c : sc->children)
      if (!c->isFunc) pending.push_back(c);
  }
  // The pending stack takes the last child scope first, so the finds are sorted by position to
  // report them in source order.
  std::sort(unused.begin(), unused.end(), [](Var* a, Var* b) { return a->pos < b->pos; });
  for (Var* v : unused)
    error(v->pos, goTypesRelease() > 19 ? "declared and not used: " + std::string(v->name) : std::string(v->name) + " declared but not used",
          true);
}

// Makes a child of the current scope for n and steps into it. Callers pair it with closeScope on
// every path, early returns included; a missed one would leave later names declared in the wrong
// scope.
void Checker::openScope(Node* n, const char* comment) {
  Scope* s = newScope(env.scope, n->pos(), n->end(), comment);
  recordScope(n, s);
  env.scope = s;
}

// Only steps back to the parent. The closed scope stays in the tree, where usage later finds its
// variables.
void Checker::closeScope() { env.scope = env.scope->parent; }

// Checks the statements in order and hands the right to fall through to the last non-empty one
// alone. With the list "a(); fallthrough; ;" last is 2, so the statement at index 1 gets the flag
// and the others do not.
void Checker::stmtList(const List<Stmt*>& list, unsigned ctxt) {
  bool inner = (ctxt & FallthroughOk) != 0;
  // Taken out of the shared bits first, so that a fallthrough in the middle of a clause is still
  // reported.
  ctxt &= ~FallthroughOk;
  // Trailing empty statements do not hide a final fallthrough.
  size_t last = list.size();
  while (last > 0 && is<EmptyStmt>(list[last - 1])) last--;
  for (size_t i = 0; i < list.size(); i++) {
    unsigned c = ctxt;
    if (inner && i + 1 == last) c |= FallthroughOk;
    stmt(list[i], c);
  }
}

// The statement gets an empty context, so an init or post statement inherits no right to break,
// continue or fall through from what surrounds it.
void Checker::simpleStmt(Stmt* s) {
  if (s) stmt(s, 0);
}

// Checks the call of a go or defer statement, whose result nobody can receive. Conversions and
// builtins that exist only for their value are therefore refused, while a call of an ordinary
// function may drop its results.
void Checker::suspendedCall(const char* keyword, CallExpr* call) {
  Operand x;
  if (!call) return;
  // rawExpr leaves the operand's mode as it finds it, so the tests below can tell types, builtins
  // and calls apart.
  rawExpr(x, call, nullptr, false);
  std::string msg;
  if (x.mode == Mode::Invalid) return;
  // T(x) parses as a call too; only the conversions set, filled by the time rawExpr returns, tells
  // it from a real one.
  if (x.mode == Mode::TypeExpr || conversions.count(call)) {
    error(call->pos(), std::string(keyword) + " requires function call, not conversion " + opString(x));
    return;
  }
  if (x.mode == Mode::BuiltinMode) {
    error(call->pos(), std::string(keyword) + " discards result of " + opString(x));
    return;
  }
  // Builtins whose value would be discarded.
  if (auto* id = as<Ident>(unparen(call->fun))) {
    // The name alone does not decide: it is looked up from the current scope, so a user's own
    // function called len is accepted. Builtins outside the list, such as close or panic, may be
    // deferred.
    static const char* discarding[] = {"append", "cap", "complex", "imag", "len", "make", "new", "real"};
    Object* o = env.scope->lookupParent(id->name, id->pos(), nullptr);
    if (o && o->kind == ObjKind::Builtin)
      for (const char* d : discarding)
        if (id->name == d) error(call->pos(), std::string(keyword) + " discards result of " + opString(x));
  }
}

// Checks one statement by its kind. The bits in ctxt say whether break, continue and fallthrough
// are allowed here, and which message a misplaced fallthrough gets; each nested construct adjusts
// them before passing them down.
void Checker::stmt(Stmt* s0, unsigned ctxt) {
  if (!s0) return;
  // Deep nesting carries on on a fresh stack: the toolchain's checker has
  // no limit of its own, the parser's bounds the depth.
  if (nestDepth >= kMaxNesting && base::stackLow()) {
    // The call starts over with the same statement. On the new stack the test above no longer
    // holds, so checking goes on there, and this frame waits for it to finish.
    base::runOnFreshStack([&] { stmt(s0, ctxt); });
    return;
  }
  // Placed after the stack switch, so a statement that moves to a new stack is counted once and
  // not twice.
  DepthGuard guard(nestDepth);
  // What nested statements inherit. The rights to break and continue pass through blocks and ifs,
  // but fallthrough must stand directly in the clause: "case 1: { fallthrough }" is an error.
  unsigned inner = ctxt & ~(FallthroughOk | FinalSwitchCase | InTypeSwitch);
  switch (s0->kind) {
    case NodeKind::BadStmt:
    case NodeKind::EmptyStmt: return;
    case NodeKind::DeclStmt:
      if (auto* g = as<GenDecl>(as<DeclStmt>(s0)->decl)) declStmt(g);
      return;
    case NodeKind::LabeledStmt: {
      auto* s = as<LabeledStmt>(s0);
      // Tells funcBody to run the label passes. The labeled statement keeps the full ctxt, so a
      // labeled fallthrough at the end of a clause is still accepted.
      env.hasLabel = true;
      stmt(s->stmt, ctxt);
      return;
    }
    case NodeKind::ExprStmt: {
      auto* s = as<ExprStmt>(s0);
      Operand x;
      // Saved and restored so that a call made as a statement leaves no mark on the flag of an
      // enclosing expression.
      bool savedCall = env.hasCallOrRecv;
      rawExpr(x, s->x, nullptr, false);
      env.hasCallOrRecv = savedCall;
      const char* msg = "is not used";
      bool isCall = false;
      Expr* u = unparen(s->x);
      if (auto* call = as<CallExpr>(u)) {
        isCall = true;
        if (x.mode == Mode::Invalid) return;
        // Conversions and some builtins produce values that must be used.
        Operand f;
        // Only a call that produced a value can be a conversion or a value-only builtin. A call
        // without results, such as println(x), keeps isCall true and is accepted below.
        if (x.mode == Mode::Value || x.mode == Mode::Constant) {
          if (auto* id = as<Ident>(unparen(call->fun))) {
            Object* o = env.scope->lookupParent(id->name, id->pos(), nullptr);
            if (o && o->kind == ObjKind::Builtin) {
              auto bid = static_cast<Builtin*>(o)->bid;
              // copy and recover return a value but are also called for their effect, so they may
              // stand alone; len(s) may not.
              if (bid != BuiltinId::Copy && bid != BuiltinId::Recover) isCall = false;
            } else if (o && o->kind == ObjKind::TypeName) {
              isCall = false;
            }
          } else if (auto* sel = as<SelectorExpr>(unparen(call->fun))) {
            // The qualified forms: pkg.T(x) is a conversion and unsafe.Sizeof(x) a builtin, so
            // both must be used. A method call such as v.Close() does not match, as v is no
            // package name.
            if (auto* pid = as<Ident>(sel->x)) {
              Object* o = env.scope->lookupParent(pid->name, pid->pos(), nullptr);
              if (o && o->kind == ObjKind::PkgName) {
                Object* m = static_cast<PkgName*>(o)->imported->scope->lookup(sel->sel->name);
                if (m && (m->kind == ObjKind::TypeName || m->kind == ObjKind::Builtin)) isCall = false;
              }
            }
          }
        }
        if (isCall) return;
      } else if (auto* ue = as<UnaryExpr>(u); ue && ue->op == Token::ARROW) {
        // A receive may stand alone, since taking a value from the channel is an effect in itself.
        return;
      }
      if (x.mode == Mode::Invalid) return;
      if (x.mode == Mode::TypeExpr) msg = "is not an expression";
      error(s->x->pos(), opString(x) + " " + msg);
      return;
    }
    case NodeKind::SendStmt: {
      auto* s = as<SendStmt>(s0);
      Operand ch, val;
      expr(ch, s->chan);
      // Both operands are evaluated before either is tested, so variables in the value count as
      // used even when the channel is bad.
      expr(val, s->value);
      if (ch.invalid() || val.invalid()) return;
      Chan* c = channelFor(ch, "send to", ChanDir::RecvOnly, s->arrow);
      if (!c) return;
      assignment(val, c->elem, "send");
      return;
    }
    case NodeKind::IncDecStmt: {
      auto* s = as<IncDecStmt>(s0);
      Operand x;
      expr(x, s->x);
      if (x.invalid()) return;
      // Tested before the statement is rewritten as an addition, so the message quotes x++ as the
      // user wrote it and not a "+ 1" that is nowhere in the source.
      if (!allNumeric(x.type)) {
        error(s->x->pos(), "invalid operation: " + exprString(s->x) + std::string(tokenString(s->tok)) +
                               " (non-numeric type " + typeString(x.type) + ")");
        return;
      }
      // x++ is x += 1: the operand is evaluated again for the addition and
      // for the assignment, as go/types does.
      auto* one = fset->arena().make<BasicLit>();
      one->valuePos = s->x->pos();
      one->litKind = Token::INT;
      one->value = "1";
      binary(x, nullptr, s->x, one, s->tok == Token::INC ? Token::ADD : Token::SUB, s->tokPos);
      if (x.invalid()) return;
      assignVar(s->x, x);
      return;
    }
    case NodeKind::AssignStmt: {
      auto* s = as<AssignStmt>(s0);
      switch (s->tok) {
        case Token::DEFINE: shortVarDecl(s); return;
        case Token::ASSIGN:
          if (s->lhs.empty() || s->rhs.empty()) return;
          assignVars(s->lhs, s->rhs, s->tokPos);
          return;
        default: {
          // Compound assignments take exactly one operand on each side; "a, b += 1, 2" is refused
          // here.
          if (s->lhs.size() != 1 || s->rhs.size() != 1) {
            error(s->tokPos, "assignment operation " + std::string(tokenString(s->tok)) + " requires single-valued expressions");
            return;
          }
          // Each compound token maps to its plain operator, so "x <<= 2" is checked as the binary
          // expression x << 2 followed by an assignment to x.
          Token op = Token::ADD;
          switch (s->tok) {
            case Token::ADD_ASSIGN: op = Token::ADD; break;
            case Token::SUB_ASSIGN: op = Token::SUB; break;
            case Token::MUL_ASSIGN: op = Token::MUL; break;
            case Token::QUO_ASSIGN: op = Token::QUO; break;
            case Token::REM_ASSIGN: op = Token::REM; break;
            case Token::AND_ASSIGN: op = Token::AND; break;
            case Token::OR_ASSIGN: op = Token::OR; break;
            case Token::XOR_ASSIGN: op = Token::XOR; break;
            case Token::SHL_ASSIGN: op = Token::SHL; break;
            case Token::SHR_ASSIGN: op = Token::SHR; break;
            case Token::AND_NOT_ASSIGN: op = Token::AND_NOT; break;
            default: break;
          }
          Operand x;
          // The text of the whole statement, such as "x += y", is available while binary runs. It
          // is cleared straight after, or a later unrelated binary expression would find it still
          // set.
          opAssignText = exprString(s->lhs[0]) + " " + std::string(tokenString(s->tok)) + " " + exprString(s->rhs[0]);
          binary(x, nullptr, s->lhs[0], s->rhs[0], op, s->tokPos);
          opAssignText.clear();
          if (x.invalid()) return;
          assignVar(s->lhs[0], x);
          return;
        }
      }
    }
    case NodeKind::GoStmt: suspendedCall("go", as<GoStmt>(s0)->call); return;
    case NodeKind::DeferStmt: suspendedCall("defer", as<DeferStmt>(s0)->call); return;
    case NodeKind::ReturnStmt: {
      auto* s = as<ReturnStmt>(s0);
      Tuple* res = env.sig ? env.sig->results : nullptr;
      if (!res) return;
      if (s->results.empty()) {
        // Go results are either all named or all unnamed, so the first one answers for the list.
        // Only unnamed results make a bare return an error.
        if (!res->vars.empty() && res->vars[0]->name.empty()) {
          error(s->pos(), "not enough return values\n\thave ()\n\twant " + typeString(res));
        } else if (!res->vars.empty()) {
          // Named results must not be shadowed at a bare return.
          for (Var* v : res->vars) {
            // Looks up what the name means at this point. In "func f() (err error) { { err := g();
            // return } }" the inner err is found instead of the result, and the bare return would
            // hide which one is meant.
            Object* alt = env.scope->lookupParent(v->name, NoPos, nullptr);
            if (alt && alt != v && v->name != "_") {
              error(s->pos(), "result parameter " + std::string(v->name) + " not in scope at return");
              error(alt->pos, "\tinner declaration of " + objectString(alt), true);
            }
          }
        }
        return;
      }
      // The function returns nothing but values are given. Each is evaluated anyway, both to count
      // the variables it reads and to show its type: "return 1, s" with a string s gives "have
      // (number, string)".
      if (res->vars.empty()) {
        std::string have = "(";
        for (size_t i = 0; i < s->results.size(); i++) {
          Operand r;
          expr(r, s->results[i]);
          if (i > 0) have += ", ";
          have += isUntyped(r.type) && r.mode == Mode::Constant && isNumeric(r.type) ? "number" : typeString(r.type);
        }
        error(s->results[0]->pos(), "too many return values\n\thave " + have + ")\n\twant ()");
        return;
      }
      // Results are filled like variables being initialized; passing the statement only selects
      // the wording for return values.
      initVars(res->vars, s->results, s);
      return;
    }
    case NodeKind::BranchStmt: {
      auto* s = as<BranchStmt>(s0);
      if (s->label) {
        // A label may be declared further down, so a branch that names one is left to labels,
        // which runs after the whole body has been seen.
        env.hasLabel = true;
        return;
      }
      switch (s->tok) {
        case Token::BREAK:
          if (!(ctxt & BreakOk)) error(s->pos(), "break not in for, switch, or select statement");
          break;
        case Token::CONTINUE:
          if (!(ctxt & ContinueOk)) error(s->pos(), "continue not in for statement");
          break;
        case Token::FALLTHROUGH:
          // The most precise reason wins: the last clause of an expression switch, then a type
          // switch, then any other place. Inside a nested block or if both marker bits are gone,
          // so the general message appears there.
          if (!(ctxt & FallthroughOk)) {
            if (ctxt & FinalSwitchCase) error(s->pos(), "cannot fallthrough final case in switch");
            else if (ctxt & InTypeSwitch) error(s->pos(), "cannot fallthrough in type switch");
            else error(s->pos(), "fallthrough statement out of place");
          }
          break;
        case Token::GOTO: error(s->pos(), "goto requires a label"); break;
        default: break;
      }
      return;
    }
    case NodeKind::BlockStmt: {
      auto* s = as<BlockStmt>(s0);
      openScope(s, "block");
      stmtList(s->list, inner);
      closeScope();
      return;
    }
    case NodeKind::IfStmt: {
      auto* s = as<IfStmt>(s0);
      // One scope spans the init statement, the condition and both branches, so a variable from
      // "if v := f(); v > 0" is visible in the else part too.
      openScope(s, "if");
      simpleStmt(s->init);
      Operand x;
      if (s->cond) {
        expr(x, s->cond);
        if (!x.invalid() && !allBoolean(x.type))
          error(s->cond->pos(), "non-boolean condition in if statement");
      }
      if (s->body) stmt(s->body, inner);
      if (s->else_) stmt(s->else_, inner);
      closeScope();
      return;
    }
    case NodeKind::SwitchStmt: switchStmt(as<SwitchStmt>(s0), inner); return;
    case NodeKind::TypeSwitchStmt: typeSwitchStmt(as<TypeSwitchStmt>(s0), inner); return;
    case NodeKind::SelectStmt: selectStmt(as<SelectStmt>(s0), inner); return;
    case NodeKind::ForStmt: {
      auto* s = as<ForStmt>(s0);
      openScope(s, "for");
      simpleStmt(s->init);
      if (s->cond) {
        Operand x;
        expr(x, s->cond);
        if (!x.invalid() && !allBoolean(x.type)) error(s->cond->pos(), "non-boolean condition in for statement");
      }
      // The language forbids := in the post statement. The error is extra: the statement is still
      // checked below, so what it reads counts as used.
      if (auto* a = as<AssignStmt>(s->post); a && a->tok == Token::DEFINE) {
        error(s->post->pos(), "cannot declare in post statement of for loop");
      }
      simpleStmt(s->post);
      // The loop grants break and continue to its body, whatever the surrounding context allows.
      if (s->body) stmt(s->body, inner | BreakOk | ContinueOk);
      closeScope();
      return;
    }
    case NodeKind::RangeStmt: rangeStmt(as<RangeStmt>(s0), inner); return;
    default:
      error(s0->pos(), "invalid statement");
      return;
  }
}

// Checks a const, var or type declaration inside a function. They differ in when a name becomes
// visible: constants and variables only after their whole spec, so "var x = x" reads an outer x,
// but a type already at its own name, so it may refer to itself.
void Checker::declStmt(GenDecl* d) {
  switch (d->tok) {
    case Token::CONST: {
      ValueSpec* last = nullptr;
      for (size_t iota = 0; iota < d->specs.size(); iota++) {
        auto* s = as<ValueSpec>(d->specs[iota]);
        if (!s) continue;
        // A spec with neither type nor values repeats the last one that had any. In "const (a =
        // iota; b; c)" the specs of b and c both evaluate the expression of a, with iota at 1 and
        // 2.
        if (s->type || !s->values.empty()) last = s;
        std::vector<Const*> consts;
        Env saved = env;
        env.hasIota = true;
        // iota is the index of the spec in the group and not a count of names: "const (a, b =
        // iota, iota; c, d)" gives 0, 0, 1, 1.
        env.iota = constant::Value::makeInt64(static_cast<int64_t>(iota));
        for (size_t i = 0; i < s->names.size(); i++) {
          Ident* name = s->names[i];
          auto* obj = make<Const>(name->pos(), pkg, name->name, nullptr, constant::Value());
          // Null when the spec supplying the values has too few of them; the counts as such are
          // left to constArity after the loop. The last argument of constDecl tells whether the
          // expression was inherited from an earlier spec.
          Expr* init = last && i < last->values.size() ? last->values[i] : nullptr;
          constDecl(obj, last ? last->type : nullptr, init, last != s);
          consts.push_back(obj);
        }
        constArity(s, last);
        // Iota is put back before the names are declared, so it has no meaning outside the const
        // group.
        env.hasIota = saved.hasIota;
        env.iota = saved.iota;
        Pos scopePos = s->end();
        // Declared together once all values are checked, so in "const a, b = 1, a" the second a is
        // an outer one.
        for (size_t i = 0; i < consts.size(); i++) declare(env.scope, s->names[i], consts[i], scopePos);
      }
      return;
    }
    case Token::VAR: {
      for (Spec* sp : d->specs) {
        auto* s = as<ValueSpec>(sp);
        if (!s) continue;
        std::vector<Var*> lhs;
        // The variables start without a type; the declared type or the first value fills it in
        // below.
        for (Ident* n : s->names) lhs.push_back(make<Var>(n->pos(), pkg, n->name, nullptr));
        if (s->type) {
          // The type is evaluated for each variable, except for n:1.
          if (s->values.size() == 1 && lhs.size() > 1) {
            Type* t = varType(s->type);
            for (Var* v : lhs) v->type = t;
          } else {
            for (Var* v : lhs) v->type = varType(s->type);
          }
        }
        if (!s->values.empty()) {
          // One value for several names must be a call with several results or a comma-ok form,
          // which initVars takes apart.
          if (s->values.size() == 1 && lhs.size() > 1) {
            initVars(lhs, s->values, nullptr);
          } else if (s->values.size() == lhs.size()) {
            for (size_t i = 0; i < lhs.size(); i++) {
              Operand x;
              describeTarget(s->values[i], std::string(lhs[i]->name));
              exprWithHint(x, s->values[i], lhs[i]->type);
              initVar(lhs[i], x, "variable declaration");
            }
          } else if (s->values.size() > 1) {
            // Several values, not one per name: the pairs that exist.
            arityError(s);
            for (size_t i = 0; i < lhs.size() && i < s->values.size(); i++) {
              Operand x;
              describeTarget(s->values[i], std::string(lhs[i]->name));
              exprWithHint(x, s->values[i], lhs[i]->type);
              initVar(lhs[i], x, "variable declaration");
            }
          } else {
            initVars(lhs, s->values, nullptr);
          }
        }
        // After this loop no variable is left with a null type, so later code can read v->type
        // without a test.
        for (Var* v : lhs)
          if (!v->type) v->type = invalidType();
        // The names come into scope at the end of the spec, so the values just checked could not
        // see them.
        Pos scopePos = s->end();
        for (size_t i = 0; i < lhs.size(); i++) declare(env.scope, s->names[i], lhs[i], scopePos);
      }
      return;
    }
    case Token::TYPE: {
      for (Spec* sp : d->specs) {
        auto* s = as<TypeSpec>(sp);
        if (!s || !s->name) continue;
        auto* obj = make<TypeName>(s->name->pos(), pkg, s->name->name, nullptr);
        // The type's own name is visible in its declaration.
        declare(env.scope, s->name, obj, s->name->pos());
        typeDecl(obj, s, nullptr);
      }
      return;
    }
    default: return;
  }
}

// Words the error for l variables against r values. "a, b := f()" with three results from f gives
// "assignment mismatch: 2 variables but f returns 3 values". Up to release 19 the text depends on
// init instead, which tells a declaration from an assignment.
std::string Checker::countMismatch(const List<Expr*>& rhs, size_t l, size_t r, bool init) {
  if (goTypesRelease() <= 19) {
    if (init) return "cannot initialize " + std::to_string(l) + " variables with " + std::to_string(r) + " values";
    return "cannot assign " + std::to_string(r) + " values to " + std::to_string(l) + " variables";
  }
  // Adds the plural s except for exactly one, so zero reads "0 values".
  auto measure = [](size_t n, const char* unit) {
    return std::to_string(n) + " " + unit + (n == 1 ? "" : "s");
  };
  std::string text = "assignment mismatch: " + measure(l, "variable") + " but ";
  if (rhs.size() == 1)
    if (auto* call = as<CallExpr>(unparen(rhs[0]))) return text + exprString(call->fun) + " returns " + measure(r, "value");
  return text + measure(r, "value");
}

// Gives lhs the value x. A variable without a type takes it from x first; then the value must be
// assignable to that type. After a failure the variable has an invalid type rather than none,
// which keeps one mistake from being reported again at each use.
void Checker::initVar(Var* lhs, Operand& x, const char* context) {
  if (x.invalid() || !isValid(x.type) || (lhs->type && !isValid(lhs->type))) {
    if (!lhs->type) lhs->type = invalidType();
    // Go 1.19's go/types says nothing more about the variable.
    if (goTypesRelease() <= 19) lhs->used = true;
    return;
  }
  if (!lhs->type) {
    Type* t = x.type;
    // An untyped constant takes its default type, so "x := 1" makes an int and "x := 1.5" a
    // float64. nil has no default type and needs a declared one.
    if (isUntyped(t)) {
      if (x.isNil()) {
        error(x.expr->pos(), std::string("use of untyped nil in ") + context);
        lhs->type = invalidType();
        return;
      }
      t = defaultType(t);
    }
    lhs->type = t;
  }
  assignment(x, lhs->type, context);
}

// Matches values to variables in three shapes: one value each, differing counts, and a single
// expression that yields several values. Each path leaves every variable with a type, invalid if
// its value failed. A non-null returnStmt selects the messages about return values.
void Checker::initVars(const std::vector<Var*>& lhs, const List<Expr*>& rhs, Node* returnStmt) {
  const char* context = returnStmt ? "return statement" : "assignment";
  // Used when values cannot be paired with variables. Types already declared are kept, so later
  // uses of those variables are still checked.
  auto invalidate = [&]() {
    for (Var* v : lhs)
      if (!v->type) v->type = invalidType();
  };
  if (lhs.size() == rhs.size() && lhs.size() == 1 && !returnStmt) {
    // x := f() with f returning several values is a count mismatch.
    Operand x;
    describeTarget(rhs[0], std::string(lhs[0]->name));
    rawExpr(x, rhs[0], lhs[0]->type, false);
    if (x.mode == Mode::Value && x.type && x.type->kind == TypeKind::Tuple) {
      error(rhs[0]->pos(), countMismatch(rhs, 1, static_cast<Tuple*>(x.type)->vars.size(), true));
      invalidate();
      lhs[0]->used = true;
      return;
    }
    // rawExpr lets these three modes through, so they are refused by hand. Setting the mode to
    // Invalid makes initVar fill in the type without a second error.
    if (x.mode == Mode::NoValue) {
      error(rhs[0]->pos(), exprString(rhs[0]) + " (no value) used as value");
      x.mode = Mode::Invalid;
    } else if (x.mode == Mode::TypeExpr) {
      error(rhs[0]->pos(), exprString(rhs[0]) + " (type) is not an expression");
      x.mode = Mode::Invalid;
    } else if (x.mode == Mode::BuiltinMode) {
      error(rhs[0]->pos(), exprString(rhs[0]) + " (built-in) must be called");
      x.mode = Mode::Invalid;
    }
    initVar(lhs[0], x, context);
    return;
  }
  if (lhs.size() == rhs.size()) {
    for (size_t i = 0; i < lhs.size(); i++) {
      Operand x;
      // Unnamed results have an empty name, so they get a description instead.
      describeTarget(rhs[i], lhs[i]->name.empty() ? "result variable" : std::string(lhs[i]->name));
      exprWithHint(x, rhs[i], lhs[i]->type);
      initVar(lhs[i], x, context);
    }
    return;
  }
  if (rhs.size() != 1) {
    if (returnStmt) {
      // The values are evaluated once to list their types; untyped numeric constants appear as
      // "number", since they have no fixed type yet.
      std::string have = "(";
      for (size_t i = 0; i < rhs.size(); i++) {
        Operand x;
        expr(x, rhs[i]);
        if (i > 0) have += ", ";
        have += isUntyped(x.type) && x.mode == Mode::Constant && isNumeric(x.type) ? "number" : typeString(x.type);
      }
      have += ")";
      Tuple t;
      t.vars = lhs;
      // Too few values point at the last one, too many at the first in excess: with one result,
      // "return a, b, c" is marked at b.
      Pos at = rhs.size() < lhs.size() ? rhs.back()->pos() : rhs[lhs.size()]->pos();
      error(at, std::string(rhs.size() < lhs.size() ? "not enough" : "too many") + " return values\n\thave " + have +
                    "\n\twant " + typeString(&t));
    } else {
      // Nothing gets assigned, but the variables read in the values must still count as used.
      useExprs(rhs);
      error(rhs[0]->pos(), countMismatch(rhs, lhs.size(), rhs.size(), true));
    }
    invalidate();
    return;
  }
  // One expression with several values: a call or a comma-ok form.
  Operand x;
  // There is no target type to pass on, because the expression has to supply several variables at
  // once.
  rawExpr(x, rhs[0], nullptr, false);
  if (x.invalid()) {
    invalidate();
    return;
  }
  // The comma-ok forms, such as "v, ok := m[k]". The same operand becomes an ordinary value for
  // the first variable, and the second gets an untyped bool, which turns into bool for a new
  // variable or adapts to a declared boolean type.
  if (lhs.size() == 2 && (x.mode == Mode::MapIndex || x.mode == Mode::CommaOk || x.mode == Mode::CommaErr)) {
    Operand v = x;
    v.mode = Mode::Value;
    initVar(lhs[0], v, context);
    Operand ok;
    ok.mode = Mode::Value;
    ok.expr = rhs[0];
    ok.type = typ(BasicKind::UntypedBool);
    initVar(lhs[1], ok, context);
    return;
  }
  if (x.mode == Mode::Value && x.type && x.type->kind == TypeKind::Tuple) {
    auto* t = static_cast<Tuple*>(x.type);
    if (t->vars.size() == lhs.size()) {
      // Each result becomes an operand of its own, all sharing the call as their expression, so
      // any mismatch is reported at the call.
      for (size_t i = 0; i < lhs.size(); i++) {
        Operand v;
        v.mode = Mode::Value;
        v.expr = rhs[0];
        v.type = t->vars[i]->type;
        initVar(lhs[i], v, context);
      }
      return;
    }
    if (returnStmt) {
      error(rhs[0]->pos(), std::string(t->vars.size() < lhs.size() ? "not enough" : "too many") +
                               " return values\n\thave " + typeString(t) + "\n\twant " + [&] {
                                 Tuple tt;
                                 tt.vars = lhs;
                                 return typeString(&tt);
                               }());
    } else {
      error(rhs[0]->pos(), countMismatch(rhs, lhs.size(), t->vars.size(), true));
    }
    invalidate();
    return;
  }
  if (x.mode == Mode::NoValue) {
    error(rhs[0]->pos(), exprString(rhs[0]) + " (no value) used as value");
  } else if (returnStmt) {
    Tuple tt;
    tt.vars = lhs;
    std::string have = isUntyped(x.type) && x.mode == Mode::Constant && isNumeric(x.type) ? "number" : typeString(x.type);
    // Here one value faces two or more results: a single result took the one-to-one path above,
    // and a function with none is dealt with in stmt. So the wording is always "not enough".
    error(rhs[0]->pos(), "not enough return values\n\thave (" + have + ")\n\twant " + typeString(&tt));
  } else {
    error(rhs[0]->pos(), countMismatch(rhs, lhs.size(), 1, true));
  }
  invalidate();
}

// Assigns x to an existing left side and returns the type it ended up with, or null on failure.
// The left side is checked as an ordinary expression, and its resulting mode then tells whether it
// can be stored to.
Type* Checker::assignVar(Expr* lhs, Operand& x) {
  Expr* u = unparen(lhs);
  if (x.invalid()) {
    // The left side still counts its uses, except a plain variable.
    if (auto* id = as<Ident>(u)) {
      if (id->name == "_") {
        recordDef(id, nullptr);
        return nullptr;
      }
      Object* o = env.scope->lookupParent(id->name, id->pos(), nullptr);
      bool was = o && o->kind == ObjKind::Var ? static_cast<Var*>(o)->used : false;
      useExpr(lhs);
      if (o && o->kind == ObjKind::Var) static_cast<Var*>(o)->used = was;
      return nullptr;
    }
    useExpr(lhs);
    return nullptr;
  }
  // A generic function takes its type arguments from the left side's type.
  auto instantiate = [&](Type* target) {
    if (!isGenericFunc(x)) return;
    describeTarget(x.expr, exprString(lhs));
    instantiateByTarget(x, x.expr, target, false);
    recordType(x.expr, x);
  };
  if (auto* id = as<Ident>(u); id && id->name == "_") {
    recordDef(id, nullptr);
    // The blank name has no type to infer from, so a null target is passed. A generic function
    // that cannot be instantiated that way comes back invalid, hence the test on the next line.
    instantiate(nullptr);
    if (x.invalid()) return nullptr;
    assignment(x, nullptr, "assignment to _ identifier");
    return x.invalid() ? nullptr : x.type;
  }
  // Assigning to a variable is not a use of it.
  Var* v = nullptr;
  // Evaluating the left side marks what it reads as used, so the flag is saved here and put back
  // afterwards. This holds for a bare name only: in "p.x = 1" or "a[i] = 1" reading p, a and i
  // does count.
  bool wasUsed = false;
  if (auto* id = as<Ident>(u)) {
    Object* o = env.scope->lookupParent(id->name, id->pos(), nullptr);
    // Only this package's variables are tracked; one brought in from another package keeps its
    // flag as expr leaves it.
    if (o && o->kind == ObjKind::Var && o->pkg == pkg) {
      v = static_cast<Var*>(o);
      wasUsed = v->used;
    }
  }
  Operand z;
  expr(z, lhs);
  if (v) v->used = wasUsed;
  if (z.invalid()) return nullptr;
  instantiate(z.type);
  if (x.invalid()) return nullptr;
  // A map element cannot have its address taken, yet "m[k] = v" is legal, so it has a mode of its
  // own beside ordinary variables.
  switch (z.mode) {
    case Mode::Variable:
    case Mode::MapIndex: break;
    default: {
      if (auto* sel = as<SelectorExpr>(u)) {
        Operand b;
        Mode m = Mode::Invalid;
        (void)b;
        (void)m;
        // A clearer message for "m[k].f = 1". The field's base is an index expression, and its
        // operand is evaluated again to see whether it is a map and not a slice or array.
        Expr* bx = unparen(sel->x);
        if (auto* ix = as<IndexExpr>(bx)) {
          Operand mm;
          expr(mm, ix->x);
          Type* mu = mm.invalid() ? nullptr : underlying(mm.type);
          if (mu && mu->kind == TypeKind::Map) {
            error(z.expr->pos(), "cannot assign to struct field " + exprString(z.expr) + " in map");
            return nullptr;
          }
        }
      }
      // Later releases give the reason rather than the operand.
      if (goTypesRelease() > 19)
        error(z.expr->pos(), "cannot assign to " + exprString(z.expr) + " (neither addressable nor a map index expression)");
      else
        error(z.expr->pos(), "cannot assign to " + opString(z));
      return nullptr;
    }
  }
  assignment(x, z.type, "assignment");
  return x.invalid() ? nullptr : x.type;
}

// Does for existing left sides what initVars does for new variables, with the same three shapes.
// The right side is evaluated before the left one, and on a mismatch both sides are still walked
// for the variables they use.
void Checker::assignVars(const List<Expr*>& lhs, const List<Expr*>& rhs, Pos pos) {
  (void)pos;
  if (lhs.size() == rhs.size()) {
    for (size_t i = 0; i < lhs.size(); i++) {
      Operand x;
      // The left side's type guides untyped and elided right sides, and
      // gives a generic function its type arguments.
      keepGenericFunc = true;
      expr(x, rhs[i]);
      assignVar(lhs[i], x);
    }
    return;
  }
  if (rhs.size() != 1) {
    useExprs(lhs);
    useExprs(rhs);
    error(rhs[0]->pos(), countMismatch(rhs, lhs.size(), rhs.size(), false));
    return;
  }
  Operand x;
  rawExpr(x, rhs[0], nullptr, false);
  if (x.invalid()) {
    useExprs(lhs);
    return;
  }
  // The comma-ok forms again, as in "v, ok = <-ch"; the second target receives an untyped bool, so
  // any boolean type will do.
  if (lhs.size() == 2 && (x.mode == Mode::MapIndex || x.mode == Mode::CommaOk || x.mode == Mode::CommaErr)) {
    Operand v = x;
    v.mode = Mode::Value;
    assignVar(lhs[0], v);
    Operand ok;
    ok.mode = Mode::Value;
    ok.expr = rhs[0];
    ok.type = typ(BasicKind::UntypedBool);
    assignVar(lhs[1], ok);
    return;
  }
  if (x.mode == Mode::Value && x.type && x.type->kind == TypeKind::Tuple &&
      static_cast<Tuple*>(x.type)->vars.size() == lhs.size()) {
    auto* t = static_cast<Tuple*>(x.type);
    for (size_t i = 0; i < lhs.size(); i++) {
      Operand v;
      v.mode = Mode::Value;
      v.expr = rhs[0];
      v.type = t->vars[i]->type;
      assignVar(lhs[i], v);
    }
    return;
  }
  useExprs(lhs);
  // The number of values for the message: the tuple's size, 1 for a single value, and 0 for a call
  // that returns nothing.
  size_t n = x.type && x.type->kind == TypeKind::Tuple ? static_cast<Tuple*>(x.type)->vars.size() : 1;
  if (x.mode == Mode::NoValue) n = 0;
  error(rhs[0]->pos(), countMismatch(rhs, lhs.size(), n, false));
}

// Handles := in three stages: sort the left side into new and reused variables, check the right
// side against them, then declare the new ones. Because declaring comes last, "x := x + 1" in an
// inner block reads the outer x.
void Checker::shortVarDecl(AssignStmt* s) {
  std::vector<Var*> lhsVars;
  std::vector<Var*> newVars;
  std::vector<Ident*> newIdents;
  bool bad = false;
  for (Expr* e : s->lhs) {
    auto* id = as<Ident>(e);
    if (!id) {
      useExpr(e);
      error(e->pos(), "non-name " + exprString(e) + " on left side of :=");
      bad = true;
      lhsVars.push_back(make<Var>(e->pos(), pkg, "_", nullptr));
      continue;
    }
    bool dup = false;
    for (Ident* prev : newIdents)
      if (prev->name == id->name && id->name != "_") dup = true;
    if (dup) {
      error(id->pos(), std::string(id->name) + " repeated on left side of :=");
      lhsVars.push_back(make<Var>(id->pos(), pkg, "_", nullptr));
      bad = true;
      continue;
    }
    // Looks in the current scope only. A name from an outer scope is not reused but hidden by a
    // new variable.
    Object* alt = id->name == "_" ? nullptr : env.scope->lookup(id->name);
    if (alt) {
      recordUse(id, alt);
      if (alt->kind == ObjKind::Var) {
        lhsVars.push_back(static_cast<Var*>(alt));
      } else {
        error(id->pos(), "cannot assign to " + std::string(id->name));
        lhsVars.push_back(make<Var>(id->pos(), pkg, "_", nullptr));
      }
      continue;
    }
    auto* v = make<Var>(id->pos(), pkg, id->name, nullptr);
    lhsVars.push_back(v);
    // Blank names are no new variables and never enter the scope, so "_ := 1" still fails the test
    // at the end.
    if (id->name != "_") {
      newVars.push_back(v);
      newIdents.push_back(id);
    } else {
      recordDef(id, v);
    }
  }
  // Reused variables keep their types; assignment to them is no use, but a
  // read on the right (y, s := f(s)) is one.
  std::vector<bool> wasUsed;
  for (Var* v : lhsVars) wasUsed.push_back(v->used);
  initVars(lhsVars, s->rhs, nullptr);
  for (size_t i = 0; i < lhsVars.size(); i++) {
    // A new variable is not in scope while the right side is checked, so no read can have set its
    // flag and the earlier value is restored. A reused one keeps a use made before or found on the
    // right.
    bool fresh = std::find(newVars.begin(), newVars.end(), lhsVars[i]) != newVars.end();
    lhsVars[i]->used = fresh ? wasUsed[i] : wasUsed[i] || lhsVars[i]->used;
  }
  Pos scopePos = s->end();
  for (size_t i = 0; i < newVars.size(); i++) declare(env.scope, newIdents[i], newVars[i], scopePos);
  // Stays quiet if a left side was already reported, since that error is the likely reason for
  // finding nothing new.
  if (newVars.empty() && !bad) error(s->tokPos, "no new variables on left side of :=", true);
}

// Works out from the range operand which types the key and value have, where null means that no
// such variable is allowed, then binds the variables and checks the body. The operand is evaluated
// before the scope opens, so "for x := range x" reads the outer x.
void Checker::rangeStmt(RangeStmt* s, unsigned ctxt) {
  Operand x;
  expr(x, s->x);
  Type* key = nullptr;
  Type* val = nullptr;
  bool ok = false;
  bool overInt = false;
  std::string cause;
  if (!x.invalid()) {
    Type* ct = coreType(x.type);
    // A type parameter whose types share no common underlying form cannot be ranged over; the
    // reason goes into the message.
    if (!ct && x.type->kind == TypeKind::TypeParam) {
      cause = goTypesRelease() > 19 ? commonUnderCause(x.type, nullptr) : "no core type";
      if (cause.empty()) cause = "no specific type";
    } else if (ct) {
      switch (ct->kind) {
        case TypeKind::Basic:
          if (isString(ct)) {
            key = typ(BasicKind::Int);
            val = universeRune;
            ok = true;
          } else if (isInteger(ct) && knowsLanguage(22)) {
            // A language release the checker does not know leads to the plain message, while a
            // known one not enabled for this file names the version needed.
            if (!allowVersion(s->x->pos(), 22)) {
              cause = "requires go1.22 or later";
              break;
            }
            // The key keeps the operand's own type, so ranging over a value of a named integer
            // type gives variables of that named type. val stays null, which rules out a second
            // variable.
            key = x.type;
            ok = overInt = true;
          }
          break;
        case TypeKind::Array:
          key = typ(BasicKind::Int);
          val = static_cast<Array*>(ct)->elem;
          ok = true;
          break;
        case TypeKind::Slice:
          key = typ(BasicKind::Int);
          val = static_cast<Slice*>(ct)->elem;
          ok = true;
          break;
        case TypeKind::Pointer: {
          Type* pu = underlying(static_cast<Pointer*>(ct)->elem);
          // Only a pointer to an array can be ranged over; a pointer to a slice or map leaves ok
          // false.
          if (pu && pu->kind == TypeKind::Array) {
            key = typ(BasicKind::Int);
            val = static_cast<Array*>(pu)->elem;
            ok = true;
          }
          break;
        }
        case TypeKind::Map:
          key = static_cast<Map*>(ct)->key;
          val = static_cast<Map*>(ct)->elem;
          ok = true;
          break;
        case TypeKind::Chan:
          if (static_cast<Chan*>(ct)->dir == ChanDir::SendOnly) {
            cause = "receive from send-only channel";
            if (goTypesRelease() > 19) cause += " " + typeString(ct);
            break;
          }
          // A channel yields one value per step, and it goes into the key slot; with val null,
          // "for a, b := range ch" is refused.
          key = static_cast<Chan*>(ct)->elem;
          ok = true;
          break;
        case TypeKind::Signature: {
          // An iterator: func(yield func(K, V) bool) with up to two parameters.
          if (!knowsLanguage(23)) break;
          if (!allowVersion(s->x->pos(), 23)) {
            cause = "requires go1.23 or later";
            break;
          }
          // The tests go from the outside in, and the first that fails gives the reason.
          // "func(yield func(int, string) bool)" passes and yields an int key and a string value;
          // with "func(yield func() bool)" neither variable is allowed.
          auto* sig = static_cast<Signature*>(ct);
          const char* bad = nullptr;
          Signature* cb = nullptr;
          if (sig->params->size() != 1) {
            bad = "wrong argument count";
          } else if (sig->results->size() != 0) {
            bad = "unexpected results";
          } else {
            Type* yt = coreType(sig->params->vars[0]->type);
            cb = yt && yt->kind == TypeKind::Signature ? static_cast<Signature*>(yt) : nullptr;
            if (!cb) bad = "argument is not func";
            else if (cb->params->size() > 2) bad = "yield func has too many parameters";
            else if (cb->results->size() != 1 || !identical(cb->results->vars[0]->type, typ(BasicKind::Bool)))
              bad = cb->results->size() == 1 && isBoolean(cb->results->vars[0]->type)
                        ? "yield func returns user-defined boolean, not bool"
                        : "yield func does not return bool";
          }
          if (bad) {
            cause = std::string("func must be func(yield func(...) bool): ") + bad;
            break;
          }
          if (cb->params->size() >= 1) key = cb->params->vars[0]->type;
          if (cb->params->size() >= 2) val = cb->params->vars[1]->type;
          ok = true;
          break;
        }
        default: break;
      }
    }
    if (!ok) {
      std::string detail;
      if (!cause.empty()) detail = goTypesRelease() > 19 ? ": " + cause : " (" + cause + ")";
      error(s->x->pos(), "cannot range over " + opString(x) + detail);
    } else if (s->value && !val) {
      // Reached for integers, channels and iterators whose yield takes fewer than two parameters.
      error(s->value->pos(), "range over " + opString(x) + " permits only one iteration variable");
    } else if (s->key && !key) {
      error(s->key->pos(), "range over " + opString(x) + " permits no iteration variables");
    }
  }
  openScope(s, "range");
  Expr* lhs[2] = {s->key, s->value};
  Type* rhs[2] = {key, val};
  if (s->tok == Token::DEFINE) {
    std::vector<Var*> vars;
    std::vector<Ident*> ids;
    for (int i = 0; i < 2; i++) {
      if (!lhs[i]) continue;
      auto* id = as<Ident>(lhs[i]);
      Var* v = nullptr;
      if (id) {
        v = make<Var>(id->pos(), pkg, id->name, nullptr);
        ids.push_back(id);
        vars.push_back(v);
      } else {
        error(lhs[i]->pos(), "non-name " + exprString(lhs[i]) + " on left side of :=");
        useExpr(lhs[i]);
        continue;
      }
      // An integer range passes the operand itself and not just its type, so the untyped constant
      // in "for i := range 10" takes its default type and i becomes an int.
      if (ok && rhs[i] && overInt) {
        initVar(v, x, "range clause");
      } else if (ok && rhs[i]) {
        Operand o;
        o.mode = Mode::Value;
        o.expr = lhs[i];
        o.type = rhs[i];
        initVar(v, o, "range clause");
      } else {
        // The range has already been reported, so the variable is marked used and given an invalid
        // type to avoid errors that merely follow from the first.
        v->type = invalidType();
        v->used = true;
      }
    }
    // The variables become visible after the range expression, which covers the whole body.
    Pos scopePos = s->x->end();
    for (size_t i = 0; i < vars.size(); i++) declare(env.scope, ids[i], vars[i], scopePos);
  } else if (s->tok == Token::ASSIGN) {
    for (int i = 0; i < 2; i++) {
      if (!lhs[i]) continue;
      if (ok && rhs[i] && overInt) {
        assignVar(lhs[i], x);
        // Assigning may have given an untyped constant the left side's type: with a float64 f,
        // "for f = range 10" converts 10 to float64, and only this test refuses it.
        if (!x.invalid() && !isInteger(x.type))
          error(lhs[i]->pos(), "cannot use iteration variable of type " + typeString(x.type));
      } else if (ok && rhs[i]) {
        Operand o;
        o.mode = Mode::Value;
        o.expr = lhs[i];
        o.type = rhs[i];
        assignVar(lhs[i], o);
      } else {
        useExpr(lhs[i]);
      }
    }
  } else if (overInt) {
    // "for range 10" has no variable to lend a type, so the constant is checked on its own.
    assignment(x, nullptr, "range clause");
  }
  if (s->body) stmt(s->body, ctxt | BreakOk | ContinueOk);
  closeScope();
}

// Checks an expression switch: each case value must be comparable with the tag, and each clause
// body gets its own scope. A switch without a tag is treated as a switch on the constant true.
void Checker::switchStmt(SwitchStmt* s, unsigned ctxt) {
  openScope(s, "switch");
  simpleStmt(s->init);
  Operand x;
  if (s->tag) {
    expr(x, s->tag);
    assignment(x, nullptr, "switch expression");
    // Slices, maps and functions are not comparable, but they are let through because a case may
    // still compare them with nil.
    if (!x.invalid() && !comparable(x.type, true) && !hasNil(x.type)) {
      error(s->tag->pos(), "cannot switch on " + opString(x));
      // The case expressions are still evaluated after this, for the variables they use, but are
      // no longer compared with the tag.
      x.mode = Mode::Invalid;
    }
  } else {
    x.mode = Mode::Constant;
    x.type = typ(BasicKind::Bool);
    x.val = constant::Value::makeBool(true);
    x.expr = nullptr;
  }
  bool seenDefault = false;
  // Constant cases seen so far, keyed by type and exact value. With an interface as tag, int(1)
  // and int8(1) give "int|1" and "int8|1" and so do not clash.
  std::map<std::string, Pos> seenCases;
  if (!s->body) {
    closeScope();
    return;
  }
  for (size_t i = 0; i < s->body->list.size(); i++) {
    auto* c = as<CaseClause>(s->body->list[i]);
    if (!c) {
      error(s->body->list[i]->pos(), "invalid AST: case clause expected");
      continue;
    }
    if (c->list.empty()) {
      if (seenDefault) error(c->pos(), "multiple defaults in switch");
      seenDefault = true;
    }
    for (Expr* e : c->list) {
      Operand y;
      expr(y, e);
      if (y.invalid() || x.invalid()) continue;
      if (!s->tag) {
        if (!allBoolean(y.type)) {
          convertUntyped(y, typ(BasicKind::Bool));
          if (!y.invalid() && !allBoolean(y.type))
            error(e->pos(), "invalid case " + exprString(e) + " in switch on true (mismatched types " + typeString(y.type) +
                                " and bool)");
        }
        continue;
      }
      // Each case works on copies, because matching the types may convert either operand, and the
      // next case needs the tag as it was.
      Operand xc = x;
      xc.expr = s->tag;
      Operand yc = y;
      // Untyped case values take the tag's type.
      if (isUntyped(yc.type) && !isUntyped(xc.type)) convertUntyped(yc, xc.type);
      matchTypes(yc, xc);
      if (yc.invalid() || xc.invalid()) continue;
      // comparison replaces its first operand with the boolean result, so it gets a copy; yc still
      // holds the constant for the duplicate test.
      Operand r = yc;
      comparison(r, xc, Token::EQL, true);
      if (r.invalid() || yc.mode != Mode::Constant) continue;
      // The same constant twice is a duplicate case.
      std::string key = typeString(yc.type) + "|" + yc.val.exactString();
      auto [it, fresh] = seenCases.emplace(key, e->pos());
      if (!fresh) {
        error(e->pos(), "duplicate case " + opString(yc) + " in expression switch");
        error(it->second, "\tprevious case", true);
      }
    }
    openScope(c, "case");
    unsigned inner = ctxt | BreakOk;
    // Every clause but the last in source order may fall through, wherever the default stands. The
    // last gets a marker instead, so stmt can word the error.
    if (i + 1 < s->body->list.size()) inner |= FallthroughOk;
    else inner |= FinalSwitchCase;
    stmtList(c->body, inner);
    closeScope();
  }
  closeScope();
}

// Checks both "switch x.(type)" and "switch v := x.(type)". In the second form v is no single
// variable: each clause declares its own, with the type that clause selects.
void Checker::typeSwitchStmt(TypeSwitchStmt* s, unsigned ctxt) {
  openScope(s, "type switch");
  simpleStmt(s->init);
  Ident* lhs = nullptr;
  Expr* rhs = nullptr;
  if (auto* a = as<AssignStmt>(s->assign)) {
    if (a->lhs.size() == 1 && a->rhs.size() == 1) {
      lhs = as<Ident>(a->lhs[0]);
      rhs = a->rhs[0];
    }
  } else if (auto* es = as<ExprStmt>(s->assign)) {
    rhs = es->x;
  }
  auto* ta = as<TypeAssertExpr>(rhs ? unparen(rhs) : nullptr);
  if (!ta) {
    error(s->pos(), "invalid type switch");
    closeScope();
    return;
  }
  if (lhs) {
    if (lhs->name == "_") {
      error(lhs->pos(), "no new variable on left side of :=");
      lhs = nullptr;
    } else {
      // The name in the switch header has no object of its own; the clauses record theirs as
      // implicit ones.
      recordDef(lhs, nullptr);
    }
  }
  Operand x;
  expr(x, ta->x);
  // With a bad operand the clauses are still checked, but the assertions against it are skipped.
  bool valid = !x.invalid();
  if (valid && x.type->kind == TypeKind::TypeParam) {
    error(ta->x->pos(), "cannot use type switch on type parameter value " + opString(x));
    valid = false;
  } else if (valid && !isInterface(x.type)) {
    error(ta->x->pos(), opString(x) + " is not an interface");
    valid = false;
  }
  std::vector<Var*> clauseVars;
  // A list searched from the front, because equal types may be distinct objects and have to be
  // compared with identical.
  std::vector<std::pair<Type*, Pos>> seenTypes;
  bool seenDefault = false;
  if (s->body) {
    for (Stmt* st : s->body->list) {
      auto* c = as<CaseClause>(st);
      if (!c) continue;
      if (c->list.empty()) {
        if (seenDefault) error(c->pos(), "multiple defaults in switch");
        seenDefault = true;
      }
      Type* T = nullptr;
      for (Expr* e : c->list) {
        Type* t = nullptr;
        // Does the duplicate test in its destructor, at the end of each pass through the loop,
        // whichever branch below found the type. It points to t, which must therefore be declared
        // before it and so outlive it. A type not seen yet is added to the list.
        struct Dup {
          Checker* c;
          std::vector<std::pair<Type*, Pos>>& seen;
          Expr* e;
          Type** t;
          ~Dup() {
            if (!*t || !isValid(*t)) return;
            for (auto& [prev, pos] : seen) {
              if (identical(prev, *t)) {
                std::string name = (*t)->kind == TypeKind::Basic && static_cast<Basic*>(*t)->bkind == BasicKind::UntypedNil
                                       ? std::string("nil")
                                       : typeString(*t);
                c->error(e->pos(), "duplicate case " + name + " in type switch");
                c->error(pos, "\tprevious case", true);
                return;
              }
            }
            seen.push_back({*t, e->pos()});
          }
        } dup{this, seenTypes, e, &t};
        // nil is a name that a program may redeclare, so it counts as the nil case only if the
        // lookup finds the predeclared one.
        if (auto* id = as<Ident>(unparen(e)); id && id->name == "nil") {
          Object* o = env.scope->lookupParent("nil", id->pos(), nullptr);
          if (o && o->kind == ObjKind::Nil) {
            recordUse(id, o);
            t = typ(BasicKind::UntypedNil);
          }
        }
        if (!t) {
          t = varType(e);
          if (valid && isValid(t)) {
            // Asserts on a copy, since x is needed unchanged for the next case.
            Operand xx = x;
            typeAssertion(xx, t, e, true);
          }
        }
        T = t;
      }
      openScope(c, "case");
      if (lhs) {
        // With exactly one type, v has that type: int under "case int". With several types, nil or
        // default it keeps the type of x. After a bad operand it is invalid in those clauses.
        Type* vt = (c->list.size() == 1 && T && !(T->kind == TypeKind::Basic && static_cast<Basic*>(T)->bkind == BasicKind::UntypedNil))
                       ? T
                       : (valid ? x.type : invalidType());
        auto* v = make<Var>(lhs->pos(), pkg, lhs->name, vt);
        // No identifier is passed, as all clause variables stem from the one name in the header.
        // They become visible at the colon.
        declare(env.scope, nullptr, v, c->colon);
        recordImplicit(c, v);
        clauseVars.push_back(v);
      }
      // FallthroughOk is never granted here, and InTypeSwitch lets stmt say why.
      stmtList(c->body, ctxt | BreakOk | InTypeSwitch);
      closeScope();
    }
  }
  if (lhs) {
    bool used = false;
    // One read in any clause is enough. Otherwise a single error at the header stands for all
    // clauses, and marking every clause variable as used keeps usage from reporting them one by
    // one.
    for (Var* v : clauseVars) used |= v->used;
    if (!used) error(lhs->pos(), std::string(lhs->name) + " declared " + unusedWord() + " not used", true);
    for (Var* v : clauseVars) v->used = true;
  }
  closeScope();
}

// Checks a select statement. Each clause must be a default, a send, or a receive that may assign
// its result; anything else is reported and its clause skipped.
void Checker::selectStmt(SelectStmt* s, unsigned ctxt) {
  if (!s->body) return;
  bool seenDefault = false;
  for (Stmt* st : s->body->list) {
    auto* c = as<CommClause>(st);
    if (!c) continue;
    bool valid = false;
    Stmt* comm = c->comm;
    if (!comm) {
      if (seenDefault) error(c->pos(), "multiple defaults in select");
      seenDefault = true;
      valid = true;
    } else if (is<SendStmt>(comm)) {
      valid = true;
    } else {
      Expr* rhs = nullptr;
      if (auto* a = as<AssignStmt>(comm)) {
        if (a->rhs.size() == 1) rhs = a->rhs[0];
      } else if (auto* es = as<ExprStmt>(comm)) {
        rhs = es->x;
      }
      // The receive must be the outermost operation apart from parentheses: "v := (<-ch)" passes,
      // "v := <-ch + 1" does not.
      if (auto* u = as<UnaryExpr>(rhs ? unparen(rhs) : nullptr); u && u->op == Token::ARROW) valid = true;
    }
    if (!valid) {
      error(comm->pos(), "select case must be send or receive (possibly with assignment)");
      continue;
    }
    openScope(c, "case");
    // Checked inside the clause's scope, so the v of "case v := <-ch" is visible in this body
    // only.
    if (comm) stmt(comm, 0);
    stmtList(c->body, ctxt | BreakOk);
    closeScope();
  }
}

// ---- terminating statements

bool Checker::isTerminatingList(const List<Stmt*>& list, std::string_view label) {
  // Only the last statement that is not empty decides, and a list without one never terminates.
  size_t n = list.size();
  while (n > 0 && is<EmptyStmt>(list[n - 1])) n--;
  if (n == 0) return false;
  return isTerminating(list[n - 1], label);
}

// Tells whether control can never run past s0, following the language's syntactic rules and not
// real reachability. label is the label on s0 itself, needed to spot a "break L" that leaves it.
// Nesting beyond the limit counts as not terminating.
bool Checker::isTerminating(Stmt* s0, std::string_view label) {
  if (!s0 || walkDepth >= kMaxNesting) return false;
  DepthGuard guard(walkDepth);
  switch (s0->kind) {
    case NodeKind::ReturnStmt: return true;
    case NodeKind::BranchStmt: {
      auto* s = as<BranchStmt>(s0);
      // A fallthrough hands control to the next clause, which is tested in its own right. break
      // and continue do not count, as they may lead to the code after the statement.
      return s->tok == Token::GOTO || s->tok == Token::FALLTHROUGH;
    }
    case NodeKind::ExprStmt: {
      auto* call = as<CallExpr>(unparen(as<ExprStmt>(s0)->x));
      // Only calls in the panics set end control flow; a function that never returns, such as
      // os.Exit, does not count.
      return call && panics.count(call);
    }
    case NodeKind::BlockStmt: return isTerminatingList(as<BlockStmt>(s0)->list, "");
    case NodeKind::LabeledStmt: {
      auto* s = as<LabeledStmt>(s0);
      return isTerminating(s->stmt, s->label ? s->label->name : std::string_view());
    }
    case NodeKind::IfStmt: {
      auto* s = as<IfStmt>(s0);
      // Without an else the condition may be false and control carries on, so both branches are
      // required.
      return s->else_ && s->body && isTerminating(s->body, "") && isTerminating(s->else_, "");
    }
    case NodeKind::SwitchStmt:
    case NodeKind::TypeSwitchStmt: {
      BlockStmt* body = is<SwitchStmt>(s0) ? as<SwitchStmt>(s0)->body : as<TypeSwitchStmt>(s0)->body;
      if (!body) return false;
      bool hasDefault = false;
      for (Stmt* st : body->list) {
        auto* c = as<CaseClause>(st);
        if (!c) return false;
        if (c->list.empty()) hasDefault = true;
        // A clause must end in a terminating statement and hold no break that leaves this switch,
        // however deeply nested.
        if (!isTerminatingList(c->body, "") || hasBreakList(c->body, label, true)) return false;
      }
      // Without a default it may be that no case matches, and control then runs past the switch.
      return hasDefault;
    }
    case NodeKind::SelectStmt: {
      auto* s = as<SelectStmt>(s0);
      if (!s->body) return false;
      for (Stmt* st : s->body->list) {
        auto* c = as<CommClause>(st);
        if (!c) return false;
        if (!isTerminatingList(c->body, "") || hasBreakList(c->body, label, true)) return false;
      }
      // No default is needed: a select with nothing ready blocks. An empty select blocks forever
      // and so terminates as well.
      return true;
    }
    case NodeKind::ForStmt: {
      auto* s = as<ForStmt>(s0);
      // Only a loop without a condition and without a break out of it qualifies. A range loop can
      // always come to an end, so it falls to the default case.
      return !s->cond && !(s->body && hasBreak(s->body, label, true));
    }
    default: return false;
  }
}

bool Checker::hasBreakList(const List<Stmt*>& list, std::string_view label, bool implicit) {
  for (Stmt* s : list)
    if (hasBreak(s, label, implicit)) return true;
  return false;
}

// Looks for a break that leaves the statement isTerminating is asking about. implicit holds as
// long as an unlabeled break would still mean that statement; inside a nested loop, switch or
// select it becomes false and only a matching label counts.
bool Checker::hasBreak(Stmt* s0, std::string_view label, bool implicit) {
  if (!s0 || walkDepth >= kMaxNesting) return false;
  DepthGuard guard(walkDepth);
  switch (s0->kind) {
    case NodeKind::BranchStmt: {
      auto* s = as<BranchStmt>(s0);
      if (s->tok != Token::BREAK) return false;
      if (!s->label) return implicit;
      return !label.empty() && s->label->name == label;
    }
    case NodeKind::LabeledStmt: return hasBreak(as<LabeledStmt>(s0)->stmt, label, implicit);
    case NodeKind::BlockStmt: return hasBreakList(as<BlockStmt>(s0)->list, label, implicit);
    case NodeKind::IfStmt: {
      auto* s = as<IfStmt>(s0);
      return hasBreak(s->body, label, implicit) || hasBreak(s->else_, label, implicit);
    }
    case NodeKind::CaseClause: return hasBreakList(as<CaseClause>(s0)->body, label, implicit);
    case NodeKind::CommClause: return hasBreakList(as<CommClause>(s0)->body, label, implicit);
    // Nested breakable statements take unlabeled breaks for themselves.
    case NodeKind::SwitchStmt:
      // With no label to look for, nothing inside a nested statement can break the outer one, so
      // the walk is saved.
      return !label.empty() && as<SwitchStmt>(s0)->body && hasBreak(as<SwitchStmt>(s0)->body, label, false);
    case NodeKind::TypeSwitchStmt:
      return !label.empty() && as<TypeSwitchStmt>(s0)->body && hasBreak(as<TypeSwitchStmt>(s0)->body, label, false);
    case NodeKind::SelectStmt:
      return !label.empty() && as<SelectStmt>(s0)->body && hasBreak(as<SelectStmt>(s0)->body, label, false);
    case NodeKind::ForStmt: return !label.empty() && hasBreak(as<ForStmt>(s0)->body, label, false);
    case NodeKind::RangeStmt: return !label.empty() && hasBreak(as<RangeStmt>(s0)->body, label, false);
    default: return false;
  }
}

// ---- labels

void Checker::labels(BlockStmt* body) {
  // Checks the labels of one function: collect declares them, walk resolves the branches,
  // gotoJumps tests where each goto lands, and labels never used are reported last. The scope has
  // no parent, since labels do not share names with variables and do not reach outside the
  // function.
  Scope* all = newScope(nullptr, body->pos(), body->end(), "label");
  std::vector<Label*> declared;
  // First every label of the function, then the branches that use them.
  std::function<void(Stmt*)> collect = [&](Stmt* s0) {
    if (!s0 || walkDepth >= kMaxNesting) return;
    DepthGuard guard(walkDepth);
    switch (s0->kind) {
      case NodeKind::LabeledStmt: {
        auto* s = as<LabeledStmt>(s0);
        if (s->label && s->label->name != "_") {
          auto* l = make<Label>(s->label->pos(), pkg, s->label->name);
          // insert hands back the earlier label if the name is taken, and that one stays in force.
          // The duplicate is not added to declared, so it is not reported as unused on top.
          if (Object* alt = all->insert(l)) {
            error(s->label->pos(), "label " + std::string(s->label->name) + " already declared");
            error(alt->pos, "\tother declaration of " + std::string(s->label->name), true);
          } else {
            declared.push_back(l);
          }
          recordDef(s->label, l);
        }
        collect(s->stmt);
        return;
      }
      case NodeKind::BlockStmt:
        for (Stmt* s : as<BlockStmt>(s0)->list) collect(s);
        return;
      case NodeKind::IfStmt:
        collect(as<IfStmt>(s0)->body);
        collect(as<IfStmt>(s0)->else_);
        return;
      case NodeKind::CaseClause:
        for (Stmt* s : as<CaseClause>(s0)->body) collect(s);
        return;
      case NodeKind::CommClause:
        for (Stmt* s : as<CommClause>(s0)->body) collect(s);
        return;
      case NodeKind::SwitchStmt: collect(as<SwitchStmt>(s0)->body); return;
      case NodeKind::TypeSwitchStmt: collect(as<TypeSwitchStmt>(s0)->body); return;
      case NodeKind::SelectStmt: collect(as<SelectStmt>(s0)->body); return;
      case NodeKind::ForStmt: collect(as<ForStmt>(s0)->body); return;
      case NodeKind::RangeStmt: collect(as<RangeStmt>(s0)->body); return;
      // Expressions are not searched, so a function literal's labels do not mix with those of the
      // surrounding function.
      default: return;
    }
  };
  collect(body);
  // The loops, switches and selects around the current statement, innermost last. The label is
  // empty for an unlabeled one.
  struct Enclosing {
    std::string_view label;
    NodeKind kind;
  };
  std::vector<Enclosing> stack;
  std::function<void(Stmt*, std::string_view)> walk = [&](Stmt* s0, std::string_view lbl) {
    if (!s0 || walkDepth >= kMaxNesting) return;
    DepthGuard guard(walkDepth);
    switch (s0->kind) {
      case NodeKind::LabeledStmt: {
        auto* s = as<LabeledStmt>(s0);
        // The label is passed to the statement directly below it and no further; all other calls
        // pass an empty one.
        walk(s->stmt, s->label ? s->label->name : std::string_view());
        return;
      }
      case NodeKind::BranchStmt: {
        auto* s = as<BranchStmt>(s0);
        // Unlabeled branches were already judged by stmt from its context bits.
        if (!s->label) return;
        std::string_view name = s->label->name;
        // A break or continue names an enclosing statement's label (never
        // the blank one); one that does not is no use of the label.
        if (s->tok == Token::BREAK || s->tok == Token::CONTINUE) {
          bool valid = false;
          for (auto it = stack.rbegin(); it != stack.rend() && name != "_"; ++it) {
            if (it->label != name) continue;
            // The innermost match decides. break may name any statement on the stack, but continue
            // needs a loop, so "continue L" fails if L labels a switch. A label on a plain block
            // never matches, as blocks are not pushed.
            valid = s->tok == Token::BREAK || it->kind == NodeKind::ForStmt || it->kind == NodeKind::RangeStmt;
            break;
          }
          if (!valid) {
            error(s->label->pos(), std::string("invalid ") + (s->tok == Token::BREAK ? "break" : "continue") + " label " +
                                       std::string(name));
            return;
          }
        }
        // A goto comes straight here, as it may name any label in the function; whether the jump
        // itself is allowed is left to gotoJumps.
        Object* o = all->lookup(name);
        if (!o) {
          error(s->label->pos(), "label " + std::string(name) + " not declared");
          return;
        }
        auto* l = static_cast<Label*>(o);
        l->used = true;
        recordUse(s->label, l);
        return;
      }
      case NodeKind::BlockStmt:
        for (Stmt* s : as<BlockStmt>(s0)->list) walk(s, "");
        return;
      case NodeKind::IfStmt:
        walk(as<IfStmt>(s0)->body, "");
        walk(as<IfStmt>(s0)->else_, "");
        return;
      case NodeKind::CaseClause:
        for (Stmt* s : as<CaseClause>(s0)->body) walk(s, "");
        return;
      case NodeKind::CommClause:
        for (Stmt* s : as<CommClause>(s0)->body) walk(s, "");
        return;
      case NodeKind::SwitchStmt:
      case NodeKind::TypeSwitchStmt:
      case NodeKind::SelectStmt:
      case NodeKind::ForStmt:
      case NodeKind::RangeStmt: {
        stack.push_back({lbl, s0->kind});
        BlockStmt* b = nullptr;
        switch (s0->kind) {
          case NodeKind::SwitchStmt: b = as<SwitchStmt>(s0)->body; break;
          case NodeKind::TypeSwitchStmt: b = as<TypeSwitchStmt>(s0)->body; break;
          case NodeKind::SelectStmt: b = as<SelectStmt>(s0)->body; break;
          case NodeKind::ForStmt: b = as<ForStmt>(s0)->body; break;
          default: b = as<RangeStmt>(s0)->body; break;
        }
        // Runs while this statement is on the stack; the pop afterwards keeps later siblings from
        // breaking to it.
        walk(b, "");
        stack.pop_back();
        return;
      }
      default: return;
    }
  };
  walk(body, "");
  gotoJumps(body, all);
  for (Label* l : declared)
    if (!l->used) error(l->pos, "label " + std::string(l->name) + " declared " + unusedWord() + " not used", true);
}

// Enforces Go's two rules on goto: it may not jump into a block, nor forward over a variable
// declaration in the label's own block. One walk notes the places of labels, variables and gotos;
// the comparison follows, since a label may come after its goto.
void Checker::gotoJumps(BlockStmt* body, Scope* labels) {
  // Where each label sits (its statement list and index) and where the
  // variables of each list are declared.
  struct Place {
    // The address of the list serves as its identity, so the syntax tree must stay in place while
    // this runs.
    const void* list;
    size_t index;
  };
  std::unordered_map<std::string_view, Place> labelAt;
  std::unordered_map<const void*, std::vector<std::pair<size_t, Pos>>> varDecls;
  struct Goto {
    BranchStmt* stmt;
    std::vector<Place> chain;  // enclosing lists, outermost first
  };
  std::vector<Goto> gotos;
  std::vector<Place> chain;
  // Declared ahead of visitList, because the two call each other.
  std::function<void(Stmt*)> visit;
  auto visitList = [&](const List<Stmt*>& list) {
    const void* id = &list;
    for (size_t i = 0; i < list.size(); i++) {
      Stmt* st = list[i];
      Stmt* inner = st;
      // Peels off stacked labels: in "A: B: x := 1" both labels and the declaration share one
      // index in the list.
      while (auto* ls = as<LabeledStmt>(inner)) {
        if (ls->label) labelAt.emplace(ls->label->name, Place{id, i});
        inner = ls->stmt;
      }
      if (auto* ds = as<DeclStmt>(inner)) {
        // Only variables matter here; a goto may pass over constant and type declarations.
        if (auto* g = as<GenDecl>(ds->decl); g && g->tok == Token::VAR) varDecls[id].push_back({i, g->pos()});
      } else if (auto* as_ = as<AssignStmt>(inner); as_ && as_->tok == Token::DEFINE) {
        varDecls[id].push_back({i, as_->pos()});
      }
      // Pushed before descending, so a goto found inside copies the full path of lists from the
      // body down to itself.
      chain.push_back(Place{id, i});
      visit(inner);
      chain.pop_back();
    }
  };
  visit = [&](Stmt* s0) {
    if (!s0 || walkDepth >= kMaxNesting) return;
    DepthGuard guard(walkDepth);
    switch (s0->kind) {
      case NodeKind::BranchStmt: {
        auto* b = as<BranchStmt>(s0);
        if (b->tok == Token::GOTO && b->label) gotos.push_back(Goto{b, chain});
        return;
      }
      case NodeKind::BlockStmt: visitList(as<BlockStmt>(s0)->list); return;
      case NodeKind::LabeledStmt: visit(as<LabeledStmt>(s0)->stmt); return;
      case NodeKind::IfStmt:
        visit(as<IfStmt>(s0)->body);
        visit(as<IfStmt>(s0)->else_);
        return;
      case NodeKind::CaseClause: visitList(as<CaseClause>(s0)->body); return;
      case NodeKind::CommClause: visitList(as<CommClause>(s0)->body); return;
      case NodeKind::SwitchStmt: visit(as<SwitchStmt>(s0)->body); return;
      case NodeKind::TypeSwitchStmt: visit(as<TypeSwitchStmt>(s0)->body); return;
      case NodeKind::SelectStmt: visit(as<SelectStmt>(s0)->body); return;
      case NodeKind::ForStmt: visit(as<ForStmt>(s0)->body); return;
      case NodeKind::RangeStmt: visit(as<RangeStmt>(s0)->body); return;
      default: return;
    }
  };
  visitList(body->list);
  for (const Goto& g : gotos) {
    std::string_view name = g.stmt->label->name;
    auto at = labelAt.find(name);
    // An undeclared label was already reported by labels, so it is passed over here.
    if (at == labelAt.end() || !labels->lookup(name)) continue;
    const Place& target = at->second;
    // The goto's position in the label's own list, if that list encloses it. When it does not, the
    // label sits in a block that the goto is not part of.
    const Place* from = nullptr;
    for (const Place& p : g.chain)
      if (p.list == target.list) from = &p;
    if (!from) {
      error(g.stmt->label->pos(), "goto " + std::string(name) + " jumps into block");
      continue;
    }
    // Jumping backwards skips no declaration. Equal indexes mean that the labeled statement
    // contains the goto, as in "L: for { goto L }".
    if (target.index <= from->index) continue;
    for (auto& [idx, pos] : varDecls[target.list]) {
      // Both bounds are strict. With the goto at 0, a variable at 1 and the label at 2 the jump is
      // an error; a declaration carrying the label itself has index 2 and still runs after the
      // jump.
      if (idx > from->index && idx < target.index) {
        error(g.stmt->label->pos(), "goto " + std::string(name) + " jumps over variable declaration at line " +
                                        std::to_string(fset->position(pos).line));
        // One skipped declaration is enough, and the first in source order is the one named.
        break;
      }
    }
  }
}

}  // namespace gotypes
