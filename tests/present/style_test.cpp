#include "present/style.h"

#include <gtest/gtest.h>

namespace present {
namespace {

struct StyleCase {
  const char* in;
  const char* want;
};

TEST(Style, FontMarkers) {
  const StyleCase cases[] = {
      {"plain words", "plain words"},
      {"_a_b_", "<i>a b</i>"},
      {"_this_is_italic_", "<i>this is italic</i>"},
      {"*x*,", "<b>x</b>,"},
      {"`code`", "<code>code</code>"},
      {"(_it_)!", "(<i>it</i>)!"},
      {"\xE2\x80\x94*x*\xE2\x80\x93", "\xE2\x80\x94<b>x</b>\xE2\x80\x93"},
      {"_start", "_start"},        // no closing marker
      {"_x_y", "_x_y"},            // letter after the last marker
      {"a_b_", "a_b_"},            // letter before the first marker
      {"snake_case_name", "snake_case_name"},
      {"_a__b_", "<i>a_b</i>"},    // doubled marker is the character
      {"*a**b*", "<b>a*b</b>"},
      {"_", "_"},
      {"__", "<i></i>"},
      {"*bold* and _it_ and `c`", "<b>bold</b> and <i>it</i> and <code>c</code>"},
      {"two  blanks\tkept", "two  blanks\tkept"},
      {"*mixed_", "*mixed_"},      // the closing marker must be the opening one
  };
  for (const StyleCase& c : cases) EXPECT_EQ(Style(c.in), c.want) << c.in;
}

TEST(Style, EscapesBeforeStyling) {
  const StyleCase cases[] = {
      {"<script>&\"'", "&lt;script&gt;&amp;&#34;&#39;"},
      {"*<b>*", "<b>&lt;b&gt;</b>"},
      // The escaped quote is no longer punctuation, so the word stays.
      {"'_q_'", "&#39;_q_&#39;"},
      {"a < b_", "a &lt; b_"},
  };
  for (const StyleCase& c : cases) EXPECT_EQ(Style(c.in), c.want) << c.in;
}

TEST(Style, Links) {
  const StyleCase cases[] = {
      {"[[http://golang.org]]", R"(<a href="http://golang.org" target="_blank">golang.org</a>)"},
      {"[[https://golang.org/doc][Go docs]]", R"(<a href="https://golang.org/doc" target="_blank">Go docs</a>)"},
      {"see [[/doc][the docs]].", R"(see <a href="/doc" target="_self">the docs</a>.)"},
      {"x[[http://a.org][b]]y", R"(x<a href="http://a.org" target="_blank">b</a>y)"},
      {"[[mailto:a@b.org]]", R"(<a href="mailto:a@b.org" target="_blank">a@b.org</a>)"},
      {"[[foo]]", R"(<a href="foo" target="_self">foo</a>)"},
      {"[[javascript:go()][run]]", R"x(<a href="javascript:go()" target="_self">run</a>)x"},
      {"[[http://a.org][_it_ *b*]]", R"(<a href="http://a.org" target="_blank"><i>it</i> <b>b</b></a>)"},
      {"[[http://a.org/x_y_]]", R"(<a href="http://a.org/x_y_" target="_blank">a.org/x_y_</a>)"},
      {"[[http://a.org]] and [[/b][b]]",
       R"(<a href="http://a.org" target="_blank">a.org</a> and <a href="/b" target="_self">b</a>)"},
      // The label runs to the first "]]", across an opening that never closes.
      {"[[a][b [[http://c.org]]", R"(<a href="a" target="_self">b [[http://c.org</a>)"},
      // Characters a URL may not hold, or a broken form, leave the text alone.
      {"[[http://a b]]", "[[http://a b]]"},
      {"[[http://a.org]b]]", "[[http://a.org]b]]"},
      {"[[http://a.org", "[[http://a.org"},
      // Escaped angle brackets are no longer bad URL characters.
      {"[[<x>]]", R"(<a href="&lt;x&gt;" target="_self">&lt;x&gt;</a>)"},
      {"[[http://a.org/?q=\"v\"][q]]", R"(<a href="http://a.org/?q=&#34;v&#34;" target="_blank">q</a>)"},
      {"[[http://a.org/][<i>]]", R"(<a href="http://a.org/" target="_blank">&lt;i&gt;</a>)"},
  };
  for (const StyleCase& c : cases) EXPECT_EQ(Style(c.in), c.want) << c.in;
}

}  // namespace
}  // namespace present
