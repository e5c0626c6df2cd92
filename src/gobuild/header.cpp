#include "gobuild/header.h"

#include <optional>

#include "base/quote.h"
#include "base/strings.h"
#include "base/unicode.h"
#include "base/utf8.h"

namespace gobuild {

namespace {

enum class Tok { Eof, Comment, Ident, String, Semi, LParen, RParen, Period, Package, Import, Other };

struct Token {
  Tok kind = Tok::Eof;
  int line = 0;
  int col = 0;
  int endLine = 0;      // comments: the line the comment ends on
  std::string_view lit;  // source text (for Semi: "\n" when inserted)
};

bool isIdentStart(base::rune r) { return r == '_' || base::unicode::isLetter(r); }
bool isIdentPart(base::rune r) { return isIdentStart(r) || base::unicode::isDigit(r); }

// A scanner for the token kinds that can occur up to the end of the imports;
// anything else is Other and ends the header.
class Scanner {
 public:
  explicit Scanner(std::string_view src) : src_(src) {
    if (base::hasPrefix(src_, "\xEF\xBB\xBF")) pos_ = 3;
  }

  Token next() { return scan(); }

  // Takes the error of the last token, if any.
  bool takeError(int* line, int* col, std::string* msg) {
    if (err_.empty()) return false;
    *line = errLine_;
    *col = errCol_;
    *msg = std::move(err_);
    err_.clear();
    hadError_ = true;
    return true;
  }
  bool hadError() const { return hadError_ || !err_.empty(); }

 private:
  int col() const { return static_cast<int>(pos_ - lineStart_) + 1; }

  void newline() {
    line_++;
    prevLineStart_ = lineStart_;
    lineStart_ = pos_;
  }

  // The end of a text that ends in a line end still belongs to its last
  // line, as the toolchain's file positions have it.
  void eofPosition(Token& t) const {
    if (pos_ == src_.size() && lineStart_ == src_.size() && line_ > 1) {
      t.line = t.endLine = line_ - 1;
      t.col = static_cast<int>(pos_ - prevLineStart_) + 1;
    } else {
      t.line = t.endLine = line_;
      t.col = col();
    }
  }

  void fail(std::string_view msg, int line, int col) {
    if (err_.empty() && !hadError_) {
      err_ = msg;
      errLine_ = line;
      errCol_ = col;
    }
  }

  char at(size_t i) const { return i < src_.size() ? src_[i] : '\0'; }

  Token make(Tok k, size_t start, int line, int col) {
    Token t;
    t.kind = k;
    t.line = t.endLine = line;
    t.col = col;
    t.lit = src_.substr(start, pos_ - start);
    return t;
  }

