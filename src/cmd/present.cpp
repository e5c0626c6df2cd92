#include "cmd/commands.h"

namespace korvana {

namespace {
bool presentVerify = false, presentStdout = false;
std::string presentInput, presentOutput;
}  // namespace

void registerPresentFlags(base::FlagSet& flags) {
  flags.boolVar(&presentVerify, "v", false, "verify present only");
  flags.boolVar(&presentStdout, "stdout", false, "output use std output");
  flags.stringVar(&presentInput, "i", "", "input golang present file");
  flags.stringVar(&presentOutput, "o", "", "output html file name");
}

void runPresent(Command& cmd, const std::vector<std::string>&) { notBuiltYet(cmd); }

}  // namespace korvana
