// present: argument checks, verify mode, output names, rendered pages and
// their escaping, and the failures that end with "present:" and status 3.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/fs.h"
#include "run_tool.h"

namespace {

using cmdtest::runTool;

const std::string testdata = std::string(KORVANA_TESTDATA) + "/present";

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// A scratch directory holding copies of the fixtures.
class PresentDir : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/korvana_present_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    for (const char* name : {"talk.slide", "doc.article", "prog.go", "part.html", "gopher.png", "verify.slide",
                             "missing.slide", "caption.slide", "noauthor.article", "escape.slide"}) {
      std::ofstream(dir + "/" + name, std::ios::binary) << readAll(testdata + "/" + name);
    }
  }
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

  cmdtest::Run run(const std::vector<std::string>& args) {
    cmdtest::Options opt;
    opt.dir = dir;
    std::vector<std::string> all = {"present"};
    all.insert(all.end(), args.begin(), args.end());
    return runTool(all, opt);
  }

  std::string dir;
};

TEST_F(PresentDir, UsageForMissingOrWrongInput) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {}, {"-i", ""}, {"-i", "notes.txt"}, {"-i", "slide"}, {"-i", "talk.slide.bak"}, {"-v"}}) {
    cmdtest::Run r = run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("usage: korvana_stub present\n", 0), 0u) << r.err;
  }
}

TEST_F(PresentDir, VerifyImages) {
  // Remote images and images of subsections are never looked at.
  cmdtest::Run ok = run({"-v", "-i", "verify.slide"});
  EXPECT_EQ(ok.status, 0);
  EXPECT_EQ(ok.out, "");
  EXPECT_EQ(ok.err, "");
  cmdtest::Run missing = run({"-v", "-i", "missing.slide"});
  EXPECT_EQ(missing.status, 3);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "present:! .image img/missing.png not exist");
  // Verify mode writes no page.
  EXPECT_FALSE(exists(dir + "/missing.slide.html"));
  // The image path is relative to the input's directory, not ours.
  cmdtest::Run elsewhere = runTool({"present", "-v", "-i", dir + "/verify.slide"});
  EXPECT_EQ(elsewhere.status, 0) << elsewhere.err;
}

