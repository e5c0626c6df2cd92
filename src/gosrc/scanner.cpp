/*
 * Splits Go source text into tokens, one per call of scan, working from a single cursor: ch_ is
 * the current character, offset_ its byte position and rdOffset_ the position right after it. next
 * moves that cursor, decodes UTF-8 and registers line starts with the TokenFile; the byte-wise
 * fast paths must leave the same state behind as next would. scan skips blanks, picks a helper by
 * the first character and stores in insertSemi_ whether a line end after this token becomes a
 * semicolon. Lexical errors go to the handler and scanning carries on. init must run before the
 * first scan.
 */
#include "gosrc/scanner.h"

#include <charconv>

#include "base/filepath.h"
#include "gosrc/chars.h"
#include "gosrc/release.h"

namespace gosrc {

namespace {

constexpr int32_t kBOM = 0xFEFF;

inline bool isLetterCh(int32_t ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '_' || (ch >= 0x80 && isLetterRune(ch));
}
inline bool isDigitCh(int32_t ch) { return (ch >= '0' && ch <= '9') || (ch >= 0x80 && isDigitRune(ch)); }
inline bool isDecimal(int32_t ch) { return ch >= '0' && ch <= '9'; }
inline bool isHex(int32_t ch) {
  return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}
// Folds ASCII letters only: 'X' (0x58) becomes 'x' (0x78). Other characters may change into
// something else, so the result is fit only for comparing with a letter. The end marker -1 stays
// -1.
inline int32_t lower(int32_t ch) { return ch | 0x20; }

int digitVal(int32_t ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  // 16 is at least as large as each base in use, so the single test d >= base in scanEscape
  // rejects non-digits and the end of the text too.
  return 16;
}

// The prefix is the lowercased base letter, '0' for an old-style octal such as 017, or 0 for no
// prefix, which gives the decimal text.
std::string litname(int32_t prefix) {
  switch (prefix) {
    case 'x': return "hexadecimal literal";
    case 'o': case '0': return "octal literal";
    case 'b': return "binary literal";
  }
  return "decimal literal";
}

// Go's %q of a single byte or rune in an error text.
std::string quoteChar(int32_t c) {
  std::string s = "'";
  switch (c) {
    case '\'': s += "\\'"; break;
    case '\\': s += "\\\\"; break;
    case '\n': s += "\\n"; break;
    case '\t': s += "\\t"; break;
    case '\r': s += "\\r"; break;
    default:
      if (c >= 0x20 && c < 0x7f) {
        s += static_cast<char>(c);
      } else if (c < 0x80 && c >= 0) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02x", c);
        s += buf;
      } else if (base::unicode::isPrint(c)) {
        base::utf8::encodeRune(s, c);
      } else {
        char buf[16];
        // Runes above 0xFFFF need the eight-digit form, the others fit in four digits.
        std::snprintf(buf, sizeof buf, c > 0xFFFF ? "\\U%08x" : "\\u%04x", c);
        s += buf;
      }
  }
  return s + "'";
}

// The index of the first misplaced '_' in a number literal, or -1.
int invalidSep(std::string_view x) {
  // d holds the class of the character just read: '0' for a digit, '_' for a separator, '.' for
  // anything else. An underscore needs a digit on both sides: "1__0" gives 2, since the second '_'
  // follows a '_', and "1_.5" gives 1, found when the '.' comes after it.
  int32_t x1 = ' ';
  int32_t d = '.';
  size_t i = 0;
  if (x.size() >= 2 && x[0] == '0') {
    x1 = lower(x[1]);
    if (x1 == 'x' || x1 == 'o' || x1 == 'b') {
      // A base prefix counts as a digit, so "0x_1" is accepted.
      d = '0';
      i = 2;
    }
  }
  for (; i < x.size(); i++) {
    int32_t p = d;
    d = static_cast<unsigned char>(x[i]);
    if (d == '_') {
      if (p != '0') return static_cast<int>(i);
    } else if (isDecimal(d) || (x1 == 'x' && isHex(d))) {
      d = '0';
    } else {
      if (p == '_') return static_cast<int>(i) - 1;
      d = '.';
    }
  }
  if (d == '_') return static_cast<int>(x.size()) - 1;
  return -1;
}

// The number after the last ':' of text: {index after ':', value, ok}.
struct Trailing {
  size_t i;
  uint64_t n;
  bool ok;
};
// Once there is a ':', i is at least 1, so callers can read i == 0 as "no colon". ok demands that
// digits fill the whole rest: an empty rest, "12a", "-1" or a value too large for 64 bits all fail
// but still return i for the error position.
Trailing trailingDigits(std::string_view text) {
  size_t i = text.rfind(':');
  if (i == std::string_view::npos) return {0, 0, false};
  std::string_view d = text.substr(i + 1);
  uint64_t n = 0;
  bool ok = !d.empty();
  if (ok) {
    auto [ptr, ec] = std::from_chars(d.data(), d.data() + d.size(), n);
    ok = ec == std::errc() && ptr == d.data() + d.size();
  }
  return {i + 1, n, ok};
}

}  // namespace

