// api std in one and in all built-in contexts: every line well formed; the
// Go 1.0 API of the Go root (api/go1.txt) found in our multi-context listing
// except where a declaration changed since or the listing rules explain the
// difference; the root's later api files (go1.N.txt, next/) compared in the
// notation of the root's API checker, with every package they name walked
// and every generic declaration found. Generic packages of the workspace
// walk cleanly and list every exported generic declaration.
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

// "pkg p, type T func(" of the declaration of a function type, else "".
std::string funcTypePrefix(const std::string& key) {
  size_t f = key.find(" func(");
  if (key.find(", type ") == std::string::npos || f == std::string::npos) return "";
  return key.substr(0, f + 6);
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
    for (const auto& [key, ctxs] : where)
      if (std::string p = funcTypePrefix(key); !p.empty()) funcTypes.insert(p);
    for (const std::string& c : contexts)
      if (ports.count(portOf(c))) referenced.insert(c);
  }
  bool has(const std::string& key) const { return where.count(key) != 0; }
  // A declaration of a function type that we list with other parameter
  // names (ours keeps the source's, the checker writes none).
  bool hasFuncType(const std::string& key) const {
    std::string p = funcTypePrefix(key);
    return !p.empty() && funcTypes.count(p) != 0;
  }
  std::set<std::string> funcTypes;  // "pkg p, type T func(" prefixes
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
    if (ours.hasFuncType(a.key)) {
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

// The split of a bracketed list at its top-level commas.
std::vector<std::string> topLevelParts(const std::string& list) {
  std::vector<std::string> out;
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < list.size(); i++) {
    char c = list[i];
    if (c == '[' || c == '(' || c == '{') depth++;
    if (c == ']' || c == ')' || c == '}') depth--;
    if (c == ',' && depth == 0) {
      out.push_back(list.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(list.substr(start));
  for (std::string& p : out) {
    while (!p.empty() && p.front() == ' ') p.erase(0, 1);
    while (!p.empty() && p.back() == ' ') p.pop_back();
  }
  return out;
}

// The bracket closing the one opened at open, or npos.
size_t closingBracket(const std::string& s, size_t open) {
  int depth = 0;
  for (size_t i = open; i < s.size(); i++) {
    if (s[i] == '[') depth++;
    if (s[i] == ']' && --depth == 0) return i;
  }
  return std::string::npos;
}

// A feature key of ours in the notation of the Go root's API checker: type
// parameters numbered $0, $1, ... in declaration order, each with its own
// constraint, any written as interface{}, and a constraint that is no
// interface or named type wrapped as interface{ C }. The parameters of a
// method are those its receiver names.
std::string checkerNotation(const std::string& key) {
  static const std::regex anyWord(R"(\bany\b)");
  static const std::regex decl(R"(, (func|type) \w+\[)"), recv(R"(, method \(\*?\w+\[)");
  std::string s = key;
  std::smatch m;
  bool isMethod = false;
  if (!std::regex_search(s, m, decl)) {
    if (!std::regex_search(s, m, recv)) return std::regex_replace(s, anyWord, "interface{}");
    isMethod = true;
  }
  size_t open = m.position(0) + m.length(0) - 1, close = closingBracket(s, open);
  if (close == std::string::npos) return s;
  std::vector<std::string> names, constraints;
  for (const std::string& part : topLevelParts(s.substr(open + 1, close - open - 1))) {
    size_t sp = part.find(' ');
    names.push_back(isMethod ? part : part.substr(0, sp));
    constraints.push_back(isMethod || sp == std::string::npos ? "" : part.substr(sp + 1));
  }
  // "K, V any": a name without a constraint takes the next one's.
  for (size_t i = constraints.size(); i-- > 1;)
    if (constraints[i - 1].empty()) constraints[i - 1] = constraints[i];
  auto renumber = [&](std::string t) {
    // "...E" is E, not a selector's E.
    t = replaceAll(t, "...", "\x01");
    for (size_t i = 0; i < names.size(); i++) {
      std::regex name("(^|[^\\w.$])" + names[i] + "\\b");
      t = std::regex_replace(t, name, "$1$$" + std::to_string(i));
    }
    return std::regex_replace(replaceAll(t, "\x01", "..."), anyWord, "interface{}");
  };
  static const std::regex namedOrInterface(R"(^(\$?\w+(\.\w+)?(\[.*\])?|interface\{.*\}|comparable)$)");
  std::string params;
  for (size_t i = 0; i < names.size(); i++) {
    if (i) params += ", ";
    params += "$" + std::to_string(i);
    if (isMethod) continue;
    std::string c = renumber(constraints[i]);
    if (!std::regex_match(c, namedOrInterface)) c = "interface{ " + c + " }";
    params += " " + c;
  }
  return renumber(s.substr(0, open)) + "[" + params + "]" + renumber(s.substr(close + 1));
}

// The lines of the root's api files after go1.txt: every later release's
// go1.N.txt and the next release's next/*.txt. Lines the walker writes in
// no form are left out: deprecation notes and constant values (the walker
// writes a constant's type).
std::map<std::string, std::vector<std::string>> laterApiFiles() {
  std::map<std::string, std::vector<std::string>> out;
  static const std::regex later(R"(^go1\.\d+\.txt$)"), issue(R"( #\d+$)");
  for (const std::string& dir : {goroot() + "/api", goroot() + "/api/next"}) {
    if (!fs::is_directory(dir)) continue;
    for (const auto& e : fs::directory_iterator(dir)) {
      std::string name = e.path().filename().string();
      bool next = dir.size() > 5 && dir.compare(dir.size() - 5, 5, "/next") == 0;
      if (!(next ? e.path().extension() == ".txt" : std::regex_match(name, later))) continue;
      std::ifstream in(e.path());
      for (std::string l; std::getline(in, l);) {
        if (l.rfind("pkg ", 0) != 0 || l.find(" //deprecated") != std::string::npos || l.find(" = ") != std::string::npos)
          continue;
        l = std::regex_replace(l, issue, "");
        while (!l.empty() && l.back() == ' ') l.pop_back();
        out[(next ? "next/" : "") + name].push_back(l);
      }
    }
  }
  return out;
}

TEST(ApiCorpus, CheckerNotation) {
  const std::pair<const char*, const char*> cases[] = {
      {"pkg cmp, func Compare[T Ordered](T, T) int", "pkg cmp, func Compare[$0 Ordered]($0, $0) int"},
      {"pkg iter, func Pull2[K, V any](Seq2[K, V]) (func() (K, V, bool), func())",
       "pkg iter, func Pull2[$0 interface{}, $1 interface{}](Seq2[$0, $1]) (func() ($0, $1, bool), func())"},
      {"pkg maps, func Keys[Map ~map[K]V, K comparable, V any](Map) iter.Seq[K]",
       "pkg maps, func Keys[$0 interface{ ~map[$1]$2 }, $1 comparable, $2 interface{}]($0) iter.Seq[$1]"},
      {"pkg slices, func Sort[S ~[]E, E cmp.Ordered](S)",
       "pkg slices, func Sort[$0 interface{ ~[]$1 }, $1 cmp.Ordered]($0)"},
      {"pkg sync/atomic, method (*Pointer[T]) Swap(*T) *T", "pkg sync/atomic, method (*Pointer[$0]) Swap(*$0) *$0"},
      {"pkg sync/atomic, type Pointer[T any] struct", "pkg sync/atomic, type Pointer[$0 interface{}] struct"},
      {"pkg p, type Num[T int | float64] struct, V T", "pkg p, type Num[$0 interface{ int | float64 }] struct, V $0"},
      {"pkg p, func F(any, x.T) any", "pkg p, func F(interface{}, x.T) interface{}"},
      {"pkg slices, func Insert[S ~[]E, E any](S, int, ...E) S",
       "pkg slices, func Insert[$0 interface{ ~[]$1 }, $1 interface{}]($0, int, ...$1) $0"},
      {"pkg p, func G[T x.T](T) x.T", "pkg p, func G[$0 x.T]($0) x.T"},
  };
  for (const auto& [ours, checker] : cases) EXPECT_EQ(checkerNotation(ours), checker) << ours;
}

// The later api files against our listing: each line found, or in a
// context we do not walk, or in except.txt, or explained by a rule of the
// listing. Every package they name is walked, every generic declaration
// found; the other differences are reported.
TEST(ApiCorpus, StdAllContextsHoldsTheLaterAPIs) {
  cmdtest::Run r = api({"-default_ctx=false", "std"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> got;
  for (const std::string& l : lines(r.out)) got.push_back(checkerNotation(l));
  Listing ours(got, rootPorts());
  std::set<std::string> packages;
  for (const auto& [key, ctxs] : ours.where) packages.insert(key.substr(4, key.find(',') - 4));
  std::set<std::string> excepted = exceptLines();
  static const std::regex emptyIface(R"(, type (\w+(\[.*\])?) interface \{\}$)");
  // The rules of the listing that explain a line written otherwise: an
  // empty interface type declared as any, a function type declaration with
  // its parameter names, and struct{} at a line's end, which the checker of
  // some releases cut to struct.
  auto explained = [&](const ApiLine& a) {
    if (ours.holds(std::regex_replace(a.key, emptyIface, ", type $1 interface{}"), a.ctx)) return true;
    if (ours.hasFuncType(a.key)) return true;
    return a.key.size() > 7 && a.key.compare(a.key.size() - 7, 7, " struct") == 0 && ours.holds(a.key + "{}", a.ctx);
  };
  size_t total = 0, found = 0, byRule = 0, generic = 0;
  std::set<std::string> named, missingGeneric;
  for (const auto& [file, apiLines] : laterApiFiles()) {
    size_t fileFound = 0, gone = 0, except = 0, fileRule = 0;
    std::vector<std::string> missing;
    for (const std::string& line : apiLines) {
      ApiLine a = splitLine(line);
      if (ours.holds(a.key, a.ctx)) fileFound++;
      else if (!a.ctx.empty() && !ours.referenced.count(a.ctx)) {
        gone++;
        continue;
      } else if (excepted.count(normalize(line))) {
        except++;
        continue;
      } else if (explained(a)) fileRule++;
      else {
        missing.push_back(line);
        if (line.find("[$0") != std::string::npos) missingGeneric.insert(line);
      }
      total++;
      generic += line.find("[$0") != std::string::npos;
      named.insert(a.key.substr(4, a.key.find(',') - 4));
    }
    found += fileFound, byRule += fileRule;
    std::cout << file << ": " << fileFound << " of " << apiLines.size() - gone - except << " found, " << fileRule
              << " by the listing's rules (" << gone << " of contexts we do not walk, " << except
              << " in except.txt)\n";
    for (const std::string& l : missing) std::cout << "  missing: " << l << "\n";
  }
  std::cout << "later api files: " << found << " of " << total << " found, " << byRule << " by the listing's rules, "
            << total - found - byRule << " missing; generic declarations " << generic - missingGeneric.size()
            << " of " << generic << "\n";
  EXPECT_GT(total, 0u);
  for (const std::string& p : named) EXPECT_TRUE(packages.count(p)) << "package " << p << " not listed";
  for (const std::string& l : missingGeneric) ADD_FAILURE() << "generic declaration missing: " << l;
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
