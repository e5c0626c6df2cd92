// check: the syntax and type errors of packages, one a line, as the Go
// toolchain words them; -json writes one object a line instead.
#include <string>
#include <vector>

#include "base/exit.h"
#include "base/fs.h"
#include "base/log.h"
#include "base/output.h"
#include "cmd/commands.h"
#include "gobuild/context.h"
#include "gobuild/json.h"
#include "pkgcheck/diagnostics.h"

namespace korvana {

// The namespace-scope const pointer would have internal linkage by default; the extern declaration
// in cmd/commands.h is what lets the command table refer to it. It is initialised from a literal,
// so it is ready before any dynamic initialisation runs. The position format, exit statuses and
// JSON keys promised here are produced by textLines, jsonLine and runCheck, so change them
// together.
const char* const checkLongText =
    "Check lists the syntax and type errors of packages, as the Go toolchain\n"
    "words them: every syntax error of every file, failed imports, type errors\n"
    "of declarations and function bodies, unused variables and imports.\n"
    "\n"
    "Without packages it checks the package in the working directory. A\n"
    "package is a directory (\".\", or a path starting with \"./\", \"../\" or\n"
    "\"/\") or an import path.\n"
    "\n"
    "Each error is one line, file:line:column: message, sorted by file, line\n"
    "and column; the further lines of one error (the \"refers to\" lines of a\n"
    "cycle) follow it, each starting with its own position.\n"
    "\n"
    "The exit status is 0 with no output when the packages are clean, 3 when\n"
    "there are errors, 1 when a package cannot be loaded, 2 on usage errors.\n"
    "\n"
    "Flags:\n"
    "\t-json\n"
    "\t\tone JSON object per error: file, line, column, kind (syntax,\n"
    "\t\ttype or import), message and followUp, the further lines.\n"
    "\t-tests\n"
    "\t\tcheck the package's test files and its external test package too.\n"
    "\t-cursor_stdin file\n"
    "\t\tthe content of the named file of the package comes from standard\n"
    "\t\tinput (an editor's unsaved buffer).\n";

namespace {

// Written by the flag parse in dispatch and read once runCheck starts; nothing resets them between
// runs.
bool checkJSON, checkTests;
std::string checkStdinFile;

std::string textLines(const pkgcheck::Diagnostic& d) {
  std::string s = d.line > 0 ? d.file + ":" + std::to_string(d.line) + ":" + std::to_string(d.column) + ": "
                             : std::string("-: ");
  s += d.message;
  s += '\n';
  for (const std::string& f : d.followUp) s += f + "\n";
  return s;
}

// Unlike textLines, this writes line and column as they stand, so a diagnostic without a position
// keeps its numbers instead of the "-" form. Strings go through jsonQuote, which keeps the object
// on one line and its quoting valid.
std::string jsonLine(const pkgcheck::Diagnostic& d) {
  using gobuild::jsonQuote;
  std::string s = "{\"file\":" + jsonQuote(d.file) + ",\"line\":" + std::to_string(d.line) +
                  ",\"column\":" + std::to_string(d.column) + ",\"kind\":" + jsonQuote(pkgcheck::kindName(d.kind)) +
                  ",\"message\":" + jsonQuote(d.message) + ",\"followUp\":[";
  // The comma goes before every item but the first: two follow-ups "a" and "b" give ["a","b"], and
  // none gives [].
  for (size_t i = 0; i < d.followUp.size(); i++) s += (i ? "," : "") + jsonQuote(d.followUp[i]);
  return s + "]}\n";
}

}  // namespace

void registerCheckFlags(base::FlagSet& flags) {
  flags.boolVar(&checkJSON, "json", false, "one JSON object a line");
  flags.boolVar(&checkTests, "tests", false, "check the test files and the external test package too");
  flags.stringVar(&checkStdinFile, "cursor_stdin", "", "the named file's content comes from standard input");
}

// Loads and checks the packages in argument order, printing each one's diagnostics before the next
// is checked. A package that fails to load ends the run, so those after it are not checked.
void runCheck(Command&, const std::vector<std::string>& args) {
  std::vector<std::string> packages = args;
  if (packages.empty()) packages.push_back(".");
  pkgcheck::Request req;
  req.tests = checkTests;
  // The buffer is read once, before the loop, and stays in the request that every iteration
  // reuses. With two packages it would be offered to both, hence the limit of one.
  if (!checkStdinFile.empty()) {
    if (packages.size() > 1) base::fatal("check: -cursor_stdin takes one package");
    base::Result<std::string> in = base::readStdin("/dev/stdin");
    // fatal must not return: *in is read just below and holds a value only on success.
    if (!in.ok()) base::fatal("check: " + in.error().message());
    req.stdinFile = checkStdinFile;
    req.stdinSource = std::move(*in);
  }
  // One walker serves all the packages of the run.
  loader::PkgWalker w(gobuild::Default());
  bool any = false;
  for (const std::string& pkg : packages) {
    req.package = pkg;
    base::Result<std::vector<pkgcheck::Diagnostic>> diags = pkgcheck::checkPackage(w, req);
    if (!diags.ok()) base::fatal("check: " + diags.error().message());
    for (const pkgcheck::Diagnostic& d : *diags) base::out().write(checkJSON ? jsonLine(d) : textLines(d));
    any = any || !diags->empty();
  }
  // Only records the status; the process ends in dispatch after this handler returns. Errors in
  // one package are enough for 3, even if later ones have none.
  if (any) base::setExitStatus(3);
}

}  // namespace korvana
