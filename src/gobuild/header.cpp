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
  Scanner(std::string_view src, bool truncated) : src_(src), truncated_(truncated) {
    if (base::hasPrefix(src_, "\xEF\xBB\xBF")) pos_ = 3;
    lineStart_ = 0;
  }

  Token next() {
    Token t = scan();
    return t;
  }

  bool sawNUL() const { return sawNUL_; }
  bool ranOut() const { return ranOut_; }
  std::string_view error() const { return err_; }
  int errLine() const { return errLine_; }
  int errCol() const { return errCol_; }

 private:
  int col() const { return static_cast<int>(pos_ - lineStart_) + 1; }

  void newline() {
    line_++;
    lineStart_ = pos_;
  }

  void fail(std::string_view msg, int line, int col) {
    if (err_.empty()) {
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
      if (truncated_) ranOut_ = true;
      if (insertSemi_) {
        insertSemi_ = false;
        Token t;
        t.kind = Tok::Semi;
        t.line = t.endLine = line_;
        t.col = col();
        t.lit = "\n";
        return t;
      }
      Token t;
      t.kind = Tok::Eof;
      t.line = t.endLine = line_;
      t.col = col();
      return t;
    }
    size_t start = pos_;
    int line = line_, column = col();
    char c = src_[pos_];
    if (c == '\0') sawNUL_ = true;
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
      if (pos_ >= src_.size() && truncated_) ranOut_ = true;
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
      if (end == std::string_view::npos) {
        end = src_.size();
        if (truncated_) ranOut_ = true;
      }
      if (src_.substr(pos_, end - pos_).find('\0') != std::string_view::npos) sawNUL_ = true;
      pos_ = end;
    } else {
      size_t end = src_.find("*/", pos_ + 2);
      if (end == std::string_view::npos) {
        if (truncated_) ranOut_ = true;
        fail("comment not terminated", line, column);
        end = src_.size();
        pos_ = end;
      } else {
        pos_ = end + 2;
      }
      for (size_t i = start; i < pos_; i++) {
        if (src_[i] == '\n') {
          line_++;
          lineStart_ = i + 1;
        } else if (src_[i] == '\0') {
          sawNUL_ = true;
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
        if (truncated_ && pos_ >= src_.size()) ranOut_ = true;
        fail("string literal not terminated", line, column);
        break;
      }
      char c = src_[pos_++];
      if (c == '\0') sawNUL_ = true;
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
        if (truncated_) ranOut_ = true;
        fail("raw string literal not terminated", line, column);
        break;
      }
      char c = src_[pos_++];
      if (c == '\0') sawNUL_ = true;
      if (c == '`') break;
      if (c == '\n') {
        line_++;
        lineStart_ = pos_;
      }
    }
    insertSemi_ = true;
    Token t = make(Tok::String, start, line, column);
    return t;
  }

  std::string_view src_;
  bool truncated_;
  size_t pos_ = 0;
  size_t lineStart_ = 0;
  int line_ = 1;
  bool insertSemi_ = false;
  bool sawNUL_ = false;
  bool ranOut_ = false;
  std::string err_;
  int errLine_ = 0, errCol_ = 0;
};

std::string stripCR(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (c != '\r') out += c;
  return out;
}

// The parser over the header tokens: comment grouping as the toolchain's
// parser does it (a group is comments on adjacent lines; it documents the
// next token when it ends on the line just before it).
class HeaderParser {
 public:
  HeaderParser(std::string_view src, std::string_view filename, bool truncated)
      : sc_(src, truncated), filename_(filename) {}

  GoFileHeader parse() {
    GoFileHeader h;
    next();
    if (tok_.kind != Tok::Package) {
      errorExpected("'package'");
      finish(h);
      return h;
    }
    if (lead_) {
      h.pkgDoc = *lead_;
      h.hasPkgDoc = true;
    }
    next();
    if (tok_.kind == Tok::Ident) {
      h.pkgName = std::string(tok_.lit);
      next();
    } else {
      errorExpected("'IDENT'");
      h.pkgName = "_";
    }
    expectSemi();
    if (err_) {
      // The toolchain drops the whole file when its package clause is bad.
      h.pkgName.clear();
      h.hasPkgDoc = false;
      h.pkgDoc.clear();
      finish(h);
      return h;
    }
    while (tok_.kind == Tok::Import && !sc_.ranOut()) parseImportDecl(h);
    finish(h);
    return h;
  }

