// The cursor's surroundings read from the bytes: prefix, selector dot,
// statement and element starts.
#include <gtest/gtest.h>

#include "completion/cursor_text.h"

namespace {

using completion::readCursorText;

struct Case {
  const char* name;
  std::string src;  // "|" marks the cursor, and is taken out
  std::string prefix;
  bool afterDot;
  // Empty when the text before the dot is no plain name, as in "f(). ", even though afterDot is
  // true.
  std::string operand;
  bool lineStart;
  bool elementStart;
  bool number = false;
};

// gtest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CursorText : public ::testing::TestWithParam<Case> {};

TEST_P(CursorText, Reads) {
  const Case& c = GetParam();
  std::string src = c.src;
  size_t at = src.find('|');
  // With the bar erased, at is the byte offset of the cursor in the remaining text.
  src.erase(at, 1);
  completion::CursorText t = readCursorText(src, static_cast<int>(at));
  EXPECT_EQ(t.prefix, c.prefix);
  // Offsets count bytes, not characters: for "é" the cursor is at 2 and the prefix starts at 0.
  EXPECT_EQ(t.prefixStart, static_cast<int>(at - c.prefix.size()));
  EXPECT_EQ(t.afterDot, c.afterDot);
  EXPECT_EQ(t.operand, c.operand);
  EXPECT_EQ(t.lineStart, c.lineStart);
  EXPECT_EQ(t.elementStart, c.elementStart);
  EXPECT_EQ(t.number, c.number);
  // dotOffset is checked only after a selector dot. The dot need not touch the cursor: in "x.\n\t"
  // it is at offset 1 and the cursor at 4.
  if (c.afterDot) {
    EXPECT_EQ(src[t.dotOffset], '.');
  }
}

// lineStart and elementStart are independent: an opening brace sets both, a case colon only the
// first, a comma inside braces only the second. The colon of := sets neither.
INSTANTIATE_TEST_SUITE_P(
    Cases, CursorText,
    ::testing::Values(
        Case{"selector_prefix", "\tfmt.Pr|", "Pr", true, "fmt", false, false},
        Case{"selector_empty", "\tb.|\n}", "", true, "b", false, false},
        Case{"selector_cursor_inside_name", "x.Le|n()", "Le", true, "x", false, false},
        Case{"selector_after_line_break", "x.\n\t|", "", true, "x", true, false},
        Case{"selector_of_call", "f(). |", "", true, "", false, false},
        Case{"variadic_dots_are_no_selector", "f(a...|", "", false, "", false, false},
        Case{"statement_start", "{\n\tre|", "re", false, "", true, true},
        Case{"after_brace", "func f() {re|", "re", false, "", true, true},
        Case{"after_case_colon", "case 1: x|", "x", false, "", true, false},
        Case{"short_declaration_is_no_statement_start", "a := b|", "b", false, "", false, false},
        Case{"element_after_comma", "T{A: 1, |", "", false, "", false, true},
        Case{"number_literal", "x = 12|", "12", false, "", false, false, true},
        Case{"multibyte_identifier", "é|", "é", false, "", true, false},
        Case{"start_of_text", "|", "", false, "", true, false}));

TEST(CursorTextQuotes, CommentsAndLiteralsUpToTheCursor) {
  struct {
    const char* src;
    bool quoted;
  } cases[] = {
      {"x // fmt.", true},        {"x // a\nfmt.", false},   {"/* a */ fmt.", false}, {"/* fmt.", true},
      {"s := \"a.", true},         {"s := \"a\\\" b.", true}, {"s := \"a\" + b.", false}, {"s := `a\nb.", true},
      {"r := '\\'' + b.", false}, {"s := \"a\nb.", false},  {"x / y.", false},
  };
  // Offset 99 lies past the end of each text, so the cursor is taken to be at its end. A newline
  // ends a // comment and an unclosed "..." string, but not a backquoted one.
  for (const auto& c : cases) EXPECT_EQ(readCursorText(c.src, 99).quoted, c.quoted) << c.src;
}

// In "f(a, g(b[c." the brackets open as ( ( [ and so close as "]))". Blanks after the cursor are
// allowed, but other text on the line gives "". Brackets in strings and comments, or opened on an
// earlier line, do not count.
TEST(OpenBrackets, ClosedInnermostFirstOnlyAtTheEndOfTheLine) {
  struct {
    std::string src;  // "|" marks the cursor
    std::string closers;
  } cases[] = {
      {"x\n\tt.table[r.m|\n}", "]"},    {"\tf(a, g(b[c.|", "]))"},    {"\tf(a, g(b[c.|  \n", "]))"},
      {"\tf(a[1]).x|", ""},              {"\tt[r.m|]\n", ""},          {"\tf(\"(\", x.|", ")"},
      {"\tm := map[string]int{k.|", "}"}, {"\tf(x) // (|", ""},         {"(\n\tx.|", ""},
  };
  for (const auto& c : cases) {
    std::string src = c.src;
    size_t at = src.find('|');
    src.erase(at, 1);
    EXPECT_EQ(completion::openBrackets(src, static_cast<int>(at)), c.closers) << c.src;
  }
}

TEST(CursorTextOffsets, ClampedToTheText) {
  EXPECT_EQ(readCursorText("ab", 99).prefix, "ab");
  // A negative offset becomes 0, which leaves nothing before the cursor.
  EXPECT_EQ(readCursorText("ab", -3).prefix, "");
}

}  // namespace
