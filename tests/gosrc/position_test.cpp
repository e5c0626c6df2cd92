// File sets number files as the toolchain does; positions, line tables and
// //line information give the toolchain's file, line and column.
#include <gtest/gtest.h>

#include "gosrc/position.h"

namespace gosrc {
namespace {

TEST(FileSet, BasesFollowTheToolchain) {
  FileSet fset;
  EXPECT_EQ(fset.base(), 1);
  TokenFile* a = fset.addFile("a.go", -1, 10);
  TokenFile* b = fset.addFile("b.go", -1, 0);
  TokenFile* c = fset.addFile("c.go", -1, 5);
  EXPECT_EQ(a->base(), 1);
  EXPECT_EQ(b->base(), 12);
  EXPECT_EQ(c->base(), 13);
  EXPECT_EQ(fset.base(), 19);
  // A file's end position (base+size) is still its own.
  EXPECT_EQ(fset.file(1), a);
  EXPECT_EQ(fset.file(11), a);
  EXPECT_EQ(fset.file(12), b);
  EXPECT_EQ(fset.file(13), c);
  EXPECT_EQ(fset.file(18), c);
  EXPECT_EQ(fset.file(19), nullptr);
  EXPECT_EQ(fset.file(NoPos), nullptr);
  // An explicit base below the next one is refused.
  EXPECT_EQ(fset.addFile("d.go", 5, 1), nullptr);
  EXPECT_EQ(fset.addFile("d.go", 30, 1)->base(), 30);
  EXPECT_EQ(fset.base(), 32);
}

TEST(FileSet, PositionsFromLineTable) {
  FileSet fset;
  fset.addFile("x", -1, 3);
  TokenFile* f = fset.addFile("dir/f.go", -1, 12);  // "ab\ncde\n\nfg\n"
  for (int off : {3, 7, 8, 11}) f->addLine(off);
  f->addLine(5);   // not increasing: ignored
  f->addLine(12);  // at the end: ignored
  EXPECT_EQ(f->lineCount(), 5);
  struct {
    int offset;
    const char* want;
  } cases[] = {{0, "dir/f.go:1:1"}, {2, "dir/f.go:1:3"}, {3, "dir/f.go:2:1"}, {6, "dir/f.go:2:4"},
               {7, "dir/f.go:3:1"}, {8, "dir/f.go:4:1"}, {11, "dir/f.go:5:1"}, {12, "dir/f.go:5:2"}};
  for (const auto& c : cases) {
    Position p = fset.position(f->pos(c.offset));
    EXPECT_EQ(p.String(), c.want) << c.offset;
    EXPECT_EQ(p.offset, c.offset);
  }
  EXPECT_EQ(f->line(f->pos(9)), 4);
  EXPECT_EQ(f->lineStart(2), f->pos(3));
  EXPECT_EQ(fset.position(NoPos).String(), "-");
  // Out-of-range offsets are clamped rather than trusted.
  EXPECT_EQ(f->pos(100), f->pos(12));
  EXPECT_EQ(f->offset(f->base() - 1), 0);
}

TEST(FileSet, SetLinesValidates) {
  FileSet fset;
  TokenFile* f = fset.addFile("f.go", -1, 10);
  EXPECT_FALSE(f->setLines({1, 4}));  // must start at 0
  EXPECT_FALSE(f->setLines({0, 4, 4}));
  EXPECT_FALSE(f->setLines({0, 10}));
  EXPECT_TRUE(f->setLines({0, 4, 9}));
  EXPECT_EQ(f->lineCount(), 3);
  f->setLinesForContent("a\nbb\n\nc\n");
  EXPECT_EQ(f->lines(), (std::vector<int>{0, 2, 5, 6}));
}

TEST(FileSet, LineInfoAdjustsPositions) {
  FileSet fset;
  TokenFile* f = fset.addFile("f.go", -1, 40);
  f->setLinesForContent(std::string("line1\nline2\nline3\nline4\nline5\nline6\n") + "...");
  f->addLineColumnInfo(6, "a.go", 100, 0);   // line 2 becomes a.go:100, column unknown
  f->addLineColumnInfo(14, "b.go", 7, 20);   // inside line 3
  f->addLineColumnInfo(10, "ignored.go", 1, 1);  // not after the last one
  struct {
    int offset;
    const char* want;
  } cases[] = {{0, "f.go:1:1"}, {6, "a.go:100"}, {13, "a.go:101"},
               {14, "b.go:7:20"}, {16, "b.go:7:22"}, {18, "b.go:8:1"}};
  for (const auto& c : cases) EXPECT_EQ(fset.position(f->pos(c.offset)).String(), c.want) << c.offset;
  EXPECT_EQ(fset.positionFor(f->pos(18), false).String(), "f.go:4:1");
  EXPECT_EQ(f->line(f->pos(18)), 8);
}

TEST(Position, String) {
  EXPECT_EQ((Position{"", 0, 3, 0}).String(), "3");
  EXPECT_EQ((Position{"", 0, 3, 4}).String(), "3:4");
  EXPECT_EQ((Position{"f.go", 0, 0, 0}).String(), "f.go");
  EXPECT_EQ((Position{}).String(), "-");
}

}  // namespace
}  // namespace gosrc
