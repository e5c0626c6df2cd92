// Every package of the installed Go root and of the GOPATH workspace
// /usr/share/gocode: the records of `pkgs -list -json` equal those of
// `go list -e -json` in GOPATH mode, for the host, for windows/386, for
// darwin/arm64 and with cgo off. The accepted differences and their reasons
// are in pkgs_compare.h. In the module corpus, the build context's records
// of the build list's packages against go list in the corpus' main module.
#include <gtest/gtest.h>

#include <set>

#include "base/process.h"
#include "module_compare.h"
#include "module_corpus.h"
#include "pkgs_compare.h"

namespace {

const char* const gocode = "/usr/share/gocode";

struct Config {
  const char* name;
  std::vector<std::string> env;
  bool cgo;
};

class PkgsCorpus : public ::testing::TestWithParam<Config> {};

TEST_P(PkgsCorpus, MatchesGoList) {
  const Config& c = GetParam();
  std::vector<std::string> env = c.env;
  env.push_back(std::string("GOPATH=") + gocode);
  base::ProcessSpec spec;
  spec.path = KORVANA_BIN;
  spec.args = {"pkgs", "-list", "-json"};
  spec.env = env;
  spec.captureStdout = spec.captureStderr = true;
  base::ProcessResult r = base::runProcess(spec);
  ASSERT_TRUE(r.success) << r.failure << r.stderrText;
  EXPECT_EQ(r.stderrText, "");
  pkgstest::JsonReader reader(r.stdoutText);
  std::vector<pkgstest::Json> ours = reader.stream();
  ASSERT_EQ(reader.error, "");
  ASSERT_GT(ours.size(), 400u) << "no Go root?";

  pkgstest::Accepted acc;
  std::vector<std::string> bad = pkgstest::compareWithGoList(ours, env, c.cgo, &acc);

  // Nothing go list builds is missing from the index.
  std::set<std::string> listed;
  for (const pkgstest::Json& p : ours) listed.insert(p.str("ImportPath"));
  pkgstest::GoListResult all = pkgstest::goList({"all"}, env);
  ASSERT_EQ(all.error, "");
  size_t buildable = 0, unindexed = 0;
  for (const pkgstest::Json& t : all.records) {
    if (t.get("Error") != nullptr) continue;
    buildable++;
    if (listed.count(t.str("ImportPath"))) continue;
    if (pkgstest::outsideIndex(t.str("ImportPath"))) unindexed++;
    else bad.push_back(t.str("ImportPath") + ": not indexed");
  }
  for (const std::string& m : bad) ADD_FAILURE() << c.name << ": " << m;
  std::printf("%s: %zu of %zu records agree with go list (%zu packages go list builds); accepted differences: "
              "%d Doc, %d Standard, %d vendored import lists, %d C-side lists without cgo, %d profile variants, "
              "%d external-link refusals, %zu below a directory the index skips\n",
              c.name, ours.size() - std::min(ours.size(), bad.size()), ours.size(), buildable, acc.doc, acc.standard,
              acc.vendorImports, acc.cSide, acc.profileVariant, acc.linkError, unindexed);
}

// The module corpus: for every package of the build list of the corpus'
// main module that go list describes without error there, the build
// context's record (the import path resolved from the main module) equals
// go list's.
TEST(PkgsModuleCorpus, RecordsEqualGoList) {
  const modcorpus::Corpus& mc = modcorpus::corpus();
  if (!mc.missing.empty()) GTEST_SKIP() << mc.missing;
  std::vector<std::string> args = {"list", "-e", "-f", "{{if not .Error}}{{.ImportPath}}{{end}}"};
  for (const std::string& p : modcorpus::packagePatterns(mc)) args.push_back(p);
  base::ProcessResult listed = modcorpus::goCommand(mc, args);
  ASSERT_TRUE(listed.success) << listed.failure << listed.stderrText;
  std::vector<std::string> paths;
  for (std::string_view l : base::split(listed.stdoutText, "\n"))
    if (!l.empty()) paths.emplace_back(l);
  ASSERT_GT(paths.size(), 100u);
  int agreeing = 0;
  std::vector<std::string> bad = moduletest::compareWithGoList(paths, modcorpus::env(mc), mc.main, &agreeing);
  for (const std::string& m : bad) ADD_FAILURE() << m;
  std::printf("module corpus: %d of %zu package records agree with go list (%zu modules)\n", agreeing, paths.size(),
              mc.modules.size());
}

INSTANTIATE_TEST_SUITE_P(Configs, PkgsCorpus,
                         ::testing::Values(Config{"host", {}, true},
                                           Config{"windows-386", {"GOOS=windows", "GOARCH=386"}, false},
                                           Config{"darwin-arm64", {"GOOS=darwin", "GOARCH=arm64"}, false},
                                           Config{"nocgo", {"CGO_ENABLED=0"}, false}),
                         [](const ::testing::TestParamInfo<Config>& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (ch == '-') ch = '_';
                           return n;
                         });

}  // namespace
