// Statement productions.
#include "gosrc/parser_impl.h"
#include "gosrc/stack.h"

namespace gosrc::detail {

// With RangeOk, *isRange tells that an assignment "... = range x" was parsed;
// its right-hand side is then the single UnaryExpr "range x".
Stmt* Parser::parseSimpleStmt(SimpleMode mode, bool* isRange) {
  // Cleared before anything is parsed, so a caller that gets back a send, a label or a plain
  // expression does not act on an old value.
  if (isRange) *isRange = false;
  // The kind of statement is not known yet. The whole list is read first and the token after it
  // decides, so "a, b" is read the same way whether or not := follows.
  List<Expr*> x = parseList(false);

  switch (tok_) {
    case Token::DEFINE: case Token::ASSIGN: case Token::ADD_ASSIGN: case Token::SUB_ASSIGN:
    case Token::MUL_ASSIGN: case Token::QUO_ASSIGN: case Token::REM_ASSIGN: case Token::AND_ASSIGN:
    case Token::OR_ASSIGN: case Token::XOR_ASSIGN: case Token::SHL_ASSIGN: case Token::SHR_ASSIGN:
    case Token::AND_NOT_ASSIGN: {
      // assignment, possibly of a range clause
      Pos pos = pos_;
      // The operator and its position are saved because next() overwrites tok_ and pos_.
      Token tok = tok_;
      next();
      List<Expr*> y;
      bool range = false;
      // "range" counts only in a for header and only right after := or =. After an operator such
      // as += the token is left to parseList.
      if (mode == RangeOk && tok_ == Token::RANGE && (tok == Token::DEFINE || tok == Token::ASSIGN)) {
        Pos rpos = pos_;
        next();
        UnaryExpr* u = make<UnaryExpr>();
        u->opPos = rpos;
        u->op = Token::RANGE;
        // One operand follows "range", so y holds exactly one UnaryExpr. parseForStmt relies on
        // this when it casts rhs[0].
        u->x = parseRhs();
        y = single<Expr>(u);
        range = true;
      } else {
        y = parseList(true);
      }
      AssignStmt* as = make<AssignStmt>();
      as->lhs = x;
      as->tokPos = pos;
      as->tok = tok;
      as->rhs = y;
      if (tok == Token::DEFINE) checkAssignStmt(as);
      if (isRange) *isRange = range;
      return as;
    }
    default:
      break;
  }

  // No assignment operator followed, and the remaining forms take one operand. "a, b++" is
  // reported at a and then goes on as "a++".
  if (x.size() > 1) {
    errorExpected(x[0]->pos(), "1 expression");
    // continue with the first expression
  }

  switch (tok_) {
    case Token::COLON: {
      // labeled statement
      Pos colon = pos_;
      next();
      // A label needs both LabelOk, which parseStmt0 passes, and a bare identifier. The colon is
      // already consumed, so the error path below resumes after it.
      if (Ident* label = as<Ident>(x[0]); mode == LabelOk && label) {
        // A label's scope is the function body, not nested functions.
        LabeledStmt* s = make<LabeledStmt>();
        s->label = label;
        s->colon = colon;
        // The inner statement takes the closing semicolon itself, so parseStmt0 must not expect
        // another. With "L: }" the inner statement is the implicit EmptyStmt.
        s->stmt = parseStmt();
        return s;
      }
      // Reported at the colon: the token that broke the label may be
      // anywhere before it, and only one error per line is kept.
      error(colon, "illegal label declaration");
      BadStmt* b = make<BadStmt>();
      b->from = x[0]->pos();
      b->to = colon + 1;
      return b;
    }
    case Token::ARROW: {
      // send statement
      Pos arrow = pos_;
      next();
      SendStmt* s = make<SendStmt>();
      s->chan = x[0];
      s->arrow = arrow;
      s->value = parseRhs();
      return s;
    }
    case Token::INC:
    case Token::DEC: {
      IncDecStmt* s = make<IncDecStmt>();
      s->x = x[0];
      s->tokPos = pos_;
      s->tok = tok_;
      next();
      return s;
    }
    default: {
      // The token that ended the expression stays unread for the caller to check. makeExpr and
      // isTypeSwitchGuard look for this node when a header holds just an expression.
      ExprStmt* s = make<ExprStmt>();
      s->x = x[0];
      return s;
    }
  }
}

// Only identifiers may be declared by :=.
void Parser::checkAssignStmt(AssignStmt* as) {
  if (release_ > 19) return;  // the type checker's job in later releases
  // Each offending operand gets its own error and the statement is kept: "a.b, c := 1, 2"
  // complains about a.b and leaves the left side unchanged.
  for (Expr* x : as->lhs) {
    if (!is<Ident>(x)) errorExpected(x->pos(), "identifier on left side of :=");
  }
}

// Shared by go and defer. The result is nullptr when the operand is not a call, and the caller
// must then build a BadStmt. A BadExpr was already reported, so it adds no second message.
CallExpr* Parser::parseCallExpr(const char* callType) {
  Expr* x = parseRhsOrType();  // could be a conversion: (some type)(x)
  if (auto* call = as<CallExpr>(x)) return call;
  if (!is<BadExpr>(x)) {
    // only report error if it's a new one
    error(safePos(x->end()), release_ > 19 ? std::string("expression in ") + callType + " must be function call"
                                           : std::string("function must be invoked in ") + callType + " statement");
  }
  return nullptr;
}

Stmt* Parser::parseGoStmt() {
  Pos pos = expect(Token::GO);
  CallExpr* call = parseCallExpr("go");
  // The semicolon is taken before call is tested, so both the good and the bad path leave the
  // parser at the next statement.
  expectSemi();
  if (call == nullptr) {
    // The bad statement covers the keyword alone, not the operand: "go" at position 100 gives the
    // range 100 to 102, end excluded.
    BadStmt* b = make<BadStmt>();
    b->from = pos;
    b->to = pos + 2;  // len("go")
    return b;
  }
  GoStmt* s = make<GoStmt>();
  s->go = pos;
  s->call = call;
  return s;
}

Stmt* Parser::parseDeferStmt() {
  Pos pos = expect(Token::DEFER);
  CallExpr* call = parseCallExpr("defer");
  expectSemi();
  if (call == nullptr) {
    // As in parseGoStmt, only the keyword is covered: "defer" at 100 gives 100 to 105.
    BadStmt* b = make<BadStmt>();
    b->from = pos;
    b->to = pos + 5;  // len("defer")
    return b;
  }
  DeferStmt* s = make<DeferStmt>();
  s->defer = pos;
  s->call = call;
  return s;
}

ReturnStmt* Parser::parseReturnStmt() {
  Pos pos = pos_;
  expect(Token::RETURN);
  List<Expr*> x;
  // A bare return may end with a semicolon or directly before "}". Calling parseList there would
  // demand an expression, so results stays empty.
  if (tok_ != Token::SEMICOLON && tok_ != Token::RBRACE) x = parseList(true);
  expectSemi();
  ReturnStmt* r = make<ReturnStmt>();
  r->return_ = pos;
  r->results = x;
  return r;
}

BranchStmt* Parser::parseBranchStmt(Token tok) {
  Pos pos = expect(tok);
  Ident* label = nullptr;
  // fallthrough takes no label, so an identifier after it is left for expectSemi to complain
  // about.
  if (tok != Token::FALLTHROUGH && tok_ == Token::IDENT) label = parseIdent();
  expectSemi();
  BranchStmt* b = make<BranchStmt>();
  b->tokPos = pos;
  b->tok = tok;
  b->label = label;
  return b;
}

// Turns a statement read in a control clause header into the expression it stands for. A null
// statement stays null, which is how a switch without a tag or a loop without a condition is kept.
// "if x = 1 {" yields "expected boolean expression, found assignment" and a BadExpr over the
// statement.
Expr* Parser::makeExpr(Stmt* s, const char* want) {
  if (s == nullptr) return nullptr;
  if (auto* es = as<ExprStmt>(s)) return checkExpr(es->x);
  const char* found = is<AssignStmt>(s) ? "assignment" : "simple statement";
  error(s->pos(), std::string("expected ") + want + ", found " + found +
                      " (missing parentheses around composite literal?)");
  BadExpr* b = make<BadExpr>();
  b->from = s->pos();
  // Later releases keep an end past the end of the file.
  b->to = release_ > 19 ? s->end() : safePos(s->end());
  return b;
}

void Parser::parseIfHeader(Stmt** initOut, Expr** condOut) {
  Stmt* init = nullptr;
  Expr* cond = nullptr;
  // "if {" is handled before exprLev_ is changed, so this early return has nothing to restore. The
  // brace is not consumed because parseBlockStmt reads it next.
  if (tok_ == Token::LBRACE) {
    error(pos_, "missing condition in if statement");
    BadExpr* b = make<BadExpr>();
    b->from = pos_;
    b->to = pos_;
    *initOut = nullptr;
    *condOut = b;
    return;
  }

  int prevLev = exprLev_;
  // A negative level marks a control clause header, where "{" after a name opens the body instead
  // of a composite literal. The old value must come back before the body is parsed.
  exprLev_ = -1;

  if (tok_ != Token::SEMICOLON) {
    // A var declaration is accepted with a complaint.
    if (tok_ == Token::VAR) {
      // "var" is skipped first, so the error points at the token after it, and the rest, such as
      // "x = 1", is parsed as a simple statement.
      next();
      error(pos_, release_ > 19 ? "var declaration not allowed in if initializer"
                                : "var declaration not allowed in 'IF' initializer");
    }
    init = parseSimpleStmt(Basic, nullptr);
  }

  Stmt* condStmt = nullptr;
  Pos semiPos = NoPos;
  std::string_view semiLit;
  if (tok_ != Token::LBRACE) {
    if (tok_ == Token::SEMICOLON) {
      // Position and literal must be saved before next() overwrites them. A literal of "\n" means
      // the scanner inserted the semicolon at a line end.
      semiPos = pos_;
      semiLit = lit_;
      next();
    } else {
      // semiPos stays invalid on this path, so the messages about a missing condition below are
      // not raised as well.
      expect(Token::SEMICOLON);
    }
    if (tok_ != Token::LBRACE) condStmt = parseSimpleStmt(Basic, nullptr);
  } else {
    // With no semicolon, the single statement read was the condition: "if x {" has cond x and no
    // init.
    condStmt = init;
    init = nullptr;
  }

  if (condStmt != nullptr) {
    cond = makeExpr(condStmt, "boolean expression");
  } else if (isValid(semiPos)) {
    // For "if x", a line break and then "{", x was taken as the init and the condition is missing.
    // The inserted semicolon shows that the newline is the real cause, so the message says so.
    if (semiLit == "\n") {
      error(semiPos, "unexpected newline, expecting { after if clause");
    } else {
      error(semiPos, "missing condition in if statement");
    }
  }
  // On return the condition is never null. Whatever went wrong above, an empty BadExpr at the
  // current token takes its place.
  if (cond == nullptr) {
    BadExpr* b = make<BadExpr>();
    b->from = pos_;
    b->to = pos_;
    cond = b;
  }
  exprLev_ = prevLev;
  *initOut = init;
  *condOut = cond;
}

// Each "else if" recurses straight to here without going through parseStmt, so the nesting depth
// has to be counted here too, or a long chain would escape the limit.
IfStmt* Parser::parseIfStmt() {
  return deepCall([&] {
    incNest();
    IfStmt* s = parseIfStmt0();
    decNest();
    return s;
  });
}

IfStmt* Parser::parseIfStmt0() {
  Pos pos = expect(Token::IF);
  Stmt* init = nullptr;
  Expr* cond = nullptr;
  parseIfHeader(&init, &cond);
  BlockStmt* body = parseBlockStmt();
  Stmt* else_ = nullptr;
  if (tok_ == Token::ELSE) {
    next();
    switch (tok_) {
      case Token::IF:
        // The inner if takes the closing semicolon. Expecting one here would ask for a second.
        else_ = parseIfStmt();
        break;
      case Token::LBRACE:
        else_ = parseBlockStmt();
        expectSemi();
        break;
      default: {
        // The unexpected token is not consumed. The BadStmt is empty, and the statement parsed
        // next starts at that token.
        errorExpected(pos_, "if statement or block");
        BadStmt* b = make<BadStmt>();
        b->from = pos_;
        b->to = pos_;
        else_ = b;
      }
    }
  } else {
    expectSemi();
  }
  IfStmt* s = make<IfStmt>();
  s->if_ = pos;
  s->init = init;
  s->cond = cond;
  s->body = body;
  s->else_ = else_;
  return s;
}

// Yields at least one entry, and none is null, since parseType returns a BadExpr on failure. A
// comma must be followed by another type.
List<Expr*> Parser::parseTypeList() {
  size_t m = mark();
  push(parseType());
  while (tok_ == Token::COMMA) {
    next();
    push(parseType());
  }
  return take<Expr>(m);
}

CaseClause* Parser::parseCaseClause(bool typeSwitch) {
  Pos pos = pos_;
  List<Expr*> list;
  // The list stays empty for "default", which is what tells that clause from a "case" in the tree.
  if (tok_ == Token::CASE) {
    next();
    // Later releases read a type switch's cases as expressions too.
    list = typeSwitch && release_ <= 19 ? parseTypeList() : parseList(true);
  } else {
    expect(Token::DEFAULT);
  }
  Pos colon = expect(Token::COLON);
  CaseClause* c = make<CaseClause>();
  c->case_ = pos;
  c->list = list;
  c->colon = colon;
  c->body = parseStmtList();
  return c;
}

namespace {

// "x.(type)" is a TypeAssertExpr without a type, while "x.(T)" carries one.
bool isTypeSwitchAssert(Expr* x) {
  auto* a = as<TypeAssertExpr>(x);
  return a && a->type == nullptr;
}

}  // namespace

// This test can report an error, so it should run once per switch. "v, ok := x.(type)" has two
// operands on the left and does not count as a guard; makeExpr then rejects it as an assignment.
bool Parser::isTypeSwitchGuard(Stmt* s) {
  if (s == nullptr) return false;
  if (auto* es = as<ExprStmt>(s)) return isTypeSwitchAssert(es->x);  // x.(type)
  if (auto* as_ = as<AssignStmt>(s)) {
    // v := x.(type)
    if (as_->lhs.size() == 1 && as_->rhs.size() == 1 && isTypeSwitchAssert(as_->rhs[0])) {
      if (as_->tok == Token::ASSIGN) {
        // v = x.(type) is accepted with a complaint
        error(as_->tokPos, "expected ':=', found '='");
        return true;
      }
      if (as_->tok == Token::DEFINE) return true;
    }
  }
  return false;
}

Stmt* Parser::parseSwitchStmt() {
  Pos pos = expect(Token::SWITCH);
  Stmt* s1 = nullptr;
  Stmt* s2 = nullptr;
  // "switch {" leaves both statements null, and makeExpr turns the null tag into a null
  // expression.
  if (tok_ != Token::LBRACE) {
    int prevLev = exprLev_;
    exprLev_ = -1;
    if (tok_ != Token::SEMICOLON) s2 = parseSimpleStmt(Basic, nullptr);
    if (tok_ == Token::SEMICOLON) {
      next();
      // The first statement was held as the tag until a semicolon showed it to be the init: in
      // "switch x := f(); x {", s1 becomes "x := f()" and s2 becomes "x".
      s1 = s2;
      s2 = nullptr;
      if (tok_ != Token::LBRACE) s2 = parseSimpleStmt(Basic, nullptr);
    }
    exprLev_ = prevLev;
  }
  // Decided before the clauses are read, because parseCaseClause needs to know whether its cases
  // may be a list of types.
  bool typeSwitch = isTypeSwitchGuard(s2);
  Pos lbrace = expect(Token::LBRACE);
  // Nested lists use the same scratch stack, but each is taken off before its clause is pushed, so
  // only clauses lie above this mark.
  size_t m = mark();
  while (tok_ == Token::CASE || tok_ == Token::DEFAULT) push(parseCaseClause(typeSwitch));
  List<Stmt*> list = take<Stmt>(m);
  Pos rbrace = expect(Token::RBRACE);
  expectSemi();
  BlockStmt* body = make<BlockStmt>();
  body->lbrace = lbrace;
  body->list = list;
  body->rbrace = rbrace;
  if (typeSwitch) {
    TypeSwitchStmt* t = make<TypeSwitchStmt>();
    t->switch_ = pos;
    t->init = s1;
    t->assign = s2;
    t->body = body;
    return t;
  }
  SwitchStmt* sw = make<SwitchStmt>();
  sw->switch_ = pos;
  sw->init = s1;
  // An ordinary switch needs an expression as its tag, while the type switch above keeps the whole
  // guard statement, including the variable it declares.
  sw->tag = makeExpr(s2, "switch expression");
  sw->body = body;
  return sw;
}

// The three communication forms share their start, so a list is read first and the token after it
// picks the form. For "default", comm stays null.
CommClause* Parser::parseCommClause() {
  Pos pos = pos_;
  Stmt* comm = nullptr;
  if (tok_ == Token::CASE) {
    next();
    List<Expr*> lhs = parseList(false);
    // This arrow belongs to a send. The arrow of a receive such as "<-ch" comes first and was
    // consumed as part of the list.
    if (tok_ == Token::ARROW) {
      // SendStmt
      if (lhs.size() > 1) errorExpected(lhs[0]->pos(), "1 expression");
      Pos arrow = pos_;
      next();
      SendStmt* s = make<SendStmt>();
      s->chan = lhs[0];
      s->arrow = arrow;
      s->value = parseRhs();
      comm = s;
    } else if (Token tok = tok_; tok == Token::ASSIGN || tok == Token::DEFINE) {
      // RecvStmt with assignment
      if (lhs.size() > 2) {
        errorExpected(lhs[0]->pos(), "1 or 2 expressions");
        // A receive gives at most a value and a flag. "case a, b, c = <-ch" is reported at a, and
        // a and b are kept.
        lhs.truncate(2);
      }
      Pos apos = pos_;
      next();
      Expr* rhs = parseRhs();
      AssignStmt* as_ = make<AssignStmt>();
      as_->lhs = lhs;
      as_->tokPos = apos;
      as_->tok = tok;
      as_->rhs = single<Expr>(rhs);
      if (tok == Token::DEFINE) checkAssignStmt(as_);
      comm = as_;
    } else {
      // a single receive operation
      if (lhs.size() > 1) errorExpected(lhs[0]->pos(), "1 expression");
      ExprStmt* es = make<ExprStmt>();
      es->x = lhs[0];
      comm = es;
    }
  } else {
    expect(Token::DEFAULT);
  }
  Pos colon = expect(Token::COLON);
  CommClause* c = make<CommClause>();
  c->case_ = pos;
  c->comm = comm;
  c->colon = colon;
  c->body = parseStmtList();
  return c;
}

SelectStmt* Parser::parseSelectStmt() {
  Pos pos = expect(Token::SELECT);
  // No header comes between the keyword and the brace, so exprLev_ needs no change here, unlike in
  // switch and for.
  Pos lbrace = expect(Token::LBRACE);
  size_t m = mark();
  while (tok_ == Token::CASE || tok_ == Token::DEFAULT) push(parseCommClause());
  List<Stmt*> list = take<Stmt>(m);
  Pos rbrace = expect(Token::RBRACE);
  expectSemi();
  BlockStmt* body = make<BlockStmt>();
  body->lbrace = lbrace;
  body->list = list;
  body->rbrace = rbrace;
  SelectStmt* s = make<SelectStmt>();
  s->select = pos;
  s->body = body;
  return s;
}

Stmt* Parser::parseForStmt() {
  Pos pos = expect(Token::FOR);
  Stmt *s1 = nullptr, *s2 = nullptr, *s3 = nullptr;
  bool isRange = false;
  if (tok_ != Token::LBRACE) {
    int prevLev = exprLev_;
    exprLev_ = -1;
    if (tok_ != Token::SEMICOLON) {
      if (tok_ == Token::RANGE) {
        // "for range x": no left-hand side
        Pos rpos = pos_;
        next();
        UnaryExpr* u = make<UnaryExpr>();
        u->opPos = rpos;
        u->op = Token::RANGE;
        u->x = parseRhs();
        // "for range x" gets an assignment with an empty left side, so the code after the body
        // handles it like the other range loops, through the case for 0 operands.
        AssignStmt* as_ = make<AssignStmt>();
        as_->tok = Token::ILLEGAL;
        as_->rhs = single<Expr>(u);
        s2 = as_;
        isRange = true;
      } else {
        s2 = parseSimpleStmt(RangeOk, &isRange);
      }
    }
    if (!isRange && tok_ == Token::SEMICOLON) {
      next();
      // The statement before the first semicolon is the init. For "for i := 0; i < 9; i++ {", s1
      // is "i := 0", s2 becomes "i < 9" and s3 "i++". Empty parts stay null.
      s1 = s2;
      s2 = nullptr;
      if (tok_ != Token::SEMICOLON) s2 = parseSimpleStmt(Basic, nullptr);
      expectSemi();
      if (tok_ != Token::LBRACE) s3 = parseSimpleStmt(Basic, nullptr);
    }
    // Restored before the body is parsed, since composite literals are allowed there without
    // parentheses.
    exprLev_ = prevLev;
  }
  BlockStmt* body = parseBlockStmt();
  expectSemi();

  if (isRange) {
    // The cast holds because isRange is set only together with an AssignStmt whose right side is
    // one UnaryExpr. Both casts below depend on that.
    auto* as_ = static_cast<AssignStmt*>(s2);
    Expr *key = nullptr, *value = nullptr;
    switch (as_->lhs.size()) {
      case 0:
        break;
      case 1:
        key = as_->lhs[0];
        break;
      case 2:
        key = as_->lhs[0];
        value = as_->lhs[1];
        break;
      default: {
        // For "for a, b, c := range x" the error points at c. The body has been consumed by now,
        // so the BadStmt can cover the whole loop and parsing goes on after it.
        errorExpected(as_->lhs.back()->pos(), "at most 2 expressions");
        BadStmt* b = make<BadStmt>();
        b->from = pos;
        b->to = safePos(body->end());
        return b;
      }
    }
    RangeStmt* r = make<RangeStmt>();
    r->for_ = pos;
    r->key = key;
    r->value = value;
    r->tokPos = as_->tokPos;
    r->tok = as_->tok;
    r->x = static_cast<UnaryExpr*>(as_->rhs[0])->x;
    r->body = body;
    return r;
  }
  ForStmt* f = make<ForStmt>();
  f->for_ = pos;
  f->init = s1;
  // Without semicolons s2 still holds the only header statement, so "for x {" gets x as its
  // condition.
  f->cond = makeExpr(s2, "boolean or range expression");
  f->post = s3;
  f->body = body;
  return f;
}

// Nested statements pass through here, so incNest sees their depth. If it throws Bailout, decNest
// is skipped, which does no harm as parsing stops.
Stmt* Parser::parseStmt() {
  return deepCall([&] {
    incNest();
    Stmt* s = parseStmt0();
    decNest();
    return s;
  });
}

// The first token selects the production, and on success each one also consumes the statement's
// closing semicolon. The "}" case is the exception and consumes nothing.
Stmt* Parser::parseStmt0() {
  switch (tok_) {
    case Token::CONST: case Token::TYPE: case Token::VAR: {
      DeclStmt* s = make<DeclStmt>();
      s->decl = parseDecl(StmtStart);
      return s;
    }
    case Token::IDENT: case Token::INT: case Token::FLOAT: case Token::IMAG: case Token::CHAR:
    case Token::STRING: case Token::FUNC: case Token::LPAREN:  // operands
    case Token::LBRACK: case Token::STRUCT: case Token::MAP: case Token::CHAN:
    case Token::INTERFACE:  // composite types
    case Token::ADD: case Token::SUB: case Token::MUL: case Token::AND: case Token::XOR:
    case Token::ARROW: case Token::NOT: {  // unary operators
      Stmt* s = parseSimpleStmt(LabelOk, nullptr);
      // A labeled statement ends with its inner statement's semicolon.
      if (!is<LabeledStmt>(s)) expectSemi();
      return s;
    }
    case Token::GO: return parseGoStmt();
    case Token::DEFER: return parseDeferStmt();
    case Token::RETURN: return parseReturnStmt();
    case Token::BREAK: case Token::CONTINUE: case Token::GOTO: case Token::FALLTHROUGH:
      return parseBranchStmt(tok_);
    case Token::LBRACE: {
      Stmt* s = parseBlockStmt();
      expectSemi();
      return s;
    }
    case Token::IF: return parseIfStmt();
    case Token::SWITCH: return parseSwitchStmt();
    case Token::SELECT: return parseSelectStmt();
    case Token::FOR: return parseForStmt();
    case Token::SEMICOLON: {
      EmptyStmt* s = make<EmptyStmt>();
      s->semicolon = pos_;
      s->implicit = lit_ == "\n";
      next();
      return s;
    }
    case Token::RBRACE: {
      // a semicolon may be omitted before a closing "}"
      EmptyStmt* s = make<EmptyStmt>();
      s->semicolon = pos_;
      s->implicit = true;
      // The brace is left for the enclosing block. A loop that calls parseStmt must therefore stop
      // at "}" itself, or it would get empty statements without end.
      return s;
    }
    default: {
      Pos pos = pos_;
      errorExpected(pos, "statement");
      // Skips to a token where a statement can start. The BadStmt covers what was skipped, and is
      // empty if nothing was.
      advance(StmtStart);
      BadStmt* b = make<BadStmt>();
      b->from = pos;
      b->to = pos_;
      return b;
    }
  }
}

}  // namespace gosrc::detail