TEST_F(PresentDir, OutputNames) {
  struct Case {
    std::vector<std::string> args;
    std::string file;
  } cases[] = {
      {{"-i", "talk.slide"}, "talk.slide.html"},
      {{"-i", "talk.slide", "-o", "out"}, "out.html"},
      {{"-i", "talk.slide", "-o", "out.htm"}, "out.htm"},
      {{"-i", "talk.slide", "-o", "page.html"}, "page.html"},
      {{"-i", "talk.slide", "-o", "out.txt"}, "out.txt.html"},
      {{"-i", "doc.article"}, "doc.article.html"},
  };
  for (const Case& c : cases) {
    cmdtest::Run r = run(c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    std::string page = readAll(dir + "/" + c.file);
    EXPECT_NE(page.find("<!DOCTYPE html>"), std::string::npos) << c.file;
  }
  // Standard output wins over -o.
  cmdtest::Run r = run({"-i", "talk.slide", "-stdout", "-o", "ignored"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("<!DOCTYPE html>"), std::string::npos);
  EXPECT_FALSE(exists(dir + "/ignored.html"));
  // The same page either way.
  EXPECT_EQ(r.out, readAll(dir + "/talk.slide.html"));
}

// Fragments in order: each must follow the one before it.
void expectInOrder(const std::string& page, const std::vector<std::string>& fragments) {
  size_t at = 0;
  for (const std::string& f : fragments) {
    size_t found = page.find(f, at);
    ASSERT_NE(found, std::string::npos) << "missing after offset " << at << ": " << f << "\n" << page;
    at = found + f.size();
  }
}

TEST_F(PresentDir, SlidePage) {
  cmdtest::Run r = run({"-i", "talk.slide", "-stdout"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string& page = r.out;
  expectInOrder(page, {
      "<title>Escaping &lt;Test&gt; &amp; &#34;Slides&#34;</title>",
      "<meta charset=\"utf-8\">",
      "<script src=\"static/slides.js\"></script>",
      "<body style=\"display: none\">",
      "<section class=\"slides layout-widescreen\">",
      "<h1>Escaping &lt;Test&gt; &amp; &#34;Slides&#34;</h1>",
      "<h3>A subtitle with &lt;b&gt;</h3>",
      "<h3>2 January 2006</h3>",
      "<div class=\"presenter\">",
      "Rob &lt;Pike&gt;",
      "Google",
      "</div>",
      // Slide 1: styled paragraph lines joined by the break, bullets, image.
      "<h3>First &lt;slide&gt;</h3>",
      "Some <b>bold</b> and <i>italic</i> text &amp; more,\n<br>",
      "a second line with <code>code</code> and <a href=\"http://golang.org/doc\" target=\"_blank\">the "
      "&lt;docs&gt;</a>.",
      "<li>bullet &lt;one&gt;</li>",
      "<li>bullet <b>two</b></li>",
      "<img src=\"gopher.png\" height=\"100\">",
      // Slide 2: code with OMIT lines left out and the HL line in bold.
      "<h3>Code</h3>",
      "<div class=\"code\" contenteditable=\"true\" spellcheck=\"false\"><pre><span num=\"5\">func main() {</span>\n"
      "<span num=\"7\">    <b>fmt.Println(&#34;&lt;&#34; &#43; greeting &#43; &#34;&gt;&#34;)</b></span>\n"
      "<span num=\"8\">    for i := 0; i &lt; 3; i&#43;&#43; {</span>\n"
      "<span num=\"9\">        fmt.Println(i)</span>\n",
      "<pre class=\"numbers\"><span num=\"13\">func helper() {}</span>\n</pre>",
      // Slide 3 has no elements: its title is a level-2 heading.
      "<h2>Title only</h2>",
      "<h3>Sub sections</h3>",
      "<h2 id=\"TOC_4.1.\">4.1. Nested &lt;one&gt;</h2>",
      "<img src=\"nested-missing.png\">",
      // The html element is inserted unchanged.
      "<div class=\"raw\">raw <b>&amp;</b> unescaped</div>",
      "<p class=\"link\"><a href=\"http://golang.org/pkg/\" target=\"_blank\">The &lt;pkg&gt; list</a></p>",
      "<iframe src=\"http://www.youtube.com/embed/x\" height=\"315\" width=\"560\"></iframe>",
      "<div class=\"code\"><pre>preformatted &lt;pre&gt; &amp; block\n    indented    tab</pre></div>",
      "<h3>Thank you</h3>",
      "<div class=\"presenter\">",
      "<a href=\"mailto:rob@golang.org\" target=\"_blank\">rob@golang.org</a>",
      "<a href=\"http://golang.org/\" target=\"_blank\">http://golang.org/</a>",
      "<a href=\"http://twitter.com/rob_pike\" target=\"_blank\">@rob_pike</a>",
      "</section>",
      "</html>",
  });
  // The title slide shows only the leading text lines of an author.
  size_t thanks = page.find("Thank you");
  EXPECT_EQ(page.find("mailto:"), page.find("mailto:", thanks));
  EXPECT_EQ(page.find("/play.js"), std::string::npos);
  EXPECT_EQ(page.find("OMIT"), std::string::npos);
  EXPECT_EQ(page.find("// HL"), std::string::npos);
}

TEST_F(PresentDir, ArticlePage) {
  cmdtest::Run r = run({"-i", "doc.article", "-stdout"});
  ASSERT_EQ(r.status, 0) << r.err;
  expectInOrder(r.out, {
      "<title>An &lt;Article&gt;</title>",
      "<link type=\"text/css\" rel=\"stylesheet\" href=\"static/article.css\">",
      "<div id=\"topbar\" class=\"wide\">",
      "<div class=\"container\">",
      "<div id=\"heading\">An &lt;Article&gt;",
      "A subtitle",
      "<div id=\"page\" class=\"wide\">",
      "<div id=\"toc\">",
      "<li><a href=\"#TOC_1.\">Introduction</a></li>",
      "<li><a href=\"#TOC_1.1.\">Details &amp; more</a></li>",
      "<li><a href=\"#TOC_1.1.1.\">Deep</a></li>",
      "<li><a href=\"#TOC_2.\">Conclusion</a></li>",
      "<h1 id=\"TOC_1.\">1. Introduction</h1>",
      // No line break between paragraph lines in articles.
      "Paragraph one,\n",
      "line two.",
      "<h2 id=\"TOC_1.1.\">1.1. Details &amp; more</h2>",
      "<h3 id=\"TOC_1.1.1.\">1.1.1. Deep</h3>",
      "<h1 id=\"TOC_2.\">2. Conclusion</h1>",
      "<li>done</li>",
      "<h2>Authors</h2>",
      "<div class=\"author\">",
      "Author &lt;Name&gt;",
      "<a href=\"mailto:author@example.org\" target=\"_blank\">author@example.org</a>",
      "<script src=\"/play.js\"></script>",
      "</body>",
  });
  EXPECT_EQ(r.out.find("<br>"), std::string::npos);
}

// Values are escaped for the context they land in, as html/template does
// (expected texts from tests/oracle/present/escape_oracle.go).
TEST_F(PresentDir, HTMLEscaping) {
  cmdtest::Run r = run({"-i", "escape.slide", "-stdout"});
  ASSERT_EQ(r.status, 0) << r.err;
  expectInOrder(r.out, {
      "<title>Quotes &#39; and &#34;double&#34; &lt;b&gt; &amp; &#43;</title>",
      "<h1>Quotes &#39; and &#34;double&#34; &lt;b&gt; &amp; &#43;</h1>",
      "<img src=\"#ZgotmplZ\">",
      "<a href=\"http://x.org/a%20b/%22q%22?%281%29&amp;x=%3cy%3e\" target=\"_blank\">label</a>",
      "<iframe src=\"img/a%22b%28c%29.png\"></iframe>",
  });
  // Template text comments are not output.
  EXPECT_EQ(r.out.find("<!--"), std::string::npos);
}

TEST_F(PresentDir, Failures) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"-i", "absent.slide"}, "present:open absent.slide: no such file or directory"},
      {{"-v", "-i", "absent.article"}, "present:open absent.article: no such file or directory"},
      {{"-i", "noauthor.article", "-stdout"}, "present:unexpected EOF"},
  };
  for (const Case& c : cases) {
    cmdtest::Run r = run(c.args);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
}

// A page reaches its output path only when the whole render succeeded, by
// a rename over it: a failure leaves no file, or the old one untouched, and
// no temporary file beside it.
TEST_F(PresentDir, FailedRenderWritesNoPage) {
  cmdtest::Run r = run({"-i", "noauthor.article", "-o", "new.html"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "present:unexpected EOF");
  EXPECT_FALSE(exists(dir + "/new.html"));

  std::ofstream(dir + "/old.html") << "the old page\n";
  ASSERT_EQ(::chmod((dir + "/old.html").c_str(), 0640), 0);
  r = run({"-i", "noauthor.article", "-o", "old.html"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(readAll(dir + "/old.html"), "the old page\n");

  // A page that renders replaces the old one and keeps its mode.
  r = run({"-i", "talk.slide", "-o", "old.html"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(readAll(dir + "/old.html"), run({"-i", "talk.slide", "-stdout"}).out);
  struct stat st;
  ASSERT_EQ(::stat((dir + "/old.html").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  // No output directory: the temporary file beside the page cannot be made.
  r = run({"-i", "talk.slide", "-o", "no/such/dir/out.html"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err.rfind("present:open no/such/dir/.out.html.", 0), 0u) << r.err;
  EXPECT_NE(r.err.find(".tmp: no such file or directory"), std::string::npos) << r.err;

  base::Result<std::vector<std::string>> names = base::readDirNames(dir);
  ASSERT_TRUE(names.ok());
  std::string left;
  for (const std::string& n : *names) left += n + " ";
  EXPECT_EQ(left.find(".tmp"), std::string::npos) << left;
}

TEST_F(PresentDir, DeeplyNestedSections) {
  // Each level holds the next: a renderer that rebuilds subsections per use
  // takes time exponential in the depth.
  std::string text = "Deep\n\nAuthor\n\n";
  for (int level = 1; level <= 60; level++) {
    text += std::string(size_t(level), '*') + " level " + std::to_string(level) + "\n\ntext\n\n";
  }
  std::ofstream(dir + "/deep.article") << text;
  cmdtest::Run r = run({"-i", "deep.article", "-stdout"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string number;
  for (int level = 1; level <= 60; level++) number += "1.";
  EXPECT_NE(r.out.find("<li><a href=\"#TOC_" + number + "\">level 60</a></li>"), std::string::npos);
  EXPECT_NE(r.out.find("<h60 id=\"TOC_" + number + "\">" + number + " level 60</h60>"), std::string::npos);
}

// A caption renders as a figure caption below the image before it, its
// text styled as paragraphs are, on slides and in articles alike.
TEST_F(PresentDir, CaptionBelowItsImage) {
  std::ofstream(dir + "/caption.article") << "Captioned\n\nAuthor\n\n* Figure\n\n.image gopher.png\n"
                                             ".caption The _Go_ *gopher* & <friends>\n\nText after.\n";
  const std::string caption = "<figcaption>The <i>Go</i> <b>gopher</b> &amp; &lt;friends&gt;";
  struct Case {
    const char* input;
    std::vector<std::string> fragments;
  } cases[] = {
      {"caption.slide",
       {"Shown before the caption.", "<h3>With caption</h3>", "<div class=\"image\">", "<img src=\"gopher.png\">",
        "</div>", caption + ", by <a href=\"https://go.dev/\" target=\"_blank\">the Go team</a></figcaption>",
        "Text after the caption.", "</article>", "<h3>Thank you</h3>"}},
      {"caption.article",
       {"<h1 id=\"TOC_1.\">1. Figure</h1>", "<img src=\"gopher.png\">", "</div>", caption + "</figcaption>",
        "<p>", "Text after.", "<h2>Authors</h2>"}},
  };
  for (const Case& c : cases) {
    cmdtest::Run r = run({"-i", c.input});
    ASSERT_EQ(r.status, 0) << c.input << ": " << r.err;
    expectInOrder(readAll(dir + "/" + c.input + ".html"), c.fragments);
  }
}

}  // namespace
