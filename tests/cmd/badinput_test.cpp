// Bad input for every command: truncated, binary and huge files, invalid
// UTF-8 and NUL bytes, 100,000-deep nesting, empty files, directories where
// files belong, unreadable and looping paths, missing roots and cursor
// offsets outside the file.  Each case runs the built tool under a time
// bound and checks its status and message, that no signal or sanitizer
// report ended it, and that no fixture file changed unless writing it is
// the command's job.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/filepath.h"
#include "base/fs.h"
#include "base/process.h"
#include "base/quote.h"
#include "base/strings.h"
#include "re2/re2.h"
#include "run_bounded.h"

namespace {

using cmdtest::BoundedOptions;
using cmdtest::BoundedRun;
using cmdtest::runBounded;

constexpr int kBoundSeconds = 30;

// ---------------------------------------------------------------- inputs

enum class Kind {
  File,            // bad.go / bad.slide hold the input's text
  Dir,             // they are empty directories
  Missing,         // they do not exist
  LinkLoop,        // they are symbolic links to themselves
  DirLink,         // they are symbolic links to their own directory (a loop for walks that follow)
  UnreadableFile,  // mode 000 files
  UnreadableDir,   // mode 000 directories holding a Go file
};

bool needsPermissions(Kind k) { return k == Kind::UnreadableFile || k == Kind::UnreadableDir; }

struct Input {
  std::string name;
  Kind kind = Kind::File;
  std::string go;     // the Go source
  std::string slide;  // the present markup
  // What present does with the markup: its status, and its standard error
  // exactly or as a pattern.
  int presentStatus = 0;
  std::string presentErr;
  std::string presentErrRe;
  bool gofmtFinishes = true;  // gofmt is the oracle only where it ends in time
};

// Deterministic garbage: every byte value, newlines included, no text shape.
std::string garbage(size_t n, bool newlines) {
  std::string s;
  uint32_t x = 2463534242u;
  while (s.size() < n) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    char c = static_cast<char>(x >> 24);
    if (!newlines && (c == '\n' || c == '\r')) continue;
    s.push_back(c);
  }
  // A leading byte that no lexer reads as text.
  s[0] = '\x9c';
  return s;
}

std::string repeat(const std::string& s, size_t n) {
  std::string r;
  r.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) r += s;
  return r;
}

const std::string kWholeGo =
    "package p\n"
    "\n"
    "import \"strings\"\n"
    "\n"
    "// Upper returns s in upper case.\n"
    "func Upper(s string) string {\n"
    "\treturn strings.ToUpper(s)\n"
    "}\n"
    "\n"
    "type T struct {\n"
    "\tA, B int\n"
    "\tC    []map[string]*T\n"
    "}\n"
    "\n"
    "func (t *T) Sum() int { return t.A + t.B }\n";

const std::string kGoodSlide =
    "Title\n"
    "Subtitle\n"
    "\n"
    "Author Name\n"
    "\n"
    "* One\n"
    "\n"
    "Some text.\n";

// Sections nested `depth` levels deep.  Headings of 100,000 levels would
// pass the markup's line limit; the parser takes 1,000 levels and rejects
// deeper ones with a message (Go's present has no limit, but recursion
// without one is what this suite is against).
std::string deepSlide(int depth) {
  std::string s = "Deep\n\nAuthor\n\n";
  for (int i = 1; i <= depth; ++i) s += std::string(i, '*') + " level" + std::to_string(i) + "\n\n";
  return s;
}

std::vector<Input> makeInputs() {
  std::vector<Input> in;
  const size_t kDeep = 100000;
  const std::string tooLong = "present:.+";  // the line limit's error, in the reader's words

  Input trunc;
  trunc.name = "truncated";
  trunc.go = kWholeGo.substr(0, kWholeGo.find("\tC    []map"));
  trunc.slide = "Title\nSub";  // the header never ends
  trunc.presentStatus = 3;
  trunc.presentErr = "present:unexpected EOF";
  in.push_back(trunc);

  Input bin;
  bin.name = "binary";
  bin.go = garbage(4096, true);
  bin.slide = garbage(4096, false);  // one title line, then the end of the file
  bin.presentStatus = 3;
  bin.presentErr = "present:unexpected EOF";
  in.push_back(bin);

  Input utf8;
  utf8.name = "invalid_utf8";
  utf8.go =
      "// Package p has \xff bytes & <tags>.\n"
      "package p\n\nvar s = \"\xff\xfe\"\n\n// \xc3\x28 comment\nfunc f\xe2\x82() {}\n";
  utf8.slide = "Ti\xfftle\n\nAuth\xc3\x28or\n\n* Se\xe2\x82\x63tion\n\nText \xff and *b\xfe*.\n\n- bul\xc0let\n";
  in.push_back(utf8);

  Input nul;
  nul.name = "nul_byte";
  nul.go = std::string("package p\n\nvar a = 1\0\nvar b = \"x\0y\"\n", 29);
  nul.slide = std::string("Title\0\n\nAuthor\n\n* S\0ection\n\nText\0with NUL.\n", 44);
  in.push_back(nul);

  Input longLine;
  longLine.name = "line_10mb";
  longLine.go = "package p\n\nvar s = \"" + std::string(10 << 20, 'a') + "\"\n";
  longLine.slide = "Title\n\nAuthor\n\n* One\n\n" + std::string(10 << 20, 'a') + "\n";
  longLine.presentStatus = 3;
  longLine.presentErrRe = tooLong;
  in.push_back(longLine);

  Input parens;
  parens.name = "deep_parens";
  parens.go = "package p\n\nvar x = " + std::string(kDeep, '(') + "1" + std::string(kDeep, ')') + "\n";
  parens.slide = deepSlide(3000);
  parens.presentStatus = 3;
  parens.presentErrRe = "present:bad\\.slide:\\d+: [^\n]+";
  in.push_back(parens);

  Input brackets;
  brackets.name = "deep_brackets";
  brackets.go = "package p\n\nvar x " + repeat("[]", kDeep) + "int\n";
  // Each level's HTML is copied into its parent's, so rendering grows with
  // the square of the depth; 600 levels stay well inside the time bound in
  // the sanitizer build.
  brackets.slide = deepSlide(600);
  in.push_back(brackets);

  Input blocks;
  blocks.name = "deep_blocks";
  blocks.go = "package p\n\nfunc f() " + std::string(kDeep, '{') + std::string(kDeep, '}') + "\n";
  blocks.slide = deepSlide(3000);
  blocks.presentStatus = 3;
  blocks.presentErrRe = parens.presentErrRe;
  blocks.gofmtFinishes = false;  // gofmt runs for minutes on it
  in.push_back(blocks);

  Input empty;
  empty.name = "empty";
  empty.presentStatus = 3;
  empty.presentErr = "present:unexpected EOF; expected title";
  in.push_back(empty);

  Input dir;
  dir.name = "directory";
  dir.kind = Kind::Dir;
  dir.presentStatus = 3;
  dir.presentErrRe = "present:.*bad\\.slide: is a directory";
  in.push_back(dir);

  Input missing;
  missing.name = "missing";
  missing.kind = Kind::Missing;
  missing.presentStatus = 3;
  missing.presentErr = "present:open bad.slide: no such file or directory";
  in.push_back(missing);

  Input loop;
  loop.name = "link_loop";
  loop.kind = Kind::LinkLoop;
  loop.presentStatus = 3;
  loop.presentErr = "present:open bad.slide: too many levels of symbolic links";
  in.push_back(loop);

  Input dirLink;
  dirLink.name = "link_to_own_dir";
  dirLink.kind = Kind::DirLink;
  dirLink.presentStatus = 3;
  dirLink.presentErrRe = dir.presentErrRe;
  in.push_back(dirLink);

  Input unreadable;
  unreadable.name = "unreadable_file";
  unreadable.kind = Kind::UnreadableFile;
  unreadable.go = kWholeGo;
  unreadable.slide = kGoodSlide;
  unreadable.presentStatus = 3;
  unreadable.presentErr = "present:open bad.slide: permission denied";
  in.push_back(unreadable);

  Input unreadableDir;
  unreadableDir.name = "unreadable_dir";
  unreadableDir.kind = Kind::UnreadableDir;
  unreadableDir.presentStatus = 3;
  unreadableDir.presentErr = "present:open bad.slide: permission denied";
  in.push_back(unreadableDir);
  return in;
}

const std::vector<Input>& inputs() {
  static const std::vector<Input> in = makeInputs();
  return in;
}

// ---------------------------------------------------------------- fixture

// The user a root-run suite drops to for the permission cases.
struct User {
  int uid = -1, gid = -1;
};

std::optional<User> findPermissionUser() {
  if (geteuid() != 0) return User{};
  passwd* pw = getpwnam("nobody");
  if (!pw) return std::nullopt;
  // The tool must be reachable for that user.
  BoundedOptions o;
  o.uid = static_cast<int>(pw->pw_uid);
  o.gid = static_cast<int>(pw->pw_gid);
  o.seconds = 10;
  BoundedRun r = runBounded({"version"}, o);
  if (r.status != 0) return std::nullopt;
  return User{o.uid, o.gid};
}

