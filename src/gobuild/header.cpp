#include "gobuild/header.h"

#include <cstring>
#include <optional>
#include <utility>

#include "base/comment_text.h"
#include "base/goroot.h"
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
  bool literal = false;  // a number or rune literal among the Other tokens
};

bool isIdentStart(base::rune r) { return r == '_' || base::unicode::isLetter(r); }
bool isIdentPart(base::rune r) { return isIdentStart(r) || base::unicode::isDigit(r); }

// A scanner for the token kinds that can occur up to the end of the imports;
// anything else is Other and ends the header. It reports the errors the
// toolchain's scanner reports for what it reads: bad UTF-8, a stray byte
// order mark, illegal characters, unterminated comments and literals, bad
// escapes.
class Scanner {
 public:
  struct Error {
    int line, col;
    std::string msg;
  };

  explicit Scanner(std::string_view src) : src_(src) {
    if (base::hasPrefix(src_, "\xEF\xBB\xBF")) pos_ = 3;
  }

  // The next token. The character after it is read as well, as the
  // toolchain's scanner always holds it, so its encoding errors come now.
  Token next() {
    Token t = scan();
    cur();
    return t;
  }

  // Moves the errors found so far to out.
  void takeErrors(std::vector<Error>& out) {
    for (Error& e : errs_) out.push_back(std::move(e));
    errs_.clear();
  }

 private:
  int col() const { return static_cast<int>(pos_ - lineStart_) + 1; }
  int colAt(size_t off) const { return static_cast<int>(off - lineStart_) + 1; }

  void error(size_t off, std::string msg) { errs_.push_back({line_, colAt(off), std::move(msg)}); }
  void errorAt(int line, int col, std::string msg) { errs_.push_back({line, col, std::move(msg)}); }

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

  // The rune at pos_ (-1 at the end), with the checks every read makes.
  base::rune peekRune(int* width) {
    if (pos_ >= src_.size()) {
      *width = 0;
      return -1;
    }
    auto d = base::utf8::decodeRune(src_, pos_);
    *width = d.size;
    if (checkedUpTo_ <= pos_) {
      checkedUpTo_ = pos_ + 1;
      if (d.r == base::utf8::RuneError && d.size == 1 && static_cast<unsigned char>(src_[pos_]) >= 0x80) {
        error(pos_, "illegal UTF-8 encoding");
      } else if (d.r == 0xFEFF && pos_ > 0) {
        error(pos_, "illegal byte order mark");
      } else if (d.r == 0) {
        // Only a parse after a syntax error sees one (from Go 1.20).
        error(pos_, "illegal character NUL");
      }
    }
    return d.r;
  }

  // Steps over the rune at pos_, counting lines.
  base::rune advance() {
    int w;
    base::rune r = peekRune(&w);
    if (r < 0) return r;
    pos_ += static_cast<size_t>(w);
    if (r == '\n') {
      line_++;
      prevLineStart_ = lineStart_;
      lineStart_ = pos_;
    }
    return r;
  }