void Scanner::init(TokenFile* file, std::string_view src, ErrorHandler eh, unsigned mode, Arena* arena) {
  file_ = file;
  dir_ = base::filepath::dir(file->name());
  src_ = src;
  err_ = std::move(eh);
  mode_ = mode;
  semiAtLineEnd_ = release() > 19;
  arena_ = arena;
  if (arena_ == nullptr) {
    ownArena_ = std::make_unique<Arena>();
    arena_ = ownArena_.get();
  }
  // The blank start value keeps next from taking a '\n' left over from an earlier text for a line
  // break. file_, err_ and the zeroed errorCount_ must be in place before next runs, because the
  // first byte can already cause an error.
  ch_ = ' ';
  offset_ = rdOffset_ = lineOffset_ = 0;
  insertSemi_ = false;
  errorCount_ = 0;
  next();
  if (ch_ == kBOM) next();  // a byte order mark is allowed at the very start
}

// Errors are counted even when no handler is set.
void Scanner::error(int offs, const std::string& msg) {
  if (err_) err_(file_->position(file_->pos(offs)), msg);
  errorCount_++;
}

void Scanner::next() {
  if (rdOffset_ < src_.size()) {
    offset_ = rdOffset_;
    // A line is registered when its '\n' is left behind, not when it is read, so lineOffset_ is
    // the offset of the first character after the break. Code that replaces ch_ directly must
    // therefore not do so while it is '\n', or the line is lost.
    if (ch_ == '\n') {
      lineOffset_ = offset_;
      file_->addLine(static_cast<int>(offset_));
    }
    int32_t r = static_cast<unsigned char>(src_[rdOffset_]);
    int w = 1;
    if (r == 0) {
      error(static_cast<int>(offset_), "illegal character NUL");
    } else if (r >= 0x80) {
      auto [rr, ww] = decodeRune(src_.substr(rdOffset_));
      r = rr;
      w = ww;
      // The width tells a bad encoding from a real U+FFFD in the text, which decodes to the same
      // rune but takes three bytes.
      if (r == RuneError && w == 1) {
        error(static_cast<int>(offset_), "illegal UTF-8 encoding");
      } else if (r == kBOM && offset_ > 0) {
        error(static_cast<int>(offset_), "illegal byte order mark");
      }
    }
    rdOffset_ += w;
    ch_ = r;
  } else {
    // At the end offset_ stays at the text's size and ch_ at kEOF, so further calls change nothing
    // and src_.substr(offs, offset_ - offs) still reaches the last byte.
    offset_ = src_.size();
    if (ch_ == '\n') {
      lineOffset_ = offset_;
      file_->addLine(static_cast<int>(offset_));
    }
    ch_ = kEOF;
  }
}

