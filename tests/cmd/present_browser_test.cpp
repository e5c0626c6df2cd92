// Rendered pages in headless Chromium, with the static files beside them: the
// first slide shows, arrow keys move between slides, the article shows its
// table of contents, and a caption sits below its image. Screenshots go to present_artifacts/ in the test's
// working directory. Skipped where Chromium is not installed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/process.h"
#include "headless_chromium.h"
#include "run_tool.h"

namespace {

const std::string testdata = std::string(KORVANA_TESTDATA) + "/present";
const std::string staticDir = std::string(KORVANA_SOURCE_DIR) + "/static";

// Binary mode keeps PNG bytes unchanged, which the screenshot comparison relies on. A file that
// cannot be opened yields an empty string, not an error.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Replaces any existing content. The temporary stream is destroyed at the end of the statement, so
// the file is closed before a tool or browser reads it.
void writeAll(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Gives -1 when stat fails, so a screenshot that was never written also fails the "greater than
// 2000" checks.
off_t fileSize(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// Records which slide is current after each key, into <pre id="navlog">.
const char* const navScript = R"js(
window.addEventListener('load', function () {
  function key(k) { document.dispatchEvent(new KeyboardEvent('keydown', {key: k, bubbles: true})); }
  function current() {
    var a = document.querySelectorAll('section.slides > article'), shown = [];
    for (var i = 0; i < a.length; i++) if (getComputedStyle(a[i]).display !== 'none') shown.push(i);
    return shown.join('+');
  }
  var log = ['start=' + current()];
  ['ArrowRight', 'ArrowRight', 'ArrowLeft', 'End', 'ArrowRight', 'Home', 'ArrowLeft'].forEach(function (k) {
    key(k);
    log.push(k + '=' + current());
  });
  var p = document.createElement('pre');
  p.id = 'navlog';
  p.textContent = log.join(' ') + ' body=' + getComputedStyle(document.body).display;
  document.body.appendChild(p);
});
)js";

// Presses the right arrow twice, for a screenshot of the third slide.
const char* const twoKeysScript = R"js(
window.addEventListener('load', function () {
  for (var i = 0; i < 2; i++) document.dispatchEvent(new KeyboardEvent('keydown', {key: 'ArrowRight', bubbles: true}));
});
)js";

// Reports whether the table of contents is laid out with the style sheet.
const char* const tocScript = R"js(
window.addEventListener('load', function () {
  var toc = document.getElementById('toc');
  var p = document.createElement('pre');
  p.id = 'toclog';
  p.textContent = 'links=' + toc.querySelectorAll('a').length + ' height=' + (toc.offsetHeight > 0) +
      ' float=' + getComputedStyle(toc).cssFloat;
  document.body.appendChild(p);
});
)js";

// Moves to the slide of the first figure caption (slides only), then reports
// whether the caption sits below its image and shares the font of the
// paragraph after it.
const char* const captionScript = R"js(
window.addEventListener('load', function () {
  var cap = document.querySelector('figcaption');
  var slides = document.querySelectorAll('section.slides > article');
  for (var i = 0; i < slides.length && !slides[i].contains(cap); i++)
    document.dispatchEvent(new KeyboardEvent('keydown', {key: 'ArrowRight', bubbles: true}));
  var img = document.querySelector('div.image img'), para = cap.parentNode.querySelector('figcaption ~ p');
  var c = getComputedStyle(cap), t = getComputedStyle(para), fields = ['fontFamily', 'fontSize', 'color', 'fontWeight'];
  var same = fields.filter(function (f) { return c[f] === t[f]; }).length === fields.length;
  var p = document.createElement('pre');
  p.id = 'caplog';
  p.textContent = 'shown=' + (cap.offsetHeight > 0) + ' below=' +
      (cap.getBoundingClientRect().top >= img.getBoundingClientRect().bottom) + ' sametext=' + same +
      ' bold=' + cap.querySelectorAll('b').length;
  document.body.appendChild(p);
});
)js";

