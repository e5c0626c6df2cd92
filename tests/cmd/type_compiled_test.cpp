// type on objects of standard packages read from compiled export data: the
// declaration comes from the places the compiler recorded, so a field whose
// text form other structs share still names its own struct, and a method an
// interface only embeds has no declaration in it. A root that ships no
// archives (Go 1.20 and later) has the same packages checked from source:
// the same declarations, except that interfaces print their embedded ones
// in source order rather than sorted.
#include <gtest/gtest.h>

#include <string>

#include "base/fs.h"
#include "gobuild/context.h"
#include "run_tool.h"

namespace {

using cmdtest::runTool;

const std::string kDir = std::string(KORVANA_TESTDATA) + "/type/compiled";

int offsetOf(const std::string& marker, int at) {
  std::string src = *base::readFile(kDir + "/main.go");
  size_t i = src.find(marker);
  EXPECT_NE(i, std::string::npos) << marker;
  return static_cast<int>(i) + at;
}

// "file:line:col" of the first occurrence of marker after anchor in the Go
// root's source file rel, plus at bytes.
std::string goRootPos(const std::string& rel, const std::string& anchor, const std::string& marker, int at) {
  std::string file = gobuild::Default().GOROOT + "/src/" + rel;
  base::Result<std::string> src = base::readFile(file);
  if (!src.ok()) return "unreadable " + file;
  size_t from = src->find(anchor);
  size_t off = from == std::string::npos ? from : src->find(marker, from);
  if (off == std::string::npos) return "no " + marker + " in " + file;
  off += static_cast<size_t>(at);
  int line = 1, col = 1;
  for (size_t i = 0; i < off; i++) {
    if ((*src)[i] == '\n') line++, col = 1;
    else col++;
  }
  return file + ":" + std::to_string(line) + ":" + std::to_string(col);
}

struct Case {
  const char* name;
  std::string marker;
  int at;
  std::string def;
  std::string info;
  std::string sourceDef = "", sourceInfo = "";  // where checking from source answers otherwise
};

bool shipsArchives() {
  const gobuild::Context& c = gobuild::Default();
  return base::isDir(c.GOROOT + "/pkg/" + c.GOOS + "_" + c.GOARCH);
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TypeCompiled : public ::testing::TestWithParam<Case> {};

TEST_P(TypeCompiled, DefinitionAndInfo) {
  const Case& c = GetParam();
  cmdtest::Options opt;
  opt.dir = kDir;
  opt.env = {"GOPATH=/nonexistent", "GO111MODULE=off"};
  cmdtest::Run r =
      runTool({"type", "-cursor", "main.go:" + std::to_string(offsetOf(c.marker, c.at)), "-def", "-info", "."}, opt);
  EXPECT_EQ(r.status, 0) << r.err;
  bool source = !shipsArchives();
  std::string def = source && !c.sourceDef.empty() ? c.sourceDef : c.def;
  std::string info = source && !c.sourceInfo.empty() ? c.sourceInfo : c.info;
  EXPECT_EQ(r.out, def + "\n" + info + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Standard, TypeCompiled,
    ::testing::Values(
        // net/http's transferReader has a field of the same text form.
        Case{"FieldSharedTextForm", "r.Body", 2,
             goRootPos("net/http/request.go", "type Request struct {", "\tBody io.ReadCloser", 1),
             "http.Request field Body io.ReadCloser"},
        Case{"FieldOfAnotherStruct", "resp.Header", 5,
             goRootPos("net/http/response.go", "type Response struct {", "\tHeader Header", 1),
             "http.Response field Header http.Header"},
        Case{"Method", "srv.ListenAndServe", 4,
             goRootPos("net/http/server.go", "", " *Server) ListenAndServe() error", 10),
             "func (*http.Server).ListenAndServe() error"},
        Case{"InterfaceType", "io.ReadCloser", 3, goRootPos("io/io.go", "", "type ReadCloser interface", 5),
             "type io.ReadCloser interface{io.Closer; io.Reader}", "",
             "type io.ReadCloser interface{io.Reader; io.Closer}"},
        // Close comes from io.Closer, which ReadCloser embeds.
        Case{"MethodAnInterfaceEmbeds", "rc.Close", 3, "-", "func (io.Closer).Close() error"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
