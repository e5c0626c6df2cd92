// The type command against the standard library's checker: for identifiers
// sampled across packages (tests/oracle/typequery picks them and says what
// go/types records), -def and -use give the same positions, and -info the
// same text as go/types qualifying names by package name, but for the empty
// interface; over the Go root and GOPATH, over a fixture workspace that
// writes types through aliases of every kind (tests/testdata/typealias),
// each identifier sampled, and over modules of the module corpus in module
// mode.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <sstream>
#include <thread>

#include "base/fs.h"
#include "base/process.h"
#include "base/goroot.h"
#include "base/strings.h"
#include "module_corpus.h"

namespace {

const char* const gocode = "/usr/share/gocode";

struct Sample {
  std::string file, def, uses, text;
  int offset = 0;
};

struct Target {
  std::string pkg;
  int every;  // every Nth identifier is sampled
  std::string gopath = gocode;
};

void PrintTo(const Target& t, std::ostream* os) { *os << t.pkg; }

std::vector<std::string> gopathEnv(const std::string& gopath) { return {"GOPATH=" + gopath, "GO111MODULE=off", "GOFLAGS="}; }

// Where the oracle and the type command run: the environment and the
// working directory.
struct Place {
  std::vector<std::string> env;
  std::string dir;
};

base::ProcessResult run(const std::string& path, const std::vector<std::string>& args, const Place& at) {
  base::ProcessSpec spec;
  spec.path = path;
  spec.args = args;
  spec.env = at.env;
  spec.dir = at.dir;
  spec.captureStdout = spec.captureStderr = true;
  return base::runProcess(spec);
}

// Whether the text forms are written alike: the empty interface is spelled
// two ways.
bool formsAgree(std::string_view text) {
  return !base::contains(text, "interface") && !base::contains(text, "any");
}

class TypeQueryOracle : public ::testing::TestWithParam<Target> {};

// Every sampled identifier of pkg: the oracle's output (file, offset, def,
// uses, text per line) against the type command's answers, run at the same
// place.
void agreesWithGoTypes(const std::string& pkg, const base::ProcessResult& oracle, const Place& at) {
  ASSERT_TRUE(oracle.success) << oracle.failure << oracle.stderrText;

  std::vector<Sample> samples;
  std::istringstream in(oracle.stdoutText);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string_view> f = base::split(line, "\t");
    ASSERT_EQ(f.size(), 5u) << line;
    Sample s{std::string(f[0]), std::string(f[2]), std::string(f[3]), std::string(f[4])};
    s.offset = std::stoi(std::string(f[1]));
    samples.push_back(std::move(s));
  }
  ASSERT_GT(samples.size(), 20u);

