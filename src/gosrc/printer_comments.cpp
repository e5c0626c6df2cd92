// Comment text layout: the common indentation of /* */ comment lines and
// the recognition of build constraint lines.
#include <string>
#include <string_view>
#include <vector>

#include "gosrc/printer_impl.h"

namespace gosrc::printer_detail {

namespace {

bool isBlankText(std::string_view s) {
  for (unsigned char c : s) {
    if (c > ' ') return false;
  }
  return true;
}

// The longest common prefix of white space and stars.
std::string_view commonPrefix(std::string_view a, std::string_view b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i] &&
         (static_cast<unsigned char>(a[i]) <= ' ' || a[i] == '*')) {
    i++;
  }
  return a.substr(0, i);
}

}  // namespace

// Removes the indentation that the lines of a /* */ comment share, so that
// they can be printed at the printer's indentation. Handles comments whose
// text is aligned under the opening, comments with a column of stars on the
// left, and comments closed on the last text line.
void stripCommonPrefix(std::vector<std::string>& lines) {
  if (lines.size() <= 1) return;
  // The common prefix of the inner non-blank lines (the first holds "/*");
  // blank inner lines become empty.
  std::string prefix;
  bool prefixSet = false;
  if (lines.size() > 2) {
    for (size_t i = 1; i + 1 < lines.size(); i++) {
      if (isBlankText(lines[i])) {
        lines[i].clear();
      } else {
        if (!prefixSet) {
          prefix = lines[i];
          prefixSet = true;
        }
        prefix = std::string(commonPrefix(prefix, lines[i]));
      }
    }
  }
  // Without inner text lines the last line decides.
  if (!prefixSet) {
    const std::string& line = lines.back();
    prefix = std::string(commonPrefix(line, line));
  }

  bool lineOfStars = false;
  size_t star = prefix.find('*');
  if (star != std::string::npos) {
    // A column of stars: keep them aligned.
    prefix.resize(star);
    if (!prefix.empty() && prefix.back() == ' ') prefix.pop_back();
    lineOfStars = true;
  } else {
    const std::string& first = lines[0];
    if (isBlankText(std::string_view(first).substr(2))) {
      // Nothing after the "/*": keep the text indented relative to it by
      // giving back up to 3 blanks or a tab.
      size_t i = prefix.size();
      for (int n = 0; n < 3 && i > 0 && prefix[i - 1] == ' '; n++) i--;
      if (i == prefix.size() && i > 0 && prefix[i - 1] == '\t') i--;
      prefix.resize(i);
    } else {
      // Text after the "/*": the white space before it stands for the
      // "/*" (two blanks, unless a tab follows the "/*") plus what follows.
      std::string suffix(first.size(), '\0');
      size_t n = 2;
      while (n < first.size() && static_cast<unsigned char>(first[n]) <= ' ') {
        suffix[n] = first[n];
        n++;
      }
      if (n > 2 && suffix[2] == '\t') {
        suffix = suffix.substr(2, n - 2);
      } else {
        suffix[0] = ' ';
        suffix[1] = ' ';
        suffix.resize(n);
      }
      if (prefix.size() >= suffix.size() &&
          prefix.compare(prefix.size() - suffix.size(), suffix.size(), suffix) == 0) {
        prefix.resize(prefix.size() - suffix.size());
      }
    }
  }

  // A last line holding only the "*/" aligns with the "/*"; one with text
  // counts as a text line.
  std::string& last = lines.back();
  std::string closing = "*/";
  size_t cpos = last.find(closing);
  std::string_view before = std::string_view(last).substr(0, cpos == std::string::npos ? last.size() : cpos);
  if (isBlankText(before)) {
    if (lineOfStars) closing = " */";
    last = prefix + closing;
  } else {
    prefix = std::string(commonPrefix(prefix, last));
  }

  for (size_t i = 1; i < lines.size(); i++) {
    if (!lines[i].empty()) {
      lines[i] = lines[i].substr(std::min(prefix.size(), lines[i].size()));
    }
  }
}

bool isGoBuildLine(std::string_view text) {
  constexpr std::string_view kPrefix = "//go:build";
  if (text.substr(0, kPrefix.size()) != kPrefix) return false;
  std::string_view rest = text.substr(kPrefix.size());
  return rest.empty() || rest[0] == ' ' || rest[0] == '\t';
}

bool isPlusBuildLine(std::string_view text) {
  if (text.substr(0, 2) != "//") return false;
  std::string_view rest = text.substr(2);
  size_t i = 0;
  while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t')) i++;
  rest = rest.substr(i);
  constexpr std::string_view kPlus = "+build";
  if (rest.substr(0, kPlus.size()) != kPlus) return false;
  rest = rest.substr(kPlus.size());
  return rest.empty() || rest[0] == ' ' || rest[0] == '\t';
}

}  // namespace gosrc::printer_detail
