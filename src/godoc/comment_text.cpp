/*
 * Turns comment pieces or a parsed comment group into text, leaving the removal of markers to
 * base::CommentText or to the group itself.
 */
#include "godoc/comment_text.h"

#include "base/comment_text.h"

namespace godoc {

std::string commentText(const std::vector<CommentPiece>& pieces) {
  base::CommentText text;
  for (const CommentPiece& piece : pieces) {
    // Text too short for a marker, or not starting with a slash, is added as bare even when the
    // flag is unset.
    if (piece.bare || piece.text.size() < 2 || piece.text[0] != '/') {
      text.addBare(piece.text);
    } else {
      text.add(piece.text);
    }
  }
  return text.text();
}

std::string commentText(const gosrc::CommentGroup* group) {
  if (group == nullptr) return {};
  return group->text();
}

}  // namespace godoc