  Token scan() {
    // Skip blanks; a line end after a token that allows it is a semicolon.
    while (pos_ < src_.size()) {
      char c = src_[pos_];
      if (c == '\n') {
        if (insertSemi_) {
          insertSemi_ = false;
          Token t;
          t.kind = Tok::Semi;
          t.line = t.endLine = line_;
          t.col = col();
          t.lit = "\n";
          return t;
        }
        pos_++;
        newline();
      } else if (c == ' ' || c == '\t' || c == '\r') {
        pos_++;
      } else {
        break;
      }
    }
    if (pos_ >= src_.size()) {
      Token t;
      t.kind = insertSemi_ ? Tok::Semi : Tok::Eof;
      if (insertSemi_) t.lit = "\n";
      insertSemi_ = false;
      eofPosition(t);
      return t;
    }
    size_t start = pos_;
    int line = line_, column = col();
    char c = src_[pos_];
    if (c == '/' && (at(pos_ + 1) == '/' || at(pos_ + 1) == '*')) {
      // A comment that runs to a line end ends the statement first.
      if (insertSemi_ && commentEndsLine()) {
        insertSemi_ = false;
        Token t;
        t.kind = Tok::Semi;
        t.line = t.endLine = line;
        t.col = column;
        t.lit = "\n";
        return t;
      }
      return scanComment();
    }
    insertSemi_ = false;
    auto [r, width] = base::utf8::decodeRune(src_, pos_);
    size_t n = static_cast<size_t>(width);
    if (isIdentStart(r)) {
      while (pos_ < src_.size()) {
        auto d = base::utf8::decodeRune(src_, pos_);
        if (!isIdentPart(d.r)) break;
        pos_ += static_cast<size_t>(d.size);
      }
      Token t = make(Tok::Ident, start, line, column);
      if (t.lit == "package") {
        t.kind = Tok::Package;
      } else if (t.lit == "import") {
        t.kind = Tok::Import;
      } else if (t.lit == "break" || t.lit == "continue" || t.lit == "fallthrough" || t.lit == "return") {
        t.kind = Tok::Other;
        insertSemi_ = true;
      } else if (isKeyword(t.lit)) {
        t.kind = Tok::Other;
      } else {
        insertSemi_ = true;
      }
      return t;
    }
    switch (c) {
      case '"':
        return scanString(start, line, column);
      case '`':
        return scanRawString(start, line, column);
      case '(':
        pos_++;
        return make(Tok::LParen, start, line, column);
      case ')':
        pos_++;
        insertSemi_ = true;
        return make(Tok::RParen, start, line, column);
      case ';':
        pos_++;
        return make(Tok::Semi, start, line, column);
      case '.':
        if (!(at(pos_ + 1) >= '0' && at(pos_ + 1) <= '9') && !(at(pos_ + 1) == '.' && at(pos_ + 2) == '.')) {
          pos_++;
          return make(Tok::Period, start, line, column);
        }
        break;
      default:
        break;
    }
    // Something a header cannot hold: take a word or one character as the
    // token's text for error messages.
    if (c >= '0' && c <= '9') {
      while (pos_ < src_.size() && (isIdentPart(static_cast<unsigned char>(src_[pos_])) || src_[pos_] == '.')) pos_++;
    } else {
      pos_ += n;
    }
    return make(Tok::Other, start, line, column);
  }

  static bool isKeyword(std::string_view s) {
    static constexpr std::string_view kw[] = {"chan", "const", "default", "defer", "else", "for", "func",
                                               "go", "goto", "if", "interface", "map", "range", "select",
                                               "struct", "switch", "type", "var", "case"};
    for (std::string_view k : kw)
      if (s == k) return true;
    return false;
  }

  // Whether the comment at pos_ reaches a line end (or the end of input)
  // before any further token on its line.
  bool commentEndsLine() const {
    size_t p = pos_;
    while (p < src_.size()) {
      if (src_[p] == '/' && at(p + 1) == '/') return true;
      if (src_[p] == '/' && at(p + 1) == '*') {
        size_t end = src_.find("*/", p + 2);
        if (end == std::string_view::npos) return true;
        if (src_.substr(p, end - p).find('\n') != std::string_view::npos) return true;
        p = end + 2;
        while (p < src_.size() && (src_[p] == ' ' || src_[p] == '\t' || src_[p] == '\r')) p++;
        if (p >= src_.size() || src_[p] == '\n') return true;
        continue;
      }
      return false;
    }
    return true;
  }

  Token scanComment() {
    size_t start = pos_;
    int line = line_, column = col();
    Token t;
    t.kind = Tok::Comment;
    t.line = line;
    t.col = column;
    if (src_[pos_ + 1] == '/') {
      size_t end = src_.find('\n', pos_);
      pos_ = end == std::string_view::npos ? src_.size() : end;
    } else {
      size_t end = src_.find("*/", pos_ + 2);
      if (end == std::string_view::npos) {
        fail("comment not terminated", line, column);
        end = src_.size();
        pos_ = end;
      } else {
        pos_ = end + 2;
      }
      for (size_t i = start; i < pos_; i++) {
        if (src_[i] == '\n') {
          line_++;
          prevLineStart_ = lineStart_;
          lineStart_ = i + 1;
        }
      }
    }
    t.endLine = line_;
    t.lit = src_.substr(start, pos_ - start);
    return t;
  }