const std::optional<User>& permissionUser() {
  static const std::optional<User> u = findPermissionUser();
  return u;
}

const std::string kOkGo = "package p\n\nfunc Okay() string { return strings.ToUpper(\"ok\") }\n";
const std::string kOkGoFixed =
    "package p\n\nimport \"strings\"\n\nfunc Okay() string { return strings.ToUpper(\"ok\") }\n";
const std::string kGoodGo = "// Package good is fine.\npackage good\n\n// Hello says hello.\nfunc Hello() {}\n";

void writeOrDie(const std::string& path, const std::string& data, mode_t mode = 0666) {
  ASSERT_FALSE(base::writeFile(path, data)) << path;
  ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

// A temporary tree:
//   gp/src/bad/{bad.go,bad.slide}   the input, in the form of its kind
//   gp/src/bad/ok.go                a good file of the same package, missing an import
//   gp/src/good/good.go             a good package beside it
//   goroot/src/std1/std1.go         a small Go root for the commands that scan one
// Everything is world-readable and writable so that the permission cases can
// run as another user.
struct Fixture {
  std::string root, gopath, goroot, bad, good;

  explicit Fixture(const Input& in) {
    auto made = base::mkdirTemp("", "korvana-badinput-*");
    EXPECT_TRUE(made.ok());
    root = made.value();
    chmod(root.c_str(), 0777);
    gopath = root + "/gp";
    goroot = root + "/goroot";
    bad = gopath + "/src/bad";
    good = gopath + "/src/good";
    for (const auto& d : {gopath, gopath + "/src", bad, good, goroot, goroot + "/src", goroot + "/src/std1"}) {
      base::mkdirAll(d);
      chmod(d.c_str(), 0777);
    }
    writeOrDie(bad + "/ok.go", kOkGo);
    writeOrDie(good + "/good.go", kGoodGo);
    writeOrDie(goroot + "/src/std1/std1.go", "package std1\n");
    for (const auto& [name, text] : {std::pair{"bad.go", in.go}, std::pair{"bad.slide", in.slide}}) {
      std::string path = bad + "/" + name;
      switch (in.kind) {
        case Kind::File:
          writeOrDie(path, text, 0777);  // executable, for exec
          break;
        case Kind::Dir:
          base::mkdir(path);
          chmod(path.c_str(), 0777);
          break;
        case Kind::Missing:
          break;
        case Kind::LinkLoop:
          EXPECT_EQ(symlink(name, path.c_str()), 0);
          break;
        case Kind::DirLink:
          EXPECT_EQ(symlink(".", path.c_str()), 0);
          break;
        case Kind::UnreadableFile:
          writeOrDie(path, text, 0);
          break;
        case Kind::UnreadableDir:
          base::mkdir(path);
          writeOrDie(path + "/inner.go", "package inner\n");
          chmod(path.c_str(), 0);
          break;
      }
    }
  }
  ~Fixture() {
    // Let the removal into the mode 000 directories.
    chmod((bad + "/bad.go").c_str(), 0777);
    chmod((bad + "/bad.slide").c_str(), 0777);
    base::removeAll(root);
  }
};

// Every path below root (links not followed) with its type, mode and content.
std::map<std::string, std::string> snapshot(const std::string& root) {
  std::map<std::string, std::string> m;
  std::function<void(const std::string&)> walk = [&](const std::string& dir) {
    auto entries = base::readDir(dir);
    if (!entries.ok()) {
      m[dir] += "|unreadable";
      return;
    }
    for (const auto& e : entries.value()) {
      std::string p = dir + "/" + e.name;
      struct stat st;
      if (lstat(p.c_str(), &st) != 0) continue;
      std::string rec = std::to_string(st.st_mode);
      if (S_ISREG(st.st_mode)) {
        auto data = base::readFile(p);
        rec += "|" + std::to_string(st.st_size) + "|" +
               std::to_string(std::hash<std::string>{}(data.ok() ? data.value() : "?"));
      } else if (S_ISLNK(st.st_mode)) {
        auto target = base::readLink(p);
        rec += "|" + (target.ok() ? target.value() : "?");
      }
      m[p] = rec;
      if (S_ISDIR(st.st_mode)) walk(p);
    }
  };
  walk(root);
  return m;
}

// A compiled pattern, kept: bytes are matched as Latin-1, since outputs
// hold invalid UTF-8 on purpose.
const RE2& re(const std::string& pattern) {
  static std::map<std::string, std::unique_ptr<RE2>> cache;
  auto& slot = cache[pattern];
  if (!slot) {
    RE2::Options o;
    o.set_encoding(RE2::Options::EncodingLatin1);
    o.set_log_errors(false);
    slot = std::make_unique<RE2>(pattern, o);
    EXPECT_TRUE(slot->ok()) << pattern << ": " << slot->error();
  }
  return *slot;
}

// ---------------------------------------------------------------- oracles

struct GofmtResult {
  bool finished = false;
  int status = -1;
  std::string out, err;  // errors name the file bad.go
};

// gofmt on the input saved as bad.go: the reference for parse errors and
// printed output.  Once per input.
const GofmtResult& gofmt(const Input& in) {
  static std::map<std::string, GofmtResult> cache;
  auto it = cache.find(in.name);
  if (it != cache.end()) return it->second;
  GofmtResult g;
  auto gofmtPath = base::lookPath("gofmt");
  auto dir = base::mkdirTemp("", "korvana-gofmt-*");
  if (in.gofmtFinishes && gofmtPath.ok() && dir.ok() && !base::writeFile(dir.value() + "/bad.go", in.go)) {
    BoundedOptions o;
    o.program = gofmtPath.value();
    o.dir = dir.value();
    o.seconds = 60;
    BoundedRun r = runBounded({"bad.go"}, o);
    g.finished = !r.timedOut && r.signal == 0;
    g.status = r.status;
    g.out = r.out;
    g.err = r.err;
  }
  if (dir.ok()) base::removeAll(dir.value());
  return cache[in.name] = g;
}

// The parser's error lines with bad.go's name replaced.
std::string renamed(const std::string& errs, const std::string& name) {
  std::string out = errs;
  RE2::GlobalReplace(&out, re("(^|\n)bad\\.go:"), "\\1" + name + ":");
  return out;
}

std::string goTool() {
  auto p = base::lookPath("go");
  return p.ok() ? p.value() : "";
}

// What go/parser makes of the input (tests/badinput/parse_outcome): the
// package name of the tree it returns, its error in the default mode, and
// the error lines goimports reports after its fragment retries.
struct ParseOutcome {
  bool known = false;
  std::string name, nameAll, err;
  std::vector<std::string> fix;
};

// Built once beside the tool and reused by every test process (ctest runs
// each case in its own), again when its source is newer.
std::string parseOracle() {
  static const std::string bin = [] {
    const std::string srcDir = std::string(KORVANA_SOURCE_DIR) + "/tests/badinput/parse_outcome";
    const std::string out = base::filepath::dir(KORVANA_BIN) + "/badinput_parse_outcome";
    auto built = base::stat(out);
    auto source = base::stat(srcDir + "/main.go");
    if (built.ok() && source.ok() && built->modTimeNs >= source->modTimeNs) return out;
    BoundedOptions o;
    o.program = goTool();
    o.dir = srcDir;
    o.env = {"GO111MODULE=off", "GOFLAGS="};
    o.seconds = 120;
    std::string tmp = out + ".tmp" + std::to_string(getpid());
    BoundedRun r = runBounded({"build", "-o", tmp, "."}, o);
    EXPECT_EQ(r.status, 0) << "building the parse oracle: " << r.err;
    if (r.status != 0 || base::rename(tmp, out)) return std::string();
    return out;
  }();
  return bin;
}

const ParseOutcome& parseOutcome(const Input& in) {
  static std::map<std::string, ParseOutcome> cache;
  auto it = cache.find(in.name);
  if (it != cache.end()) return it->second;
  ParseOutcome p;
  auto dir = base::mkdirTemp("", "korvana-parse-*");
  if (!parseOracle().empty() && dir.ok() && !base::writeFile(dir.value() + "/bad.go", in.go)) {
    BoundedOptions o;
    o.program = parseOracle();
    o.seconds = 60;
    BoundedRun r = runBounded({dir.value() + "/bad.go"}, o);
    EXPECT_EQ(r.status, 0) << "parse oracle on " << in.name << ": " << r.err;
    p.known = r.status == 0;
    size_t start = 0;
    for (size_t end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1) {
      std::string line = r.out.substr(start, end - start);
      size_t sp = line.find(' ');
      auto value = base::unquote(line.substr(sp + 1));
      std::string v = value.ok() ? value.value() : "?";
      std::string key = line.substr(0, sp);
      if (key == "name") p.name = v;
      if (key == "nameAll") p.nameAll = v;
      if (key == "err") p.err = v;
      if (key == "fix") p.fix.push_back(v);
    }
  }
  if (dir.ok()) base::removeAll(dir.value());
  return cache[in.name] = p;
}

// A temporary directory of this test process, removed when it exits (every
// case runs in a process of its own, so a directory left behind per
// process adds up to the disk's size).
struct ProcessTempDir {
  std::string path;
  ProcessTempDir(const ProcessTempDir&) = delete;
  explicit ProcessTempDir(const char* pattern) {
    auto d = base::mkdirTemp("", pattern);
    if (d.ok()) path = d.value();
  }
  ~ProcessTempDir() {
    if (!path.empty()) base::removeAll(path);
  }
};

// A build cache the permission user can write, for go list.
std::string goCache() {
  static const ProcessTempDir dir("korvana-badinput-gocache-*");
  static const bool shared = !dir.path.empty() && chmod(dir.path.c_str(), 0777) == 0;
  return shared ? dir.path : std::string();
}

// `GO111MODULE=off go list -e -json` of packages of a GOPATH, one record
// each, run as the user the case runs as.
std::vector<std::string> goList(const std::string& gopath, const std::vector<std::string>& pkgs, const Input& in) {
  BoundedOptions o;
  o.program = goTool();
  // Outside the fixture, so that go list keeps paths in errors absolute.
  o.dir = std::string(KORVANA_SOURCE_DIR) + "/tests/cmd";
  o.env = {"GOPATH=" + gopath, "GO111MODULE=off", "GOFLAGS=", "GOCACHE=" + goCache()};
  o.seconds = 60;
  if (needsPermissions(in.kind) && permissionUser()) o.uid = permissionUser()->uid, o.gid = permissionUser()->gid;
  std::vector<std::string> args = {"list", "-e", "-json"};
  args.insert(args.end(), pkgs.begin(), pkgs.end());
  BoundedRun r = runBounded(args, o);
  std::vector<std::string> records;
  size_t start = 0;
  for (size_t end; (end = r.out.find("\n}\n", start)) != std::string::npos; start = end + 3)
    records.push_back(r.out.substr(start, end + 3 - start));
  return records;
}

// The lines of a JSON package record with these keys, in order.
std::string jsonLines(const std::string& record, const std::string& keysRe) {
  std::string out;
  re2::StringPiece in(record);
  std::string line;
  while (RE2::FindAndConsume(&in, re("(\n\t\"(?:" + keysRe + ")\": [^\n]*)"), &line)) out += line;
  return out;
}

// The error text go list gives for a package, empty when there is none: its
// position, when it has one, and its message, as the build context words it.
std::string goListError(const std::string& record) {
  std::string at, err;
  if (RE2::PartialMatch(record, re("\n\t\t\"Pos\": \"([^\"]+)\""), &at)) at += ": ";
  if (!RE2::PartialMatch(record, re("\n\t\"Error\": \\{[^}]*?\n\t\t\"Err\": \"((?:[^\"\\\\]|\\\\.)*)\""), &err))
    return "";
  // The texts at hand carry no escapes other than these.
  RE2::GlobalReplace(&err, re("\\\\\""), "\"");
  return at + err;
}

// go/types' errors of the package in dir (tests/oracle/check, built once),
// in check's text form; nullopt when the oracle cannot run.
std::optional<std::string> checkOracle(const std::string& gopath, const std::string& dir) {
  // Built with the user's own build cache, which later processes share.
  static const ProcessTempDir outDir("korvana-badinput-oracle-*");
  static const std::string bin = [] {
    if (outDir.path.empty()) return std::string();
    std::string out = outDir.path + "/check-oracle";
    BoundedOptions o;
    o.program = goTool();
    o.dir = std::string(KORVANA_SOURCE_DIR) + "/tests/oracle/check";
    o.env = {"GO111MODULE=off", "GOFLAGS="};
    o.seconds = 120;
    return runBounded({"build", "-o", out, "main.go"}, o).status == 0 ? out : std::string();
  }();
  if (bin.empty()) return std::nullopt;
  BoundedOptions o;
  o.program = bin;
  o.env = {"GOPATH=" + gopath, "GO111MODULE=off", "GOFLAGS="};
  o.seconds = 60;
  BoundedRun r = runBounded({dir}, o);
  std::string header = "== " + dir + "\n";
  if (r.status != 0 || r.out.compare(0, header.size(), header) != 0) return std::nullopt;
  return r.out.substr(header.size());
}

// ---------------------------------------------------------------- cases

struct Expect {
  int status = 0;
  std::optional<std::string> err;  // exact standard error
  std::string errRe;               // or a pattern it must match whole
  std::optional<std::string> out;  // exact standard output
  std::string outRe;               // or a pattern (ECMAScript, search)
  std::vector<std::string> outHas;
  std::vector<std::string> outLacks;
  std::map<std::string, std::string> written;  // files the command writes, with their new text
  std::set<std::string> mayAppear;              // files it may create
  bool silentFailure = false;                   // a failure status without a message is the contract
};

struct Case {
  std::vector<std::string> args;
  std::string stdinText;
  std::vector<std::string> env;
  std::string dir;
  Expect expect;
};

using Make = std::function<std::optional<Case>(const Input&, const Fixture&)>;

struct Driver {
  const char* name;
  Make make;
  bool filesOnly = false;  // the input goes in as text, so only file inputs apply
};

// Parse errors of a file named `name` as goimports reports them.
void expectParseErrors(Expect& e, const Input& in, const std::string& name) {
  e.status = 2;
  e.out = "";
  std::string err;
  for (const auto& line : parseOutcome(in).fix) err += line + "\n";
  e.err = renamed(err, name);
}

// goimports takes the input: it parses, maybe as a fragment.
bool goimportsParses(const Input& in) { return parseOutcome(in).known && parseOutcome(in).fix.empty(); }

// What goimports prints for an input it parses: gofmt's text (the inputs
// lack no imports), nothing for the empty fragment.
std::string goimportsOut(const Input& in) { return in.go.empty() ? std::string() : gofmt(in).out; }

std::vector<Driver> makeDrivers() {
  std::vector<Driver> d;

  d.push_back({"astview", [](const Input& in, const Fixture& f) -> std::optional<Case> {
                 Case c{{"astview", "bad.go"}, "", {}, f.bad, {}};
                 Expect& e = c.expect;
                 switch (in.kind) {
                   case Kind::File:  // syntax errors still give the partial outline
                     e.err = "";
                     e.outRe = "^@bad\\.go\n0,p," + parseOutcome(in).nameAll + "\n";
                     break;
                   case Kind::Dir:
                   case Kind::DirLink: e.status = 3, e.err = "astview:read bad.go: is a directory"; break;
                   case Kind::Missing: e.status = 3, e.err = "astview:open bad.go: no such file or directory"; break;
                   case Kind::LinkLoop:
                     e.status = 3, e.err = "astview:open bad.go: too many levels of symbolic links";
                     break;
                   case Kind::UnreadableFile:
                   case Kind::UnreadableDir: e.status = 3, e.err = "astview:open bad.go: permission denied"; break;
                 }
                 if (in.kind != Kind::File) e.out = "";
                 return c;
               }});

  d.push_back({"astview_stdin", [](const Input& in, const Fixture& f) -> std::optional<Case> {
                 Case c{{"astview", "-stdin", "bad.go"}, in.go, {}, f.bad, {}};
                 Expect& e = c.expect;
                 const ParseOutcome& p = parseOutcome(in);
                 if (p.err.empty()) {
                   e.err = "";
                   e.outRe = "^0,p," + p.name + "\n";
                 } else {
                   e.status = 3;
                   e.out = "";
                   e.err = "astview: " + p.err;
                 }
                 return c;
               }, true});

  d.push_back({"goimports", [](const Input& in, const Fixture& f) -> std::optional<Case> {
                 Case c{{"goimports", "bad.go"}, "", {"GOPATH=" + f.gopath}, f.bad, {}};
                 Expect& e = c.expect;
                 switch (in.kind) {
                   case Kind::File:
                     if (goimportsParses(in)) {
                       e.err = "";
                       e.out = goimportsOut(in);
                     } else {
                       expectParseErrors(e, in, "bad.go");
                     }
                     break;
                   case Kind::Dir: e.err = "", e.out = ""; break;  // walked: nothing in it
                   // Walked, but a walk does not follow the link it starts from:
                   // it is a file to read.
                   case Kind::DirLink: e.status = 2, e.err = "read bad.go: is a directory\n"; break;
                   case Kind::Missing: e.status = 2, e.err = "stat bad.go: no such file or directory\n"; break;
                   case Kind::LinkLoop:
                     e.status = 2, e.err = "stat bad.go: too many levels of symbolic links\n";
                     break;
                   case Kind::UnreadableFile:
                   case Kind::UnreadableDir: e.status = 2, e.err = "open bad.go: permission denied\n"; break;
                 }
                 if (in.kind != Kind::File) e.out = "";
                 return c;
               }});

  d.push_back({"goimports_stdin", [](const Input& in, const Fixture& f) -> std::optional<Case> {
                 Case c{{"goimports"}, in.go, {"GOPATH=" + f.gopath}, f.bad, {}};
                 Expect& e = c.expect;
                 if (goimportsParses(in)) {
                   e.err = "";
                   e.out = goimportsOut(in);
                 } else {
                   expectParseErrors(e, in, "<standard input>");
                 }
                 return c;
               }, true});

  // A walk over the package directory: the bad entry is reported, the walk
  // goes on and ok.go, which lacks an import, is listed or rewritten.
  auto walkErrors = [](const Input& in, Expect& e) {
    switch (in.kind) {
      case Kind::File:
        if (goimportsParses(in)) {
          e.status = 0, e.err = "";
        } else {
          expectParseErrors(e, in, "bad/bad.go");
        }
        break;
      case Kind::Dir: e.status = 0, e.err = ""; break;
      case Kind::Missing: e.status = 0, e.err = ""; break;
      case Kind::LinkLoop: e.status = 2, e.err = "open bad/bad.go: too many levels of symbolic links\n"; break;
      case Kind::DirLink: e.status = 2, e.err = "read bad/bad.go: is a directory\n"; break;
      case Kind::UnreadableFile: e.status = 2, e.err = "open bad/bad.go: permission denied\n"; break;
      case Kind::UnreadableDir:  // every directory is entered, bad.slide too
        e.status = 2, e.err = "open bad/bad.go: permission denied\nopen bad/bad.slide: permission denied\n";
        break;
    }
  };
  d.push_back({"goimports_list", [walkErrors](const Input& in, const Fixture& f) -> std::optional<Case> {
                 Case c{{"goimports", "-l", "bad"}, "", {"GOPATH=" + f.gopath}, f.gopath + "/src", {}};
                 walkErrors(in, c.expect);
                 c.expect.out = "bad/ok.go\n";
                 return c;
               }});
  d.push_back({"goimports_write", [walkErrors](const Input& in, const Fixture& f) -> std::optional<Case> {
                 Case c{{"goimports", "-w", "bad"}, "", {"GOPATH=" + f.gopath}, f.gopath + "/src", {}};
                 walkErrors(in, c.expect);
                 c.expect.out = "";
                 c.expect.written[f.bad + "/ok.go"] = kOkGoFixed;
                 // A parseable bad.go is rewritten only where gofmt would change it.
                 if (in.kind == Kind::File && goimportsParses(in) && goimportsOut(in) != in.go)
                   c.expect.written[f.bad + "/bad.go"] = goimportsOut(in);
                 return c;
               }});

  // The type query and completion with the cursor in the bad file; the
  // package's loading is the build context's, whose errors go list shows.
  auto cursorCase = [](const Input& in, const Fixture& f, bool fromStdin,
                       std::vector<std::string> head) -> std::optional<Case> {
    Case c;
    // The cursor names the file by its bare name, as the editor does.
    head.insert(head.begin() + 2, std::string(fromStdin ? "ok.go" : "bad.go") + ":30");
    c.args = head;
    if (fromStdin) {
      c.args.insert(c.args.begin() + 3, "-cursor_stdin");
      c.stdinText = in.go;
    }
    c.args.push_back(f.bad);
    c.env = {"GOPATH=" + f.gopath};
    c.dir = f.root;
    std::vector<std::string> records = goList(f.gopath, {"bad"}, in);
    std::string err = records.size() == 1 ? goListError(records[0]) : "go list failed";
    if (!err.empty()) {
      c.expect.status = 1;
      // Of a file's syntax errors go list shows the first; the build
      // context's error, which type prints, also counts the others.
      c.expect.errRe = "error import path " + RE2::QuoteMeta(err) + "( \\(and [0-9]+ more errors?\\))?\n";
      c.expect.out = "";
    } else {
      c.expect.err = "";
    }
    return c;
  };
  const std::vector<std::string> typeArgs = {"type", "-cursor", "-info", "-def", "-use"};
  const std::vector<std::string> completeArgs = {"complete", "-cursor"};
  d.push_back({"type", [=](const Input& in, const Fixture& f) { return cursorCase(in, f, false, typeArgs); }});
  d.push_back(
      {"type_stdin", [=](const Input& in, const Fixture& f) { return cursorCase(in, f, true, typeArgs); }, true});
  d.push_back(
      {"complete", [=](const Input& in, const Fixture& f) { return cursorCase(in, f, false, completeArgs); }});
  d.push_back({"complete_stdin",
               [=](const Input& in, const Fixture& f) { return cursorCase(in, f, true, completeArgs); }, true});

  // check: a package go list cannot describe fails to load, as type's
  // does; one that loads gets go/types' errors, word for word.
  auto checkCase = [](const Input& in, const Fixture& f, std::vector<std::string> flags) -> std::optional<Case> {
    Case c;
    c.args = {"check"};
    c.args.insert(c.args.end(), flags.begin(), flags.end());
    if (std::find(flags.begin(), flags.end(), "-cursor_stdin") != flags.end()) c.stdinText = in.go;
    c.args.push_back(f.bad);
    c.env = {"GOPATH=" + f.gopath};
    c.dir = f.root;
    std::vector<std::string> records = goList(f.gopath, {"bad"}, in);
    std::string err = records.size() == 1 ? goListError(records[0]) : "go list failed";
    c.expect.out = "";
    if (!err.empty()) {
      c.expect.status = 1;
      // go list shows a file's first syntax error, the build context's
      // error counts the others as well.
      c.expect.errRe = "check: " + RE2::QuoteMeta(err) + "( \\(and [0-9]+ more errors?\\))?\n";
      return c;
    }
    std::optional<std::string> want = checkOracle(f.gopath, f.bad);
    if (!want) return std::nullopt;
    c.expect.err = "";
    c.expect.status = want->empty() ? 0 : 3;
    c.expect.silentFailure = true;  // the errors are the output
    if (std::find(flags.begin(), flags.end(), "-json") == flags.end()) c.expect.out = *want;
    else c.expect.out.reset(), c.expect.outRe = want->empty() ? "^$" : "^(\\{\"file\":\"[^\n]*\\]\\}\n)+$";
    return c;
  };
  d.push_back({"check", [checkCase](const Input& in, const Fixture& f) { return checkCase(in, f, {}); }});
  d.push_back({"check_json", [checkCase](const Input& in, const Fixture& f) { return checkCase(in, f, {"-json"}); }});
  d.push_back({"check_stdin",
               [checkCase](const Input& in, const Fixture& f) { return checkCase(in, f, {"-cursor_stdin", "bad.go"}); },
               true});

  d.push_back({"api", [](const Input& in, const Fixture& f) -> std::optional<Case> {
                 Case c{{"api", f.bad}, "", {"GOPATH=" + f.gopath}, f.root, {}};
                 // Parse errors are logged only with -v, and the good file of
                 // the package is listed; a directory the build context cannot
                 // describe is walked with what it described.
                 c.expect.err = "";
                 std::vector<std::string> records = goList(f.gopath, {"bad"}, in);
                 if (records.size() == 1 && goListError(records[0]).empty())
                   c.expect.outHas = {", func Okay() string\n"};
                 return c;
               }});

  d.push_back({"doc", [](const Input&, const Fixture& f) -> std::optional<Case> {
                 Case c{{"doc", "bad", "Okay"}, "", {"GOROOT=" + f.goroot, "GOPATH=" + f.gopath}, f.root, {}};
                 // Bad files are passed over; the good one of the package is found.
                 c.expect.err = "";
                 c.expect.outHas = {f.bad + "/ok.go:3:\n", "func Okay() string\n"};
                 return c;
               }});

  auto docviewErr = [](const Input& in, const Fixture& f) {
    std::string log;
    if (in.kind != Kind::UnreadableDir) return log;
    for (const char* name : {"/bad.go", "/bad.slide"}) {
      std::string p = f.bad + name;
      log += "ReadDir(" + p + "): open " + p + ": permission denied\n";
    }
    return log;
  };
  d.push_back({"docview_find", [docviewErr](const Input& in, const Fixture& f) -> std::optional<Case> {
                 Case c{{"docview", "-find", "bad", "-mode", "lite"}, "",
                        {"GOROOT=" + f.goroot, "GOPATH=" + f.gopath}, f.root, {}};
                 c.expect.err = docviewErr(in, f);
                 c.expect.out = "$find,bad";
                 return c;
               }});
  d.push_back({"docview_list", [docviewErr](const Input& in, const Fixture& f) -> std::optional<Case> {
                 // The workspace as a Go root of the current layout.
                 Case c{{"docview", "-list", "pkg", "-mode", "lite"}, "", {"GOROOT=" + f.gopath}, f.root, {}};
                 c.expect.err = docviewErr(in, f);
                 c.expect.out = "$list,bad,good";
                 return c;
               }});

  d.push_back({"pkgs", [](const Input& in, const Fixture& f) -> std::optional<Case> {
                 Case c{{"pkgs", "-list", "-json", "-skip_goroot"}, "", {"GOPATH=" + f.gopath}, f.root, {}};
                 c.expect.err = "";
                 // Packages whose import fails are left out; the rest agree
                 // with go list, synopsis escapes included.
                 std::string want;
                 for (const auto& rec : goList(f.gopath, {"bad", "good"}, in))
                   if (goListError(rec).empty()) want += jsonLines(rec, "ImportPath|Name|Doc") + "\n";
                 c.expect.out = want;  // compared after the same reduction
                 return c;
               }});

  auto presentExpect = [](const Input& in, Expect& e) {
    e.status = in.presentStatus;
    if (!in.presentErrRe.empty()) {
      e.errRe = in.presentErrRe;
    } else {
      e.err = in.presentErr;
    }
  };
  d.push_back({"present_stdout", [presentExpect](const Input& in, const Fixture& f) -> std::optional<Case> {
                 Case c{{"present", "-stdout", "-i", "bad.slide"}, "", {}, f.bad, {}};
                 presentExpect(in, c.expect);
                 if (c.expect.status == 0) {
                   c.expect.outHas = {"</html>"};
                   // The escaper turns NUL into U+FFFD in the title and the
                   // heading; paragraph text goes out as the styling made it.
                   if (in.name == "nul_byte") c.expect.outHas = {"Title\xef\xbf\xbd", "S\xef\xbf\xbd" "ection"};
                   if (in.name == "deep_brackets") c.expect.outHas.push_back("level600");
                 } else {
                   c.expect.out = "";
                 }
                 return c;
               }});
  d.push_back({"present_verify", [presentExpect](const Input& in, const Fixture& f) -> std::optional<Case> {
                 Case c{{"present", "-v", "-i", "bad.slide"}, "", {}, f.bad, {}};
                 presentExpect(in, c.expect);
                 c.expect.out = "";
                 return c;
               }});
  d.push_back({"present_file", [presentExpect](const Input& in, const Fixture& f) -> std::optional<Case> {
                 Case c{{"present", "-i", "bad.slide", "-o", "page"}, "", {}, f.bad, {}};
                 presentExpect(in, c.expect);
                 c.expect.out = "";
                 // The page is created before the input is read.
                 c.expect.mayAppear = {f.bad + "/page.html"};
                 return c;
               }});

  d.push_back({"exec", [](const Input& in, const Fixture& f) -> std::optional<Case> {
                 Case c{{"exec", "-e=false", "./bad.go"}, "", {}, f.bad, {}};
                 if (in.kind == Kind::File) {
                   // Found (an executable regular file) but not a program:
                   // the start fails and the tool itself still succeeds.
                   c.expect.err = "";
                   c.expect.out = std::nullopt;
                   c.expect.outRe = "^Starting Process \\./bad\\.go  \\.\\.\\.\n\nEnd Process .*exec format error\n$";
                 } else {
                   c.expect.status = 3;
                   c.expect.err = "korvana_stub exec: file ./bad.go not found\n";
                   c.expect.out = "";
                 }
                 return c;
               }});
  return d;
}

const std::vector<Driver>& drivers() {
  static const std::vector<Driver> d = makeDrivers();
  return d;
}

// The api command is a stub until it is built; its cases wait for it.
bool apiBuilt(bool cursor) {
  auto probe = [](std::vector<std::string> args) {
    BoundedOptions o;
    o.seconds = 30;
    return runBounded(args, o).err.find("not built yet") == std::string::npos;
  };
  static const bool listing = probe({"api", "unsafe"});
  static const bool lookup = probe({"api", "-cursor_info", "x.go:1", "unsafe"});
  return cursor ? lookup : listing;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// The sanitizer build notes that it cannot clean up after an exception
// thrown on the parser's large private stack; the note is the build's, not
// the program's, and goes before stderr is compared.
void dropSanitizerNotes(BoundedRun& r) {
  if (kSanitized)
    RE2::GlobalReplace(&r.err,
                       re("==\\d+==WARNING: ASan is ignoring requested __asan_handle_no_return[^\n]*\n"
                          "False positive error reports may follow\n"
                          "For details see [^\n]*\n"),
                       "");
}

// ---------------------------------------------------------------- checks

// What a case got wrong.  A crash, a hang or a sanitizer report is `fatal`:
// no known-failure entry excuses it.
struct Problems {
  std::vector<std::string> list;
  bool fatal = false;
  void add(const std::string& p, bool isFatal = false) {
    list.push_back(p);
    fatal = fatal || isFatal;
  }
};

std::string clip(const std::string& s) { return s.size() > 2000 ? s.substr(0, 2000) + "..." : s; }

// What every run must show whatever the command: it ended in time, by
// itself, without a sanitizer report, and a failure says why.
void checkClean(const BoundedRun& r, Problems& p, bool silentFailure = false) {
  if (!r.startError.empty()) p.add("not started: " + r.startError, true);
  if (r.timedOut) p.add("no result within " + std::to_string(kBoundSeconds) + " s (a hang)", true);
  if (r.signal) p.add("killed by signal " + std::to_string(r.signal) + "\nstderr: " + clip(r.err), true);
  if (r.err.find("Sanitizer") != std::string::npos || r.err.find("runtime error:") != std::string::npos)
    p.add("sanitizer report:\n" + clip(r.err), true);
  if (r.status != 0 && r.err.empty() && !silentFailure) p.add("status " + std::to_string(r.status) + " without a message");
}

// The package records of pkgs -json reduced to the lines compared with go list.
std::string pkgsLines(const std::string& out) {
  std::string got;
  size_t start = 0;
  for (size_t end; (end = out.find("\n}\n", start)) != std::string::npos; start = end + 3)
    got += jsonLines(out.substr(start, end + 3 - start), "ImportPath|Name|Doc") + "\n";
  return got;
}

void checkExpect(const Expect& e, const BoundedRun& r, bool pkgsReduce, Problems& p) {
  if (r.status != e.status)
    p.add("status " + std::to_string(r.status) + ", want " + std::to_string(e.status) + "\nstderr: " + clip(r.err));
  if (e.err && r.err != *e.err) p.add("stderr:\n" + clip(r.err) + "\nwant:\n" + clip(*e.err));
  if (!e.errRe.empty() && !RE2::FullMatch(r.err, re(e.errRe)))
    p.add("stderr:\n" + clip(r.err) + "\nwant the pattern: " + e.errRe);
  if (e.out) {
    std::string got = pkgsReduce ? pkgsLines(r.out) : r.out;
    if (got != *e.out) p.add("stdout:\n" + clip(got) + "\nwant:\n" + clip(*e.out));
  }
  if (!e.outRe.empty() && !RE2::PartialMatch(r.out, re(e.outRe)))
    p.add("stdout:\n" + clip(r.out) + "\nwant the pattern: " + e.outRe);
  for (const auto& s : e.outHas)
    if (r.out.find(s) == std::string::npos) p.add("stdout lacks " + clip(s) + "\nstdout: " + clip(r.out));
  for (const auto& s : e.outLacks)
    if (r.out.find(s) != std::string::npos) p.add("stdout holds " + clip(s));
}

// Only the files named in `written` (with their new text) and `mayAppear`
// differ between the snapshots.
void checkTree(const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after,
               const Expect& e, Problems& p) {
  std::set<std::string> paths;
  for (const auto& [path, _] : before) paths.insert(path);
  for (const auto& [path, _] : after) paths.insert(path);
  for (const auto& path : paths) {
    auto b = before.find(path), a = after.find(path);
    if (b != before.end() && a != after.end() && b->second == a->second) continue;
    if (e.mayAppear.count(path) && b == before.end()) continue;
    auto w = e.written.find(path);
    if (w != e.written.end() && a != after.end()) {
      auto text = base::readFile(path);
      if (!text.ok() || text.value() != w->second) p.add(path + " written wrongly");
      continue;
    }
    p.add(path + (b == before.end() ? " appeared" : a == after.end() ? " vanished" : " changed"), true);
  }
  for (const auto& [path, text] : e.written) {
    auto b = before.find(path), a = after.find(path);
    if (a == after.end() || (b != before.end() && b->second == a->second)) p.add(path + " was not written");
  }
}

Problems runCase(const Case& c, const Input& in, const Fixture& f, bool pkgsReduce) {
  Problems p;
  auto before = snapshot(f.root);
  BoundedOptions o;
  o.stdinText = c.stdinText;
  o.dir = c.dir;
  o.env = c.env;
  o.seconds = kBoundSeconds;
  if (needsPermissions(in.kind) && permissionUser()) o.uid = permissionUser()->uid, o.gid = permissionUser()->gid;
  BoundedRun r = runBounded(c.args, o);
  dropSanitizerNotes(r);
  checkClean(r, p, c.expect.silentFailure);
  checkExpect(c.expect, r, pkgsReduce, p);
  checkTree(before, snapshot(f.root), c.expect, p);
  return p;
}

// Faults found and reported, not fixed yet: the case still runs, and is
// skipped with the reason while it fails (never for a crash, hang,
// sanitizer report or changed file, unless the entry is for one).  A case
// that passes again fails here, so that its entry goes.
struct Known {
  std::string reason;
  bool crash = false;          // the fault is a crash or a sanitizer report
  bool sanitizedOnly = false;  // it shows only in the sanitizer build
};

// None at the moment: every fault this suite found so far is fixed.  An
// entry maps a case name (as in pairName, or "setting_"/"cursor_" and the
// case) to what is wrong and where.
const std::map<std::string, Known>& knownFailures() {
  static const std::map<std::string, Known> m = {};
  return m;
}

void report(const std::string& name, const std::string& what, const Problems& p) {
  auto known = knownFailures().find(name);
  if (known != knownFailures().end() && (!known->second.sanitizedOnly || kSanitized) &&
      (!p.fatal || known->second.crash)) {
    if (p.list.empty()) {
      ADD_FAILURE() << what << " passes now: remove it from the known failures";
      return;
    }
    GTEST_SKIP() << "known failure: " << known->second.reason << "\n" << p.list.front();
  }
  for (const auto& problem : p.list) ADD_FAILURE() << what << ": " << problem;
}

// ---------------------------------------------------------------- the table

struct Pair {
  size_t driver, input;
};

std::vector<Pair> pairs() {
  std::vector<Pair> p;
  for (size_t d = 0; d < drivers().size(); ++d)
    for (size_t i = 0; i < inputs().size(); ++i)
      if (!drivers()[d].filesOnly || inputs()[i].kind == Kind::File) p.push_back({d, i});
  return p;
}

std::string pairName(const Pair& p) {
  return std::string(drivers()[p.driver].name) + "_" + inputs()[p.input].name;
}

void PrintTo(const Pair& p, std::ostream* os) { *os << pairName(p); }

class BadInput : public ::testing::TestWithParam<Pair> {};

TEST_P(BadInput, CleanFailure) {
  const Driver& d = drivers()[GetParam().driver];
  const Input& in = inputs()[GetParam().input];
  if (needsPermissions(in.kind) && !permissionUser())
    GTEST_SKIP() << "running as root and cannot drop to an unprivileged user: permissions do not bite";
  if (std::string(d.name) == "api" && !apiBuilt(false)) GTEST_SKIP() << "api is not built yet";
  Fixture f(in);
  std::optional<Case> c = d.make(in, f);
  ASSERT_TRUE(c);
  report(pairName(GetParam()), std::string(d.name) + " on " + in.name,
         runCase(*c, in, f, std::string(d.name) == "pkgs"));
}

INSTANTIATE_TEST_SUITE_P(Commands, BadInput, ::testing::ValuesIn(pairs()),
                         [](const ::testing::TestParamInfo<Pair>& p) { return pairName(p.param); });

// ---------------------------------------------------------------- settings

// Missing and unreadable Go roots, workspaces, working directories, output
// and temporary directories: one small tree per case.
struct SettingCase {
  const char* name;
  bool needsPermissions;  // runs as the unprivileged user
  std::function<Case(const std::string& tmp)> make;
};

const std::string kNoRoot = "/nonexistent-korvana";
const std::string kMissingName = "package p\n\nvar _ = nosuchpkg.Thing\n";

// A slide whose directive is on line 7.
std::string directiveSlide(const std::string& directive) {
  return "Title\n\nAuthor\n\n* One\n\n" + directive + "\n";
}

// A Go root whose src cannot be read.
std::string lockedRoot(const std::string& tmp) {
  std::string root = tmp + "/goroot";
  base::mkdirAll(root + "/src/fmt");
  chmod((root + "/src").c_str(), 0);
  return root;
}

// A query in a package of tmp's workspace that imports one of its
// packages, which the cache can hold.
Case cacheQuery(const std::string& tmp) {
  base::mkdirAll(tmp + "/gp/src/dep");
  base::mkdirAll(tmp + "/gp/src/p");
  writeOrDie(tmp + "/gp/src/dep/dep.go", "package dep\n\ntype T struct{ N int }\n");
  std::string src = "package p\n\nimport \"dep\"\n\nvar v = dep.T{}.N\n";
  writeOrDie(tmp + "/gp/src/p/p.go", src);
  std::string at = "p.go:" + std::to_string(src.find("N\n"));
  Case c{{"type", "-cursor", at, "-info", "."}, "", {"GOPATH=" + tmp + "/gp", "GO111MODULE=off"}, tmp + "/gp/src/p", {}};
  c.expect.err = "";
  c.expect.out = "dep.T field N int\n";
  return c;
}

// Runs c once with a cache in tmp/cache; its entries.
std::vector<std::string> filledCache(Case& c, const std::string& tmp) {
  c.env.push_back("KORVANA_CACHE=" + tmp + "/cache");
  BoundedOptions o;
  o.dir = c.dir;
  o.env = c.env;
  o.seconds = kBoundSeconds;
  runBounded(c.args, o);
  std::vector<std::string> out;
  auto names = base::readDirNames(tmp + "/cache/packages");
  if (names.ok())
    for (const std::string& n : names.value())
      if (base::hasSuffix(n, ".pkg")) out.push_back(tmp + "/cache/packages/" + n);
  EXPECT_FALSE(out.empty());
  return out;
}

std::vector<SettingCase> settingCases() {
  return {
      {"pkgs_goroot_missing", false,
       [](const std::string&) {
         Case c{{"pkgs", "-list"}, "", {"GOROOT=" + kNoRoot + "/goroot", "GOPATH="}, "", {}};
         c.expect.err = "open " + kNoRoot + "/goroot/src: no such file or directory";  // no line end
         c.expect.out = "";
         return c;
       }},
      {"pkgs_goroot_is_a_file", false,
       [](const std::string& tmp) {
         writeOrDie(tmp + "/file", "x");
         Case c{{"pkgs", "-list"}, "", {"GOROOT=" + tmp + "/file", "GOPATH="}, "", {}};
         c.expect.err = "open " + tmp + "/file/src: not a directory";
         c.expect.out = "";
         return c;
       }},
      {"pkgs_goroot_src_is_a_file", false,
       [](const std::string& tmp) {
         writeOrDie(tmp + "/src", "x");
         Case c{{"pkgs", "-list"}, "", {"GOROOT=" + tmp, "GOPATH="}, "", {}};
         c.expect.err = "open " + tmp + "/src: not a directory";  // no VERSION: the newest release's words
         c.expect.out = "";
         return c;
       }},
      {"pkgs_goroot_unreadable", true,
       [](const std::string& tmp) {
         std::string root = lockedRoot(tmp);
         Case c{{"pkgs", "-list", "-json"}, "", {"GOROOT=" + root, "GOPATH="}, "", {}};
         c.expect.err = "open " + root + "/src: permission denied";
         c.expect.out = "";
         return c;
       }},
      {"pkgs_gopath_missing", false,
       [](const std::string&) {
         // A workspace without src is no root at all.
         Case c{{"pkgs", "-list", "-skip_goroot"}, "", {"GOPATH=" + kNoRoot + "/gp:" + kNoRoot + "/gp2"}, "", {}};
         c.expect.err = "";
         c.expect.out = "";
         return c;
       }},
      {"goimports_roots_missing", false,
       [](const std::string&) {
         // The name is in no table, so the index is built: over no roots.
         Case c{{"goimports"}, kMissingName, {"GOROOT=" + kNoRoot + "/goroot", "GOPATH=" + kNoRoot + "/gp"}, "", {}};
         c.expect.err = "";
         c.expect.out = kMissingName;
         return c;
       }},
      {"goimports_goroot_unreadable", true,
       [](const std::string& tmp) {
         std::string root = lockedRoot(tmp);
         Case c{{"goimports"}, kMissingName, {"GOROOT=" + root, "GOPATH="}, "", {}};
         c.expect.err = "open " + root + "/src: permission denied";  // reported, skipped, no status
         c.expect.out = kMissingName;
         return c;
       }},
      {"goimports_diff_no_temp_dir", false,
       [](const std::string& tmp) {
         writeOrDie(tmp + "/a.go", kOkGo);
         Case c{{"goimports", "-d", "a.go"}, "", {"TMPDIR=" + kNoRoot + "/tmp"}, tmp, {}};
         c.expect.status = 2;
         c.expect.errRe = "computing diff: open " + kNoRoot + "/tmp/gofmt[^:/]*: no such file or directory\n";
         c.expect.out = "";
         return c;
       }},
      {"goimports_write_read_only", true,
       [](const std::string& tmp) {
         writeOrDie(tmp + "/a.go", kOkGo, 0444);
         Case c{{"goimports", "-w", "a.go"}, "", {}, tmp, {}};
         c.expect.status = 2;
         c.expect.err = "open a.go: permission denied\n";
         c.expect.out = "";
         return c;
       }},
      {"type_goroot_missing", false,
       [](const std::string& tmp) {
         // Imports fail quietly; the query runs on what was checked.
         std::string src = "package p\n\nimport \"strings\"\n\nfunc F() int {\n\tx := 1\n\treturn x + len(strings.ToUpper(\"a\"))\n}\n";
         writeOrDie(tmp + "/a.go", src);
         std::string at = "a.go:" + std::to_string(src.find("x :="));
         Case c{{"type", "-cursor", at, "-info", tmp}, "", {"GOROOT=" + kNoRoot + "/goroot", "GOPATH="}, tmp, {}};
         c.expect.err = "";
         c.expect.out = "var x int\n";
         return c;
       }},
      {"type_std_goroot_missing", false,
       [](const std::string&) {
         Case c{{"type", "std"}, "", {"GOROOT=" + kNoRoot + "/goroot", "GOPATH="}, "", {}};
         c.expect.err = "";
         c.expect.out = "";
         return c;
       }},
      {"type_package_missing", false,
       [](const std::string&) {
         Case c{{"type", kNoRoot + "/pkg"}, "", {}, "", {}};
         c.expect.status = 1;
         c.expect.errRe = "error import path (.|\n)+";
         c.expect.out = "";
         return c;
       }},
      {"type_all_link_loop", false,
       [](const std::string& tmp) {
         // "..." imports every directory of the trees; links are not followed.
         base::mkdirAll(tmp + "/gp/src/a");
         base::mkdirAll(tmp + "/goroot/src/x");
         writeOrDie(tmp + "/gp/src/a/a.go", "package a\n");
         writeOrDie(tmp + "/goroot/src/x/x.go", "package x\n");
         EXPECT_EQ(symlink("..", (tmp + "/gp/src/a/up").c_str()), 0);
         EXPECT_EQ(symlink("loop", (tmp + "/gp/src/a/loop").c_str()), 0);
         Case c{{"type", "..."}, "", {"GOROOT=" + tmp + "/goroot", "GOPATH=" + tmp + "/gp"}, tmp, {}};
         c.expect.err = "";
         c.expect.out = "";
         return c;
       }},
      // The package cache: whatever lies where it should be, the answer is
      // the one without a cache and nothing is said.
      {"type_cache_is_a_file", false,
       [](const std::string& tmp) {
         Case c = cacheQuery(tmp);
         writeOrDie(tmp + "/file", "x");
         c.env.push_back("KORVANA_CACHE=" + tmp + "/file");
         return c;
       }},
      {"type_cache_entries_are_directories", false,
       [](const std::string& tmp) {
         Case c = cacheQuery(tmp);
         for (const std::string& e : filledCache(c, tmp)) {
           unlink(e.c_str());
           base::mkdirAll(e + "/sub");
         }
         return c;
       }},
      {"type_cache_entries_are_fifos_read_only", true,
       [](const std::string& tmp) {
         Case c = cacheQuery(tmp);
         for (const std::string& e : filledCache(c, tmp)) {
           unlink(e.c_str());
           EXPECT_EQ(mkfifo(e.c_str(), 0666), 0);
         }
         chmod((tmp + "/cache/packages").c_str(), 0555);
         return c;
       }},
      {"type_cache_unreadable", true,
       [](const std::string& tmp) {
         Case c = cacheQuery(tmp);
         filledCache(c, tmp);
         chmod((tmp + "/cache/packages").c_str(), 0);
         return c;
       }},
      {"doc_roots_missing", false,
       [](const std::string&) {
         Case c{{"doc", "fmt", "Println"}, "", {"GOROOT=" + kNoRoot + "/goroot", "GOPATH=" + kNoRoot + "/gp"}, "", {}};
         c.expect.err = "";
         c.expect.out = "";
         return c;
       }},
      {"docview_list_goroot_missing", false,
       [](const std::string&) {
         std::string src = kNoRoot + "/goroot/src";
         Case c{{"docview", "-list", "pkg"}, "", {"GOROOT=" + kNoRoot + "/goroot"}, "", {}};
         c.expect.status = 3;
         c.expect.err = "newDirectory(" + src + "): stat " + src + ": no such file or directory\n<error>\n";
         c.expect.out = "";
         return c;
       }},
      {"docview_list_cmd_goroot_missing", false,
       [](const std::string&) {
         std::string cmd = kNoRoot + "/goroot/src/cmd";
         Case c{{"docview", "-list", "cmd", "-mode", "html"}, "", {"GOROOT=" + kNoRoot + "/goroot"}, "", {}};
         c.expect.status = 3;
         c.expect.err = "newDirectory(" + cmd + "): stat " + cmd + ": no such file or directory\n<error>\n";
         c.expect.out = "";
         return c;
       }},
      {"docview_list_goroot_unreadable", true,
       [](const std::string& tmp) {
         std::string src = lockedRoot(tmp) + "/src";
         Case c{{"docview", "-list", "pkg", "-mode", "lite"}, "", {"GOROOT=" + tmp + "/goroot"}, "", {}};
         c.expect.status = 3;
         c.expect.err = "ReadDir(" + src + "): open " + src + ": permission denied\n<error>\n";
         c.expect.out = "";
         return c;
       }},
      {"docview_find_roots_missing", false,
       [](const std::string&) {
         std::string src = kNoRoot + "/goroot/src";
         Case c{{"docview", "-find", "fmt"}, "", {"GOROOT=" + kNoRoot + "/goroot", "GOPATH=" + kNoRoot + "/gp"}, "", {}};
         c.expect.err = "newDirectory(" + src + "): stat " + src + ": no such file or directory\n";
         c.expect.out = "$best\n\n$list\n";
         return c;
       }},
      {"exec_work_dir_missing", false,
       [](const std::string&) {
         Case c{{"exec", "-e=false", "-w", kNoRoot + "/dir", "/bin/true"}, "", {}, "", {}};
         c.expect.err = "";
         c.expect.outRe = "^Starting Process /bin/true  \\.\\.\\.\n\nEnd Process .*no such file or directory\n$";
         return c;
       }},
      {"exec_no_path", false,
       [](const std::string& tmp) {
         Case c{{"exec", "-e=false", "korvana-no-such-program"}, "", {"PATH=" + kNoRoot + "/bin"}, tmp, {}};
         c.expect.status = 3;
         c.expect.err = "korvana_stub exec: file korvana-no-such-program not found\n";
         c.expect.out = "";
         return c;
       }},
      {"exec_enter_at_end_of_input", false,
       [](const std::string&) {
         // The wait for Enter ends at the end of standard input.
         Case c{{"exec", "/bin/true"}, "", {}, "", {}};
         c.expect.err = "";
         c.expect.out = "Starting Process /bin/true  ...\n\nEnd Process exit status 0\n\nPress enter key to continue\n";
         return c;
       }},
      {"present_output_dir_missing", false,
       [](const std::string& tmp) {
         writeOrDie(tmp + "/a.slide", kGoodSlide);
         Case c{{"present", "-i", "a.slide", "-o", kNoRoot + "/out"}, "", {}, tmp, {}};
         c.expect.status = 3;
         // The page goes through a temporary file beside it.
         c.expect.errRe = "present:open " + kNoRoot + "/\\.out\\.html\\.[0-9]+\\.tmp: no such file or directory";
         c.expect.out = "";
         return c;
       }},
      {"present_output_is_a_directory", false,
       [](const std::string& tmp) {
         writeOrDie(tmp + "/a.slide", kGoodSlide);
         base::mkdir(tmp + "/out.html");
         Case c{{"present", "-i", "a.slide", "-o", "out.html"}, "", {}, tmp, {}};
         c.expect.status = 3;
         c.expect.errRe = "present:rename \\./\\.out\\.html\\.[0-9]+\\.tmp out\\.html: is a directory";
         c.expect.out = "";
         return c;
       }},
      // Files named by present directives: missing, a directory, binary,
      // an address outside the file, a pattern that does not compile.
      {"present_code_file_missing", false,
       [](const std::string& tmp) {
         writeOrDie(tmp + "/a.slide", directiveSlide(".code nosuch.go"));
         Case c{{"present", "-stdout", "-i", "a.slide"}, "", {}, tmp, {}};
         c.expect.status = 3;
         c.expect.err = "present:a.slide:7: open nosuch.go: no such file or directory";
         c.expect.out = "";
         return c;
       }},
      {"present_code_file_is_a_directory", false,
       [](const std::string& tmp) {
         writeOrDie(tmp + "/a.slide", directiveSlide(".code sub"));
         base::mkdir(tmp + "/sub");
         Case c{{"present", "-v", "-i", "a.slide"}, "", {}, tmp, {}};
         c.expect.status = 3;
         c.expect.errRe = "present:a\\.slide:7: .*sub: is a directory";
         c.expect.out = "";
         return c;
       }},
      {"present_code_file_binary", false,
       [](const std::string& tmp) {
         writeOrDie(tmp + "/a.slide", directiveSlide(".code bin.go\n\n.html bin.html"));
         writeOrDie(tmp + "/bin.go", garbage(4096, true));
         writeOrDie(tmp + "/bin.html", garbage(4096, true));
         Case c{{"present", "-stdout", "-i", "a.slide"}, "", {}, tmp, {}};
         c.expect.err = "";
         c.expect.outHas = {"</html>"};
         return c;
       }},
      {"present_code_address_out_of_range", false,
       [](const std::string& tmp) {
         writeOrDie(tmp + "/a.slide", directiveSlide(".code a.go 9999"));
         writeOrDie(tmp + "/a.go", kOkGo);
         Case c{{"present", "-stdout", "-i", "a.slide"}, "", {}, tmp, {}};
         c.expect.status = 3;
         c.expect.errRe = "present:a\\.slide:7: .*address out of range";
         c.expect.out = "";
         return c;
       }},
      {"present_code_pattern_bad", false,
       [](const std::string& tmp) {
         writeOrDie(tmp + "/a.slide", directiveSlide(".code a.go /(/"));
         writeOrDie(tmp + "/a.go", kOkGo);
         Case c{{"present", "-stdout", "-i", "a.slide"}, "", {}, tmp, {}};
         c.expect.status = 3;
         c.expect.errRe = "present:a\\.slide:7: .+";
         c.expect.out = "";
         return c;
       }},
      {"present_image_missing", false,
       [](const std::string& tmp) {
         writeOrDie(tmp + "/a.slide", directiveSlide(".image nosuch.png"));
         Case c{{"present", "-v", "-i", "a.slide"}, "", {}, tmp, {}};
         c.expect.status = 3;
         c.expect.err = "present:! .image nosuch.png not exist";
         c.expect.out = "";
         return c;
       }},
      {"astview_second_file_missing", false,
       [](const std::string& tmp) {
         writeOrDie(tmp + "/a.go", kOkGo);
         Case c{{"astview", "a.go", "missing.go"}, "", {}, tmp, {}};
         c.expect.status = 3;
         c.expect.err = "astview:open missing.go: no such file or directory";
         c.expect.out = "";  // nothing is printed before every file is read
         return c;
       }},
  };
}

class BadSetting : public ::testing::TestWithParam<SettingCase> {};

void PrintTo(const SettingCase& c, std::ostream* os) { *os << c.name; }

// A temporary directory that the unprivileged user can use, removed after.
struct TempDir {
  std::string path;
  TempDir() {
    auto d = base::mkdirTemp("", "korvana-badsetting-*");
    EXPECT_TRUE(d.ok());
    path = d.ok() ? d.value() : "/nonexistent";
    chmod(path.c_str(), 0777);
  }
  ~TempDir() {
    // Open up what the cases locked, then remove it all.
    std::function<void(const std::string&)> open = [&](const std::string& dir) {
      chmod(dir.c_str(), 0777);
      auto entries = base::readDir(dir);
      if (!entries.ok()) return;
      for (const auto& e : entries.value())
        if (e.isDir()) open(dir + "/" + e.name);
    };
    open(path);
    base::removeAll(path);
  }
};

TEST_P(BadSetting, CleanFailure) {
  const SettingCase& sc = GetParam();
  if (sc.needsPermissions && !permissionUser())
    GTEST_SKIP() << "running as root and cannot drop to an unprivileged user: permissions do not bite";
  TempDir tmp;
  Case c = sc.make(tmp.path);
  Problems p;
  auto before = snapshot(tmp.path);
  BoundedOptions o;
  o.stdinText = c.stdinText;
  o.dir = c.dir;
  o.env = c.env;
  o.seconds = kBoundSeconds;
  if (sc.needsPermissions && permissionUser()) o.uid = permissionUser()->uid, o.gid = permissionUser()->gid;
  BoundedRun r = runBounded(c.args, o);
  dropSanitizerNotes(r);
  checkClean(r, p, c.expect.silentFailure);
  checkExpect(c.expect, r, false, p);
  checkTree(before, snapshot(tmp.path), c.expect, p);
  report(std::string("setting_") + sc.name, sc.name, p);
}

INSTANTIATE_TEST_SUITE_P(Commands, BadSetting, ::testing::ValuesIn(settingCases()),
                         [](const ::testing::TestParamInfo<SettingCase>& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------- cursors

// Cursor offsets outside the file: past its end, negative, too large for
// any integer, on an empty buffer.  Nothing is under such a cursor, so
// nothing is printed; one offset inside shows the query does work here.
struct CursorCase {
  const char* name;
  std::string offset;      // after "a.go:"
  bool fromStdin = false;  // -cursor_stdin with `buffer`
  std::string buffer;
  std::string out;
  bool api = false;  // api -cursor_info (offsets from 1) instead of type -cursor (from 0)
  bool complete = false;  // complete -cursor: the candidates, not what is under the cursor
};

const std::string kCursorSrc = "package p\n\nfunc F() int {\n\tx := 1\n\treturn x\n}\n";

std::vector<CursorCase> cursorCases() {
  const std::string inside = std::to_string(kCursorSrc.find("return x") + 7);
  const std::string afterX = std::to_string(kCursorSrc.find("return x") + 8);
  const std::string end = std::to_string(kCursorSrc.size());
  const std::string past = std::to_string(kCursorSrc.size() + 1000);
  return {
      {"inside", inside, false, "", "var x int\n"},
      {"at_end", end, false, "", ""},
      {"past_end", past, false, "", ""},
      {"far_past_end", "2147483647", false, "", ""},
      {"beyond_any_integer", "99999999999999999999999", false, "", ""},
      {"negative", "-1", false, "", ""},
      {"very_negative", "-2147483648", false, "", ""},
      {"stdin_inside", inside, true, kCursorSrc, "var x int\n"},
      {"stdin_buffer_shorter", inside, true, "package p\n", ""},
      {"stdin_buffer_empty", inside, true, "", ""},
      {"stdin_negative", "-5", true, kCursorSrc, ""},
      // api: a cursor that finds nothing ends with status 1.
      {"api_past_end", past, false, "", "", true},
      {"api_far_past_end", "2147483647", false, "", "", true},
      {"api_negative", "-1", false, "", "", true},
      {"api_stdin_buffer_shorter", inside, true, "package p\n", "", true},
      // complete: after the "x" of "return x" only x fits.
      {"complete_inside", afterX, false, "", "var,x,int\n", false, true},
      {"complete_past_end", past, false, "", "", false, true},
      {"complete_far_past_end", "2147483647", false, "", "", false, true},
      {"complete_beyond_any_integer", "99999999999999999999999", false, "", "", false, true},
      {"complete_negative", "-1", false, "", "", false, true},
      {"complete_stdin_inside", afterX, true, kCursorSrc, "var,x,int\n", false, true},
      {"complete_stdin_buffer_shorter", inside, true, "package p\n", "", false, true},
      {"complete_stdin_buffer_empty", inside, true, "", "", false, true},
  };
}

class BadCursor : public ::testing::TestWithParam<CursorCase> {};

void PrintTo(const CursorCase& c, std::ostream* os) { *os << c.name; }

TEST_P(BadCursor, NothingFound) {
  const CursorCase& cc = GetParam();
  if (cc.api && !apiBuilt(true)) GTEST_SKIP() << "api is not built yet";
  TempDir tmp;
  writeOrDie(tmp.path + "/a.go", kCursorSrc);
  Case c;
  if (cc.api) {
    c.args = {"api", "-cursor_info", "a.go:" + cc.offset};
    if (cc.fromStdin) c.args.push_back("-cursor_std");
    c.expect.status = 1;
    c.expect.silentFailure = true;  // "nothing found" prints nothing
    c.expect.errRe = "(|lookup error,[^\n]*\n?)";
  } else if (cc.complete) {
    c.args = {"complete", "-cursor", "a.go:" + cc.offset};
    if (cc.fromStdin) c.args.push_back("-cursor_stdin");
    c.expect.err = "";
  } else {
    c.args = {"type", "-cursor", "a.go:" + cc.offset, "-info", "-def", "-use"};
    if (cc.fromStdin) c.args.push_back("-cursor_stdin");
    c.expect.err = "";
  }
  c.args.push_back(tmp.path);
  c.stdinText = cc.buffer;
  c.env = {"GOPATH="};
  c.expect.out = cc.out;
  if (!cc.out.empty() && !cc.complete) {
    // -def and -use name the declaration and the use too.
    std::string decl = tmp.path + "/a.go:4:2\n", use = tmp.path + "/a.go:5:9\n";
    c.expect.out = decl + cc.out + decl + use;
  }
  Problems p;
  auto before = snapshot(tmp.path);
  BoundedOptions o;
  o.stdinText = c.stdinText;
  o.env = c.env;
  o.seconds = kBoundSeconds;
  BoundedRun r = runBounded(c.args, o);
  dropSanitizerNotes(r);
  checkClean(r, p, c.expect.silentFailure);
  checkExpect(c.expect, r, false, p);
  checkTree(before, snapshot(tmp.path), c.expect, p);
  report(std::string("cursor_") + cc.name, cc.name, p);
}

INSTANTIATE_TEST_SUITE_P(Type, BadCursor, ::testing::ValuesIn(cursorCases()),
                         [](const ::testing::TestParamInfo<CursorCase>& p) { return std::string(p.param.name); });

}  // namespace