std::string_view Scanner::stripCR(std::string_view b, bool comment) {
  // The result can only be shorter than b, so b.size() bytes are enough.
  char* c = static_cast<char*>(arena_->allocate(b.size(), 1));
  size_t i = 0;
  for (size_t j = 0; j < b.size(); j++) {
    char ch = b[j];
    // In a /* comment, a \r between * and / stays: dropping it would close
    // the comment early (unless it directly follows the opening /*).
    if (ch != '\r' || (comment && i > 2 && c[i - 1] == '*' && j + 1 < b.size() && b[j + 1] == '/')) {
      c[i++] = ch;
    }
  }
  return {c, i};
}

// Moves over the ASCII bytes after the current character up to the next
// stop byte, line break, carriage return, NUL or non-ASCII byte, as if next
// had read them one by one: none of them needs decoding, an error or a line.
void Scanner::skipPlain(char stop) {
  size_t j = rdOffset_;
  const size_t n = src_.size();
  while (j < n) {
    unsigned char c = static_cast<unsigned char>(src_[j]);
    if (c == static_cast<unsigned char>(stop) || c == '\n' || c == '\r' || c == 0 || c >= 0x80) break;
    j++;
  }
  // With nothing to skip the state stays as it is. Otherwise the last skipped byte becomes the
  // current character, and the following next reads the stop byte with its usual checks.
  if (j == rdOffset_) return;
  offset_ = j - 1;
  ch_ = static_cast<unsigned char>(src_[j - 1]);
  rdOffset_ = j;
}

std::string_view Scanner::scanComment() {
  // The initial '/' is consumed; ch_ is '/' or '*'.
  int offs = static_cast<int>(offset_) - 1;
  int next_ = -1;  // offset right after the comment; < 0 for an unterminated one
  int numCR = 0;
  bool atLineStart = static_cast<size_t>(offs) == lineOffset_;

  if (ch_ == '/') {
    next();
    // skipPlain halts before a '\r', so each one becomes ch_ at the top of the loop and is
    // counted.
    while (ch_ != '\n' && ch_ >= 0) {
      if (ch_ == '\r') numCR++;
      skipPlain('\n');
      next();
    }
    next_ = static_cast<int>(offset_);
    if (ch_ == '\n') next_++;
  } else {
    next();
    bool done = false;
    while (ch_ >= 0) {
      int32_t ch = ch_;
      if (ch == '\r') numCR++;
      // After a '*' nothing may be skipped, since the '/' that closes the comment would be
      // swallowed as a plain byte. After a '\n' next must run first to register the line.
      if (ch != '*' && ch != '\n') skipPlain('*');
      next();
      if (ch == '*' && ch_ == '/') {
        next();
        next_ = static_cast<int>(offset_);
        done = true;
        break;
      }
    }
    if (!done) error(offs, "comment not terminated");
  }

  std::string_view lit = src_.substr(offs, offset_ - offs);
  // A //-comment line may end in \r\n: drop that \r before looking for a
  // line directive, the others afterwards.
  if (numCR > 0 && lit.size() >= 2 && lit[1] == '/' && lit.back() == '\r') {
    lit.remove_suffix(1);
    numCR--;
  }
  if (next_ >= 0 && (lit[1] == '*' || atLineStart) && lit.size() >= 7 && lit.substr(2, 5) == "line ") {
    // This runs before stripCR, while indexes into lit still match offsets in the source, which
    // the error positions depend on.
    updateLineInfo(next_, offs, lit);
  }
  if (numCR > 0) lit = stripCR(lit, lit[1] == '*');
  return lit;
}

