// docview over fixture trees: list and find in text, lite and HTML forms.
#include <gtest/gtest.h>

#include <string>

#include "base/filepath.h"
#include "base/fs.h"
#include "base/strings.h"
#include "headless_chromium.h"
#include "run_tool.h"

namespace {

using cmdtest::runTool;

class DocView : public ::testing::Test {
 protected:
  void SetUp() override {
    base::Result<std::string> dir = base::mkdirTemp("", "korvana_docview_*");
    ASSERT_TRUE(dir.ok());
    top_ = *dir;
    goroot_ = top_ + "/goroot";
    gopath_ = top_ + "/gopath";
    // Go root
    file("goroot/src/a/a.go", "// Package a does things. More words.\npackage a\n");
    file("goroot/src/a/b/b.go", "package b\n");
    file("goroot/src/a/testdata/t.go", "package t\n");
    file("goroot/src/_skip/x.go", "package x\n");
    file("goroot/src/.hidden/x.go", "package x\n");
    file("goroot/src/onlytests/x_test.go", "package onlytests\n");
    file("goroot/src/empty/sub/README", "no Go here\n");
    file("goroot/src/bad/bad.go", "this is not Go\n");
    file("goroot/src/mixed/main.go", "// Command mixed is a program.\npackage main\n");
    file("goroot/src/mixed/z.go", "// Package mixed is a library.\npackage mixed\n");
    file("goroot/src/onlymain/main.go", "// Command onlymain runs.\npackage main\n");
    file("goroot/src/html/template/t.go", "// Package template escapes.\npackage template\n");
    file("goroot/src/text/template/t.go", "// Package template is text.\npackage template\n");
    file("goroot/src/q\"x<y>/q.go", "// Package q has <b>markup</b> & more.\npackage q\n");
    file("goroot/src/cmd/tool/main.go", "// Tool does work.\npackage main\n");
    file("goroot/src/cmd/tool/sub/s.go", "package sub\n");
    file("goroot/src/cmd/internal/x/x.go", "package x\n");
    file("goroot/src/cmd/linternal/l.go", "package main\n");
    // workspace
    file("gopath/src/example.com/template/t.go", "package template\n");
    file("gopath/src/example.com/temple/t.go", "package temple\n");
  }
  void TearDown() override { base::removeAll(top_); }

  void file(const std::string& rel, const std::string& text) {
    std::string path = top_ + "/" + rel;
    ASSERT_FALSE(base::mkdirAll(base::filepath::dir(path)));
    ASSERT_FALSE(base::writeFile(path, text));
  }

  cmdtest::Run docview(std::vector<std::string> args) {
    args.insert(args.begin(), "docview");
    cmdtest::Options opt;
    opt.env = {"GOROOT=" + goroot_, "GOPATH=" + gopath_};
    return runTool(args, opt);
  }

