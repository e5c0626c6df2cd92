// Type productions: names, arrays, structs, pointers, functions and
// parameter lists, interfaces with type sets, maps, channels, instances.
#include "gosrc/parser_impl.h"
#include "gosrc/stack.h"

namespace gosrc::detail {

// Use this where a type is required: it never returns null. tryIdentOrType is for places where a
// type is optional.
Expr* Parser::parseType() {
  Expr* typ = tryIdentOrType();
  if (typ == nullptr) {
    Pos pos = pos_;
    errorExpected(pos, "type");
    // Skips the unusable tokens, so the BadExpr spans from the offending token to where parsing
    // resumes.
    advance(ExprEnd);
    BadExpr* b = make<BadExpr>();
    b->from = pos;
    b->to = pos_;
    return b;
  }
  return typ;
}

// For callers that have already read the first name, as parseFieldDecl has in "pkg.T[int]". The
// type argument list is read here too.
Expr* Parser::parseQualifiedIdent(Ident* ident) {
  Expr* typ = parseTypeName(ident);
  if (tok_ == Token::LBRACK) typ = parseTypeInstance(typ);
  return typ;
}

// Pass nullptr to read the first name here, or a name already consumed. At most one selector is
// taken, so in "a.b.c" the ".c" stays unread.
Expr* Parser::parseTypeName(Ident* ident) {
  if (ident == nullptr) ident = parseIdent();
  if (tok_ == Token::PERIOD) {
    // ident is a package name
    next();
    SelectorExpr* s = make<SelectorExpr>();
    s->x = ident;
    s->sel = parseIdent();
    return s;
  }
  return ident;
}

// The opening bracket is already consumed. A caller that has also read the length passes it as
// len, and parsing goes on from the token after it.
ArrayType* Parser::parseArrayType(Pos lbrack, Expr* len) {
  if (len == nullptr) {
    // Raising the level inside the brackets lifts the limits that a surrounding control clause
    // header puts on expressions.
    exprLev_++;
    // "..." is always accepted here, for more tolerant parsing.
    if (tok_ == Token::ELLIPSIS) {
      Ellipsis* e = make<Ellipsis>();
      e->ellipsis = pos_;
      len = e;
      next();
    } else if (tok_ != Token::RBRACK) {
      // When "]" follows at once, len stays null, and that is how the slice type "[]T" differs
      // from an array.
      len = parseRhs();
    }
    exprLev_--;
  }
  if (tok_ == Token::COMMA) {
    // Trailing commas belong to type parameter lists, not array lengths.
    error(pos_, "unexpected comma; expecting ]");
    // The comma is dropped so that expect finds the bracket and one mistake gives one message.
    next();
  }
  expect(Token::RBRACK);
  ArrayType* a = make<ArrayType>();
  a->lbrack = lbrack;
  a->len = len;
  // Element types nest to the right: "[2][3]int" has length 2 and element type "[3]int".
  a->elt = parseType();
  return a;
}

// "T[int]" becomes an IndexExpr and "T[int, string]" an IndexListExpr. The list should not be
// empty; the callers in these productions deal with that case first.
Expr* Parser::packIndexExpr(Expr* x, Pos lbrack, List<Expr*> exprs, Pos rbrack) {
  if (exprs.size() == 1) {
    IndexExpr* ix = make<IndexExpr>();
    ix->x = x;
    ix->lbrack = lbrack;
    ix->index = exprs[0];
    ix->rbrack = rbrack;
    return ix;
  }
  IndexListExpr* ix = make<IndexListExpr>();
  ix->x = x;
  ix->lbrack = lbrack;
  ix->indices = exprs;
  ix->rbrack = rbrack;
  return ix;
}

// x [P]E, x []E or the instance x[P1, P2]; *name is x, or nullptr when the
// result is an instance.
Expr* Parser::parseArrayFieldOrTypeInstance(Ident* x, Ident** name) {
  Pos lbrack = expect(Token::LBRACK);
  // A comma before "]" is fine in an instance but wrong in an array length. Which one this is
  // shows only later, so its position is kept.
  Pos trailingComma = NoPos;
  size_t m = mark();
  if (tok_ != Token::RBRACK) {
    exprLev_++;
    push(parseRhsOrType());  // type arguments may be types
    while (tok_ == Token::COMMA) {
      Pos comma = pos_;
      next();
      if (tok_ == Token::RBRACK) {
        trailingComma = comma;
        break;
      }
      push(parseRhsOrType());  // type arguments may be types
    }
    exprLev_--;
  }
  List<Expr*> args = take<Expr>(m);
  Pos rbrack = expect(Token::RBRACK);

  // Empty brackets can only begin a slice type, so x is the name and an element type must follow.
  if (args.empty()) {
    // x []E
    ArrayType* a = make<ArrayType>();
    a->lbrack = lbrack;
    a->elt = parseType();
    *name = x;
    return a;
  }
  // With one argument, what follows the bracket decides. In "a [n]int" a type follows, so a names
  // an array. In "T[P]" at the end of a line none does, so it is an instance. tryIdentOrType
  // consumes nothing when it finds no type.
  if (args.size() == 1) {
    if (Expr* elt = tryIdentOrType()) {
      // x [P]E
      if (isValid(trailingComma)) error(trailingComma, "unexpected comma; expecting ]");
      ArrayType* a = make<ArrayType>();
      a->lbrack = lbrack;
      a->len = args[0];
      a->elt = elt;
      *name = x;
      return a;
    }
  }
  *name = nullptr;
  // Either no type followed the single argument or there are several. "T[P1, P2]" is an instance
  // whatever comes next, and x has become part of the type.
  return packIndexExpr(x, lbrack, args, rbrack);
}

Field* Parser::parseFieldDecl() {
  // Taken before any token is consumed, because next() may replace leadComment_.
  CommentGroup* doc = leadComment_;
  List<Ident*> names;
  Expr* typ = nullptr;
  if (tok_ == Token::IDENT) {
    Ident* name = parseIdent();
    // After an embedded name comes a selector, a tag or the end of the field. Any other token
    // means the name belongs to a list of field names.
    if (tok_ == Token::PERIOD || tok_ == Token::STRING || tok_ == Token::SEMICOLON || tok_ == Token::RBRACE) {
      // embedded type
      typ = name;
      if (tok_ == Token::PERIOD) typ = parseQualifiedIdent(name);
    } else {
      // name1, name2, ... T
      size_t m = mark();
      push(name);
      while (tok_ == Token::COMMA) {
        next();
        push(parseIdent());
      }
      names = take<Ident>(m);
      // One name and "[": an embedded instance T[P] or a field of array type.
      if (names.size() == 1 && tok_ == Token::LBRACK) {
        Ident* n = nullptr;
        typ = parseArrayFieldOrTypeInstance(name, &n);
        // The name turned out to be the generic type in "T[P]". An empty name list marks the field
        // as embedded.
        if (n == nullptr) names = {};
      } else {
        typ = parseType();
      }
    }
  } else if (release_ > 19) {
    typ = parseEmbeddedType();
  } else {
    // embedded, possibly generic type
    typ = parseType();
  }

  BasicLit* tag = nullptr;
  if (tok_ == Token::STRING) {
    tag = parseBasicLit();
  }
  expectSemi();  // before reading lineComment_

  Field* f = make<Field>();
  f->doc = doc;
  f->names = names;
  f->type = typ;
  f->tag = tag;
  f->comment = lineComment_;
  return f;
}

// An embedded field's type that does not start with a name: *T, or with a
// complaint (T), *(T) and (*T), parsed without the parentheses.
Expr* Parser::parseEmbeddedType() {
  // The star is held back and wrapped around the type at the end, so "*(T)" gives the same tree as
  // "*T" after its one error.
  Pos star = NoPos;
  if (tok_ == Token::MUL) {
    star = pos_;
    next();
  }
  Expr* typ = nullptr;
  if (tok_ == Token::LPAREN) {
    error(pos_, "cannot parenthesize embedded type");
    next();
    typ = parseType();
    // A missing ")" is passed over in silence, since the parentheses have already been reported.
    if (tok_ == Token::RPAREN) next();
  } else {
    typ = parseType();
  }
  if (!isValid(star)) return typ;
  StarExpr* s = make<StarExpr>();
  s->star = star;
  s->x = typ;
  return s;
}

StructType* Parser::parseStructType() {
  Pos pos = expect(Token::STRUCT);
  Pos lbrace = expect(Token::LBRACE);
  size_t m = mark();
  // A field cannot start with '(' but parseFieldDecl complains better.
  while (tok_ == Token::IDENT || tok_ == Token::MUL || tok_ == Token::LPAREN) push(parseFieldDecl());
  List<Field*> list = take<Field>(m);
  Pos rbrace = expect(Token::RBRACE);
  StructType* s = make<StructType>();
  s->struct_ = pos;
  FieldList* fl = make<FieldList>();
  fl->opening = lbrace;
  fl->list = list;
  fl->closing = rbrace;
  s->fields = fl;
  return s;
}

// The base type goes through parseType, so each star in "**T" counts towards the nesting limit.
StarExpr* Parser::parsePointerType() {
  Pos star = expect(Token::MUL);
  StarExpr* s = make<StarExpr>();
  s->star = star;
  s->x = parseType();
  return s;
}

Ellipsis* Parser::parseDotsType() {
  Pos pos = expect(Token::ELLIPSIS);
  Ellipsis* e = make<Ellipsis>();
  e->ellipsis = pos;
  e->elt = parseType();
  return e;
}

// Reads one entry, whose meaning may still be open: "a int" sets both parts, "*T" only the type,
// and a lone "a" only the name, even if it is really a type. parseParameterList settles that once
// it has the whole list. A name passed in has already been consumed.
Parser::ParamField Parser::parseParamDecl(Ident* name, bool typeSetsOK) {
  ParamField f;
  Token ptok = tok_;
  if (name != nullptr) {
    // The current token is disguised so that the switch enters the IDENT case. ptok holds the real
    // one, which must be put back before the inner switch looks at it.
    tok_ = Token::IDENT;  // force the IDENT case below
  } else if (typeSetsOK && tok_ == Token::TILDE) {
    f.type = embeddedElem(nullptr);
    return f;
  }

  switch (tok_) {
    case Token::IDENT:
      if (name != nullptr) {
        f.name = name;
        tok_ = ptok;
      } else {
        f.name = parseIdent();
      }
      // The token after the name tells whether a type follows, the name was part of a type, or it
      // stands alone for now.
      switch (tok_) {
        case Token::IDENT: case Token::MUL: case Token::ARROW: case Token::FUNC: case Token::CHAN:
        case Token::MAP: case Token::STRUCT: case Token::INTERFACE: case Token::LPAREN:
          // name type
          f.type = parseType();
          break;
        case Token::LBRACK: {
          // name "[" type1, ..., typeN "]" or name "[" n "]" type
          Ident* n = nullptr;
          f.type = parseArrayFieldOrTypeInstance(f.name, &n);
          // For "a []int" n is a. For "T[P1, P2]" it is null, as the name went into the type.
          f.name = n;
          break;
        }
        case Token::ELLIPSIS:
          f.type = parseDotsType();
          return f;  // no "|" after ...type
        case Token::PERIOD:
          f.type = parseQualifiedIdent(f.name);
          // In "pkg.T" the name read first was the package, so the entry has only a type.
          f.name = nullptr;
          break;
        case Token::TILDE:
          if (typeSetsOK) {
            f.type = embeddedElem(nullptr);
            return f;
          }
          break;
        case Token::OR:
          if (typeSetsOK) {
            // In "A|B" the name is the first term of a union, so it is handed over as the left
            // operand and is no longer a parameter name.
            f.type = embeddedElem(f.name);
            f.name = nullptr;
            return f;
          }
          break;
        default:
          break;
      }
      break;
    case Token::MUL: case Token::ARROW: case Token::FUNC: case Token::LBRACK: case Token::CHAN:
    case Token::MAP: case Token::STRUCT: case Token::INTERFACE: case Token::LPAREN:
      f.type = parseType();
      break;
    case Token::ELLIPSIS:
      f.type = parseDotsType();
      return f;
    default:
      errorExpected(pos_, "')'");
      // Both parts of the result stay null here, and parseParameterList drops such an entry.
      advance(ExprEnd);
  }

  // [name] type "|"
  if (typeSetsOK && tok_ == Token::OR && f.type != nullptr) f.type = embeddedElem(f.type);
  return f;
}

// Works in two passes, since "a, b int" and "A, B" look alike until the end. All entries are
// collected first, then types are spread over the names and equal ones grouped into fields. name0
// and typ0 are the parts of the first entry that the caller has already consumed.
List<Field*> Parser::parseParameterList(Ident* name0, Expr* typ0, Token closing, bool results) {
  // Only type parameter lists close with ']', and only they allow type sets.
  bool tparams = closing == Token::RBRACK;
  bool typeSetsOK = tparams;

  Pos pos = pos_;
  if (name0 != nullptr) pos = name0->pos();

  std::vector<ParamField> list;
  int named = 0;  // parameters with an explicit name and type

  // A name0 lets the loop run once even if the closing token is already current. The test for
  // closing also admits a trailing comma.
  while (name0 != nullptr || (tok_ != closing && tok_ != Token::EOF_)) {
    ParamField par;
    if (typ0 != nullptr) {
      if (typeSetsOK) typ0 = embeddedElem(typ0);
      par = {name0, typ0};
    } else {
      par = parseParamDecl(name0, typeSetsOK);
    }
    name0 = nullptr;
    typ0 = nullptr;
    if (par.name != nullptr || par.type != nullptr) {
      list.push_back(par);
      // The count separates three cases: 0 means every entry is a type, the list's size means
      // every entry is complete, and anything between is mixed.
      if (par.name != nullptr && par.type != nullptr) named++;
    }
    if (!atComma("parameter list", closing)) break;
    next();
  }
  if (list.empty()) return {};

  // Distribute the types.
  if (named == 0) {
    // All unnamed: the names found are type names.
    bool onlyNames = true;
    for (auto& par : list) {
      if (par.name != nullptr) {
        // In "(int, string)" both entries were read as names, and here they become types.
        par.type = par.name;
        par.name = nullptr;
      } else {
        onlyNames = false;
      }
    }
    if (tparams && release_ <= 19) {
      error(pos, "all type parameters must be named");
    } else if (tparams && onlyNames) {
      // In "[P]" the name is there but its constraint is not, so the error goes to the token after
      // the list instead of its start.
      error(pos_, "missing type constraint");
    } else if (tparams) {
      error(pos, list.size() == 1 ? "missing type parameter name or invalid array length" : "missing type parameter name");
    }
  } else if (named != static_cast<int>(list.size())) {
    // Some named: all must be. The leftmost problem is reported.
    bool ok = true, typeMissing = false;
    // Holds the nearest type to the right, because the loop runs backwards. In "a, b int, c
    // string" c has string, b has int, and a then takes int from b.
    Expr* typ = nullptr;
    Pos missingName = pos;
    for (size_t i = list.size(); i-- > 0;) {
      ParamField& par = list[i];
      if (par.type != nullptr) {
        typ = par.type;
        if (par.name == nullptr) {
          ok = false;
          typeMissing = false;
          // A later pass through the loop overwrites this with a problem further left, so the
          // leftmost one is reported. The name "_" fills the gap so that each entry has a name.
          missingName = par.type->pos();
          par.name = newIdent(typ->pos(), "_");
        }
      } else if (typ != nullptr) {
        par.type = typ;
      } else {
        // only a name
        ok = false;
        // No type stands to the right, as for b in "(a int, b)". typ is left unset, so in "(a int,
        // b, c)" b and c get a BadExpr each.
        typeMissing = true;
        missingName = par.name->pos();
        BadExpr* b = make<BadExpr>();
        b->from = par.name->pos();
        b->to = pos_;
        par.type = b;
      }
    }
    if (!ok && release_ <= 19) {
      error(tparams ? missingName : pos,
            tparams ? "all type parameters must be named" : "mixed named and unnamed parameters");
    } else if (!ok && typeMissing) {
      error(pos_, tparams ? "missing type constraint" : "missing parameter type");
    } else if (!ok) {
      error(missingName, tparams ? "missing type parameter name" : "missing parameter name");
    }
  }
  if (release_ > 19) {
    // "..." only for the last parameter; one complaint per list.
    bool reported = false;
    // In "(a, b ...int)" both names share one Ellipsis. The entry for a is not the last, so it is
    // reported and gets a BadExpr, while b keeps its type. In results and type parameters no
    // position is allowed.
    for (size_t i = 0; i < list.size(); i++) {
      Expr* t = list[i].type;
      if (!is<Ellipsis>(t) || (!tparams && !results && i + 1 == list.size())) continue;
      if (!reported) {
        error(t->pos(), tparams || results ? "invalid use of ..." : "can only use ... with final parameter");
        reported = true;
      }
      BadExpr* b = make<BadExpr>();
      b->from = t->pos();
      b->to = t->end();
      list[i].type = b;
    }
  }

  size_t m = mark();
  if (named == 0) {
    // Each unnamed entry becomes a field of its own, without names.
    for (auto& par : list) {
      Field* f = make<Field>();
      f->type = par.type;
      push(f);
    }
    return take<Field>(m);
  }
  // Named parameters: consecutive names sharing a type make one field.
  size_t i = 0;
  // Types are compared as pointers, so only names that got their type from one place are grouped:
  // "a, b int, c int" gives the fields "a, b" and "c".
  while (i < list.size()) {
    size_t j = i;
    size_t nm = mark();
    Expr* typ = list[i].type;
    while (j < list.size() && list[j].type == typ) push(list[j++].name);
    Field* f = make<Field>();
    // The names must leave the scratch stack before the field is pushed, so that only fields
    // remain above m.
    f->names = take<Ident>(nm);
    f->type = typ;
    push(f);
    i = j;
  }
  return take<Field>(m);
}

// *params is always set to a list, even for "()". *tparams is null unless a list with at least one
// parameter was read. Without acceptTParams a "[" is left for expect to reject.
void Parser::parseParameters(bool acceptTParams, FieldList** tparams, FieldList** params, bool results) {
  *tparams = nullptr;
  if (acceptTParams && tok_ == Token::LBRACK) {
    Pos opening = pos_;
    next();
    // [T any](params)
    List<Field*> list = parseParameterList(nullptr, nullptr, Token::RBRACK);
    Pos rbrack = expect(Token::RBRACK);
    FieldList* tp = make<FieldList>();
    tp->opening = opening;
    tp->list = list;
    tp->closing = rbrack;
    *tparams = tp;
    if (tp->numFields() == 0) {
      error(tp->closing, "empty type parameter list");
      *tparams = nullptr;  // avoid follow-on errors
    }
  }
  Pos opening = expect(Token::LPAREN);
  List<Field*> fields;
  if (tok_ != Token::RPAREN) fields = parseParameterList(nullptr, nullptr, Token::RPAREN, results);
  Pos rparen = expect(Token::RPAREN);
  FieldList* p = make<FieldList>();
  p->opening = opening;
  p->list = fields;
  p->closing = rparen;
  *params = p;
}

// Returns null when there is no result. A single type without parentheses gets a list whose
// bracket positions are left unset. tryIdentOrType consumes nothing if, say, a function body
// follows.
FieldList* Parser::parseResult() {
  if (tok_ == Token::LPAREN) {
    FieldList *tp = nullptr, *results = nullptr;
    parseParameters(false, &tp, &results, true);
    return results;
  }
  if (Expr* typ = tryIdentOrType()) {
    Field* f = make<Field>();
    f->type = typ;
    FieldList* fl = make<FieldList>();
    fl->list = single<Field>(f);
    return fl;
  }
  return nullptr;
}

FuncType* Parser::parseFuncType() {
  Pos pos = expect(Token::FUNC);
  FieldList *tparams = nullptr, *params = nullptr;
  // Type parameters are accepted here just to give a clear error. They are then dropped, and the
  // FuncType is built without them.
  parseParameters(true, &tparams, &params);
  if (tparams) error(tparams->pos(), "function type must have no type parameters");
  FuncType* ft = make<FuncType>();
  ft->func = pos;
  ft->params = params;
  ft->results = parseResult();
  return ft;
}

// Reads a method or an embedded type. An empty name list in the result means embedded, and
// parseInterfaceType uses that to decide whether "|" may follow.
Field* Parser::parseMethodSpec() {
  CommentGroup* doc = leadComment_;
  List<Ident*> idents;
  Expr* typ = nullptr;
  Expr* x = parseTypeName(nullptr);
  if (Ident* ident = as<Ident>(x)) {
    if (tok_ == Token::LBRACK) {
      // generic method or embedded instantiated type
      Pos lbrack = pos_;
      next();
      exprLev_++;
      // "m[T any]" and "T[P, Q]" start alike, so the first item is read as an expression. A bare
      // name followed by neither a comma nor "]" must be a type parameter with its constraint.
      Expr* x2 = parseExpr();
      exprLev_--;
      if (Ident* name0 = as<Ident>(x2); name0 && tok_ != Token::COMMA && tok_ != Token::RBRACK) {
        // m[T any]: parsed for the message and for recovery.
        parseParameterList(name0, nullptr, Token::RBRACK);
        expect(Token::RBRACK);
        error(lbrack, "interface method must have no type parameters");
        FieldList *tp = nullptr, *params = nullptr;
        parseParameters(false, &tp, &params);
        FieldList* results = parseResult();
        // The method keeps its name, parameters and results, while its type parameters are
        // discarded after the error.
        idents = single<Ident>(ident);
        FuncType* ft = make<FuncType>();
        ft->params = params;
        ft->results = results;
        typ = ft;
      } else {
        // embedded instantiated type
        size_t m = mark();
        // The first argument was already read above, so it goes on the stack before the loop reads
        // the others. For "T[P]" no comma follows and the list has one entry.
        push(x2);
        if (atComma("type argument list", Token::RBRACK)) {
          exprLev_++;
          next();
          while (tok_ != Token::RBRACK && tok_ != Token::EOF_) {
            push(parseType());
            if (!atComma("type argument list", Token::RBRACK)) break;
            next();
          }
          exprLev_--;
        }
        List<Expr*> list = take<Expr>(m);
        Pos rbrack = expectClosing(Token::RBRACK, "type argument list");
        typ = packIndexExpr(ident, lbrack, list, rbrack);
      }
    } else if (tok_ == Token::LPAREN) {
      // ordinary method
      FieldList *tp = nullptr, *params = nullptr;
      parseParameters(false, &tp, &params);
      FieldList* results = parseResult();
      idents = single<Ident>(ident);
      FuncType* ft = make<FuncType>();
      ft->params = params;
      ft->results = results;
      typ = ft;
    } else {
      // embedded type
      typ = x;
    }
  } else {
    // embedded, possibly instantiated type
    typ = x;
    if (tok_ == Token::LBRACK) typ = parseTypeInstance(typ);
  }
  // The caller adds the line comment: more terms may follow with '|'.
  Field* f = make<Field>();
  f->doc = doc;
  f->names = idents;
  f->type = typ;
  return f;
}

// Builds a union that leans left: "A | B | C" becomes (A | B) | C. Pass nullptr to read the first
// term here, or a first term already parsed. Without a "|" the term comes back as it is.
Expr* Parser::embeddedElem(Expr* x) {
  if (x == nullptr) x = embeddedTerm();
  while (tok_ == Token::OR) {
    BinaryExpr* t = make<BinaryExpr>();
    t->opPos = pos_;
    t->op = Token::OR;
    next();
    t->x = x;
    t->y = embeddedTerm();
    x = t;
  }
  return x;
}

// Never returns null: a missing term gives a BadExpr over the skipped tokens, so a union always
// has both operands.
Expr* Parser::embeddedTerm() {
  if (tok_ == Token::TILDE) {
    UnaryExpr* t = make<UnaryExpr>();
    t->opPos = pos_;
    t->op = Token::TILDE;
    next();
    t->x = parseType();
    return t;
  }
  Expr* t = tryIdentOrType();
  if (t == nullptr) {
    Pos pos = pos_;
    errorExpected(pos, "~ term or type");
    advance(ExprEnd);
    BadExpr* b = make<BadExpr>();
    b->from = pos;
    b->to = pos_;
    return b;
  }
  return t;
}

InterfaceType* Parser::parseInterfaceType() {
  Pos pos = expect(Token::INTERFACE);
  Pos lbrace = expect(Token::LBRACE);
  size_t m = mark();
  while (true) {
    if (tok_ == Token::IDENT) {
      Field* f = parseMethodSpec();
      // Only an embedded type can go on with "|", as in "A | B". A method has a name and must end
      // here.
      if (f->names.empty()) f->type = embeddedElem(f->type);
      expectSemi();
      // Read only after expectSemi, because moving past the semicolon is what picks up a comment
      // at the end of the line.
      f->comment = lineComment_;
      push(f);
    } else if (tok_ == Token::TILDE) {
      Expr* typ = embeddedElem(nullptr);
      expectSemi();
      Field* f = make<Field>();
      f->type = typ;
      f->comment = lineComment_;
      push(f);
    } else if (Expr* t = tryIdentOrType()) {
      Expr* typ = embeddedElem(t);
      expectSemi();
      Field* f = make<Field>();
      f->type = typ;
      f->comment = lineComment_;
      push(f);
    } else {
      // No type starts here, normally because "}" was reached. Nothing was consumed, so expect
      // below can check the brace.
      break;
    }
  }
  List<Field*> list = take<Field>(m);
  Pos rbrace = expect(Token::RBRACE);
  InterfaceType* it = make<InterfaceType>();
  it->interface = pos;
  FieldList* fl = make<FieldList>();
  fl->opening = lbrace;
  fl->list = list;
  fl->closing = rbrace;
  // Holds methods and embedded elements alike, in source order. Elements have no names.
  it->methods = fl;
  return it;
}

MapType* Parser::parseMapType() {
  Pos pos = expect(Token::MAP);
  expect(Token::LBRACK);
  Expr* key = parseType();
  expect(Token::RBRACK);
  MapType* mt = make<MapType>();
  mt->map = pos;
  mt->key = key;
  mt->value = parseType();
  return mt;
}

ChanType* Parser::parseChanType() {
  Pos pos = pos_;
  // "chan T" keeps both directions and has no arrow position.
  uint8_t dir = SEND | RECV;
  Pos arrow = NoPos;
  if (tok_ == Token::CHAN) {
    next();
    // An arrow right after "chan" belongs to that channel, so "chan <-chan int" is a send-only
    // channel of "chan int", not a channel of receive-only channels.
    if (tok_ == Token::ARROW) {
      arrow = pos_;
      next();
      dir = SEND;
    }
  } else {
    arrow = expect(Token::ARROW);
    expect(Token::CHAN);
    dir = RECV;
  }
  ChanType* ct = make<ChanType>();
  ct->begin = pos;
  ct->arrow = arrow;
  ct->dir = dir;
  ct->value = parseType();
  return ct;
}

Expr* Parser::parseTypeInstance(Expr* typ) {
  Pos opening = expect(Token::LBRACK);
  exprLev_++;
  size_t m = mark();
  // The test for "]" admits a trailing comma, and the one for the end of the file stops the loop
  // when the bracket is never closed.
  while (tok_ != Token::RBRACK && tok_ != Token::EOF_) {
    push(parseType());
    if (!atComma("type argument list", Token::RBRACK)) break;
    next();
  }
  exprLev_--;
  List<Expr*> list = take<Expr>(m);
  Pos closing = expectClosing(Token::RBRACK, "type argument list");
  // "T[]" still gives an IndexExpr, with a BadExpr for what lies between the brackets. With "[" at
  // 10 and "]" at 11 that range is 11 to 11, so empty.
  if (list.empty()) {
    errorExpected(closing, "type argument list");
    IndexExpr* ix = make<IndexExpr>();
    ix->x = typ;
    ix->lbrack = opening;
    BadExpr* b = make<BadExpr>();
    b->from = opening + 1;
    b->to = closing;
    ix->index = b;
    ix->rbrack = closing;
    return ix;
  }
  return packIndexExpr(typ, opening, list, closing);
}

// Nested types come back through here, so this one place bounds their depth. Null means that no
// type starts at the current token, which is then neither consumed nor reported.
Expr* Parser::tryIdentOrType() {
  return deepCall([&] {
    incNest();
    Expr* t = tryIdentOrType0();
    decNest();
    return t;
  });
}

Expr* Parser::tryIdentOrType0() {
  switch (tok_) {
    case Token::IDENT: {
      Expr* typ = parseTypeName(nullptr);
      if (tok_ == Token::LBRACK) typ = parseTypeInstance(typ);
      return typ;
    }
    case Token::LBRACK: {
      Pos lbrack = expect(Token::LBRACK);
      return parseArrayType(lbrack, nullptr);
    }
    case Token::STRUCT: return parseStructType();
    case Token::MUL: return parsePointerType();
    case Token::FUNC: return parseFuncType();
    case Token::INTERFACE: return parseInterfaceType();
    case Token::MAP: return parseMapType();
    case Token::CHAN:
    case Token::ARROW:
      return parseChanType();
    case Token::LPAREN: {
      Pos lparen = pos_;
      next();
      // Parentheses are kept as a node of their own, so the tree still shows that they were
      // written.
      ParenExpr* p = make<ParenExpr>();
      p->lparen = lparen;
      p->x = parseType();
      p->rparen = expect(Token::RPAREN);
      return p;
    }
    default:
      return nullptr;
  }
}

}  // namespace gosrc::detail