// Parses name:line or name:line:col. Take "a.go:10:5": the first call of trailingDigits gives i =
// 8 and n = 5, the second, on "a.go:10", gives i2 = 5 and n2 = 10. After the swap i marks the line
// and i2 the column, so line = 10, col = 5 and the name is "a.go".
void Scanner::updateLineInfo(int next, int offs, std::string_view text) {
  if (text[1] == '*') text.remove_suffix(2);
  text = text.substr(7);
  offs += 7;

  auto [i, n, ok] = trailingDigits(text);
  if (i == 0) return;  // no ':' - not a line directive
  if (!ok) {
    error(offs + static_cast<int>(i), "invalid line number: " + std::string(text.substr(i)));
    return;
  }
  constexpr uint64_t maxLineCol = (1u << 30) - 1;
  uint64_t line, col = 0;
  auto [i2, n2, ok2] = trailingDigits(text.substr(0, i - 1));
  if (ok2) {
    // filename:line:col
    std::swap(i, i2);
    line = n2;
    col = n;
    // A written column of 0 is refused, which leaves col == 0 to mean that none was given.
    if (col == 0 || col > maxLineCol) {
      error(offs + static_cast<int>(i2), "invalid column number: " + std::string(text.substr(i2)));
      return;
    }
    // Cuts off the column so that an error about the line number quotes only that number.
    text = text.substr(0, i2 - 1);
  } else {
    line = n;
  }
  if (line == 0 || line > maxLineCol) {
    error(offs + static_cast<int>(i), "invalid line number: " + std::string(text.substr(i)));
    return;
  }

  std::string filename(text.substr(0, i - 1));
  // ":10:5" keeps the file name in force at this position, while ":10" passes on an empty name.
  if (filename.empty() && ok2) {
    filename = file_->position(file_->pos(offs)).filename;
  } else if (!filename.empty()) {
    // Relative names are taken relative to the file's directory.
    filename = base::filepath::clean(filename);
    if (!base::filepath::isAbs(filename)) filename = base::filepath::join(dir_, filename);
  }
  file_->addLineColumnInfo(next, std::move(filename), static_cast<int>(line), static_cast<int>(col));
}

bool Scanner::findLineEnd(size_t* end) {
  // The initial '/' is consumed. Whatever happens, the scanner state is put
  // back to where it was. *end is the offset of the newline that ends the
  // line (or of the end of the text).
  size_t offs = offset_ - 1;
  // Setting ch_ to '/' before next also makes sure that no line gets registered here.
  auto restore = [&] {
    ch_ = '/';
    offset_ = offs;
    rdOffset_ = offs + 1;
    next();
  };
  while (ch_ == '/' || ch_ == '*') {
    if (ch_ == '/') {
      size_t nl = src_.find('\n', offset_);
      *end = nl == std::string_view::npos ? src_.size() : nl;
      restore();
      return true;  // a //-comment always ends the line
    }
    next();
    while (ch_ >= 0) {
      int32_t ch = ch_;
      if (ch == '\n') {
        *end = offset_;
        restore();
        return true;
      }
      next();
      if (ch == '*' && ch_ == '/') {
        next();
        break;
      }
    }
    // The caller has insertSemi_ set, so this stops at a '\n' instead of running on into the next
    // line.
    skipWhitespace();
    if (ch_ < 0 || ch_ == '\n') {
      *end = ch_ < 0 ? src_.size() : offset_;
      restore();
      return true;
    }
    if (ch_ != '/') {
      restore();
      return false;
    }
    next();
  }
  restore();
  return false;
}

