// The text of a comment group as the Go toolchain gives it: comment markers
// removed, directives left out, blank lines at either end dropped, runs of
// blank lines collapsed to one, every line ended by a newline.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gosrc/ast.h"

namespace godoc {

// The empty string for nullptr.
std::string commentText(const gosrc::CommentGroup* group);

// One comment of a list: its text with markers, or, when bare is set, text
// that has already lost its marker (the rest of a BUG note's first line).
struct CommentPiece {
  std::string_view text;
  bool bare = false;
};
std::string commentText(const std::vector<CommentPiece>& pieces);

}  // namespace godoc
