#include "godoc/comment_text.h"

namespace godoc {

namespace {

// "//line ", "//extern ", "//export " and "//[a-z0-9]+:[a-z0-9]" comments
// are instructions to tools, not documentation; c has lost its "//".
bool isDirective(std::string_view c) {
  if (c.starts_with("line ") || c.starts_with("extern ") || c.starts_with("export ")) return true;
  size_t colon = c.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 >= c.size()) return false;
  for (size_t i = 0; i <= colon + 1; i++) {
    if (i == colon) continue;
    char b = c[i];
    if (!((b >= 'a' && b <= 'z') || (b >= '0' && b <= '9'))) return false;
  }
  return true;
}

std::string_view trimTrailingSpace(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t' || s[n - 1] == '\n' || s[n - 1] == '\r')) n--;
  return s.substr(0, n);
}

// Strips the markers of one comment; false when the comment is a directive
// and contributes nothing.
bool stripMarkers(const CommentPiece& piece, std::string_view* body) {
  std::string_view c = piece.text;
  if (piece.bare || c.size() < 2 || c[0] != '/') {
    *body = c;
    return true;
  }
  if (c[1] == '/') {
    c.remove_prefix(2);
    if (!c.empty() && c[0] == ' ') {
      c.remove_prefix(1);
    } else if (isDirective(c)) {
      return false;
    }
  } else if (c[1] == '*') {
    c = c.size() >= 4 && c.ends_with("*/") ? c.substr(2, c.size() - 4) : c.substr(2);
  }
  *body = c;
  return true;
}

}  // namespace

std::string commentText(const std::vector<CommentPiece>& pieces) {
  std::vector<std::string_view> lines;
  for (const CommentPiece& piece : pieces) {
    std::string_view c;
    if (!stripMarkers(piece, &c)) continue;
    while (true) {
      size_t nl = c.find('\n');
      lines.push_back(trimTrailingSpace(c.substr(0, nl)));
      if (nl == std::string_view::npos) break;
      c.remove_prefix(nl + 1);
    }
  }
  // Keep a blank line only after a non-blank one: drops leading blank lines
  // and collapses runs; a trailing blank line is dropped below.
  std::string out;
  bool pendingBlank = false;
  bool any = false;
  for (std::string_view line : lines) {
    if (line.empty()) {
      pendingBlank = any;
      continue;
    }
    if (pendingBlank) out += '\n';
    pendingBlank = false;
    any = true;
    out += line;
    out += '\n';
  }
  return out;
}

std::string commentText(const gosrc::CommentGroup* group) {
  if (group == nullptr) return {};
  std::vector<CommentPiece> pieces;
  pieces.reserve(group->list.size());
  for (const gosrc::Comment* c : group->list) pieces.push_back({c->text, false});
  return commentText(pieces);
}

}  // namespace godoc
