// The build context's record of every directory that holds Go files under
// the Go root (its src and test trees) and /usr/share/gocode, testdata trees with their deliberately
// broken files included, against go/build's (printed by tests/oracle/build),
// for the host and for windows/386 without cgo. Only the synopsis may
// differ, as pkgs_compare.h explains.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "base/fs.h"
#include "base/process.h"
#include "base/quote.h"
#include "describe_package.h"
#include "pkgs_compare.h"

namespace fs = std::filesystem;

namespace {

// Compares two readings of the same Go directories: the in-process record from
// gobuildtest::describe and the block printed by a Go helper, the oracle, which each test first
// compiles with the root's own go command. Directories travel as "dir:" arguments in batches, and
// that argument string is also the key that pairs the helper's block with our record. The first
// test takes existing directories under two environments; the second writes randomly edited copies
// of Go files into a temporary workspace. Both sides must be given the same GOROOT, GOPATH and
// target settings, or the comparison means nothing.
const char* const gocode = "/usr/share/gocode";

// An empty GOROOT counts as unset, so the path compiled into the test is used for both.
std::string goroot() {
  const char* env = std::getenv("GOROOT");
  return env != nullptr && *env ? env : KORVANA_GOROOT;
}

// The set reduces a directory with many .go files to one entry and returns the paths sorted. A
// root that can't be opened gives an empty list instead of an exception, so callers check the
// size.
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
    // The newline before the next header stays with the current block, so the next block starts
    // exactly at its "== ". In "== dir:/a\nx\n== dir:/b\n" the match is at 11, end is 12, and the
    // first block is "== dir:/a\nx\n" with the key "dir:/a".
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
  // Splits a record into its unquoted Doc text and everything else. The remainder keeps the
  // newline that ended the Doc line, so the neighbouring lines don't run together.
  auto docLine = [](const std::string& b, std::string* rest) {
    size_t at = b.find("\nDoc=");
    size_t end = b.find('\n', at + 1);
    *rest = b.substr(0, at) + b.substr(end);
    auto doc = base::unquote(b.substr(at + 5, end - at - 5));
    return doc.ok() ? *doc : std::string("?");
  };
  std::string restA, restB;
  std::string a = docLine(ours, &restA), b = docLine(theirs, &restB);
  // A tolerated synopsis never hides another difference: the remaining lines must match exactly as
  // well.
  return restA == restB && pkgstest::docAccepted(a, b);
}

struct Config {
  const char* name;
  std::map<std::string, std::string> env;
};

// Builds tests/oracle/build with the go command of the root in use (not
// whichever go the PATH finds); "" when that fails.
std::string buildOracle() {
  // The process id keeps test processes running at the same time from overwriting each other's
  // binary.
  std::string oracle = (fs::temp_directory_path() / ("gobuild_oracle_" + std::to_string(getpid()))).string();
  base::ProcessSpec build;
  build.path = goroot() + "/bin/go";
  build.args = {"build", "-o", oracle, "main.go"};
  // main.go is named relative to this directory.
  build.dir = std::string(KORVANA_SOURCE_DIR) + "/tests/oracle/build";
  build.env = {"GO111MODULE=off", "GOFLAGS=", "GOROOT=" + goroot()};
  build.captureStdout = build.captureStderr = true;
  return base::runProcess(build).success ? oracle : "";
}

