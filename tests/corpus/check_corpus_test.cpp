// The check command against go/types over two corpora:
//  - the toolchain's own checker test files (each file, or each directory
//    that is a package, as one package): the positions of our errors
//    against the oracle's, and how many messages are equal word for word;
//  - every package of the Go root, /usr/share/gocode and the module corpus
//    (in its main module, module mode): no error where the oracle has none.
// Both print their figures; the first is a report until the checker's
// messages reach the bar, the second fails on any error in a clean package.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../base/go_oracle.h"
#include "../cmd/run_tool.h"
#include "base/goroot.h"
#include "module_corpus.h"

namespace fs = std::filesystem;

namespace {

// The output of a shell command and its non-empty lines.
std::string run(const std::string& cmd) { return go_oracle::output(cmd); }
std::vector<std::string> splitLines(const std::string& s) { return go_oracle::lines(s); }

// One error: its position ("file:line:col") and the rest of its text, its
// follow-up lines included.
struct Error {
  std::string pos, text;
};

// Splits check's output into errors: a line that starts with a position
// and ": " followed by a tab is a follow-up line of the error before it.
// Lines not starting with a position (the rest of a multi-line message)
// belong to the error before them as well.
std::vector<Error> parseErrors(const std::vector<std::string>& lines) {
  std::vector<Error> out;
  for (const std::string& l : lines) {
    size_t sep = l.find(": ");
    bool positioned = false;
    if (sep != std::string::npos) {
      size_t c2 = l.rfind(':', sep - 1), c1 = c2 == std::string::npos || c2 == 0 ? std::string::npos : l.rfind(':', c2 - 1);
      positioned = c1 != std::string::npos && c2 > c1 + 1 && sep > c2 + 1 &&
                   l.find_first_not_of("0123456789", c1 + 1) == c2 && l.find_first_not_of("0123456789", c2 + 1) == sep;
    }
    bool followUp = positioned && l.compare(sep + 2, 1, "\t") == 0;
    if (!out.empty() && (!positioned || followUp)) {
      out.back().text += "\n" + l;
      continue;
    }
    if (!positioned) continue;
    out.push_back({l.substr(0, sep), l.substr(sep + 2)});
  }
  return out;
}

// The oracle's errors per directory, from one run over them all.
std::map<std::string, std::vector<std::string>> oracle(const std::vector<std::string>& dirs,
                                                       const std::string& flags = "", const std::string& where = "") {
  std::string bin = fs::temp_directory_path() / ("check_oracle_" + std::to_string(getpid()));
  std::string build = "cd " KORVANA_SOURCE_DIR "/tests/oracle/check && " + go_oracle::goTool() + " build -o " + bin + " main.go 2>&1";
  std::string err = run(build);
  EXPECT_TRUE(err.empty()) << err;
  std::string list = bin + ".args";
  {
    FILE* f = fopen(list.c_str(), "w");
    for (const std::string& d : dirs) fprintf(f, "%s\n", d.c_str());
    fclose(f);
  }
  std::map<std::string, std::vector<std::string>> out;
  std::string current;
  for (const std::string& l :
       splitLines(run(where + "xargs -d '\\n' " + bin + " " + flags + " < " + list + " 2>/dev/null"))) {
    if (l.rfind("== ", 0) == 0) {
      current = l.substr(3);
      out[current];
      continue;
    }
    out[current].push_back(l);
  }
  fs::remove(bin);
  fs::remove(list);
  return out;
}

struct Ours {
  std::vector<std::string> lines;
  int status = 0;
  std::string err;
};

// check of every directory, six at a time.
std::vector<Ours> ours(const std::vector<std::string>& dirs, const std::vector<std::string>& flags = {},
                       const cmdtest::Options& opt = {}) {
  std::vector<Ours> out(dirs.size());
  std::atomic<size_t> next{0};
  std::vector<std::thread> pool;
  for (int t = 0; t < 6; t++)
    pool.emplace_back([&] {
      for (size_t i; (i = next++) < dirs.size();) {
        std::vector<std::string> args = {"check"};
        args.insert(args.end(), flags.begin(), flags.end());
        args.push_back(dirs[i]);
        cmdtest::Run r = cmdtest::runTool(args, opt);
        out[i] = {splitLines(r.out), r.status, r.err};
      }
    });
  for (std::thread& t : pool) t.join();
  return out;
}

class CheckCorpus : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("GO111MODULE", "off", 1);
    setenv("GOFLAGS", "", 1);
    setenv("GOPATH", "/usr/share/gocode", 1);
  }
};

