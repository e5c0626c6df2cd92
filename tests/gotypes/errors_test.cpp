// Small programs with type errors: our first error must be where the
// platform's checker puts its first error. The programs are in
// testdata/errors.txt; errors.golden holds go/types' first error for each
// (written by the oracle: tests/oracle/types/main.go -src FILE) as Go 1.19
// reports it, errors.go126.golden as Go 1.26 does (a syntax error of its
// parser where the language moved the check there); the Go root in use
// picks one.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "gobuild/context.h"
#include "gosrc/parser.h"
#include "gotypes/importer.h"
#include "gotypes/version.h"

namespace gotypes {
namespace {

std::string readAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Case {
  std::string name, src;
};

std::vector<Case> loadCases() {
  std::string all = readAll(KORVANA_SOURCE_DIR "/tests/gotypes/testdata/errors.txt");
  std::vector<Case> out;
  std::istringstream in(all);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("-- ", 0) == 0) {
      out.push_back(Case{line.substr(3), ""});
      continue;
    }
    if (!out.empty()) out.back().src += line + "\n";
  }
  return out;
}

struct Golden {
  std::string pos, msg;
};

std::map<std::string, Golden> loadGolden() {
  std::map<std::string, Golden> out;
  std::string file = goTypesRelease() >= 26 ? "errors.go126.golden" : "errors.golden";
  std::istringstream in(readAll(KORVANA_SOURCE_DIR "/tests/gotypes/testdata/" + file));
  std::string name, pos;
  while (in >> name >> pos) {
    std::string rest;
    std::getline(in, rest);
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    // Newlines and tabs of multi-line messages are written escaped.
    std::string msg;
    for (size_t i = 0; i < rest.size(); i++) {
      if (rest[i] == '\\' && i + 1 < rest.size() && rest[i + 1] == 'n') {
        msg += '\n';
        i++;
      } else {
        msg += rest[i];
      }
    }
    out[name] = Golden{pos, msg};
  }
  return out;
}

// The message with each file path in it cut to the file's name: the
// oracle saw the programs in a directory of its own, the check here by
// their bare names.
std::string withBareFileNames(const std::string& msg) {
  std::string out;
  size_t i = 0;
  while (i < msg.size()) {
    size_t go = msg.find(".go:", i);
    if (go == std::string::npos) break;
    size_t start = msg.find_last_of(" (\t\n", go);
    start = start == std::string::npos || start < i ? i : start + 1;
    size_t slash = msg.rfind('/', go);
    out += msg.substr(i, start - i);
    i = slash != std::string::npos && slash >= start ? slash + 1 : start;
    out += msg.substr(i, go + 4 - i);
    i = go + 4;
  }
  return out + msg.substr(i);
}

TEST(CheckErrors, FirstErrorPositionMatchesPlatform) {
  std::vector<Case> cases = loadCases();
  std::map<std::string, Golden> golden = loadGolden();
  int sameText = 0, withError = 0;
  std::string textDiffs;
  ASSERT_GT(cases.size(), 40u);
  gosrc::FileSet fset;
  SourceImporter imp(gobuild::Default(), fset);
  for (const Case& c : cases) {
    gosrc::ParseResult r = gosrc::parseFile(fset, c.name + ".go", c.src, gosrc::ParseComments);
    ASSERT_TRUE(r.file) << c.name;
    if (!r.errors.empty()) {
      // Later releases report a few mistakes from the parser already (a
      // ... before the last parameter): the platform's first error is then
      // the syntax error.
      auto g = golden.find(c.name);
      ASSERT_NE(g, golden.end()) << c.name;
      const gosrc::SyntaxError& e = r.errors[0];
      EXPECT_EQ(std::to_string(e.pos.line) + ":" + std::to_string(e.pos.column), g->second.pos) << c.name;
      withError++;
      if (e.msg == g->second.msg) sameText++;
      else textDiffs += c.name + ":\n  go:  " + g->second.msg + "\n  ours: " + e.msg + "\n";
      continue;
    }
    Config conf;
    conf.importer = [&](const std::string& path, const std::string& dir) { return imp.importPackage(path, dir); };
    std::vector<TypeError> errs;
    conf.error = [&](const TypeError& e) { errs.push_back(e); };
    Info info;
    TypeError first;
    Package* pkg = check("p", &fset, {r.file}, conf, &info, &first);
    ASSERT_NE(pkg, nullptr);
    auto g = golden.find(c.name);
    ASSERT_NE(g, golden.end()) << c.name;
    std::string got = "NONE";
    if (!errs.empty()) {
      gosrc::Position p = fset.position(errs[0].pos);
      got = std::to_string(p.line) + ":" + std::to_string(p.column);
    }
    EXPECT_EQ(got, g->second.pos) << c.name << ": " << (errs.empty() ? std::string("no error") : errs[0].msg);
    if (!errs.empty() && g->second.pos != "NONE") {
      withError++;
      // File positions inside messages name the fixture's path; compare
      // the text up to them.
      if (withBareFileNames(errs[0].msg) == withBareFileNames(g->second.msg)) sameText++;
      else textDiffs += c.name + ":\n  go:  " + g->second.msg + "\n  ours: " + errs[0].msg + "\n";
    }
  }
  // The wording is reported, positions are what must agree.
  std::printf("error texts equal to the platform's: %d of %d\n%s", sameText, withError, textDiffs.c_str());
}

}  // namespace
}  // namespace gotypes
