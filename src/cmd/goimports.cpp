#include "cmd/commands.h"

namespace korvana {

namespace {
bool doList, doWrite, doDiff, allErrors, comments, tabIndent;
int tabWidth;
}  // namespace

void registerGoimportsFlags(base::FlagSet& flags) {
  flags.boolVar(&doList, "l", false, "list files whose formatting differs from goimport's");
  flags.boolVar(&doWrite, "w", false, "write result to (source) file instead of stdout");
  flags.boolVar(&doDiff, "d", false, "display diffs instead of rewriting files");
  flags.boolVar(&allErrors, "e", false, "report all errors (not just the first 10 on different lines)");
  flags.boolVar(&comments, "comments", true, "print comments");
  flags.intVar(&tabWidth, "tabwidth", 8, "tab width");
  flags.boolVar(&tabIndent, "tabs", true, "indent with tabs");
}

void runGoimports(Command& cmd, const std::vector<std::string>&) { notBuiltYet(cmd); }

}  // namespace korvana
