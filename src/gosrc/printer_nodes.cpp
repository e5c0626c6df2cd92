// Node printing: the layout decisions for expressions, statements and
// declarations (line breaks kept from the source, columns, one-line bodies).
#include <cmath>
#include <vector>

#include "gosrc/printer_impl.h"
#include "gosrc/stack.h"

namespace gosrc::printer_detail {

namespace {

// Prints Go syntax trees by walking their nodes and queuing white space, tokens and source
// positions on the Printer. Dispatch runs from file through declList and decl to stmt and expr1,
// which call each other wherever statements and expressions nest. Layout is decided on the way:
// source line numbers tell where breaks go, nodeSize and bodySize tell whether something fits on
// one line, and precedence and depth set the blanks around binary operators. The code depends on
// pos_ being moved with at before a token is printed, because linebreak measures from pos_.line.
// An indent opened by a break has to be closed by the same construct or, for method calls, by its
// caller.
template <typename T>
const T* cast(const Node* n) {
  // The cast is unchecked, so the caller has to have matched n->kind first, as the switches in
  // expr1, stmt and decl do.
  return static_cast<const T*>(n);
}

// The list must not be empty; exprList has returned for an empty list before it calls this.
Pos endOfList(const List<Expr*>& l) { return l.back()->end(); }

}  // namespace

// Prints the line breaks needed to get to line, at least min and at most
// kMaxNewlines; newSection makes the first a form feed, which ends the
// alignment above. Returns the number of breaks.
int Printer::linebreak(int line, int min, WS w, bool newSection) {
  // With pos_.line at 7 and line at 10 this asks for three breaks, before the cap. If line is not
  // ahead of pos_.line, n is zero or negative and min decides alone, so callers passing min 1 get
  // a break even for nodes without a usable position.
  int n = std::min(line - pos_.line, kMaxNewlines);
  if (n < min) n = min;
  int nbreaks = 0;
  if (n > 0) {
    // w is queued only when a break follows. A caller that passes Indent can therefore take a
    // nonzero result as the sign that it owes an Unindent.
    ws(w);
    if (newSection) {
      ws(Formfeed);
      n--;
      // The form feed counts as two, so one break in a new section returns 2 while one plain
      // newline returns 1. exprList relies on this: its test for more than one break also catches
      // every new section.
      nbreaks = 2;
    }
    nbreaks += n;
    for (; n > 0; n--) ws(Newline);
  }
  return nbreaks;
}

// The printed width of n when it fits on one line of at most maxSize
// characters; otherwise more than maxSize. The
// decision must not depend on the surrounding layout, so n is printed alone
// in raw format.
int Printer::nodeSize(const Node* n, int maxSize) {
  // The size table is shared with the nested printers below, so a node inside an already measured
  // one is looked up instead of being printed again. Without it, nested literals would be rendered
  // once more for each level around them.
  auto it = sizes_->find(n);
  if (it != sizes_->end()) return it->second;
  // The answer for "does not fit" is stored before the trial print and stays there unless the
  // width turns out to be within maxSize.
  int size = maxSize + 1;
  (*sizes_)[n] = size;
  PrinterConfig cfg;
  // Of the caller's modes only NormalizeNumbers is carried over, since it can change the text of a
  // literal and so its width.
  cfg.mode = PrinterConfig::RawFormat | (cfg_.mode & PrinterConfig::NormalizeNumbers);
  cfg.comments = cfg_.comments;
  Printer sub(fset_, cfg, sizes_);
  sub.formatDocComments_ = false;
  sub.printNode(n, nullptr);
  int width = sub.rawWidth();
  // A negative width counts as not fitting, just like one above maxSize.
  if (width >= 0 && width <= maxSize) {
    size = width;
    (*sizes_)[n] = size;
  }
  return size;
}

// Counts source lines, both ends included, so a node on a single line gives 1. Without valid
// positions the result is kInfinity, which callers treat as spanning many lines.
int Printer::numLines(const Node* n) const {
  Pos from = n->pos();
  if (isValid(from)) {
    Pos to = n->end();
    if (isValid(to)) return lineFor(to) - lineFor(from) + 1;
  }
  return kInfinity;
}

// Estimates the width of a body if its statements were joined on one line. A body that spans
// source lines, or holds more than five statements, gets maxSize + 1, so a body the source wrote
// over several lines is not pulled together. Statements of width 10 and 20 give 10 + 2 + 20 = 32,
// plus whatever comments before the closing brace need. The result may exceed maxSize by more than
// one, so compare it, don't test for equality.
int Printer::bodySize(const BlockStmt* b, int maxSize) {
  Pos pos1 = b->pos(), pos2 = b->rbrace;
  if (isValid(pos1) && isValid(pos2) && lineFor(pos1) != lineFor(pos2)) return maxSize + 1;
  if (b->list.size() > 5) return maxSize + 1;
  int size = commentSizeBefore(locFor(pos2));
  for (size_t i = 0; i < b->list.size(); i++) {
    if (size > maxSize) break;
    if (i > 0) size += 2;  // "; "
    size += nodeSize(b->list[i], maxSize);
  }
  return size;
}

// Gives the output columns written since startOutCol, as long as printing is still on the source
// line of startPos. Once the header has wrapped, or has no position, kInfinity makes funcBody
// reject the one-line form. funcBody adds a body size to the result, so kInfinity must leave room
// for that in an int.
int Printer::distanceFrom(Pos startPos, int startOutCol) {
  if (isValid(startPos) && pos_.valid() && locFor(startPos).line == pos_.line) {
    return out_.column - startOutCol;
  }
  return kInfinity;
}

// ---- lists

void Printer::identList(const List<Ident*>& list, bool indent) {
  List<Expr*> xs;
  xs.data = reinterpret_cast<Expr**>(list.data);
  xs.len = list.len;
  xs.cap = list.cap;
  // Both positions are NoPos, so exprList never takes its one-line shortcut, puts no break before
  // the first name and adds no trailing comma. Pass indent as false when the caller has already
  // indented, or the names would go in twice.
  exprList(NoPos, xs, 1, indent ? 0u : static_cast<unsigned>(NoIndent), NoPos, false);
}

// Prints list with the line breaks of the source. Elements that fit on a
// line align in columns (keys of key/value pairs in their own column)
// unless their sizes differ too much, which starts a new section.
void Printer::exprList(Pos prev0, const List<Expr*>& list, int depth, unsigned mode, Pos next0,
                       bool isIncomplete) {
  if (list.empty()) {
    if (isIncomplete) {
      Loc prev = locFor(prev0), next = locFor(next0);
      // A block comment is used when both braces share a line. Otherwise a line comment is
      // printed, and the newline after it is needed to keep the closing token out of the comment.
      if (prev.valid() && prev.line == next.line) {
        text("/* contains filtered or unexported fields */");
      } else {
        ws(Newline);
        ws(Indent);
        text("// contains filtered or unexported fields");
        ws(Unindent);
        ws(Newline);
      }
    }
    return;
  }
  Loc prev = locFor(prev0), next = locFor(next0);
  int line = lineFor(list[0]->pos());
  int endLine = lineFor(endOfList(list));
  // The shortcut needs the opening token, the first element and the end of the last element on one
  // line. An invalid prev, as for identifier lists and return values, goes through the general
  // loop instead.
  if (prev.valid() && prev.line == line && line == endLine) {
    for (size_t i = 0; i < list.size(); i++) {
      if (i > 0) {
        // The comma takes the position of the next element, for comments.
        at(list[i]->pos());
        tok(Token::COMMA);
        ws(Blank);
      }
      expr0(list[i], depth);
    }
    if (isIncomplete) {
      tok(Token::COMMA);
      ws(Blank);
      text("/* contains filtered or unexported fields */");
    }
    return;
  }

  // w is the indent still to be issued. When a linebreak queues it, w becomes Ignore, and both
  // exits below read Ignore as "an Unindent is due". With NoIndent w starts out as Ignore, which
  // is why those exits test the mode as well.
  WS w = (mode & NoIndent) ? Ignore : Indent;
  // The first break is a form feed: this section must not depend on the
  // formatting before it.
  int prevBreak = -1;
  if (prev.valid() && prev.line < line && linebreak(line, 0, w, true) > 0) {
    w = Ignore;
    prevBreak = 0;
  }
  int size = 0;
  // Alignment breaks when an element's size is far from the geometric mean
  // of the sizes before it.
  double lnsum = 0;
  int count = 0;
  int prevLine = prev.line;
  for (size_t i = 0; i < list.size(); i++) {
    const Expr* x = list[i];
    line = lineFor(x->pos());
    // A new section is the default; alignment goes on only if both this element and the one before
    // it have a known size.
    bool useFF = true;
    int prevSize = size;
    constexpr int kLarge = 1000000;
    size = nodeSize(x, kLarge);
    const KeyValueExpr* pair = as<KeyValueExpr>(x);
    // For a pair only the key is measured, because the keys are what share a column. A size of 0
    // means unknown: it is used when the element does not fit on a line or the list has no valid
    // position on either side.
    if (size <= kLarge && prev.valid() && next.valid()) {
      if (pair) size = nodeSize(pair->key, kLarge);
    } else {
      size = 0;
    }
    if (prevSize > 0 && size > 0) {
      constexpr int kSmall = 40;
      // Two small neighbours stay aligned whatever their ratio. The count test also keeps the
      // division below from running with zero sizes in the group.
      if (count == 0 || (prevSize <= kSmall && size <= kSmall)) {
        useFF = false;
      } else {
        constexpr double r = 2.5;
        // The mean is taken through logarithms, over the sizes since the last section or blank
        // line. After 10 and 10, a size of 60 has ratio 6 and starts a section; 100 followed by 38
        // gives 0.38, and 2.5 * 0.38 = 0.95 starts one too. After a lone 30, a size of 50 has
        // ratio 1.67 and stays aligned.
        double geomean = std::exp(lnsum / count);
        double ratio = size / geomean;
        useFF = r * ratio <= 1 || r <= ratio;
      }
    }
    // A break needs a known line for the previous element's end and a later one for this element.
    // Unknown lines are 0 or less and keep the list together.
    bool needsLinebreak = 0 < prevLine && prevLine < line;
    if (i > 0) {
      // With a break due, the comma does not take the next element's position: linebreak below has
      // to measure from the end of the previous element.
      if (!needsLinebreak) at(x->pos());
      tok(Token::COMMA);
      bool needsBlank = true;
      if (needsLinebreak) {
        // A section also starts if the previous element had no break in front of it. With
        // prevBreak 1 and i 3, element 2 shared a line with element 1, so its columns don't match
        // what follows; with i 2 the breaks are consecutive and alignment may go on.
        int nbreaks = linebreak(line, 0, w, useFF || prevBreak + 1 < static_cast<int>(i));
        if (nbreaks > 0) {
          w = Ignore;
          prevBreak = static_cast<int>(i);
          needsBlank = false;
        }
        // A new section or a blank line starts a new group of sizes.
        if (nbreaks > 1) {
          lnsum = 0;
          count = 0;
        }
      }
      if (needsBlank) ws(Blank);
    }
    if (list.size() > 1 && pair && size > 0 && needsLinebreak) {
      // A key/value pair on its own line: the key gets a column so that
      // consecutive pairs can align.
      expr(pair->key);
      at(pair->colon);
      tok(Token::COLON);
      ws(Vtab);
      expr(pair->value);
    } else {
      expr0(x, depth);
    }
    // The size is added only after the element was judged, so it is compared with its predecessors
    // and not with itself.
    if (size > 0) {
      lnsum += std::log(static_cast<double>(size));
      count++;
    }
    // The end line matters here, not the start: after a multi-line element, the next one needs a
    // break only if it starts below that element's last line.
    prevLine = lineFor(x->end());
  }
  // Go inserts a semicolon at a line end after an operand, so a list whose closing token is on a
  // later line has to end in a comma. Only callers passing CommaTerm, such as calls, composite
  // literals and index lists, ask for this.
  if ((mode & CommaTerm) && next.valid() && pos_.line < next.line) {
    // A trailing comma before a closing token on a later line.
    tok(Token::COMMA);
    if (isIncomplete) {
      ws(Newline);
      text("// contains filtered or unexported fields");
    }
    // The indent is closed ahead of the form feed so that the closing token lines up with the
    // construct's start.
    if (w == Ignore && (mode & NoIndent) == 0) ws(Unindent);
    ws(Formfeed);
    return;
  }
  if (isIncomplete) {
    tok(Token::COMMA);
    ws(Newline);
    text("// contains filtered or unexported fields");
    ws(Newline);
  }
  if (w == Ignore && (mode & NoIndent) == 0) ws(Unindent);
}

namespace {

const Expr* stripParensAlways(const Expr* x) {
  while (const ParenExpr* p = as<ParenExpr>(x)) x = p->x;
  return x;
}

// In a type parameter list [P T] whether "P T" could read as an expression
// (P*T, P*T|U), which a trailing comma disambiguates.
bool combinesWithName(const Expr* x) {
  switch (x->kind) {
    case NodeKind::StarExpr:
      return !isTypeElem(cast<StarExpr>(x)->x);
    case NodeKind::BinaryExpr: {
      auto b = cast<BinaryExpr>(x);
      // For a constraint such as *C|D the left side is a StarExpr and decides first. The result is
      // true only if the right side isn't clearly a type element either, since one such operand
      // already settles the reading.
      return combinesWithName(b->x) && !isTypeElem(b->y);
    }
    case NodeKind::ParenExpr:
      return combinesWithName(cast<ParenExpr>(x)->x);
    default:
      return false;
  }
}

}  // namespace

// Prints type parameters, ordinary parameters, receivers and results; the mode picks brackets or
// parentheses. Each field goes on a new line only where the source has one, and fields->opening
// and closing provide the lines for the first and last break. The list may be empty, but fields
// must not be null.
void Printer::parameters(const FieldList* fields, ParamMode mode) {
  Token openTok = Token::LPAREN, closeTok = Token::RPAREN;
  if (mode != FuncParam) {
    openTok = Token::LBRACK;
    closeTok = Token::RBRACK;
  }
  at(fields->opening);
  tok(openTok);
  if (!fields->list.empty()) {
    int prevLine = lineFor(fields->opening);
    WS w = Indent;
    for (size_t i = 0; i < fields->list.size(); i++) {
      const Field* par = fields->list[i];
      int parLineBeg = lineFor(par->pos());
      int parLineEnd = par->type ? lineFor(par->type->end()) : parLineBeg;
      // prevLine is the line on which the preceding field ended, or that of the opening token, so
      // a type that spans lines does not cause an extra break after it.
      bool needsLinebreak = 0 < prevLine && prevLine < parLineBeg;
      if (i > 0) {
        if (!needsLinebreak) at(par->pos());
        tok(Token::COMMA);
      }
      // Every break here starts a new section, so parameters on separate lines are not aligned in
      // columns. The first one also issues the indent and turns w to Ignore.
      if (needsLinebreak && linebreak(parLineBeg, 0, w, true) > 0) {
        w = Ignore;
      } else if (i > 0) {
        ws(Blank);
      }
      if (!par->names.empty()) {
        // Without an indent so far, identList indents a multi-line list
        // itself and undoes it at its end.
        identList(par->names, w == Indent);
        ws(Blank);
      }
      // Parentheses around a whole parameter type carry no meaning, so (int) is printed as int.
      if (par->type) expr(stripParensAlways(par->type));
      prevLine = parLineEnd;
    }
    int closing = lineFor(fields->closing);
    if (0 < prevLine && prevLine < closing) {
      // As in exprList, the comma is required when the closing token goes on a line of its own.
      // The else branch adds one on the same line for a lone type parameter: [P *T,] can't be
      // mistaken for an array length.
      tok(Token::COMMA);
      linebreak(closing, 0, Ignore, true);
    } else if (mode == TypeTParam && fields->numFields() == 1 && fields->list[0]->type &&
               combinesWithName(fields->list[0]->type)) {
      tok(Token::COMMA);
    }
    // The Unindent is queued after the break but still applies to the closing token's line; see
    // the note on moved unindents at the labeled statement.
    if (w == Ignore) ws(Unindent);
  }
  at(fields->closing);
  tok(closeTok);
}

// Prints everything after the name or the func keyword, so function literals, declarations and
// interface methods can share it. Null params still give "()".
void Printer::signature(const FuncType* sig) {
  if (sig->typeParams) parameters(sig->typeParams, FuncTParam);
  if (sig->params) {
    parameters(sig->params, FuncParam);
  } else {
    tok(Token::LPAREN);
    tok(Token::RPAREN);
  }
  const FieldList* res = sig->results;
  int n = res ? res->numFields() : 0;
  if (n > 0) {
    ws(Blank);
    // A single unnamed result goes without parentheses, so (int) becomes int. A named result, as
    // in (n int), keeps them because the grammar demands it.
    if (n == 1 && res->list[0]->names.empty()) {
      expr(stripParensAlways(res->list[0]->type));
      return;
    }
    parameters(res, FuncParam);
  }
}

namespace {

// Gives the width of the names joined with ", ": x and yy take 1 + 2 + 2 = 5. Counting stops once
// maxSize is reached, so a larger result is only a lower bound.
int identListSize(const List<Ident*>& list, int maxSize) {
  int size = 0;
  for (size_t i = 0; i < list.size(); i++) {
    if (i > 0) size += 2;
    // Runes, not bytes.
    for (unsigned char c : list[i]->name) {
      if ((c & 0xC0) != 0x80) size++;
    }
    if (size >= maxSize) break;
  }
  return size;
}

}  // namespace

// Accepts a single field without tag or printed comment whose type is short. Names of any length
// add just 1, so the type may be up to 29 wide with names and 30 without them.
bool Printer::isOneLineFieldList(const List<Field*>& list) {
  if (list.size() != 1) return false;
  const Field* f = list[0];
  if (f->tag || kept(f->comment)) return false;
  constexpr int kMax = 30;
  int namesSize = identListSize(f->names, kMax);
  if (namesSize > 0) namesSize = 1;
  int typeSize = f->type ? nodeSize(f->type, kMax) : 0;
  return namesSize + typeSize <= kMax;
}

// Prints the braces and fields of a struct, or the methods of an interface. The one-line forms
// need both braces on one source line and no comment before the closing one; everything else gets
// one field per line. The keyword has been printed by the caller, and the blank after it belongs
// to the multi-line form alone, giving struct{} but struct { over several lines.
void Printer::fieldList(const FieldList* fields, bool isStruct, bool isIncomplete) {
  Pos lbrace = fields->opening;
  const List<Field*>& list = fields->list;
  Pos rbrace = fields->closing;
  bool hasComments = isIncomplete || commentBefore(locFor(rbrace));
  bool srcIsOneLine = isValid(lbrace) && isValid(rbrace) && lineFor(lbrace) == lineFor(rbrace);

  if (!hasComments && srcIsOneLine) {
    if (list.empty()) {
      at(lbrace);
      tok(Token::LBRACE);
      at(rbrace);
      tok(Token::RBRACE);
      return;
    }
    if (isOneLineFieldList(list)) {
      at(lbrace);
      tok(Token::LBRACE);
      ws(Blank);
      const Field* f = list[0];
      if (isStruct) {
        for (size_t i = 0; i < f->names.size(); i++) {
          if (i > 0) {
            tok(Token::COMMA);
            ws(Blank);
          }
          expr(f->names[i]);
        }
        if (!f->names.empty()) ws(Blank);
        expr(f->type);
      } else if (!f->names.empty()) {
        expr(f->names[0]);
        if (auto ft = as<FuncType>(f->type)) signature(ft);
      } else {
        expr(f->type);
      }
      ws(Blank);
      at(rbrace);
      tok(Token::RBRACE);
      return;
    }
  }

  ws(Blank);
  at(lbrace);
  tok(Token::LBRACE);
  ws(Indent);
  // An empty list without comments skips this break; the form feed ahead of the closing brace is
  // then the only one.
  if (hasComments || !list.empty()) ws(Formfeed);

  if (isStruct) {
    // One field has nothing to align with, so its parts are separated by blanks instead of column
    // tabs.
    WS sep = list.size() == 1 ? Blank : Vtab;
    int line = 0;
    for (size_t i = 0; i < list.size(); i++) {
      const Field* f = list[i];
      // At least one break goes between fields even if the source had them on one line. If the
      // previous field took several lines, the break starts a new section, so columns don't
      // stretch across it.
      if (i > 0) linebreak(lineFor(f->pos()), 1, Ignore, linesFrom(line) > 0);
      // Counts the separators for columns this field leaves empty: one for a missing tag, two for
      // an embedded type without tag. They are written only when a trailing comment follows, to
      // bring it to the comment column.
      int extraTabs = 0;
      setComment(f->doc);
      recordLine(&line);
      if (!f->names.empty()) {
        identList(f->names, false);
        ws(sep);
        expr(f->type);
        extraTabs = 1;
      } else {
        expr(f->type);
        extraTabs = 2;
      }
      if (f->tag) {
        if (!f->names.empty() && sep == Vtab) ws(sep);
        ws(sep);
        expr(f->tag);
        extraTabs = 0;
      }
      if (kept(f->comment)) {
        for (; extraTabs > 0; extraTabs--) ws(sep);
        setComment(f->comment);
      }
    }
    if (isIncomplete) {
      if (!list.empty()) ws(Formfeed);
      bool a, b;
      // Whatever is still pending before the closing brace is flushed first, so that it comes out
      // ahead of the text below. The two flags are not needed here.
      flush(locFor(rbrace), Token::RBRACE, &a, &b);
      text("// contains filtered or unexported fields");
    }
  } else {
    int line = 0;
    for (size_t i = 0; i < list.size(); i++) {
      const Field* f = list[i];
      if (i > 0) linebreak(lineFor(f->pos()), 1, Ignore, linesFrom(line) > 0);
      setComment(f->doc);
      recordLine(&line);
      if (!f->names.empty()) {
        expr(f->names[0]);
        // An interface method is its name followed directly by the signature; printing the type
        // with expr would add the func keyword. Entries without a name are embedded types or
        // unions.
        if (auto ft = as<FuncType>(f->type)) signature(ft);
      } else {
        expr(f->type);
      }
      setComment(f->comment);
    }
    if (isIncomplete) {
      if (!list.empty()) ws(Formfeed);
      bool a, b;
      flush(locFor(rbrace), Token::RBRACE, &a, &b);
      text("// contains filtered or unexported methods");
    }
  }
  ws(Unindent);
  ws(Formfeed);
  at(rbrace);
  tok(Token::RBRACE);
}

// ---- expressions

namespace {

// Binary expression spacing. Precedence 5 is * / % << >> & &^, 4 is + - | ^;
// comparisons and below always get blanks, unary operators never. Whether
// levels 4 and 5 get blanks depends on the whole expression (outside
// calls and parentheses): mixed levels space out only the lower level,
// nested (depth > 1) expressions go compact, and an operand that would
// fuse with its operator (x / *p, x & ^y) forces blanks.
struct BinInfo {
  bool has4 = false, has5 = false;
  // The highest precedence level at which an operator would fuse with its right operand, or 0 if
  // none does. cutoffOf places the cutoff just above it.
  int maxProblem = 0;