  Token scanString(size_t start, int line, int column) {
    pos_++;
    while (true) {
      if (pos_ >= src_.size() || src_[pos_] == '\n') {
        fail("string literal not terminated", line, column);
        break;
      }
      char c = src_[pos_++];
      if (c == '"') break;
      if (c == '\\' && pos_ < src_.size() && src_[pos_] != '\n') pos_++;
    }
    insertSemi_ = true;
    return make(Tok::String, start, line, column);
  }

  Token scanRawString(size_t start, int line, int column) {
    pos_++;
    while (true) {
      if (pos_ >= src_.size()) {
        fail("raw string literal not terminated", line, column);
        break;
      }
      char c = src_[pos_++];
      if (c == '`') break;
      if (c == '\n') {
        line_++;
        prevLineStart_ = lineStart_;
        lineStart_ = pos_;
      }
    }
    insertSemi_ = true;
    Token t = make(Tok::String, start, line, column);
    return t;
  }

  std::string_view src_;
  size_t pos_ = 0;
  size_t lineStart_ = 0;
  size_t prevLineStart_ = 0;
  int line_ = 1;
  bool insertSemi_ = false;
  bool hadError_ = false;
  std::string err_;
  int errLine_ = 0, errCol_ = 0;
};

// What the parser accepts as an import path: graphic, no blanks, none of
// the characters that paths must not hold.
bool isValidImport(std::string_view s) {
  constexpr std::string_view illegal = "!\"#$%&'()*,:;<=>?[\\]^{|}`";
  if (s.empty()) return false;
  for (size_t i = 0; i < s.size();) {
    auto [r, n] = base::utf8::decodeRune(s, i);
    if (r == base::utf8::RuneError || !base::unicode::isGraphic(r) || base::unicode::isSpace(r) ||
        (r < 0x80 && illegal.find(static_cast<char>(r)) != std::string_view::npos))
      return false;
    i += static_cast<size_t>(n);
  }
  return true;
}

std::string stripCR(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (c != '\r') out += c;
  return out;
}

// Where the toolchain's header reader stops: it reads "package" and a name,
// then import declarations, with semicolons counted as blanks, and stops
// before the first byte that cannot continue them. Only that much reaches the
// parser; after a syntax error the whole file does.
struct ReaderResult {
  size_t end = 0;         // bytes of header
  bool nul = false;       // a NUL byte was read
  bool syntax = false;    // the bytes cannot start a Go file
  bool needMore = false;  // the data ended before the reader did
};

class ImportReader {
 public:
  ImportReader(std::string_view src, bool truncated) : src_(src), truncated_(truncated) {}

  // The leading blanks and comments only, as for files other than Go.
  ReaderResult comments() {
    peekByte(true);
    ReaderResult r;
    r.nul = nul_;
    r.syntax = syntax_;
    if ((eof_ || syntax_) && truncated_) r.needMore = true;
    r.end = eof_ ? src_.size() : pos_ - 1;
    return r;
  }

  ReaderResult run() {
    readKeyword("package");
    readIdent();
    while (peekByte(true) == 'i') {
      readKeyword("import");
      if (peekByte(true) == '(') {
        nextByte(false);
        while (peekByte(true) != ')' && !failed()) readImport();
        nextByte(false);
      } else {
        readImport();
      }
    }
    ReaderResult r;
    if (nul_) {
      r.nul = true;
      return r;
    }
    if (syntax_) {
      // The rest of the file is read too, and may hold a NUL.
      if (truncated_) r.needMore = true;
      r.nul = src_.find('\0', pos_) != std::string_view::npos;
      r.end = src_.size();
      return r;
    }
    if (eof_) {
      if (truncated_) r.needMore = true;
      r.end = src_.size();
      return r;
    }
    // The last byte read told the reader to stop; it is not header.
    r.end = pos_ - 1;
    return r;
  }

 private:
  bool failed() const { return syntax_ || nul_; }

  static bool isIdent(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
  }

  char readByte() {
    if (pos_ >= src_.size()) {
      eof_ = true;
      return 0;
    }
    char c = src_[pos_++];
    if (c == '\0') nul_ = true;
    return c;
  }

