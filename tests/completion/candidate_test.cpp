// Ranking and text forms of candidates.
#include <gtest/gtest.h>

#include "completion/candidate.h"

namespace {

using completion::Candidate;

// Joins kind and name, so that entries sharing a name but not a kind, such as func Print and var
// Print, stay apart in the expected lists.
std::vector<std::string> names(const std::vector<Candidate>& cs) {
  std::vector<std::string> out;
  for (const Candidate& c : cs) out.push_back(c.kind + " " + c.name);
  return out;
}

TEST(Rank, CaseSensitiveMatchesFirstThenOthersEachByName) {
  std::vector<Candidate> all = {{"func", "println", "", "", ""}, {"func", "Println", "", "", ""},
                                {"func", "Print", "", "", ""},   {"var", "Sprint", "", "", ""},
                                {"type", "PRx", "", "", ""},     {"func", "Print", "", "", ""},
                                {"var", "Print", "", "", ""}};
  // Print and Println match "Pr" exactly and come first, with func before var where the names tie.
  // PRx and println match only with case ignored; P sorts before p in bytes. Sprint holds the
  // letters in its middle, not at its start, so it is left out.
  EXPECT_EQ(names(completion::rank(all, "Pr")),
            (std::vector<std::string>{"func Print", "var Print", "func Println", "type PRx", "func println"}));
  EXPECT_EQ(names(completion::rank(all, "")).size(), 6u);  // the repeated one dropped
  EXPECT_TRUE(completion::rank(all, "zz").empty());
}

TEST(Text, LinesAndJSON) {
  std::vector<Candidate> cs = {{"func", "Marshal", "func(v any) ([]byte, error)", "encoding/json", "encoding/json"},
                               {"keyword", "for", "", "", ""}};
  // The keyword's line keeps its second comma though its type is empty.
  EXPECT_EQ(completion::linesText(cs), "func,Marshal,func(v any) ([]byte, error)\nkeyword,for,\n");
  // An empty import drops its key, while an empty type or package is still written as "".
  EXPECT_EQ(completion::jsonText(cs),
            "[\n\t{\"kind\": \"func\", \"name\": \"Marshal\", \"type\": \"func(v any) ([]byte, error)\", "
            "\"package\": \"encoding/json\", \"import\": \"encoding/json\"},\n"
            "\t{\"kind\": \"keyword\", \"name\": \"for\", \"type\": \"\", \"package\": \"\"}\n]\n");
}

}  // namespace
