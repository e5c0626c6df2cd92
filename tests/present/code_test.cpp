/*
 * Runs single .code and .play lines through parseCode and compares the resulting HTML, or the
 * error text, with a table. The program text sits in memory: testContext hands parseCode a
 * ReadFile that looks names up in a map, so no test touches the disk. The source name
 * "talks/t.slide" and the line number passed with each call show up again as the prefix of the
 * expected errors. Expected span numbers refer to lines of progGo, so inserting a line there
 * shifts them.
 */
#include <gtest/gtest.h>

#include <map>

#include "present/directive.h"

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

// Keys carry the directory of "talks/t.slide", because a directive's file name is looked up beside
// the slide file: "prog.go" is asked for as "talks/prog.go".
const std::map<std::string, std::string> files = {
    {"talks/prog.go", progGo},
    {"talks/omit.go", "// START OMIT\nfunc f() {\n\n\treturn\n}\n\n// END OMIT\n"},
    {"talks/sub/x.go", "a\r\nb\r\n"},
};

Context testContext() {
  Context ctx;
  ctx.ReadFile = [](const std::string& name) -> base::Result<std::string> {
    auto it = files.find(name);
    if (it == files.end()) return base::Error("open " + name + ": no such file or directory");
    return it->second;
  };
  return ctx;
}

// A row that leaves out file expects "prog.go"; the error table leaves it out too, since a failed
// parse has no element to look at.
struct CodeCase {
  const char* line;
  const char* want;  // the code element's HTML, or the error text
  const char* file = "prog.go";
};

TEST(Code, Lines) {
  const CodeCase cases[] = {
      {".code prog.go /^func main/,/^}/",
       "<pre><span num=\"5\">func main() {</span>\n"
       "<span num=\"7\">    <b>fmt.Println(&#34;&lt;hi&gt;&#34;, x)</b></span>\n"
       "<span num=\"8\">    if x &gt; 0 {</span>\n"
       "<span num=\"9\">        fmt.Println(&#34;a&amp;b&#34;)</span>\n"
       "<span num=\"10\">    }</span>\n"
       "<span num=\"11\">}</span>\n</pre>"},
      {"  .code -edit -numbers prog.go /^func main/,/^}/ HLsecond  ",
       "<pre contenteditable=\"true\" spellcheck=\"false\" class=\"numbers\"><span num=\"5\">func main() {</span>\n"
       "<span num=\"7\">    fmt.Println(&#34;&lt;hi&gt;&#34;, x)</span>\n"
       "<span num=\"8\">    if x &gt; 0 {</span>\n"
       "<span num=\"9\">        <b>fmt.Println(&#34;a&amp;b&#34;)</b></span>\n"
       "<span num=\"10\">    }</span>\n"
       "<span num=\"11\">}</span>\n</pre>"},
      // The whole file, OMIT lines and the empty lines at the ends dropped.
      {".code omit.go",
       "<pre><span num=\"2\">func f() {</span>\n<span num=\"3\"></span>\n<span num=\"4\">    return</span>\n"
       "<span num=\"5\">}</span>\n</pre>",
       "omit.go"},
      {".play prog.go 3", "<pre><span num=\"3\">import &#34;fmt&#34;</span>\n</pre>"},
      // A match inside a line takes the whole line.
      {".code prog.go /other/", "<pre><span num=\"13\">func other() {}</span>\n</pre>"},
      {".code -numbers sub/x.go", "<pre class=\"numbers\"><span num=\"1\">a</span>\n<span num=\"2\">b</span>\n</pre>",
       "x.go"},
  };
  Context ctx = testContext();
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.line);
    auto e = parseCode(ctx, "talks/t.slide", 4, c.line);
    ASSERT_TRUE(e.ok()) << e.error().message();
    const Code& code = std::get<Code>(*e);
    EXPECT_EQ(code.Text, c.want);
    // Holds for the .play row as well, run with this context.
    EXPECT_FALSE(code.Play);
    EXPECT_EQ(code.FileName, c.file);
    EXPECT_EQ(code.Ext, ".go");
  }
}

// Raw loses the OMIT line like the HTML does, but keeps tabs, HL comments and unescaped
// characters.
TEST(Code, RawKeepsTheSelectedLines) {
  auto e = parseCode(testContext(), "talks/t.slide", 1, ".code -edit prog.go /^func main/,/^}/");
  ASSERT_TRUE(e.ok());
  const Code& code = std::get<Code>(*e);
  EXPECT_TRUE(code.Edit);
  EXPECT_EQ(code.Raw,
            "func main() {\n\tfmt.Println(\"<hi>\", x) // HL\n\tif x > 0 {\n\t\tfmt.Println(\"a&b\") // HLsecond\n"
            "\t}\n}\n");
}

TEST(Code, Errors) {
  const CodeCase cases[] = {
      {".code", "talks/t.slide:4: syntax error for .code/.play invocation"},
      {".code HL", "talks/t.slide:4: syntax error for .code/.play invocation"},
      {".code missing.go", "talks/t.slide:4: open talks/missing.go: no such file or directory"},
      {".code prog.go /nomatch/", "talks/t.slide:4: no match for nomatch"},
      {".code prog.go 99", "talks/t.slide:4: address out of range"},
      {".code prog.go /other/,/package/", "talks/t.slide:4: address out of range"},
      {".code prog.go /(/", "talks/t.slide:4: error parsing regexp: missing closing ): `(?m:()`"},
      {".code prog.go 3-/x/", "talks/t.slide:4: reverse search not implemented"},
      {".code prog.go ?", "talks/t.slide:4: invalid address syntax near ?"},
  };
  Context ctx = testContext();
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.line);
    auto e = parseCode(ctx, "talks/t.slide", 4, c.line);
    ASSERT_FALSE(e.ok());
    EXPECT_EQ(e.error().message(), c.want);
  }
}

}  // namespace
}  // namespace present
