// Ranking and printing of completion candidates.
#include "completion/candidate.h"

#include <algorithm>

#include "base/strings.h"
#include "gobuild/json.h"

namespace completion {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// An empty prefix matches every name. Folding covers ASCII letters only, so a letter such as É has
// to match byte for byte.
bool foldedPrefix(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); i++)
    if (lower(s[i]) != lower(prefix[i])) return false;
  return true;
}

}  // namespace

std::vector<Candidate> rank(std::vector<Candidate> all, std::string_view prefix) {
  std::erase_if(all, [&](const Candidate& c) { return !foldedPrefix(c.name, prefix); });
  auto key = [&](const Candidate& c) {
    // The tuple compares the group first: for the prefix "pr", "print" gets 0 and "Println" gets
    // 1, so "print" leads although P sorts before p as a byte.
    return std::make_tuple(base::hasPrefix(c.name, prefix) ? 0 : 1, std::string_view(c.name), std::string_view(c.kind));
  };
  std::stable_sort(all.begin(), all.end(), [&](const Candidate& a, const Candidate& b) { return key(a) < key(b); });
  // unique drops neighbours only, so it relies on the sort having put equal names and kinds side
  // by side; the sort being stable, the first one passed in survives with its type and package.
  all.erase(std::unique(all.begin(), all.end(),
                        [](const Candidate& a, const Candidate& b) { return a.kind == b.kind && a.name == b.name; }),
            all.end());
  return all;
}

std::string linesText(const std::vector<Candidate>& cs) {
  std::string out;
  for (const Candidate& c : cs) out += c.kind + "," + c.name + "," + c.type + "\n";
  return out;
}

std::string jsonText(const std::vector<Candidate>& cs) {
  std::string out = "[";
  for (size_t i = 0; i < cs.size(); i++) {
    const Candidate& c = cs[i];
    out += i ? ",\n" : "\n";
    out += "\t{\"kind\": " + gobuild::jsonQuote(c.kind) + ", \"name\": " + gobuild::jsonQuote(c.name) +
           ", \"type\": " + gobuild::jsonQuote(c.type) + ", \"package\": " + gobuild::jsonQuote(c.pkgPath);
    if (!c.importPath.empty()) out += ", \"import\": " + gobuild::jsonQuote(c.importPath);
    out += "}";
  }
  // The separators come before the objects, so an empty list closes right after the bracket as
  // "[]".
  out += cs.empty() ? "]\n" : "\n]\n";
  return out;
}

}  // namespace completion