 private:
  void finish(GoFileHeader& h) {
    if (sc_.sawNUL()) h.readErr = base::Error("unexpected NUL in input");
    if (sc_.ranOut()) h.complete = false;
    if (!sc_.error().empty()) {
      // A scanner error sits before any parser error it causes.
      setError(sc_.errLine(), sc_.errCol(), std::string(sc_.error()), true);
    }
    if (err_) {
      std::string msg = *err_;
      if (extraErrors_ > 0)
        msg += " (and " + std::to_string(extraErrors_) + " more error" + (extraErrors_ > 1 ? "s" : "") + ")";
      h.parseErr = base::Error(msg);
      h.imports.clear();
    }
  }

  void setError(int line, int col, const std::string& msg, bool first) {
    std::string text = std::string(filename_) + ":" + std::to_string(line) + ":" + std::to_string(col) + ": " + msg;
    if (!err_) {
      err_ = text;
    } else if (first && (line < errLine_ || (line == errLine_ && col < errCol_))) {
      err_ = text;
      extraErrors_++;
      errLine_ = line;
      errCol_ = col;
      return;
    } else {
      extraErrors_++;
      return;
    }
    errLine_ = line;
    errCol_ = col;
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
    setError(tok_.line, tok_.col, msg, false);
  }

  Token raw() {
    Token t = sc_.next();
    return t;
  }

  // Moves to the next non-comment token, recording the lead comment group.
  void next() {
    lead_.reset();
    int prevLine = tok_.kind == Tok::Eof && !started_ ? 0 : tok_.line;
    started_ = true;
    Token t = raw();
    if (t.kind == Tok::Comment) {
      if (t.line == prevLine) {
        // A line comment of the previous token; it documents nothing.
        CommentGroup g;
        int end;
        t = consumeGroup(t, 0, g, end);
      }
      int end = -1;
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
      t = raw();
    }
    return t;
  }

  void expectSemi() {
    if (tok_.kind == Tok::RParen) return;
    if (tok_.kind == Tok::Semi) {
      next();
      return;
    }
    errorExpected("';'");
  }

  void parseImportDecl(GoFileHeader& h) {
    std::optional<CommentGroup> declDoc = lead_;
    next();
    if (tok_.kind == Tok::LParen) {
      next();
      size_t first = h.imports.size();
      while (tok_.kind != Tok::RParen && tok_.kind != Tok::Eof && !err_ && !sc_.ranOut()) {
        std::optional<CommentGroup> doc = lead_;
        parseImportSpec(h, doc);
      }
      if (h.imports.size() == first + 1 && !h.imports[first].hasDoc && declDoc) {
        h.imports[first].doc = *declDoc;
        h.imports[first].hasDoc = true;
      }
      if (tok_.kind != Tok::RParen) {
        errorExpected("')'");
        return;
      }
      next();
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
      if (!path.ok()) setError(tok_.line, tok_.col, "invalid import path: " + std::string(tok_.lit), false);
      else imp.path = *path;
      imp.line = tok_.line;
      imp.column = tok_.col;
      if (doc) {
        imp.doc = *doc;
        imp.hasDoc = true;
      }
      h.imports.push_back(std::move(imp));
      next();
    } else {
      setError(tok_.line, tok_.col, "missing import path", false);
      // Skip to the end of the spec so that the loop makes progress.
      while (tok_.kind != Tok::Semi && tok_.kind != Tok::RParen && tok_.kind != Tok::Eof) next();
    }
    expectSemi();
  }

  Scanner sc_;
  std::string_view filename_;
  Token tok_;
  bool started_ = false;
  std::optional<CommentGroup> lead_;
  std::optional<std::string> err_;
  int errLine_ = 0, errCol_ = 0;
  int extraErrors_ = 0;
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
  HeaderParser p(src, filename, truncated);
  return p.parse();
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
