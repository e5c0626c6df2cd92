/*
 * Checks the character classes and case mappings of base::unicode in two ways. Two tests compare
 * chosen code points with fixed answers and need no Go toolchain. The third hashes the answers of
 * thirteen classes and four mappings over the whole code point range and compares the digests with
 * those a Go program prints, and it is skipped without a toolchain. A differing digest does not
 * say which code point is wrong, whereas the chosen cases name theirs.
 */
#include "base/unicode.h"

#include "base/strings.h"
#include "go_oracle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

namespace base::unicode {
namespace {

TEST(Unicode, KnownCodePoints) {
  // Expected values are Go 1.19's answers.
  struct Case {
    rune r;
    // The rows below are positional, so this order must match theirs; the final 1 in the row for
    // '_' is punct.
    bool letter, digit, number, space, upper, lower, title, print, graphic, punct;
  };
  // Values outside the code point range and the surrogate 0xD800 are accepted as input and belong
  // to none of these classes.
  const Case cases[] = {
      {'a', 1, 0, 0, 0, 0, 1, 0, 1, 1, 0},
      {'Z', 1, 0, 0, 0, 1, 0, 0, 1, 1, 0},
      {'5', 0, 1, 1, 0, 0, 0, 0, 1, 1, 0},
      {'_', 0, 0, 0, 0, 0, 0, 0, 1, 1, 1},
      {' ', 0, 0, 0, 1, 0, 0, 0, 1, 1, 0},
      {'\t', 0, 0, 0, 1, 0, 0, 0, 0, 0, 0},
      {'\v', 0, 0, 0, 1, 0, 0, 0, 0, 0, 0},
      {0x7F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {0x85, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0},       // NEL
      {0xA0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0},       // no-break space: graphic only
      {0xAA, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0},       // ª is Lo, so not lower in Go
      {0xB2, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0},       // superscript two
      {0xDF, 1, 0, 0, 0, 0, 1, 0, 1, 1, 0},       // ß
      {0x1C5, 1, 0, 0, 0, 0, 0, 1, 1, 1, 0},      // ǅ title case
      {0x0660, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0},     // Arabic-Indic zero
      {0x2028, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0},     // line separator: Zl is not graphic
      {0x3000, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0},     // ideographic space
      {0x3002, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1},     // ideographic full stop
      {0x4E16, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0},     // 世
      {0x2160, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0},     // Roman numeral one: Nl, not Lu
      {0xFEFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},     // BOM is a format char
      {0x1F600, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0},    // emoji (symbol)
      {0x10FFFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {0x110000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {0xD800, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "U+" << c.r);
    EXPECT_EQ(isLetter(c.r), c.letter);
    EXPECT_EQ(isDigit(c.r), c.digit);
    EXPECT_EQ(isNumber(c.r), c.number);
    EXPECT_EQ(isSpace(c.r), c.space);
    EXPECT_EQ(isUpper(c.r), c.upper);
    EXPECT_EQ(isLower(c.r), c.lower);
    EXPECT_EQ(isTitle(c.r), c.title);
    EXPECT_EQ(isPrint(c.r), c.print);
    EXPECT_EQ(isGraphic(c.r), c.graphic);
    EXPECT_EQ(isPunct(c.r), c.punct);
  }
  EXPECT_TRUE(isControl(0));
  EXPECT_TRUE(isControl(0x9F));
  EXPECT_FALSE(isControl(0xFEFF));
  EXPECT_TRUE(isMark(0x301));
  EXPECT_TRUE(isSymbol('+'));
  // Symbols and punctuation are separate classes: '+' is in the first, '!' in the second.
  EXPECT_FALSE(isSymbol('!'));
}

TEST(Unicode, CaseMappings) {
  struct Case {
    rune r, upper, lower, title;
  };
  // A mapping returns its input when there is nothing to map to, and does so for the invalid
  // values -5 and 0x110000 too.
  const Case cases[] = {
      {'a', 'A', 'a', 'A'},
      {'A', 'A', 'a', 'A'},
      {'1', '1', '1', '1'},
      {0xDF, 0xDF, 0xDF, 0xDF},        // ß has no single-rune upper case
      {0xFF, 0x178, 0xFF, 0x178},      // ÿ -> Ÿ
      {0x101, 0x100, 0x101, 0x100},    // alternating upper/lower block
      {0x100, 0x100, 0x101, 0x100},
      {0x1C4, 0x1C4, 0x1C6, 0x1C5},    // Ǆ: title case differs
      {0x1C5, 0x1C4, 0x1C6, 0x1C5},
      {0x1C6, 0x1C4, 0x1C6, 0x1C5},
      {0x130, 0x130, 'i', 0x130},      // İ
      {0x131, 'I', 0x131, 'I'},        // ı
      {0x3C3, 0x3A3, 0x3C3, 0x3A3},    // σ
      {0x3C2, 0x3A3, 0x3C2, 0x3A3},    // ς
      {0x212A, 0x212A, 'k', 0x212A},   // Kelvin sign
      {0x10428, 0x10400, 0x10428, 0x10400},  // Deseret
      {0x4E16, 0x4E16, 0x4E16, 0x4E16},
      {-5, -5, -5, -5},
      {0x110000, 0x110000, 0x110000, 0x110000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "U+" << c.r);
    EXPECT_EQ(toUpper(c.r), c.upper);
    EXPECT_EQ(toLower(c.r), c.lower);
    EXPECT_EQ(toTitle(c.r), c.title);
  }
  // Fold orbits: k -> K -> Kelvin -> k.
  EXPECT_EQ(simpleFold('K'), 'k');
  EXPECT_EQ(simpleFold('k'), 0x212A);
  EXPECT_EQ(simpleFold(0x212A), 'K');
  // A character without case variants folds to itself, as does an invalid value.
  EXPECT_EQ(simpleFold('1'), '1');
  EXPECT_EQ(simpleFold(-2), -2);
}

// Same digest as tests/oracle/unicode_digest.go.
constexpr uint64_t kOffset = 14695981039346656037ull, kPrime = 1099511628211ull;

uint64_t digestClass(bool (*is)(rune)) {
  uint64_t h = kOffset;
  // Starts one below and ends one above the valid range, so out-of-range input is covered as well.
  // The order matters, since each step mixes into the hash so far; the multiplication wraps modulo
  // 2^64.
  for (rune r = -1; r <= utf8::MaxRune + 1; r++) h = (h ^ uint64_t(is(r))) * kPrime;
  return h;
}

uint64_t digestMap(rune (*to)(rune)) {
  uint64_t h = kOffset;
  for (rune r = -1; r <= utf8::MaxRune + 1; r++) {
    // Unsigned, so that the shifts below bring in zeros even for the negative input.
    auto v = static_cast<uint32_t>(to(r));
    // Lowest byte first: 0x4E16 is hashed as 16, 4E, 00, 00.
    for (int i = 0; i < 4; i++, v >>= 8) h = (h ^ (v & 0xFF)) * kPrime;
  }
  return h;
}

// Every class and mapping agrees with Go's on every code point.
TEST(Unicode, AgreesWithGoEverywhere) {
  std::optional<std::string> out = go_oracle::run("unicode_digest.go");
  if (!out) GTEST_SKIP() << "no Go toolchain";
  std::map<std::string, std::string> want;
  // The last newline goes first, as split would otherwise yield an empty line at the end. The
  // views point into out, so the map stores copies.
  for (std::string_view line : split(trimSuffix(*out, "\n"), "\n")) {
    Cut c = cut(line, " ");
    want[std::string(c.before)] = std::string(c.after);
  }
  // Thirteen classes and four mappings. This also stops the test when the Go program failed and
  // printed too little.
  ASSERT_EQ(want.size(), 17u);

  const std::pair<const char*, bool (*)(rune)> classes[] = {
      {"letter", isLetter}, {"digit", isDigit},     {"number", isNumber},
      {"space", isSpace},   {"upper", isUpper},     {"lower", isLower},
      {"title", isTitle},   {"print", isPrint},     {"graphic", isGraphic},
      {"control", isControl}, {"punct", isPunct},   {"mark", isMark},
      {"symbol", isSymbol},
  };
  const std::pair<const char*, rune (*)(rune)> maps[] = {
      {"toUpper", toUpper}, {"toLower", toLower}, {"toTitle", toTitle},
      {"simpleFold", simpleFold}};
  auto hex = [](uint64_t h) {
    char buf[32];
    // Padded to 16 digits, since the digests are compared as text and leading zeros count.
    snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return std::string(buf);
  };
  // Indexing with an unknown name inserts an empty string, so a missing digest shows up as a
  // mismatch under that name.
  for (auto& [n, f] : classes) EXPECT_EQ(hex(digestClass(f)), want[n]) << n;
  for (auto& [n, f] : maps) EXPECT_EQ(hex(digestMap(f)), want[n]) << n;
}

}  // namespace
}  // namespace base::unicode