  char peekByte(bool skipSpace) {
    if (failed()) return 0;
    // A byte left by peekByte(false) may be a blank that this call skips.
    char c = peek_ != 0 ? peek_ : readByte();
    while (!failed() && !eof_) {
      if (skipSpace) {
        if (c == ' ' || c == '\f' || c == '\t' || c == '\r' || c == '\n' || c == ';') {
          c = readByte();
          continue;
        }
        if (c == '/') {
          c = readByte();
          if (c == '/') {
            while (c != '\n' && !failed() && !eof_) c = readByte();
          } else if (c == '*') {
            char c1 = 0;
            while ((c != '*' || c1 != '/') && !failed()) {
              if (eof_) {
                syntax_ = true;
                break;
              }
              c = c1;
              c1 = readByte();
            }
          } else {
            syntax_ = true;
          }
          c = readByte();
          continue;
        }
      }
      break;
    }
    peek_ = c;
    return peek_;
  }

  char nextByte(bool skipSpace) {
    char c = peekByte(skipSpace);
    peek_ = 0;
    return c;
  }

  void readKeyword(std::string_view kw) {
    peekByte(true);
    for (char k : kw) {
      if (nextByte(false) != k) {
        syntax_ = true;
        return;
      }
    }
    if (isIdent(peekByte(false))) syntax_ = true;
  }

  void readIdent() {
    char c = peekByte(true);
    if (!isIdent(c)) {
      syntax_ = true;
      return;
    }
    while (isIdent(peekByte(false))) peek_ = 0;
  }

  void readString() {
    switch (nextByte(true)) {
      case '`':
        while (!failed()) {
          if (nextByte(false) == '`') break;
          if (eof_) syntax_ = true;
        }
        break;
      case '"':
        while (!failed()) {
          char c = nextByte(false);
          if (c == '"') break;
          if (eof_ || c == '\n') syntax_ = true;
          if (c == '\\') nextByte(false);
        }
        break;
      default:
        syntax_ = true;
    }
  }

  void readImport() {
    char c = peekByte(true);
    if (c == '.') {
      peek_ = 0;
    } else if (isIdent(c)) {
      readIdent();
    }
    readString();
  }

  std::string_view src_;
  bool truncated_;
  size_t pos_ = 0;
  char peek_ = 0;
  bool eof_ = false;
  bool syntax_ = false;
  bool nul_ = false;
};

// The parser over the header tokens: comment grouping as the toolchain's
// parser does it (a group is comments on adjacent lines; it documents the
// next token when it ends on the line just before it). Errors are kept one
// per line, sorted, and the first is reported with a count of the rest.
class HeaderParser {
 public:
  HeaderParser(std::string_view src, std::string_view filename) : sc_(src), filename_(filename) {}

  GoFileHeader parse() {
    GoFileHeader h;
    next();
    if (lead_) {
      h.pkgDoc = *lead_;
      h.hasPkgDoc = true;
    }
    expect(Tok::Package, "'package'");
    if (tok_.kind == Tok::Ident) {
      h.pkgName = std::string(tok_.lit);
      next();
    } else {
      expect(Tok::Ident, "'IDENT'");
      h.pkgName = "_";
    }
    expectSemi();
    if (!errors_.empty() || sc_.hadError()) {
      // The toolchain drops the whole file when its package clause is bad.
      h.pkgName.clear();
      h.hasPkgDoc = false;
      h.pkgDoc.clear();
    } else {
      while (tok_.kind == Tok::Import && !stopped_) parseImportDecl(h);
    }
    finish(h);
    return h;
  }

 private:
  struct SyntaxError {
    int line, col;
    std::string msg;
  };

  void finish(GoFileHeader& h) {
    if (errors_.empty()) return;
    std::stable_sort(errors_.begin(), errors_.end(), [](const SyntaxError& a, const SyntaxError& b) {
      return a.line != b.line ? a.line < b.line : a.col < b.col;
    });
    const SyntaxError& e = errors_.front();
    std::string msg = std::string(filename_) + ":" + std::to_string(e.line) + ":" + std::to_string(e.col) + ": " + e.msg;
    if (errors_.size() > 1) msg += " (and " + std::to_string(errors_.size() - 1) + " more errors)";
    h.parseErr = base::Error(msg);
    h.imports.clear();
  }

