#include "cmd/commands.h"

namespace korvana {

namespace {
bool typeVerbose, typeAllowBinary, typeFileCursorStdin, typeFindInfo, typeFindDef, typeFindUse;
std::string typeFileCursor;
}  // namespace

void registerTypeFlags(base::FlagSet& flags) {
  flags.boolVar(&typeVerbose, "v", false, "verbose debugging");
  flags.boolVar(&typeAllowBinary, "b", false, "import can be satisfied by a compiled package object without corresponding sources.");
  flags.stringVar(&typeFileCursor, "cursor", "", "file cursor \"file.go:pos\"");
  flags.boolVar(&typeFileCursorStdin, "cursor_stdin", false, "cursor file use stdin");
  flags.boolVar(&typeFindInfo, "info", false, "find cursor info");
  flags.boolVar(&typeFindDef, "def", false, "find cursor define");
  flags.boolVar(&typeFindUse, "use", false, "find cursor usages");
}

void runType(Command& cmd, const std::vector<std::string>&) { notBuiltYet(cmd); }

}  // namespace korvana
