// Every .go file of the Go root, of /usr/share/gocode and of the modules of
// the module corpus (outside testdata),
// formatted by us, must equal what gofmt prints for it; and the same after
// damaging the layout without changing the meaning. gofmt's outputs are
// cached in the build directory.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../base/go_oracle.h"
#include "../gosrc/go_root.h"
#include "gosrc/format.h"
#include "module_corpus.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void writeFile(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << data;
}

std::string shellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'') {
      q += "'\\''";
    } else {
      q += c;
    }
  }
  return q + "'";
}

// The Go root, the workspace and every module of the module corpus' build
// list (where the corpus set-up made it for this root).
std::vector<std::string> roots() {
  std::vector<std::string> out = {goroot::dir() + "/src", "/usr/share/gocode/src"};
  const modcorpus::Corpus& mc = modcorpus::corpus();
  if (!mc.missing.empty()) {
    static bool said = false;
    if (!said) std::printf("module corpus left out: %s\n", mc.missing.c_str());
    said = true;
  }
  for (const modcorpus::Module& m : mc.modules) out.push_back(m.dir);
  return out;
}

std::vector<std::string> corpusFiles() {
  std::vector<std::string> files;
  for (const std::string& root : roots()) {
    std::error_code ec;
    if (!fs::exists(root, ec)) continue;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
    for (; it != end; it.increment(ec)) {
      if (ec) break;
      const fs::directory_entry& e = *it;
      std::string name = e.path().filename().string();
      if (e.is_directory(ec) && !e.is_symlink(ec)) {
        if (name == "testdata") it.disable_recursion_pending();
        continue;
      }
      if (e.is_regular_file(ec) && !e.is_symlink(ec) && name.size() > 3 &&
          name.compare(name.size() - 3, 3, ".go") == 0) {
        files.push_back(e.path().string());
      }
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string cacheDir(const std::string& sub) {
  // One cache per toolchain: each root's gofmt answers for itself.
  std::string d = std::string(PRINT_CORPUS_CACHE) + "/" + goroot::version() + "/" + sub;
  fs::create_directories(d);
  return d;
}

std::string mangle(const std::string& path) {
  std::string m;
  for (char c : path) m += (c == '/') ? '%' : c;
  return m;
}

// Changes layout only: leading white space of code lines removed, runs of
// blanks and tabs in code squeezed to one blank, blank lines doubled.
// String and rune literals and comments are left as they are, since
// changing them would change the meaning (raw strings) or what gofmt does
// with the comment text.
std::string damage(const std::string& src) {
  enum State { Code, LineComment, BlockComment, Str, Rune, Raw } st = Code;
  std::string out;
  out.reserve(src.size());
  size_t i = 0;
  bool lineStart = true;
  while (i < src.size()) {
    char c = src[i];
    if (st == Code) {
      if (lineStart) {
        size_t j = i;
        while (j < src.size() && (src[j] == ' ' || src[j] == '\t')) j++;
        if (j < src.size() && src[j] == '\n') {
          out += "\n\n";  // a blank line, doubled
          i = j + 1;
          continue;
        }
        i = j;
        lineStart = false;
        continue;
      }
      if (c == ' ' || c == '\t') {
        while (i < src.size() && (src[i] == ' ' || src[i] == '\t')) i++;
        out += ' ';
        continue;
      }
      if (c == '\n') {
        out += c;
        i++;
        lineStart = true;
        continue;
      }
      if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
        st = LineComment;
      } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
        out += "/*";
        i += 2;
        st = BlockComment;
        continue;
      } else if (c == '"') {
        st = Str;
      } else if (c == '\'') {
        st = Rune;
      } else if (c == '`') {
        st = Raw;
      }
      out += c;
      i++;
      continue;
    }
    out += c;
    i++;
    switch (st) {
      case LineComment:
        if (c == '\n') {
          st = Code;
          lineStart = true;
        }
        break;
      case BlockComment:
        if (c == '*' && i < src.size() && src[i] == '/') {
          out += '/';
          i++;
          st = Code;
        }
        break;
      case Str:
      case Rune:
        if (c == '\\' && i < src.size()) {
          out += src[i++];
        } else if ((st == Str && c == '"') || (st == Rune && c == '\'')) {
          st = Code;
        } else if (c == '\n') {
          st = Code;
          lineStart = true;
        }
        break;
      case Raw:
        if (c == '`') st = Code;
        break;
      default:
        break;
    }
  }
  return out;
}

struct Outcome {
  int agree = 0;
  int total = 0;
  // gofmt itself rejects the file; after damage that happens to the two
  // scanner tests whose /*line*/ directives name columns that moved.
  int skipped = 0;
  std::vector<std::string> mismatches;
};

void report(const char* what, const Outcome& o) {
  std::printf("%s: %d of %d files agree with gofmt (%d skipped: gofmt rejects them)\n", what,
              o.agree, o.total, o.skipped);
  for (const std::string& m : o.mismatches) std::printf("  mismatch: %s\n", m.c_str());
}

TEST(PrintCorpus, EqualsGofmt) {
  std::vector<std::string> files = corpusFiles();
  ASSERT_GT(files.size(), 1000u) << "corpus not found";
  // gofmt -l names the files it would change (and reports the ones it
  // cannot parse); everything else is its own expected output.
  std::string dir = cacheDir("plain");
  std::string listPath = dir + "/gofmt-l.txt", errPath = dir + "/gofmt-l.err";
  // The cached answer holds for the set of files it was made for.
  std::string listing;
  for (const std::string& f : files) listing += f + "\n";
  std::string filesPath = dir + "/files.txt";
  if (!fs::exists(listPath) || readFile(filesPath) != listing) {
    writeFile(filesPath, listing);
    std::string cmd = shellQuote(goroot::tool("gofmt")) + " -l";
    // The trailing slash makes gofmt enter a root that is a symbolic link.
    for (const std::string& r : roots()) cmd += " " + shellQuote(r + "/");
    cmd += " 2>" + shellQuote(errPath);
    writeFile(listPath, go_oracle::output(cmd));
  }
  std::set<std::string> changed;
  for (const std::string& l : go_oracle::lines(readFile(listPath))) changed.insert(l);
  std::set<std::string> rejected;
  for (const std::string& l : go_oracle::lines(readFile(errPath))) {
    size_t colon = l.find(':');
    if (colon != std::string::npos) rejected.insert(l.substr(0, colon));
  }
  Outcome o;
  for (const std::string& f : files) {
    if (rejected.count(f)) {
      o.skipped++;
      continue;
    }
    o.total++;
    std::string src = readFile(f);
    std::string want = src;
    if (changed.count(f)) {
      std::string cached = dir + "/" + mangle(f);
      if (!fs::exists(cached)) writeFile(cached, go_oracle::output(shellQuote(goroot::tool("gofmt")) + " " + shellQuote(f)));
      want = readFile(cached);
    }
    auto got = gosrc::formatSource(src, f);
    if (got.ok() && *got == want) {
      o.agree++;
    } else {
      o.mismatches.push_back(f + (got.ok() ? "" : " (" + got.error().message() + ")"));
    }
  }
  report("print corpus", o);
  EXPECT_TRUE(o.mismatches.empty());
}

TEST(PrintCorpus, DamagedEqualsGofmt) {
  std::vector<std::string> files = corpusFiles();
  ASSERT_GT(files.size(), 1000u) << "corpus not found";
  std::string dir = cacheDir("damaged");
  // Damaged texts go to <n>.in; gofmt -w rewrites a copy <n>.go in place.
  std::vector<std::string> inputs(files.size());
  std::vector<size_t> todo;
  for (size_t i = 0; i < files.size(); i++) {
    inputs[i] = damage(readFile(files[i]));
    std::string base = dir + "/" + std::to_string(i);
    if (fs::exists(base + ".go") && fs::exists(base + ".in") && readFile(base + ".in") == inputs[i]) {
      continue;
    }
    writeFile(base + ".in", inputs[i]);
    writeFile(base + ".go", inputs[i]);
    fs::remove(base + ".rejected");
    todo.push_back(i);
  }
  for (size_t k = 0; k < todo.size(); k += 400) {
    std::string cmd = "cd " + shellQuote(dir) + " && " + shellQuote(goroot::tool("gofmt")) + " -w";
    for (size_t j = k; j < todo.size() && j < k + 400; j++) cmd += " " + std::to_string(todo[j]) + ".go";
    cmd += " 2>&1";
    // gofmt names the files it rejects in its error lines.
    for (const std::string& l : go_oracle::lines(go_oracle::output(cmd))) {
      size_t colon = l.find(':');
      if (colon != std::string::npos) {
        std::string name = l.substr(0, colon);
        if (name.size() > 3) writeFile(dir + "/" + name.substr(0, name.size() - 3) + ".rejected", "");
      }
    }
  }
  Outcome o;
  for (size_t i = 0; i < files.size(); i++) {
    std::string base = dir + "/" + std::to_string(i);
    if (fs::exists(base + ".rejected")) {
      o.skipped++;
      continue;
    }
    o.total++;
    std::string want = readFile(base + ".go");
    auto got = gosrc::formatSource(inputs[i], files[i]);
    if (got.ok() && *got == want) {
      o.agree++;
    } else {
      o.mismatches.push_back(files[i] + " (damaged: " + base + ".in)" +
                             (got.ok() ? "" : " " + got.error().message()));
    }
  }
  report("damaged print corpus", o);
  EXPECT_TRUE(o.mismatches.empty());
}

}  // namespace
