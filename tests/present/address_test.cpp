#include "present/address.h"

#include <gtest/gtest.h>

namespace present {
namespace {

// Offsets: "line1\n" 0..6, "line2\n" 6..12, "func main() {\n" 12..26,
// "\tx := 1\n" 26..34, "}\n" 34..36, "tail\n" 36..41.
const char* const data = "line1\nline2\nfunc main() {\n\tx := 1\n}\ntail\n";

struct AddrCase {
  const char* addr;
  size_t lo, hi;
  const char* err;
};

TEST(Address, Ranges) {
  const AddrCase cases[] = {
      {"", 0, 0, ""},
      {"1", 0, 6, ""},
      {"2", 6, 12, ""},
      {"6", 36, 41, ""},
      {"0", 0, 0, ""},
      {"3,4", 12, 34, ""},
      {"3,", 12, 41, ""},
      {"$", 41, 41, ""},
      {"#3", 3, 3, ""},
      {"#4,#8", 4, 8, ""},
      {"/line2/", 6, 11, ""},
      {"/line/", 0, 4, ""},
      {"/^func main/,/^}/", 12, 35, ""},
      {"/func/,$", 12, 41, ""},
      {"/^func main/", 12, 21, ""},
      {"/line/+", 6, 12, ""},     // the line after the match
      {"+2", 6, 12, ""},
      {"2+1", 12, 26, ""},
      {"2+", 12, 26, ""},         // a bare sign is one line
      {"2++", 26, 34, ""},
      {"3-1", 6, 12, ""},         // backward from the start of line 3
      {"3-2", 0, 6, ""},
      {"3-", 6, 12, ""},
      {"3-0", 12, 12, ""},
      {"/x :=/-", 12, 26, ""},    // the line before the match's line
      {"$-1", 36, 41, ""},        // from the end: the last line
      {"2-2", 0, 0, "address out of range"},
      {"1-", 0, 0, "address out of range"},
      {"/x := 1", 27, 33, ""},    // the closing slash may be missing
      {"/a\\/b/", 0, 0, "no match for a\\/b"},
      {"/tail/,/line1/", 36, 5, ""},  // the search wraps to the start
      {"7", 0, 0, "address out of range"},
      {"#99", 0, 0, "address out of range"},
      {"/nomatch/", 0, 0, "no match for nomatch"},
      {"3-/x/", 0, 0, "reverse search not implemented"},
      {"x", 0, 0, "invalid address syntax near x"},
      {"2 ,3", 0, 0, "invalid address syntax near  "},
      {"/(/", 0, 0, "error parsing regexp: missing closing ): `(?m:()`"},
      {"/a**/", 0, 0, "error parsing regexp: invalid nested repetition operator: `**`"},
      {"/\\q/", 0, 0, "error parsing regexp: invalid escape sequence: `\\q`"},
      {"/[z-a]/", 0, 0, "error parsing regexp: invalid character class range: `z-a`"},
      {"/*/", 0, 0, "error parsing regexp: missing argument to repetition operator: `*`"},
      {"/x{2,1}/", 0, 0, "error parsing regexp: invalid repeat count: `{2,1}`"},
  };
  for (const AddrCase& c : cases) {
    SCOPED_TRACE(c.addr);
    auto r = AddrToByteRange(c.addr, 0, data);
    if (*c.err) {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error().message(), c.err);
      continue;
    }
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_EQ(r->lo, c.lo);
    EXPECT_EQ(r->hi, c.hi);
  }
}

TEST(Address, CharacterOffsetsCountUTF8) {
  // "h" is one byte, "é" two, "€" three.
  const char* text = "h\xC3\xA9\xE2\x82\xAC!\n";
  const struct {
    const char* addr;
    size_t pos;
  } cases[] = {{"#1", 1}, {"#2", 3}, {"#3", 6}, {"#4", 7}, {"#4-#1", 6}, {"#4-#2", 3}, {"#3-#3", 0}, {"$-#1", 7}};
  for (const auto& c : cases) {
    auto r = AddrToByteRange(c.addr, 0, text);
    if (!r.ok()) ADD_FAILURE() << c.addr << ": " << r.error().message();
    if (!r.ok()) continue;
    EXPECT_EQ(r->lo, c.pos) << c.addr;
    EXPECT_EQ(r->hi, c.pos) << c.addr;
  }
}

}  // namespace
}  // namespace present
