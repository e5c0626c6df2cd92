#include <unistd.h>

#include <climits>
#include <string>

#include "base/exit.h"
#include "base/output.h"
#include "base/process.h"
#include "cmd/commands.h"

namespace korvana {

namespace {

std::string execWorkPath;
bool execWaitEnter = true;

// Waits for one read from standard input when asked to, so a console window
// stays open until the user has seen the result.
void exitWaitEnter() {
  if (!execWaitEnter) return;
  base::out().write("\nPress enter key to continue\n");
  base::out().flush();
  char buf[256];
  ssize_t n;
  do n = ::read(0, buf, sizeof buf);
  while (n < 0 && errno == EINTR);
  base::setExitStatus(0);
  base::exit();
}

}  // namespace

void registerExecFlags(base::FlagSet& flags) {
  flags.stringVar(&execWorkPath, "w", "", "work path");
  flags.boolVar(&execWaitEnter, "e", true, "wait enter and continue");
}

void runExec(Command& cmd, const std::vector<std::string>& args) {
  if (args.empty()) cmd.Usage();
  if (execWorkPath.empty()) {
    char buf[PATH_MAX];
    if (::getcwd(buf, sizeof buf) == nullptr) {
      base::writeStderr("korvana_stub exec: os.Getwd() false\n");
      base::setExitStatus(3);
      base::exit();
    }
    execWorkPath = buf;
  }
  const std::string& name = args[0];
  base::Result<std::string> found = base::lookPath(name);
  if (!found.ok()) found = base::lookPath("./" + name);
  if (!found.ok()) {
    base::writeStderr("korvana_stub exec: file " + name + " not found\n");
    base::setExitStatus(3);
    base::exit();
  }

  std::vector<std::string> programArgs(args.begin() + 1, args.end());
  std::string joined;
  for (size_t i = 0; i < programArgs.size(); i++) {
    if (i) joined += ' ';
    joined += programArgs[i];
  }
  base::out().write("Starting Process " + *found + " " + joined + " ...\n");
  // The child writes to the same streams: everything of ours goes out first.
  base::out().flush();

  base::ProcessSpec spec;
  // A program found relative to our own directory must still be the one that
  // runs when the work path is elsewhere.
  spec.path = *found;
  if (spec.path[0] != '/') {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) != nullptr) spec.path = std::string(cwd) + "/" + spec.path;
  }
  spec.args = programArgs;
  spec.dir = execWorkPath;
  base::ProcessResult result = base::runProcess(spec);
  base::out().write("\nEnd Process " + (result.success ? std::string("exit status 0") : result.failure) + "\n");
  base::out().flush();
  exitWaitEnter();
}

}  // namespace korvana
