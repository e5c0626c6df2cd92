// Type-checks packages from source (dependencies without function bodies)
// and prints their errors, or with -dump the definitions, uses and
// selections in the oracle's format (tests/oracle/types). Used by the
// corpus and oracle tests and by bench/types.sh.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gobuild/context.h"
#include "gosrc/position.h"
#include "gotypes/importer.h"
#include "gotypes/typestring.h"
#include "types_dump.h"

using namespace gotypes;

using typesdump::posString;

// Checks the named packages in order through one importer and one file set, which turns every
// error's position into text. Import failures, type errors and, on request, dependency errors add
// to a single count that decides the exit status.
int main(int argc, char** argv) {
  bool dump = false, depErrors = false, quiet = false;
  // -tests and -xtests both overwrite this, so the last one given wins.
  SourceImporter::Files which = SourceImporter::Files::Package;
  std::vector<std::string> pkgs;
  for (int i = 1; i < argc; i++) {
    if (!std::strcmp(argv[i], "-dump")) dump = true;
    else if (!std::strcmp(argv[i], "-deperrors")) depErrors = true;
    else if (!std::strcmp(argv[i], "-q")) quiet = true;
    else if (!std::strcmp(argv[i], "-tests")) which = SourceImporter::Files::WithTests;
    else if (!std::strcmp(argv[i], "-xtests")) which = SourceImporter::Files::XTests;
    else pkgs.push_back(argv[i]);
  }
  if (pkgs.empty()) {
    std::fprintf(stderr, "usage: types_driver [-dump] [-deperrors] [-q] [-tests|-xtests] package...\n");
    return 2;
  }
  gosrc::FileSet fset;
  SourceImporter imp(gobuild::Default(), fset);
  int nerr = 0;
  // The hook must be in place before the first checkPackage call, or errors found earlier would go
  // uncounted.
  if (depErrors) {
    imp.onDepError = [&](const TypeError& e) {
      nerr++;
      if (!quiet) std::printf("dep %s: %s\n", posString(fset, e.pos).c_str(), e.msg.c_str());
    };
  }
  for (const std::string& path : pkgs) {
    Info info;
    std::vector<TypeError> errors;
    base::Result<Package*> r = imp.checkPackage(path, dump ? &info : nullptr, &errors, which);
    // Printed even under -q; the package's collected errors and dump are skipped, and the next
    // package still runs.
    if (!r.ok()) {
      std::printf("%s: import error: %s\n", path.c_str(), r.error().message().c_str());
      nerr++;
      continue;
    }
    for (const TypeError& e : errors) {
      nerr++;
      if (!quiet) std::printf("%s: %s\n", posString(fset, e.pos).c_str(), e.msg.c_str());
    }
    // Type errors do not stop the dump: what was recorded is still printed.
    if (!dump) continue;
    std::vector<std::string> lines = typesdump::lines(fset, info);
    for (const std::string& l : lines) std::printf("%s\n", l.c_str());
  }
  if (quiet) std::printf("%d errors\n", nerr);
  // Returning the count itself would wrap on POSIX, where 256 errors would exit as 0.
  return nerr ? 1 : 0;
}
