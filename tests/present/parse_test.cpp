/*
 * Parses whole slide texts with Parse and compares a dump of the document, or the error message,
 * with the expected string. Most tests are tables of DocCase rows passed to check, which calls
 * parse and then dumpDoc from dump.h. Files named by directives come from an in-memory map, and
 * messages the parser logs are collected beside the result. A last test checks the texts and
 * lookups that the document types offer by themselves. Since whole strings are compared, a change
 * to the dump format touches nearly every table.
 */
#include "present/parse.h"

#include <gtest/gtest.h>

#include <map>

#include "dump.h"

namespace present {
namespace {

const char* const progGo =
    "package main\n"
    "\n"
    "import \"fmt\"\n"
    "\n"
    "func main() {\n"
    "\tx := 1 // OMIT\n"
    "\tfmt.Println(\"<hi>\", x) // HL\n"
    "\tif x > 0 {\n"
    "\t\tfmt.Println(\"a&b\") // HLsecond\n"
    "\t}\n"
    "}\n"
    "\n"
    "func other() {}\n";

// Files the directives may read, by the path the parser asks for.
const std::map<std::string, std::string> files = {
    {"talks/prog.go", progGo},
    {"talks/part.html", "<b>raw & unescaped</b>\n"},
    {"talks/omit.go", "// START OMIT\nfunc f() {\n\n\treturn\n}\n\n// END OMIT\n"},
};

// Keeps the logged messages next to the result, because a problem that is only logged leaves doc
// successful.
struct ParseRun {
  base::Result<Doc> doc;
  std::vector<std::string> log;
};

// The result starts as the error "not run" until Parse replaces it. The log callback refers to the
// local run, and ctx, which holds that callback, goes away when this function returns. The name
// "talks/t.slide" serves twice: as the position prefix in errors and as the directory in which
// directive files are looked up.
ParseRun parse(const std::string& text) {
  ParseRun run{base::Error("not run"), {}};
  Context ctx;
  ctx.ReadFile = [](const std::string& name) -> base::Result<std::string> {
    auto it = files.find(name);
    if (it == files.end()) return base::Error("open " + name + ": no such file or directory");
    return it->second;
  };
  ctx.Log = [&run](const std::string& m) { run.log.push_back(m); };
  run.doc = Parse(ctx, text, "talks/t.slide");
  return run;
}

struct DocCase {
  const char* name;
  const char* in;
  const char* want;  // the dump of the document, or the error text
};

// The flag wantError decides whether want is read as an error message or as a dump. A failed
// ASSERT returns from this function alone, so the caller's loop still runs the remaining rows. The
// dump streamed after ASSERT_FALSE is evaluated just on failure, when doc does hold a document.
void check(const DocCase& c, bool wantError) {
  SCOPED_TRACE(c.name);
  ParseRun run = parse(c.in);
  if (wantError) {
    ASSERT_FALSE(run.doc.ok()) << dumpDoc(*run.doc);
    EXPECT_EQ(run.doc.error().message(), c.want);
    return;
  }
  ASSERT_TRUE(run.doc.ok()) << run.doc.error().message();
  EXPECT_EQ(dumpDoc(*run.doc), c.want);
}

// The header runs to the first line that is truly empty; a line of two blanks is not, and becomes
// the subtitle. A line is a date only if it fits exactly, with a short month name, two-digit
// minutes, an hour below 24 and a day that exists. So 29 Feb 2012 is taken, while 29 Feb 2013
// falls through to the subtitle. Tags are split at commas and trimmed, and "Tags:" alone yields
// one empty tag.
TEST(Parse, Header) {
  const DocCase cases[] = {
      {"title only", "Title\n\n* S\n", "title \"Title\"\nsection 1. \"S\"\n"},
      {"leading blanks and comments", "\n# note\n\nTitle\n# c\n\n* S\n", "title \"Title\"\nsection 1. \"S\"\n"},
      {"full header",
       "Title\nThe subtitle\n15:04 2 Jan 2006\nTags: go, talk ,x\n\nAuthor\n\n* S\n",
       "title \"Title\"\nsubtitle \"The subtitle\"\ntime 2006-01-02 15:04\ntags \"go\" \"talk\" \"x\"\n"
       "author\n  text \"Author\"\nsection 1. \"S\"\n"},
      {"date alone is 11:00", "T\n9 Feb 2012\n\n* S\n", "title \"T\"\ntime 2012-02-09 11:00\nsection 1. \"S\"\n"},
      {"one-digit hour", "T\n9:05 29 Feb 2012\n\n* S\n", "title \"T\"\ntime 2012-02-29 09:05\nsection 1. \"S\"\n"},
      {"no date: day out of range", "T\n29 Feb 2013\n\n* S\n", "title \"T\"\nsubtitle \"29 Feb 2013\"\nsection 1. \"S\"\n"},
      {"no date: full month name", "T\n1 January 2014\n\n* S\n",
       "title \"T\"\nsubtitle \"1 January 2014\"\nsection 1. \"S\"\n"},
      {"no date: minutes of one digit", "T\n9:5 1 Jan 2014\n\n* S\n",
       "title \"T\"\nsubtitle \"9:5 1 Jan 2014\"\nsection 1. \"S\"\n"},
      {"no date: hour 24", "T\n24:00 1 Jan 2014\n\n* S\n",
       "title \"T\"\nsubtitle \"24:00 1 Jan 2014\"\nsection 1. \"S\"\n"},
      {"empty tag list", "T\nTags:\n\n* S\n", "title \"T\"\ntags \"\"\nsection 1. \"S\"\n"},
      {"line of blanks stays in the header", "T\n  \n\n* S\n", "title \"T\"\nsubtitle \"  \"\nsection 1. \"S\"\n"},
      {"CRLF line ends", "T\r\nSub\r\n\r\n* S\r\nx\r\n", "title \"T\"\nsubtitle \"Sub\"\nsection 1. \"S\"\n  text \"x\"\n"},
  };
  for (const DocCase& c : cases) check(c, false);
}

// A document needs a title, an empty line after the header and at least one section. One free line
// is the subtitle, so in the last row "Sub" is accepted and "More" is the error.
TEST(Parse, HeaderErrors) {
  const DocCase cases[] = {
      {"empty file", "", "unexpected EOF; expected title"},
      {"blank and comment lines only", "\n\n# c\n", "unexpected EOF; expected title"},
      {"title and empty line", "Title\n\n", "unexpected EOF"},
      {"title without empty line", "Title\nSub", "unexpected EOF"},
      {"authors but no section", "Title\n\nAuthor\nmail@x.org\n", "unexpected EOF"},
      {"second free line", "Title\nSub\nMore\n\n* S\n", "unexpected header line: \"More\""},
  };
  for (const DocCase& c : cases) check(c, true);
  // The text lives in a named string because the row keeps just the pointer from c_str(). A line
  // of 65536 bytes is refused both with a line end and, below, as the unfinished last line.
  std::string tooLong = "T\n\n* S\n" + std::string(65536, 'x') + "\n";
  check({"line too long", tooLong.c_str(), "bufio.Scanner: token too long"}, true);
  std::string lastTooLong = "T\n\n* S\n" + std::string(65536, 'x');
  check({"last line too long", lastTooLong.c_str(), "bufio.Scanner: token too long"}, true);
  // The longest line the reader takes.
  std::string in = "T\n\n* S\n" + std::string(65535, 'x') + "\n";
  ParseRun run = parse(in);
  ASSERT_TRUE(run.doc.ok()) << run.doc.error().message();
  // Compares the length alone, since a dump of this line would be unreadable on failure.
  EXPECT_EQ(std::get<Text>(run.doc->Sections[0].Elem[0]).Lines[0].size(), 65535u);
}

// A line beginning with @ becomes a profile link, one with @ further in a mailto link, and an
// absolute URL a plain link; the rest stays text. An empty line closes an author. In "A", two
// empty lines, "B", the first closes A and the second is already the first line of the next
// author, shown as an empty text. Before the first author, empty lines are skipped.
TEST(Parse, Authors) {
  const DocCase cases[] = {
      {"kinds of author lines",
       "T\n\nRob Pike\nGoogle Inc\nr@golang.org\nhttp://golang.org/\n@rob_pike\n\n* S\n",
       "title \"T\"\nauthor\n  text \"Rob Pike\"\n  text \"Google Inc\"\n"
       "  link mailto:r@golang.org \"r@golang.org\"\n  link http://golang.org/ \"http://golang.org/\"\n"
       "  link http://twitter.com/rob_pike \"@rob_pike\"\nsection 1. \"S\"\n"},
      {"one empty line separates authors", "T\n\nA\n\nB\n* S\n",
       "title \"T\"\nauthor\n  text \"A\"\nauthor\n  text \"B\"\nsection 1. \"S\"\n"},
      {"two empty lines start an author with an empty line", "T\n\nA\n\n\nB\n\n* S\n",
       "title \"T\"\nauthor\n  text \"A\"\nauthor\n  text \"\"\n  text \"B\"\nsection 1. \"S\"\n"},
      {"comment lines vanish", "T\n\n# who\nA\n# x\nB\n\n* S\n",
       "title \"T\"\nauthor\n  text \"A\"\n  text \"B\"\nsection 1. \"S\"\n"},
      {"blank lines before the first author", "T\n\n\n\nA\n* S\n", "title \"T\"\nauthor\n  text \"A\"\nsection 1. \"S\"\n"},
  };
  for (const DocCase& c : cases) check(c, false);
}

// The colon makes the line look like a URL with a malformed scheme, since a scheme cannot contain
// a blank. The failure is logged and the line is kept as text, so the document still parses.
TEST(Parse, AuthorLineThatIsNoURL) {
  ParseRun run = parse("T\n\nMr Smith: speaker\n\n* S\n");
  ASSERT_TRUE(run.doc.ok());
  EXPECT_EQ(dumpDoc(*run.doc), "title \"T\"\nauthor\n  text \"Mr Smith: speaker\"\nsection 1. \"S\"\n");
  // Must stop the test on failure, because the next check indexes the first message.
  ASSERT_EQ(run.log.size(), 1u);
  EXPECT_EQ(run.log[0],
            "Parse(\"Mr Smith: speaker\"): parse \"Mr Smith: speaker\": first path segment in URL cannot contain "
            "colon");
}

// The number of stars gives the level, and a blank must follow them. A heading may go one level
// deeper than its section or return to any level above, so "***" directly under "*" is read as
// text. Numbers continue among siblings and restart below a new parent: after 1.1.1 comes 1.2, and
// the first child of 2 is 2.1.
TEST(Parse, Sections) {
  const DocCase cases[] = {
      {"nesting and numbering", "T\n\n* A\na\n\n** A1\n*** A1a\nx\n\n** A2\n* B\n** B1\n",
       "title \"T\"\nsection 1. \"A\"\n  text \"a\"\n  section 1.1. \"A1\"\n    section 1.1.1. \"A1a\"\n"
       "      text \"x\"\n  section 1.2. \"A2\"\nsection 2. \"B\"\n  section 2.1. \"B1\"\n"},
      {"a heading that skips a level is a paragraph", "T\n\n* A\n\n*** deep\n",
       "title \"T\"\nsection 1. \"A\"\n  text \"*** deep\"\n"},
      {"empty section title", "T\n\n* \nx\n", "title \"T\"\nsection 1. \"\"\n  text \"x\"\n"},
      {"stars without blank are text", "T\n\n* A\n**bold**\n", "title \"T\"\nsection 1. \"A\"\n  text \"**bold**\"\n"},
  };
  for (const DocCase& c : cases) check(c, false);
}

// In a preformatted block the first line sets the indentation to strip: with "  a" and "    b" two
// blanks go, leaving "a" and "  b", and " c" is shallower, so it starts a new block. Empty lines
// inside a block stay, those at its end go. A paragraph runs on until a blank line or a directive,
// so bullets and headings inside it are plain text. A comment line vanishes without ending a
// block, list or paragraph.
TEST(Parse, Elements) {
  const DocCase cases[] = {
      {"preformatted block",
       "T\n\n* S\n\tfunc f() {\n\t\treturn\n# hidden\n\t}\n\n\tafter blank\n\nnext\n",
       "title \"T\"\nsection 1. \"S\"\n  pre \"func f() {\\n    return\\n}\\n\\nafter blank\"\n  text \"next\"\n"},
      {"a shallower line ends the block", "T\n\n* S\n  a\n    b\n c\n",
       "title \"T\"\nsection 1. \"S\"\n  pre \"a\\n  b\"\n  pre \"c\"\n"},
      {"a line of blanks alone is nothing", "T\n\n* S\n   \nx\n", "title \"T\"\nsection 1. \"S\"\n  text \"x\"\n"},
      {"trailing blanks and lines dropped", "T\n\n* S\n  a  \n  \n\n", "title \"T\"\nsection 1. \"S\"\n  pre \"a\"\n"},
      {"list", "T\n\n* S\n- a\n- *b*\n# c\n- c\n-d\n",
       "title \"T\"\nsection 1. \"S\"\n  list \"a\" \"*b*\" \"c\"\n  text \"-d\"\n"},
      {"paragraph swallows headings and bullets",
       "T\n\n* S\none\n\\.dot\n- not a list\n* not a heading\n# gone\nlast\n   \nnew\n",
       "title \"T\"\nsection 1. \"S\"\n  text \"one\" \".dot\" \"- not a list\" \"* not a heading\" \"last\"\n"
       "  text \"new\"\n"},
      {"a directive ends a paragraph", "T\n\n* S\ntext\n.image a.png\nmore\n",
       "title \"T\"\nsection 1. \"S\"\n  text \"text\"\n  image a.png 0x0\n  text \"more\"\n"},
      {"image and iframe sizes", "T\n\n* S\n.image a.png 100 200\n.image b.png _ 50\n.iframe http://x.org/ 3 _\n",
       "title \"T\"\nsection 1. \"S\"\n  image a.png 100x200\n  image b.png 0x50\n  iframe http://x.org/ 3x0\n"},
      {"links", "T\n\n* S\n.link http://golang.org/doc Go  docs\n.link https://golang.org\n.link mailto:a@b.org\n"
                ".link /rel/http://x\n",
       "title \"T\"\nsection 1. \"S\"\n  link http://golang.org/doc \"Go docs\"\n"
       "  link https://golang.org \"golang.org\"\n  link mailto:a@b.org \"a@b.org\"\n"
       "  link /rel/http://x \"/rel/httpx\"\n"},
      {"html and caption", "T\n\n* S\n.html part.html\n.caption   A <caption>  \n",
       "title \"T\"\nsection 1. \"S\"\n  html \"<b>raw & unescaped</b>\\n\"\n  caption \"A <caption>\"\n"},
  };
  for (const DocCase& c : cases) check(c, false);
}

TEST(Parse, DirectiveErrors) {
  const DocCase cases[] = {
      {"unknown", "T\n\n* S\n\n.foo bar\n", "talks/t.slide:5: unknown command \".foo bar\"\n"},
      {"period alone", "T\n\n* S\n.\n", "talks/t.slide:4: unknown command \".\"\n"},
      {"line numbers count comments", "T\n# c\n\n* S\n# c\n.nope\n", "talks/t.slide:6: unknown command \".nope\"\n"},
      {"bad size", "T\n\n* S\n.image a.png 1 x\n", "talks/t.slide:4 bad code argument \"x\""},
      {"signed size", "T\n\n* S\n.iframe a 1 -2\n", "talks/t.slide:4 bad code argument \"-2\""},
      {"one size", "T\n\n* S\n.image a.png 10\n", "incorrect image invocation: \".image a.png 10\""},
      {"three sizes", "T\n\n* S\n.image a.png 1 2 3\n", "incorrect image invocation: \".image a.png 1 2 3\""},
      {"image without URL", "T\n\n* S\n.image\n", "incorrect image invocation: \".image\""},
      {"iframe with one size", "T\n\n* S\n.iframe u 1\n", "incorrect iframe invocation: \".iframe u 1\""},
      {"link without URL", "T\n\n* S\n.link\n", "incorrect link invocation: \".link\""},
      {"link with bad URL", "T\n\n* S\n.link :x\n", "parse \":x\": missing protocol scheme"},
      {"html word count", "T\n\n* S\n.html a.html b.html\n", "invalid .html args"},
      {"html alone", "T\n\n* S\n.html\n", "invalid .html args"},
      {"html unreadable", "T\n\n* S\n.html gone.html\n", "open talks/gone.html: no such file or directory"},
  };
  for (const DocCase& c : cases) check(c, true);
}

// Each heading is one star deeper than the one before, so none is skipped as a paragraph, and the
// text ends five levels past maxSectionDepth.
TEST(Parse, DeepNestingIsAnError) {
  std::string in = "T\n\n";
  for (size_t level = 1; level <= maxSectionDepth + 5; level++) in += std::string(level, '*') + " s\n";
  ParseRun run = parse(in);
  ASSERT_FALSE(run.doc.ok());
  // Looks for the fixed part of the message, leaving the limit itself free to change.
  EXPECT_NE(run.doc.error().message().find("sections nested deeper than"), std::string::npos);
}

}  // namespace
}  // namespace present

