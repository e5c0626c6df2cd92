// Reading a Go file's header: package name, doc comments by the parser's
// grouping rules, imports with the comments cgo reads, and comment text.
#include <gtest/gtest.h>

#include "gobuild/header.h"

namespace {

std::string docOf(const std::string& src) {
  gobuild::GoFileHeader h = gobuild::readGoHeader(src, "f.go", false);
  return h.hasPkgDoc ? gobuild::commentText(h.pkgDoc) : "<none>";
}

TEST(Header, PackageDocGrouping) {
  struct Case {
    const char* src;
    const char* want;
  };
  // A comment counts as the doc only when its group ends on the line just above the package
  // clause. A blank line splits groups, so "Lost." is dropped, and a comment on the clause's own
  // line does not count. The text then loses directives such as //go:generate, trailing spaces,
  // carriage returns and outer empty lines, and runs of empty lines shrink to one.
  const Case cases[] = {
      {"// Doc.\npackage p\n", "Doc.\n"},
      {"// One.\n// Two.\npackage p\n", "One.\nTwo.\n"},
      {"// Lost.\n\n// Kept.\npackage p\n", "Kept.\n"},
      {"// Not doc.\n\npackage p\n", "<none>"},
      {"/* Block\n   doc. */\npackage p\n", " Block\n   doc.\n"},
      {"/* a */ /* b */\npackage p\n", " a\n b\n"},
      {"/* same line */ package p\n", "<none>"},
      {"//go:build linux\n\n// Doc.\n//go:generate x\n//line x.go:1\n// More.\npackage p\n", "Doc.\nMore.\n"},
      {"//\n// Spaced.\n//\n//\n// Out.\n//\npackage p\n", "Spaced.\n\nOut.\n"},
      {"//Tight.   \n//\ttab\npackage p\n", "Tight.\n\ttab\n"},
      {"// CRLF.\r\n/* x\r\ny */\r\npackage p\r\n", "CRLF.\n x\ny\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(docOf(c.src), c.want) << c.src;
}

TEST(Header, Imports) {
  // Mixes a byte order mark, a comment after the clause, single and grouped specs, a semicolon
  // between two specs, and raw and escaped path literals.
  const char* src =
      "\xEF\xBB\xBFpackage p // trailing\n"
      "\n"
      "import \"a\"\n"
      "import (\n"
      "\t// Doc of b.\n"
      "\tb \"b/x\"\n"
      "\t. \"c\"; _ `d`\n"
      "\t\"esc\\u00e9\"\n"
      ")\n"
      "// #cgo LDFLAGS: -lm\n"
      "import \"C\"\n"
      "func f() {}\n"
      "import \"late\"\n";
  gobuild::GoFileHeader h = gobuild::readGoHeader(src, "f.go", false);
  ASSERT_FALSE(h.parseErr) << h.parseErr.message();
  EXPECT_EQ(h.pkgName, "p");
  std::vector<std::string> paths;
  for (const auto& imp : h.imports) paths.push_back(imp.path);
  // Paths arrive unquoted and in source order, which the indexes below rely on. "late" is absent
  // because reading stops at func.
  EXPECT_EQ(paths, (std::vector<std::string>{"a", "b/x", "c", "d", "esc\u00e9", "C"}));
  EXPECT_TRUE(h.imports[1].hasDoc);
  EXPECT_EQ(gobuild::commentText(h.imports[1].doc), "Doc of b.\n");
  // The doc of b belongs to that spec alone and does not carry over to the next one.
  EXPECT_FALSE(h.imports[2].hasDoc);
  EXPECT_EQ(gobuild::commentText(h.imports[5].doc), "#cgo LDFLAGS: -lm\n");
  EXPECT_EQ(h.imports[5].line, 11);
  // The position is that of the path literal, not of the import keyword: "import " fills columns 1
  // to 7, so the quote stands at 8.
  EXPECT_EQ(h.imports[5].column, 8);
}

TEST(Header, SingleImportInParenthesesTakesTheDeclarationDoc) {
  gobuild::GoFileHeader h = gobuild::readGoHeader("package p\n// #include <x.h>\nimport (\n\t\"C\"\n)\n", "f.go", false);
  // An assertion that stops the test, since the next line indexes the list.
  ASSERT_EQ(h.imports.size(), 1u);
  EXPECT_EQ(gobuild::commentText(h.imports[0].doc), "#include <x.h>\n");
}

TEST(Header, Errors) {
  struct Case {
    // A std::string rather than a pointer, so that a source can contain a NUL.
    std::string src;
    const char* want;
  };
  // End of file is placed after the final newline without starting a new line: in "package\n" the
  // newline is column 8 and EOF column 9. An unterminated string or comment is reported where it
  // starts.
  const Case cases[] = {
      {"", "f.go:1:1: expected 'package', found 'EOF'"},
      {"packag p\n", "f.go:1:1: expected 'package', found packag"},
      {"package\n", "f.go:1:9: expected 'IDENT', found 'EOF'"},
      {"package 7\n", "f.go:1:9: expected 'IDENT', found 7"},
      {"package p\nimport fmt\n", "f.go:2:11: expected 'STRING', found newline"},
      {"package p\nimport (\n\t\"fmt\"\n", "f.go:3:8: expected ')', found 'EOF'"},
      {"package p\nimport \"unterminated\n", "f.go:2:8: string literal not terminated"},
      {"package p\nimport `a\nb`\n", "f.go:2:8: invalid import path: `a\nb`"},
      {"package p /* open", "f.go:1:11: comment not terminated"},
  };
  for (const Case& c : cases) {
    // The last argument is the minor Go 1 release whose error texts are expected.
    gobuild::GoFileHeader h = gobuild::readGoHeader(c.src, "f.go", false, 19);
    EXPECT_EQ(h.parseErr.message(), c.want) << c.src;
    // An error discards even the imports already read, such as "fmt" in the unclosed group.
    EXPECT_TRUE(h.imports.empty()) << c.src;
  }
  // Later releases: other texts for a missing path, and bad paths are
  // checked after the parse, the first one unquoted at its spec.
  const Case later[] = {
      {"package p\nimport fmt\n", "f.go:2:11: missing import path"},
      {"package p\nimport (\n\tx\n\t\"a\"\n)\nfunc f() {}\n", "f.go:3:3: missing import path"},
      {"package p\nimport 1\n", "f.go:2:8: import path must be a string"},
      {"package p\nimport (\n\tfoo bar baz\n)\n", "f.go:3:6: import path must be a string (and 1 more errors)"},
      {"package p\nimport x \"a b\"\n", "f.go:2:8: invalid import path: a b"},
      {"package p\nimport (\n\t\"a b\"\n\t\"c d\"\n)\n", "f.go:3:2: invalid import path: a b"},
      {"package p\nimport (\n\t\"a b\"\n\t1\n)\n", "f.go:4:2: import path must be a string"},
      {std::string("packag p\n\0\n", 11), "f.go:1:1: expected 'package', found packag (and 2 more errors)"},
  };
  for (const Case& c : later) {
    gobuild::GoFileHeader h = gobuild::readGoHeader(c.src, "f.go", false, 26);
    EXPECT_EQ(h.parseErr.message(), c.want) << c.src;
    // The NUL in the last case must surface through the parse errors and not as a read error.
    EXPECT_FALSE(h.readErr) << c.src;
    EXPECT_TRUE(h.imports.empty()) << c.src;
  }
  // What follows the imports is never read, so it cannot be an error.
  gobuild::GoFileHeader h = gobuild::readGoHeader("package p; import \"a\" \"b\" ((( \x01", "f.go", false);
  EXPECT_FALSE(h.parseErr) << h.parseErr.message();
  ASSERT_EQ(h.imports.size(), 1u);
}

TEST(Header, NulAndTruncation) {
  // The explicit length of 17 is needed because construction from a bare literal would end at the
  // NUL.
  EXPECT_EQ(gobuild::readGoHeader(std::string("// a\0b\npackage p\n", 17), "f.go", false).readErr.message(),
            "unexpected NUL in input");
  // After the imports a NUL is never seen; after a syntax error it is up
  // to Go 1.19, later it is left to the parser.
  EXPECT_FALSE(gobuild::readGoHeader(std::string("package p\nfunc f() {\0}\n", 24), "f.go", false).readErr);
  // The same source gives opposite results on this line and the next; only the release differs.
  EXPECT_TRUE(gobuild::readGoHeader(std::string("packag p\n\0\n", 11), "f.go", false, 19).readErr);
  EXPECT_FALSE(gobuild::readGoHeader(std::string("packag p\n\0\n", 11), "f.go", false, 26).readErr);
  // A prefix that ends inside the header asks for the whole file.
  EXPECT_FALSE(gobuild::readGoHeader("// long comment", "f.go", true).complete);
  // The group is still open, so more imports could follow the cut.
  EXPECT_FALSE(gobuild::readGoHeader("package p\nimport (\n\t\"a\"\n", "f.go", true).complete);
  // The func token shows that the imports are over, so a cut after it loses nothing.
  EXPECT_TRUE(gobuild::readGoHeader("package p\nimport \"a\"\nfunc", "f.go", true).complete);
}

}  // namespace
