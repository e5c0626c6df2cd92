// Syntax error lists, sorted and printed as the toolchain's scanner package
// prints them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "gosrc/position.h"

namespace gosrc {

struct SyntaxError {
  Position pos;
  std::string msg;
  // "file:line:col: msg", or just msg without a position.
  std::string String() const;
};

class ErrorList {
 public:
  void add(Position pos, std::string msg) { list_.push_back({std::move(pos), std::move(msg)}); }
  // By file name, line, column, then message.
  void sort();
  // Sorts and keeps only the first error of each line.
  void removeMultiples();
  void reset() { list_.clear(); }

  bool empty() const { return list_.empty(); }
  size_t size() const { return list_.size(); }
  const SyntaxError& operator[](size_t i) const { return list_[i]; }
  const SyntaxError& back() const { return list_.back(); }
  auto begin() const { return list_.begin(); }
  auto end() const { return list_.end(); }

  // "no errors", the one error, or the first and " (and %d more errors)".
  std::string String() const;
  // The empty Error when there are no errors.
  base::Error err() const;

 private:
  std::vector<SyntaxError> list_;
};

}  // namespace gosrc