namespace present {
namespace {

// The fields are set, year, month, day, hour and minute. Format leaves out the time of day and
// pads the year to four digits; a default Time reads as 1 January 0001.
TEST(Doc, DateAndNumberTexts) {
  const struct {
    Time t;
    const char* want;
  } dates[] = {
      {{true, 2006, 1, 2, 15, 4}, "2 January 2006"},
      {{true, 2014, 12, 31, 11, 0}, "31 December 2014"},
      {{true, 999, 7, 9, 0, 0}, "9 July 0999"},
      {{}, "1 January 0001"},
  };
  for (const auto& d : dates) EXPECT_EQ(d.t.Format(), d.want);
  Section s;
  s.Number = {2, 10, 1};
  EXPECT_EQ(s.FormattedNumber(), "2.10.1.");
  s.Elem.push_back(Text{{"x"}, false});
  s.Elem.push_back(Section{{2, 10, 1, 1}, "a", {}});
  s.Elem.push_back(List{{"b"}});
  s.Elem.push_back(Section{{2, 10, 1, 2}, "c", {}});
  // Of the four elements, Sections() picks the nested sections in order and passes over the text
  // and the list, so index 1 is the element at index 3 of Elem.
  ASSERT_EQ(s.Sections().size(), 2u);
  EXPECT_EQ(s.Sections()[1]->Title, "c");
  EXPECT_STREQ(s.Elem[2].TemplateName(), "list");
  EXPECT_STREQ(Element(Caption{"x"}).TemplateName(), "caption");
}

}  // namespace
}  // namespace present
