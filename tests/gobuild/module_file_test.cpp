// go.mod and go.work syntax, cache path escaping and the version order.
#include <gtest/gtest.h>

#include "gobuild/module_escape.h"
#include "gobuild/module_file.h"

namespace {

using gobuild::parseModFile;
using gobuild::parseWorkFile;

// The well-formed go.mod text shared by FullSyntax, which checks the parsed fields, and
// DamagedInputFailsCleanly, which cuts and alters it byte by byte. It mixes single-line directives
// with blocks, bare words with double-quoted and backquoted strings, and comments on their own
// line with trailing ones. FullSyntax depends on the order of the entries and on the line numbers,
// so a line added near the top shifts the expected position of example.com/b.
const char* fullModFile() {
  return
      "// Deprecated: use example.com/new.\n"
      "module \"example.com/m\" // the module\n"
      "\n"
      "go 1.19\n"
      "\n"
      "require example.com/a v1.0.0\n"
      "require (\n"
      "\t// a comment line in a block\n"
      "\texample.com/b v1.2.3-pre.1+meta // indirect\n"
      "\t`example.com/c` v0.0.0-20200101000000-abcdefabcdef // indirect; used by tests\n"
      "\texample.com/d v2.0.0+incompatible // not indirect\n"
      ")\n"
      "exclude example.com/a v0.9.0\n"
      "exclude (\n\texample.com/b v1.0.0\n)\n"
      "replace example.com/a => ../a\n"
      "replace example.com/b v1.2.3-pre.1+meta => example.com/fork v1.0.0\n"
      "replace (\n"
      "\texample.com/c => /abs/c\n"
      "\texample.com/d v2.0.0+incompatible => \"./d d\"\n"
      ")\n"
      "retract v1.0.1 // published by mistake\n"
      "retract [v1.1.0, v1.1.9]\n"
      "retract ()\n";
}

TEST(ModFile, FullSyntax) {
  auto m = parseModFile("go.mod", fullModFile());
  // ASSERT rather than EXPECT, because the checks below read through m, which holds a value only
  // after a successful parse.
  ASSERT_TRUE(m.ok()) << m.error().message();
  EXPECT_EQ(m->module, "example.com/m");
  EXPECT_EQ(m->goVersion, "1.19");
  // The text comes from the comment above the module line with its "Deprecated: " marker removed;
  // the trailing comment on the module line does not take its place.
  EXPECT_EQ(m->deprecated, "use example.com/new.");
  ASSERT_EQ(m->require.size(), 4u);
  // The comment has to begin with the word: "// indirect" and "// indirect; used by tests" set the
  // flag, "// not indirect" does not.
  const std::pair<const char*, bool> req[] = {
      {"example.com/a", false}, {"example.com/b", true}, {"example.com/c", true}, {"example.com/d", false}};
  for (size_t i = 0; i < 4; i++) {
    EXPECT_EQ(m->require[i].mod.path, req[i].first);
    EXPECT_EQ(m->require[i].indirect, req[i].second) << i;
  }
  EXPECT_EQ(m->require[1].mod.version, "v1.2.3-pre.1+meta");
  EXPECT_EQ(m->require[1].line, 9);
  ASSERT_EQ(m->exclude.size(), 2u);
  EXPECT_EQ(m->exclude[1].path, "example.com/b");
  ASSERT_EQ(m->replace.size(), 4u);
  // A target without a version is a directory, kept as written and not resolved against the
  // go.mod's own location.
  EXPECT_TRUE(m->replace[0].toDir());
  EXPECT_EQ(m->replace[0].target.path, "../a");
  EXPECT_EQ(m->replace[1].old.version, "v1.2.3-pre.1+meta");
  EXPECT_EQ(m->replace[1].target.path, "example.com/fork");
  EXPECT_EQ(m->replace[1].target.version, "v1.0.0");
  EXPECT_EQ(m->replace[2].target.path, "/abs/c");
  EXPECT_EQ(m->replace[3].target.path, "./d d");
  // Two entries from three directives, since the empty "retract ()" is accepted and adds none. A
  // single version is stored as a range whose low and high are equal.
  ASSERT_EQ(m->retract.size(), 2u);
  EXPECT_EQ(m->retract[0].low, "v1.0.1");
  EXPECT_EQ(m->retract[0].high, "v1.0.1");
  EXPECT_EQ(m->retract[0].rationale, "published by mistake");
  EXPECT_EQ(m->retract[1].high, "v1.1.9");
}

TEST(ModFile, Errors) {
  struct Case {
    const char* text;
    const char* err;
  };
  // Messages are compared whole, position included. An unterminated block is reported at the line
  // that opens it, not at the end of the text, while a repeated or conflicting directive is
  // reported at the later one.
  const Case cases[] = {
      {"module a\nmodule b\n", "go.mod:2: repeated module statement"},
      {"module\n", "go.mod:1: usage: module module/path"},
      {"module m\ngo 1\n", "go.mod:2: invalid go version '1': must match format 1.23"},
      {"module m\ngo 1.19\ngo 1.18\n", "go.mod:3: repeated go statement"},
      {"module m\nfrobnicate x\n", "go.mod:2: unknown directive: frobnicate"},
      {"module m\nrequire a\n", "go.mod:2: usage: require module/path v1.2.3"},
      {"module m\nrequire a 1.0\n", "go.mod:2: a@1.0: invalid version: must be of the form v1.2.3"},
      {"module m\nrequire (\n\ta v1.0.0\n", "go.mod:2: syntax error: unterminated require block"},
      {"module m\nrequire ( a v1.0.0\n)\n", "go.mod:2: syntax error: unexpected a"},
      {"module m\n)\n", "go.mod:2: syntax error: unexpected )"},
      {"module \"m\n", "go.mod:1: syntax error: unterminated quoted string"},
      {"module m\nreplace a => b\n",
       "go.mod:2: replacement module without version must be directory path (rooted or starting with ./ or ../)"},
      {"module m\nreplace a v1.0.0 => ./b v1.0.0\n",
       "go.mod:2: replacement module directory path \"./b\" cannot have version"},
      {"module m\nreplace a\n", "go.mod:2: usage: replace module/path [v1.2.3] => other/module v1.4\n\t or replace "
                                 "module/path [v1.2.3] => ../local/directory"},
      {"module m\nreplace a => ./x\nreplace a => ./y\n", "go.mod:3: multiple replacements for a"},
      {"module m\nretract [v1.2.0, v1.1.0]\n", "go.mod:2: version v1.2.0 is greater than version v1.1.0"},
      {"module m\nretract [v1.0.0 v1.1.0]\n", "go.mod:2: usage: retract version\n\t or retract [low, high]"},
      {"module \"bad path\\q\"\n", "go.mod:1: syntax error: invalid quoted string \"bad path\\q\""},
  };
  for (const Case& c : cases) {
    auto m = parseModFile("go.mod", c.text);
    ASSERT_FALSE(m.ok()) << c.text;
    EXPECT_EQ(m.error().message(), c.err) << c.text;
  }
  // A NUL byte in the middle of a line.
  std::string withNul = std::string("module m\nrequire a") + '\0' + " v1.0.0\n";
  // The string is joined from pieces because a plain literal converted from a char pointer would
  // end at the NUL, and the parser would see only "require a".
  auto m = parseModFile("go.mod", withNul);
  ASSERT_FALSE(m.ok());
  EXPECT_EQ(m.error().message(), "go.mod:2: syntax error: unexpected NUL byte");
}

TEST(ModFile, LaxSkipsUnknownDirectives) {
  // The false argument selects the lax mode: both the single toolchain line and the whole future
  // block, with the "x y" inside it, are passed over, and the require after them still counts.
  auto m = parseModFile("dep/go.mod", "module d\ntoolchain go1.21\nfuture (\n\tx y\n)\nrequire e v1.0.0\n", false);
  ASSERT_TRUE(m.ok()) << m.error().message();
  EXPECT_EQ(m->require.size(), 1u);
  EXPECT_FALSE(parseModFile("go.mod", "module d\ntoolchain go1.21\n").ok());
  // modulePathOf skips the comment, removes the quotes and is not stopped by the bogus line that
  // follows; a text with no module line gives an empty string.
  EXPECT_EQ(gobuild::modulePathOf("// x\nmodule \"a/b\"\nbogus\n"), "a/b");
  EXPECT_EQ(gobuild::modulePathOf("go 1.19\n"), "");
}

TEST(WorkFile, SyntaxAndErrors) {
  auto w = parseWorkFile("go.work", "go 1.19\n\nuse ./a\nuse (\n\t../b // b\n\t\"/abs/c\"\n)\nreplace x => ./y\n");
  ASSERT_TRUE(w.ok()) << w.error().message();
  EXPECT_EQ(w->goVersion, "1.19");
  // Paths from single lines and blocks land in one list in file order, without quotes or trailing
  // comments.
  EXPECT_EQ(w->use, (std::vector<std::string>{"./a", "../b", "/abs/c"}));
  ASSERT_EQ(w->replace.size(), 1u);
  EXPECT_EQ(w->replace[0].target.path, "./y");
  struct Case {
    const char* text;
    const char* err;
  };
  // module and require belong to go.mod, so go.work treats them as unknown directives.
  const Case cases[] = {
      {"module m\n", "go.work:1: unknown directive: module"},
      {"use a b\n", "go.work:1: usage: use local/dir"},
      {"use (\n", "go.work:1: syntax error: unterminated use block"},
      {"require a v1.0.0\n", "go.work:1: unknown directive: require"},
  };
  for (const Case& c : cases) {
    auto r = parseWorkFile("go.work", c.text);
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error().message(), c.err);
  }
}

