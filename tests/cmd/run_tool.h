// Runs the built korvana_stub for command tests and captures what it does,
// and asks the go command what the toolchain says.
#pragma once

#include <string>
#include <vector>

#include "base/process.h"

namespace cmdtest {

struct Run {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or 128+signal when killed
};

struct Options {
  std::string stdinText;            // fed to standard input (closed after)
  std::string dir;                  // working directory
  std::vector<std::string> env;     // "NAME=value" over the test's environment
};

inline Run runTool(const std::vector<std::string>& args, const Options& opt = {}) {
  base::ProcessSpec spec;
  spec.path = KORVANA_BIN;
  spec.args = args;
  spec.dir = opt.dir;
  spec.env = opt.env;
  spec.captureStdout = true;
  spec.captureStderr = true;
  spec.stdinText = opt.stdinText;
  base::ProcessResult r = base::runProcess(spec);
  Run run;
  run.out = r.stdoutText;
  run.err = r.stderrText;
  run.status = r.signal ? 128 + r.signal : r.exitCode;
  return run;
}

// What the go command on PATH (the toolchain of the root in use) prints to
// standard output; empty when there is none or it fails.
inline std::string goOutput(const std::vector<std::string>& args) {
  base::Result<std::string> go = base::lookPath("go");
  if (!go.ok()) return "";
  base::ProcessSpec spec;
  spec.path = *go;
  spec.args = args;
  spec.captureStdout = true;
  base::ProcessResult r = base::runProcess(spec);
  return r.success ? r.stdoutText : "";
}

}  // namespace cmdtest
