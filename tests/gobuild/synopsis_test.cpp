// The package synopsis: the first sentence, blanks collapsed, legal lines
// dropped.
#include <gtest/gtest.h>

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

}  // namespace
