// type: definition, text form and uses of the identifier under the cursor,
// from the type checker's records of the package that holds it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include "base/exit.h"
#include "base/fs.h"
#include "base/log.h"
#include "base/output.h"
#include "base/strings.h"
#include "cmd/commands.h"
#include "docsearch/doc_paths.h"
#include "gobuild/context.h"
#include "gobuild/stdlib.h"
#include "loader/pkglist.h"
#include "loader/walker.h"
#include "pkgcache/package_cache.h"
#include "typequery/cursor_query.h"

namespace korvana {

using loader::FileCursor;
using loader::PkgConfig;
using loader::PkgWalker;

namespace {

// The info, def and use options choose what a cursor query answers; without a cursor they have no
// effect.
bool typeVerbose, typeAllowBinary, typeCache, typeFileCursorStdin, typeFindInfo, typeFindDef, typeFindUse;
std::string typeFileCursor;

// Go's text form of a duration ("1.52s", "152.3ms").
std::string durationText(std::chrono::nanoseconds d) {
  int64_t ns = d.count();
  // Prints nine decimals, then drops trailing zeros and a bare point: 1500000 ns becomes
  // 1.500000000 and then 1.5ms.
  auto trim = [](double v, const char* unit) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.9f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s + unit;
  };
  // Picks the largest unit that gives at least 1: 999 stays 999ns, while 1000 becomes 1µs.
  if (ns < 1000) return std::to_string(ns) + "ns";
  if (ns < 1000000) return trim(ns / 1e3, "µs");
  if (ns < 1000000000) return trim(ns / 1e6, "ms");
  return trim(ns / 1e9, "s");
}

// Starting settings for each import of a run. Function bodies are skipped here; a cursor query
// turns that off again.
PkgConfig commandLineConfig() {
  PkgConfig c;
  c.IgnoreFuncBodies = c.AllowBinary = c.WithTestFiles = true;
  return c;
}

}  // namespace
void registerTypeFlags(base::FlagSet& flags) {
  flags.boolVar(&typeVerbose, "v", false, "verbose debugging");
  flags.boolVar(&typeAllowBinary, "b", false,
                "import can be satisfied by a compiled package object without corresponding sources.");
  flags.stringVar(&typeFileCursor, "cursor", "", "file cursor \"file.go:pos\"");
  flags.boolVar(&typeFileCursorStdin, "cursor_stdin", false, "cursor file use stdin");
  flags.boolVar(&typeFindInfo, "info", false, "find cursor info");
  flags.boolVar(&typeFindDef, "def", false, "find cursor define");
  flags.boolVar(&typeFindUse, "use", false, "find cursor usages");
  flags.boolVar(&typeCache, "cache", true, "read and write checked dependencies in the package cache");
}

// The first argument picks the mode: "..." imports the paths docsearch lists, "std" the standard
// packages, and anything else makes each argument a package to load. Only this last mode uses the
// cursor.
void runType(Command& cmd, const std::vector<std::string>& args) {
  if (args.empty()) cmd.Usage();
  auto start = std::chrono::steady_clock::now();
  // Comes before the first walker is built, so no import of this run precedes it.
  if (!typeCache) pkgcache::PackageCache::disable();
  PkgWalker w(gobuild::Default());
  w.verbose = typeVerbose;

  // Declared outside the loops because conf.Cursor points into it during the imports.
  std::optional<FileCursor> cursor;
  if (!typeFileCursor.empty()) cursor = loader::cursorFromFlag(typeFileCursor, typeFileCursorStdin);

  if (args[0] == "...") {
    PkgConfig conf = commandLineConfig();
    // The result is not looked at, so a package that fails here does not stop the others.
    for (const std::string& dir : docsearch::paths("")) w.Import("", dir, conf);
  } else if (args[0] == "std") {
    PkgConfig conf = commandLineConfig();
    for (const std::string& path : gobuild::standardPackages(w.context)) w.Import("", path, conf);
  } else {
    // A copy, because "." is replaced by the working directory.
    for (std::string arg : args) {
      if (arg == ".") {
        base::Result<std::string> wd = base::getwd();
        if (!wd.ok()) base::fatal(wd.error().message());
        arg = *wd;
      }
      // A package cache entry found damaged only once the query needed it
      // leaves that package empty: the query runs once more, on a walker
      // of its own, without the manifest that named the entry.
      std::unique_ptr<PkgWalker> again;
      // Makes at most two passes: the first on w, a second on a new walker if cacheFailed reports
      // damage. Once again is set, the second pass either prints its answer or ends in fatal.
      for (PkgWalker* walker = &w;;) {
        PkgConfig conf = commandLineConfig();
        // New for each pass, so records from a damaged first pass do not reach the second.
        gotypes::Info info;
        info.recordTypes = info.recordScopes = info.recordImplicits = false;
        if (cursor) {
          conf.Cursor = &*cursor;
          // The cursor may stand inside a function body, which must then be checked.
          conf.IgnoreFuncBodies = false;
          conf.Info = &info;
        }
        base::Result<gotypes::Package*> pkg = walker->Import("", arg, conf);
        // A null package without an error counts as a failure too.
        if (!pkg.ok() || *pkg == nullptr) {
          if (walker->cacheFailed() && !again) goto retry;
          base::fatal("error import path " + (pkg.ok() ? std::string("<nil>") : pkg.error().message()));
        }
        {
          // The inner block ends the scope of answer before the retry label; C++ forbids a goto
          // that jumps into the scope of an initialised variable.
          std::string answer;
          if (cursor && (typeFindInfo || typeFindDef || typeFindUse))
            answer = typequery::lookupCursor(*walker, *pkg, info, *cursor, {typeFindDef, typeFindInfo, typeFindUse});
          // Asked after the lookup, which may itself be what runs into the damaged entry. The
          // first answer is then dropped unprinted, so output appears only once.
          if (!walker->cacheFailed() || again) {
            base::out().write(answer);
            break;
          }
        }
      retry:
        if (typeVerbose) base::logLine("damaged cache entries: the query again");
        // Owned outside the inner loop, so the walker pointer stays valid through the second pass.
        again = std::make_unique<PkgWalker>(gobuild::Default());
        again->verbose = typeVerbose;
        walker = again.get();
      }
    }
  }
  if (typeVerbose) base::logLine("time " + durationText(std::chrono::steady_clock::now() - start));
}

}  // namespace korvana

