/*
 * Checks the UTF-8 decoder and encoder against fixed byte strings and against each other. Two
 * tables cover decoding from the front and from the back, then a loop over the code points checks
 * that encoding, decoding, lengths and validation agree. The size carries the outcome: 0 means
 * there was nothing to decode and 1 with RuneError means a bad byte, while an encoded U+FFFD gives
 * the same rune with size 3.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace base::utf8 {
namespace {

using namespace std::string_literals;

TEST(Utf8, DecodeRune) {
  struct Case {
    std::string in;
    rune r;
    int size;
  };
  // The s suffix keeps the NUL case one byte long; as a plain literal it would end at the NUL and
  // repeat the empty case.
  const Case cases[] = {
      {"", RuneError, 0},
      {"a", 'a', 1},
      {"\x7f", 0x7f, 1},
      {"\0"s, 0, 1},
      {"\xc2\x80", 0x80, 2},
      {"\xdf\xbf", 0x7ff, 2},
      {"\xe0\xa0\x80", 0x800, 3},
      {"\xef\xbf\xbf", 0xffff, 3},
      {"\xef\xbf\xbd", RuneError, 3},  // a real U+FFFD is width 3
      {"\xf0\x90\x80\x80", 0x10000, 4},
      {"\xf4\x8f\xbf\xbf", MaxRune, 4},
      {"\xe4\xb8\x96x", 0x4e16, 3},
      // Invalid forms all decode as width 1.
      {"\x80", RuneError, 1},
      {"\xbf", RuneError, 1},
      {"\xc0\x80", RuneError, 1},          // overlong NUL
      {"\xc1\xbf", RuneError, 1},          // overlong
      {"\xe0\x9f\xbf", RuneError, 1},      // overlong 3-byte
      {"\xf0\x8f\xbf\xbf", RuneError, 1},  // overlong 4-byte
      {"\xed\xa0\x80", RuneError, 1},      // surrogate D800
      {"\xed\xbf\xbf", RuneError, 1},      // surrogate DFFF
      {"\xf4\x90\x80\x80", RuneError, 1},  // above MaxRune
      {"\xf5\x80\x80\x80", RuneError, 1},
      {"\xff", RuneError, 1},
      {"\xc2", RuneError, 1},          // truncated
      {"\xe4\xb8", RuneError, 1},      // truncated
      {"\xf0\x90\x80", RuneError, 1},  // truncated
      {"\xe4\x41\x96", RuneError, 1},  // bad continuation
  };
  for (const Case& c : cases) {
    Decoded d = decodeRune(c.in);
    EXPECT_EQ(d.r, c.r) << testing::PrintToString(c.in);
    EXPECT_EQ(d.size, c.size) << testing::PrintToString(c.in);
  }
}

TEST(Utf8, DecodeAtPositionAndLast) {
  // Runes start at bytes 0, 1 and 4 and the length is 8, so position 8 is exactly the end and 100
  // lies past it; both must give size 0.
  std::string s = "a\xe4\xb8\x96\xf0\x9f\x98\x80";
  EXPECT_EQ(decodeRune(s, 1).r, 0x4e16);
  EXPECT_EQ(decodeRune(s, 4).r, 0x1f600);
  EXPECT_EQ(decodeRune(s, 2).size, 1);  // mid-sequence
  EXPECT_EQ(decodeRune(s, 8).size, 0);
  EXPECT_EQ(decodeRune(s, 100).size, 0);

  struct Case {
    std::string in;
    rune r;
    int size;
  };
  const Case last[] = {
      {"", RuneError, 0},
      {"ab", 'b', 1},
      {s, 0x1f600, 4},
      {"x\xe4\xb8\x96", 0x4e16, 3},
      {"\xe4\xb8", RuneError, 1},
      {"a\xc2", RuneError, 1},
      {"\x80\x80\x80\x80\x80", RuneError, 1},
      {"\xe4\xb8\x96\x96", RuneError, 1},  // extra continuation byte
      {"\xc0\x80", RuneError, 1},
  };
  for (const Case& c : last) {
    Decoded d = decodeLastRune(c.in);
    EXPECT_EQ(d.r, c.r) << testing::PrintToString(c.in);
    EXPECT_EQ(d.size, c.size) << testing::PrintToString(c.in);
  }
}

TEST(Utf8, EncodeRoundTripsEveryRune) {
  // Goes one step past MaxRune to test the upper bound from both sides. The assertions are fatal,
  // so a broken codec stops at its first rune and not after a million messages.
  for (rune r = 0; r <= MaxRune + 1; r++) {
    std::string s = encode(r);
    if (!validRune(r)) {
      ASSERT_EQ(s, "\xef\xbf\xbd") << r;
      ASSERT_EQ(runeLen(r), -1) << r;
      continue;
    }
    ASSERT_EQ(int(s.size()), runeLen(r)) << r;
    Decoded d = decodeRune(s);
    ASSERT_EQ(d.r, r);
    ASSERT_EQ(d.size, int(s.size()));
    ASSERT_TRUE(fullRune(s));
    ASSERT_TRUE(validString(s));
    Decoded l = decodeLastRune(s);
    ASSERT_EQ(l.r, r);
    // A multi-byte rune without its last byte could still be completed, so fullRune must ask for
    // more.
    if (s.size() > 1) {
      ASSERT_FALSE(fullRune(s.substr(0, s.size() - 1))) << r;
    }
  }
  EXPECT_EQ(encode(-1), "\xef\xbf\xbd");
  EXPECT_EQ(encode(0xD800), "\xef\xbf\xbd");
}

TEST(Utf8, ValidFullAndCount) {
  EXPECT_TRUE(validString(""));
  EXPECT_TRUE(validString("héllo, 世界"));
  EXPECT_FALSE(validString("a\xffz"));
  EXPECT_FALSE(validString("\xed\xa0\x80"));
  EXPECT_FALSE(validString("\xe4\xb8"));

  EXPECT_FALSE(fullRune(""));
  // fullRune asks whether more bytes could change the answer, so input already known to be bad
  // counts as full.
  EXPECT_TRUE(fullRune("\xff"));
  EXPECT_TRUE(fullRune("\xe0\x80"));  // second byte already invalid
  EXPECT_FALSE(fullRune("\xe0\xa0"));
  EXPECT_TRUE(fullRune("\xf0\x90\x41"));
  EXPECT_FALSE(fullRune("\xf0\x90\x80"));

  EXPECT_EQ(runeCount(""), 0u);
  EXPECT_EQ(runeCount("héllo, 世界"), 9u);
  EXPECT_EQ(runeCount("\xe4\xb8"), 2u);  // two error runes
  EXPECT_EQ(runeCount("a\xf0\x9f\x98\x80"), 2u);
}

}  // namespace
}  // namespace base::utf8