  void error(int line, int col, std::string msg) {
    // A second error on a line is most likely a consequence of the first.
    if (!errors_.empty() && errors_.back().line == line) return;
    errors_.push_back({line, col, std::move(msg)});
  }

  void errorExpected(const std::string& what) {
    std::string msg = "expected " + what;
    switch (tok_.kind) {
      case Tok::Semi:
        msg += tok_.lit == "\n" ? ", found newline" : ", found ';'";
        break;
      case Tok::Eof:
        msg += ", found 'EOF'";
        break;
      case Tok::Ident:
      case Tok::String:
        msg += ", found " + std::string(tok_.lit);
        break;
      case Tok::Other:
        if (!tok_.lit.empty() && ((tok_.lit[0] >= '0' && tok_.lit[0] <= '9') || tok_.lit[0] == '\''))
          msg += ", found " + std::string(tok_.lit);
        else
          msg += ", found '" + std::string(tok_.lit) + "'";
        break;
      default:
        msg += ", found '" + std::string(tok_.lit) + "'";
    }
    error(tok_.line, tok_.col, msg);
  }

  void expect(Tok kind, const std::string& what) {
    if (tok_.kind != kind) errorExpected(what);
    next();
  }

  // Moves to the next non-comment token, recording the lead comment group.
  void next() {
    lead_.reset();
    int prevLine = tok_.line;
    Token t = scan();
    if (t.kind == Tok::Comment) {
      int end;
      if (t.line == prevLine) {
        // A line comment of the previous token; it documents nothing.
        CommentGroup g;
        t = consumeGroup(t, 0, g, end);
      }
      end = -1;
      CommentGroup g;
      while (t.kind == Tok::Comment) {
        g.clear();
        t = consumeGroup(t, 1, g, end);
      }
      if (end + 1 == t.line) lead_ = std::move(g);
    }
    tok_ = t;
  }

  Token consumeGroup(Token t, int n, CommentGroup& g, int& endLine) {
    endLine = t.line;
    while (t.kind == Tok::Comment && t.line <= endLine + n) {
      g.push_back(stripCR(t.lit));
      endLine = t.endLine;
      t = scan();
    }
    return t;
  }

  // The scanner's errors go straight to the list, as they happen.
  Token scan() {
    Token t = sc_.next();
    SyntaxError e;
    if (sc_.takeError(&e.line, &e.col, &e.msg)) errors_.push_back(std::move(e));
    return t;
  }

  static bool isStmtStart(const Token& t) {
    static constexpr std::string_view kw[] = {"break", "const", "continue", "defer", "fallthrough", "for", "go",
                                               "goto",  "if",    "return",   "select", "switch",      "type", "var"};
    for (std::string_view k : kw)
      if (t.lit == k) return true;
    return false;
  }

  void expectSemi() {
    if (tok_.kind == Tok::RParen) return;
    if (tok_.kind == Tok::Semi) {
      next();
      return;
    }
    if (tok_.kind == Tok::Other && tok_.lit == ",") {
      // Taken for the semicolon it should have been, with a complaint.
      errorExpected("';'");
      next();
      return;
    }
    errorExpected("';'");
    // Recovery skips to the next statement keyword, past any imports.
    while (tok_.kind != Tok::Eof && !(tok_.kind == Tok::Other && isStmtStart(tok_))) next();
    stopped_ = true;
  }

  void parseImportDecl(GoFileHeader& h) {
    std::optional<CommentGroup> declDoc = lead_;
    next();
    if (tok_.kind == Tok::LParen) {
      next();
      size_t first = h.imports.size();
      while (tok_.kind != Tok::RParen && tok_.kind != Tok::Eof) {
        std::optional<CommentGroup> doc = lead_;
        parseImportSpec(h, doc);
      }
      if (h.imports.size() == first + 1 && !h.imports[first].hasDoc && declDoc) {
        h.imports[first].doc = *declDoc;
        h.imports[first].hasDoc = true;
      }
      expect(Tok::RParen, "')'");
      expectSemi();
    } else {
      parseImportSpec(h, declDoc);
    }
  }

