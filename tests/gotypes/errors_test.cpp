// Small programs with type errors: our first error must be where the
// platform's checker puts its first error. The programs are in
// testdata/errors.txt; errors.golden holds go/types' first error for each
// (written by the oracle: tests/oracle/types/main.go -src FILE).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "gobuild/context.h"
#include "gosrc/parser.h"
#include "gotypes/importer.h"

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

std::map<std::string, std::string> loadGolden() {
  std::map<std::string, std::string> out;
  std::istringstream in(readAll(KORVANA_SOURCE_DIR "/tests/gotypes/testdata/errors.golden"));
  std::string name, pos;
  while (in >> name >> pos) {
    out[name] = pos;
    std::string rest;
    std::getline(in, rest);
  }
  return out;
}

TEST(CheckErrors, FirstErrorPositionMatchesPlatform) {
  std::vector<Case> cases = loadCases();
  std::map<std::string, std::string> golden = loadGolden();
  ASSERT_GT(cases.size(), 40u);
  gosrc::FileSet fset;
  SourceImporter imp(gobuild::Default(), fset);
  for (const Case& c : cases) {
    gosrc::ParseResult r = gosrc::parseFile(fset, c.name + ".go", c.src, 0);
    ASSERT_TRUE(r.file && r.errors.empty()) << c.name;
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
    EXPECT_EQ(got, g->second) << c.name << ": " << (errs.empty() ? std::string("no error") : errs[0].msg);
  }
}

}  // namespace
}  // namespace gotypes
