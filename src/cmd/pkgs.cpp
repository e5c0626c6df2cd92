#include "cmd/commands.h"

namespace korvana {

namespace {
bool pkgsList, pkgsJson, pkgsStd, pkgsPkgOnly, pkgsSkipGoroot;
std::string pkgsFind;
}  // namespace

void registerPkgsFlags(base::FlagSet& flags) {
  flags.boolVar(&pkgsList, "list", false, "list all package");
  flags.boolVar(&pkgsJson, "json", false, "json format");
  flags.boolVar(&pkgsStd, "std", false, "std library");
  flags.boolVar(&pkgsPkgOnly, "pkg", false, "pkg only");
  flags.boolVar(&pkgsSkipGoroot, "skip_goroot", false, "skip goroot");
  flags.stringVar(&pkgsFind, "find", "", "find package by name");
}

void runPkgs(Command& cmd, const std::vector<std::string>&) { notBuiltYet(cmd); }

}  // namespace korvana
