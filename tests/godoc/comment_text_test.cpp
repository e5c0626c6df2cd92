// Comment text against go/ast's CommentGroup.Text; the expected column is
// the output of tests/oracle/comment_text/main.go for the same lists.
#include "godoc/comment_text.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  std::vector<std::string> comments;
  std::string want;
};

const Case kCases[] = {
    {{"// hello"}, "hello\n"},
    {{"//hello"}, "hello\n"},
    {{"//  two spaces"}, " two spaces\n"},
    {{"// a", "//", "//", "// b"}, "a\n\nb\n"},
    {{"//", "// a", "//"}, "a\n"},
    {{"/* block */"}, " block\n"},
    {{"/*\n  indented\n\n\n  more\n*/"}, "  indented\n\n  more\n"},
    {{"// trailing   \t"}, "trailing\n"},
    {{"//go:generate stringer", "// doc"}, "doc\n"},
    {{"//line foo.go:1", "// after"}, "after\n"},
    {{"//export F", "//extern g", "// real"}, "real\n"},
    {{"//Go:notdirective"}, "Go:notdirective\n"},
    {{"//go:"}, "go:\n"},
    {{"// go:spaced"}, "go:spaced\n"},
    {{"/*go:block*/"}, "go:block\n"},
    {{"//"}, ""},
    {{"/**/"}, ""},
    {{"// a\r"}, "a\n"},
    {{"// x", "/* y\n\n\nz */", "// w"}, "x\n y\n\nz\nw\n"},
    {{"//a:b"}, ""},
    {{"//a1:b2 rest"}, ""},
    {{"//:x"}, ":x\n"},
};

TEST(CommentText, MatchesToolchain) {
  for (const Case& c : kCases) {
    gosrc::Arena arena;
    auto* g = arena.make<gosrc::CommentGroup>();
    for (const std::string& t : c.comments) {
      auto* cm = arena.make<gosrc::Comment>();
      cm->text = t;
      g->list.push_back(arena, cm);
    }
    EXPECT_EQ(godoc::commentText(g), c.want) << c.comments.front();
  }
}

TEST(CommentText, NullGroupIsEmpty) { EXPECT_EQ(godoc::commentText(nullptr), ""); }

TEST(CommentText, BarePieceKeepsItsText) {
  // The rest of a BUG line has lost its marker; "line 5" must not read as a
  // //line directive and a leading "//" in it is text.
  std::vector<godoc::CommentPiece> pieces = {{"line 5 is off", true}, {"// more", false}};
  EXPECT_EQ(godoc::commentText(pieces), "line 5 is off\nmore\n");
  EXPECT_EQ(godoc::commentText({{"//x", true}}), "//x\n");
}

}  // namespace
