// astview over every package directory of the Go root, all files of a
// directory in one run: status 0, and an outline whose records are well
// formed and whose positions point at what they name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "../cmd/astview_check.h"
#include "base/process.h"
#include "base/unicode.h"
#include "base/utf8.h"
#include "gosrc/token.h"

namespace fs = std::filesystem;

namespace {

std::string goroot() {
  const char* env = std::getenv("GOROOT");
  return env != nullptr && *env ? env : KORVANA_GOROOT;
}

// Directory → its .go files, sorted; testdata directories included (their
// deliberately broken files must still outline).
std::map<std::string, std::vector<std::string>> packageDirs(const std::string& root) {
  std::map<std::string, std::vector<std::string>> dirs;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const fs::path& p = it->path();
    if (!it->is_regular_file() || p.extension() != ".go") continue;
    dirs[p.parent_path().string()].push_back(p.filename().string());
  }
  for (auto& [dir, files] : dirs) std::sort(files.begin(), files.end());
  return dirs;
}

// Where the parser finds no identifier it needs (a keyword, or a character
// that cannot start one, in a file with syntax errors), it stands in "_"
// for it at that place, as go/parser does; the outline names that "_".
bool standInForMissingName(const std::string& problem) {
  const std::string lead = " is at \"", tail = "\", want \"_\"";
  size_t at = problem.find(lead), end = problem.find(tail);
  if (at == std::string::npos || end == std::string::npos || end < at) return false;
  std::string text = problem.substr(at + lead.size(), end - at - lead.size());
  base::utf8::Decoded d = base::utf8::decodeRune(text);
  if (d.size == 0) return false;
  if (d.r != '_' && !base::unicode::isLetter(d.r)) return !base::unicode::isDigit(d.r);
  size_t n = 0;
  while (n < text.size() && (std::isalnum(static_cast<unsigned char>(text[n])) || text[n] == '_')) n++;
  return gosrc::isKeyword(text.substr(0, n));
}

// Runs astview on every directory of the tree and checks each outline.
void checkTree(const std::string& src, const char* label) {
  auto dirs = packageDirs(src);
  int failures = 0, files = 0, records = 0, positions = 0, adjusted = 0;
  std::vector<std::string> badExprDirs;
  for (const auto& [dir, names] : dirs) {
    base::ProcessSpec spec;
    spec.path = KORVANA_BIN;
    spec.args = {"astview"};
    spec.args.insert(spec.args.end(), names.begin(), names.end());
    spec.dir = dir;
    spec.captureStdout = spec.captureStderr = true;
    spec.stdinText = "";
    base::ProcessResult r = base::runProcess(spec);
    files += static_cast<int>(names.size());
    if (r.exitCode != 0 || !r.stderrText.empty()) {
      ADD_FAILURE() << dir << ": status " << r.exitCode << " " << r.stderrText.substr(0, 300);
      failures++;
      continue;
    }
    astviewcheck::Report rep = astviewcheck::Checker(names, dir).check(r.stdoutText);
    records += rep.records;
    positions += rep.positions;
    adjusted += rep.adjusted;
    if (rep.badExprs > 0 && dir.find("/testdata") == std::string::npos) badExprDirs.push_back(dir);
    std::erase_if(rep.problems, standInForMissingName);
    if (!rep.problems.empty()) {
      failures++;
      std::string msg;
      for (const std::string& p : rep.problems) msg += "  " + p + "\n";
      ADD_FAILURE() << dir << ":\n" << msg;
    }
  }
  std::printf(
      "astview corpus %s: %zu directories, %d files, %d records, %d positions (%d moved by //line directives), "
      "%d failing directories\n",
      label, dirs.size(), files, records, positions, adjusted, failures);
  // Type texts of valid code are always expressible.
  for (const std::string& d : badExprDirs) ADD_FAILURE() << d << ": a type text holds (bad expr)";
}

TEST(AstviewCorpus, GoRoot) {
  std::string src = goroot() + "/src/";
  ASSERT_GT(packageDirs(src).size(), 100u) << "no Go root at " << src;
  checkTree(src, "Go root");
}

// The third-party sources installed as a GOPATH workspace, when present.
TEST(AstviewCorpus, Gocode) {
  const std::string src = "/usr/share/gocode/src/";
  if (!fs::is_directory(src)) GTEST_SKIP() << "no " << src;
  checkTree(src, "gocode");
}

}  // namespace
