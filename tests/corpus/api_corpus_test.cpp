// api std in one and in all built-in contexts: every line well formed, and
// the Go 1.0 API of the Go root (api/go1.txt) found in our multi-context
// listing except where a declaration changed since or the listing rules
// explain the difference. Generic packages of the workspace walk cleanly and
// list every exported generic declaration.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "run_tool.h"

namespace fs = std::filesystem;

namespace {

std::string goroot() {
  base::ProcessSpec spec;
  spec.path = "/bin/sh";
  spec.args = {"-c", "go env GOROOT"};
  spec.captureStdout = true;
  std::string out = base::runProcess(spec).stdoutText;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

cmdtest::Run api(std::vector<std::string> args, std::vector<std::string> env = {}) {
  args.insert(args.begin(), "api");
  cmdtest::Options opt;
  opt.dir = fs::temp_directory_path().string();
  opt.env = {"GOFLAGS=", "GO111MODULE=off"};
  opt.env.insert(opt.env.end(), env.begin(), env.end());
  return cmdtest::runTool(args, opt);
}

// pkg <path>[ (<context>)], then a constant, variable, type, member,
// function or method feature.
const std::regex wellFormed(
    R"(^pkg [A-Za-z0-9_./-]+( \([a-z0-9]+-[a-z0-9]+(-cgo)?\))?, )"
    R"((const \w+ [^ ].*|var \w+ [^ ].*|func \w+(\[.+\])?\(.*|method \(\*?\w+(\[.+\])?\) \w+\(.*|)"
    R"(type \w+(\[.+\])? (struct|interface)(, .+)?|type \w+(\[.+\])? interface \{.*\}|type \w+(\[.+\])? [^ ].*)$)");

void checkWellFormed(const std::vector<std::string>& got) {
  size_t bad = 0;
  for (const std::string& l : got) {
    if (std::regex_match(l, wellFormed) && l.find('\t') == std::string::npos) continue;
    if (++bad <= 20) ADD_FAILURE() << "malformed: " << l;
  }
  EXPECT_EQ(bad, 0u);
}

TEST(ApiCorpus, StdSingleContext) {
  cmdtest::Run r = api({"std"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> got = lines(r.out);
  EXPECT_GT(got.size(), 10000u);
  checkWellFormed(got);
  // Only the default context: no context tags.
  for (const std::string& l : got) ASSERT_EQ(l.find(") ,"), std::string::npos) << l;
}

std::string normalize(std::string s) {
  static const std::regex u8(R"(\buint8\b)"), i32(R"(\bint32\b)");
  s = std::regex_replace(s, u8, "byte");
  return std::regex_replace(s, i32, "rune");
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  for (size_t i = s.find(from); i != std::string::npos; i = s.find(from, i + to.size())) s.replace(i, from.size(), to);
  return s;
}

// One line of a listing or of an api file: "pkg p[ (ctx)], feature".
struct ApiLine {
  std::string key;  // "pkg p, feature", normalized
  std::string ctx;  // empty: every context
};

ApiLine splitLine(const std::string& line) {
  static const std::regex tagged(R"(^(pkg [^ ,]+) \(([^)]*)\)(,.*)$)");
  std::smatch m;
  if (std::regex_match(line, m, tagged)) return {normalize(m[1].str() + m[3].str()), m[2].str()};
  return {normalize(line), ""};
}

// The ports of the Go root in use, "goos-goarch" as its toolchain lists them.
std::set<std::string> rootPorts() {
  base::ProcessSpec spec;
  spec.path = goroot() + "/bin/go";
  spec.args = {"tool", "dist", "list"};
  spec.captureStdout = true;
  std::set<std::string> out;
  for (std::string l : lines(base::runProcess(spec).stdoutText)) out.insert(replaceAll(l, "/", "-"));
  return out;
}

std::string portOf(const std::string& ctx) {
  return ctx.size() > 4 && ctx.compare(ctx.size() - 4, 4, "-cgo") == 0 ? ctx.substr(0, ctx.size() - 4) : ctx;
}

// Our multi-context listing: each feature with the contexts it holds in.
struct Listing {
  std::map<std::string, std::set<std::string>> where;  // empty set: everywhere
  std::set<std::string> contexts;
  // The contexts that a line of the root's api files can speak for: ours
  // whose port the root still has.
  std::set<std::string> referenced;

  explicit Listing(const std::vector<std::string>& got, const std::set<std::string>& ports) {
    std::set<std::string> untagged;
    for (const std::string& l : got) {
      ApiLine a = splitLine(l);
      if (a.ctx.empty()) untagged.insert(a.key);
      else where[a.key].insert(a.ctx), contexts.insert(a.ctx);
    }
    for (const std::string& k : untagged) where[k].clear();
    for (const std::string& c : contexts)
      if (ports.count(portOf(c))) referenced.insert(c);
  }
  bool has(const std::string& key) const { return where.count(key) != 0; }
  // An untagged api line holds in every referenced context; a tagged one in
  // its own.
  bool holds(const std::string& key, const std::string& ctx) const {
    auto it = where.find(key);
    if (it == where.end()) return false;
    if (it->second.empty()) return true;
    if (!ctx.empty()) return it->second.count(ctx) != 0;
    return std::includes(it->second.begin(), it->second.end(), referenced.begin(), referenced.end());
  }
};

// The lines of the root's except.txt: features its API checker lets
// disappear.
std::set<std::string> exceptLines() {
  std::set<std::string> out;
  std::ifstream in(goroot() + "/api/except.txt");
  for (std::string l; std::getline(in, l);)
    if (l.rfind("pkg ", 0) == 0) out.insert(normalize(l));
  return out;
}

TEST(ApiCorpus, StdAllContextsHoldsTheGo1API) {
  cmdtest::Run r = api({"-default_ctx=false", "std"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> got = lines(r.out);
  checkWellFormed(got);
  std::set<std::string> ports = rootPorts();
  ASSERT_FALSE(ports.empty()) << "no port list from the Go root's go tool dist list";
  Listing ours(got, ports);
  std::set<std::string> funcTypes;  // "pkg p, type T func(" prefixes
  for (const auto& [key, ctxs] : ours.where) {
    size_t f = key.find(" func(");
    if (key.find(", type ") != std::string::npos && f != std::string::npos) funcTypes.insert(key.substr(0, f + 6));
  }
  std::set<std::string> excepted = exceptLines();

  std::ifstream in(goroot() + "/api/go1.txt");
  ASSERT_TRUE(in) << "no api/go1.txt in the Go root";

  // Packages whose Go 1.0 declarations changed since (beyond what except.txt
  // lists), or whose lines differ for a reason of the listing rules: how many
  // of their lines may be missing, and why.
  struct Changed {
    size_t lines;
    const char* why;
  };
  const std::map<std::string, Changed> changed = {
      {"syscall", {23, "per-platform declarations regenerated (FreeBSD 12 structures, Windows sizes written as constants)"}},
      {"os", {4, "FileInfo, FileMode and PathError are aliases of io/fs since Go 1.16"}},
      {"io/ioutil", {2, "signatures written with fs.FileInfo and fs.FileMode"}},
      {"archive/zip", {7, "signatures written with fs.FileInfo and fs.FileMode"}},
      {"go/parser", {1, "ParseDir filters fs.FileInfo"}},
      {"net/http", {4, "File uses fs.FileInfo; DefaultServeMux is &defaultServeMux (names resolve through values only); "
                   "ErrLineTooLong comes from an internal package"}},
      {"net/http/httputil", {1, "ErrLineTooLong comes from an internal package"}},
      {"crypto/ecdsa", {12, "methods promoted from elliptic.Curve: only types of the same package promote"}},
      {"os/exec", {8, "methods promoted from *os.ProcessState: only types of the same package promote"}},
      {"debug/elf", {4, "ReadAt promoted from io.ReaderAt (same-package promotion only); Ident is [EI_NIDENT]byte"}},
      {"debug/macho", {2, "ReadAt promoted from io.ReaderAt: only types of the same package promote"}},
      {"debug/pe", {1, "ReadAt promoted from io.ReaderAt: only types of the same package promote"}},
      {"image/draw", {1, "embedded image.Image methods keep image's own unqualified texts"}},
      {"math/big", {1, "MaxBase is an expression of char and int constants (priority rule)"}},
      {"runtime", {1, "MemStats.BySize's element struct prints over several lines (newline rule)"}},
      {"unicode", {1, "UpperLower is MaxRune + 1 (priority rule gives ideal-int)"}},
  };

  size_t total = 0, found = 0, goneContext = 0, anyText = 0, funcNames = 0, except = 0;
  std::map<std::string, size_t> explained;
  std::vector<std::string> unexplained;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("pkg ", 0) != 0) continue;
    total++;
    ApiLine a = splitLine(line);
    if (ours.holds(a.key, a.ctx)) {
      found++;
      continue;
    }
    // A context whose port the root no longer has (or that we do not walk)
    // is no reference for its lines.
    if (!a.ctx.empty() && !ours.referenced.count(a.ctx)) {
      goneContext++;
      continue;
    }
    // The empty interface is written as any in today's sources.
    std::string k = replaceAll(a.key, "interface{}", "any");
    static const std::regex emptyIface(R"(, type (\w+) interface \{\}$)");
    if (ours.holds(k, a.ctx) || ours.holds(std::regex_replace(k, emptyIface, ", type $1 any"), a.ctx)) {
      anyText++;
      continue;
    }
    // Type declarations of function types keep their parameter names.
    size_t f = a.key.find(" func(");
    if (a.key.find(", type ") != std::string::npos && f != std::string::npos && funcTypes.count(a.key.substr(0, f + 6))) {
      funcNames++;
      continue;
    }
    // Features the root's API checker lets disappear.
    if (excepted.count(normalize(line))) {
      except++;
      continue;
    }
    std::string pkg = a.key.substr(4, a.key.find(',') - 4);
    if (changed.count(pkg)) {
      explained[pkg]++;
      continue;
    }
    unexplained.push_back(line);
  }
  std::cout << "go1.txt: " << found << " of " << total << " lines found as they are; " << goneContext
            << " of contexts whose port the root lacks, " << anyText << " written with any, " << funcNames
            << " function types with parameter names, " << except << " in except.txt\n";
  for (const auto& [pkg, count] : explained) {
    std::cout << "  " << pkg << ": " << count << " lines (" << changed.at(pkg).why << ")\n";
    EXPECT_LE(count, changed.at(pkg).lines) << pkg << " misses more go1.txt lines than its changes explain";
  }
  EXPECT_GT(total, 25000u);
  for (size_t i = 0; i < unexplained.size() && i < 40; i++) ADD_FAILURE() << "missing: " << unexplained[i];
  EXPECT_TRUE(unexplained.empty()) << unexplained.size() << " lines of go1.txt missing without explanation";
}

// Every exported generic function and type of the workspace's generic
// packages, found by their declaration lines in the source.
TEST(ApiCorpus, GenericPackagesOfTheWorkspace) {
  const std::string gopath = "/usr/share/gocode";
  const std::string dir = gopath + "/src/golang.org/x/exp";
  if (!fs::is_directory(dir)) GTEST_SKIP() << "golang-golang-x-exp-dev is not installed";
  static const std::regex decl(R"(^(func|type) ([A-Z]\w*)\[)");
  size_t checked = 0;
  for (const char* pkg : {"constraints", "maps", "slices"}) {
    SCOPED_TRACE(pkg);
    cmdtest::Run r = api({std::string("golang.org/x/exp/") + pkg}, {"GOPATH=" + gopath});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> got = lines(r.out);
    EXPECT_FALSE(got.empty());
    checkWellFormed(got);
    for (const auto& e : fs::directory_iterator(dir + "/" + pkg)) {
      std::string name = e.path().filename().string();
      if (e.path().extension() != ".go" || name.find("_test.go") != std::string::npos) continue;
      std::ifstream src(e.path());
      for (std::string l; std::getline(src, l);) {
        std::smatch m;
        if (!std::regex_search(l, m, decl)) continue;
        std::string want = std::string(", ") + m[1].str() + " " + m[2].str() + "[";
        bool seen = false;
        for (const std::string& g : got) seen = seen || g.find(want) != std::string::npos;
        EXPECT_TRUE(seen) << want;
        checked++;
      }
    }
  }
  EXPECT_GT(checked, 20u);
}

}  // namespace