  std::mutex mu;
  std::vector<std::string> mismatches;
  std::atomic<size_t> next{0};
  int textsCompared = 0;
  auto worker = [&] {
    for (size_t i; (i = next++) < samples.size();) {
      const Sample& s = samples[i];
      std::string cursor = s.file + ":" + std::to_string(s.offset);
      base::ProcessResult r = run(KORVANA_BIN, {"type", "-cursor", cursor, "-def", "-info", "-use", pkg}, at);
      std::vector<std::string_view> out = base::split(base::trimSuffix(r.stdoutText, "\n"), "\n");
      std::string expectUses = base::replaceAll(s.uses, ",", "\n");
      std::string got = r.stdoutText;
      std::lock_guard<std::mutex> lock(mu);
      if (!r.success || out.size() < 2) {
        mismatches.push_back(cursor + ": no answer: " + r.stderrText + got);
        continue;
      }
      std::string def(out[0]), uses;
      for (size_t k = 2; k < out.size(); k++) uses += (k > 2 ? "\n" : "") + std::string(out[k]);
      if (def != s.def) mismatches.push_back(cursor + ": -def " + def + ", go/types " + s.def);
      if (uses != expectUses) mismatches.push_back(cursor + ": -use differs for " + s.text);
      // Predeclared types read "type int int" here; go/types now writes "type int".
      bool predeclaredType = s.def == "-" && base::hasPrefix(s.text, "type ");
      bool plain = !base::hasPrefix(s.text, "field ") && !base::hasPrefix(s.text, "builtin ") && !predeclaredType &&
                   formsAgree(s.text);
      if (plain) {
        textsCompared++;
        if (out[1] != s.text) mismatches.push_back(cursor + ": -info " + std::string(out[1]) + ", go/types " + s.text);
      }
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; t++) threads.emplace_back(worker);
  for (std::thread& t : threads) t.join();
  for (const std::string& m : mismatches) ADD_FAILURE() << m;
  std::printf("%s: %zu identifiers, %zu disagree (texts compared: %d)\n", pkg.c_str(), samples.size(),
              mismatches.size(), textsCompared);
}

TEST_P(TypeQueryOracle, AgreesWithGoTypes) {
  const auto& [pkg, every, dir] = GetParam();
  base::Result<std::string> go = base::lookPath("go");
  if (!go.ok()) GTEST_SKIP() << "no go tool";
  Place gopath{gopathEnv(dir), ""};
  agreesWithGoTypes(pkg,
                    run(*go, {"run", std::string(KORVANA_SOURCE_DIR) + "/tests/oracle/typequery/main.go", pkg,
                              std::to_string(every)}, gopath),
                    gopath);
}

INSTANTIATE_TEST_SUITE_P(Packages, TypeQueryOracle,
                         ::testing::Values(Target{"strings", 25}, Target{"net/url", 25}, Target{"encoding/json", 60},
                                           Target{"sort", 20}, Target{"github.com/google/go-cmp/cmp", 60},
                                           Target{"aliases", 1, KORVANA_SOURCE_DIR "/tests/testdata/typealias"}));

// The module corpus: packages of the corpus modules, queried in the corpus'
// main module (module mode, its build list), against the oracle run there
// (locating them by one go list run).
// A module whose go line is newer than the root is left out, as the go
// command refuses to build it.
class TypeQueryModuleOracle : public ::testing::TestWithParam<std::pair<std::string, int>> {};

TEST_P(TypeQueryModuleOracle, AgreesWithGoTypes) {
  const auto& [pkg, every] = GetParam();
  const modcorpus::Corpus& mc = modcorpus::corpus();
  if (!mc.missing.empty()) GTEST_SKIP() << mc.missing;
  for (const modcorpus::Module& m : mc.modules)
    if ((pkg == m.path || base::hasPrefix(pkg, m.path + "/")) && m.goMinor > base::goroot::minorInUse())
      GTEST_SKIP() << m.path << " needs go 1." << m.goMinor;
  // The oracle is built outside the corpus module, then run inside it.
  std::string oracle = std::string(KORVANA_CORPUS_BUILD) + "/typequery_oracle";
  base::ProcessResult built =
      run(base::goroot::inUse() + "/bin/go", {"build", "-o", oracle, "main.go"},
          Place{{"GO111MODULE=off", "GOFLAGS="}, std::string(KORVANA_SOURCE_DIR) + "/tests/oracle/typequery"});
  ASSERT_TRUE(built.success) << built.failure << built.stderrText;
  Place inModule{modcorpus::env(mc), mc.main};
  agreesWithGoTypes(pkg, run(oracle, {"-modules", pkg, std::to_string(every)}, inModule), inModule);
}

INSTANTIATE_TEST_SUITE_P(Modules, TypeQueryModuleOracle,
                         ::testing::Values(std::make_pair(std::string("github.com/samber/lo"), 60),
                                           std::make_pair(std::string("go.uber.org/zap"), 40),
                                           std::make_pair(std::string("github.com/tidwall/gjson"), 40),
                                           std::make_pair(std::string("github.com/go-chi/chi/v5"), 20)),
                         [](const ::testing::TestParamInfo<std::pair<std::string, int>>& info) {
                           std::string n = info.param.first.substr(info.param.first.find('/') + 1);
                           for (char& ch : n)
                             if (ch == '/' || ch == '.' || ch == '-') ch = '_';
                           return n;
                         });

}  // namespace
