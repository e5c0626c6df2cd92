// A completion candidate and the order and text forms the editor reads.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace completion {

struct Candidate {
  std::string kind;        // var, const, func, type, package, field, method, keyword, builtin
  std::string name;
  std::string type;        // the text form `type -info` writes; empty where there is none
  std::string pkgPath;     // the package the name belongs to; empty for keywords and predeclared names
  std::string importPath;  // the import the editor adds with it; empty when the file has it
};

// Keeps the candidates whose name starts with prefix, ignoring case, and
// orders them: the case-sensitive matches first, then the others, each
// group by name (then kind); a repeated kind and name is dropped.
std::vector<Candidate> rank(std::vector<Candidate> all, std::string_view prefix);

// One "kind,name,type" line per candidate.
std::string linesText(const std::vector<Candidate>& cs);

// A JSON array of objects with kind, name, type, package and (when set) import.
std::string jsonText(const std::vector<Candidate>& cs);

}  // namespace completion
