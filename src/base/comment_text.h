// The text of a run of Go comments as the toolchain gives it: comment
// markers removed, directives left out, blank lines at either end dropped,
// runs of blank lines collapsed to one, every line ended by a newline.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace base {

// Whether c, a line comment that has lost its "//", is an instruction to
// tools ("line ", "extern ", "export " or "[a-z0-9]+:[a-z0-9]") rather than
// text.
bool isCommentDirective(std::string_view c);

class CommentText {
 public:
  // A comment with its markers ("// x", "/* x */").
  void add(std::string_view comment);
  // Text that has already lost its marker.
  void addBare(std::string_view text);
  std::string text() const;

 private:
  std::vector<std::string_view> lines_;
};

}  // namespace base