  void merge(const BinInfo& o) {
    has4 = has4 || o.has4;
    has5 = has5 || o.has5;
    if (maxProblem < o.maxProblem) maxProblem = o.maxProblem;
  }
};

BinInfo walkBinary(const BinaryExpr* e);

// What e's own operator and its right operand contribute.
void ownInfo(const BinaryExpr* e, BinInfo* in) {
  switch (precedence(e->op)) {
    case 4: in->has4 = true; break;
    case 5: in->has5 = true; break;
    default: break;
  }
  if (auto r = as<BinaryExpr>(e->y)) {
    // Lower or equal precedence on the right is parenthesized.
    if (precedence(r->op) > precedence(e->op)) in->merge(walkBinary(r));
  } else if (is<StarExpr>(e->y)) {
    if (e->op == Token::QUO) in->maxProblem = 5;  // x / *p
  } else if (auto u = as<UnaryExpr>(e->y)) {
    std::string s(tokenString(e->op));
    s += tokenString(u->op);
    if (s == "/*" || s == "&&" || s == "&^") {
      in->maxProblem = 5;
    } else if (s == "++" || s == "--") {
      // This must not lower a 5 that an earlier operator in the expression has set, since the
      // larger problem covers both levels.
      if (in->maxProblem < 4) in->maxProblem = 4;
    }
  }
}

// The left operands are walked in a loop: chains like a+b+c+... nest to
// the left as deep as they are long.
BinInfo walkBinary(const BinaryExpr* e) {
  BinInfo in;
  for (const BinaryExpr* cur = e;;) {
    ownInfo(cur, &in);
    auto l = as<BinaryExpr>(cur->x);
    // A left operand that binds weaker than its parent ends the walk: it will be printed in
    // parentheses, and blanks inside those are decided separately.
    if (l == nullptr || precedence(l->op) < precedence(cur->op)) break;
    cur = l;
  }
  return in;
}

// An operator gets blanks when its precedence is below the returned cutoff. At depth 1, a + b*c
// has both levels and gets 5, so + is spaced and * is not; a * b alone gets 6 and is spaced. At
// depth 2 both would get 4 and go compact. A fusing operand overrides depth: x / *p gives 6.
int cutoffOf(const BinInfo& in, int depth) {
  if (in.maxProblem > 0) return in.maxProblem + 1;
  if (in.has4 && in.has5) return depth == 1 ? 5 : 4;
  return depth == 1 ? 6 : 4;
}

// Returns 0 only for a binary operand of the same precedence. A chain like a + b + c thus stays at
// one depth and is spaced evenly, while a change of level goes one deeper.
int diffPrec(const Expr* x, int prec) {
  auto b = as<BinaryExpr>(x);
  if (b == nullptr || prec != precedence(b->op)) return 1;
  return 0;
}

int reduceDepth(int depth) {
  depth--;
  return depth < 1 ? 1 : depth;
}

}  // namespace

// Collects the left spine from the outermost operator inwards, settles spacing for each level,
// prints the innermost left operand, then adds operators and right operands on the way back out.
// For a*b + c the outer level is {4, cut 5, depth 1} and the inner one {5, cut 4, depth 2}, so +
// gets blanks and * does not. prec1 is the weakest precedence allowed here without parentheses.
void Printer::binaryExpr(const BinaryExpr* x, int prec1, int depth) {
  // The chain of left operands that are binary expressions themselves is
  // handled level by level in loops rather than by recursion.
  std::vector<const BinaryExpr*> spine;
  for (const BinaryExpr* cur = x; cur != nullptr; cur = as<BinaryExpr>(cur->x)) spine.push_back(cur);
  size_t n = spine.size();
  std::vector<BinInfo> info(n);
  // Runs from the innermost level outwards so that info[k + 1] is complete when level k merges it.
  // The result equals walkBinary for each level, without walking the chain again each time.
  for (size_t k = n; k-- > 0;) {
    ownInfo(spine[k], &info[k]);
    if (k + 1 < n && precedence(spine[k + 1]->op) >= precedence(spine[k]->op)) info[k].merge(info[k + 1]);
  }
  struct Level {
    int prec, cut, depth;
  };
  std::vector<Level> levels;
  int p1 = prec1, d = depth;
  // Every level starts where the innermost left operand does (asking each
  // level for its position would walk the chain again).
  Pos start = spine[n - 1]->pos();
  size_t k = 0;
  for (; k < n; k++) {
    if (k > 0) {
      int parent = precedence(spine[k - 1]->op);
      at(start);
      d += diffPrec(spine[k], parent);
      p1 = parent;
    }
    int prec = precedence(spine[k]->op);
    // An operator weaker than its surroundings allow stops the descent and is put in parentheses
    // as a whole. Equal precedence passes, because the left operand of a left-associative operator
    // needs none.
    if (prec < p1) break;
    levels.push_back({prec, cutoffOf(info[k], d), d});
  }
  if (k < n) {
    // Only for trees not from the parser, which keeps parentheses as nodes.
    tok(Token::LPAREN);
    expr0(spine[k], reduceDepth(d));
    tok(Token::RPAREN);
  } else {
    // Reaching this branch means every spine entry has been pushed, and the spine holds at least x
    // itself, so levels isn't empty.
    const Level& l = levels.back();
    const Expr* left = spine[n - 1]->x;
    expr1(left, l.prec, l.depth + diffPrec(left, l.prec));
  }
  for (size_t j = levels.size(); j-- > 0;) {
    const BinaryExpr* e = spine[j];
    const Level& l = levels[j];
    bool printBlank = l.prec < l.cut;
    WS w = Indent;
    if (printBlank) ws(Blank);
    int xline = pos_.line;  // before the operator, which may go on the next line
    int yline = lineFor(e->y->pos());
    at(e->opPos);
    tok(e->op);
    if (xline != yline && xline > 0 && yline > 0) {
      // At least one line break, and a blank line if the source has one.
      if (linebreak(yline, 1, w, true) > 0) {
        w = Ignore;
        // The operand now starts a line, where a blank would only disturb the indentation.
        printBlank = false;
      }
    }
    if (printBlank) ws(Blank);
    // Asking for one precedence more makes an equal operator on the right print in parentheses: a
    // - (b - c) keeps its meaning even if the tree has no parenthesis node.
    expr1(e->y, l.prec + 1, l.depth + 1);
    if (w == Ignore) ws(Unindent);
  }
}

// A true result means the selector left an indent open. The caller has to issue the Unindent after
// the arguments, as the call case in expr1 does.
bool Printer::possibleSelectorExpr(const Expr* e, int prec1, int depth) {
  if (auto x = as<SelectorExpr>(e)) return selectorExpr(x, depth, true);
  expr1(e, prec1, depth);
  return false;
}

// Reports whether the selector went on a line of its own (indented).
bool Printer::selectorExpr(const SelectorExpr* x, int depth, bool isMethod) {
  expr1(x->x, HighestPrec, depth);
  tok(Token::PERIOD);
  int line = lineFor(x->sel->pos());
  if (pos_.valid() && pos_.line < line) {
    ws(Indent);
    ws(Newline);
    at(x->sel->pos());
    ident(x->sel);
    // For a method call the indent stays open so that the arguments are indented along with the
    // name in a broken chain.
    if (!isMethod) ws(Unindent);
    return true;
  }
  at(x->sel->pos());
  ident(x->sel);
  return false;
}

// Prints any expression; null prints nothing. prec1 is the precedence the context requires, and
// looser unary or binary expressions get parentheses. depth controls the spacing of binary
// operators and grows inside indexes and calls with several arguments.
void Printer::expr1(const Expr* e, int prec1, int depth) {
  if (e == nullptr) return;
  // Deeply nested input goes on on a fresh stack.
  if (stackLow()) {
    runOnFreshStack([&] { expr1(e, prec1, depth); });
    return;
  }
  at(e->pos());
  switch (e->kind) {
    case NodeKind::BadExpr:
      text("BadExpr");
      break;
    case NodeKind::Ident:
      ident(cast<Ident>(e));
      break;
    case NodeKind::BinaryExpr:
      binaryExpr(cast<BinaryExpr>(e), prec1, depth < 1 ? 1 : depth);
      break;
    case NodeKind::KeyValueExpr: {
      auto x = cast<KeyValueExpr>(e);
      expr(x->key);
      at(x->colon);
      tok(Token::COLON);
      ws(Blank);
      expr(x->value);
      break;
    }
    case NodeKind::StarExpr: {
      auto x = cast<StarExpr>(e);
      // A dereference under a selector, index or call needs parentheses, since *p.x would mean
      // *(p.x). The tree usually has a parenthesis node there, and this covers trees that don't.
      if (UnaryPrec < prec1) {
        tok(Token::LPAREN);
        tok(Token::MUL);
        expr(x->x);
        tok(Token::RPAREN);
      } else {
        tok(Token::MUL);
        expr(x->x);
      }
      break;
    }
    case NodeKind::UnaryExpr: {
      auto x = cast<UnaryExpr>(e);
      if (UnaryPrec < prec1) {
        tok(Token::LPAREN);
        expr(x);
        tok(Token::RPAREN);
      } else {
        tok(x->op);
        if (x->op == Token::RANGE) ws(Blank);
        expr1(x->x, UnaryPrec, depth);
      }
      break;
    }
    case NodeKind::BasicLit:
      lit(cast<BasicLit>(e));
      break;
    case NodeKind::FuncLit: {
      auto x = cast<FuncLit>(e);
      at(x->type->pos());
      tok(Token::FUNC);
      int startCol = out_.column - 4;  // "func"
      signature(x->type);
      funcBody(distanceFrom(x->type->pos(), startCol), Blank, x->body);
      break;
    }
    case NodeKind::ParenExpr: {
      auto x = cast<ParenExpr>(e);
      if (is<ParenExpr>(x->x)) {
        // No double parentheses.
        expr0(x->x, depth);
      } else {
        tok(Token::LPAREN);
        expr0(x->x, reduceDepth(depth));  // parentheses undo one level of depth
        at(x->rparen);
        tok(Token::RPAREN);
      }
      break;
    }
    case NodeKind::SelectorExpr:
      selectorExpr(cast<SelectorExpr>(e), depth, false);
      break;
    case NodeKind::TypeAssertExpr: {
      auto x = cast<TypeAssertExpr>(e);
      expr1(x->x, HighestPrec, depth);
      tok(Token::PERIOD);
      at(x->lparen);
      tok(Token::LPAREN);
      if (x->type) {
        expr(x->type);
      } else {
        tok(Token::TYPE);
      }
      at(x->rparen);
      tok(Token::RPAREN);
      break;
    }
    case NodeKind::IndexExpr: {
      auto x = cast<IndexExpr>(e);
      expr1(x->x, HighestPrec, 1);
      at(x->lbrack);
      tok(Token::LBRACK);
      // The extra depth makes the index compact: at depth 1, the + in a[i+1] is judged at depth 2,
      // gets cutoff 4 and no blanks.
      expr0(x->index, depth + 1);
      at(x->rbrack);
      tok(Token::RBRACK);
      break;
    }
    case NodeKind::IndexListExpr: {
      auto x = cast<IndexListExpr>(e);
      expr1(x->x, HighestPrec, 1);
      at(x->lbrack);
      tok(Token::LBRACK);
      exprList(x->lbrack, x->indices, depth + 1, CommaTerm, x->rbrack, false);
      at(x->rbrack);
      tok(Token::RBRACK);
      break;
    }
    case NodeKind::SliceExpr: {
      auto x = cast<SliceExpr>(e);
      expr1(x->x, HighestPrec, 1);
      at(x->lbrack);
      tok(Token::LBRACK);
      const Expr* indices[3] = {x->low, x->high, x->max};
      int n = x->max ? 3 : 2;
      // Blanks around the colons when some index is a binary expression.
      bool needsBlanks = false;
      if (depth <= 1) {
        int count = 0;
        bool hasBinaries = false;
        for (int i = 0; i < n; i++) {
          if (indices[i]) {
            count++;
            if (is<BinaryExpr>(indices[i])) hasBinaries = true;
          }
        }
        // A colon next to a compact sum is hard to read, so s[i+1 : n] gets blanks. With a single
        // index, as in s[i+1:], there is nothing to set apart.
        needsBlanks = count > 1 && hasBinaries;
      }
      for (int i = 0; i < n; i++) {
        if (i > 0) {
          if (indices[i - 1] && needsBlanks) ws(Blank);
          tok(Token::COLON);
          if (indices[i] && needsBlanks) ws(Blank);
        }
        if (indices[i]) expr0(indices[i], depth + 1);
      }
      at(x->rbrack);
      tok(Token::RBRACK);
      break;
    }
    case NodeKind::CallExpr: {
      auto x = cast<CallExpr>(e);
      // Several arguments tighten their operators so the commas stand out: f(a + b) but f(a+b, c).
      if (x->args.size() > 1) depth++;
      bool wasIndented;
      if (is<FuncType>(x->fun)) {
        // A conversion to a function type needs parentheses.
        tok(Token::LPAREN);
        wasIndented = possibleSelectorExpr(x->fun, HighestPrec, depth);
        tok(Token::RPAREN);
      } else {
        wasIndented = possibleSelectorExpr(x->fun, HighestPrec, depth);
      }
      at(x->lparen);
      tok(Token::LPAREN);
      if (isValid(x->ellipsis)) {
        // The list ends at the ellipsis and is printed without CommaTerm, because a comma between
        // the last argument and "..." would not parse. If the closing parenthesis is on a later
        // line, the comma goes after the ellipsis instead.
        exprList(x->lparen, x->args, depth, 0, x->ellipsis, false);
        at(x->ellipsis);
        tok(Token::ELLIPSIS);
        if (isValid(x->rparen) && lineFor(x->ellipsis) < lineFor(x->rparen)) {
          tok(Token::COMMA);
          ws(Formfeed);
        }
      } else {
        exprList(x->lparen, x->args, depth, CommaTerm, x->rparen, false);
      }
      at(x->rparen);
      tok(Token::RPAREN);
      if (wasIndented) ws(Unindent);
      break;
    }
    case NodeKind::CompositeLit: {
      auto x = cast<CompositeLit>(e);
      if (x->type) expr1(x->type, HighestPrec, depth);
      level_++;
      at(x->lbrace);
      tok(Token::LBRACE);
      exprList(x->lbrace, x->elts, 1, CommaTerm, x->rbrace, x->incomplete);
      // No extra line break after a /* */ comment before the closing brace
      // (it might need a comma); no extra blank unless the literal is empty.
      unsigned m = NoExtraLinebreak;
      if (!x->elts.empty()) m |= NoExtraBlank;
      // The indent is there for lone comments at the literal's level.
      ws(Indent);
      ws(Unindent);
      toggle(m);
      at(x->rbrace);
      tok(Token::RBRACE);
      // The same mask is toggled a second time to restore the mode, so m must not change in
      // between.
      toggle(m);
      level_--;
      break;
    }
    case NodeKind::Ellipsis: {
      auto x = cast<Ellipsis>(e);
      tok(Token::ELLIPSIS);
      if (x->elt) expr(x->elt);
      break;
    }
    case NodeKind::ArrayType: {
      auto x = cast<ArrayType>(e);
      tok(Token::LBRACK);
      if (x->len) expr(x->len);
      tok(Token::RBRACK);
      expr(x->elt);
      break;
    }
    case NodeKind::StructType: {
      auto x = cast<StructType>(e);
      tok(Token::STRUCT);
      fieldList(x->fields, true, x->incomplete);
      break;
    }
    case NodeKind::FuncType: {
      tok(Token::FUNC);
      signature(cast<FuncType>(e));
      break;
    }
    case NodeKind::InterfaceType: {
      auto x = cast<InterfaceType>(e);
      tok(Token::INTERFACE);
      fieldList(x->methods, false, x->incomplete);
      break;
    }
    case NodeKind::MapType: {
      auto x = cast<MapType>(e);
      tok(Token::MAP);
      tok(Token::LBRACK);
      expr(x->key);
      tok(Token::RBRACK);
      expr(x->value);
      break;
    }
    case NodeKind::ChanType: {
      auto x = cast<ChanType>(e);
      switch (x->dir) {
        case SEND | RECV:
          tok(Token::CHAN);
          break;
        case RECV:
          tok(Token::ARROW);
          tok(Token::CHAN);
          break;
        case SEND:
          tok(Token::CHAN);
          at(x->arrow);
          tok(Token::ARROW);
          break;
        default:
          tok(Token::CHAN);
          break;
      }
      ws(Blank);
      expr(x->value);
      break;
    }
    default:
      text("BadExpr");
      break;
  }
}

// ---- statements

void Printer::stmtList(const List<Stmt*>& list, int nindent, bool nextIsRBrace) {
  if (nindent > 0) ws(Indent);
  int line = 0;
  size_t i = 0;
  for (size_t k = 0; k < list.size(); k++) {
    const Stmt* s = list[k];
    if (is<EmptyStmt>(s)) continue;
    // Case clauses (nindent 0) each start a section.
    if (!output_.empty()) {
      linebreak(lineFor(s->pos()), 1, Ignore, i == 0 || nindent == 0 || linesFrom(line) > 0);
    }
    recordLine(&line);
    stmt(s, nextIsRBrace && k == list.size() - 1);
    // A label goes on its own line; count from the labeled statement.
    for (const Stmt* t = s; is<LabeledStmt>(t); t = cast<LabeledStmt>(t)->stmt) line++;
    i++;
  }
  if (nindent > 0) ws(Unindent);
}

void Printer::block(const BlockStmt* b, int nindent) {
  at(b->lbrace);
  tok(Token::LBRACE);
  stmtList(b->list, nindent, true);
  // The closing brace gets a line of its own even if the source had the block on one line.
  // One-line bodies don't come through here but are printed by funcBody.
  linebreak(lineFor(b->rbrace), 1, Ignore, true);
  at(b->rbrace);
  tok(Token::RBRACE);
}

namespace {

// Accepts T and pkg.T. Literals such as []int{} or map[K]V{} don't start with a plain name before
// the brace, so a control clause can hold them without parentheses.
bool isTypeName(const Expr* x) {
  if (is<Ident>(x)) return true;
  if (auto s = as<SelectorExpr>(x)) return isTypeName(s->x);
  return false;
}

// Whether e holds a composite literal with a type name outside any
// parentheses: `if x == T{} {` needs its parentheses.
bool hasBareTypedLit(const Node* n);

bool hasBareTypedLitExprs(const List<Expr*>& l) {
  for (const Expr* e : l) {
    if (hasBareTypedLit(e)) return true;
  }
  return false;
}

bool hasBareTypedLitFields(const FieldList* fl) {
  if (fl == nullptr) return false;
  for (const Field* f : fl->list) {
    if (hasBareTypedLit(f->type)) return true;
  }
  return false;
}

// Searches the parts of an expression that lie outside parentheses. A composite literal is decided
// by its type alone, and a function literal by its signature, since what stands between their
// braces can't be confused with the statement's block. Null children count as having none, so
// optional parts need no test by the callers.
bool hasBareTypedLit(const Node* n) {
  if (n == nullptr) return false;
  switch (n->kind) {
    case NodeKind::ParenExpr: return false;
    case NodeKind::CompositeLit: return isTypeName(cast<CompositeLit>(n)->type);
    case NodeKind::Ellipsis: return hasBareTypedLit(cast<Ellipsis>(n)->elt);
    case NodeKind::FuncLit: return hasBareTypedLit(cast<FuncLit>(n)->type);
    case NodeKind::SelectorExpr: return hasBareTypedLit(cast<SelectorExpr>(n)->x);
    case NodeKind::IndexExpr: {
      auto x = cast<IndexExpr>(n);
      return hasBareTypedLit(x->x) || hasBareTypedLit(x->index);
    }
    case NodeKind::IndexListExpr: {
      auto x = cast<IndexListExpr>(n);
      return hasBareTypedLit(x->x) || hasBareTypedLitExprs(x->indices);
    }
    case NodeKind::SliceExpr: {
      auto x = cast<SliceExpr>(n);
      return hasBareTypedLit(x->x) || hasBareTypedLit(x->low) || hasBareTypedLit(x->high) ||
             hasBareTypedLit(x->max);
    }
    case NodeKind::TypeAssertExpr: {
      auto x = cast<TypeAssertExpr>(n);
      return hasBareTypedLit(x->x) || hasBareTypedLit(x->type);
    }
    case NodeKind::CallExpr: {
      auto x = cast<CallExpr>(n);
      return hasBareTypedLit(x->fun) || hasBareTypedLitExprs(x->args);
    }
    case NodeKind::StarExpr: return hasBareTypedLit(cast<StarExpr>(n)->x);
    case NodeKind::UnaryExpr: return hasBareTypedLit(cast<UnaryExpr>(n)->x);
    case NodeKind::BinaryExpr: {
      auto x = cast<BinaryExpr>(n);
      return hasBareTypedLit(x->x) || hasBareTypedLit(x->y);
    }
    case NodeKind::KeyValueExpr: {
      auto x = cast<KeyValueExpr>(n);
      return hasBareTypedLit(x->key) || hasBareTypedLit(x->value);
    }
    case NodeKind::ArrayType: {
      auto x = cast<ArrayType>(n);
      return hasBareTypedLit(x->len) || hasBareTypedLit(x->elt);
    }
    case NodeKind::StructType: return hasBareTypedLitFields(cast<StructType>(n)->fields);
    case NodeKind::FuncType: {
      auto x = cast<FuncType>(n);
      return hasBareTypedLitFields(x->typeParams) || hasBareTypedLitFields(x->params) ||
             hasBareTypedLitFields(x->results);
    }
    case NodeKind::InterfaceType: return hasBareTypedLitFields(cast<InterfaceType>(n)->methods);
    case NodeKind::MapType: {
      auto x = cast<MapType>(n);
      return hasBareTypedLit(x->key) || hasBareTypedLit(x->value);
    }
    case NodeKind::ChanType: return hasBareTypedLit(cast<ChanType>(n)->value);
    default: return false;
  }
}

// Strips parentheses around a control clause's expression where that is
// safe.
const Expr* stripParens(const Expr* x) {
  if (auto px = as<ParenExpr>(x)) {
    // Recursion removes nested pairs, so ((a)) becomes a. If the inside holds a bare typed
    // literal, the current pair stays as it is.
    if (!hasBareTypedLit(px->x)) return stripParens(px->x);
  }
  return x;
}

}  // namespace

// Prints what stands between the keyword and the block, with blanks at both ends. A lone condition
// needs no semicolons; once init or post is present a for clause gets both, so a loop with only an
// init reads "for i := 0; ; {".
void Printer::controlClause(bool isFor, const Stmt* init, const Expr* e, const Stmt* post) {
  ws(Blank);
  bool needsBlank = false;
  if (init == nullptr && post == nullptr) {
    if (e) {
      expr(stripParens(e));
      needsBlank = true;
    }
  } else {
    if (init) stmt(init, false);
    tok(Token::SEMICOLON);
    ws(Blank);
    if (e) {
      expr(stripParens(e));
      needsBlank = true;
    }
    if (isFor) {
      tok(Token::SEMICOLON);
      ws(Blank);
      // The blank after the second semicolon already separates it from the brace. needsBlank is
      // cleared so that a condition without a post statement doesn't get two.
      needsBlank = false;
      if (post) {
        stmt(post, false);
        needsBlank = true;
      }
    }
  }
  if (needsBlank) ws(Blank);
}

// Whether a result list reads better indented as a whole: more than one
// element spans lines, or an element starts on a later line than the
// previous one ends.
bool Printer::indentList(const List<Expr*>& list) {
  if (list.size() < 2) return false;
  int b = lineFor(list[0]->pos());
  int e = lineFor(list.back()->end());
  if (0 < b && b < e) {
    int n = 0;
    int line = b;
    for (const Expr* x : list) {
      int xb = lineFor(x->pos());
      int xe = lineFor(x->end());
      // Tracking the end line of each element finds breaks between elements. Two function literals
      // joined by "}, func" have no such break but both span lines, so n reaches 2 and the list is
      // indented as well.
      if (line < xb) return true;
      if (xb < xe) n++;
      line = xe;
    }
    return n > 1;
  }
  return false;
}

// Prints one statement without the line break after it; stmtList or the caller adds that.
// nextIsRBrace says that a closing brace follows, which matters for a label on an empty statement.
void Printer::stmt(const Stmt* s0, bool nextIsRBrace) {
  if (stackLow()) {
    runOnFreshStack([&] { stmt(s0, nextIsRBrace); });
    return;
  }
  at(s0->pos());
  switch (s0->kind) {
    case NodeKind::BadStmt:
      text("BadStmt");
      break;
    case NodeKind::DeclStmt:
      decl(cast<DeclStmt>(s0)->decl);
      break;
    case NodeKind::EmptyStmt:
      break;
    case NodeKind::LabeledStmt: {
      auto s = cast<LabeledStmt>(s0);
      // The unindent right after a line break moves before it (see
      // writeWhitespace) unless a comment is in between.
      ws(Unindent);
      expr(s->label);
      at(s->colon);
      tok(Token::COLON);
      ws(Indent);
      if (auto e = as<EmptyStmt>(s->stmt)) {
        // Directly before a closing brace a label may stand alone, so the empty statement is
        // passed to stmt, which prints nothing for it. Elsewhere an explicit semicolon on the next
        // line keeps the label from attaching to the statement after it.
        if (!nextIsRBrace) {
          ws(Newline);
          at(e->pos());
          tok(Token::SEMICOLON);
          break;
        }
      } else {
        linebreak(lineFor(s->stmt->pos()), 1, Ignore, true);
      }
      stmt(s->stmt, nextIsRBrace);
      break;
    }
    case NodeKind::ExprStmt:
      expr0(cast<ExprStmt>(s0)->x, 1);
      break;
    case NodeKind::SendStmt: {
      auto s = cast<SendStmt>(s0);
      expr0(s->chan, 1);
      ws(Blank);
      at(s->arrow);
      tok(Token::ARROW);
      ws(Blank);
      expr0(s->value, 1);
      break;
    }
    case NodeKind::IncDecStmt: {
      auto s = cast<IncDecStmt>(s0);
      expr0(s->x, 2);
      at(s->tokPos);
      tok(s->tok);
      break;
    }
    case NodeKind::AssignStmt: {
      auto s = cast<AssignStmt>(s0);
      int depth = 1;
      // With several values on both sides the operators go compact, as in a, b = x+1, y+1, whereas
      // a = x + 1 keeps its blanks.
      if (s->lhs.size() > 1 && s->rhs.size() > 1) depth++;
      exprList(s->pos(), s->lhs, depth, 0, s->tokPos, false);
      ws(Blank);
      at(s->tokPos);
      tok(s->tok);
      ws(Blank);
      exprList(s->tokPos, s->rhs, depth, 0, NoPos, false);
      break;
    }
    case NodeKind::GoStmt: {
      auto s = cast<GoStmt>(s0);
      tok(Token::GO);
      ws(Blank);
      expr(s->call);
      break;
    }
    case NodeKind::DeferStmt: {
      auto s = cast<DeferStmt>(s0);
      tok(Token::DEFER);
      ws(Blank);
      expr(s->call);
      break;
    }
    case NodeKind::ReturnStmt: {
      auto s = cast<ReturnStmt>(s0);
      tok(Token::RETURN);
      if (!s->results.empty()) {
        ws(Blank);
        if (indentList(s->results)) {
          // The indent covers the whole list here, and NoIndent in the call keeps exprList from
          // adding a second one at its first break.
          ws(Indent);
          // NoPos: a line break never goes before the results.
          exprList(NoPos, s->results, 1, NoIndent, NoPos, false);
          ws(Unindent);
        } else {
          exprList(NoPos, s->results, 1, 0, NoPos, false);
        }
      }
      break;
    }
    case NodeKind::BranchStmt: {
      auto s = cast<BranchStmt>(s0);
      tok(s->tok);
      if (s->label) {
        ws(Blank);
        expr(s->label);
      }
      break;
    }
    case NodeKind::BlockStmt:
      block(cast<BlockStmt>(s0), 1);
      break;
    case NodeKind::IfStmt: {
      auto s = cast<IfStmt>(s0);
      tok(Token::IF);
      controlClause(false, s->init, s->cond, nullptr);
      block(s->body, 1);
      if (s->else_) {
        ws(Blank);
        tok(Token::ELSE);
        ws(Blank);
        if (is<BlockStmt>(s->else_) || is<IfStmt>(s->else_)) {
          stmt(s->else_, nextIsRBrace);
        } else {
          // Only in trees not from the parser; printed so it parses.
          tok(Token::LBRACE);
          ws(Indent);
          ws(Formfeed);
          stmt(s->else_, true);
          ws(Unindent);
          ws(Formfeed);
          tok(Token::RBRACE);
        }
      }
      break;
    }
    case NodeKind::CaseClause: {
      auto s = cast<CaseClause>(s0);
      if (!s->list.empty()) {
        tok(Token::CASE);
        ws(Blank);
        exprList(s->pos(), s->list, 1, 0, s->colon, false);
      } else {
        tok(Token::DEFAULT);
      }
      at(s->colon);
      tok(Token::COLON);
      stmtList(s->body, 1, nextIsRBrace);
      break;
    }
    case NodeKind::SwitchStmt: {
      auto s = cast<SwitchStmt>(s0);
      tok(Token::SWITCH);
      controlClause(false, s->init, s->tag, nullptr);
      block(s->body, 0);
      break;
    }
    case NodeKind::TypeSwitchStmt: {
      auto s = cast<TypeSwitchStmt>(s0);
      tok(Token::SWITCH);
      if (s->init) {
        ws(Blank);
        stmt(s->init, false);
        tok(Token::SEMICOLON);
      }
      ws(Blank);
      stmt(s->assign, false);
      ws(Blank);
      block(s->body, 0);
      break;
    }
    case NodeKind::CommClause: {
      auto s = cast<CommClause>(s0);
      if (s->comm) {
        tok(Token::CASE);
        ws(Blank);
        stmt(s->comm, false);
      } else {
        tok(Token::DEFAULT);
      }
      at(s->colon);
      tok(Token::COLON);
      stmtList(s->body, 1, nextIsRBrace);
      break;
    }
    case NodeKind::SelectStmt: {
      auto s = cast<SelectStmt>(s0);
      tok(Token::SELECT);
      ws(Blank);
      const BlockStmt* body = s->body;
      // An empty select without comments stays on one line as select {}; block would force a line
      // break before the brace.
      if (body->list.empty() && !commentBefore(locFor(body->rbrace))) {
        at(body->lbrace);
        tok(Token::LBRACE);
        at(body->rbrace);
        tok(Token::RBRACE);
      } else {
        block(body, 0);
      }
      break;
    }
    case NodeKind::ForStmt: {
      auto s = cast<ForStmt>(s0);
      tok(Token::FOR);
      controlClause(true, s->init, s->cond, s->post);
      block(s->body, 1);
      break;
    }
    case NodeKind::RangeStmt: {
      auto s = cast<RangeStmt>(s0);
      tok(Token::FOR);
      ws(Blank);
      if (s->key) {
        expr(s->key);
        if (s->value) {
          at(s->value->pos());
          tok(Token::COMMA);
          ws(Blank);
          expr(s->value);
        }
        ws(Blank);
        at(s->tokPos);
        tok(s->tok);
        ws(Blank);
      }
      tok(Token::RANGE);
      ws(Blank);
      expr(stripParens(s->x));
      ws(Blank);
      block(s->body, 1);
      break;
    }
    default:
      text("BadStmt");
      break;
  }
}

// ---- declarations

namespace {

// In a group of const or var specs the type column stays where some spec of
// a run with values has a type; otherwise values move into it.
std::vector<bool> keepTypeColumn(const List<Spec*>& specs) {
  std::vector<bool> m(specs.size(), false);
  auto populate = [&](size_t i, size_t j, bool keep) {
    if (keep) {
      // Marks the half-open range from i to j, one entire run of specs with values. For a int = 1,
      // b = 2, then a bare c, the run is 0 to 2 and both entries are marked because a has a type;
      // c is not.
      for (; i < j; i++) m[i] = true;
    }
  };
  long i0 = -1;
  bool keepType = false;
  for (size_t i = 0; i < specs.size(); i++) {
    auto t = as<ValueSpec>(specs[i]);
    if (t == nullptr) continue;
    if (!t->values.empty()) {
      if (i0 < 0) {
        i0 = static_cast<long>(i);
        // The flag is reset before this spec's own type is looked at below, so a type in an
        // earlier run or on a spec without values doesn't count.
        keepType = false;
      }
    } else if (i0 >= 0) {
      populate(static_cast<size_t>(i0), i, keepType);
      i0 = -1;
    }
    if (t->type) keepType = true;
  }
  if (i0 >= 0) populate(static_cast<size_t>(i0), specs.size(), keepType);
  return m;
}

}  // namespace

// Prints a const or var spec of a group in the columns names, type, values and comment. keepType
// comes from keepTypeColumn and leaves the type column empty instead of dropping it.
void Printer::valueSpec(const ValueSpec* s, bool keepType) {
  setComment(s->doc);
  identList(s->names, false);
  // Starts at the three tabs leading to the comment column and falls by one for each column used.
  // For x = 1 with keepType, the type and value tabs leave one; without keepType two remain, so
  // comments line up in both cases.
  int extraTabs = 3;
  if (s->type || keepType) {
    ws(Vtab);
    extraTabs--;
  }
  if (s->type) expr(s->type);
  if (!s->values.empty()) {
    ws(Vtab);
    tok(Token::ASSIGN);
    ws(Blank);
    exprList(NoPos, s->values, 1, 0, NoPos, false);
    extraTabs--;
  }
  if (kept(s->comment)) {
    for (; extraTabs > 0; extraTabs--) ws(Vtab);
    setComment(s->comment);
  }
}

// Prints one spec of a declaration. n is the size of the group: a lone type spec gets a blank
// before its type, while several get a column. doIndent is true for a spec without parentheses,
// where no surrounding indent exists for names that wrap.
void Printer::spec(const Spec* sp, int n, bool doIndent) {
  switch (sp->kind) {
    case NodeKind::ImportSpec: {
      auto s = cast<ImportSpec>(sp);
      setComment(s->doc);
      if (s->name) {
        expr(s->name);
        ws(Blank);
      }
      // A raw import path that reads the same quoted is printed quoted.
      const auto* path = as<BasicLit>(s->path);
      std::string_view v = path != nullptr ? path->value : std::string_view();
      // The length test ensures that the two backquotes are different characters. A quote,
      // backslash or newline inside would need escaping, so such paths keep their raw form.
      if (v.size() >= 2 && v.front() == '`' && v.back() == '`' && v.substr(1, v.size() - 2).find_first_of("\"\\\n") == std::string_view::npos) {
        std::string quoted = "\"" + std::string(v.substr(1, v.size() - 2)) + "\"";
        // The tree is const, so the new text goes into a local copy. quoted has to stay alive
        // until expr has printed it.
        BasicLit lit = *path;
        lit.value = quoted;
        expr(&lit);
      } else {
        expr(s->path);
      }
      setComment(s->comment);
      at(s->endPos);
      break;
    }
    case NodeKind::ValueSpec: {
      auto s = cast<ValueSpec>(sp);
      setComment(s->doc);
      identList(s->names, doIndent);
      if (s->type) {
        ws(Blank);
        expr(s->type);
      }
      if (!s->values.empty()) {
        ws(Blank);
        tok(Token::ASSIGN);
        ws(Blank);
        exprList(NoPos, s->values, 1, 0, NoPos, false);
      }
      setComment(s->comment);
      break;
    }
    case NodeKind::TypeSpec: {
      auto s = cast<TypeSpec>(sp);
      setComment(s->doc);
      expr(s->name);
      if (s->typeParams) parameters(s->typeParams, TypeTParam);
      ws(n == 1 ? Blank : Vtab);
      if (isValid(s->assign)) {
        tok(Token::ASSIGN);
        ws(Blank);
      }
      expr(s->type);
      setComment(s->comment);
      break;
    }
    default:
      break;
  }
}

void Printer::genDecl(const GenDecl* d) {
  setComment(d->doc);
  at(d->pos());
  tok(d->tok);
  ws(Blank);
  // Several specs need parentheses to parse, so they are printed even if the tree gives no
  // position for them.
  if (isValid(d->lparen) || d->specs.size() > 1) {
    at(d->lparen);
    tok(Token::LPAREN);
    size_t n = d->specs.size();
    if (n > 0) {
      ws(Indent);
      ws(Formfeed);
      // Only const and var groups of two or more use the column layout of valueSpec; imports,
      // types and single specs go through spec.
      if (n > 1 && (d->tok == Token::CONST || d->tok == Token::VAR)) {
        std::vector<bool> keepType = keepTypeColumn(d->specs);
        int line = 0;
        for (size_t i = 0; i < n; i++) {
          const Spec* s = d->specs[i];
          if (i > 0) linebreak(lineFor(s->pos()), 1, Ignore, linesFrom(line) > 0);
          recordLine(&line);
          if (auto vs = as<ValueSpec>(s)) {
            valueSpec(vs, keepType[i]);
          } else {
            spec(s, static_cast<int>(n), false);
          }
        }
      } else {
        int line = 0;
        for (size_t i = 0; i < n; i++) {
          const Spec* s = d->specs[i];
          if (i > 0) linebreak(lineFor(s->pos()), 1, Ignore, linesFrom(line) > 0);
          recordLine(&line);
          spec(s, static_cast<int>(n), false);
        }
      }
      ws(Unindent);
      ws(Formfeed);
    }
    at(d->rparen);
    tok(Token::RPAREN);
  } else if (!d->specs.empty()) {
    spec(d->specs[0], 1, true);
  }
}

// A small and simple enough body goes on the header's line.
void Printer::funcBody(int headerSize, WS sep, const BlockStmt* b) {
  if (b == nullptr) return;
  // The body starts at nesting level 0, independent of any composite literal around it. Both ways
  // out have to restore the saved level, or the rest of that literal would be printed at the wrong
  // one.
  int savedLevel = level_;
  level_ = 0;
  constexpr int kMaxSize = 100;
  // Header and body share the limit: 40 and 55 make 95 and go on one line, 40 and 61 make 101 and
  // don't. An infinite header size, from a signature that wrapped, fails here as well.
  if (headerSize + bodySize(b, kMaxSize) <= kMaxSize) {
    // Declarations pass Vtab, which lets the bodies of adjacent one-line functions align; function
    // literals pass a blank. The multi-line form below uses a plain blank for both.
    ws(sep);
    at(b->lbrace);
    tok(Token::LBRACE);
    if (!b->list.empty()) {
      ws(Blank);
      for (size_t i = 0; i < b->list.size(); i++) {
        if (i > 0) {
          tok(Token::SEMICOLON);
          ws(Blank);
        }
        stmt(b->list[i], i == b->list.size() - 1);
      }
      ws(Blank);
    }
    toggle(NoExtraLinebreak);
    at(b->rbrace);
    tok(Token::RBRACE);
    toggle(NoExtraLinebreak);
    level_ = savedLevel;
    return;
  }
  if (sep != Ignore) ws(Blank);
  block(b, 1);
  level_ = savedLevel;
}

void Printer::funcDecl(const FuncDecl* d) {
  setComment(d->doc);
  at(d->pos());
  tok(Token::FUNC);
  ws(Blank);
  // Taken after "func" went out: the white space before it is written only
  // then, and might hold line breaks.
  int startCol = out_.column - 5;  // "func "
  if (d->recv) {
    parameters(d->recv, FuncParam);
    ws(Blank);
  }
  expr(d->name);
  signature(d->type);
  // A null body, as in a function implemented outside Go, prints just the signature.
  funcBody(distanceFrom(d->pos(), startCol), Vtab, d->body);
}

void Printer::decl(const Decl* d) {
  switch (d->kind) {
    case NodeKind::BadDecl:
      at(d->pos());
      text("BadDecl");
      break;
    case NodeKind::GenDecl:
      genDecl(cast<GenDecl>(d));
      break;
    case NodeKind::FuncDecl:
      funcDecl(cast<FuncDecl>(d));
      break;
    default:
      break;
  }
}

namespace {

// Gives the keyword that declList compares to tell kinds of declarations apart. Anything that is
// neither a general nor a function declaration counts as ILLEGAL.
Token declToken(const Decl* d) {
  if (auto g = as<GenDecl>(d)) return g->tok;
  if (is<FuncDecl>(d)) return Token::FUNC;
  return Token::ILLEGAL;
}

const CommentGroup* declDoc(const Decl* d) {
  if (auto g = as<GenDecl>(d)) return g->doc;
  if (auto f = as<FuncDecl>(d)) return f->doc;
  return nullptr;
}

}  // namespace

void Printer::declList(const List<Decl*>& list) {
  Token t = Token::ILLEGAL;
  for (const Decl* d : list) {
    Token prev = t;
    t = declToken(d);
    // A blank line between declarations of different kinds or before a
    // documented one.
    if (!output_.empty()) {
      // Two breaks make one blank line. A var after a const, or any declaration with a printed doc
      // comment, gets at least that; two undocumented vars, or two functions, get at least one
      // break and otherwise keep the spacing of the source.
      int min = (prev != t || kept(declDoc(d)) != nullptr) ? 2 : 1;
      // A function spanning lines starts a new section.
      linebreak(lineFor(d->pos()), min, Ignore, t == Token::FUNC && numLines(d) > 1);
    }
    decl(d);
  }
}

// Prints the package clause and all declarations. The doc comment is registered before the package
// keyword so that it comes out above it, and the final newline ends the last line.
void Printer::file(const File* f) {
  setComment(f->doc);
  at(f->pos());
  tok(Token::PACKAGE);
  ws(Blank);
  expr(f->name);
  declList(f->decls);
  ws(Newline);
}

}  // namespace gosrc::printer_detail