// Expects ch_ to be the first letter, already checked by scan. While the fast loop runs only
// rdOffset_ moves; ch_ and offset_ are stale until an exit sets them. For "x1+" the loop stops at
// '+', sets offset_ = 2 and rdOffset_ = 3, and returns "x1".
std::string_view Scanner::scanIdentifier() {
  size_t offs = offset_;
  // ASCII fast path without decoding.
  while (rdOffset_ < src_.size()) {
    unsigned char b = static_cast<unsigned char>(src_[rdOffset_]);
    if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '_' || (b >= '0' && b <= '9')) {
      rdOffset_++;
      continue;
    }
    if (b >= 0x80) break;
    // Next is ASCII and not an identifier character.
    ch_ = b;
    offset_ = rdOffset_;
    rdOffset_++;
    // This exit bypasses next, so it has to report a NUL itself.
    if (b == 0) error(static_cast<int>(offset_), "illegal character NUL");
    return src_.substr(offs, offset_ - offs);
  }
  // Slow path: continue rune by rune from the byte before rdOffset_.
  offset_ = rdOffset_ - 1;
  ch_ = static_cast<unsigned char>(src_[offset_]);
  next();
  while (isLetterCh(ch_) || isDigitCh(ch_)) next();
  return src_.substr(offs, offset_ - offs);
}

// Returns a bit set: 1 if a digit was seen, 2 if a '_' was. For bases up to 10 it accepts all
// decimal digits and stores the offset of the first one too large for the base, because "089" must
// be read as one token and "08.5" is a valid float.
int Scanner::digits(int base, int* invalid) {
  int digsep = 0;
  if (base <= 10) {
    int32_t max = '0' + base;
    while (isDecimal(ch_) || ch_ == '_') {
      int ds = 1;
      if (ch_ == '_') {
        ds = 2;
      } else if (ch_ >= max && invalid && *invalid < 0) {
        *invalid = static_cast<int>(offset_);
      }
      digsep |= ds;
      next();
    }
  } else {
    while (isHex(ch_) || ch_ == '_') {
      digsep |= ch_ == '_' ? 2 : 1;
      next();
    }
  }
  return digsep;
}

// Reads prefix, whole part, fraction, exponent and the 'i' suffix in that order. Errors do not
// change the token kind, so the parser still gets a number.
Token Scanner::scanNumber(std::string_view* lit) {
  size_t offs = offset_;
  Token tok = Token::ILLEGAL;
  int base = 10;
  int32_t prefix = 0;
  int digsep = 0;
  int invalid = -1;

  if (ch_ != '.') {
    tok = Token::INT;
    if (ch_ == '0') {
      next();
      switch (lower(ch_)) {
        case 'x': next(); base = 16; prefix = 'x'; break;
        case 'o': next(); base = 8; prefix = 'o'; break;
        case 'b': next(); base = 2; prefix = 'b'; break;
        // The 0 just read is itself a digit, so a lone "0" does not count as having no digits.
        default: base = 8; prefix = '0'; digsep = 1;  // the leading 0
      }
    }
    digsep |= digits(base, &invalid);
    if (ch_ == '.' && (prefix == 'o' || prefix == 'b')) {
      // handled below
    }
  }
  if (ch_ == '.') {
    tok = Token::FLOAT;
    if (prefix == 'o' || prefix == 'b') error(static_cast<int>(offset_), "invalid radix point in " + litname(prefix));
    next();
    digsep |= digits(base, &invalid);
  }
  if ((digsep & 1) == 0) error(static_cast<int>(offset_), litname(prefix) + " has no digits");

  // In a hexadecimal number 'e' has been taken as a digit by now, so only 'p' can begin its
  // exponent.
  if (int32_t e = lower(ch_); e == 'e' || e == 'p') {
    if (e == 'e' && prefix != 0 && prefix != '0') {
      error(static_cast<int>(offset_), quoteChar(ch_) + " exponent requires decimal mantissa");
    } else if (e == 'p' && prefix != 'x') {
      error(static_cast<int>(offset_), quoteChar(ch_) + " exponent requires hexadecimal mantissa");
    }
    next();
    tok = Token::FLOAT;
    if (ch_ == '+' || ch_ == '-') next();
    // Exponent digits are decimal whatever the base of the mantissa.
    int ds = digits(10, nullptr);
    digsep |= ds;
    if ((ds & 1) == 0) error(static_cast<int>(offset_), "exponent has no digits");
  } else if (prefix == 'x' && tok == Token::FLOAT) {
    error(static_cast<int>(offset_), "hexadecimal mantissa requires a 'p' exponent");
  }

  if (ch_ == 'i') {
    tok = Token::IMAG;
    next();
  }

  *lit = src_.substr(offs, offset_ - offs);
  // This has to wait until the kind is settled: "08" is an error at its '8', but "08.5" and "08i"
  // are not.
  if (tok == Token::INT && invalid >= 0) {
    error(invalid, "invalid digit " + quoteChar(static_cast<unsigned char>((*lit)[invalid - offs])) + " in " +
                       litname(prefix));
  }
  if (digsep & 2) {
    if (int i = invalidSep(*lit); i >= 0) error(static_cast<int>(offs) + i, "'_' must separate successive digits");
  }
  return tok;
}

