// The scanner: tokens and literal texts, automatic semicolons, comments,
// number forms, and lexical errors at their positions with gofmt's texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gosrc/scanner.h"

namespace gosrc {
namespace {

// Holds copies of the texts, so a result stays usable after the FileSet and scanner that produced
// it are gone.
struct Scanned {
  std::vector<std::string> toks;  // "IDENT(x)", "+", ";(\n)" ...
  std::vector<std::string> errors;
};

// Comments are returned as tokens unless the caller passes mode 0. Errors do not end the loop, so
// one call can collect several of them along with the tokens around them.
Scanned scanAll(const std::string& src, unsigned mode = Scanner::ScanComments) {
  FileSet fset;
  TokenFile* f = fset.addFile("x.go", -1, static_cast<int>(src.size()));
  Scanned out;
  Scanner s;
  // Joins position and message into the "x.go:1:5: text" form that the error table spells out.
  s.init(
      f, src, [&](const Position& p, const std::string& msg) { out.errors.push_back(p.String() + ": " + msg); },
      mode);
  // The bound turns a scanner that never reaches EOF_ into a failed comparison instead of a
  // hanging test.
  for (int guard = 0; guard < 10000; guard++) {
    Pos pos;
    std::string_view lit;
    Token t = s.scan(&pos, &lit);
    // EOF_ itself is not recorded, so a semicolon inserted at the end of the source is the last
    // token in the list.
    if (t == Token::EOF_) break;
    std::string one(tokenString(t));
    // Keywords come with their text too; only literals, comments and
    // semicolons are shown.
    if (!lit.empty() && !isKeywordToken(t)) one += "(" + std::string(lit == "\n" ? "\\n" : lit) + ")";
    out.toks.push_back(one);
  }
  return out;
}

// Puts one blank between entries and none before the first; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += (s.empty() ? "" : " ") + x;
  return s;
}

TEST(Scanner, TokensAndSemicolons) {
  // A line end or the end of the source yields a semicolon only after a token that can end a
  // statement: "return" and "}" get one, the "{" in "if x {" does not. An inserted semicolon has
  // the newline as its text and shows as ;(\n), while one written in the source shows as ;(;).
  struct {
    const char* src;
    const char* want;
  } cases[] = {
      {"x := a+b", "IDENT(x) := IDENT(a) + IDENT(b) ;(\\n)"},
      {"return\n", "return ;(\\n)"},
      {"f(a...)\n", "IDENT(f) ( IDENT(a) ... ) ;(\\n)"},
      {"a &^= b &&c", "IDENT(a) &^= IDENT(b) && IDENT(c) ;(\\n)"},
      {"x<<=1>>2", "IDENT(x) <<= INT(1) >> INT(2) ;(\\n)"},
      {"<-ch; ~T", "<- IDENT(ch) ;(;) ~ IDENT(T) ;(\\n)"},
      {"i++\nj--\n", "IDENT(i) ++ ;(\\n) IDENT(j) -- ;(\\n)"},
      {"}\n)\n]\n", "} ;(\\n) ) ;(\\n) ] ;(\\n)"},
      {"break\ncontinue\nfallthrough\n", "break ;(\\n) continue ;(\\n) fallthrough ;(\\n)"},
      {"if x {\n}", "if IDENT(x) { } ;(\\n)"},
      // A comment that ends the line comes after the inserted semicolon.
      {"x // c\ny", "IDENT(x) ;(\\n) COMMENT(// c) IDENT(y) ;(\\n)"},
      {"x /* c */\n", "IDENT(x) ;(\\n) COMMENT(/* c */)"},
      {"x /* a\nb */ y", "IDENT(x) ;(\\n) COMMENT(/* a\nb */) IDENT(y) ;(\\n)"},
      {"x /* c */ y", "IDENT(x) COMMENT(/* c */) IDENT(y) ;(\\n)"},
      // Stars inside a block comment, and one right before its end.
      {"x /* a ** b *\nc*/ y", "IDENT(x) ;(\\n) COMMENT(/* a ** b *\nc*/) IDENT(y) ;(\\n)"},
      {"x /* caf\xc3\xa9 **/ y", "IDENT(x) COMMENT(/* caf\xc3\xa9 **/) IDENT(y) ;(\\n)"},
      {"\xc3\xa9t\xc3\xa9 := \xe4\xb8\x96", "IDENT(\xc3\xa9t\xc3\xa9) := IDENT(\xe4\xb8\x96) ;(\\n)"},
      {"\xef\xbb\xbfpackage p", "package IDENT(p) ;(\\n)"},
  };
  for (const auto& c : cases) {
    Scanned s = scanAll(c.src);
    EXPECT_EQ(joined(s.toks), c.want) << c.src;
    // Checked separately because the tokens can match even when an error was reported on the way.
    EXPECT_TRUE(s.errors.empty()) << c.src << ": " << joined(s.errors);
  }
}

// Dropping comments must not drop the line end behind them: the newline after "// d" still ends
// the statement, so the semicolon comes between x and y.
TEST(Scanner, CommentsSkippedWithoutScanComments) {
  Scanned s = scanAll("x /* c */ // d\ny", 0);
  EXPECT_EQ(joined(s.toks), "IDENT(x) ;(\\n) IDENT(y) ;(\\n)");
}

TEST(Scanner, Literals) {
  // Literal texts keep their spelling, so 0O17 is not lowered to 0o17 here. The kind follows from
  // the whole literal: 0789.5 is a valid FLOAT, although a 9 in an integer with a leading 0 is an
  // error.
  struct {
    const char* src;
    const char* want;
  } cases[] = {
      {"0", "INT(0)"},
      {"0x_1F", "INT(0x_1F)"},
      {"0o17 0O17", "INT(0o17) INT(0O17)"},
      {"0b1010_1", "INT(0b1010_1)"},
      {"0777 1_000_000", "INT(0777) INT(1_000_000)"},
      {"1e10 1E-3 .5 1. 0.", "FLOAT(1e10) FLOAT(1E-3) FLOAT(.5) FLOAT(1.) FLOAT(0.)"},
      {"0x1p-2 0X.8p1 0x1.fp+3", "FLOAT(0x1p-2) FLOAT(0X.8p1) FLOAT(0x1.fp+3)"},
      {"0789.5", "FLOAT(0789.5)"},
      {"1i 0x1p2i 0o7i 1.5e3i", "IMAG(1i) IMAG(0x1p2i) IMAG(0o7i) IMAG(1.5e3i)"},
      {"'a' '\\n' '\\x41' '\\u00e9' '\\U0001F600' '\\'' '\\000'",
       "CHAR('a') CHAR('\\n') CHAR('\\x41') CHAR('\\u00e9') CHAR('\\U0001F600') CHAR('\\'') CHAR('\\000')"},
      {"\"a\\\"b\\\\\" `raw\\n`", "STRING(\"a\\\"b\\\\\") STRING(`raw\\n`)"},
  };
  for (const auto& c : cases) {
    Scanned s = scanAll(c.src);
    // The suffix is six characters long, since the newline is shown as a backslash and an n.
    // "INT(0) ;(\n)" has twelve characters and is cut to the six of "INT(0)". The size test keeps
    // the start offset from wrapping around on shorter texts.
    std::string got = joined(s.toks);
    // Drop the final inserted semicolon.
    if (got.size() >= 6 && got.compare(got.size() - 6, 6, " ;(\\n)") == 0) got.resize(got.size() - 6);
    EXPECT_EQ(got, c.want) << c.src;
    EXPECT_TRUE(s.errors.empty()) << c.src << ": " << joined(s.errors);
  }
}

// The newline inside the raw string is part of the literal and inserts nothing; the one in the
// block comment does. As that semicolon has already been given, the line end after "// z" adds no
// second one.
TEST(Scanner, CarriageReturnsLeaveRawStringsAndComments) {
  Scanned s = scanAll("`a\r\nb` /* x\r\ny */ // z\r\n");
  // The block comment holds a newline, so the semicolon comes first.
  EXPECT_EQ(joined(s.toks), "STRING(`a\nb`) ;(\\n) COMMENT(/* x\ny */) COMMENT(// z)");
}

// Texts as gofmt reports them.
TEST(Scanner, Errors) {
  struct {
    const char* src;
    const char* want;  // first error
  } cases[] = {
      {"\"abc", "x.go:1:1: string literal not terminated"},
      {"`abc", "x.go:1:1: raw string literal not terminated"},
      {"'ab'", "x.go:1:1: illegal rune literal"},
      {"''", "x.go:1:1: illegal rune literal"},
      {"'\\q'", "x.go:1:3: unknown escape sequence"},
      {"\"\\x4g\"", "x.go:1:5: illegal character U+0067 'g' in escape sequence"},
      {"\"\\U00110000\"", "x.go:1:3: escape sequence is invalid Unicode code point"},
      {"/* abc", "x.go:1:1: comment not terminated"},
      // Bad bytes inside comments, after a run of plain text.
      {"x /* abcdefgh\xffij */", "x.go:1:14: illegal UTF-8 encoding"},
      {"x // abcdefgh\xef\xbb\xbfij", "x.go:1:14: illegal byte order mark"},
      {"0x", "x.go:1:3: hexadecimal literal has no digits"},
      {"0b102", "x.go:1:5: invalid digit '2' in binary literal"},
      {"09", "x.go:1:2: invalid digit '9' in octal literal"},
      {"1__0", "x.go:1:3: '_' must separate successive digits"},
      {"0x1.0", "x.go:1:6: hexadecimal mantissa requires a 'p' exponent"},
      {"1e", "x.go:1:3: exponent has no digits"},
      {"0o1.0", "x.go:1:4: invalid radix point in octal literal"},
      {"0b1e1", "x.go:1:4: 'e' exponent requires decimal mantissa"},
      {"1p1", "x.go:1:2: 'p' exponent requires hexadecimal mantissa"},
      {"@", "x.go:1:1: illegal character U+0040 '@'"},
      {"\x01", "x.go:1:1: illegal character U+0001"},
      {"a\xff", "x.go:1:2: illegal UTF-8 encoding"},
      {"a \xef\xbb\xbf", "x.go:1:3: illegal byte order mark"},
      {"//line x.go:y\n", "x.go:1:13: invalid line number: y"},
      {"//line x.go:0\n", "x.go:1:13: invalid line number: 0"},
      {"//line x.go:1:0\n", "x.go:1:15: invalid column number: 0"},
  };
  for (const auto& c : cases) {
    Scanned s = scanAll(c.src);
    // Must stop the test, because the next line reads the first element. Later errors for the same
    // source are not compared.
    ASSERT_FALSE(s.errors.empty()) << c.src;
    EXPECT_EQ(s.errors[0], c.want) << c.src;
  }
  // A NUL byte is reported where it is, in a comment too.
  Scanned nulComment = scanAll(std::string("x // abcdefgh\0ij", 16));
  ASSERT_FALSE(nulComment.errors.empty());
  EXPECT_EQ(nulComment.errors[0], "x.go:1:14: illegal character NUL");
  // The length is passed explicitly because a string built from a bare char pointer ends at the
  // first NUL. For the same reason these inputs cannot be entries of the table above.
  Scanned nul = scanAll(std::string("a\0b", 3));
  ASSERT_FALSE(nul.errors.empty());
  EXPECT_EQ(nul.errors[0], "x.go:1:2: illegal character NUL");
}

TEST(Scanner, LineDirectivesAdjustPositions) {
  std::string src = "a\n//line foo.go:10\nb\n/*line bar.go:20:5*/c d\n  //line ignored.go:1\ne\n";
  FileSet fset;
  TokenFile* f = fset.addFile("dir/x.go", -1, static_cast<int>(src.size()));
  Scanner s;
  // Mode 0 returns no comments, yet the directives inside them must still take effect.
  s.init(f, src, nullptr, 0);
  std::vector<std::string> got;
  for (;;) {
    Pos pos;
    std::string_view lit;
    Token t = s.scan(&pos, &lit);
    if (t == Token::EOF_) break;
    // Keeps identifiers only, which leaves out the inserted semicolons. The position is turned
    // into text with the directives seen so far applied.
    if (t == Token::IDENT) got.push_back(std::string(lit) + "@" + fset.position(pos).String());
  }
  // Without a column in the directive the column is unknown until the next one.
  std::vector<std::string> want = {"a@dir/x.go:1:1", "b@dir/foo.go:10", "c@dir/bar.go:20:5", "d@dir/bar.go:20:7",
                                   "e@dir/bar.go:22:1"};
  EXPECT_EQ(got, want);
  // Unadjusted positions stay in the file itself.
  EXPECT_EQ(fset.positionFor(f->pos(static_cast<int>(src.rfind("e\n"))), false).String(), "dir/x.go:6:1");
}

}  // namespace
}  // namespace gosrc
