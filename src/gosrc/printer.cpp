// Printer core: the output with its source and output positions, pending
// white space, and the interleaving of comments with the printed tokens.
#include <algorithm>
#include <cstring>
#include <limits>

#include "gosrc/printer_impl.h"
#include "gosrc/release.h"
#include "gosrc/tabwriter.h"

namespace gosrc {

using namespace printer_detail;

namespace printer_detail {

Printer::Printer(const FileSet& fset, const PrinterConfig& cfg, SizeCache* sizes)
    : fset_(fset), cfg_(cfg), sizes_(sizes), oneBlankAfterMultiLine_(release() > 19) {
  wsbuf_.reserve(16);
  out_ = Loc{0, 1, 1};
  pos_ = Loc{0, 1, 1};
}

Loc Printer::locForSearch(Pos p) const {
  if (!isValid(p)) return Loc{};
  if (file_ == nullptr || p < file_->base() || p > file_->base() + file_->size()) {
    file_ = fset_.file(p);
    lastLine_ = 1;
    lastStart_ = lastEnd_ = 0;
    if (file_ == nullptr) return Loc{};
    fileBase_ = file_->base();
    fileSize_ = file_->size();
  }
  int off = p - file_->base();
  const std::vector<int>& lines = file_->lines();
  const int count = static_cast<int>(lines.size());
  if (count == 0) return Loc{off, 1, off + 1};
  // Positions come mostly in order: try the last line and the next first.
  auto holds = [&](int line) {
    return line >= 1 && line <= count && lines[line - 1] <= off && (line == count || off < lines[line]);
  };
  int line;
  if (holds(lastLine_)) {
    line = lastLine_;
  } else if (holds(lastLine_ + 1)) {
    line = lastLine_ + 1;
  } else {
    // Gallop from the last line towards off, then search the bracket:
    // most other lookups are a few lines away (a node's end, a comment).
    int i = std::clamp(lastLine_ - 1, 0, count - 1);
    int lo, hi;
    if (lines[i] <= off) {
      int step = 1, j = i + 1;
      while (j < count && lines[j] <= off) {
        i = j;
        step *= 2;
        j = i + step;
      }
      lo = i + 1;
      hi = std::min(j, count);
    } else {
      int step = 1, j = i - 1;
      while (j >= 0 && lines[j] > off) {
        i = j;
        step *= 2;
        j = i - step;
      }
      lo = std::max(j, 0);
      hi = i;
    }
    auto it = std::upper_bound(lines.begin() + lo, lines.begin() + hi, off);
    line = static_cast<int>(it - lines.begin());
    if (line == 0) line = 1;
  }
  lastLine_ = line;
  lastStart_ = lines[line - 1];
  lastEnd_ = line < count ? lines[line] : std::numeric_limits<int>::max();
  return Loc{off, line, off - lines[line - 1] + 1};
}

// ---- output

void Printer::writeIndent() {
  // Hard tabs: indentation columns must never be discarded.
  int n = cfg_.indent + indent_;
  output_.append(static_cast<size_t>(n > 0 ? n : 0), '\t');
  if (n > 0) {
    pos_.offset += n;
    pos_.column += n;
    out_.column += n;
  }
}

void Printer::writeByte(char ch, int n) {
  if (out_.column == 1) writeIndent();
  if (endAlignment_ && n > 0) {
    // The rest of a line after a literal or comment that spans lines is
    // not aligned (each column separator a blank; one in all in later
    // releases), and the line ends the section of aligned lines.
    if (ch == '\t' || ch == '\v') {
      if (oneBlankAfterMultiLine_ && !output_.empty() && output_.back() == ' ') return;
      ch = ' ';
      if (oneBlankAfterMultiLine_) n = 1;
    }
    if (ch == '\n' || ch == '\f') {
      ch = '\f';
      endAlignment_ = false;
    }
  }
  output_.append(static_cast<size_t>(n), ch);
  pos_.offset += n;
  if (ch == '\n' || ch == '\f') {
    pos_.line += n;
    out_.line += n;
    pos_.column = 1;
    out_.column = 1;
    return;
  }
  pos_.column += n;
  out_.column += n;
}

void Printer::writeString(Loc pos, std::string_view s, bool isLit) {
  if (out_.column == 1) writeIndent();
  if (pos.valid()) pos_ = pos;
  // Literals and comments pass through the alignment untouched; Go source
  // cannot contain the escape byte, since it is not valid UTF-8.
  if (isLit) output_.push_back(TabWriter::Escape);
  output_.append(s);
  // Only literals and comments can hold line breaks; form feeds are rare
  // enough to be counted the slow way.
  int nlines = 0;
  size_t li = 0;
  if (isLit && !s.empty()) {
    if (std::memchr(s.data(), '\f', s.size()) == nullptr) {
      size_t i = 0;
      while (const void* nl = std::memchr(s.data() + i, '\n', s.size() - i)) {
        li = static_cast<size_t>(static_cast<const char*>(nl) - s.data());
        nlines++;
        i = li + 1;
      }
    } else {
      for (size_t i = 0; i < s.size(); i++) {
        if (s[i] == '\n' || s[i] == '\f') {
          nlines++;
          li = i;
        }
      }
    }
  }
  pos_.offset += static_cast<int>(s.size());
  if (nlines > 0) {
    endAlignment_ = true;
    pos_.line += nlines;
    out_.line += nlines;
    int c = static_cast<int>(s.size() - li);
    pos_.column = c;
    out_.column = c;
  } else {
    pos_.column += static_cast<int>(s.size());
    out_.column += static_cast<int>(s.size());
  }
  if (isLit) output_.push_back(TabWriter::Escape);
  last_ = pos_;
}

void Printer::writeWhitespace(size_t n) {
  for (size_t i = 0; i < n; i++) {
    WS ch = wsbuf_[i];
    switch (ch) {
      case Ignore:
        break;
      case Indent:
        indent_++;
        break;
      case Unindent:
        indent_--;
        if (indent_ < 0) indent_ = 0;
        break;
      case Newline:
      case Formfeed:
        // A line break followed by a correcting unindent (a label) swaps
        // with it, and a form feed then ends the section so a long label
        // cannot widen the columns above it.
        if (i + 1 < n && wsbuf_[i + 1] == Unindent) {
          wsbuf_[i] = Unindent;
          wsbuf_[i + 1] = Formfeed;
          i--;
          continue;
        }
        writeByte(static_cast<char>(ch), 1);
        break;
      default:
        writeByte(static_cast<char>(ch), 1);
        break;
    }
  }
  wsbuf_.erase(wsbuf_.begin(), wsbuf_.begin() + static_cast<long>(n));
}

void Printer::updatePrevOpen() {
  switch (lastTok_) {
    case Token::ILLEGAL:
      break;
    case Token::LPAREN:
    case Token::LBRACK:
      prevOpen_ = lastTok_;
      break;
    default:
      prevOpen_ = Token::ILLEGAL;
      break;
  }
}

void Printer::ws(WS w) {
  updatePrevOpen();
  if (w == Ignore) return;
  if (wsbuf_.size() >= 64) writeWhitespace(wsbuf_.size());
  wsbuf_.push_back(w);
  if (w == Newline || w == Formfeed) impliedSemi_ = false;
  lastTok_ = Token::ILLEGAL;
}

namespace {

// Tokens that would fuse with the next character without a blank between.
bool mayCombine(Token prev, char next) {
  switch (prev) {
    case Token::INT: return next == '.';
    case Token::ADD: return next == '+';
    case Token::SUB: return next == '-';
    case Token::QUO: return next == '*';
    case Token::LSS: return next == '-' || next == '<';
    case Token::AND: return next == '&' || next == '^';
    default: return false;
  }
}

}  // namespace

void Printer::tok(Token t) {
  updatePrevOpen();
  std::string_view s = tokenString(t);
  if (!s.empty() && mayCombine(lastTok_, s[0])) wsbuf_.push_back(Blank);
  bool implied = false;
  switch (t) {
    case Token::BREAK:
    case Token::CONTINUE:
    case Token::FALLTHROUGH:
    case Token::RETURN:
    case Token::INC:
    case Token::DEC:
    case Token::RPAREN:
    case Token::RBRACK:
    case Token::RBRACE:
      implied = true;
      break;
    default:
      break;
  }
  lastTok_ = t;
  item(s, false, implied);
}

void Printer::ident(const Ident* id) {
  updatePrevOpen();
  lastTok_ = Token::IDENT;
  item(id->name, false, true);
}

namespace {

// gofmt's number normalization: lower-case prefixes and exponents, no
// leading zeros on integer imaginaries; hex digits stay as written.
std::string_view normalizedNumber(const BasicLit* l, std::string* buf) {
  std::string_view v = l->value;
  if ((l->litKind != Token::INT && l->litKind != Token::FLOAT && l->litKind != Token::IMAG) ||
      v.size() < 2) {
    return v;
  }
  std::string x(v);
  std::string_view pre = v.substr(0, 2);
  if (pre == "0X" || pre == "0x") {
    x[1] = 'x';
    size_t i = x.rfind('P');
    if (i != std::string::npos) x[i] = 'p';
  } else if (pre == "0O") {
    x[1] = 'o';
  } else if (pre == "0B") {
    x[1] = 'b';
  } else if (pre == "0o" || pre == "0b") {
    return v;
  } else {
    size_t i = x.rfind('E');
    if (i != std::string::npos) {
      x[i] = 'e';
    } else if (x.back() == 'i' && x.find_first_of(".e") == std::string::npos) {
      size_t k = x.find_first_not_of("0_");
      x = k == std::string::npos ? std::string() : x.substr(k);
      if (x == "i") x = "0i";
    }
  }
  if (x == v) return v;
  *buf = std::move(x);
  return *buf;
}

}  // namespace

void Printer::lit(const BasicLit* l) {
  updatePrevOpen();
  lastTok_ = l->litKind;
  if (cfg_.mode & PrinterConfig::NormalizeNumbers) {
    std::string buf;
    std::string_view v = normalizedNumber(l, &buf);
    item(v, true, true);
    return;
  }
  item(l->value, true, true);
}

void Printer::text(std::string_view s) {
  updatePrevOpen();
  lastTok_ = Token::STRING;
  item(s, true, true);
}

void Printer::item(std::string_view data, bool isLit, bool impliedSemi) {
  Loc next = pos_;  // estimated or exact position of the item
  bool wroteNewline = false, droppedFF = false;
  flush(next, lastTok_, &wroteNewline, &droppedFF);
  // Line breaks of the source are kept where they cannot introduce a
  // semicolon (flush would put them after the last item of the file).
  if (!impliedSemi_) {
    int n = std::min(next.line - pos_.line, kMaxNewlines);
    if (wroteNewline && n == kMaxNewlines) n = kMaxNewlines - 1;
    if (n > 0) {
      writeByte(droppedFF ? '\f' : '\n', n);
      impliedSemi = false;
    }
  }
  if (linePtr_ != nullptr) {
    *linePtr_ = out_.line;
    linePtr_ = nullptr;
  }
  writeString(next, data, isLit);
  impliedSemi_ = impliedSemi;
}

// ---- comments

void Printer::nextComment() {
  while (cindex_ < comments_.size()) {
    const CommentGroup* c = comments_[cindex_++];
    if (!c->list.empty()) {
      comment_ = c;
      commentOffset_ = locFor(c->list[0]->slash).offset;
      if (!isValid(c->list[0]->slash)) commentOffset_ = 0;
      commentNewline_ = commentsHaveNewline(c->list);
      return;
    }
  }
  commentOffset_ = kInfinity;
}

bool Printer::commentsHaveNewline(const List<Comment*>& list) const {
  int line = lineFor(list[0]->slash);
  for (size_t i = 0; i < list.size(); i++) {
    if (i > 0 && lineFor(list[i]->slash) != line) return true;
    std::string_view t = list[i]->text;
    if (t.size() >= 2 && (t[1] == '/' || t.find('\n') != std::string_view::npos)) return true;
  }
  return false;
}

void Printer::setComment(const CommentGroup* g) {
  if (g == nullptr || !useNodeComments_ || g->list.empty()) return;
  if (comments_.empty()) {
    comments_.push_back(nullptr);
  } else if (cindex_ < comments_.size()) {
    // Pending comments should not exist here; flush those up to g.
    bool a, b;
    flush(locFor(g->list[0]->slash), Token::ILLEGAL, &a, &b);
    comments_.resize(1);
  }
  comments_[0] = g;
  cindex_ = 0;
  // A comment still waiting in the cache stays there.
  if (commentOffset_ == kInfinity) nextComment();
}

int Printer::commentSizeBefore(Loc next) {
  const CommentGroup* c = comment_;
  size_t i = cindex_;
  int off = commentOffset_;
  bool nl = commentNewline_;
  int size = 0;
  while (commentBefore(next)) {
    for (const Comment* k : comment_->list) size += static_cast<int>(k->text.size());
    nextComment();
  }
  comment_ = c;
  cindex_ = i;
  commentOffset_ = off;
  commentNewline_ = nl;
  return size;
}

bool Printer::containsLinebreak() const {
  for (WS w : wsbuf_) {
    if (w == Newline || w == Formfeed) return true;
  }
  return false;
}

void Printer::flush(Loc next, Token t, bool* wroteNewline, bool* droppedFF) {
  *wroteNewline = false;
  *droppedFF = false;
  if (commentBefore(next)) {
    intersperseComments(next, t, wroteNewline, droppedFF);
  } else {
    writeWhitespace(wsbuf_.size());
  }
}

void Printer::writeCommentPrefix(Loc pos, Loc next, const Comment* prev, Token t) {
  if (output_.empty()) return;  // the comment is the first item
  if (pos.valid() && pos.line == last_.line && (prev == nullptr || prev->text[1] != '/')) {
    // On the same line as the last item: at least one separator.
    bool hasSep = false;
    if (prev == nullptr) {
      // Only what comes before the first other entry is written now (all of
      // it stays pending when nothing else follows).
      size_t j = 0;
      for (size_t i = 0; i < wsbuf_.size(); i++) {
        WS ch = wsbuf_[i];
        if (ch == Blank) {
          wsbuf_[i] = Ignore;  // blanks before a comment are dropped
          continue;
        }
        if (ch == Vtab) {
          hasSep = true;  // existing tabs keep commented fields aligned
          continue;
        }
        if (ch == Indent) continue;
        j = i;
        break;
      }
      writeWhitespace(j);
    }
    if (!hasSep) {
      char sep = pos.line == next.line ? ' ' : '\t';
      writeByte(sep, 1);
    }
    return;
  }
  // On a line of its own: at least one line break before it.
  bool droppedLinebreak = false;
  size_t j = 0;
  for (size_t i = 0; i < wsbuf_.size(); i++) {
    WS ch = wsbuf_[i];
    bool stop = false;
    switch (ch) {
      case Blank:
      case Vtab:
        wsbuf_[i] = Ignore;
        continue;
      case Indent:
        continue;
      case Unindent:
        // All but the last unindent belong to the construct just printed;
        // the last one too unless the comment rather belongs to what
        // follows (a comment before a case label aligned with it).
        if (i + 1 < wsbuf_.size() && wsbuf_[i + 1] == Unindent) continue;
        if (t != Token::RBRACE && pos.column == next.column) continue;
        stop = true;
        break;
      case Newline:
      case Formfeed:
        wsbuf_[i] = Ignore;
        droppedLinebreak = prev == nullptr;
        stop = true;
        break;
      default:
        stop = true;
        break;
    }
    if (stop) {
      j = i;
      break;
    }
  }
  writeWhitespace(j);
  int n = 0;
  if (pos.valid() && last_.valid()) {
    n = pos.line - last_.line;
    if (n < 0) n = 0;
  }
  // At package level a blank line before a doc comment survives.
  if (indent_ == 0 && droppedLinebreak) n++;
  if (n == 0 && prev != nullptr && prev->text[1] == '/') n = 1;
  if (n > 0) writeByte('\f', std::min(n, kMaxNewlines));
}

namespace {

std::string_view trimRight(std::string_view s) {
  size_t e = s.size();
  while (e > 0 && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\n' || s[e - 1] == '\r' ||
                   s[e - 1] == '\v' || s[e - 1] == '\f')) {
    e--;
  }
  return s.substr(0, e);
}

}  // namespace

void Printer::writeComment(const Comment* c) {
  std::string_view text = c->text;
  Loc pos = locFor(c->slash);
  int savedIndent = indent_;
  // A //line directive at the start of a line must stay there to work.
  if (text.substr(0, 7) == "//line " && (!pos.valid() || pos.column == 1)) indent_ = 0;
  if (text.size() >= 2 && text[1] == '/') {
    if (isGoBuildLine(text)) {
      goBuild_.push_back(output_.size());
    } else if (isPlusBuildLine(text)) {
      plusBuild_.push_back(output_.size());
    }
    writeString(pos, trimRight(text), true);
    indent_ = savedIndent;
    return;
  }
  // A /* */ comment goes out line by line so that each line gets the
  // current indentation.
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  // Started in column 1 but going to be indented: indent the other lines as
  // if they had been, so the common prefix comes from the first line.
  if (pos.valid() && pos.column == 1 && indent_ > 0) {
    for (size_t i = 1; i < lines.size(); i++) lines[i] = "   " + lines[i];
  }
  stripCommonPrefix(lines);
  for (size_t i = 0; i < lines.size(); i++) {
    if (i > 0) {
      writeByte('\f', 1);
      pos = pos_;
    }
    if (!lines[i].empty()) writeString(pos, trimRight(lines[i]), true);
  }
  indent_ = savedIndent;
}

bool Printer::writeCommentSuffix(bool needsLinebreak, bool* droppedFF) {
  bool wroteNewline = false;
  for (WS& ch : wsbuf_) {
    switch (ch) {
      case Blank:
      case Vtab:
        ch = Ignore;  // trailing white space after a comment
        break;
      case Indent:
      case Unindent:
        break;
      case Newline:
      case Formfeed:
        // Keep exactly one line break if one is needed.
        if (needsLinebreak) {
          needsLinebreak = false;
          wroteNewline = true;
        } else {
          if (ch == Formfeed) *droppedFF = true;
          ch = Ignore;
        }
        break;
      default:
        break;
    }
  }
  writeWhitespace(wsbuf_.size());
  if (needsLinebreak) {
    writeByte('\n', 1);
    wroteNewline = true;
  }
  return wroteNewline;
}

void Printer::intersperseComments(Loc next, Token t, bool* wroteNewline, bool* droppedFF) {
  const Comment* last = nullptr;
  while (commentBefore(next)) {
    const List<Comment*>* list = &comment_->list;
    List<Comment*> rewritten;
    bool changed = false;
    const Comment* lastOrig = comment_->list.back();
    // An unindented comment right before the next token is a top-level
    // doc comment: gofmt prints it in canonical form.
    Loc after = locFor(lastOrig->slash + static_cast<Pos>(lastOrig->text.size()) + 1);
    if (formatDocComments_ && lastTok_ != Token::IMPORT &&
        locFor(comment_->list[0]->slash).column == 1 && after.valid() &&
        after.offset == next.offset && after.line == next.line && after.column == next.column) {
      std::vector<std::string> texts;
      if (formatDocComment(comment_->list, &texts)) {
        changed = true;
        for (const std::string& s : texts) {
          Comment* c = arena_.make<Comment>();
          c->slash = comment_->list[0]->slash;
          c->text = arena_.copy(s);
          rewritten.push_back(arena_, c);
        }
        list = &rewritten;
        if (rewritten.empty()) {
          // The whole doc comment went away; keep the white space before it.
          writeCommentPrefix(locFor(comment_->list[0]->slash), next, last, t);
          pos_ = next;
          last_ = next;
          nextComment();
          *wroteNewline = writeCommentSuffix(false, droppedFF);
          return;
        }
      }
    }
    for (const Comment* c : *list) {
      writeCommentPrefix(locFor(c->slash), next, last, t);
      writeComment(c);
      last = c;
    }
    if (changed) {
      // Go on from where the original comment ended.
      last = lastOrig;
      pos_ = locFor(lastOrig->slash + static_cast<Pos>(lastOrig->text.size()));
      last_ = pos_;
    }
    nextComment();
  }
  if (last == nullptr) {
    writeWhitespace(wsbuf_.size());
    return;
  }
  // A /* */ comment followed on its line by something other than a comma or
  // a closing token right after its opening one gets a separator: a line
  // break where line breaks are pending outside composite literals, else a
  // blank.
  bool needsLinebreak = false;
  if ((mode_ & NoExtraBlank) == 0 && last->text[1] == '*' && lineFor(last->slash) == next.line &&
      t != Token::COMMA && (t != Token::RPAREN || prevOpen_ == Token::LPAREN) &&
      (t != Token::RBRACK || prevOpen_ == Token::LBRACK)) {
    if (containsLinebreak() && (mode_ & NoExtraLinebreak) == 0 && level_ == 0) {
      needsLinebreak = true;
    } else {
      writeByte(' ', 1);
    }
  }
  // A // comment, the end of the file and a closing brace need a line break
  // after the comment.
  if (last->text[1] == '/' || t == Token::EOF_ ||
      (t == Token::RBRACE && (mode_ & NoExtraLinebreak) == 0)) {
    needsLinebreak = true;
  }
  *wroteNewline = writeCommentSuffix(needsLinebreak, droppedFF);
}

// ---- whole runs

namespace {

const CommentGroup* docOf(const Node* n) {
  switch (n->kind) {
    case NodeKind::Field: return static_cast<const Field*>(n)->doc;
    case NodeKind::GenDecl: return static_cast<const GenDecl*>(n)->doc;
    case NodeKind::FuncDecl: return static_cast<const FuncDecl*>(n)->doc;
    case NodeKind::ValueSpec: return static_cast<const ValueSpec*>(n)->doc;
    case NodeKind::TypeSpec: return static_cast<const TypeSpec*>(n)->doc;
    case NodeKind::ImportSpec: return static_cast<const ImportSpec*>(n)->doc;
    case NodeKind::File: return static_cast<const File*>(n)->doc;
    default: return nullptr;
  }
}

const CommentGroup* lastCommentOf(const Node* n) {
  switch (n->kind) {
    case NodeKind::Field: return static_cast<const Field*>(n)->comment;
    case NodeKind::ValueSpec: return static_cast<const ValueSpec*>(n)->comment;
    case NodeKind::TypeSpec: return static_cast<const TypeSpec*>(n)->comment;
    case NodeKind::ImportSpec: return static_cast<const ImportSpec*>(n)->comment;
    case NodeKind::GenDecl: {
      auto d = static_cast<const GenDecl*>(n);
      if (!d->specs.empty()) return lastCommentOf(d->specs.back());
      return nullptr;
    }
    case NodeKind::File: {
      auto f = static_cast<const File*>(n);
      if (!f->comments.empty()) return f->comments.back();
      return nullptr;
    }
    default: return nullptr;
  }
}

}  // namespace

void Printer::printNode(const Node* node, const std::vector<const CommentGroup*>* comments) {
  if (comments != nullptr && cfg_.comments) {
    Pos beg = node->pos(), end = node->end();
    if (const CommentGroup* d = docOf(node)) beg = d->pos();
    if (const CommentGroup* c = lastCommentOf(node)) {
      if (c->end() > end) end = c->end();
    }
    size_t i = 0;
    while (i < comments->size() && (*comments)[i]->end() < beg) i++;
    size_t j = i;
    while (j < comments->size() && (*comments)[j]->pos() < end) j++;
    comments_.assign(comments->begin() + static_cast<long>(i),
                     comments->begin() + static_cast<long>(j));
  } else if (node->kind == NodeKind::File && cfg_.comments) {
    auto f = static_cast<const File*>(node);
    comments_.assign(f->comments.begin(), f->comments.end());
  }
  // A file prints to about its source size; growing the buffer by
  // doubling would copy it and touch fresh pages several times.
  if (node->kind == NodeKind::File) {
    if (const TokenFile* tf = fset_.file(node->pos())) {
      output_.reserve(static_cast<size_t>(tf->size()) + static_cast<size_t>(tf->size()) / 8 + 64);
    }
  }
  useNodeComments_ = comments_.empty() && cfg_.comments;
  cindex_ = 0;
  nextComment();
  mode_ = 0;

  if (isExprKind(node->kind)) {
    expr(static_cast<const Expr*>(node));
  } else if (isStmtKind(node->kind)) {
    // A label unindents; start one level in so that it cannot underflow.
    if (node->kind == NodeKind::LabeledStmt) indent_ = 1;
    stmt(static_cast<const Stmt*>(node), false);
  } else if (isDeclKind(node->kind)) {
    decl(static_cast<const Decl*>(node));
  } else if (isSpecKind(node->kind)) {
    spec(static_cast<const Spec*>(node), 1, false);
  } else if (node->kind == NodeKind::File) {
    file(static_cast<const File*>(node));
  } else if (node->kind == NodeKind::Field) {
    auto f = static_cast<const Field*>(node);
    if (!f->names.empty()) {
      identList(f->names, false);
      ws(Blank);
    }
    if (f->type) expr(f->type);
  } else if (node->kind == NodeKind::FieldList) {
    parameters(static_cast<const FieldList*>(node), FuncParam);
  }
  impliedSemi_ = false;
  bool a, b;
  flush(Loc{kInfinity, kInfinity, 0}, Token::EOF_, &a, &b);
  if (node->kind == NodeKind::File) printer_detail::fixGoBuildLines(output_, goBuild_, plusBuild_);
}

int Printer::rawWidth() const {
  // What finish would give in raw format, measured without building it:
  // escapes go, and so do the blanks at the very end (there is no line end
  // for other blanks to stand before).
  size_t escapes = 0;
  for (char c : output_) {
    if (c == '\n' || c == '\f') return -1;
    if (c == TabWriter::Escape) escapes++;
  }
  size_t end = output_.size();
  bool inEsc = escapes % 2 == 1;  // an unclosed escape keeps its blanks
  while (!inEsc && end > 0 && (output_[end - 1] == ' ' || output_[end - 1] == '\t' ||
                               output_[end - 1] == '\v')) {
    end--;
  }
  return static_cast<int>(end - escapes);
}

std::string Printer::finish() {
  std::string result;
  result.reserve(output_.size() + output_.size() / 8);
  if (cfg_.mode & PrinterConfig::RawFormat) {
    // Without alignment only the trimming applies; form feeds and vertical
    // tabs become plain line breaks and tabs.
    for (char& c : output_) {
      if (c == '\f') c = '\n';
      if (c == '\v') c = '\t';
    }
    // Trim directly: blanks and tabs before a line end, outside literals.
    result.clear();
    std::string pending;
    bool inEsc = false;
    for (char c : output_) {
      if (c == TabWriter::Escape) {
        inEsc = !inEsc;
        if (inEsc && !pending.empty()) {
          result += pending;
          pending.clear();
        }
        continue;
      }
      if (inEsc) {
        result.push_back(c);
        continue;
      }
      if (c == ' ' || c == '\t') {
        pending.push_back(c);
      } else if (c == '\n') {
        pending.clear();
        result.push_back(c);
      } else {
        result += pending;
        pending.clear();
        result.push_back(c);
      }
    }
    return result;
  }
  int minwidth = cfg_.tabwidth;
  char padchar = (cfg_.mode & PrinterConfig::UseSpaces) ? ' ' : '\t';
  unsigned flags = TabWriter::DiscardEmptyColumns | TabWriter::StripEscape | TabWriter::TrimTrailing;
  if (cfg_.mode & PrinterConfig::TabIndent) {
    minwidth = 0;
    flags |= TabWriter::TabIndent;
  }
  TabWriter w(&result, minwidth, cfg_.tabwidth, 1, padchar, flags);
  w.write(output_);
  w.flush();
  return result;
}

}  // namespace printer_detail

