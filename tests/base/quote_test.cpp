/*
 * Checks the quoting and unquoting functions of base against tables of expected results. Three
 * tables feed three table-driven tests, and the quoting table is read a second time to see that
 * each quoted form unquotes to the input it came from. Two further tests use literals directly:
 * one appends a string to itself, the other decodes a single character and looks at what is left
 * of the input.
 */
#include "base/quote.h"

#include <gtest/gtest.h>

#include <string>

namespace base {
namespace {

using namespace std::string_literals;

// Rows printed by tests/oracle/quote_cases.go (Go 1.19's strconv).
struct QuoteRow {
  // Being std::string, and written with the s suffix, the values keep an embedded zero byte: the
  // input that starts with \000\001 is four bytes long, where a C string would end at once.
  std::string in, quoted, ascii, graphic;
  // True when the input can stand unchanged between backquotes. A tab may, as may U+0085, but
  // other ASCII control characters, a backquote, invalid UTF-8 and U+FEFF may not.
  bool backquote;
};
// An octal escape ends after three digits at most, so the letter b after \200 stays a letter; a
// hex escape would take it as one more digit.
const QuoteRow kQuoteRows[] = {
      {""s, "\"\""s, "\"\""s, "\"\""s, true},
      {"abc"s, "\"abc\""s, "\"abc\""s, "\"abc\""s, true},
      {"a\"b\\c'"s, "\"a\\\"b\\\\c'\""s, "\"a\\\"b\\\\c'\""s, "\"a\\\"b\\\\c'\""s, true},
      {"\007\010\014\012\015\011\013"s, "\"\\a\\b\\f\\n\\r\\t\\v\""s, "\"\\a\\b\\f\\n\\r\\t\\v\""s, "\"\\a\\b\\f\\n\\r\\t\\v\""s, false},
      {"\000\001\037\177"s, "\"\\x00\\x01\\x1f\\x7f\""s, "\"\\x00\\x01\\x1f\\x7f\""s, "\"\\x00\\x01\\x1f\\x7f\""s, false},
      {"h\303\251llo, \344\270\226\347\225\214"s, "\"h\303\251llo, \344\270\226\347\225\214\""s, "\"h\\u00e9llo, \\u4e16\\u754c\""s, "\"h\303\251llo, \344\270\226\347\225\214\""s, true},
      {"\302\240\342\200\250\343\200\200"s, "\"\\u00a0\\u2028\\u3000\""s, "\"\\u00a0\\u2028\\u3000\""s, "\"\302\240\\u2028\343\200\200\""s, true},
      {"\357\273\277"s, "\"\\ufeff\""s, "\"\\ufeff\""s, "\"\\ufeff\""s, false},
      {"\360\237\230\200"s, "\"\360\237\230\200\""s, "\"\\U0001f600\""s, "\"\360\237\230\200\""s, true},
      {"\363\240\200\201"s, "\"\\U000e0001\""s, "\"\\U000e0001\""s, "\"\\U000e0001\""s, true},
      {"\377"s, "\"\\xff\""s, "\"\\xff\""s, "\"\\xff\""s, false},
      {"a\300\200b"s, "\"a\\xc0\\x80b\""s, "\"a\\xc0\\x80b\""s, "\"a\\xc0\\x80b\""s, false},
      {"\355\240\200"s, "\"\\xed\\xa0\\x80\""s, "\"\\xed\\xa0\\x80\""s, "\"\\xed\\xa0\\x80\""s, false},
      {"\357\277\275"s, "\"\357\277\275\""s, "\"\\ufffd\""s, "\"\357\277\275\""s, true},
      {"\302\205"s, "\"\\u0085\""s, "\"\\u0085\""s, "\"\\u0085\""s, true},
      {"`raw`"s, "\"`raw`\""s, "\"`raw`\""s, "\"`raw`\""s, false},
      {"tab\011here"s, "\"tab\\there\""s, "\"tab\\there\""s, "\"tab\\there\""s, true},
      {"\302\255"s, "\"\\u00ad\""s, "\"\\u00ad\""s, "\"\\u00ad\""s, true},
      {"\364\217\277\277"s, "\"\\U0010ffff\""s, "\"\\U0010ffff\""s, "\"\\U0010ffff\""s, true},
};

struct RuneRow {
  rune r;
  std::string quoted, ascii;
};
// -1, 55296 (0xD800, a surrogate) and 1114112 (0x110000, one past the last code point) are no
// valid characters and expect a quoted U+FFFD. 65279 is valid but not printable, so it is escaped
// in both columns.
const RuneRow kRuneRows[] = {
      {97, "'a'"s, "'a'"s},
      {39, "'\\''"s, "'\\''"s},
      {34, "'\"'"s, "'\"'"s},
      {92, "'\\\\'"s, "'\\\\'"s},
      {10, "'\\n'"s, "'\\n'"s},
      {0, "'\\x00'"s, "'\\x00'"s},
      {127, "'\\x7f'"s, "'\\x7f'"s},
      {160, "'\\u00a0'"s, "'\\u00a0'"s},
      {19990, "'\344\270\226'"s, "'\\u4e16'"s},
      {128512, "'\360\237\230\200'"s, "'\\U0001f600'"s},
      {-1, "'\357\277\275'"s, "'\\ufffd'"s},
      {55296, "'\357\277\275'"s, "'\\ufffd'"s},
      {1114112, "'\357\277\275'"s, "'\\ufffd'"s},
      {65279, "'\\ufeff'"s, "'\\ufeff'"s},
};

struct UnquoteRow {
  std::string in;
  bool ok;
  // Compared only when ok is true, so an empty value there is a real expectation, as for a pair of
  // quotes with nothing between them.
  std::string value;
};
// A raw byte 0377 becomes U+FFFD inside double or single quotes but is kept inside backquotes, and
// the escape \377 yields that very byte. \400 fails because 256 does not fit in a byte. Backquoted
// text loses its carriage returns.
const UnquoteRow kUnquoteRows[] = {
      {"\"\""s, true, ""s},
      {"\"abc\""s, true, "abc"s},
      {"\"a\\\"b\""s, true, "a\"b"s},
      {"\"\\a\\b\\f\\n\\r\\t\\v\\\\\""s, true, "\007\010\014\012\015\011\013\\"s},
      {"\"\\x41\\x4a\\xff\""s, true, "AJ\377"s},
      {"\"\\101\\377\""s, true, "A\377"s},
      {"\"\\400\""s, false, ""s},
      {"\"\\u4e16\\U0001F600\""s, true, "\344\270\226\360\237\230\200"s},
      {"\"\\uD800\""s, false, ""s},
      {"\"\\U00110000\""s, false, ""s},
      {"\"\\'\""s, false, ""s},
      {"'\\\"'"s, false, ""s},
      {"'\\''"s, true, "'"s},
      {"'a'"s, true, "a"s},
      {"'ab'"s, false, ""s},
      {"''"s, true, ""s},
      {"'\344\270\226'"s, true, "\344\270\226"s},
      {"'\\x80'"s, true, "\200"s},
      {"'\\u00e9'"s, true, "\303\251"s},
      {"`a\\b`"s, true, "a\\b"s},
      {"`a\015\012b`"s, true, "a\012b"s},
      {"`a`b`"s, false, ""s},
      {"\"a"s, false, ""s},
      {"a\""s, false, ""s},
      {"\""s, false, ""s},
      {""s, false, ""s},
      {"\"\\q\""s, false, ""s},
      {"\"\\x4\""s, false, ""s},
      {"\"\\x4g\""s, false, ""s},
      {"\"\\12\""s, false, ""s},
      {"\"a\012b\""s, false, ""s},
      {"\"a\"b\""s, false, ""s},
      {"\"\\\""s, false, ""s},
      {"\"\377\""s, true, "\357\277\275"s},
      {"'\377'"s, true, "\357\277\275"s},
      {"\"\303\251\""s, true, "\303\251"s},
      {"'\\377'"s, true, "\377"s},
      {"'\\u12'"s, false, ""s},
      {"\"\\U0010ffff\""s, true, "\364\217\277\277"s},
      {"'\012'"s, false, ""s},
      {"\"\\\012\""s, false, ""s},
      {"x"s, false, ""s},
      {"'"s, false, ""s},
      {"`\377`"s, true, "\377"s},
      {"\"\000\""s, true, "\000"s},
      {"'\000'"s, true, "\000"s},
      {"`\015`"s, true, ""s},
      {"\"\\u00e9\\xe9\""s, true, "\303\251\351"s},
      {"'\341\210\2645'"s, false, ""s},
      {"'\\U0001F600'"s, true, "\360\237\230\200"s},
      {"\"\\0\""s, false, ""s},
      {"\"\\08\""s, false, ""s},
};

TEST(Quote, StringsAsGo) {
  for (const QuoteRow& c : kQuoteRows) {
    // The quoted form is traced rather than the input, so control and invalid bytes stay readable
    // in a failure message.
    SCOPED_TRACE(c.quoted);
    EXPECT_EQ(quote(c.in), c.quoted);
    EXPECT_EQ(quoteToASCII(c.in), c.ascii);
    EXPECT_EQ(quoteToGraphic(c.in), c.graphic);
    EXPECT_EQ(canBackquote(c.in), c.backquote);
    EXPECT_EQ(backquoteOrQuote(c.in), c.backquote ? "`" + c.in + "`" : c.quoted);
    // Starting from a non-empty string shows that the text already there is kept.
    std::string appended = "x";
    appendQuote(appended, c.in);
    EXPECT_EQ(appended, "x" + c.quoted);
  }
}

TEST(Quote, RunesAsGo) {
  for (const RuneRow& c : kRuneRows) {
    SCOPED_TRACE(c.r);
    EXPECT_EQ(quoteRune(c.r), c.quoted);
    EXPECT_EQ(quoteRuneToASCII(c.r), c.ascii);
  }
}

TEST(Quote, UnquoteAsGo) {
  for (const UnquoteRow& c : kUnquoteRows) {
    SCOPED_TRACE(c.in);
    Result<std::string> r = unquote(c.in);
    // Must be an ASSERT: the branches below read the value or the error, and which of them exists
    // depends on this result.
    ASSERT_EQ(r.ok(), c.ok);
    if (c.ok) {
      EXPECT_EQ(*r, c.value);
    } else {
      EXPECT_EQ(r.error().message(), "invalid syntax");
    }
  }
}

TEST(Quote, QuoteThenUnquoteRoundTrips) {
  for (const QuoteRow& c : kQuoteRows) {
    // Invalid bytes come back as \xNN escapes, so the bytes survive.
    for (const std::string& q : {c.quoted, c.ascii, c.graphic}) {
      Result<std::string> r = unquote(q);
      ASSERT_TRUE(r.ok()) << q;
      EXPECT_EQ(*r, c.in) << q;
    }
  }
}

TEST(Quote, AppendOntoItself) {
  std::string s = "say \"hi\"";
  // Source and destination are the same string, so growing it may move the bytes still being read.
  // The expected result is the 8 original characters followed by their 12-character quoted form.
  appendQuote(s, s);
  EXPECT_EQ(s, "say \"hi\"\"say \\\"hi\\\"\"");
}

TEST(Quote, UnquoteCharTail) {
  auto r = unquoteChar("\\u4e16rest", '"');
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->value, 0x4e16);
  EXPECT_TRUE(r->multibyte);
  EXPECT_EQ(r->tail, "rest");

  r = unquoteChar("\\377", '"');
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->value, 0377);
  // An octal or hex escape stands for one byte, 255 here, and not for the character U+00FF, which
  // takes two bytes in UTF-8.
  EXPECT_FALSE(r->multibyte);
  EXPECT_EQ(r->tail, "");

  // The second argument names the quote in use, and only that one may be escaped.
  EXPECT_FALSE(unquoteChar("\\'", '"').ok());
  EXPECT_TRUE(unquoteChar("\\'", '\'').ok());
  EXPECT_FALSE(unquoteChar("\\\"", 0).ok());  // neither quote may be escaped
  EXPECT_FALSE(unquoteChar("", '"').ok());
  // A lone backslash has nothing after it to decode, so it is an error, as is empty input.
  EXPECT_FALSE(unquoteChar("\\", '"').ok());
}

}  // namespace
}  // namespace base
