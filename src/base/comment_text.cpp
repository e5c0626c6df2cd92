/*
 * Gathers comment lines as views into the caller's text, which must therefore live until text()
 * has been called. add strips the markers and drops directives, addBare splits at newlines and
 * trims line ends, and text joins the lines and settles the blank ones.
 */
#include "base/comment_text.h"

namespace base {

bool isCommentDirective(std::string_view c) {
  if (c.starts_with("line ") || c.starts_with("extern ") || c.starts_with("export ")) return true;
  size_t colon = c.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 >= c.size()) return false;
  // Looks one character past the colon: "go:embed x" passes on "go" and "e", while the space in
  // "note: x" makes it text.
  for (size_t i = 0; i <= colon + 1; i++) {
    if (i == colon) continue;
    char b = c[i];
    if (!((b >= 'a' && b <= 'z') || (b >= '0' && b <= '9'))) return false;
  }
  return true;
}

void CommentText::add(std::string_view c) {
  if (c.size() < 2) return;
  if (c[1] == '/') {
    c.remove_prefix(2);
    if (!c.empty()) {
      if (c[0] == ' ') {
        c.remove_prefix(1);
      } else if (isCommentDirective(c)) {
        return;
      }
    }
  } else {
    c = c.size() >= 4 ? c.substr(2, c.size() - 4) : std::string_view();
  }
  addBare(c);
}

void CommentText::addBare(std::string_view c) {
  while (true) {
    size_t nl = c.find('\n');
    std::string_view line = c.substr(0, nl);
    size_t n = line.size();
    while (n > 0 && (line[n - 1] == ' ' || line[n - 1] == '\t' || line[n - 1] == '\n' || line[n - 1] == '\r')) n--;
    lines_.push_back(line.substr(0, n));
    if (nl == std::string_view::npos) break;
    c.remove_prefix(nl + 1);
  }
}

std::string CommentText::text() const {
  // A blank line is kept only between non-blank ones.
  std::string out;
  bool pendingBlank = false;
  bool any = false;
  for (std::string_view line : lines_) {
    if (line.empty()) {
      // Nothing is pending before the first text line, and a blank run at the end is never written
      // out.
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

}  // namespace base
