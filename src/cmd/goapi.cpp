/*
 * Binds the options of one command to file-local variables. The run function reads neither them
 * nor its arguments; it hands the command to notBuiltYet.
 */
#include "cmd/commands.h"

namespace korvana {

namespace {
// No initial values here: e, dep and default_ctx get their true defaults in registerApiFlags, so a
// default is changed there.
bool apiVerbose, apiAllmethods, apiAlldecls, apiShowpos, apiImportParser, apiDefaultCtx, apiLookupStdin;
std::string apiSeparate, apiCustomCtx, apiLookupInfo, apiOutput;
}  // namespace

void registerApiFlags(base::FlagSet& flags) {
  flags.boolVar(&apiVerbose, "v", false, "verbose debugging");
  flags.boolVar(&apiAllmethods, "e", true, "extract for all embedded methods");
  flags.boolVar(&apiAlldecls, "a", false, "extract for all declarations");
  flags.boolVar(&apiShowpos, "pos", false, "addition token position");
  flags.stringVar(&apiSeparate, "sep", ", ", "setup separators");
  flags.boolVar(&apiImportParser, "dep", true, "parser package imports");
  flags.boolVar(&apiDefaultCtx, "default_ctx", true, "extract for default context");
  // One entry has two or three parts, for example linux-amd64 or linux-amd64-cgo.
  flags.stringVar(&apiCustomCtx, "custom_ctx", "", "optional comma-separated list of <goos>-<goarch>[-cgo] to override default contexts.");
  flags.stringVar(&apiLookupInfo, "cursor_info", "", "lookup cursor node info\"file.go:pos\"");
  flags.boolVar(&apiLookupStdin, "cursor_std", false, "cursor_info use stdin");
  flags.stringVar(&apiOutput, "o", "", "output file");
}

void runApi(Command& cmd, const std::vector<std::string>&) { notBuiltYet(cmd); }

}  // namespace korvana