// The backslash is consumed and ch_ is the character after it. On failure the offending character
// is not consumed, so the caller still sees a closing quote or line break.
bool Scanner::scanEscape(int32_t quote) {
  int offs = static_cast<int>(offset_);
  int n;
  uint32_t base, max;
  switch (ch_) {
    case 'a': case 'b': case 'f': case 'n': case 'r': case 't': case 'v': case '\\':
      next();
      return true;
    case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7':
      // The first octal digit is not stepped over as 'x' or 'u' is, since it is one of the three
      // digits.
      n = 3; base = 8; max = 255;
      break;
    case 'x':
      next();
      n = 2; base = 16; max = 255;
      break;
    case 'u':
      next();
      n = 4; base = 16; max = 0x10FFFF;
      break;
    case 'U':
      next();
      n = 8; base = 16; max = 0x10FFFF;
      break;
    default:
      // Only the literal's own quote can be escaped: \' is an error in a string and \" in a rune
      // literal.
      if (ch_ == quote) {
        next();
        return true;
      }
      error(offs, ch_ < 0 ? "escape sequence not terminated" : "unknown escape sequence");
      return false;
  }
  uint32_t x = 0;
  for (; n > 0; n--) {
    uint32_t d = static_cast<uint32_t>(digitVal(ch_));
    if (d >= base) {
      error(static_cast<int>(offset_), ch_ < 0 ? std::string("escape sequence not terminated")
                                               : "illegal character " + formatUnicode(ch_) + " in escape sequence");
      return false;
    }
    // Eight hex digits fill 32 bits exactly, so x cannot overflow.
    x = x * base + d;
    next();
  }
  // The limit catches "\400", which is 256, and the range 0xD800 to 0xDFFF holds the surrogates,
  // which are not valid code points.
  if (x > max || (x >= 0xD800 && x < 0xE000)) {
    error(offs, "escape sequence is invalid Unicode code point");
    return false;
  }
  return true;
}

// n counts characters, a whole escape being one, so '' gives 0 and 'ab' gives 2, both illegal.
// Once valid is false no second error is reported for the same literal.
std::string_view Scanner::scanRune() {
  size_t offs = offset_ - 1;
  bool valid = true;
  int n = 0;
  while (true) {
    int32_t ch = ch_;
    // The line break is left unread, so the next scan can still turn it into a semicolon.
    if (ch == '\n' || ch < 0) {
      if (valid) {
        error(static_cast<int>(offs), "rune literal not terminated");
        valid = false;
      }
      break;
    }
    next();
    if (ch == '\'') break;
    n++;
    if (ch == '\\') {
      if (!scanEscape('\'')) valid = false;
    }
  }
  if (valid && n != 1) error(static_cast<int>(offs), "illegal rune literal");
  return src_.substr(offs, offset_ - offs);
}

