#include "cmd/commands.h"

namespace korvana {

namespace {
bool astViewStdin = false;
}  // namespace

void registerAstViewFlags(base::FlagSet& flags) {
  flags.boolVar(&astViewStdin, "stdin", false, "input from stdin");
}

void runAstView(Command& cmd, const std::vector<std::string>&) { notBuiltYet(cmd); }

}  // namespace korvana
