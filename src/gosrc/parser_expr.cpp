// Expression productions: operands, primary expressions with selectors,
// indices, slices, calls and composite literals, unary and binary
// expressions, and the checks that tell expressions from types.
#include "gosrc/parser_impl.h"
#include "gosrc/stack.h"

namespace gosrc::detail {

List<Stmt*> Parser::parseStmtList() {
  size_t m = mark();
  while (tok_ != Token::CASE && tok_ != Token::DEFAULT && tok_ != Token::RBRACE && tok_ != Token::EOF_) {
    push(parseStmt());
  }
  return take<Stmt>(m);
}

BlockStmt* Parser::parseBody() {
  Pos lbrace = expect(Token::LBRACE);
  List<Stmt*> list = parseStmtList();
  Pos rbrace = expect2(Token::RBRACE);
  BlockStmt* b = make<BlockStmt>();
  b->lbrace = lbrace;
  b->list = list;
  b->rbrace = rbrace;
  return b;
}

BlockStmt* Parser::parseBlockStmt() { return parseBody(); }

Expr* Parser::parseFuncTypeOrLit() {
  FuncType* typ = parseFuncType();
  if (tok_ != Token::LBRACE) return typ;  // function type only
  exprLev_++;
  BlockStmt* body = parseBody();
  exprLev_--;
  FuncLit* f = make<FuncLit>();
  f->type = typ;
  f->body = body;
  return f;
}

// May return an expression or a raw type such as [...]T; callers check.
Expr* Parser::parseOperand() {
  switch (tok_) {
    case Token::IDENT:
      return parseIdent();
    case Token::INT: case Token::FLOAT: case Token::IMAG: case Token::CHAR: case Token::STRING:
      return parseBasicLit();
    case Token::LPAREN: {
      Pos lparen = pos_;
      next();
      exprLev_++;
      Expr* x = parseRhsOrType();  // types may be parenthesized: (some type)
      exprLev_--;
      Pos rparen = expect(Token::RPAREN);
      ParenExpr* p = make<ParenExpr>();
      p->lparen = lparen;
      p->x = x;
      p->rparen = rparen;
      return p;
    }
    case Token::FUNC:
      return parseFuncTypeOrLit();
    default:
      break;
  }
  if (Expr* typ = tryIdentOrType()) return typ;  // a composite literal type or conversion

  Pos pos = pos_;
  errorExpected(pos, "operand");
  advance(StmtStart);
  BadExpr* b = make<BadExpr>();
  b->from = pos;
  b->to = pos_;
  return b;
}

Expr* Parser::parseSelector(Expr* x) {
  SelectorExpr* s = make<SelectorExpr>();
  s->x = x;
  s->sel = parseIdent();
  return s;
}

Expr* Parser::parseTypeAssertion(Expr* x) {
  Pos lparen = expect(Token::LPAREN);
  Expr* typ = nullptr;
  if (tok_ == Token::TYPE) {
    next();  // type switch: typ stays nullptr
  } else {
    typ = parseType();
  }
  Pos rparen = expect(Token::RPAREN);
  TypeAssertExpr* t = make<TypeAssertExpr>();
  t->x = x;
  t->type = typ;
  t->lparen = lparen;
  t->rparen = rparen;
  return t;
}

Expr* Parser::parseIndexOrSliceOrInstance(Expr* x) {
  Pos lbrack = expect(Token::LBRACK);
  if (tok_ == Token::RBRACK) {
    // Empty indices are accepted for tolerance, with a complaint.
    errorExpected(pos_, "operand");
    Pos rbrack = pos_;
    next();
    IndexExpr* ix = make<IndexExpr>();
    ix->x = x;
    ix->lbrack = lbrack;
    BadExpr* b = make<BadExpr>();
    b->from = rbrack;
    b->to = rbrack;
    ix->index = b;
    ix->rbrack = rbrack;
    return ix;
  }
  exprLev_++;

  Expr* index[3] = {nullptr, nullptr, nullptr};
  Pos colons[2] = {NoPos, NoPos};
  size_t m = mark();
  bool instance = false;
  if (tok_ != Token::COLON) {
    // An index or a type argument: not a type context either way.
    index[0] = parseRhsOrType();
  }
  int ncolons = 0;
  if (tok_ == Token::COLON) {
    // slice expression
    while (tok_ == Token::COLON && ncolons < 2) {
      colons[ncolons] = pos_;
      ncolons++;
      next();
      if (tok_ != Token::COLON && tok_ != Token::RBRACK && tok_ != Token::EOF_) index[ncolons] = parseRhs();
    }
  } else if (tok_ == Token::COMMA) {
    // instance expression
    instance = true;
    push(index[0]);
    while (tok_ == Token::COMMA) {
      next();
      if (tok_ != Token::RBRACK && tok_ != Token::EOF_) push(parseType());
    }
  }
  List<Expr*> args = take<Expr>(m);

  exprLev_--;
  Pos rbrack = expect(Token::RBRACK);

  if (ncolons > 0) {
    SliceExpr* s = make<SliceExpr>();
    if (ncolons == 2) {
      s->slice3 = true;
      // Checked here rather than by the type checker so that gofmt does
      // not pass such programs.
      if (index[1] == nullptr) {
        error(colons[0], release_ > 19 ? "middle index required in 3-index slice" : "2nd index required in 3-index slice");
        BadExpr* b = make<BadExpr>();
        b->from = colons[0] + 1;
        b->to = colons[1];
        index[1] = b;
      }
      if (index[2] == nullptr) {
        error(colons[1], release_ > 19 ? "final index required in 3-index slice" : "3rd index required in 3-index slice");
        BadExpr* b = make<BadExpr>();
        b->from = colons[1] + 1;
        b->to = rbrack;
        index[2] = b;
      }
    }
    s->x = x;
    s->lbrack = lbrack;
    s->low = index[0];
    s->high = index[1];
    s->max = index[2];
    s->rbrack = rbrack;
    return s;
  }
  if (!instance) {
    IndexExpr* ix = make<IndexExpr>();
    ix->x = x;
    ix->lbrack = lbrack;
    ix->index = index[0];
    ix->rbrack = rbrack;
    return ix;
  }
  return packIndexExpr(x, lbrack, args, rbrack);
}

CallExpr* Parser::parseCallOrConversion(Expr* fun) {
  Pos lparen = expect(Token::LPAREN);
  exprLev_++;
  size_t m = mark();
  Pos ellipsis = NoPos;
  while (tok_ != Token::RPAREN && tok_ != Token::EOF_ && !isValid(ellipsis)) {
    push(parseRhsOrType());  // builtins may take a type: make(T, n)
    if (tok_ == Token::ELLIPSIS) {
      ellipsis = pos_;
      next();
    }
    if (!atComma("argument list", Token::RPAREN)) break;
    next();
  }
  List<Expr*> list = take<Expr>(m);
  exprLev_--;
  Pos rparen = expectClosing(Token::RPAREN, "argument list");
  CallExpr* c = make<CallExpr>();
  c->fun = fun;
  c->lparen = lparen;
  c->args = list;
  c->ellipsis = ellipsis;
  c->rparen = rparen;
  return c;
}

Expr* Parser::parseValue() {
  if (tok_ == Token::LBRACE) return parseLiteralValue(nullptr);
  return checkExpr(parseExpr());
}

Expr* Parser::parseElement() {
  Expr* x = parseValue();
  if (tok_ == Token::COLON) {
    Pos colon = pos_;
    next();
    KeyValueExpr* kv = make<KeyValueExpr>();
    kv->key = x;
    kv->colon = colon;
    kv->value = parseValue();
    x = kv;
  }
  return x;
}

List<Expr*> Parser::parseElementList() {
  size_t m = mark();
  while (tok_ != Token::RBRACE && tok_ != Token::EOF_) {
    push(parseElement());
    if (!atComma("composite literal", Token::RBRACE)) break;
    next();
  }
  return take<Expr>(m);
}

Expr* Parser::parseLiteralValue(Expr* type) {
  return deepCall([&]() -> Expr* {
    Pos lbrace = expect(Token::LBRACE);
    List<Expr*> elts;
    exprLev_++;
    if (tok_ != Token::RBRACE) elts = parseElementList();
    exprLev_--;
    Pos rbrace = expectClosing(Token::RBRACE, "composite literal");
    CompositeLit* c = make<CompositeLit>();
    c->type = type;
    c->lbrace = lbrace;
    c->elts = elts;
    c->rbrace = rbrace;
    return c;
  });
}

// x must be an expression, not a type.
Expr* Parser::checkExpr(Expr* x) {
  // Later releases leave types in place of expressions to the type checker.
  if (release_ > 19) return x;
  switch (unparen(x)->kind) {
    case NodeKind::BadExpr: case NodeKind::Ident: case NodeKind::BasicLit: case NodeKind::FuncLit:
    case NodeKind::CompositeLit: case NodeKind::SelectorExpr: case NodeKind::IndexExpr:
    case NodeKind::IndexListExpr: case NodeKind::SliceExpr: case NodeKind::TypeAssertExpr:
    case NodeKind::CallExpr: case NodeKind::StarExpr: case NodeKind::UnaryExpr: case NodeKind::BinaryExpr:
      // x.(type) passes too; the type checker rejects it outside type switches.
      return x;
    default: {
      errorExpected(x->pos(), "expression");
      BadExpr* b = make<BadExpr>();
      b->from = x->pos();
      b->to = safePos(x->end());
      return b;
    }
  }
}

// x must be an expression or a type, but not a raw type such as [...]T.
Expr* Parser::checkExprOrType(Expr* x) {
  if (release_ > 19) return x;  // the type checker's job in later releases
  if (auto* t = as<ArrayType>(unparen(x))) {
    if (auto* len = as<Ellipsis>(t->len)) {
      error(len->pos(), "expected array length, found '...'");
      BadExpr* b = make<BadExpr>();
      b->from = x->pos();
      b->to = safePos(x->end());
      return b;
    }
  }
  return x;
}

Expr* Parser::parsePrimaryExpr(Expr* x) {
  if (x == nullptr) x = parseOperand();
  // Nesting is counted per step: the loop builds nested trees iteratively.
  int n = 1;
  for (;; n++) {
    incNest();
    switch (tok_) {
      case Token::PERIOD:
        next();
        switch (tok_) {
          case Token::IDENT:
            x = parseSelector(checkExprOrType(x));
            break;
          case Token::LPAREN:
            x = parseTypeAssertion(checkExpr(x));
            break;
          default: {
            Pos pos = pos_;
            errorExpected(pos, "selector or type assertion");
            if (tok_ != Token::RBRACE) next();  // make progress
            SelectorExpr* s = make<SelectorExpr>();
            s->x = x;
            s->sel = newIdent(pos, "_");
            x = s;
          }
        }
        break;
      case Token::LBRACK:
        x = parseIndexOrSliceOrInstance(checkExpr(x));
        break;
      case Token::LPAREN:
        x = parseCallOrConversion(checkExprOrType(x));
        break;
      case Token::LBRACE: {
        // A composite literal or a block? The operand may be a
        // parenthesized literal type: accepted with a complaint.
        Expr* t = unparen(x);
        switch (t->kind) {
          case NodeKind::BadExpr: case NodeKind::Ident: case NodeKind::SelectorExpr:
          case NodeKind::IndexExpr: case NodeKind::IndexListExpr:
            if (exprLev_ < 0) {
              decNest(n);
              return x;
            }
            break;
          case NodeKind::ArrayType: case NodeKind::StructType: case NodeKind::MapType:
            break;
          default:
            decNest(n);
            return x;
        }
        if (t != x) error(t->pos(), "cannot parenthesize type in composite literal");
        x = parseLiteralValue(x);
        break;
      }
      default:
        decNest(n);
        return x;
    }
  }
}

Expr* Parser::parseUnaryExpr() {
  return deepCall([&] {
    incNest();
    Expr* x = parseUnaryExpr0();
    decNest();
    return x;
  });
}

Expr* Parser::parseUnaryExpr0() {
  switch (tok_) {
    case Token::ADD: case Token::SUB: case Token::NOT: case Token::XOR: case Token::AND: case Token::TILDE: {
      Pos pos = pos_;
      Token op = tok_;
      next();
      Expr* x = parseUnaryExpr();
      UnaryExpr* u = make<UnaryExpr>();
      u->opPos = pos;
      u->op = op;
      u->x = checkExpr(x);
      return u;
    }
    case Token::ARROW: {
      // A channel type or a receive; only the operand tells:
      //   <- type  => (<-type) must be a channel type
      //   <- expr  => <-(expr) is a receive
      // In the first case the arrow moves onto the channel type:
      //   <- (chan type)    =>  (<-chan type)
      //   <- (chan<- type)  =>  (<-chan (<-type))
      Pos arrow = pos_;
      next();
      Expr* x = parseUnaryExpr();
      if (auto* typ = as<ChanType>(x)) {
        uint8_t dir = SEND;
        while (typ && dir == SEND) {
          if (typ->dir == RECV) {
            // (<-type) is (<-(<-chan T))
            errorExpected(typ->arrow, "'chan'");
          }
          Pos a = typ->arrow;
          typ->begin = arrow;
          typ->arrow = arrow;
          arrow = a;
          uint8_t d = typ->dir;
          typ->dir = RECV;
          dir = d;
          typ = as<ChanType>(typ->value);
        }
        if (dir == SEND) errorExpected(arrow, "channel type");
        return x;
      }
      UnaryExpr* u = make<UnaryExpr>();
      u->opPos = arrow;
      u->op = Token::ARROW;
      u->x = checkExpr(x);
      return u;
    }
    case Token::MUL: {
      // pointer type or dereference
      Pos pos = pos_;
      next();
      Expr* x = parseUnaryExpr();
      StarExpr* s = make<StarExpr>();
      s->star = pos;
      s->x = checkExprOrType(x);
      return s;
    }
    default:
      return parsePrimaryExpr(nullptr);
  }
}

Expr* Parser::parseBinaryExpr(Expr* x, int prec1, bool check) {
  if (x == nullptr) x = parseUnaryExpr();
  int n = 1;
  for (;; n++) {
    incNest();
    Token op = tok_;
    // In a right-hand side, "=" is taken for a mistyped "==".
    if (inRhs_ && op == Token::ASSIGN) op = Token::EQL;
    int oprec = precedence(op);
    if (oprec < prec1) {
      decNest(n);
      return x;
    }
    Pos pos = expect(op);
    Expr* y = deepCall([&] { return parseBinaryExpr(nullptr, oprec + 1, check); });
    if (check) {
      x = checkExpr(x);
      y = checkExpr(y);
    }
    BinaryExpr* b = make<BinaryExpr>();
    b->x = x;
    b->opPos = pos;
    b->op = op;
    b->y = y;
    x = b;
  }
}

// The result may be a type or even a raw type ([...]int); callers check.
Expr* Parser::parseExpr() { return parseBinaryExpr(nullptr, LowestPrec + 1, true); }

Expr* Parser::parseRhs() {
  bool old = inRhs_;
  inRhs_ = true;
  Expr* x = checkExpr(parseExpr());
  inRhs_ = old;
  return x;
}

Expr* Parser::parseRhsOrType() {
  bool old = inRhs_;
  inRhs_ = true;
  Expr* x = checkExprOrType(parseExpr());
  inRhs_ = old;
  return x;
}

}  // namespace gosrc::detail
