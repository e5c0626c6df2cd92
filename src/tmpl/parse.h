// The parser of the template notation: text in, trees out.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "tmpl/node.h"

namespace tmpl {

struct ParseOptions {
  std::string_view leftDelim = "{{";
  std::string_view rightDelim = "}}";
  bool parseComments = false;
  // The Go release whose parser to follow.
  int release = 0;
  // Whether a function of that name exists; identifiers must name one.
  std::function<bool(std::string_view)> hasFunction;
};

// Parses one text named `name`: the top-level tree (named `name`) and one
// tree per define or block, in the order they were completed. Errors read
// "template: <name>:<line>: <message>".
base::Error parse(std::string_view name, std::shared_ptr<const std::string> text, const ParseOptions& opts,
                  Arena& arena, std::vector<std::unique_ptr<Tree>>* trees);

}  // namespace tmpl