TEST_F(CheckCorpus, CheckerTestFilesAgainstGoTypes) {
  std::string root = base::goroot::inUse();
  fs::path testdata = fs::exists(root + "/src/internal/types/testdata") ? root + "/src/internal/types/testdata"
                                                                       : root + "/src/go/types/testdata";
  ASSERT_TRUE(fs::exists(testdata)) << testdata;
  // Every file a package of its own, in a directory of its own; a
  // directory of files is one package as it is.
  fs::path work = fs::temp_directory_path() / ("check_corpus_" + std::to_string(getpid()));
  fs::create_directories(work);
  std::vector<std::string> dirs;
  std::vector<fs::path> entries;
  for (const auto& e : fs::recursive_directory_iterator(testdata)) entries.push_back(e.path());
  std::sort(entries.begin(), entries.end());
  for (const fs::path& p : entries) {
    if (fs::is_directory(p)) {
      bool hasGo = false;
      for (const auto& f : fs::directory_iterator(p)) hasGo = hasGo || (f.is_regular_file() && f.path().extension() == ".go");
      bool top = p.parent_path() == testdata;
      if (hasGo && !top) dirs.push_back(p.string());
      continue;
    }
    if (p.extension() != ".go" || (p.parent_path() != testdata && p.parent_path().parent_path() != testdata)) continue;
    fs::path dir = work / std::to_string(dirs.size());
    fs::create_directories(dir);
    fs::copy_file(p, dir / p.filename());
    dirs.push_back(dir.string());
  }
  ASSERT_GT(dirs.size(), 150u);

  std::map<std::string, std::vector<std::string>> want = oracle(dirs);
  std::vector<Ours> got = ours(dirs);
  size_t oracleErrors = 0, ourErrors = 0, samePos = 0, sameText = 0, loaded = 0, extraInClean = 0;
  std::string report;
  for (size_t i = 0; i < dirs.size(); i++) {
    auto it = want.find(dirs[i]);
    if (it == want.end() || (!it->second.empty() && it->second[0].find(": load error: ") != std::string::npos))
      continue;
    if (got[i].status != 0 && got[i].status != 3) {
      report += dirs[i] + ": check failed (" + std::to_string(got[i].status) + "): " + got[i].err + "\n";
      continue;
    }
    loaded++;
    std::vector<Error> w = parseErrors(it->second), g = parseErrors(got[i].lines);
    oracleErrors += w.size();
    ourErrors += g.size();
    if (w.empty() && !g.empty()) {
      extraInClean++;
      report += dirs[i] + ": errors where go/types has none, first: " + g[0].pos + ": " + g[0].text + "\n";
    }
    std::multimap<std::string, std::string> mine;
    for (const Error& e : g) mine.emplace(e.pos, e.text);
    for (const Error& e : w) {
      auto [lo, hi] = mine.equal_range(e.pos);
      if (lo == hi) continue;
      samePos++;
      for (auto m = lo; m != hi; ++m)
        if (m->second == e.text) {
          sameText++;
          mine.erase(m);
          break;
        }
    }
  }
  fs::remove_all(work);
  auto pct = [](size_t a, size_t b) { return b ? 100.0 * a / b : 100.0; };
  std::printf("%s", report.c_str());
  std::printf("checker test files of %s: %zu packages checked of %zu\n", root.c_str(), loaded, dirs.size());
  std::printf("errors: go/types %zu, ours %zu; at the oracle's positions %zu (%.1f%%), word for word %zu (%.1f%%)\n",
              oracleErrors, ourErrors, samePos, pct(samePos, oracleErrors), sameText, pct(sameText, oracleErrors));
  std::printf("packages with errors where go/types has none: %zu\n", extraInClean);
  EXPECT_GT(loaded, 100u);
  EXPECT_GT(oracleErrors, 500u);
}

// The packages of dirs that the oracle finds clean, and a line for each of
// them where check reports an error or fails.
size_t cleanOnes(const std::vector<std::string>& dirs, const std::map<std::string, std::vector<std::string>>& want,
                 const std::vector<Ours>& got, std::string& report) {
  size_t clean = 0;
  for (size_t i = 0; i < dirs.size(); i++) {
    auto it = want.find(dirs[i]);
    if (it == want.end() || !it->second.empty()) continue;
    clean++;
    if (got[i].status != 0 || !got[i].lines.empty())
      report += dirs[i] + ": status " + std::to_string(got[i].status) + ", " +
                (got[i].lines.empty() ? got[i].err : got[i].lines[0]) + "\n";
  }
  return clean;
}

TEST_F(CheckCorpus, CleanPackagesStayClean) {
  std::vector<std::string> dirs = splitLines(run("go list -e -f '{{.Dir}}' std 2>/dev/null"));
  ASSERT_GT(dirs.size(), 150u);
  for (const std::string& l : splitLines(run("cd /usr/share/gocode/src 2>/dev/null && go list -e -f "
                                             "'{{if not .Error}}{{if not .DepsErrors}}{{.Dir}}{{end}}{{end}}' ./... "
                                             "2>/dev/null")))
    dirs.push_back(l);
  std::string report;
  size_t clean = cleanOnes(dirs, oracle(dirs), ours(dirs), report);
  EXPECT_GT(clean, 150u);

  // The module corpus: its packages by import path, in its main module.
  const modcorpus::Corpus& mc = modcorpus::corpus();
  size_t moduleClean = 0;
  if (!mc.missing.empty()) {
    std::printf("module corpus left out: %s\n", mc.missing.c_str());
  } else {
    size_t newer = 0;
    std::string failure;
    std::vector<std::string> pkgs = modcorpus::buildablePackages(mc, &newer, &failure);
    ASSERT_TRUE(failure.empty()) << failure;
    ASSERT_GT(pkgs.size() + newer, 100u);
    std::string where = "cd " + mc.main + " && env";
    for (const std::string& kv : modcorpus::env(mc)) where += " " + kv;
    moduleClean = cleanOnes(pkgs, oracle(pkgs, "-modules", where + " "), ours(pkgs, {}, {"", mc.main, modcorpus::env(mc)}),
                            report);
    std::printf("module corpus: %zu packages (%zu more of modules newer than the root left out), %zu clean for go/types\n",
                pkgs.size(), newer, moduleClean);
    EXPECT_GT(moduleClean, 100u);
  }
  size_t failed = std::count(report.begin(), report.end(), '\n');
  std::printf("%s", report.c_str());
  std::printf("packages clean for go/types: %zu, of those with errors from check: %zu\n", clean + moduleClean, failed);
  EXPECT_EQ(failed, 0u) << "check reports errors in packages go/types finds clean";
}

}  // namespace