  void parseImportSpec(GoFileHeader& h, const std::optional<CommentGroup>& doc) {
    if (tok_.kind == Tok::Ident || tok_.kind == Tok::Period) next();
    if (tok_.kind == Tok::String) {
      FileImport imp;
      auto path = base::unquote(tok_.lit);
      if (path.ok()) imp.path = *path;
      if (!path.ok() || !isValidImport(imp.path)) error(tok_.line, tok_.col, "invalid import path: " + std::string(tok_.lit));
      imp.line = tok_.line;
      imp.column = tok_.col;
      if (doc) {
        imp.doc = *doc;
        imp.hasDoc = true;
      }
      h.imports.push_back(std::move(imp));
      next();
    } else {
      expect(Tok::String, "'STRING'");
    }
    expectSemi();
  }

  Scanner sc_;
  std::string_view filename_;
  Token tok_;
  std::optional<CommentGroup> lead_;
  std::vector<SyntaxError> errors_;
  bool stopped_ = false;
};

bool isDirective(std::string_view c) {
  if (base::hasPrefix(c, "line ") || base::hasPrefix(c, "extern ") || base::hasPrefix(c, "export ")) return true;
  size_t colon = c.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 >= c.size()) return false;
  for (size_t i = 0; i <= colon + 1; i++) {
    if (i == colon) continue;
    char b = c[i];
    if (!((b >= 'a' && b <= 'z') || (b >= '0' && b <= '9'))) return false;
  }
  return true;
}

std::string_view stripTrailingBlanks(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t' || s[n - 1] == '\n' || s[n - 1] == '\r')) n--;
  return s.substr(0, n);
}

}  // namespace

GoFileHeader readGoHeader(std::string_view src, std::string_view filename, bool truncated) {
  ReaderResult r = ImportReader(src, truncated).run();
  GoFileHeader h;
  if (r.needMore) {
    h.complete = false;
    return h;
  }
  if (r.nul) {
    h.readErr = base::Error("unexpected NUL in input");
    return h;
  }
  HeaderParser p(src.substr(0, r.end), filename);
  return p.parse();
}

base::Result<size_t> readLeadingComments(std::string_view src, bool truncated, bool* needMore) {
  ReaderResult r = ImportReader(src, truncated).comments();
  *needMore = r.needMore;
  if (r.needMore) return size_t(0);
  if (r.nul) return base::Error("unexpected NUL in input");
  if (r.syntax) return base::Error("syntax error");
  return r.end;
}

std::string commentText(const CommentGroup& group) {
  std::vector<std::string_view> lines;
  for (const std::string& comment : group) {
    std::string_view c = comment;
    if (c.size() < 2) continue;
    if (c[1] == '/') {
      c.remove_prefix(2);
      if (!c.empty()) {
        if (c[0] == ' ') {
          c.remove_prefix(1);
        } else if (isDirective(c)) {
          continue;
        }
      }
    } else {
      c = c.size() >= 4 ? c.substr(2, c.size() - 4) : std::string_view();
    }
    size_t start = 0;
    while (true) {
      size_t nl = c.find('\n', start);
      lines.push_back(stripTrailingBlanks(c.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start)));
      if (nl == std::string_view::npos) break;
      start = nl + 1;
    }
  }
  std::vector<std::string_view> kept;
  for (std::string_view line : lines) {
    if (!line.empty() || (!kept.empty() && !kept.back().empty())) kept.push_back(line);
  }
  if (!kept.empty() && !kept.back().empty()) kept.push_back("");
  std::string out;
  for (size_t i = 0; i < kept.size(); i++) {
    if (i > 0) out += '\n';
    out += kept[i];
  }
  return out;
}

}  // namespace gobuild