// Each test gets its own scratch directory with fixtures and static files. The usual path is
// render() to make a page, withScript() to add a probe that logs into the DOM, then browse() to
// dump that DOM or take a screenshot.
class PresentBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    chromium = cmdtest::findChromium();
    // The skip returns from SetUp at once, leaving dir empty; TearDown still runs and depends on
    // that.
    if (chromium.empty()) GTEST_SKIP() << "chromium is not installed";
    // mkdtemp overwrites the X characters in place, so this must be a writable array.
    char tmpl[] = "/tmp/korvana_browser_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    // The tool writes its page next to the input, so working on copies keeps the fixtures
    // unchanged. The image must be copied too, because the page refers to it by a relative name.
    for (const char* name : {"talk.slide", "doc.article", "prog.go", "part.html", "gopher.png", "caption.slide"}) {
      writeAll(dir + "/" + name, readAll(testdata + "/" + name));
    }
    // Pages link to their script and style sheet as static/..., relative to the page, so this
    // directory has to sit beside them.
    ASSERT_EQ(::mkdir((dir + "/static").c_str(), 0755), 0);
    for (const char* name : {"slides.js", "article.css"}) {
      writeAll(dir + "/static/" + name, readAll(staticDir + "/" + name));
    }
    // Kept outside the scratch directory, so the screenshots survive TearDown. An existing
    // directory from an earlier run is reused.
    artifacts = "present_artifacts";
    ::mkdir(artifacts.c_str(), 0755);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // An absolute path holds whatever directory a child process runs in.
    artifacts = std::string(cwd) + "/" + artifacts;
  }
  void TearDown() override {
    if (!dir.empty()) std::system(("rm -rf '" + dir + "'").c_str());
  }

  // Runs the tool inside the scratch directory and returns the page it wrote, named after the
  // input: talk.slide gives talk.slide.html. A bad exit status is recorded but does not stop the
  // test here.
  std::string render(const std::string& input) {
    cmdtest::Options opt;
    opt.dir = dir;
    cmdtest::Run r = cmdtest::runTool({"present", "-i", input}, opt);
    EXPECT_EQ(r.status, 0) << r.err;
    return readAll(dir + "/" + input + ".html");
  }

  // A copy of the page that also runs a test script after the page's own.
  std::string withScript(const std::string& page, const std::string& name, const char* script) {
    writeAll(dir + "/" + name + ".js", script);
    std::string html = page;
    // The script goes just before the last closing html tag, or at the end of the page if there is
    // none. Its load listener is therefore registered after those of scripts earlier in the page.
    size_t end = html.rfind("</html>");
    html.insert(end == std::string::npos ? html.size() : end, "<script src=\"" + name + ".js\"></script>\n");
    writeAll(dir + "/" + name + ".html", html);
    return "file://" + dir + "/" + name + ".html";
  }

  // The profile lives in the scratch directory, shared by the calls of one test and removed with
  // it.
  base::ProcessResult browse(const std::vector<std::string>& what, const std::string& url) {
    return cmdtest::browse(chromium, dir + "/profile", what, url);
  }

  std::string chromium, dir, artifacts;
};

TEST_F(PresentBrowser, SlidesShowAndArrowKeysMove) {
  std::string page = render("talk.slide");
  // The body starts hidden, so body=block in the log below shows that the page's own script ran
  // and revealed it.
  ASSERT_NE(page.find("<body style=\"display: none\">"), std::string::npos);
  base::ProcessResult dom = browse({"--dump-dom"}, withScript(page, "nav", navScript));
  ASSERT_TRUE(dom.success) << dom.failure << dom.stderrText;
  // Seven slides: title, five sections, closing; exactly one shows at a time
  // and moves stop at either end.
  EXPECT_NE(dom.stdoutText.find("start=0 ArrowRight=1 ArrowRight=2 ArrowLeft=1 End=6 ArrowRight=6 Home=0 "
                                "ArrowLeft=0 body=block"),
            std::string::npos)
      << dom.stdoutText.substr(dom.stdoutText.find("navlog") == std::string::npos ? 0 : dom.stdoutText.find("navlog"));

  std::string first = artifacts + "/slide_first.png";
  std::string third = artifacts + "/slide_after_two_right_arrows.png";
  ASSERT_TRUE(browse({"--screenshot=" + first}, "file://" + dir + "/talk.slide.html").success);
  // Two presses from index 0 reach index 2, the third slide.
  ASSERT_TRUE(browse({"--screenshot=" + third}, withScript(page, "keys", twoKeysScript)).success);
  EXPECT_GT(fileSize(first), 2000);
  EXPECT_GT(fileSize(third), 2000);
  // Differing bytes show that the keys changed what is drawn, not just the DOM state.
  EXPECT_NE(readAll(first), readAll(third));
}

TEST_F(PresentBrowser, ArticleShowsTableOfContents) {
  std::string page = render("doc.article");
  base::ProcessResult dom = browse({"--dump-dom"}, withScript(page, "toc", tocScript));
  ASSERT_TRUE(dom.success) << dom.failure << dom.stderrText;
  // The four links are the article's sections at all depths. An element does not float by default,
  // so float=right shows that the style sheet was loaded and applied.
  EXPECT_NE(dom.stdoutText.find("links=4 height=true float=right"), std::string::npos) << dom.stdoutText;
  std::string shot = artifacts + "/article.png";
  ASSERT_TRUE(browse({"--screenshot=" + shot}, "file://" + dir + "/doc.article.html").success);
  EXPECT_GT(fileSize(shot), 2000);
}

TEST_F(PresentBrowser, CaptionBelowItsImage) {
  // The paragraph after the caption is needed: captionScript compares its text style with the
  // caption's. The single starred word accounts for bold=1.
  writeAll(dir + "/caption.article",
           "Captioned\n\nAuthor\n\n* Figure\n\n.image gopher.png\n.caption A *bold* caption\n\nText after.\n");
  for (const char* input : {"caption.slide", "caption.article"}) {
    std::string page = render(input);
    base::ProcessResult dom = browse({"--dump-dom"}, withScript(page, "caption", captionScript));
    ASSERT_TRUE(dom.success) << dom.failure << dom.stderrText;
    EXPECT_NE(dom.stdoutText.find("shown=true below=true sametext=true bold=1"), std::string::npos)
        << input << ": " << dom.stdoutText.substr(dom.stdoutText.find("caplog") == std::string::npos ? 0 : dom.stdoutText.find("caplog"));
    std::string shot = artifacts + "/" + input + ".png";
    // The script is added again because a plain slide page would open on its first slide, not the
    // one with the caption. An article has no slides, so there it presses no keys.
    ASSERT_TRUE(browse({"--screenshot=" + shot}, withScript(page, "caption", captionScript)).success);
    EXPECT_GT(fileSize(shot), 2000);
  }
}

}  // namespace
