// The text and HTML engines against the recorded output of Go's
// text/template and html/template.
#include <gtest/gtest.h>

#include "oracle_data.h"
#include "tmpl/html_template.h"
#include "tmpl/template.h"

namespace tmpl::testing {
namespace {

struct RunResult {
  std::string out, err;
};

template <typename T>
RunResult run(const OracleCase& c) {
  T t("top");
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

// The engines answer as Go 1.19's template packages do, whatever the root:
// the recorded tables of that release are the reference here (later
// releases' tables sit beside them, see recording_test.cpp).
TEST(TextOracle, MatchesGoTextTemplate) {
  auto cases = loadOracle(KORVANA_SOURCE_DIR "/tests/oracle/tmpl/text_cases.txt",
                          KORVANA_SOURCE_DIR "/tests/oracle/tmpl/text_expected.txt");
  ASSERT_GT(cases.size(), 100u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + ": " + c.text);
    ASSERT_NE(c.wantErr, "<unrecorded>") << "expected outputs are stale: rerun the oracle";
    RunResult r = run<Template>(c);
    EXPECT_EQ(r.err, c.wantErr);
    EXPECT_EQ(r.out, c.wantOut);
  }
}

TEST(HTMLOracle, MatchesGoHTMLTemplate) {
  auto cases = loadOracle(KORVANA_SOURCE_DIR "/tests/oracle/tmpl/html_cases.txt",
                          KORVANA_SOURCE_DIR "/tests/oracle/tmpl/html_expected.txt");
  ASSERT_GT(cases.size(), 50u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + ": " + c.text);
    ASSERT_NE(c.wantErr, "<unrecorded>") << "expected outputs are stale: rerun the oracle";
    RunResult r = run<HTMLTemplate>(c);
    EXPECT_EQ(r.err, c.wantErr);
    EXPECT_EQ(r.out, c.wantOut);
  }
}

}  // namespace
}  // namespace tmpl::testing
