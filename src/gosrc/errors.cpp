/*
 * Orders, thins and prints collected syntax errors. String and err report the list in its present
 * order, so the error they show is the earliest only after sort or removeMultiples.
 */
#include "gosrc/errors.h"

#include <algorithm>
#include <tuple>

namespace gosrc {

std::string SyntaxError::String() const {
  if (!pos.filename.empty() || pos.isValid()) return pos.String() + ": " + msg;
  return msg;
}

void ErrorList::sort() {
  std::stable_sort(list_.begin(), list_.end(), [](const SyntaxError& a, const SyntaxError& b) {
    return std::tie(a.pos.filename, a.pos.line, a.pos.column, a.msg) <
           std::tie(b.pos.filename, b.pos.line, b.pos.column, b.msg);
  });
}

void ErrorList::removeMultiples() {
  sort();
  std::vector<SyntaxError> out;
  for (auto& e : list_) {
    // Sorting has put errors of one file and line side by side, so comparing with the last one
    // kept is enough.
    if (out.empty() || out.back().pos.filename != e.pos.filename || out.back().pos.line != e.pos.line)
      out.push_back(std::move(e));
  }
  list_ = std::move(out);
}

std::string ErrorList::String() const {
  if (list_.empty()) return "no errors";
  if (list_.size() == 1) return list_[0].String();
  return list_[0].String() + " (and " + std::to_string(list_.size() - 1) + " more errors)";
}

base::Error ErrorList::err() const {
  if (list_.empty()) return base::Error();
  return base::Error(String());
}

}  // namespace gosrc
