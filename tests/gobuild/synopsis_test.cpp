// The package synopsis: the first sentence, blanks collapsed, legal lines
// dropped.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../base/go_oracle.h"
#include "base/quote.h"
#include "gobuild/synopsis.h"

namespace {

TEST(Synopsis, FirstSentence) {
  struct Case {
    const char* text;
    const char* want;
  };
  const Case cases[] = {
      {"Package fmt implements formatted I/O.\n", "Package fmt implements formatted I/O."},
      {"Package x does it. And more.", "Package x does it."},
      {"Plan A. Then B.", "Plan A. Then B."},  // "A." reads as an initial
      {"Written by J. Smith in Rome. Next.", "Written by J. Smith in Rome."},  // a lone initial
      {"Follows U.S. rules. Then.", "Follows U.S. rules."},
      {"Speaks HTTP. Then more.", "Speaks HTTP."},  // two capitals end the sentence
      {"Written by É. Zola here. More", "Written by É. Zola here."},
      {"First line\nsecond line. Third.", "First line second line."},
      {"  Leading\tand   inner\r\nblanks  end.  Rest", "Leading and inner blanks end."},
      {"Ends at a tab.\tRest", "Ends at a tab."},
      {"a.b.c is one word. x", "a.b.c is one word."},
      {"中文句子。后面", "中文句子。"},
      {"Full width．Next", "Full width．"},
      {"No period at all\n", "No period at all"},
      {"Trailing period.", "Trailing period."},
      {"Paragraphs do not end it\n\nunless a period does. X", "Paragraphs do not end it unless a period does."},
      {"Copyright 2009 The Go Authors. All rights reserved.", ""},
      {"COPYRIGHT (c) me.", ""},
      {"All Rights Reserved.", ""},
      {"Author: someone.", ""},
      {"Authority matters.", ""},  // the prefix test is on "author"
      {"", ""},
      {"\n\n", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(gobuild::Synopsis(c.text), c.want) << c.text;
}

// Doc links to other packages lose their brackets, as go/doc of the root in
// use renders them; which one-element paths are packages is the root's
// (maps and iter are from Go 1.21 and 1.23 on).
TEST(Synopsis, DocLinksAgreeWithGoDoc) {
  const std::vector<std::string> cases = {
      "[fmt.Printf]", "[runtime] and [runtime/pprof]", "[encoding/json.Marshal]", "[json.Marshal]", "[Foo]",
      "[Foo.Bar]", "[x.Y]", "[*fmt.Stringer]", "[**fmt]", "[fmt.printf]", "[fmt.Printf.X]", "[fmt.Printf.X.Y]",
      "[fmt.Printf.x]", "x[fmt]", "[fmt]x", "_[fmt]_", "\u00e9[fmt]", "([fmt])", "[[fmt]]", "[fmt]]", "x [fmt][os]",
      "[ fmt]", "[a b]", "[golang.org/x/net]", "[example.com]", "[gopkg.in/yaml.v3.Node]", "[a/b.c]", "[a/b.C.d]",
      "[a/.b]", "[a/b..C]", "[a//b]", "[a/b/]", "[a/b%c]", "[a/b~c]", "[\u03b1/b]", "[A/B]", "[fmt.\u00c4]",
      "[builtin]", "[builtin.int]", "[cmd]", "[archive]", "[crypto]", "[unsafe.Pointer]", "[C.int]", "[maps]",
      "[iter]", "[slices.Sort]"};
  std::string args;
  for (const std::string& c : cases) args += " '" + c + "'";
  std::optional<std::string> out = go_oracle::run("synopsis/main.go", args);
  if (!out) GTEST_SKIP() << "no Go toolchain";
  std::string got;
  for (const std::string& c : cases) got += base::quote(gobuild::Synopsis("Package x " + c + " y")) + "\n";
  EXPECT_EQ(got, *out);
}

}  // namespace
