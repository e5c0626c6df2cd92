// The command record and the table of commands.
#pragma once

#include <string>
#include <vector>

#include "base/flag.h"

namespace korvana {

struct Command;
using Handler = void (*)(Command& cmd, const std::vector<std::string>& args);

struct Command {
  Handler Run = nullptr;
  std::string UsageLine;
  std::string Short;
  std::string Long;
  base::FlagSet Flag;
  bool CustomFlags = false;

  // UsageLine up to its first blank.
  std::string Name() const;
  bool Runnable() const { return Run != nullptr; }
  // "usage: korvana_stub <UsageLine>" and the option listing on standard
  // error, then status 2.
  [[noreturn]] void Usage() const;
};

// The ten commands in table order, with their options registered.
std::vector<Command*>& commands();

// Program usage on standard error, status 2.
[[noreturn]] void usage();

// The help command with the arguments after "help".
void help(const std::vector<std::string>& args);

// Renders the program usage text.
std::string usageText();

// The dispatch of a whole command line (argv without the program name).
// Returns only when the process should end with exitStatus.
void dispatch(const std::vector<std::string>& args);

}  // namespace korvana
