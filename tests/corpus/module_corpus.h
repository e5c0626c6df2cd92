// The module corpus: the main module that scripts/corpus-setup.sh makes for
// the Go root in use (<build>/corpus-main/go1.N, whose go.mod requires the
// corpus modules at that root's language version) over the build's module
// cache, and the modules of its build list. The go command runs there in
// module mode with GOPROXY=off: everything it reads is in the cache.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/fs.h"
#include "base/goroot.h"
#include "base/process.h"
#include "base/strings.h"

namespace modcorpus {

struct Module {
  std::string path, version, dir;
  int goMinor = 0;  // N of its go line "1.N"; 0 for none
};

struct Corpus {
  std::string main;      // the main module's directory
  std::string modcache;  // GOMODCACHE
  std::vector<Module> modules;  // the build list but the main module, by path
  // Why there is no corpus here (no set-up run for this root, no network
  // when it ran); empty when there is one.
  std::string missing;
};

// The environment of every go command and korvana_stub run over the corpus.
inline std::vector<std::string> env(const Corpus& c) {
  return {"GOMODCACHE=" + c.modcache, "GOFLAGS=-mod=mod", "GOPROXY=off", "GO111MODULE=on",
          "GOWORK=off", "GOTOOLCHAIN=local"};
}

// The go command of the root in use, run in the main module.
inline base::ProcessResult goCommand(const Corpus& c, std::vector<std::string> args) {
  base::ProcessSpec spec;
  spec.path = base::goroot::inUse() + "/bin/go";
  spec.args = std::move(args);
  spec.dir = c.main;
  spec.env = env(c);
  spec.captureStdout = spec.captureStderr = true;
  return base::runProcess(spec);
}

// N of a go line "1.N[.P]"; 0 when there is none.
inline int minorOf(std::string_view v) {
  if (!base::hasPrefix(v, "1.")) return 0;
  v.remove_prefix(2);
  int n = 0;
  for (char ch : v) {
    if (ch < '0' || ch > '9') break;
    n = n * 10 + (ch - '0');
  }
  return n;
}

// The corpus for the root in use, read once.
inline const Corpus& corpus() {
  static const Corpus c = [] {
    Corpus c;
    c.main = std::string(KORVANA_CORPUS_BUILD) + "/corpus-main/go1." + std::to_string(base::goroot::minorInUse());
    c.modcache = std::string(KORVANA_CORPUS_BUILD) + "/corpus-modcache";
    if (!base::exists(c.main + "/corpus.stamp")) {
      c.missing = "no module corpus in " + c.main + " (scripts/corpus-setup.sh makes it; it needs the module proxy)";
      return c;
    }
    base::ProcessResult r = goCommand(c, {"list", "-m", "-f", "{{if not .Main}}{{.Path}}\t{{.Version}}\t{{.Dir}}\t{{.GoVersion}}{{end}}", "all"});
    if (!r.success) {
      c.missing = "go list -m all in " + c.main + ": " + r.failure + "\n" + r.stderrText;
      return c;
    }
    for (std::string_view line : base::split(r.stdoutText, "\n")) {
      std::vector<std::string_view> f = base::split(line, "\t");
      if (f.size() != 4 || f[2].empty()) continue;
      c.modules.push_back(Module{std::string(f[0]), std::string(f[1]), std::string(f[2]), minorOf(f[3])});
    }
    if (c.modules.empty()) c.missing = "the build list of " + c.main + " is empty";
    return c;
  }();
  return c;
}

// The packages of every module of the build list ("path/..." patterns).
inline std::vector<std::string> packagePatterns(const Corpus& c) {
  std::vector<std::string> out;
  for (const Module& m : c.modules) out.push_back(m.path + "/...");
  return out;
}

// The packages of the build list that the go command builds (no error,
// none in their dependencies), as import paths, but those of modules whose
// go line is newer than the root in use (counted in *newer): the go command
// refuses to build them (Go 1.21 on), or builds them with a language it
// does not have (before). Empty with *failure set when go list fails.
inline std::vector<std::string> buildablePackages(const Corpus& c, size_t* newer, std::string* failure) {
  std::map<std::string, int> goMinor;
  for (const Module& m : c.modules) goMinor[m.path] = m.goMinor;
  std::vector<std::string> args = {"list", "-e", "-f",
                                   "{{if not .Error}}{{if not .DepsErrors}}{{.ImportPath}}\t{{.Module.Path}}{{end}}{{end}}"};
  for (const std::string& p : packagePatterns(c)) args.push_back(p);
  base::ProcessResult listed = goCommand(c, args);
  *newer = 0;
  if (!listed.success) {
    *failure = listed.failure + "\n" + listed.stderrText;
    return {};
  }
  std::vector<std::string> pkgs;
  for (std::string_view l : base::split(listed.stdoutText, "\n")) {
    size_t tab = l.find('\t');
    if (tab == std::string_view::npos) continue;
    if (goMinor[std::string(l.substr(tab + 1))] > base::goroot::minorInUse()) ++*newer;
    else pkgs.emplace_back(l.substr(0, tab));
  }
  return pkgs;
}

}  // namespace modcorpus