TEST(ModuleEscape, CachePaths) {
  auto d = gobuild::moduleCacheDir("/c", "github.com/Azure/SDK", "v1.0.0-RC1");
  ASSERT_TRUE(d.ok());
  // Each upper-case letter becomes "!" and its lower-case form, in path and version alike, so
  // names differing only in case stay apart on file systems that ignore case.
  EXPECT_EQ(*d, "/c/github.com/!azure/!s!d!k@v1.0.0-!r!c1");
  // A literal "!" would be mistaken for an escape, and a version containing "/../" would name some
  // other directory once joined to the path.
  EXPECT_FALSE(gobuild::moduleCacheDir("/c", "a!b", "v1.0.0").ok());
  EXPECT_FALSE(gobuild::moduleCacheDir("/c", "a", "v1/../x").ok());
  auto u = gobuild::unescapeModulePath("github.com/!azure/!s!d!k");
  ASSERT_TRUE(u.ok());
  EXPECT_EQ(*u, "github.com/Azure/SDK");
  // Refused are a bare upper-case letter, a "!" at the end and a "!" before something other than a
  // lower-case letter.
  for (const char* bad : {"a/B", "a/!", "a/!1"}) EXPECT_FALSE(gobuild::unescapeModulePath(bad).ok()) << bad;
}

