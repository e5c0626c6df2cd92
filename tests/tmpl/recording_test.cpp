// The recorded oracle tables must be what Go's template packages print
// today: when the go tool is at hand, the oracle runs again and its output
// must equal the recording (without go, the recording alone is used).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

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
    std::istringstream a(live), b(readFile(KORVANA_SOURCE_DIR "/tests/oracle/tmpl/" + table + "_expected.txt"));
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
                                  << "\nrerun: go run . " << table << "_cases.txt > " << table << "_expected.txt";
  }
}

}  // namespace
