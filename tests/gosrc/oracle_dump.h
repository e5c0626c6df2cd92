// The listing that tests/oracle/positions prints, produced from our own
// trees, plus helpers to build and run that oracle. Shared by the unit
// positions test and the corpus sweep.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "base/fs.h"
#include "base/process.h"
#include "base/quote.h"
#include "go_root.h"
#include "gosrc/ast_walk.h"
#include "gosrc/parser.h"

namespace oracle {

// With partial, files with syntax errors are listed too (the oracle's
// -partial).
inline std::string listing(const std::string& name, bool partial = false) {
  std::string w = "file " + name + "\n";
  gosrc::FileSet fset;
  gosrc::ParseResult r = gosrc::parseFile(fset, name, gosrc::ParseComments);
  if (!r.ok()) {
    w += "error " + r.err().message() + "\n";
    // Without partial, a file with errors gives just its name and the error line, even when the
    // parser recovered a tree.
    if (!partial || r.file == nullptr) return w;
  }
  gosrc::File* f = r.file;
  // Positions are counted across the whole FileSet, so the file's base is subtracted to get byte
  // offsets; a missing position is printed as -1. A base of 1 and a position of 9 give offset 8.
  int base = fset.files().front()->base();
  auto off = [&](gosrc::Pos p) { return gosrc::isValid(p) ? p - base : -1; };
  gosrc::inspect(f, [&](gosrc::Node* n) {
    // These are the closing calls after a subtree, which have no line in the listing.
    if (n == nullptr) return true;
    w += nodeKindName(n->kind);
    w += " " + std::to_string(off(n->pos())) + " " + std::to_string(off(n->end())) + " " +
         fset.position(n->pos()).String() + "\n";
    // An identifier bound to an object gets a second line with the object's kind, name and
    // declaring offset, so name resolution is compared as well as positions.
    if (auto* id = gosrc::as<gosrc::Ident>(n); id && id->obj) {
      w += "obj " + std::string(gosrc::objKindString(id->obj->kind)) + " " + std::string(id->obj->name) + " " +
           std::to_string(off(id->obj->pos())) + "\n";
    }
    return true;
  });
  for (gosrc::Ident* id : f->unresolved) {
    w += "unresolved " + std::string(id->name) + " " + std::to_string(off(id->pos())) + "\n";
  }
  for (gosrc::CommentGroup* g : f->comments) {
    w += "comment " + std::to_string(off(g->pos())) + " " + std::to_string(off(g->end())) + " " +
         base::quote(g->text()) + "\n";
  }
  return w;
}

// FNV-1a, which does the xor before the multiplication. The bytes must be read as unsigned, or
// those from 0x80 up would be sign-extended and change the hash.
inline uint64_t fnv64a(const std::string& s) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Leading zeros are kept so that the text has a fixed width: 255 becomes 00000000000000ff.
inline std::string hex16(uint64_t v) {
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// Builds the oracle into a temporary directory, removed when the test
// process exits; returns its path or "".
inline std::string buildOracle(std::string* why) {
  struct Dirs {
    std::vector<std::string> made;
    ~Dirs() {
      for (const std::string& d : made) base::removeAll(d);
    }
  };
  // Being static, the list is destroyed at process exit, so the binary stays usable until then.
  static Dirs dirs;
  auto dir = base::mkdirTemp(base::tempDir(), "positions-oracle-");
  if (!dir.ok()) {
    *why = dir.error().message();
    return "";
  }
  // Recorded before the build starts, so that the directory is also removed when the build fails.
  dirs.made.push_back(dir.value());
  std::string bin = dir.value() + "/positions";
  base::ProcessSpec spec;
  spec.path = goroot::tool("go");
  if (!base::stat(spec.path).ok()) {
    *why = spec.path + " not found";
    return "";
  }
  spec.args = {"build", "-o", bin, "."};
  spec.dir = std::string(KORVANA_SOURCE_DIR) + "/tests/oracle/positions";
  spec.env = {"GO111MODULE=off", "GOFLAGS=", "GOROOT=" + goroot::dir()};
  spec.captureStderr = true;
  auto r = base::runProcess(spec);
  if (!r.success) {
    *why = r.failure + ": " + r.stderrText;
    return "";
  }
  return bin;
}

// The exit status is dropped: a run that fails is seen only by the output it lacks.
inline std::string runOracle(const std::string& bin, const std::vector<std::string>& args) {
  base::ProcessSpec spec;
  spec.path = bin;
  spec.args = args;
  spec.captureStdout = true;
  return base::runProcess(spec).stdoutText;
}

// The oracle's "-hash" answers ("<file> <hash>" lines) for many files, run in
// batches that keep the command lines short.
inline std::map<std::string, std::string> oracleHashes(const std::string& bin, std::vector<std::string> flags,
                                                       const std::vector<std::string>& files) {
  std::map<std::string, std::string> hashes;
  const size_t batch = 500;
  // With 1200 files this makes runs of 500, 500 and 200, each given the same flags.
  for (size_t i = 0; i < files.size(); i += batch) {
    std::vector<std::string> args = flags;
    for (size_t j = i; j < std::min(files.size(), i + batch); j++) args.push_back(files[j]);
    std::string out = runOracle(bin, args);
    size_t at = 0;
    while (at < out.size()) {
      size_t nl = out.find('\n', at);
      // A last line without a newline still counts.
      if (nl == std::string::npos) nl = out.size();
      std::string line = out.substr(at, nl - at);
      // The split is at the last space, so a file name may contain spaces: "a b.go 1f" gives the
      // key "a b.go". Files that got no answer have no entry, which callers have to expect.
      size_t sp = line.rfind(' ');
      if (sp != std::string::npos) hashes[line.substr(0, sp)] = line.substr(sp + 1);
      at = nl + 1;
    }
  }
  return hashes;
}

}  // namespace oracle
