// complete: the candidates for the identifier being typed at the cursor,
// from the type checker's records of the package that holds the file.
#include "base/exit.h"
#include "base/log.h"
#include "base/fs.h"
#include "base/output.h"
#include "completion/complete.h"
#include "cmd/commands.h"
#include "gobuild/context.h"
#include "loader/walker.h"

namespace korvana {

namespace {

// Filled by the option parse before runComplete starts.
bool completeStdin, completeJSON;
std::string completeCursor;

}  // namespace

void registerCompleteFlags(base::FlagSet& flags) {
  flags.stringVar(&completeCursor, "cursor", "", "file cursor \"file.go:pos\" (a byte offset from 0)");
  flags.boolVar(&completeStdin, "cursor_stdin", false, "read the cursor file's content from standard input");
  flags.boolVar(&completeJSON, "json", false, "print the candidates as a JSON array");
}

// The cursor is required and at most one package is accepted; anything else ends in the usage
// text.
void runComplete(Command& cmd, const std::vector<std::string>& args) {
  if (completeCursor.empty() || args.size() > 1) cmd.Usage();
  std::string arg = args.empty() ? "." : args[0];
  // Both a missing package and an explicit "." become the absolute working directory, so the
  // completion code is not handed the "." shorthand.
  if (arg == ".") {
    base::Result<std::string> wd = base::getwd();
    if (!wd.ok()) base::fatal(wd.error().message());
    arg = *wd;
  }
  base::Result<std::vector<completion::Candidate>> cs =
      completion::completeInPackage(gobuild::Default(), arg, loader::cursorFromFlag(completeCursor, completeStdin));
  // Ends the run, so the uses of *cs below only see a successful result.
  if (!cs.ok()) base::fatal("error import path " + cs.error().message());
  // No candidates means no output at all, with -json as well: the reader gets empty output and not
  // "[]".
  if (cs->empty()) return;
  base::out().write(completeJSON ? completion::jsonText(*cs) : completion::linesText(*cs));
}

}  // namespace korvana
