// Starting programs and waiting for them, with the result worded the way the
// Go toolchain words it ("exit status 2", "signal: killed").
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/fs.h"  // errnoText, which callers of process results print

namespace base {

// Go's exec.LookPath: a name with a slash is checked as a path; otherwise each
// PATH entry (empty meaning ".") is searched for a regular executable file.
Result<std::string> lookPath(const std::string& name);

struct ProcessSpec {
  std::string path;               // program to run
  std::vector<std::string> args;  // arguments after the program name
  std::string dir;                // working directory; empty keeps ours
  // Extra or replaced environment entries ("NAME=value"), applied over ours.
  std::vector<std::string> env;
  bool captureStdout = false;
  bool captureStderr = false;
  std::optional<std::string> stdinText;  // piped to the child when set
};

struct ProcessResult {
  bool started = false;
  bool success = false;   // exited with status 0
  int exitCode = -1;      // when it exited
  int signal = 0;         // when a signal ended it
  std::string stdoutText; // when captured
  std::string stderrText; // when captured
  // "exit status N", "signal: NAME", or the start failure; empty on success.
  std::string failure;
};

ProcessResult runProcess(const ProcessSpec& spec);

// The Go runtime's name of a Linux signal ("killed", "segmentation fault").
std::string signalName(int sig);

}  // namespace base