std::string_view Scanner::scanString() {
  size_t offs = offset_ - 1;
  while (true) {
    // Plain bytes need no decoding.
    while (rdOffset_ < src_.size()) {
      unsigned char b = static_cast<unsigned char>(ch_);
      if (ch_ < 0x80 && b != '"' && b != '\\' && b != '\n' && b != 0) {
        unsigned char nb = static_cast<unsigned char>(src_[rdOffset_]);
        // Non-ASCII bytes and NUL are left to next, which decodes or reports them. A quote or
        // backslash may become ch_ here; the test above then ends the loop.
        if (nb >= 0x80 || nb == 0 || nb == '\n') break;
        offset_ = rdOffset_++;
        ch_ = nb;
        continue;
      }
      break;
    }
    int32_t ch = ch_;
    if (ch == '\n' || ch < 0) {
      error(static_cast<int>(offs), "string literal not terminated");
      break;
    }
    next();
    if (ch == '"') break;
    // The result is not needed: a bad escape has been reported, and the string goes on to its
    // closing quote.
    if (ch == '\\') scanEscape('"');
  }
  return src_.substr(offs, offset_ - offs);
}

// Backslashes and line breaks have no special meaning here; only a backquote or the end of the
// text stops the loop. The literal is copied only if it contains a '\r'.
std::string_view Scanner::scanRawString() {
  size_t offs = offset_ - 1;
  bool hasCR = false;
  while (true) {
    int32_t ch = ch_;
    if (ch < 0) {
      error(static_cast<int>(offs), "raw string literal not terminated");
      break;
    }
    next();
    if (ch == '`') break;
    if (ch == '\r') hasCR = true;
  }
  std::string_view lit = src_.substr(offs, offset_ - offs);
  if (hasCR) lit = stripCR(lit, false);
  return lit;
}

