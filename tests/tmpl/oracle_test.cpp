// The text and HTML engines against the recorded output of Go's
// text/template and html/template.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "base/goroot.h"
#include "oracle_data.h"
#include "tmpl/html_template.h"
#include "tmpl/template.h"

namespace tmpl::testing {
namespace {

struct RunResult {
  std::string out, err;
};

// release 0: the engine's own choice, the release of the root in use.
template <typename T>
RunResult run(const OracleCase& c, int release) {
  T t("top");
  if (release != 0) t.Release(release);
  std::string execName;
  std::vector<std::string> pre;
  for (const auto& f : splitOn(c.flags, ';', 100)) {
    if (f == "funcs") {
      t.Funcs(oracleFuncs());
    } else if (f.starts_with("delims=")) {
      auto d = splitOn(f.substr(7), ',', 2);
      t.Delims(d[0], d.size() > 1 ? d[1] : "");
    } else if (f.starts_with("missingkey=")) {
      t.Option(f);
    } else if (f.starts_with("exec=")) {
      execName = f.substr(5);
    } else if (f.starts_with("parse=")) {
      auto s = unquote(f.substr(6));
      pre.push_back(s.ok() ? *s : "");
    }
  }
  for (const auto& p : pre) {
    if (auto err = t.Parse(p)) return {"", err.message()};
  }
  if (auto err = t.Parse(c.text)) return {"", err.message()};
  RunResult r;
  base::Error err = execName.empty() ? t.Execute(r.out, oracleData(c.data))
                                     : t.ExecuteTemplate(r.out, execName, oracleData(c.data));
  if (err) r.err = err.message();
  return r;
}

// Each release's recording: Go 1.19's in <table>_expected.txt, later
// ones' in <table>_expected_go1.N.txt. The engines take the release to
// follow, so every recording is compared whatever the root in use.
class Oracle : public ::testing::TestWithParam<int> {
 public:
  static std::string expected(const std::string& table, int release) {
    std::string dir = KORVANA_SOURCE_DIR "/tests/oracle/tmpl/";
    return dir + table + (release == 19 ? "_expected.txt" : "_expected_go1." + std::to_string(release) + ".txt");
  }

  // Compares the engine following release (0: as it chooses) with the
  // recording of recorded.
  template <typename T>
  static void compare(const std::string& table, size_t atLeast, int recorded, int release) {
    std::string want = expected(table, recorded);
    ASSERT_TRUE(std::ifstream(want).good()) << "no recording for go1." << recorded << ": in tests/oracle/tmpl run go run . "
                                            << table << "_cases.txt > " << want;
    auto cases = loadOracle(KORVANA_SOURCE_DIR "/tests/oracle/tmpl/" + table + "_cases.txt", want);
    ASSERT_GT(cases.size(), atLeast);
    size_t equal = 0;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name + ": " + c.text);
      ASSERT_NE(c.wantErr, "<unrecorded>") << "expected outputs are stale: rerun the oracle";
      RunResult r = run<T>(c, release);
      EXPECT_EQ(r.err, c.wantErr);
      EXPECT_EQ(r.out, c.wantOut);
      if (r.err == c.wantErr && r.out == c.wantOut) equal++;
    }
    std::printf("%s go1.%d: %zu of %zu cases equal\n", table.c_str(), recorded, equal, cases.size());
  }
};

class TextOracle : public Oracle {};
class HTMLOracle : public Oracle {};

TEST_P(TextOracle, MatchesGoTextTemplate) { compare<Template>("text", 100, GetParam(), GetParam()); }
TEST_P(HTMLOracle, MatchesGoHTMLTemplate) { compare<HTMLTemplate>("html", 50, GetParam(), GetParam()); }

std::string releaseName(const ::testing::TestParamInfo<int>& info) { return "go1_" + std::to_string(info.param); }
INSTANTIATE_TEST_SUITE_P(Releases, TextOracle, ::testing::Values(19, 26), releaseName);
INSTANTIATE_TEST_SUITE_P(Releases, HTMLOracle, ::testing::Values(19, 26), releaseName);

// Left to themselves, the engines follow the Go root in use.
TEST(OracleOfTheRoot, EnginesFollowTheRootInUse) {
  int minor = base::goroot::minorInUse();
  Oracle::compare<Template>("text", 100, minor, 0);
  Oracle::compare<HTMLTemplate>("html", 50, minor, 0);
}

}  // namespace
}  // namespace tmpl::testing
