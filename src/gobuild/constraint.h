// Build constraint lines: "//go:build" expressions and "// +build" lines,
// parsed into one expression form and evaluated against a tag predicate.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace gobuild {

class Constraint {
 public:
  enum class Op : unsigned char { Tag, Not, And, Or };
  struct Node {
    Op op;
    int x = -1;
    int y = -1;
    std::string tag;
  };

  // Evaluates every tag (no short cut), so that ok sees all of them.
  bool eval(const std::function<bool(const std::string&)>& ok) const;
  // The expression in //go:build syntax, parenthesised as the toolchain
  // prints it.
  std::string String() const;

  std::vector<Node> nodes;
  int root = -1;

 private:
  bool evalNode(int n, const std::function<bool(const std::string&)>& ok) const;
  std::string nodeString(int n) const;
};

// "//go:build" followed by a blank or by nothing.
bool isGoBuild(std::string_view line);
// "//" then optional blanks, "+build", then a blank or nothing.
bool isPlusBuild(std::string_view line);

// Parses a single //go:build or // +build line. Errors read as the
// toolchain's ("not a build constraint", "unexpected token )", ...).
base::Result<Constraint> parseConstraint(std::string_view line);

// A tag as // +build lines accept it: letters, digits, '_' and '.'.
bool isValidTag(std::string_view word);

}  // namespace gobuild