PrinterConfig gofmtConfig() {
  PrinterConfig c;
  c.mode = PrinterConfig::UseSpaces | PrinterConfig::TabIndent | PrinterConfig::NormalizeNumbers;
  c.tabwidth = 8;
  return c;
}

PrinterConfig fprintConfig() {
  PrinterConfig c;
  c.mode = 0;
  c.tabwidth = 8;
  return c;
}

base::Result<std::string> printNode(const FileSet& fset, const Node* node, const PrinterConfig& cfg) {
  if (node == nullptr) return base::Error("go/printer: unsupported node type <nil>");
  if (node->kind == NodeKind::Comment || node->kind == NodeKind::CommentGroup ||
      node->kind == NodeKind::Package) {
    return base::Error(std::string("go/printer: unsupported node type ") +
                       std::string(nodeKindName(node->kind)));
  }
  SizeCache sizes;
  Printer p(fset, cfg, &sizes);
  p.printNode(node, nullptr);
  return p.finish();
}

base::Result<std::string> printCommentedNode(const FileSet& fset, const Node* node,
                                             const std::vector<const CommentGroup*>& comments,
                                             const PrinterConfig& cfg) {
  if (node == nullptr) return base::Error("go/printer: unsupported node type <nil>");
  SizeCache sizes;
  Printer p(fset, cfg, &sizes);
  p.printNode(node, &comments);
  return p.finish();
}

}  // namespace gosrc