  std::string top_, goroot_, gopath_;
};

TEST_F(DocView, ListPkgLite) {
  cmdtest::Run r = docview({"-list", "pkg", "-mode", "lite"});
  EXPECT_EQ(r.status, 0) << r.err;
  // src/pkg does not exist, so the whole src tree is listed, without cmd
  // and testdata entries; directories without Go files are dropped.
  EXPECT_EQ(r.out, "$list,a,a/b,html,html/template,mixed,onlymain,q\"x<y>,text,text/template");
}

TEST_F(DocView, ListText) {
  cmdtest::Run r = docview({"-list", "pkg", "-mode", "xml"});  // unknown modes print text
  EXPECT_EQ(r.out, "$list\n\na\na/b\nhtml\nhtml/template\nmixed\nonlymain\nq\"x<y>\ntext\ntext/template\n\n");
}

TEST_F(DocView, ListCmdKeepsTopLevelCommands) {
  cmdtest::Run r = docview({"-list", "cmd", "-mode", "lite"});
  EXPECT_EQ(r.out, "$list,tool");
  EXPECT_EQ(r.status, 0);
}

TEST_F(DocView, ListWinsOverFind) {
  cmdtest::Run r = docview({"-list", "cmd", "-find", "a", "-mode", "lite"});
  EXPECT_EQ(r.out, "$list,tool");
}

TEST_F(DocView, FindTextAndLite) {
  // Both template directories match by name: the later one in listing order
  // is best and the earlier one stays in the list; the Go root's best wins
  // over the workspace's, which stays in the list too.
  cmdtest::Run r = docview({"-find", "template"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "$best\ntext/template\n$list\nhtml/template\nexample.com/template\n");
  r = docview({"-find", "template", "-mode", "lite"});
  EXPECT_EQ(r.out, "$find,text/template,html/template,example.com/template");
  r = docview({"-find", "temp", "-mode", "lite"});
  EXPECT_EQ(r.out, "$find,,html/template,text/template,example.com/template,example.com/temple");
  r = docview({"-find", "temple", "-mode", "lite"});
  EXPECT_EQ(r.out, "$find,example.com/temple");
}

TEST_F(DocView, FindPrefersUnvendoredAndKeepsEveryMatch) {
  file("goroot/src/net/http/h.go", "package http\n");
  file("goroot/src/vendor/golang.org/x/net/http/httpguts/g.go", "package httpguts\n");
  file("goroot/src/vendor/golang.org/x/net/http/h.go", "package http\n");
  file("goroot/src/vendor/golang.org/x/net/idna/i.go", "package idna\n");
  file("gopath/src/github.com/gorilla/websocket/w.go", "package websocket\n");
  file("gopath/src/golang.org/x/net/websocket/w.go", "package websocket\n");
  file("gopath/src/golang.org/x/net/idna/i.go", "package idna\n");
  file("gopath/src/example.com/app/vendor/example.org/yaml/y.go", "package yaml\n");
  file("gopath/src/example.com/vendorless/yaml/y.go", "package yaml\n");
  struct Case {
    const char* find;
    const char* want;
  } cases[] = {
      // The vendored copy comes later in the listing, yet net/http is best;
      // the copy stays in the list where it stands.
      {"http", "$find,net/http,vendor/golang.org/x/net/http,vendor/golang.org/x/net/http/httpguts"},
      // Two workspace packages of one name: the earlier one is listed.
      {"websocket", "$find,golang.org/x/net/websocket,github.com/gorilla/websocket"},
      // The Go root's only match is vendored, so a workspace's one is best.
      {"idna", "$find,golang.org/x/net/idna,vendor/golang.org/x/net/idna"},
      // A vendor element deeper in the path counts too; "vendorless" is no
      // vendor element.
      {"yaml", "$find,example.com/vendorless/yaml,example.com/app/vendor/example.org/yaml"},
      // A vendored directory is best when nothing else matches.
      {"httpguts", "$find,vendor/golang.org/x/net/http/httpguts"},
  };
  for (const Case& c : cases) {
    cmdtest::Run r = docview({"-find", c.find, "-mode", "lite"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.want) << c.find;
  }
  cmdtest::Run r = docview({"-find", "websocket"});
  EXPECT_EQ(r.out, "$best\ngolang.org/x/net/websocket\n$list\ngithub.com/gorilla/websocket\n");
}

TEST_F(DocView, HtmlEscapesNamesPathsAndSynopses) {
  cmdtest::Run r = docview({"-list", "pkg", "-mode", "html"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("<!-- Golang Package List -->\n", 0), 0u);
  EXPECT_NE(r.out.find("<a href=\"q&#34;x&lt;y&gt;\">q&#34;x&lt;y&gt;</a>"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Package q has &lt;b&gt;markup&lt;/b&gt; &amp; more."), std::string::npos);
  EXPECT_EQ(r.out.find("q\"x"), std::string::npos);
  // The tree is three levels deep (cmd/tool/sub) even though the cmd
  // entries are not listed: a/b gets one spacer cell and spans two columns.
  EXPECT_NE(r.out.find("<td width=\"25\"></td>\n<td align=\"left\" colspan=\"2\"><a href=\"a/b\">b</a></td>"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("colspan=\"3\">Name</th>"), std::string::npos);

  r = docview({"-find", "q", "-mode", "html"});
  EXPECT_NE(r.out.find("<a href=\"q&#34;x&lt;y&gt;\">q&#34;x&lt;y&gt;</a>"), std::string::npos) << r.out;
}

TEST_F(DocView, Synopses) {
  // The package named like its directory wins over main; main is used when
  // it is the only one with a comment.
  cmdtest::Run r = docview({"-list", "pkg", "-mode", "html"});
  EXPECT_NE(r.out.find("Package mixed is a library."), std::string::npos);
  EXPECT_EQ(r.out.find("Command mixed is a program."), std::string::npos);
  EXPECT_NE(r.out.find("Command onlymain runs."), std::string::npos);
  EXPECT_NE(r.out.find("Package a does things.</td>"), std::string::npos);
}

TEST_F(DocView, Failures) {
  cmdtest::Run r = docview({});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.rfind("usage: korvana_stub docview [-mode] [-list|-find]\n", 0), 0u);

  r = docview({"-list", "nosuch"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "newDirectory(" + goroot_ + "/src/nosuch): stat " + goroot_ +
                       "/src/nosuch: no such file or directory\n<error>\n");

  r = docview({"-list", "_skip"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "newDirectory(" + goroot_ + "/src/_skip): not a package directory\n<error>\n");

  // A missing workspace only costs its own tree.
  cmdtest::Options opt;
  opt.env = {"GOROOT=" + goroot_, "GOPATH=" + top_ + "/nowhere"};
  r = runTool({"docview", "-find", "tool", "-mode", "lite"}, opt);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "$find,cmd/tool,cmd/tool/sub");
}

// The HTML listing in a real browser: the table has a header row and one
// row per entry, nested entries indented by spacer cells.
TEST_F(DocView, HtmlRendersAsTable) {
  std::string chromium = cmdtest::findChromium();
  if (chromium.empty()) GTEST_SKIP() << "chromium is not installed";
  cmdtest::Run r = docview({"-list", "pkg", "-mode", "html"});
  ASSERT_EQ(r.status, 0) << r.err;
  const char* probe =
      "<script>window.addEventListener('load', function () {"
      "  var rows = document.querySelectorAll('table.layout tr'), out = [];"
      "  for (var i = 0; i < rows.length; i++) {"
      "    var a = rows[i].querySelector('a'), spacers = 0, cells = rows[i].children;"
      "    for (var k = 0; k < cells.length && cells[k].getAttribute('width') === '25' && !cells[k].textContent.trim(); k++) spacers++;"
      "    out.push((a ? a.textContent : rows[i].children[0].textContent) + ':' + spacers);"
      "  }"
      "  var p = document.createElement('pre'); p.id = 'rows'; p.textContent = out.join(' ');"
      "  document.body.appendChild(p);"
      "});</script>\n";
  std::string page = top_ + "/list.html";
  ASSERT_FALSE(base::writeFile(page, "<html><body>" + r.out + probe + "</body></html>\n"));
  base::ProcessResult dom = cmdtest::browse(chromium, top_ + "/profile", {"--dump-dom"}, "file://" + page);
  ASSERT_TRUE(dom.success) << dom.failure << dom.stderrText;
  EXPECT_NE(dom.stdoutText.find("<pre id=\"rows\">Name:0 a:0 b:1 html:0 template:1 mixed:0 onlymain:0 "
                                "q\"x&lt;y&gt;:0 text:0 template:1</pre>"),
            std::string::npos)
      << dom.stdoutText;
  std::string artifacts = "docview_artifacts";
  base::mkdirAll(artifacts);
  base::Result<std::string> cwd = base::getwd();
  ASSERT_TRUE(cwd.ok());
  std::string shot = *cwd + "/" + artifacts + "/list.png";
  ASSERT_TRUE(cmdtest::browse(chromium, top_ + "/profile", {"--screenshot=" + shot}, "file://" + page).success);
  base::Result<base::FileInfo> fi = base::stat(shot);
  ASSERT_TRUE(fi.ok());
  EXPECT_GT(fi->size, 2000);
}

// The Go root in use.
TEST(DocViewGoRoot, ListsAndFinds) {
  cmdtest::Run r = runTool({"docview", "-list", "pkg", "-mode", "lite"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("$list,archive,archive/tar,archive/zip,", 0), 0u) << r.out.substr(0, 80);
  // The tree holds every directory with a Go file that is no test, whatever
  // its build constraints (syscall/js here; newer roots add arena and
  // others that the go command leaves out of std): so each standard
  // package with such a file is listed.
  std::string listed = r.out + ",";
  EXPECT_NE(listed.find(",syscall/js,"), std::string::npos);
  std::string goroot = std::string(base::trimSpace(cmdtest::goOutput({"env", "GOROOT"})));
  int checked = 0;
  const std::string stdList = cmdtest::goOutput({"list", "std"});
  for (std::string_view pkg : base::fields(stdList)) {
    if (base::hasPrefix(pkg, "cmd/")) continue;
    base::Result<std::vector<std::string>> names = base::readDirNames(goroot + "/src/" + std::string(pkg));
    ASSERT_TRUE(names.ok()) << pkg;
    bool hasPkgFile = false;
    for (const std::string& n : *names) hasPkgFile |= base::hasSuffix(n, ".go") && !base::hasSuffix(n, "_test.go");
    if (!hasPkgFile) continue;
    checked++;
    EXPECT_NE(listed.find("," + std::string(pkg) + ","), std::string::npos) << pkg;
  }
  EXPECT_GT(checked, 150);
  EXPECT_EQ(r.out.find(",cmd"), std::string::npos);
  EXPECT_EQ(r.out.find("/testdata"), std::string::npos);

  r = runTool({"docview", "-list", "cmd"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("\ngofmt\n"), std::string::npos);
  EXPECT_EQ(r.out.find("internal"), std::string::npos);
  EXPECT_EQ(r.out.find("go/"), std::string::npos);

  // net/http is best over the Go root's vendored copy, which is listed.
  r = runTool({"docview", "-find", "http", "-mode", "lite"});
  EXPECT_EQ(r.out.rfind("$find,net/http,", 0), 0u) << r.out;
  EXPECT_NE(r.out.find(",net/http/cgi"), std::string::npos);
  EXPECT_NE(r.out.find(",vendor/golang.org/x/net/http,"), std::string::npos) << r.out;

  r = runTool({"docview", "-find", "template", "-mode", "lite"});
  EXPECT_EQ(r.out.rfind("$find,text/template,", 0), 0u) << r.out;
  EXPECT_NE(r.out.find(",html/template,"), std::string::npos) << r.out;
}
}  // namespace
