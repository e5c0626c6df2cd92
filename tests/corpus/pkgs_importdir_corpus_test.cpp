// The build context's record of every directory that holds Go files under
// the Go root (its src and test trees) and /usr/share/gocode, testdata trees with their deliberately
// broken files included, against go/build's (printed by tests/oracle/build),
// for the host and for windows/386 without cgo. Only the synopsis may
// differ, as pkgs_compare.h explains.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>

#include "base/process.h"
#include "base/quote.h"
#include "describe_package.h"
#include "pkgs_compare.h"

namespace fs = std::filesystem;

namespace {

const char* const gocode = "/usr/share/gocode";

std::string goroot() {
  const char* env = std::getenv("GOROOT");
  return env != nullptr && *env ? env : KORVANA_GOROOT;
}

std::vector<std::string> goDirs(const std::string& root) {
  std::set<std::string> dirs;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (ec) break;
    if (it->is_regular_file() && it->path().extension() == ".go") dirs.insert(it->path().parent_path().string());
  }
  return {dirs.begin(), dirs.end()};
}

// Splits the oracle's output into blocks by their "== " lines.
std::map<std::string, std::string> blocks(const std::string& text) {
  std::map<std::string, std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t next = text.find("\n== ", at);
    size_t end = next == std::string::npos ? text.size() : next + 1;
    std::string b = text.substr(at, end - at);
    out[b.substr(3, b.find('\n') - 3)] = b;
    at = end;
  }
  return out;
}

// Equal, or different only in a Doc line that the synopsis rules explain.
bool sameRecord(const std::string& ours, const std::string& theirs) {
  if (ours == theirs) return true;
  auto docLine = [](const std::string& b, std::string* rest) {
    size_t at = b.find("\nDoc=");
    size_t end = b.find('\n', at + 1);
    *rest = b.substr(0, at) + b.substr(end);
    auto doc = base::unquote(b.substr(at + 5, end - at - 5));
    return doc.ok() ? *doc : std::string("?");
  };
  std::string restA, restB;
  std::string a = docLine(ours, &restA), b = docLine(theirs, &restB);
  return restA == restB && pkgstest::docAccepted(a, b);
}

struct Config {
  const char* name;
  std::map<std::string, std::string> env;
};

TEST(PkgsImportDirCorpus, AgreesWithGoBuild) {
  std::string oracle = (fs::temp_directory_path() / ("gobuild_oracle_" + std::to_string(getpid()))).string();
  auto goPath = base::lookPath("go");
  ASSERT_TRUE(goPath.ok());
  base::ProcessSpec build;
  build.path = *goPath;
  build.args = {"build", "-o", oracle, "main.go"};
  build.dir = std::string(KORVANA_SOURCE_DIR) + "/tests/oracle/build";
  build.env = {"GO111MODULE=off", "GOFLAGS="};
  build.captureStdout = build.captureStderr = true;
  base::ProcessResult br = base::runProcess(build);
  ASSERT_TRUE(br.success) << br.stderrText;

  std::vector<std::string> dirs = goDirs(goroot() + "/src/");
  // The compiler's test tree is full of files that are wrong on purpose.
  for (const std::string& root : {goroot() + "/test/", std::string(gocode) + "/src/"}) {
    std::vector<std::string> more = goDirs(root);
    dirs.insert(dirs.end(), more.begin(), more.end());
  }
  ASSERT_GT(dirs.size(), 500u);

  const Config configs[] = {
      {"host", {{"GOPATH", gocode}}},
      {"windows-386", {{"GOPATH", gocode}, {"GOOS", "windows"}, {"GOARCH", "386"}, {"CGO_ENABLED", "0"}}},
  };
  for (const Config& c : configs) {
    std::map<std::string, std::string> env = c.env;
    env["GOROOT"] = goroot();
    gobuild::Context ctx = gobuild::contextFromEnv([&](const char* name) -> const char* {
      auto it = env.find(name);
      if (it != env.end()) return it->second.c_str();
      return std::string(name) == "HOME" ? std::getenv("HOME") : nullptr;
    });
    size_t agree = 0, docOnly = 0;
    for (size_t i = 0; i < dirs.size(); i += 150) {
      base::ProcessSpec spec;
      spec.path = oracle;
      for (size_t k = i; k < std::min(dirs.size(), i + 150); k++) spec.args.push_back("dir:" + dirs[k]);
      for (const auto& [k, v] : env) spec.env.push_back(k + "=" + v);
      spec.env.push_back("GO111MODULE=off");
      spec.captureStdout = spec.captureStderr = true;
      base::ProcessResult r = base::runProcess(spec);
      ASSERT_TRUE(r.success) << r.stderrText;
      std::map<std::string, std::string> theirs = blocks(r.stdoutText);
      for (const std::string& arg : spec.args) {
        std::string ours = gobuildtest::describe(ctx, arg);
        const std::string& want = theirs[arg];
        if (ours == want) {
          agree++;
        } else if (sameRecord(ours, want)) {
          agree++;
          docOnly++;
        } else {
          EXPECT_EQ(ours, want) << c.name;
        }
      }
    }
    std::printf("%s: %zu of %zu directories agree with go/build (%zu with the classic synopsis)\n", c.name, agree,
                dirs.size(), docOnly);
  }
  fs::remove(oracle);
}

}  // namespace
