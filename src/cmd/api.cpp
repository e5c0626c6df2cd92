// The api command: feature lines of packages, in the default build context
// or merged over a list of contexts.
#include <chrono>
#include <map>
#include <set>

#include "base/exit.h"
#include "base/fs.h"
#include "base/goroot.h"
#include "base/log.h"
#include "base/output.h"
#include "base/process.h"
#include "base/strings.h"
#include "cmd/commands.h"
#include "goapi/walker.h"

namespace korvana {

using goapi::ApiContext;
using goapi::CursorInfo;
using goapi::Walker;

namespace {
// Shared between registerApiFlags, which hands out their addresses, and runApi, which reads them
// after parsing.
bool apiVerbose, apiAllmethods, apiAlldecls, apiShowpos, apiImportParser, apiDefaultCtx, apiLookupStdin;
std::string apiSeparate, apiCustomCtx, apiLookupInfo, apiOutput;

// Go's text for a duration: "1.52s", "350.2ms", "12µs".
std::string goDuration(std::chrono::nanoseconds d) {
  int64_t ns = d.count();
  auto frac = [](int64_t v, int64_t unit, const char* suffix) {
    std::string s = std::to_string(v / unit);
    // Adding unit keeps the leading zeros. For 1050000000 ns in seconds the sum is 1050000000, and
    // dropping its first digit leaves "050000000", trimmed to "05" for "1.05s".
    std::string f = std::to_string(v % unit + unit).substr(1);
    while (!f.empty() && f.back() == '0') f.pop_back();
    // A whole number gets no point: 2000000 ns is "2ms".
    if (!f.empty()) s += "." + f;
    return s + suffix;
  };
  if (ns < 1000) return std::to_string(ns) + "ns";
  if (ns < 1000000) return frac(ns, 1000, "µs");
  if (ns < 1000000000) return frac(ns, 1000000, "ms");
  return frac(ns, 1000000000, "s");
}

std::vector<std::string> goList(const std::string& what) {
  auto goPath = base::lookPath("go");
  // The code below dereferences goPath, so it relies on fatal ending the run.
  if (!goPath.ok()) base::fatal(goPath.error().message());
  base::ProcessSpec spec;
  spec.path = *goPath;
  // With -e, go list carries on past packages that have errors.
  spec.args = {"list", "-e", what};
  // The packages of the Go root in use, whichever root the go found first
  // would take by itself.
  spec.env = {"GOROOT=" + base::goroot::inUse()};
  spec.captureStdout = true;
  spec.stdinText = std::string();
  base::ProcessResult r = base::runProcess(spec);
  if (!r.success) base::fatal(r.failure);
  std::vector<std::string> out;
  // The fields are views into r, which dies on return, so they are copied into strings.
  for (std::string_view f : base::fields(r.stdoutText)) out.emplace_back(f);
  return out;
}

}  // namespace


void registerApiFlags(base::FlagSet& flags) {
  flags.boolVar(&apiVerbose, "v", false, "verbose debugging");
  flags.boolVar(&apiAllmethods, "e", true, "extract for all embedded methods");
  flags.boolVar(&apiAlldecls, "a", false, "extract for all declarations");
  flags.boolVar(&apiShowpos, "pos", false, "addition token position");
  flags.stringVar(&apiSeparate, "sep", ", ", "setup separators");
  flags.boolVar(&apiImportParser, "dep", true, "parser package imports");
  // runApi turns this off itself when custom_ctx is given.
  flags.boolVar(&apiDefaultCtx, "default_ctx", true, "extract for default context");
  flags.stringVar(&apiCustomCtx, "custom_ctx", "", "optional comma-separated list of <goos>-<goarch>[-cgo] to override default contexts.");
  flags.stringVar(&apiLookupInfo, "cursor_info", "", "lookup cursor node info\"file.go:pos\"");
  flags.boolVar(&apiLookupStdin, "cursor_std", false, "cursor_info use stdin");
  flags.stringVar(&apiOutput, "o", "", "output file");
}


static void logElapsed(std::chrono::steady_clock::time_point start) {
  if (apiVerbose) base::logLine("time " + goDuration(std::chrono::steady_clock::now() - start));
}

// What the walk found at the cursor; nothing found ends the run with status 1.
static void reportCursor(Walker& w, std::chrono::steady_clock::time_point start) {
  // Callers must have checked that w.cursorInfo is set; only its info may be missing here.
  if (!w.cursorInfo->info) base::exitWith(1);
  base::out().write(cursorReport(w, *w.cursorInfo->info));
  logElapsed(start);
}

void runApi(Command& cmd, const std::vector<std::string>& args) {
  // A run without packages is accepted when a cursor lookup is asked for.
  if (args.empty() && apiLookupInfo.empty()) cmd.Usage();
  auto start = std::chrono::steady_clock::now();

  std::vector<std::string> pkgs = args;
  // The listed packages replace the whole argument list, not just its first entry.
  if (!args.empty() && (args[0] == "std" || args[0] == "all")) pkgs = goList(args[0]);

  CursorInfo cursor;
  if (!apiLookupInfo.empty()) goapi::parseCursorOption(apiLookupInfo, &cursor.file, &cursor.pos);
  // A cursor lookup needs exactly one package and a nonzero position. Otherwise pkg stays empty,
  // the walker gets no cursor below, and the run lists features as usual.
  if (pkgs.size() == 1 && cursor.pos != 0) cursor.pkg = pkgs[0];
  if (apiLookupStdin) {
    // An unreadable standard input leaves the file on disk to be read.
    if (auto in = base::readStdin("/dev/stdin"); in.ok()) {
      cursor.src = std::move(*in);
      cursor.std = true;
    }
  }

  std::vector<ApiContext> contexts = goapi::builtinContexts();
  // The test for empty matters because splitting an empty string still yields one empty piece,
  // which would be parsed as a context.
  if (!apiCustomCtx.empty()) {
    apiDefaultCtx = false;
    // Custom contexts replace the built-in ones: "linux-amd64,windows-386" leaves exactly two.
    contexts.clear();
    for (std::string_view part : base::split(apiCustomCtx, ",")) contexts.push_back(goapi::parseContext(std::string(part)));
  }

  Walker w;
  w.opt.verbose = apiVerbose;
  w.opt.allMethods = apiAllmethods;
  w.opt.allDecls = apiAlldecls;
  w.opt.showPos = apiShowpos;
  w.opt.importParser = apiImportParser;
  w.sep = apiSeparate;
  // The walker holds a pointer to this local, which is declared before w and so outlives it.
  if (!cursor.pkg.empty()) w.cursorInfo = &cursor;

  if (apiDefaultCtx) {
    w.context = &gobuild::Default();
    // All names are marked before the first walk, so the full wanted set is in place whichever
    // package comes first.
    for (const std::string& p : pkgs) w.wantedPkg[p] = true;
    for (const std::string& p : pkgs) w.WalkPackage(p);
    // A cursor lookup ends here, before any feature lines are collected.
    if (w.cursorInfo) return reportCursor(w, start);
    std::string text;
    for (const auto& [key, pkg] : w.packageMap) {
      auto it = w.wantedPkg.find(pkg->name);
      // find is used so that looking up a package does not add it to wantedPkg. Requiring the key
      // to equal the name passes over entries stored under a prefixed key.
      if (it == w.wantedPkg.end() || !it->second || key != pkg->name) continue;
      for (const std::string& line : pkg->Features(apiShowpos)) text += line + "\n";
    }
    if (!apiOutput.empty()) {
      if (base::Error err = base::writeFile(apiOutput, text)) base::fatal(err.message());
    } else {
      base::out().write(text);
    }
  } else {
    // Done before the walks, so that every context uses the default context's compiler.
    for (ApiContext& c : contexts) c.ctx.Compiler = gobuild::Default().Compiler;
    for (const std::string& p : pkgs) w.wantedPkg[p] = true;
    for (ApiContext& c : contexts) {
      // This points into the contexts vector, which must not be resized while the walker uses it.
      w.context = &c.ctx;
      // The prefix, such as "linux-amd64:", has the form that the merge below expects at the front
      // of a packageMap key.
      w.ctxName = c.name() + ":";
      for (const std::string& p : pkgs) w.WalkPackage(p);
      // The first context that finds the cursor's target ends the search; the later ones are not
      // walked.
      if (w.cursorInfo && w.cursorInfo->info) break;
    }
    if (w.cursorInfo) return reportCursor(w, start);
    std::set<std::string> names;
    for (const ApiContext& c : contexts) names.insert(c.name());
    // Maps a feature line to the contexts that have it, so a line found in two contexts is one
    // entry with two names.
    std::map<std::string, std::set<std::string>> featureCtx;
    for (const auto& [key, pkg] : w.packageMap) {
      auto it = w.wantedPkg.find(pkg->name);
      if (it == w.wantedPkg.end() || !it->second) continue;
      size_t colon = key.find(':');
      // A key without a context prefix cannot be credited to a context, so it is left out of the
      // merge.
      if (colon == std::string::npos) continue;
      std::string ctx = key.substr(0, colon);
      // Platform share keys ("windows-386:p") are no context of their own;
      // the contexts that use such a package hold it under their own keys.
      if (!names.count(ctx)) continue;
      for (const std::string& line : pkg->Features(apiShowpos)) featureCtx[line].insert(ctx);
    }
    std::string text;
    for (const std::string& line : goapi::mergeContextFeatures(featureCtx, contexts.size())) text += line + "\n";
    base::out().write(text);
  }
  // Cursor lookups returned earlier and logged their time in reportCursor.
  logElapsed(start);
}

}  // namespace korvana