Token Scanner::scan(Pos* pos, std::string_view* lit) {
scanAgain:
  skipWhitespace();
  *pos = file_->pos(static_cast<int>(offset_));
  *lit = {};
  bool insertSemi = false;
  Token tok;
  int32_t ch = ch_;
  if (isLetterCh(ch)) {
    *lit = scanIdentifier();
    // No Go keyword has just one letter, so such names skip the lookup.
    if (lit->size() > 1) {
      tok = lookupKeyword(*lit);
      switch (tok) {
        case Token::IDENT: case Token::BREAK: case Token::CONTINUE: case Token::FALLTHROUGH: case Token::RETURN:
          insertSemi = true;
          break;
        default:
          break;
      }
    } else {
      insertSemi = true;
      tok = Token::IDENT;
    }
  } else if (isDecimal(ch) || (ch == '.' && isDecimal(peek()))) {
    insertSemi = true;
    tok = scanNumber(lit);
  } else {
    // From here ch is the first character of the token and ch_ the one after it, which the
    // operator helpers test.
    next();  // always make progress
    switch (ch) {
      case kEOF:
        // Text that ends without a newline still gets its last semicolon; with the flag cleared,
        // the next call returns EOF_.
        if (insertSemi_) {
          insertSemi_ = false;
          *lit = "\n";
          return Token::SEMICOLON;
        }
        tok = Token::EOF_;
        break;
      case '\n':
        // Only reached with insertSemi_ set: skipWhitespace stopped here.
        insertSemi_ = false;
        *lit = "\n";
        return Token::SEMICOLON;
      case '"':
        insertSemi = true;
        tok = Token::STRING;
        *lit = scanString();
        break;
      case '\'':
        insertSemi = true;
        tok = Token::CHAR;
        *lit = scanRune();
        break;
      case '`':
        insertSemi = true;
        tok = Token::STRING;
        *lit = scanRawString();
        break;
      case ':': tok = switch2(Token::COLON, Token::DEFINE); break;
      case '.':
        tok = Token::PERIOD;
        // All three dots must be there before any is consumed; ".." comes out as two PERIOD
        // tokens.
        if (ch_ == '.' && peek() == '.') {
          next();
          next();
          tok = Token::ELLIPSIS;
        }
        break;
      case ',': tok = Token::COMMA; break;
      case ';':
        tok = Token::SEMICOLON;
        *lit = ";";
        break;
      case '(': tok = Token::LPAREN; break;
      case ')': insertSemi = true; tok = Token::RPAREN; break;
      case '[': tok = Token::LBRACK; break;
      case ']': insertSemi = true; tok = Token::RBRACK; break;
      case '{': tok = Token::LBRACE; break;
      case '}': insertSemi = true; tok = Token::RBRACE; break;
      case '+':
        tok = switch3(Token::ADD, Token::ADD_ASSIGN, '+', Token::INC);
        if (tok == Token::INC) insertSemi = true;
        break;
      case '-':
        tok = switch3(Token::SUB, Token::SUB_ASSIGN, '-', Token::DEC);
        if (tok == Token::DEC) insertSemi = true;
        break;
      case '*': tok = switch2(Token::MUL, Token::MUL_ASSIGN); break;
      case '/':
        if (ch_ == '/' || ch_ == '*') {
          size_t lineEnd = 0;
          if (insertSemi_ && findLineEnd(&lineEnd)) {
            // The comment ends the line: return the semicolon first and
            // scan the comment again on the next call.
            ch_ = '/';
            offset_ = file_->offset(*pos);
            rdOffset_ = offset_ + 1;
            // Without this the next call would find the same comment and return the semicolon
            // again, forever.
            insertSemi_ = false;
            *lit = "\n";
            if (semiAtLineEnd_) *pos = file_->pos(static_cast<int>(lineEnd));
            return Token::SEMICOLON;
          }
          std::string_view comment = scanComment();
          if ((mode_ & ScanComments) == 0) {
            // Either no semicolon was due, or findLineEnd saw another token after the comment on
            // this line, so none is due now.
            insertSemi_ = false;
            goto scanAgain;
          }
          tok = Token::COMMENT;
          *lit = comment;
        } else {
          tok = switch2(Token::QUO, Token::QUO_ASSIGN);
        }
        break;
      case '%': tok = switch2(Token::REM, Token::REM_ASSIGN); break;
      case '^': tok = switch2(Token::XOR, Token::XOR_ASSIGN); break;
      case '<':
        if (ch_ == '-') {
          next();
          tok = Token::ARROW;
        } else {
          tok = switch4(Token::LSS, Token::LEQ, '<', Token::SHL, Token::SHL_ASSIGN);
        }
        break;
      case '>': tok = switch4(Token::GTR, Token::GEQ, '>', Token::SHR, Token::SHR_ASSIGN); break;
      case '=': tok = switch2(Token::ASSIGN, Token::EQL); break;
      case '!': tok = switch2(Token::NOT, Token::NEQ); break;
      case '&':
        if (ch_ == '^') {
          next();
          tok = switch2(Token::AND_NOT, Token::AND_NOT_ASSIGN);
        } else {
          tok = switch3(Token::AND, Token::AND_ASSIGN, '&', Token::LAND);
        }
        break;
      case '|': tok = switch3(Token::OR, Token::OR_ASSIGN, '|', Token::LOR); break;
      case '~': tok = Token::TILDE; break;
      default:
        // next() already reported a misplaced byte order mark.
        if (ch != kBOM) error(file_->offset(*pos), "illegal character " + formatUnicode(ch));
        // An illegal character leaves the semicolon decision of the token before it in force.
        insertSemi = insertSemi_;
        tok = Token::ILLEGAL;
        {
          // next has already passed the character, so the slice covers all bytes of its encoding.
          size_t o = file_->offset(*pos);
          *lit = src_.substr(o, offset_ - o);
          if (ch == RuneError) *lit = "\xEF\xBF\xBD";
        }
        break;
    }
  }
  // With DontInsertSemis the flag keeps the false that init gave it, so line breaks are skipped as
  // blanks.
  if ((mode_ & DontInsertSemis) == 0) insertSemi_ = insertSemi;
  return tok;
}

}  // namespace gosrc