  base::rune cur() {
    int w;
    return peekRune(&w);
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

  Token semi(int line, int column) {
    insertSemi_ = false;
    Token t;
    t.kind = Tok::Semi;
    t.line = t.endLine = line;
    t.col = column;
    t.lit = "\n";
    return t;
  }

  Token scan() {
    // Skip blanks; a line end after a token that allows it is a semicolon.
    while (pos_ < src_.size()) {
      char c = src_[pos_];
      if (c == '\n' && insertSemi_) return semi(line_, col());
      if (c != '\n' && c != ' ' && c != '\t' && c != '\r') break;
      advance();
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
      if (insertSemi_ && commentEndsLine()) return semi(line, column);
      return scanComment();
    }
    bool semiBefore = insertSemi_;
    insertSemi_ = false;
    int width;
    base::rune r = peekRune(&width);
    if (isIdentStart(r)) {
      while (pos_ < src_.size() && isIdentPart(cur())) advance();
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
    // Something a header cannot hold. It is still cut as the toolchain cuts
    // tokens, since what follows decides which errors are reported.
    if ((c >= '0' && c <= '9') || (c == '.' && at(pos_ + 1) >= '0' && at(pos_ + 1) <= '9')) {
      scanNumber(start);
      insertSemi_ = true;
      Token t = make(Tok::Other, start, line, column);
      t.literal = true;
      return t;
    }
    if (c == '\'') return scanRune(start, line, column);
    size_t n = operatorLength(src_.substr(pos_));
    if (n > 0) {
      pos_ += n;
      Token t = make(Tok::Other, start, line, column);
      insertSemi_ = t.lit == "]" || t.lit == "}" || t.lit == "++" || t.lit == "--";
      return t;
    }
    // An illegal character leaves the semicolon rule as it was; a stray byte
    // order mark has had its error already.
    if (r >= 0 && r != 0xFEFF) {
      std::string msg = "illegal character U+" + hex4(r);
      if (base::unicode::isPrint(r)) msg += " '" + base::utf8::encode(r) + "'";
      error(pos_, msg);
    }
    insertSemi_ = semiBefore;
    advance();
    return make(Tok::Other, start, line, column);
  }

  static char lower(char c) { return static_cast<char>(c | 0x20); }
  static bool isDecimal(char c) { return c >= '0' && c <= '9'; }
  static bool isHex(char c) { return isDecimal(c) || (lower(c) >= 'a' && lower(c) <= 'f'); }

  static std::string litname(char prefix) {
    switch (prefix) {
      case 'x': return "hexadecimal literal";
      case 'o': case '0': return "octal literal";
      case 'b': return "binary literal";
      default: return "decimal literal";
    }
  }

  // Digits of the base (and '_'); bit 0 of the result: some digit, bit 1:
  // some '_'. The first digit too large for the base is noted in invalid.
  int digits(int base, size_t* invalid) {
    int digsep = 0;
    if (base <= 10) {
      char max = static_cast<char>('0' + base);
      while (pos_ < src_.size() && (isDecimal(src_[pos_]) || src_[pos_] == '_')) {
        int ds = 1;
        if (src_[pos_] == '_') ds = 2;
        else if (src_[pos_] >= max && invalid != nullptr && *invalid == std::string_view::npos) *invalid = pos_;
        digsep |= ds;
        pos_++;
      }
    } else {
      while (pos_ < src_.size() && (isHex(src_[pos_]) || src_[pos_] == '_')) {
        digsep |= src_[pos_] == '_' ? 2 : 1;
        pos_++;
      }
    }
    return digsep;
  }

  // A number literal with the toolchain's checks for digits and radix.
  void scanNumber(size_t offs) {
    int base = 10;
    char prefix = 0;
    int digsep = 0;
    size_t invalid = std::string_view::npos;
    bool isInt = true;
    if (at(pos_) != '.') {
      if (at(pos_) == '0') {
        pos_++;
        switch (lower(at(pos_))) {
          case 'x': pos_++; base = 16; prefix = 'x'; break;
          case 'o': pos_++; base = 8; prefix = 'o'; break;
          case 'b': pos_++; base = 2; prefix = 'b'; break;
          default: base = 8; prefix = '0'; digsep = 1;
        }
      }
      digsep |= digits(base, &invalid);
    }
    if (at(pos_) == '.' && pos_ < src_.size()) {
      isInt = false;
      if (prefix == 'o' || prefix == 'b') error(pos_, "invalid radix point in " + litname(prefix));
      pos_++;
      digsep |= digits(base, &invalid);
    }
    if ((digsep & 1) == 0) error(pos_, litname(prefix) + " has no digits");
    char e = lower(at(pos_));
    if (pos_ < src_.size() && (e == 'e' || e == 'p')) {
      std::string quoted = "'" + std::string(1, at(pos_)) + "'";
      if (e == 'e' && prefix != 0 && prefix != '0') error(pos_, quoted + " exponent requires decimal mantissa");
      if (e == 'p' && prefix != 'x') error(pos_, quoted + " exponent requires hexadecimal mantissa");
      isInt = false;
      pos_++;
      if (at(pos_) == '+' || at(pos_) == '-') pos_++;
      if ((digits(10, nullptr) & 1) == 0) error(pos_, "exponent has no digits");
    } else if (prefix == 'x' && !isInt) {
      error(pos_, "hexadecimal mantissa requires a 'p' exponent");
    }
    if (at(pos_) == 'i' && pos_ < src_.size()) {
      isInt = false;
      pos_++;
    }
    if (isInt && invalid != std::string_view::npos)
      error(invalid, "invalid digit '" + std::string(1, src_[invalid]) + "' in " + litname(prefix));
    (void)offs;
  }

  // The longest operator at the start of s, 0 for none.
  static size_t operatorLength(std::string_view s) {
    static constexpr std::string_view ops[] = {
        "<<=", ">>=", "&^=", "...", "&&", "||", "<-", "++", "--", "==", "!=", "<=", ">=", ":=", "<<", ">>",
        "&^",  "+=",  "-=",  "*=",  "/=", "%=", "&=", "|=", "^=", "+",  "-",  "*",  "/",  "%",  "&",  "|",
        "^",   "<",   ">",   "=",   "!",  "~",  "[",  "]",  "{",  "}",  ",",  ":",  "."};
    for (std::string_view op : ops)
      if (base::hasPrefix(s, op)) return op.size();
    return 0;
  }

  Token scanRune(size_t start, int line, int column) {
    pos_++;
    int n = 0;
    bool valid = true;
    while (true) {
      base::rune r = cur();
      if (r == '\n' || r < 0) {
        if (valid) {
          errorAt(line, column, "rune literal not terminated");
          valid = false;
        }
        break;
      }
      advance();
      if (r == '\'') break;
      n++;
      if (r == '\\') {
        scanEscape('\'');
      }
    }
    if (valid && n != 1) errorAt(line, column, "illegal rune literal");
    insertSemi_ = true;
    Token t = make(Tok::Other, start, line, column);
    t.literal = true;
    return t;
  }

  static std::string hex4(base::rune r) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (uint32_t v = static_cast<uint32_t>(r); v > 0; v >>= 4) out.insert(out.begin(), digits[v & 0xF]);
    while (out.size() < 4) out.insert(out.begin(), '0');
    return out;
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
    pos_ += 2;
    if (src_[start + 1] == '/') {
      while (pos_ < src_.size() && src_[pos_] != '\n') advance();
    } else {
      bool closed = false;
      while (pos_ < src_.size()) {
        if (src_[pos_] == '*' && at(pos_ + 1) == '/') {
          pos_ += 2;
          closed = true;
          break;
        }
        advance();
      }
      if (!closed) errorAt(line, column, "comment not terminated");
    }
    t.endLine = line_;
    t.lit = src_.substr(start, pos_ - start);
    return t;
  }

  static int digitVal(base::rune r) {
    if (r >= '0' && r <= '9') return r - '0';
    if (r >= 'a' && r <= 'f') return r - 'a' + 10;
    if (r >= 'A' && r <= 'F') return r - 'A' + 10;
    return 16;
  }

  // After a backslash in a string: the toolchain's escape checks.
  void scanEscape(char quote) {
    size_t offs = pos_;
    base::rune r = cur();
    int n;
    uint32_t base, max;
    switch (r) {
      case 'a': case 'b': case 'f': case 'n': case 'r': case 't': case 'v': case '\\':
        advance();
        return;
      case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7':
        n = 3, base = 8, max = 255;
        break;
      case 'x':
        advance();
        n = 2, base = 16, max = 255;
        break;
      case 'u':
        advance();
        n = 4, base = 16, max = 0x10FFFF;
        break;
      case 'U':
        advance();
        n = 8, base = 16, max = 0x10FFFF;
        break;
      default:
        if (r == quote) {
          advance();
          return;
        }
        error(offs, r < 0 ? "escape sequence not terminated" : "unknown escape sequence");
        return;
    }
    uint32_t x = 0;
    for (; n > 0; n--) {
      r = cur();
      uint32_t d = static_cast<uint32_t>(digitVal(r));
      if (r < 0 || d >= base) {
        if (r < 0) {
          error(pos_, "escape sequence not terminated");
        } else {
          std::string msg = "illegal character U+" + hex4(r);
          if (base::unicode::isPrint(r)) msg += " '" + base::utf8::encode(r) + "'";
          error(pos_, msg + " in escape sequence");
        }
        return;
      }
      x = x * base + d;
      advance();
    }
    if (x > max || (x >= 0xD800 && x < 0xE000)) error(offs, "escape sequence is invalid Unicode code point");
  }

  Token scanString(size_t start, int line, int column) {
    pos_++;
    while (true) {
      base::rune r = cur();
      if (r == '\n' || r < 0) {
        errorAt(line, column, "string literal not terminated");
        break;
      }
      advance();
      if (r == '"') break;
      if (r == '\\') scanEscape('"');
    }
    insertSemi_ = true;
    return make(Tok::String, start, line, column);
  }

  Token scanRawString(size_t start, int line, int column) {
    pos_++;
    while (true) {
      base::rune r = advance();
      if (r == '`') break;
      if (r < 0) {
        errorAt(line, column, "raw string literal not terminated");
        break;
      }
    }
    insertSemi_ = true;
    return make(Tok::String, start, line, column);
  }

  std::string_view src_;
  size_t pos_ = 0;
  size_t lineStart_ = 0;
  size_t prevLineStart_ = 0;
  size_t checkedUpTo_ = 0;
  int line_ = 1;
  bool insertSemi_ = false;
  std::vector<Error> errs_;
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
  ImportReader(std::string_view src, bool truncated, int release)
      : src_(src), truncated_(truncated), release_(release) {}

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
      // The rest of the file is read too; up to Go 1.19 a NUL in it made
      // the file unreadable, later the parser reports what it finds.
      if (truncated_) r.needMore = true;
      r.nul = release_ <= 19 && src_.find('\0', pos_) != std::string_view::npos;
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
  int release_;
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
  HeaderParser(std::string_view src, std::string_view filename, int release)
      : sc_(src), filename_(filename), release_(release) {}

  GoFileHeader parse() {
    GoFileHeader h;
    next();
    // Errors in the first token: most likely no Go source at all.
    if (!errors_.empty()) {
      finish(h);
      return h;
    }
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
    if (!errors_.empty()) {
      // The toolchain drops the whole file when its package clause is bad.
      h.pkgName.clear();
      h.hasPkgDoc = false;
      h.pkgDoc.clear();
    } else {
      while (tok_.kind == Tok::Import && !stopped_ && !bailed_) parseImportDecl(h);
      if (bailed_) {
        // Giving up leaves the toolchain with no file at all.
        h.pkgName.clear();
        h.hasPkgDoc = false;
        h.pkgDoc.clear();
      }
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
    if (errors_.empty() && badPath_) {
      const SyntaxError& e = *badPath_;
      h.parseErr = base::Error(std::string(filename_) + ":" + std::to_string(e.line) + ":" + std::to_string(e.col) +
                               ": " + e.msg);
      h.imports.clear();
      return;
    }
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
    if (bailed_) return;
    // A second error on a line is most likely a consequence of the first.
    if (!errors_.empty() && errors_.back().line == line) return;
    // Past ten errors the toolchain gives up on the file.
    if (errors_.size() > 10) {
      bailed_ = true;
      return;
    }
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
        if (tok_.literal) msg += ", found " + std::string(tok_.lit);
        else msg += ", found '" + std::string(tok_.lit) + "'";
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
    std::vector<Scanner::Error> errs;
    sc_.takeErrors(errs);
    if (!bailed_)
      for (Scanner::Error& e : errs) errors_.push_back({e.line, e.col, std::move(e.msg)});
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
    if (release_ > 19 && tok_.kind == Tok::Other && tok_.lit == "}") return;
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
    while (tok_.kind != Tok::Eof && !(tok_.kind == Tok::Other && isStmtStart(tok_)) && !bailed_) next();
    stopped_ = true;
  }

  // Skips to a token that may end an expression, as the toolchain's
  // parser syncs: it stays at such a token the first time it gets there
  // and up to ten times more, then moves on.
  void advanceToExprEnd() {
    auto endsExpr = [](const Token& t) {
      return t.kind == Tok::Semi || t.kind == Tok::RParen ||
             (t.kind == Tok::Other && (t.lit == "," || t.lit == ":" || t.lit == "]" || t.lit == "}"));
    };
    for (; tok_.kind != Tok::Eof && !bailed_; next()) {
      if (!endsExpr(tok_)) continue;
      std::pair<int, int> pos{tok_.line, tok_.col};
      if (pos == syncPos_ && syncCount_ < 10) {
        syncCount_++;
        return;
      }
      if (pos > syncPos_) {
        syncPos_ = pos;
        syncCount_ = 0;
        return;
      }
    }
  }

  void parseImportDecl(GoFileHeader& h) {
    std::optional<CommentGroup> declDoc = lead_;
    next();
    if (tok_.kind == Tok::LParen) {
      next();
      size_t first = h.imports.size();
      while (tok_.kind != Tok::RParen && tok_.kind != Tok::Eof && !bailed_) {
        std::optional<CommentGroup> doc = lead_;
        const char* at = tok_.lit.data();
        parseImportSpec(h, doc);
        // A spec that consumed nothing would be parsed again forever.
        if (tok_.lit.data() == at && tok_.kind != Tok::RParen) next();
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
    int specLine = tok_.line, specCol = tok_.col;
    if (tok_.kind == Tok::Ident || tok_.kind == Tok::Period) next();
    if (tok_.kind == Tok::String) {
      FileImport imp;
      auto path = base::unquote(tok_.lit);
      if (path.ok()) imp.path = *path;
      if (!path.ok() || !isValidImport(imp.path)) {
        if (release_ <= 19) {
          error(tok_.line, tok_.col, "invalid import path: " + std::string(tok_.lit));
        } else if (!badPath_) {
          // Later releases check the paths once the parse succeeded,
          // naming the first bad one unquoted at the start of its spec.
          badPath_ = SyntaxError{specLine, specCol, "invalid import path: " + imp.path};
        }
      }
      imp.line = tok_.line;
      imp.column = tok_.col;
      if (doc) {
        imp.doc = *doc;
        imp.hasDoc = true;
      }
      h.imports.push_back(std::move(imp));
      next();
    } else if (release_ <= 19) {
      expect(Tok::String, "'STRING'");
    } else if (tok_.kind == Tok::Ident || (tok_.kind == Tok::Other && tok_.literal)) {
      // After Go 1.19: a name or another literal is taken for the path.
      error(tok_.line, tok_.col, "import path must be a string");
      next();
    } else {
      // Anything else: skipped up to what may end an expression.
      error(tok_.line, tok_.col, "missing import path");
      advanceToExprEnd();
    }
    expectSemi();
  }

  Scanner sc_;
  std::string_view filename_;
  int release_;
  Token tok_;
  std::optional<CommentGroup> lead_;
  std::vector<SyntaxError> errors_;
  std::optional<SyntaxError> badPath_;
  std::pair<int, int> syncPos_{0, 0};
  int syncCount_ = 0;
  bool stopped_ = false;
  bool bailed_ = false;
};

}  // namespace

GoFileHeader readGoHeader(std::string_view src, std::string_view filename, bool truncated, int release) {
  ReaderResult r = ImportReader(src, truncated, release).run();
  GoFileHeader h;
  if (r.needMore) {
    h.complete = false;
    return h;
  }
  if (r.nul) {
    h.readErr = base::Error("unexpected NUL in input");
    return h;
  }
  HeaderParser p(src.substr(0, r.end), filename, release);
  return p.parse();
}

base::Result<size_t> readLeadingComments(std::string_view src, bool truncated, bool* needMore) {
  ReaderResult r = ImportReader(src, truncated, base::goroot::newestMinor).comments();
  *needMore = r.needMore;
  if (r.needMore) return size_t(0);
  if (r.nul) return base::Error("unexpected NUL in input");
  if (r.syntax) return base::Error("syntax error");
  return r.end;
}

std::string commentText(const CommentGroup& group) {
  base::CommentText text;
  for (const std::string& comment : group) text.add(comment);
  return text.text();
}

}  // namespace gobuild
