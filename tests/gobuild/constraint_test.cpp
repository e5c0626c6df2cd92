// Build constraint lines: parse results as go/build/constraint gives them
// (tests/oracle/constraint prints the same table), and evaluation.
#include <gtest/gtest.h>

#include <set>

#include "gobuild/constraint.h"

namespace {

struct ParseCase {
  const char* line;
  const char* want;  // String() of the expression, or "error: " + message
};

// String() brackets an and inside an or and the reverse, and drops brackets that add nothing, so
// ((a)) prints as a. In +build lines a comma is and, a blank is or. The two forms treat mistakes
// differently: a bad //go:build expression is an error, while a bad +build term becomes the tag
// ignore and the line still parses.
const ParseCase parseCases[] = {
    {"//go:build linux && amd64", "linux && amd64"},
    {"//go:build !(a || b)", "!(a || b)"},
    {"//go:build a || b && c", "a || (b && c)"},
    {"//go:build (a || b) && c", "(a || b) && c"},
    {"//go:build !a && (b || !c)", "!a && (b || !c)"},
    {"//go:build ((a))", "a"},
    {"//go:build\tgo1.18", "go1.18"},
    {"//go:build é_ü.1", "é_ü.1"},
    {"//go:build a &&", "error: unexpected end of expression"},
    {"//go:build (a", "error: missing close paren"},
    {"//go:build a || (b", "error: missing close paren"},
    {"//go:build a b", "error: unexpected token b"},
    {"//go:build !!a", "error: double negation not allowed"},
    {"//go:build a & b", "error: invalid syntax at &"},
    {"//go:build a ||| b", "error: invalid syntax at |"},
    {"//go:build a@b", "error: invalid syntax at @"},
    {"//go:build a)", "error: unexpected token )"},
    {"//go:build ()", "error: unexpected token )"},
    {"//go:build", "error: unexpected end of expression"},
    {"//go:buildx", "error: not a build constraint"},
    {"// +build linux,386 darwin,!cgo", "(linux && 386) || (darwin && !cgo)"},
    {"// +build !!x", "ignore"},
    {"// +build", "ignore"},
    {"//+build a", "a"},
    {"// +build a,,b", "a && ignore && b"},
    {"// +build !", "ignore"},
    {"// +build a-b", "ignore"},
    {"// +buildx", "error: not a build constraint"},
    {"/* +build a */", "error: not a build constraint"},
};

TEST(Constraint, ParseAsToolchain) {
  for (const ParseCase& c : parseCases) {
    auto x = gobuild::parseConstraint(c.line);
    // The prefix keeps failures apart from expressions, so a row expecting an error cannot be met
    // by a successful parse.
    std::string got = x.ok() ? x->String() : "error: " + x.error().message();
    EXPECT_EQ(got, c.want) << c.line;
  }
}

// //go:build must start the line exactly so, with no blank after the slashes, and be followed by a
// blank or the end. The +build form allows blanks after the slashes, but the word must end there
// too, which rules out +builder.
TEST(Constraint, LineKinds) {
  EXPECT_TRUE(gobuild::isGoBuild("//go:build linux"));
  EXPECT_TRUE(gobuild::isGoBuild("//go:build"));
  EXPECT_FALSE(gobuild::isGoBuild("//go:buildlinux"));
  EXPECT_FALSE(gobuild::isGoBuild("// go:build linux"));
  EXPECT_TRUE(gobuild::isPlusBuild("// +build linux"));
  EXPECT_TRUE(gobuild::isPlusBuild("//   +build linux"));
  EXPECT_FALSE(gobuild::isPlusBuild("// +builder"));
  EXPECT_FALSE(gobuild::isPlusBuild("//go:build linux"));
}

TEST(Constraint, EvalSeesEveryTag) {
  struct Case {
    const char* line;
    std::set<std::string> on;
    bool want;
    std::set<std::string> tags;  // every tag of the expression
  };
  const Case cases[] = {
      {"//go:build linux && amd64", {"linux", "amd64"}, true, {"linux", "amd64"}},
      {"//go:build linux && amd64", {"linux"}, false, {"linux", "amd64"}},
      {"//go:build !windows", {"linux"}, true, {"windows"}},
      {"//go:build a || b && c", {"b"}, false, {"a", "b", "c"}},
      {"//go:build (a || b) && !c", {"a"}, true, {"a", "b", "c"}},
      {"// +build linux,386 darwin,!cgo", {"darwin"}, true, {"linux", "386", "darwin", "cgo"}},
      {"// +build linux,386 darwin,!cgo", {"darwin", "cgo"}, false, {"linux", "386", "darwin", "cgo"}},
      // A malformed term is the tag "ignore".
      {"// +build !!linux", {"linux"}, false, {"ignore"}},
  };
  for (const Case& c : cases) {
    auto x = gobuild::parseConstraint(c.line);
    ASSERT_TRUE(x.ok()) << c.line;
    std::set<std::string> seen;
    // The callback both records each tag it is asked about and answers from the row's set. For a
    // || b && c with only b on, c fails the and, a is off, and the result is false.
    bool got = x->eval([&](const std::string& tag) {
      seen.insert(tag);
      return c.on.count(tag) != 0;
    });
    EXPECT_EQ(got, c.want) << c.line;
    // No short cut: the tags of both sides are looked at.
    EXPECT_EQ(seen, c.tags) << c.line;
  }
}

TEST(Constraint, DeepNestingIsAnErrorNotACrash) {
  // The brackets are balanced, so this is a well-formed expression that must be refused for its
  // depth alone.
  std::string line = "//go:build " + std::string(100000, '(') + "a" + std::string(100000, ')');
  auto x = gobuild::parseConstraint(line);
  EXPECT_FALSE(x.ok());
  std::string bangs = "//go:build ";
  // The bracket after each ! keeps the double negation rule from ending the parse at the second
  // one, so the nesting really grows.
  for (int i = 0; i < 50000; i++) bangs += "!(";
  auto y = gobuild::parseConstraint(bangs + "a");
  EXPECT_FALSE(y.ok());
}

// Letters, also outside ASCII, digits, dots and underscores make up a tag. Operators are not part
// of it, so !a is refused, and so is the empty string.
TEST(Constraint, ValidTags) {
  EXPECT_TRUE(gobuild::isValidTag("go1.19"));
  EXPECT_TRUE(gobuild::isValidTag("goexperiment.regabiargs"));
  EXPECT_TRUE(gobuild::isValidTag("ünï_code"));
  EXPECT_FALSE(gobuild::isValidTag(""));
  EXPECT_FALSE(gobuild::isValidTag("a-b"));
  EXPECT_FALSE(gobuild::isValidTag("!a"));
}

}  // namespace
