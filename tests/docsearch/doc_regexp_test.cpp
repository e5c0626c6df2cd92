// Name patterns: compiled by RE2, errors worded as Go's regexp words them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <re2/re2.h>

#include "docsearch/doc_regexp.h"

namespace {

// Rows printed by tests/oracle/doc_regexp_cases.go (Go 1.19's regexp).
TEST(Doc, RegexpErrorsReadAsGo) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"(abc", "error parsing regexp: missing closing ): `^(?i:(abc)$`"},
      {"abc)", "error parsing regexp: unexpected ): `^(?i:abc))$`"},
      {"[a", "error parsing regexp: missing closing ]: `[a)$`"},
      {"*x", "error parsing regexp: missing argument to repetition operator: `*`"},
      {"a**", "error parsing regexp: invalid nested repetition operator: `**`"},
      {"\\q", "error parsing regexp: invalid escape sequence: `\\q`"},
      {"[z-a]", "error parsing regexp: invalid character class range: `z-a`"},
      {"x{2000}", "error parsing regexp: invalid repeat count: `{2000}`"},
      {"a\\", "error parsing regexp: missing closing ): `^(?i:a\\)$`"},
      {"(?P<>a)", "error parsing regexp: invalid named capture: `(?P<>`"},
      {"(?z)", "error parsing regexp: invalid or unsupported Perl syntax: `(?z`"},
      {"a))(", "error parsing regexp: unexpected ): `^(?i:a))()$`"},
      {"[)]((", "error parsing regexp: missing closing ): `^(?i:[)](()$`"},
      {"(?i)x{2,1}", "error parsing regexp: invalid repeat count: `{2,1}`"},
  };
  for (const auto& [name, want] : rows) {
    std::string err;
    EXPECT_EQ(docsearch::compileGoRegexp("^(?i:" + name + ")$", &err), nullptr) << name;
    EXPECT_EQ(err, want) << name;
  }
  std::string err;
  auto re = docsearch::compileGoRegexp("^(?i:.?print)$", &err);
  // The matches below dereference re, so the test has to stop here when it is null.
  ASSERT_NE(re, nullptr);
  // PartialMatch is unanchored, so the pattern's own ^ and $ decide: .? takes at most one
  // character, which lets Fprint in and keeps XYprint, with two, out.
  for (const char* name : {"Print", "Fprint", "Sprint", "PRINT"}) EXPECT_TRUE(RE2::PartialMatch(name, *re)) << name;
  for (const char* name : {"Fprintf", "Println", "XYprint"}) EXPECT_FALSE(RE2::PartialMatch(name, *re)) << name;
  // Letters and underscores stay plain names; a dot or a brace asks for a pattern.
  EXPECT_FALSE(docsearch::needsPattern("Printf"));
  EXPECT_FALSE(docsearch::needsPattern("Is_Upper"));
  EXPECT_TRUE(docsearch::needsPattern("fmt.Print"));
  EXPECT_TRUE(docsearch::needsPattern("a{2}"));
}

}  // namespace
