// Handlers and option registration of every command, one unit each.
#pragma once

#include <string>
#include <vector>

#include "base/flag.h"
#include "cmd/command.h"

namespace korvana {

#define KORVANA_COMMAND(Name)                                          \
  void register##Name##Flags(base::FlagSet& flags);                    \
  void run##Name(Command& cmd, const std::vector<std::string>& args);

KORVANA_COMMAND(Version)
KORVANA_COMMAND(Exec)
KORVANA_COMMAND(AstView)
KORVANA_COMMAND(DocView)
KORVANA_COMMAND(Present)
KORVANA_COMMAND(Api)
KORVANA_COMMAND(Doc)
KORVANA_COMMAND(Type)
KORVANA_COMMAND(Complete)
KORVANA_COMMAND(Check)
KORVANA_COMMAND(Goimports)
KORVANA_COMMAND(Pkgs)

#undef KORVANA_COMMAND

// The multi-line help texts of the doc and check commands.
extern const char* const docLongText;
extern const char* const checkLongText;

}  // namespace korvana
