// Declarations as the doc command prints them against go/printer and
// go/ast's comment map (tests/oracle/doc_decls): every exported top-level
// declaration of a few Go root packages and of the fixture must appear in
// the output exactly as the oracle prints it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/filepath.h"
#include "base/fs.h"
#include "base/process.h"
#include "base/strings.h"
#include "run_tool.h"

namespace {

// The Go root in use, whose toolchain builds the oracle.
std::string goRoot() { return std::string(base::trimSpace(cmdtest::goOutput({"env", "GOROOT"}))); }

struct Chunk {
  std::string pkg;
  std::string text;
};

// The oracle's chunks that a lookup shows whole.
std::vector<Chunk> shownChunks(const std::string& out) {
  std::vector<Chunk> chunks;
  size_t at = 0;
  while ((at = out.find("@@ ", at)) != std::string::npos) {
    size_t eol = out.find('\n', at);
    std::vector<std::string_view> head = base::fields(std::string_view(out).substr(at + 3, eol - at - 3));
    size_t next = out.find("\n@@ ", eol);
    size_t end = next == std::string::npos ? out.size() : next + 1;
    if (head.size() == 2 && head[1] == "1") chunks.push_back({std::string(head[0]), out.substr(eol + 1, end - eol - 1)});
    at = end;
  }
  return chunks;
}

class DocOracle : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    base::Result<std::string> dir = base::mkdirTemp("", "korvana_doc_oracle_*");
    ASSERT_TRUE(dir.ok());
    tmp_ = *dir;
    base::Result<std::string> gotool = base::lookPath("go");
    ASSERT_TRUE(gotool.ok()) << gotool.error().message();
    base::ProcessSpec build;
    build.path = *gotool;
    build.args = {"build", "-o", tmp_ + "/oracle", "."};
    build.dir = std::string(KORVANA_SOURCE_DIR) + "/tests/oracle/doc_decls";
    build.env = {"GO111MODULE=off", "GOFLAGS="};
    build.captureStderr = true;
    base::ProcessResult r = base::runProcess(build);
    ASSERT_TRUE(r.success) << r.failure << r.stderrText;
  }
  static void TearDownTestSuite() { base::removeAll(tmp_); }

  // Compares the package of dir (named pkg) with the oracle; returns the
  // number of declarations compared.
  static int compare(const std::string& dir, const std::string& pkg, const std::vector<std::string>& env) {
    base::Result<std::vector<std::string>> names = base::readDirNames(dir);
    EXPECT_TRUE(names.ok()) << dir;
    if (!names.ok()) return 0;
    base::ProcessSpec oracle;
    oracle.path = tmp_ + "/oracle";
    for (const std::string& n : *names)
      if (base::hasSuffix(n, ".go")) oracle.args.push_back(base::filepath::join(dir, n));
    oracle.captureStdout = true;
    oracle.captureStderr = true;
    base::ProcessResult want = base::runProcess(oracle);
    EXPECT_TRUE(want.success) << want.stderrText;

    cmdtest::Options opt;
    opt.env = env;
    cmdtest::Run got = cmdtest::runTool({"doc", "-doc", pkg + "."}, opt);
    EXPECT_EQ(got.status, 0) << got.err;
    int compared = 0, agreeing = 0;
    for (const Chunk& c : shownChunks(want.stdoutText)) {
      if (c.pkg != pkg) continue;  // external tests
      compared++;
      if (base::contains(got.out, c.text)) {
        agreeing++;
      } else {
        ADD_FAILURE() << dir << ": not printed as go/printer prints it:\n" << c.text;
      }
    }
    std::printf("doc %s: %d of %d declarations agree\n", dir.c_str(), agreeing, compared);
    return compared;
  }

  static std::string tmp_;
};

std::string DocOracle::tmp_;

TEST_F(DocOracle, GoRootPackages) {
  const std::string root = goRoot();
  ASSERT_FALSE(root.empty());
  std::vector<std::string> env = {"GOROOT=" + root, "GOPATH=", "KORVANA_GODOC_URL=", "KORVANA_PKGDOC_URL="};
  int total = 0;
  for (const char* rel : {"fmt", "io", "bufio", "bytes", "errors", "sort", "container/list", "text/tabwriter",
                          "go/token", "encoding/json", "net/url", "sync"})
    total += compare(root + "/src/" + rel, base::filepath::base(rel), env);
  EXPECT_GT(total, 300);
}

// Debian's library sources are not all gofmt-clean, which the printer
// must handle the same way.
TEST_F(DocOracle, Workspace) {
  const std::string gocode = "/usr/share/gocode";
  std::vector<std::string> env = {"GOROOT=" + goRoot(), "GOPATH=" + gocode};
  int total = 0;
  total += compare(gocode + "/src/github.com/google/go-cmp/cmp", "cmp", env);
  total += compare(gocode + "/src/github.com/spf13/cobra", "cobra", env);
  total += compare(gocode + "/src/github.com/stretchr/testify/assert", "assert", env);
  EXPECT_GT(total, 100);
}

TEST_F(DocOracle, Fixture) {
  std::string root = std::string(KORVANA_TESTDATA) + "/doc";
  std::vector<std::string> env = {"GOROOT=" + root + "/goroot", "GOPATH=" + root + "/ws"};
  EXPECT_GT(compare(root + "/goroot/src/shapes", "shapes", env), 10);
}

}  // namespace
