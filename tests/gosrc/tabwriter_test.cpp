/*
 * Lays out small tab-separated texts with TabWriter under varied settings and compares the results
 * byte for byte with stored texts. The table-driven tests go through one helper that builds a
 * fresh writer for each call, so no state passes between cases. Flushing comes last, since a
 * column's width is known only once its last cell has been seen. The final test drives a writer
 * directly, to end the input inside an escape.
 */
#include "gosrc/tabwriter.h"

#include <gtest/gtest.h>

#include <string>

namespace gosrc {
namespace {

struct Case {
  const char* name;
  // A column is as wide as its widest cell plus padding, and at least minwidth. With tabs as
  // padchar the width is rounded up to a multiple of tabwidth: in "tab padding" 9 + 1 becomes 16,
  // so the one-letter cell takes two tabs and the nine-letter cell one.
  int minwidth, tabwidth, padding;
  char padchar;
  unsigned flags;
  std::string in;
  std::string want;
};

// chunk must be above zero, or the loop would never advance. Callers pass the input's size plus
// one to write everything at once.
std::string run(const Case& c, size_t chunk) {
  std::string out;
  TabWriter w(&out, c.minwidth, c.tabwidth, c.padding, c.padchar, c.flags);
  // Feeding the text in pieces must not change anything.
  for (size_t i = 0; i < c.in.size(); i += chunk) w.write(std::string_view(c.in).substr(i, chunk));
  w.flush();
  return out;
}

// Expected texts are what text/tabwriter prints for the same input
// (tests/oracle/tabwriter prints them).
TEST(TabWriter, MatchesToolchainLayout) {
  const unsigned D = TabWriter::DiscardEmptyColumns, T = TabWriter::TabIndent,
                 A = TabWriter::AlignRight;
  // A column of empty cells goes away under D only if all its cells end in \v; a single \t keeps
  // it, as the second and third-row pairs with ".a" and ".b" show.
  const Case cases[] = {
      {"columns", 0, 8, 1, '.', 0, "a\tb\tc\naaa\tbbbb\tc\n", "a...b....c\naaa.bbbb.c\n"},
      {"tab padding", 0, 8, 1, '\t', 0, "a\tb\tc\naaaaaaaaa\tbbbb\tc\n",
       "a\t\tb\tc\naaaaaaaaa\tbbbb\tc\n"},
      {"soft empty column discarded", 0, 8, 1, '.', D, "\va\n\vb\n", "a\nb\n"},
      {"hard empty column kept", 0, 8, 1, '.', D, "\ta\n\vb\n", ".a\n.b\n"},
      {"tab indent with blanks", 8, 8, 1, ' ', D | T, "\tx\ty\n\t\tz\n\taaaaaaaaaa\tb\n",
       "\tx          y\n\t\t\tz\n\taaaaaaaaaa b\n"},
      {"escaped tab is text", 0, 8, 1, '.', 0, "a\xff\tb\xff\tc\nd\te\n",
       "a\xff\tb\xff.c\nd...e\n"},
      {"form feed ends block", 0, 8, 1, '.', 0, "a\tb\n\faaaa\tc\n", "a.b\n\naaaa.c\n"},
      {"one-cell line ends block", 0, 8, 1, '.', 0, "a\tb\nx\naaaa\tb\n", "a.b\nx\naaaa.b\n"},
      {"last cell not aligned", 0, 8, 1, '.', 0, "aaaa\tb\na\tbbbbbbbbbb\n",
       "aaaa.b\na....bbbbbbbbbb\n"},
      {"runes count once", 0, 8, 1, '.', 0, "\xc3\xa4\tx\naaa\ty\n", "\xc3\xa4...x\naaa.y\n"},
      // Runs longer than eight bytes, with runes and escapes inside.
      {"long runes", 0, 8, 1, '.', 0, "äöüäöüäöü long\tx\naaa\ty\n",
       "äöüäöüäöü long.x\naaa............y\n"},
      {"long escaped runes", 0, 8, 1, '.', 0, "a\xffäöüäöü\tbb\xff\tc\nd\te\n",
       "a\xffäöüäöü\tbb\xff.c\nd..........e\n"},
      {"rune after eight bytes", 0, 8, 1, '.', 0,
       "abcdefghijklmnopä\tx\n\xff" "abcdefghäijklmnop\xff\ty\n",
       "abcdefghijklmnopä.x\n\xff" "abcdefghäijklmnop\xff.y\n"},
      {"gofmt settings", 8, 8, 1, ' ', D | T, "x int\t// c\nlonger int\t// d\n\n\ty\t= 1\n\tzz\t= 22\n",
       "x int      // c\nlonger int // d\n\n\ty       = 1\n\tzz      = 22\n"},
      {"align right", 0, 8, 1, '.', A, "a\tbbb\tc\naaaa\tb\tc\n", "....a.bbbc\n.aaaa...bc\n"},
      {"no final newline", 0, 8, 1, '.', 0, "a\tb", "a.b"},
      {"padding two", 0, 8, 2, '.', 0, "a\xff\tb\xff\tc\nd\te\n", "a\xff\tb\xff..c\nd....e\n"},
      {"indent in tab stops", 8, 4, 1, ' ', D | T, "\t\tx\n\ta\tb\n", "\t\t\t\tx\n\t\ta       b\n"},
      {"two soft columns", 0, 8, 1, '.', D, "a\v\vb\nc\v\vd\n", "a.b\nc.d\n"},
      {"hard tab keeps column", 0, 8, 1, '.', D, "a\v\t\vb\nc\v\vd\n", "a..b\nc..d\n"},
      {"zero tab width", 0, 0, 1, '\t', T, "\tx\n", "x\n"},
      {"escape spans line", 0, 8, 1, '.', 0, "a\xff" "b\nc\xff\td\ne\tf\n",
       "a\xff" "b\nc\xff.d\ne....f\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c, c.in.size() + 1), c.want) << c.name;
    // Single bytes split runes and escaped stretches across writes, so a half-read one has to
    // carry over.
    EXPECT_EQ(run(c, 1), c.want) << c.name << " (byte by byte)";
  }
}

TEST(TabWriter, StripEscapeAndTrim) {
  const unsigned S = TabWriter::StripEscape, R = TabWriter::TrimTrailing;
  // The \xff markers do not count towards the width, stripped or not: the escaped cell in "strip"
  // measures 3, plus 1 padding, so d is followed by three dots.
  const Case cases[] = {
      {"strip", 0, 8, 1, '.', S, "a\xff\tb\xff\tc\nd\te\n", "a\tb.c\nd...e\n"},
      {"trim padding", 8, 8, 1, ' ', R, "x\t\nlonger\ty\n", "x\nlonger  y\n"},
      {"trim text blanks", 0, 8, 1, ' ', R, "a  \n b \t\n", "a\n b\n"},
      {"escaped blanks stay", 0, 8, 1, ' ', R | S, "`a  \xff   \n\xff` \n", "`a     \n`\n"},
      {"inner blanks stay", 0, 8, 1, ' ', R, "a  b\n", "a  b\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c, c.in.size() + 1), c.want) << c.name;
}

TEST(TabWriter, UnterminatedEscapeFlushes) {
  std::string out;
  TabWriter w(&out, 0, 8, 1, ' ', TabWriter::StripEscape);
  // The escape opened by \xff is never closed, so the tab after it is text and ends no cell.
  // Flushing must still write it out, without the marker.
  w.write("a\tb\n\xff\tx");
  w.flush();
  EXPECT_EQ(out, "a b\n\tx");
}

}  // namespace
}  // namespace gosrc
