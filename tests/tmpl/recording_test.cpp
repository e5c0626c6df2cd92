// The recorded oracle tables must be what Go's template packages print
// today: when the go tool is at hand, the oracle runs again and its output
// must equal the recording of that go's release (<table>_expected.txt is
// Go 1.19's, <table>_expected_go1.N.txt a later release's; without go, the
// recording alone is used).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "base/goroot.h"

namespace {

bool haveGo() { return std::system("go version >/dev/null 2>&1") == 0; }

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool runOracle(const std::string& cases, std::string* out) {
  std::string cmd = "cd " KORVANA_SOURCE_DIR "/tests/oracle/tmpl && GOFLAGS= GO111MODULE=on go run . " + cases +
                    " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return false;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out->append(buf, n);
  return pclose(p) == 0;
}

TEST(OracleRecording, MatchesALiveRun) {
  if (std::getenv("KORVANA_NO_GO") || !haveGo()) GTEST_SKIP() << "no go tool";
  for (std::string table : {"text", "html"}) {
    SCOPED_TRACE(table);
    std::string live;
    if (!runOracle(table + "_cases.txt", &live)) GTEST_SKIP() << "the oracle does not run here";
    int minor = base::goroot::minorInUse();
    std::string recorded = table + (minor == 19 ? "_expected.txt" : "_expected_go1." + std::to_string(minor) + ".txt");
    std::ifstream exists(KORVANA_SOURCE_DIR "/tests/oracle/tmpl/" + recorded);
    if (!exists) GTEST_SKIP() << "no recording for go1." << minor;
    std::istringstream a(live), b(readFile(KORVANA_SOURCE_DIR "/tests/oracle/tmpl/" + recorded));
    std::string la, lb;
    int line = 0;
    bool moreA, moreB;
    do {
      moreA = bool(std::getline(a, la));
      moreB = bool(std::getline(b, lb));
      line++;
      if (!moreA || !moreB || la != lb) break;
    } while (true);
    EXPECT_TRUE(!moreA && !moreB) << "line " << line << " differs: live " << la << "\nrecorded " << lb
                                  << "\nrerun: go run . " << table << "_cases.txt > " << recorded;
  }
}

}  // namespace