TEST(PkgsImportDirCorpus, AgreesWithGoBuild) {
  std::string oracle = buildOracle();
  ASSERT_NE(oracle, "");

  std::vector<std::string> dirs = goDirs(goroot() + "/src/");
  // The compiler's test tree is full of files that are wrong on purpose.
  for (const std::string& root : {goroot() + "/test/", std::string(gocode) + "/src/"}) {
    std::vector<std::string> more = goDirs(root);
    dirs.insert(dirs.end(), more.begin(), more.end());
  }
  // Missing roots yield empty lists, so without this floor the test could pass having compared
  // almost nothing.
  ASSERT_GT(dirs.size(), 500u);

  const Config configs[] = {
      {"host", {{"GOPATH", gocode}}},
      {"windows-386", {{"GOPATH", gocode}, {"GOOS", "windows"}, {"GOARCH", "386"}, {"CGO_ENABLED", "0"}}},
  };
  for (const Config& c : configs) {
    std::map<std::string, std::string> env = c.env;
    env["GOROOT"] = goroot();
    // Answers from the same map that is passed to the oracle, plus HOME from the process. Every
    // other variable reads as unset, so a GOOS or GOFLAGS in the caller's shell can't change our
    // side alone. The returned pointers refer to strings inside env, which must stay unmodified
    // while they are in use.
    gobuild::Context ctx = gobuild::contextFromEnv([&](const char* name) -> const char* {
      auto it = env.find(name);
      if (it != env.end()) return it->second.c_str();
      return std::string(name) == "HOME" ? std::getenv("HOME") : nullptr;
    });
    size_t agree = 0, docOnly = 0;
    // Batches bound the length of each command line; 320 directories would run as 150, 150 and 20.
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
        // Exact matches are tested first so that docOnly counts just the records accepted through
        // the synopsis rules.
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

// Files of the Go root with bytes inserted, deleted or cut off in their
// headers, each in a directory of its own: the errors and what is still
// read must be the toolchain's.
TEST(PkgsImportDirCorpus, DamagedHeadersAgreeWithGoBuild) {
  std::string oracle = buildOracle();
  ASSERT_NE(oracle, "");
  std::vector<std::string> sources;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(goroot() + "/src/", ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file() && it->path().extension() == ".go") sources.push_back(it->path().string());
  }
  // Directory iteration has no fixed order. Sorting lets the fixed seed pick the same files on
  // every run over an unchanged Go root.
  std::sort(sources.begin(), sources.end());
  ASSERT_GT(sources.size(), 1000u);
  // Fragments chosen to upset header scanning: import syntax, unclosed quotes and comments, bad
  // escapes, build constraints and cgo preambles.
  const std::vector<std::string> pieces = {
      "(", ")", ";", "\"", "`", "/*", "*/", "//", "\n", " ", "import", "package", ".", "_", ",", "x", "\xff", "\r",
      "\"C\"", "\t", "{", "1", "\xef\xbb\xbf", "\\", "\\x4", "\\u12", "\\U0011ffff", "\\777", "\\q", "@", "#",
      "\x01", "\xc3\xa9", "\xe2\x80\xa8", "'", "import \"", "//go:build linux\n", "// +build ignore\n\n",
      "/*\n#cgo CFLAGS: -I x\n*/\nimport \"C\"\n", "...", ".5", "018", "0x", "1e", "'ab'"};
  fs::path ws = fs::temp_directory_path() / ("gobuild_damaged_" + std::to_string(getpid()));
  fs::remove_all(ws);
  // A fixed seed makes failures repeatable. It must not be zero, because the xorshift steps below
  // would then yield zero forever.
  uint64_t seed = 0x9E3779B97F4A7C15ull;
  auto rnd = [&](uint64_t n) {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return n == 0 ? 0 : seed % n;
  };
  std::vector<std::string> args;
  for (int i = 0; i < 1500; i++) {
    auto text = base::readFile(sources[rnd(sources.size())]);
    ASSERT_TRUE(text.ok());
    std::string data = *text;
    // Edits fall between the start of the file and 20 bytes past the newline before the first
    // "func ", or anywhere if there is none. A match at 300 in a 1000-byte file gives 320.
    size_t header = std::min(data.size(), data.find("\nfunc ") == std::string::npos ? data.size()
                                                                                    : data.find("\nfunc ") + 20);
    for (uint64_t k = 0, edits = 1 + rnd(5); k < edits; k++) {
      // The header size isn't recomputed after an edit, so the position may lie beyond data that
      // has since shrunk; hence the clamping to data.size() below.
      size_t at = rnd(header + 1);
      // Of 20 values, 0 to 11 insert a piece, 12 to 16 delete up to 8 bytes, and 17 to 19 cut off
      // the rest of the file.
      uint64_t op = rnd(20);
      if (op < 12) data.insert(std::min(at, data.size()), pieces[rnd(pieces.size())]);
      else if (op < 17) data.erase(std::min(at, data.size()), 1 + rnd(8));
      else data.resize(std::min(at, data.size()));
    }
    fs::path dir = ws / "src" / ("m" + std::to_string(i));
    fs::create_directories(dir);
    ASSERT_FALSE(base::writeFile((dir / "a.go").string(), data));
    args.push_back("dir:" + dir.string());
  }
  gobuild::Context ctx = gobuild::Default();
  ctx.GOPATH = ws.string();
  size_t agree = 0, broken = 0;
  for (size_t i = 0; i < args.size(); i += 300) {
    base::ProcessSpec spec;
    spec.path = oracle;
    spec.args.assign(args.begin() + i, args.begin() + std::min(args.size(), i + 300));
    // The oracle gets the workspace and Go root held in ctx, so both sides resolve against the
    // same trees.
    spec.env = {"GOPATH=" + ws.string(), "GOROOT=" + ctx.GOROOT, "GO111MODULE=off"};
    spec.captureStdout = spec.captureStderr = true;
    base::ProcessResult r = base::runProcess(spec);
    ASSERT_TRUE(r.success) << r.stderrText;
    std::map<std::string, std::string> theirs = blocks(r.stdoutText);
    for (const std::string& arg : spec.args) {
      std::string ours = gobuildtest::describe(ctx, arg);
      if (theirs[arg].find("\nerr=<nil>\n") == std::string::npos) broken++;
      if (sameRecord(ours, theirs[arg])) agree++;
      else EXPECT_EQ(ours, theirs[arg]);
    }
  }
  std::printf("damaged headers: %zu of %zu directories agree with go/build (%zu of them with errors)\n", agree,
              args.size(), broken);
  fs::remove_all(ws);
  fs::remove(oracle);
}

}  // namespace
