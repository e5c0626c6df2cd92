#include "gosrc/parser.h"

#include "base/filepath.h"
#include "base/fs.h"
#include "base/quote.h"
#include "base/strings.h"
#include "base/unicode.h"
#include "base/utf8.h"
#include "gosrc/parser_impl.h"
#include "gosrc/release.h"
#include "gosrc/stack.h"

namespace gosrc {

namespace detail {

Parser::Parser(Arena& arena, TokenFile* file, std::string_view src, unsigned mode, bool headerComments)
    : arena_(arena), file_(file), src_(src), mode_(mode), headerComments_(headerComments), release_(release()) {
  unsigned m = (mode & ParseComments) || headerComments ? unsigned{Scanner::ScanComments} : 0u;
  scanner_.init(
      file, src, [this](const Position& pos, const std::string& msg) { errors_.add(pos, msg); }, m, &arena);
  scratch_.reserve(256);
  next();
}

// ---- Tokens and comments

Comment* Parser::consumeComment(int* endline) {
  // A /*-style comment may end on a later line than it starts.
  *endline = line(pos_);
  if (lit_.size() > 1 && lit_[1] == '*') {
    for (char c : lit_)
      if (c == '\n') (*endline)++;
  }
  Comment* c = make<Comment>();
  c->slash = pos_;
  c->text = lit_;
  next0();
  return c;
}

CommentGroup* Parser::consumeCommentGroup(int n, int* endline) {
  size_t m = mark();
  *endline = line(pos_);
  while (tok_ == Token::COMMENT && line(pos_) <= *endline + n) {
    push(consumeComment(endline));
  }
  CommentGroup* g = make<CommentGroup>();
  g->list = take<Comment>(m);
  comments_.push_back(g);
  return g;
}

void Parser::next() {
  leadComment_ = nullptr;
  lineComment_ = nullptr;
  Pos prev = pos_;
  next0();
  if (tok_ == Token::COMMENT) {
    CommentGroup* comment = nullptr;
    int endline = 0;
    if (line(pos_) == line(prev)) {
      // On the same line as the previous token: not a lead comment, but
      // maybe a line comment.
      comment = consumeCommentGroup(0, &endline);
      if (line(pos_) != endline || tok_ == Token::EOF_) lineComment_ = comment;
    }
    endline = -1;
    while (tok_ == Token::COMMENT) comment = consumeCommentGroup(1, &endline);
    if (endline + 1 == line(pos_)) leadComment_ = comment;
  }
}

// ---- Errors

void Parser::error(Pos pos, const std::string& msg) {
  Position epos = file_->position(pos);
  // Without AllErrors, keep one error per line and stop after ten.
  if ((mode_ & AllErrors) == 0) {
    size_t n = errors_.size();
    if (n > 0 && errors_.back().pos.line == epos.line) return;
    if (n > 10) throw Bailout{};
  }
  errors_.add(std::move(epos), msg);
}

void Parser::errorExpected(Pos pos, std::string msg) {
  msg = "expected " + msg;
  if (pos == pos_) {
    // At the current token: say what was found.
    if (tok_ == Token::SEMICOLON && lit_ == "\n") {
      msg += ", found newline";
    } else if (isLiteral(tok_)) {
      msg += ", found ";
      msg += lit_;
    } else {
      msg += ", found '";
      msg += tokenString(tok_);
      msg += "'";
    }
  }
  error(pos, msg);
}

Pos Parser::expect(Token tok) {
  Pos pos = pos_;
  if (tok_ != tok) errorExpected(pos, "'" + std::string(tokenString(tok)) + "'");
  next();  // make progress
  return pos;
}

Pos Parser::expect2(Token tok) {
  Pos pos = NoPos;
  if (tok_ == tok) {
    pos = pos_;
  } else {
    errorExpected(pos_, "'" + std::string(tokenString(tok)) + "'");
  }
  next();
  return pos;
}

Pos Parser::expectClosing(Token tok, const char* context) {
  if (tok_ != tok && tok_ == Token::SEMICOLON && lit_ == "\n") {
    error(pos_, std::string("missing ',' before newline in ") + context);
    next();
  }
  return expect(tok);
}

void Parser::expectSemi() {
  // A semicolon may be left out before a closing ')' or '}'.
  if (tok_ == Token::RPAREN || tok_ == Token::RBRACE) return;
  switch (tok_) {
    case Token::COMMA:
      // A ',' in place of a ';' is accepted with a complaint.
      errorExpected(pos_, "';'");
      next();
      break;
    case Token::SEMICOLON:
      next();
      break;
    default:
      errorExpected(pos_, "';'");
      advance(StmtStart);
  }
}

bool Parser::atComma(const char* context, Token follow) {
  if (tok_ == Token::COMMA) return true;
  if (tok_ != follow) {
    std::string msg = "missing ','";
    if (tok_ == Token::SEMICOLON && lit_ == "\n") msg += " before newline";
    error(pos_, msg + " in " + context);
    return true;  // "insert" the comma and go on
  }
  return false;
}

namespace {

bool inSet(SyncSet s, Token t) {
  switch (s) {
    case StmtStart:
      switch (t) {
        case Token::BREAK: case Token::CONST: case Token::CONTINUE: case Token::DEFER:
        case Token::FALLTHROUGH: case Token::FOR: case Token::GO: case Token::GOTO: case Token::IF:
        case Token::RETURN: case Token::SELECT: case Token::SWITCH: case Token::TYPE: case Token::VAR:
          return true;
        default:
          return false;
      }
    case DeclStart:
      return t == Token::CONST || t == Token::TYPE || t == Token::VAR;
    case DeclOrImportStart:
      return t == Token::CONST || t == Token::TYPE || t == Token::VAR || t == Token::IMPORT;
    case ExprEnd:
      switch (t) {
        case Token::COMMA: case Token::COLON: case Token::SEMICOLON: case Token::RPAREN:
        case Token::RBRACK: case Token::RBRACE:
          return true;
        default:
          return false;
      }
  }
  return false;
}

}  // namespace

void Parser::advance(SyncSet to) {
  for (; tok_ != Token::EOF_; next()) {
    if (inSet(to, tok_)) {
      // Stop only after progress since the last sync, or within ten calls
      // without progress; otherwise skip a token so recovery cannot loop.
      if (pos_ == syncPos_ && syncCnt_ < 10) {
        syncCnt_++;
        return;
      }
      if (pos_ > syncPos_) {
        syncPos_ = pos_;
        syncCnt_ = 0;
        return;
      }
    }
  }
}

Pos Parser::safePos(Pos pos) const {
  // End positions computed as token + 1 can lie past EOF after errors.
  int off = pos - file_->base();
  if (off < 0 || off > file_->size()) return file_->base() + file_->size();
  return pos;
}

void Parser::incNest() {
  nestLev_++;
  if (nestLev_ > 100000) {
    error(pos_, "exceeded max nesting depth");
    throw Bailout{};
  }
}

// ---- Identifiers

Ident* Parser::newIdent(Pos pos, std::string_view name) {
  Ident* id = make<Ident>();
  id->namePos = pos;
  id->name = name;
  return id;
}

Ident* Parser::parseIdent() {
  Pos pos = pos_;
  std::string_view name = "_";
  if (tok_ == Token::IDENT) {
    name = lit_;
    next();
  } else {
    expect(Token::IDENT);
  }
  return newIdent(pos, name);
}

List<Ident*> Parser::parseIdentList() {
  size_t m = mark();
  push(parseIdent());
  while (tok_ == Token::COMMA) {
    next();
    push(parseIdent());
  }
  return take<Ident>(m);
}

List<Expr*> Parser::parseExprList() {
  size_t m = mark();
  push(checkExpr(parseExpr()));
  while (tok_ == Token::COMMA) {
    next();
    push(checkExpr(parseExpr()));
  }
  return take<Expr>(m);
}

List<Expr*> Parser::parseList(bool inRhs) {
  bool old = inRhs_;
  inRhs_ = inRhs;
  List<Expr*> list = parseExprList();
  inRhs_ = old;
  return list;
}

// ---- Declarations

Spec* Parser::parseSpec(SpecKind kind, CommentGroup* doc, Token keyword, int iota) {
  switch (kind) {
    case ImportSpecs: return parseImportSpec(doc);
    case ValueSpecs: return parseValueSpec(doc, keyword, iota);
    case TypeSpecs: return parseTypeSpec(doc);
  }
  return nullptr;
}

namespace {

bool isValidImport(std::string_view lit) {
  static constexpr std::string_view illegal = "!\"#$%&'()*,:;<=>?[\\]^{|}`";
  auto uq = base::unquote(lit);  // the scanner accepted it as a literal
  if (!uq.ok()) return false;
  const std::string& s = uq.value();
  size_t i = 0;
  while (i < s.size()) {
    auto d = base::utf8::decodeRune(s, i);
    int32_t r = d.r;
    if (!base::unicode::isGraphic(r) || base::unicode::isSpace(r) || r == 0xFFFD ||
        (r < 0x80 && illegal.find(static_cast<char>(r)) != std::string_view::npos))
      return false;
    i += d.size;
  }
  return !s.empty();
}

}  // namespace

BasicLit* Parser::parseBasicLit() {
  BasicLit* x = make<BasicLit>();
  x->valuePos = pos_;
  x->litKind = tok_;
  x->value = lit_;
  x->valueEnd = litEnd(pos_, lit_);
  next();
  return x;
}

// Later releases record where a raw string that lost carriage returns ends
// in the source; go1.19 and literals as written end after their value.
Pos Parser::litEnd(Pos pos, std::string_view value) const {
  if (release_ <= 19 || value.empty() || value[0] != '`') return NoPos;
  size_t start = static_cast<size_t>(file_->offset(pos));
  size_t close = src_.find('`', start + 1);
  if (close == std::string_view::npos || close - start + 1 == value.size()) return NoPos;
  return file_->pos(static_cast<int>(close + 1));
}

Spec* Parser::parseImportSpec(CommentGroup* doc) {
  Ident* ident = nullptr;
  if (tok_ == Token::PERIOD) {
    ident = newIdent(pos_, ".");
    next();
  } else if (tok_ == Token::IDENT) {
    ident = parseIdent();
  }
  Pos pos = pos_;
  std::string_view path;
  if (tok_ == Token::STRING) {
    path = lit_;
    // Later releases leave the path's contents to the type checker.
    if (release_ <= 19 && !isValidImport(path)) error(pos, "invalid import path: " + std::string(path));
    next();
  } else if (release_ <= 19) {
    expect(Token::STRING);
  } else if (tok_ == Token::INT || tok_ == Token::FLOAT || tok_ == Token::IMAG || tok_ == Token::CHAR) {
    error(pos, "import path must be a string");
    next();
  } else {
    error(pos, "missing import path");
    advance(ExprEnd);
  }
  expectSemi();  // before reading lineComment_

  ImportSpec* spec = make<ImportSpec>();
  spec->doc = doc;
  spec->name = ident;
  BasicLit* lit = make<BasicLit>();
  lit->valuePos = pos;
  lit->litKind = Token::STRING;
  lit->value = path;
  lit->valueEnd = litEnd(pos, path);
  spec->path = lit;
  spec->comment = lineComment_;
  imports_.push_back(spec);
  return spec;
}

Spec* Parser::parseValueSpec(CommentGroup* doc, Token keyword, int iota) {
  Pos pos = pos_;
  List<Ident*> idents = parseIdentList();
  Expr* typ = tryIdentOrType();
  // Later releases want a variable's type where no "=" follows, and leave
  // missing constant values to the type checker.
  if (release_ > 19 && keyword == Token::VAR && typ == nullptr && tok_ != Token::ASSIGN) typ = parseType();
  List<Expr*> values;
  // An initialization is always accepted, for more tolerant parsing.
  if (tok_ == Token::ASSIGN) {
    next();
    values = parseList(true);
  }
  expectSemi();
  if (release_ <= 19 && keyword == Token::VAR) {
    if (typ == nullptr && values.empty()) error(pos, "missing variable type or initialization");
  } else if (release_ <= 19 && keyword == Token::CONST) {
    if (values.empty() && (iota == 0 || typ != nullptr)) error(pos, "missing constant value");
  }
  ValueSpec* spec = make<ValueSpec>();
  spec->doc = doc;
  spec->names = idents;
  spec->type = typ;
  spec->values = values;
  spec->comment = lineComment_;
  return spec;
}

void Parser::parseGenericType(TypeSpec* spec, Pos openPos, Ident* name0, Expr* typ0) {
  List<Field*> list = parseParameterList(name0, typ0, Token::RBRACK);
  Pos closePos = expect(Token::RBRACK);
  FieldList* tp = make<FieldList>();
  tp->opening = openPos;
  tp->list = list;
  tp->closing = closePos;
  spec->typeParams = tp;
  // Whether aliases may have type parameters is the type checker's call.
  if (tok_ == Token::ASSIGN) {
    spec->assign = pos_;
    next();
  }
  spec->type = parseType();
}


// "[P C" read as an expression: the name P and the constraint C it stands
// for, or nullptr when x does not split so. P*C splits when C is a type
// element, P(C) likewise, and P*C|D... when its left operand splits with
// the right one's help; force (more parameters follow) splits every such
// form.
Ident* Parser::splitTypeParam(Expr* x, bool force, Expr** constraint) {
  *constraint = nullptr;
  if (auto* id = as<Ident>(x)) return id;
  if (auto* b = as<BinaryExpr>(x)) {
    if (b->op == Token::MUL) {
      auto* name = as<Ident>(b->x);
      if (name == nullptr || !(force || isTypeElem(b->y))) return nullptr;
      StarExpr* s = make<StarExpr>();
      s->star = b->opPos;
      s->x = b->y;
      *constraint = s;
      return name;
    }
    if (b->op == Token::OR) {
      Expr* lhs = nullptr;
      Ident* name = splitTypeParam(b->x, force || isTypeElem(b->y), &lhs);
      if (name == nullptr || lhs == nullptr) return nullptr;
      BinaryExpr* u = make<BinaryExpr>();
      *u = *b;
      u->x = lhs;
      *constraint = u;
      return name;
    }
    return nullptr;
  }
  if (auto* c = as<CallExpr>(x)) {
    auto* name = as<Ident>(c->fun);
    if (name == nullptr || c->args.size() != 1 || isValid(c->ellipsis) || !(force || isTypeElem(c->args[0]))) {
      return nullptr;
    }
    *constraint = c->args[0];
    return name;
  }
  return nullptr;
}

Spec* Parser::parseTypeSpec(CommentGroup* doc) {
  Ident* name = parseIdent();
  TypeSpec* spec = make<TypeSpec>();
  spec->doc = doc;
  spec->name = name;

  if (tok_ == Token::LBRACK) {
    // An array or slice type, or a type parameter list.
    Pos lbrack = pos_;
    next();
    if (tok_ == Token::IDENT) {
      // A name followed by "[" can only start a type parameter list with an
      // array or slice constraint (an index expression is never a constant
      // length); otherwise parse the whole expression and look at it.
      Expr* x = parseIdent();
      if (tok_ != Token::LBRACK) {
        exprLev_++;
        Expr* lhs = parsePrimaryExpr(x);
        x = parseBinaryExpr(lhs, LowestPrec + 1, false);
        exprLev_--;
      }
      // A lone name before "]" is an array length; otherwise the
      // expression may read as a name and its constraint.
      Expr* ptype = nullptr;
      Ident* pname = splitTypeParam(x, tok_ == Token::COMMA, &ptype);
      if (pname != nullptr && ptype == nullptr && tok_ == Token::RBRACK) pname = nullptr;
      if (pname) {
        parseGenericType(spec, lbrack, pname, ptype);
      } else {
        spec->type = parseArrayType(lbrack, x);
      }
    } else {
      spec->type = parseArrayType(lbrack, nullptr);
    }
  } else {
    if (tok_ == Token::ASSIGN) {
      spec->assign = pos_;
      next();
    }
    spec->type = parseType();
  }
  expectSemi();
  spec->comment = lineComment_;
  return spec;
}

GenDecl* Parser::parseGenDecl(Token keyword, SpecKind kind) {
  CommentGroup* doc = leadComment_;
  Pos pos = expect(keyword);
  Pos lparen = NoPos, rparen = NoPos;
  size_t m = mark();
  if (tok_ == Token::LPAREN) {
    lparen = pos_;
    next();
    for (int iota = 0; tok_ != Token::RPAREN && tok_ != Token::EOF_; iota++) {
      push(parseSpec(kind, leadComment_, keyword, iota));
    }
    rparen = expect(Token::RPAREN);
    expectSemi();
  } else {
    push(parseSpec(kind, nullptr, keyword, 0));
  }
  GenDecl* d = make<GenDecl>();
  d->doc = doc;
  d->tokPos = pos;
  d->tok = keyword;
  d->lparen = lparen;
  d->specs = take<Spec>(m);
  d->rparen = rparen;
  return d;
}

FuncDecl* Parser::parseFuncDecl() {
  CommentGroup* doc = leadComment_;
  Pos pos = expect(Token::FUNC);
  FieldList* recv = nullptr;
  if (tok_ == Token::LPAREN) {
    FieldList* unused = nullptr;
    parseParameters(false, &unused, &recv);
  }
  Ident* ident = parseIdent();
  FieldList* tparams = nullptr;
  FieldList* params = nullptr;
  parseParameters(true, &tparams, &params);
  if (recv && tparams) {
    // Parsed anyway, for a better message and recovery.
    error(tparams->opening, "method must have no type parameters");
    tparams = nullptr;
  }
  FieldList* results = parseResult();

  BlockStmt* body = nullptr;
  switch (tok_) {
    case Token::LBRACE:
      exprLev_++;
      body = parseBody();
      exprLev_--;
      expectSemi();
      break;
    case Token::SEMICOLON:
      next();
      if (tok_ == Token::LBRACE) {
        // The opening { of the body on the next line.
        error(pos_, "unexpected semicolon or newline before {");
        exprLev_++;
        body = parseBody();
        exprLev_--;
        expectSemi();
      }
      break;
    default:
      expectSemi();
  }
  FuncType* ft = make<FuncType>();
  ft->func = pos;
  ft->typeParams = tparams;
  ft->params = params;
  ft->results = results;
  FuncDecl* d = make<FuncDecl>();
  d->doc = doc;
  d->recv = recv;
  d->name = ident;
  d->type = ft;
  d->body = body;
  return d;
}

Decl* Parser::parseDecl(SyncSet sync) {
  switch (tok_) {
    case Token::CONST:
    case Token::VAR:
      return parseGenDecl(tok_, ValueSpecs);
    case Token::TYPE:
      return parseGenDecl(tok_, TypeSpecs);
    case Token::FUNC:
      return parseFuncDecl();
    default: {
      Pos pos = pos_;
      errorExpected(pos, "declaration");
      advance(sync);
      BadDecl* d = make<BadDecl>();
      d->from = pos;
      d->to = pos_;
      return d;
    }
  }
}

File* Parser::parseFile() {
  // Errors on the first token: most likely not Go source at all.
  if (!errors_.empty()) return nullptr;

  CommentGroup* doc = leadComment_;
  // The //go:build lines before the package clause set the file's language
  // version, so they are kept in every mode; without ParseComments no other
  // comment is.
  size_t lines = mark();
  for (CommentGroup* g : comments_)
    for (Comment* c : g->list)
      if (base::hasPrefix(c->text, "//go:build")) push(c);
  List<Comment*> buildLines = take<Comment>(lines);
  if ((mode_ & ParseComments) == 0) {
    comments_.clear();
    doc = nullptr;
    scanner_.setScanComments(false);
  }
  Pos pos = expect(Token::PACKAGE);
  // The package name is in no scope.
  Ident* ident = parseIdent();
  if (ident->name == "_" && (mode_ & DeclarationErrors)) error(pos_, "invalid package name _");
  expectSemi();
  if (!errors_.empty()) return nullptr;

  size_t m = mark();
  if ((mode_ & PackageClauseOnly) == 0) {
    while (tok_ == Token::IMPORT) push(parseGenDecl(Token::IMPORT, ImportSpecs));
    if ((mode_ & ImportsOnly) == 0) {
      bool lateImport = false;
      while (tok_ != Token::EOF_) {
        // Later releases take a late import declaration for one, with a
        // single complaint.
        if (tok_ == Token::IMPORT && release_ > 19) {
          if (!lateImport) error(pos_, "imports must appear before other declarations");
          lateImport = true;
          push(parseGenDecl(Token::IMPORT, ImportSpecs));
          continue;
        }
        push(parseDecl(release_ > 19 ? DeclOrImportStart : DeclStart));
      }
    }
  }
  File* f = make<File>();
  f->doc = doc;
  f->package = pos;
  f->buildLines = buildLines;
  f->name = ident;
  f->decls = take<Decl>(m);
  f->imports = List<ImportSpec*>::from(arena_, imports_);
  f->comments = List<CommentGroup*>::from(arena_, comments_);
  return f;
}

Expr* Parser::parseExprOnly() {
  Expr* x = parseRhsOrType();
  // A trailing inserted semicolon is fine; anything else is not.
  if (tok_ == Token::SEMICOLON && lit_ == "\n") next();
  expect(Token::EOF_);
  return x;
}

}  // namespace detail

// ---- Entry points

base::Error ParseResult::err() const {
  if (readError) return readError;
  return errors.err();
}

namespace {

File* emptyFile(Arena& a) {
  File* f = a.make<File>();
  f->name = a.make<Ident>();
  f->scope = a.make<Scope>();
  return f;
}

}  // namespace

ParseResult parseFile(FileSet& fset, std::string_view filename, std::string_view src, unsigned mode) {
  ParseResult res;
  auto arena = std::make_unique<Arena>();
  std::string_view text = arena->copy(src);
  TokenFile* tf = fset.addFile(std::string(filename), -1, static_cast<int>(text.size()));
  tf->setSource(text);
  detail::Parser p(*arena, tf, text, mode, true);
  File* f = nullptr;
  try {
    f = deepCall([&] { return p.parseFile(); });
    if (f && (mode & SkipObjectResolution) == 0) {
      std::function<void(Pos, const std::string&)> declErr;
      if (mode & DeclarationErrors) {
        declErr = [&](Pos pos, const std::string& msg) { p.reportError(pos, msg); };
      }
      Pos errPos = NoPos;
      if (!resolveFile(f, *arena, tf, declErr, &errPos)) {
        p.errors().add(tf->position(errPos), "exceeded max scope depth during object resolution");
        f = nullptr;
      }
    }
  } catch (const detail::Bailout&) {
    f = nullptr;
  }
  if (f == nullptr) f = emptyFile(*arena);
  res.errors = std::move(p.errors());
  res.errors.sort();
  res.file = f;
  fset.keep(std::move(arena));
  return res;
}

ParseResult parseFile(FileSet& fset, std::string_view filename, unsigned mode) {
  auto src = base::readFile(std::string(filename));
  if (!src.ok()) {
    ParseResult res;
    res.readError = src.error();
    return res;
  }
  return parseFile(fset, filename, src.value(), mode);
}

ExprResult parseExprFrom(FileSet& fset, std::string_view filename, std::string_view src, unsigned mode) {
  ExprResult res;
  auto arena = std::make_unique<Arena>();
  std::string_view text = arena->copy(src);
  TokenFile* tf = fset.addFile(std::string(filename), -1, static_cast<int>(text.size()));
  tf->setSource(text);
  detail::Parser p(*arena, tf, text, mode);
  try {
    res.expr = deepCall([&] { return p.parseExprOnly(); });
  } catch (const detail::Bailout&) {
    res.expr = nullptr;
  }
  if (res.expr == nullptr) {
    BadExpr* b = arena->make<BadExpr>();
    b->from = tf->base();
    b->to = tf->base() + tf->size();
    res.expr = b;
  }
  res.errors = std::move(p.errors());
  res.errors.sort();
  fset.keep(std::move(arena));
  return res;
}

ExprResult parseExpr(std::string_view src) {
  static FileSet* fset = new FileSet();  // lives until exit, like the trees
  return parseExprFrom(*fset, "", src, 0);
}

DirResult parseDir(FileSet& fset, const std::string& dir, const std::function<bool(const base::FileInfo&)>& filter,
                   unsigned mode) {
  DirResult res;
  auto list = base::readDir(dir);
  if (!list.ok()) {
    res.first = list.error();
    return res;
  }
  for (const base::DirEntry& d : list.value()) {
    if (d.isDir() || !base::hasSuffix(d.name, ".go")) continue;
    std::string path = base::filepath::join(dir, d.name);
    if (filter) {
      auto info = base::lstat(path);
      if (!info.ok()) {
        res.first = info.error();
        return res;
      }
      if (!filter(info.value())) continue;
    }
    ParseResult r = parseFile(fset, path, mode);
    if (r.ok()) {
      std::string name(r.file->name->name);
      Package*& pkg = res.pkgs[name];
      if (pkg == nullptr) {
        pkg = fset.arena().make<Package>();
        pkg->name = name;
      }
      pkg->files[path] = r.file;
    } else if (!res.first) {
      res.first = r.err();
    }
  }
  return res;
}

}  // namespace gosrc
