// The comment map against go/ast's for the same file (the expected lines
// are what tests/oracle/commentmap prints for tests/testdata/printer/cmap.go).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gosrc/ast_walk.h"
#include "gosrc/comment_map.h"
#include "gosrc/parser.h"
#include "gosrc/printer.h"

namespace gosrc {
namespace {

// Binary mode keeps line ends as they are, so byte offsets match the file on disk. A file that
// can't be opened gives an empty string.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Turns the map into sorted text: one line per node that owns comments, with its kind, its groups
// and its byte offset.
TEST(CommentMap, MatchesToolchain) {
  std::string src = readFile(std::string(KORVANA_TESTDATA) + "/printer/cmap.go");
  ASSERT_FALSE(src.empty());
  FileSet fset;
  ParseResult r = parseFile(fset, "cmap.go", src, ParseComments);
  ASSERT_TRUE(r.ok());
  std::vector<CommentGroup*> comments(r.file->comments.begin(), r.file->comments.end());
  CommentMap cmap(fset, r.file, comments);

  std::vector<std::pair<int, std::string>> lines;
  inspect(r.file, [&](Node* n) {
    if (n == nullptr) return false;
    const auto& groups = cmap.at(n);
    // A node without comments gets no line, but its children may have some, so the walk goes on.
    if (groups.empty()) return true;
    std::string line = std::string(nodeKindName(n->kind)) + ": ";
    for (size_t i = 0; i < groups.size(); i++) {
      if (i > 0) line += " | ";
      // Only the first line of a group's first comment is listed. Without a newline, find returns
      // npos and substr keeps the whole text.
      std::string_view t = groups[i]->list[0]->text;
      line += std::string(t.substr(0, t.find('\n')));
    }
    int off = fset.file(n->pos())->offset(n->pos());
    lines.emplace_back(off, line + " @" + std::to_string(off));
    return true;
  });
  // Orders by offset, then by text, so the result doesn't depend on the order of the walk. The
  // file node comes first at offset 16, behind "// Package doc." and its newline.
  std::sort(lines.begin(), lines.end());
  std::string got;
  for (const auto& l : lines) got += l.second + "\n";
  EXPECT_EQ(got,
            "*ast.File: // Package doc. | // at the end @16\n"
            "*ast.GenDecl: // after import @30\n"
            "*ast.GenDecl: // Doc of T. @73\n"
            "*ast.Field: // field A @90\n"
            "*ast.Field: // doc of B @121\n"
            "*ast.FuncDecl: // free-floating comment | // Doc of F. @172\n"
            "*ast.AssignStmt: // trailing y @193\n"
            "*ast.ReturnStmt: // before return | /* after return */ @237\n"
            "*ast.BasicLit: // one @290\n");
  // Every group passed in must come out again.
  EXPECT_EQ(cmap.comments().size(), comments.size());
}

// The doc command's view: a declaration with the comments the map gives
// its subtree.
TEST(CommentMap, FilterFeedsCommentedPrinting) {
  std::string src = readFile(std::string(KORVANA_TESTDATA) + "/printer/cmap.go");
  FileSet fset;
  ParseResult r = parseFile(fset, "cmap.go", src, ParseComments);
  ASSERT_TRUE(r.ok());
  std::vector<CommentGroup*> comments(r.file->comments.begin(), r.file->comments.end());
  CommentMap cmap(fset, r.file, comments);
  Node* fn = r.file->decls[2];
  ASSERT_EQ(fn->kind, NodeKind::FuncDecl);
  std::vector<CommentGroup*> mine = cmap.filter(fn).comments();
  // The free-floating comment, the doc of F and three inside the body. The output below has only
  // four of them: the free-floating one stands before the doc and is not printed.
  ASSERT_EQ(mine.size(), 5u);
  std::vector<const CommentGroup*> cs(mine.begin(), mine.end());
  auto out = printCommentedNode(fset, fn, cs, gofmtConfig());
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(*out,
            "// Doc of F.\nfunc F(x int) int {\n\ty := x + 1 // trailing y\n\t// before return\n"
            "\treturn y\n\t/* after return */\n}");
  // Moving comments to another node.
  Node* other = r.file->decls[0];
  // Read before the update, which changes it. Only the two groups of F itself move; those of the
  // nodes inside F are not counted here.
  size_t before = cmap.at(other).size();
  cmap.update(fn, other);
  EXPECT_TRUE(cmap.at(fn).empty());
  EXPECT_EQ(cmap.at(other).size(), before + 2);
}

}  // namespace
}  // namespace gosrc
