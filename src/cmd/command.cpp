/*
 * Turns a command line into one call of a command's handler. The table of commands is built on
 * first use, and building it also registers every command's options in that command's own flag
 * set. dispatch turns away options before the command name, hands "help" on, then finds the
 * command by name, parses its options and runs it with the arguments left over. Handlers such as
 * runCheck read their options from variables the parse fills, so parsing has to come before Run.
 * Usage errors end with status 2.
 */
#include "cmd/command.h"

#include "base/exit.h"
#include "base/output.h"
#include "base/quote.h"
#include "base/strings.h"
#include "cmd/commands.h"

namespace korvana {

// The name is not stored apart, so a usage line must start with the command name and a blank:
// "check [-json] ..." gives "check", while "api" has no blank and is returned whole. Rewording the
// start of a usage line renames the command.
std::string Command::Name() const {
  size_t blank = UsageLine.find(' ');
  return blank == std::string::npos ? UsageLine : UsageLine.substr(0, blank);
}

// The option listing comes from the flag set, so options registered in makeCommand show up here
// without further work.
void Command::Usage() const {
  base::writeStderr("usage: korvana_stub " + UsageLine + "\n" + Flag.defaultsText());
  base::exitWith(2);
}

namespace {

// The record lives on the heap and is never deleted, so its address stays valid for the usage
// callback that dispatch stores in it. CustomFlags keeps its default of false, which means
// dispatch parses the options.
Command* makeCommand(Handler run, void (*registerFlags)(base::FlagSet&), std::string usageLine,
                     std::string shortText, std::string longText) {
  auto* cmd = new Command;
  cmd->Run = run;
  cmd->UsageLine = std::move(usageLine);
  cmd->Short = std::move(shortText);
  cmd->Long = std::move(longText);
  registerFlags(cmd->Flag);
  return cmd;
}

// Table order is also lookup order: if two runnable entries had the same name, the first would
// win.
std::vector<Command*> buildTable() {
  return {
      makeCommand(runVersion, registerVersionFlags, "version", "print korvana_stub version",
                  "Version prints the korvana_stub version."),
      makeCommand(runExec, registerExecFlags, "exec [-w work_path] <program_name> [arguments...]",
                  "execute program", "execute program and arguments"),
      makeCommand(runAstView, registerAstViewFlags, "astview [-stdin] files...", "print go files astview",
                  "print go files astview"),
      makeCommand(runDocView, registerDocViewFlags, "docview [-mode] [-list|-find]", "golang docview util",
                  "golang docview util"),
      makeCommand(runPresent, registerPresentFlags, "present", "golang present util", "golang present util"),
      makeCommand(runApi, registerApiFlags, "api", "golang api util", "golang api util"),
      makeCommand(runDoc, registerDocFlags, "doc [pkg.name|pkg name|-pkg name]", "golang doc lookup",
                  docLongText),
      makeCommand(runType, registerTypeFlags, "type", "golang type util", "golang type util"),
      makeCommand(runComplete, registerCompleteFlags, "complete -cursor file.go:pos [-cursor_stdin] [-json] [package]",
                  "completion candidates at the cursor",
                  "Complete prints the candidates for the identifier being typed at the cursor (a byte offset from 0),\n"
                  "one \"kind,name,type\" line each: the names after a selector's dot, the fields of a struct literal,\n"
                  "else the names in scope and, where a statement may start, the statement keywords.\n"
                  "Matches of the prefix as typed come first, then those of other case, each by name.\n"
                  "-json prints a JSON array of objects with kind, name, type, package and, for a standard\n"
                  "package the file does not import yet, the import to add. The package defaults to \".\"."),
      makeCommand(runCheck, registerCheckFlags, "check [-json] [-tests] [-cursor_stdin file] [packages]",
                  "syntax and type errors of packages", checkLongText),
      makeCommand(runGoimports, registerGoimportsFlags, "goimports [flags] [path ...]", "updates go import lines",
                  "goimports updates your Go import lines, adding missing ones and removing unreferenced ones. "),
      makeCommand(runPkgs, registerPkgsFlags, "pkgs", "list go packages of the source roots",
                  "Pkgs lists the Go packages found in the Go root and the GOPATH workspaces."),
  };
}

}  // namespace

// The function-local static delays the build to the first call, after which every caller shares
// the same records. The vector is held by pointer, so no destructor runs at exit and references to
// it stay good during shutdown.
std::vector<Command*>& commands() {
  static std::vector<Command*>* table = new std::vector<Command*>(buildTable());
  return *table;
}

void usage() {
  base::writeStderr(usageText());
  base::exitWith(2);
}

void dispatch(const std::vector<std::string>& args) {
  // The program itself defines no options: any option before the command is
  // an error (and -h/-help asks for the usage).
  base::FlagSet programFlags;
  // Shows the program's usage, not a command's, when the parse itself asks for help.
  programFlags.usage = [] { usage(); };
  if (programFlags.parse(args)) usage();
  const std::vector<std::string>& rest = programFlags.args();

  if (rest.empty()) usage();
  // A lone blank argument such as " " counts as no command. With further arguments it goes on to
  // the lookup and ends as an unknown subcommand.
  if (rest.size() == 1 && base::trimSpace(rest[0]).empty()) usage();
  // "help" is no table entry, so it is handled before the lookup, and it returns to the caller
  // where the other paths exit.
  if (rest[0] == "help") {
    help(std::vector<std::string>(rest.begin() + 1, rest.end()));
    return;
  }
  // For "check -json ./a" this holds "-json" and "./a"; after the parse below only "./a" is left
  // for the handler.
  std::vector<std::string> cmdArgs(rest.begin() + 1, rest.end());
  for (Command* cmd : commands()) {
    if (cmd->Name() != rest[0] || !cmd->Runnable()) continue;
    // Set before the parse, so a bad option or -h prints this command's usage. The lambda copies
    // the pointer, not the record.
    cmd->Flag.usage = [cmd] { cmd->Usage(); };
    // A command with CustomFlags gets its arguments unparsed, options included.
    if (!cmd->CustomFlags) {
      if (cmd->Flag.parse(cmdArgs)) cmd->Usage();
      cmdArgs = cmd->Flag.args();
    }
    cmd->Run(*cmd, cmdArgs);
    // Ends the process with whatever status the handler recorded. It also keeps the loop from
    // running on to the unknown subcommand message below.
    base::exit();
  }
  base::writeStderr("korvana_stub: unknown subcommand " + base::quote(rest[0]) +
                    "\nRun 'korvana_stub help' for usage.\n");
  base::setExitStatus(2);
  base::exit();
}

}  // namespace korvana
