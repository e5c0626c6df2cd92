// Doc comments at the edge of plain text: most pass through the printer
// untouched, the rest must still be rewritten exactly as gofmt rewrites
// them. gofmt itself is the oracle.
#include <gtest/gtest.h>

#include <string>

#include "base/process.h"
#include "go_root.h"
#include "gosrc/format.h"

namespace gosrc {
namespace {

struct Case {
  const char* name;
  const char* doc;  // the comment lines before "func F() {}"
};

TEST(PrinterDocComments, EqualGofmt) {
  // Inputs sit on both sides of the point where text stops being a plain paragraph. "// 2023 was a
  // year." opens with digits but has no "." or ")" right after them, unlike "// 1. one", so it
  // must not become a list item. A new entry has to end in a newline, or "func F() {}" would
  // become part of its last comment line.
  const Case cases[] = {
      {"plain paragraphs", "// F does x.\n//\n// More text, with a colon: here.\n"},
      {"two blank lines", "// A.\n//\n//\n// B.\n"},
      {"leading blank line", "//\n// A.\n"},
      {"trailing blank line", "// A.\n//\n"},
      {"no blank after the marker", "//A.\n// B.\n"},
      {"marker and blank only", "// \n// A.\n"},
      {"trailing blanks", "// A.   \n// B.\t\n"},
      {"indented code", "// A:\n//   code()\n// B.\n"},
      {"tab-indented code", "// A:\n//\tcode()\n"},
      {"dash list", "// Items:\n// - one\n// - two\n"},
      {"star list", "// Items:\n// * one\n"},
      {"plus list", "// Items:\n// + one\n// + two\n"},
      {"numbered list", "// Steps:\n// 1. one\n// 2) two\n"},
      {"bullet list", "// Items:\n// \xe2\x80\xa2 one\n// \xe2\x80\xa2 two\n"},
      {"digit starts a sentence", "// 2023 was a year.\n"},
      {"heading", "// Intro.\n//\n// # Heading\n//\n// Text.\n"},
      {"heading with a tab", "// Intro.\n//\n// #\tHeading\n//\n// Text.\n"},
      {"old heading", "// Intro.\n//\n// Old Heading\n//\n// Text.\n"},
      {"old heading at the end", "// Intro.\n//\n// Old Heading\n"},
      {"sentence between blank lines", "// Intro.\n//\n// Not a heading.\n//\n// Text.\n"},
      {"quotes", "// Say ``hi'' twice.\n"},
      {"link definition", "// See [x].\n//\n// [x]: https://example.com\n"},
      {"link definition first", "// [x]: https://example.com\n//\n// See [x].\n"},
      {"directive", "// F.\n//go:noinline\n"},
      {"directive inside", "// A.\n//go:noinline\n// B.\n"},
      {"carriage returns", "// A.\r\n// B.\r\n"},
      {"code after an unindented brace line", "// Use it as in\n// if x {\n//   y()\n// }\n"},
  };
  base::Result<std::string> gofmt = goroot::tool("gofmt");

  for (const Case& c : cases) {
    // No blank line separates the comment from the declaration, which is what makes it F's doc
    // comment; a detached comment would not get the doc rewriting.
    std::string src = std::string("package p\n\n") + c.doc + "func F() {}\n";
    base::ProcessSpec spec;
    spec.path = *gofmt;
    // With no file arguments gofmt formats its standard input, so both formatters see the same
    // bytes.
    spec.stdinText = src;
    spec.captureStdout = true;
    spec.captureStderr = true;
    base::ProcessResult want = base::runProcess(spec);
    // A failed gofmt run leaves nothing to compare with, so the whole test stops here and shows
    // its error output. A mismatch below still lets the remaining cases run.
    ASSERT_TRUE(want.success) << c.name << ": " << want.stderrText;
    base::Result<std::string> got = formatSource(src, "x.go");
    ASSERT_TRUE(got.ok()) << c.name << ": " << got.error().message();
    EXPECT_EQ(*got, want.stdoutText) << c.name;
  }
}

}  // namespace
}  // namespace gosrc
