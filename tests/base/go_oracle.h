// Running a Go program of tests/oracle as the reference for a test.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/goroot.h"

namespace go_oracle {

// The go command of the Go root in use, which is the reference whatever
// go the PATH finds.
inline std::string goTool() { return base::goroot::inUse() + "/bin/go"; }

// The standard output of a shell command (its status is not looked at).
inline std::string output(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// The non-empty lines of s.
inline std::vector<std::string> lines(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) out.push_back(line);
  return out;
}

inline bool available() {
  static const bool ok = std::system((goTool() + " version >/dev/null 2>&1").c_str()) == 0;
  return ok;
}

// The standard output of `$GOROOT/bin/go run tests/oracle/<program> args...` with the
// file input (if any) as standard input; nullopt when there is no Go
// toolchain.  A program that fails is a test failure, not a skip.
// env, if given, is a command line prefix such as "env GOOS=linux" (shell
// quoted) under which the program is built and run.
inline std::optional<std::string> run(const std::string& program, const std::string& args = "",
                                      const std::string& input = "", const std::string& env = "") {
  if (!available()) return std::nullopt;
  std::string cmd = "cd " KORVANA_SOURCE_DIR " && GO111MODULE=off GOFLAGS= GOROOT=" + base::goroot::inUse() + " " +
                    env + " " + goTool() + " run tests/oracle/" + program + " " + args;
  if (!input.empty()) cmd += " < '" + input + "'";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) {
    ADD_FAILURE() << "cannot run " << cmd;
    return std::string();
  }
  std::string out;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int status = pclose(p);
  if (status != 0) ADD_FAILURE() << cmd << " failed with status " << status;
  return out;
}

}  // namespace go_oracle
