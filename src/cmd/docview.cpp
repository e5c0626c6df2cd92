#include "cmd/commands.h"

namespace korvana {

namespace {
std::string docViewFind, docViewList, docViewMode;
}  // namespace

void registerDocViewFlags(base::FlagSet& flags) {
  flags.stringVar(&docViewFind, "find", "", "find package list, :pkg flag is best match");
  flags.stringVar(&docViewList, "list", "", "Print go packages list [pkg|cmd]");
  flags.stringVar(&docViewMode, "mode", "text", "Print mode [text|html|lite]");
}

void runDocView(Command& cmd, const std::vector<std::string>&) { notBuiltYet(cmd); }

}  // namespace korvana
