// The syntax errors (line, column and text) for broken inputs must be the
// ones gofmt reports, with -e and without: the first one above all, and the
// whole list. The partial trees must equal go/parser's, node for node. Inputs: real files of the Go root cut at many
// points, with single tokens deleted or duplicated, and a table of small
// hand-written cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "../gosrc/oracle_dump.h"
#include "base/fs.h"
#include "base/process.h"
#include "corpus_root.h"
#include "gosrc/parser.h"
#include "gosrc/scanner.h"

namespace {

// Feeds broken Go sources to gosrc's parser and holds its errors and partial trees against gofmt
// and go/parser. Inputs come from handWritten() and from generated(), which damages sampled files
// of the Go root at token boundaries found by tokens(), or inside tokens. The test writes each
// case to a numbered temporary file, so one index links the case, its file name, gofmt's messages
// and the oracle's tree hash. Error lists are compared first, in all-errors and default mode, then
// the trees, and only after that may the temporary directory go.
struct Case {
  std::string name;  // what was done, for the report
  std::string src;
};

// A small deterministic generator, so failures reproduce.
struct Rand {
  uint64_t s;
  uint64_t next() {
    // A linear congruential step that wraps modulo 2^64. The low bits of such a generator repeat
    // with short periods, so the shift keeps just the top 31.
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return s >> 33;
  }
  // Gives an index from 0 to n-1. For n of 0 it returns 0 without advancing the state, which
  // avoids a division by zero but is no valid index into an empty container.
  size_t below(size_t n) { return n ? next() % n : 0; }
};

// A token's place in the source in bytes, so that src.substr(off, len) is the text the generator
// cuts, drops or copies.
struct Tok {
  size_t off, len;
};

// Runs the project's own scanner over the text and turns each position back into a byte offset. No
// error handler is passed, as only the token boundaries matter here.
std::vector<Tok> tokens(const std::string& src) {
  gosrc::FileSet fset;
  gosrc::TokenFile* f = fset.addFile("x.go", -1, static_cast<int>(src.size()));
  gosrc::Scanner s;
  s.init(f, src, nullptr, 0);
  std::vector<Tok> out;
  while (true) {
    gosrc::Pos pos;
    std::string_view lit;
    gosrc::Token t = s.scan(&pos, &lit);
    if (t == gosrc::Token::EOF_) break;
    if (t == gosrc::Token::SEMICOLON && lit == "\n") continue;  // inserted, not in the text
    // A token without literal text, such as an operator, takes its length from its fixed spelling:
    // ":=" gives 2. Identifiers and literals bring their own text.
    size_t len = lit.empty() ? gosrc::tokenString(t).size() : lit.size();
    out.push_back({static_cast<size_t>(f->offset(pos)), len});
  }
  return out;
}

// Picks a fixed sample of the root's sources: every 37th path in sorted order, so 100 files would
// give indexes 0, 37 and 74. The sort makes the choice independent of the order in which the walk
// meets files. As the sample depends on the tree, another Go root gives other cases.
std::vector<std::string> sourceSample() {
  std::vector<std::string> all;
  base::walk(corpusGoroot() + "/src", [&](const std::string& path, const base::DirEntry& e,
                                                       const base::Error&) {
    if (e.isDir() && e.name == "testdata") return base::WalkAction::SkipDir;
    if (e.isRegular() && path.size() > 3 && path.compare(path.size() - 3, 3, ".go") == 0) all.push_back(path);
    return base::WalkAction::Continue;
  });
  std::sort(all.begin(), all.end());
  std::vector<std::string> pick;
  for (size_t i = 0; i < all.size(); i += 37) pick.push_back(all[i]);
  return pick;
}

// Makes 28 damaged variants of each sampled file: 8 cut, 8 with a token removed, 6 with one
// doubled and 6 with one replaced. All draws come from one generator with a fixed seed, so adding,
// removing or reordering a draw changes every case after it.
std::vector<Case> generated() {
  std::vector<Case> cases;
  Rand r{12345};
  for (const std::string& path : sourceSample()) {
    auto text = base::readFile(path);
    // Unreadable and large files are passed over before any draw, which keeps the temporary files
    // and the parsing work bounded.
    if (!text.ok() || text.value().size() > 60000) continue;
    const std::string& src = text.value();
    std::vector<Tok> toks = tokens(src);
    if (toks.size() < 20) continue;
    for (int k = 0; k < 8; k++) {
      // Cut right after a token, or in the middle of one.
      const Tok& t = toks[r.below(toks.size())];
      // Odd k cuts right after the token, even k anywhere from its start to its end. For a 4-byte
      // token at offset 10, odd k cuts at 14 and even k at 10 to 14. A cut inside a string or
      // comment leaves it unterminated.
      size_t at = t.off + (k % 2 ? t.len : r.below(t.len + 1));
      cases.push_back({path + " cut at " + std::to_string(at), src.substr(0, at)});
    }
    for (int k = 0; k < 8; k++) {
      const Tok& t = toks[r.below(toks.size())];
      // Nothing is put in the gap, so neighbours can join into a new token: "a+b" without its "+"
      // becomes "ab".
      cases.push_back({path + " without token at " + std::to_string(t.off),
                       src.substr(0, t.off) + src.substr(t.off + t.len)});
    }
    for (int k = 0; k < 6; k++) {
      const Tok& t = toks[r.below(toks.size())];
      // The second part starts at the token again, so it appears twice: "x := 1" becomes "x := :=
      // 1". The space keeps the copies apart, as "x" doubled would otherwise read as the single
      // identifier "xx".
      cases.push_back({path + " token at " + std::to_string(t.off) + " twice",
                       src.substr(0, t.off + t.len) + " " + src.substr(t.off)});
    }
    for (int k = 0; k < 6; k++) {
      // One token replaced by another token of the same file.
      const Tok& t = toks[r.below(toks.size())];
      const Tok& u = toks[r.below(toks.size())];
      // Both draws may hit the same token or equal ones, which leaves the source as it was. Such a
      // case still counts: both sides must then report no error.
      cases.push_back({path + " token at " + std::to_string(t.off) + " replaced by the one at " + std::to_string(u.off),
                       src.substr(0, t.off) + src.substr(u.off, u.len) + src.substr(t.off + t.len)});
    }
  }
  return cases;
}

// Hand-written inputs for messages the generated set rarely reaches.
std::vector<Case> handWritten() {
  // A case is named by its index in this table, and that name is what failures show and what
  // kExceptions would be keyed by. New inputs belong at the end, so that existing names keep their
  // meaning.
  std::vector<std::string> srcs = {
      "",
      "package",
      "package main",
      "package main; func",
      "package main\nfunc main() {",
      "package main\nfunc main() { x := }",
      "package main\nfunc main() { if x := 1 {} }",
      "package main\nfunc main() { if {} }",
      "package main\nfunc main() { if x; {} }",
      "package main\nfunc main() { if x\n {} }",
      "package main\nfunc main() { for a, b, c := range x {} }",
      "package main\nfunc main() { go f }",
      "package main\nfunc main() { defer 1 }",
      "package main\nfunc main() { a, b }",
      "package main\nfunc main() { x[1:2:] = 1 }",
      "package main\nfunc main() { x[::3] = 1 }",
      "package main\nfunc main() { f(a\n) }",
      "package main\nvar x = []int{1, 2\n}",
      "package main\nvar x = [...]int",
      "package main\nvar x",
      "package main\nconst x int",
      "package main\nimport \"a b\"",
      "package main\nimport fmt",
      "package main\ntype T struct { a int, b int }",
      "package main\ntype T interface { m[T any]() }",
      "package main\nfunc (r T) m[T any]() {}",
      "package main\nfunc f[]() {}",
      "package main\nfunc f[T any, U](x T) {}",
      "package main\nfunc f(a int, b) {}",
      "package main\nvar f = func[T any]() {}",
      "package main\ntype T[P any,] struct{}",
      "package main\ntype A [N,]int",
      "package main\nfunc main() { switch x := y.(type) { case int: } }",
      "package main\nfunc main() { switch x = y.(type) {} }",
      "package main\nfunc main() { select { case a, b, c := <-ch: } }",
      "package main\nfunc main() { L: }",
      "package main\nfunc main() { a.b: }",
      "package main\nfunc main() { x := (struct{}){} }",
      "package main\nfunc main() { x := 1 = 2 }",
      "package main\nfunc main()\n{\n}",
      "package main\nfunc main() { <-chan int(nil) }",
      "package main\nfunc main() { x.() }",
      "package main\nfunc main() { x. }",
      "package main\nvar s = \"abc",
      "package main\nvar s = `abc",
      "package main\nvar r = 'ab'",
      "package main\nvar r = ''",
      "package main\nvar r = '\\q'",
      "package main\nvar n = 0x",
      "package main\nvar n = 0b102",
      "package main\nvar n = 09",
      "package main\nvar n = 1__0",
      "package main\nvar n = 0x1.0",
      "package main\nvar n = 1e",
      "package main\nvar n = 0o1.0",
      "package main\nvar n = 0x1e+1",
      "package main\nvar s = \"\\u12\"",
      "package main\nvar s = \"\\U00110000\"",
      "package main /* unterminated",
      "package main\nvar x = 1 @ 2",
      "package main\nvar x = \x01",
      std::string("package main\nvar x = 1\x00"),
      "package main\nvar x = \"\xff\"",
      "package main\nvar x = \xef\xbb\xbf" "1",
      "package main\n//line foo.go:x\nvar x = 1",
      "package main\n//line foo.go:0\nvar x = 1",
      "package main\n//line foo.go:10:0\nvar x = 1",
      "package main\n//line foo.go:10\nvar x = !",
      "package main\n/*line bar.go:5:3*/ var x = !",
      "package _",
      "package main\nfunc main() { var x int = }",
      "package main\nfunc main() { f(a...) }",
      "package main\nfunc main() { f(a..., b) }",
      "package main\nfunc f(a ...int, b int)",
      "package main\nvar x = map[string]",
      "package main\nvar x chan<- <-chan int",
      "package main\nvar x = <-chan<- int(nil)",
      "package main\nfunc main() { for i := 0; i < 3; i++; {} }",
      "package main\nfunc main() { for ;; ; {} }",
      "package main\nfunc main() { else {} }",
      "package main\nfunc main() { if x {} else y }",
      "package main\nfunc main() { case 1: }",
      "package main\nfunc main() { switch { case 1 } }",
      "package main\nfunc main() { }}",
      "package main\n)",
      "package main\nvar (a = 1; b = 2",
      "package main\ntype T struct { *(pkg.T) }",
      "package main\ntype T[P *C] struct{}",
      "package main\ntype T[P *C|D] struct{}",
      "package main\ntype T[P (C)] struct{}",
      "package main\ntype T[P C, Q] struct{}",
      "package main\nfunc main() { x := T[int]{} ; y := [2]int{}[ }",
      "package main\nvar v = T[]",
      "package main\nfunc main() { var _ = x.(type) }",
      "package main\nfunc f() (a int, b)",
      "package main\nfunc main() { if var x = 1; x {} }",
      "package main\nfunc main() { a.b, c[1] := 1, 2 }",
      "package main\nfunc main() { for a.b := range x {} }",
      "package main\nfunc main() { select { case a.b := <-ch: } }",
      "package main\nfunc main() { switch a.b := x.(type) {} }",
      "package main\nfunc main() { (a) := 1 }",
  };
  std::vector<Case> cases;
  for (size_t i = 0; i < srcs.size(); i++) cases.push_back({"hand-written case " + std::to_string(i), srcs[i]});
  return cases;
}

// Deliberate differences from gofmt, with the reason: none so far.
const std::map<std::string, std::string> kExceptions = {};

TEST(ParseErrors, ErrorsAndPartialTreesEqualTheToolchains) {
  std::vector<Case> cases = handWritten();
  for (Case& c : generated()) cases.push_back(std::move(c));
  // The hand-written table alone is far smaller than this, so the check fails when the Go root
  // yields no usable sample.
  ASSERT_GT(cases.size(), 500u);

  auto dir = base::mkdirTemp(base::tempDir(), "parse-errors-");
  ASSERT_TRUE(dir.ok());
  std::vector<std::string> names;
  for (size_t i = 0; i < cases.size(); i++) {
    std::string name = dir.value() + "/c" + std::to_string(i) + ".go";
    // writeFile returns an error value that is false on success. names[i] must stay the file of
    // cases[i], as all later lookups go through that pair.
    ASSERT_FALSE(base::writeFile(name, cases[i].src));
    names.push_back(name);
  }

  // gofmt reports every error of every file, each prefixed with its file
  // name; messages may span lines (a raw string found where something else
  // was expected). Inputs with line directives report other file names and
  // get a gofmt run of their own.
  auto gofmt = base::lookPath("gofmt");
  ASSERT_TRUE(gofmt.ok());
  // batches[0] is the one still being filled, with up to 200 files per command line. When it is
  // full a new one is inserted in front, while single-file batches go to the back: 450 ordinary
  // files end up as batches of 50, 200 and 200.
  std::vector<std::vector<size_t>> batches(1);
  for (size_t i = 0; i < names.size(); i++) {
    if (cases[i].src.find("line ") != std::string::npos) {
      batches.push_back({i});
    } else {
      if (batches[0].size() == 200) batches.insert(batches.begin(), std::vector<size_t>{});
      batches[0].push_back(i);
    }
  }
  const std::string prefix = dir.value() + "/c";
  // Runs gofmt over each batch and sorts its error output by input file. A file without errors may
  // get no entry, and the lookups below then read it as an empty text.
  auto collect = [&](bool allErrors) {
    std::map<std::string, std::string> errs;  // file name -> gofmt's error text
    for (const auto& b : batches) {
      base::ProcessSpec spec;
      spec.path = gofmt.value();
      spec.args = {"-l"};
      if (allErrors) spec.args.insert(spec.args.begin(), "-e");
      for (size_t j : b) spec.args.push_back(names[j]);
      spec.captureStdout = true;
      spec.captureStderr = true;
      std::string err = base::runProcess(spec).stderrText;
      // With one file the whole output is its own, whatever file name a line directive put into
      // the messages.
      if (b.size() == 1) {
        errs[names[b[0]]] = err;
        continue;
      }
      std::string file;
      size_t at = 0;
      while (at < err.size()) {
        size_t nl = err.find('\n', at);
        if (nl == std::string::npos) nl = err.size();
        std::string line = err.substr(at, nl - at);
        at = nl + 1;
        // A line that begins with the temporary path starts a new message: from ".../c12.go:3:5:
        // ..." the key ".../c12.go" is taken, which equals the entry in names. Other lines
        // continue the message before them, so file keeps its value from one round to the next.
        if (line.compare(0, prefix.size(), prefix) == 0) file = line.substr(0, line.find(".go:") + 3);
        if (!file.empty()) errs[file] += line + "\n";
      }
    }
    return errs;
  };
  // Without -e, gofmt keeps one error per line and stops after ten, as our
  // default mode does.
  std::map<std::string, std::string> wantAll = collect(true);
  std::map<std::string, std::string> wantDefault = collect(false);

  int mismatches = 0, compared = 0, listsEqual = 0, listMismatches = 0;
  for (size_t i = 0; i < cases.size(); i++) {
    gosrc::FileSet fset;
    // Parses the text from memory under the temporary file's name, so that its messages carry the
    // same prefix as gofmt's and can be compared as plain strings.
    gosrc::ParseResult r = gosrc::parseFile(fset, names[i], cases[i].src, gosrc::AllErrors | gosrc::ParseComments);
    std::string got = r.errors.empty() ? "" : r.errors[0].String();
    const std::string& all = wantAll[names[i]];
    // gofmt's first error: up to the next line that starts an error of
    // this file, or all of it.
    std::string exp = all.empty() ? "" : all.substr(0, all.size() - 1);
    // As a message may span lines, gofmt's first error can't be found by cutting at a newline.
    // Instead our first error must be a prefix of gofmt's text and end at a line end. If it is
    // not, exp stays gofmt's whole output, which differs from got and is shown in the failure.
    if (!r.errors.empty() && all.compare(0, got.size() + 1, got + "\n") == 0) exp = got;
    compared++;
    std::string gotAll;
    for (const auto& e : r.errors) gotAll += e.String() + "\n";
    if (gotAll == wantAll[names[i]]) {
      listsEqual++;
    } else if (!kExceptions.count(cases[i].name)) {
      listMismatches++;
      // Reported only when the first errors agree, since a differing first error is reported
      // further down with its own message. The counter goes up in both cases.
      if (got == exp) ADD_FAILURE() << cases[i].name << ": later errors differ\n  gofmt:\n" << wantAll[names[i]] << "  ours:\n" << gotAll;
    }
    gosrc::FileSet fset0;
    // The second parse leaves out AllErrors, to be matched with the gofmt run without -e. It
    // shares the mismatch counter with the full list, so one case can add two.
    gosrc::ParseResult r0 = gosrc::parseFile(fset0, names[i], cases[i].src, gosrc::ParseComments);
    std::string got0;
    for (const auto& e : r0.errors) got0 += e.String() + "\n";
    if (got0 != wantDefault[names[i]] && !kExceptions.count(cases[i].name)) {
      listMismatches++;
      ADD_FAILURE() << cases[i].name << ": default mode differs\n  gofmt:\n" << wantDefault[names[i]] << "  ours:\n" << got0;
    }
    if (got == exp) continue;
    if (kExceptions.count(cases[i].name)) continue;
    mismatches++;
    ADD_FAILURE() << cases[i].name << "\n  gofmt: " << exp << "\n  ours:  " << got;
  }
  // The partial trees of the broken inputs: every node's kind, Pos and End,
  // objects and comments as go/ast has them.
  std::string why;
  std::string bin = oracle::buildOracle(&why);
  ASSERT_FALSE(bin.empty()) << why;
  // One oracle run covers all the files and returns its hashes by file name, so the names must be
  // exactly those passed to listing() below.
  std::map<std::string, std::string> treeHash = oracle::oracleHashes(bin, {"-partial", "-hash"}, names);
  int treeMismatches = 0;
  for (size_t i = 0; i < cases.size(); i++) {
    // Compares hashes of the two tree listings, so a failure names the file but not the node that
    // differs. Parse errors play no part here: a case can match in its errors and still fail on
    // its tree.
    if (oracle::hex16(oracle::fnv64a(oracle::listing(names[i], true))) == treeHash[names[i]]) continue;
    if (kExceptions.count(cases[i].name)) continue;
    treeMismatches++;
    ADD_FAILURE() << cases[i].name << ": partial tree differs from go/ast (" << names[i] << ")";
  }
  std::printf("partial trees equal: %d of %d\n", compared - treeMismatches, compared);
  EXPECT_EQ(treeMismatches, 0);

  // Must come after the tree comparison, which hands the oracle and listing() just the file names.
  base::removeAll(dir.value());
  // The whole lists agree too: recovery after the first error follows the
  // toolchain's.
  std::printf("first errors equal: %d of %d; whole error lists equal: %d\n", compared - mismatches, compared,
              listsEqual);
  // Each difference has already been reported on its own; these last checks add the totals.
  EXPECT_EQ(mismatches, 0) << "of " << compared << " cases";
  EXPECT_EQ(listMismatches, 0) << "of " << compared << " cases";
}

}  // namespace