TEST(ModuleEscape, SemverOrder) {
  // Strictly ascending, so a new entry must go in its exact place. A pre-release comes before its
  // release, and numbers compare by value: beta.2 before beta.11, v1.2.0 before v1.10.0.
  const char* ordered[] = {"v0.0.0-2019", "v0.0.0", "v0.1.0", "v1.0.0-alpha", "v1.0.0-alpha.1", "v1.0.0-alpha.beta",
                           "v1.0.0-beta.2", "v1.0.0-beta.11", "v1.0.0-rc.1", "v1.0.0", "v1.2.0", "v1.10.0", "v2.0.0+incompatible"};
  size_t n = sizeof ordered / sizeof *ordered;
  // Comparing all 13 by 13 pairs checks both directions and each version against itself.
  for (size_t i = 0; i < n; i++)
    for (size_t j = 0; j < n; j++)
      EXPECT_EQ(gobuild::compareSemver(ordered[i], ordered[j]), i < j ? -1 : (i > j ? 1 : 0))
          << ordered[i] << " " << ordered[j];
  // A missing patch number counts as zero, and build metadata after "+" does not affect the order.
  EXPECT_EQ(gobuild::compareSemver("v1.2", "v1.2.0"), 0);
  EXPECT_EQ(gobuild::compareSemver("v1.0.0+a", "v1.0.0+b"), 0);
  for (const char* bad : {"1.0.0", "v", "v01.0.0", "v1.0.0.0", "v1.0-pre", "v1.0.0-", "v1.0.0-01", "master"})
    EXPECT_FALSE(gobuild::isSemver(bad)) << bad;
  // A string that is not a version sorts below a valid one instead of failing.
  EXPECT_LT(gobuild::compareSemver("master", "v0.0.1"), 0);
  EXPECT_TRUE(gobuild::isStandardImportPath("net/http"));
  EXPECT_FALSE(gobuild::isStandardImportPath("example.com/x"));
}

// Every prefix of a well-formed file and every single-byte change of it
// either parses or fails with a located message; nothing crashes.
TEST(ModFile, DamagedInputFailsCleanly) {
  const std::string text = fullModFile();
  // Success is accepted too, since many damaged texts are still valid; a failure must begin with
  // the file name and a colon, which rfind from position 0 tests as a prefix.
  auto check = [](const std::string& t, bool work) {
    if (work) {
      auto w = parseWorkFile("go.work", t);
      if (!w.ok()) {
        EXPECT_TRUE(w.error().message().rfind("go.work:", 0) == 0) << w.error().message();
      }
      return;
    }
    auto m = parseModFile("go.mod", t);
    if (!m.ok()) {
      EXPECT_TRUE(m.error().message().rfind("go.mod:", 0) == 0) << m.error().message();
    }
  };
  const char replacements[] = {'\0', '"', '`', '(', ')', '[', ']', ',', '=', '>', '/', '\n', ' ', 'v', '\xff', '!'};
  for (size_t i = 0; i <= text.size(); i++) {
    check(text.substr(0, i), false);
    check(text.substr(0, i), true);
    // The last round checks the whole text only; there is no byte at text.size() to replace.
    if (i == text.size()) break;
    for (char c : replacements) {
      // A fresh copy each time, so that changes do not pile up.
      std::string t = text;
      t[i] = c;
      check(t, false);
    }
  }
}

}  // namespace
