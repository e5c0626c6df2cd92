// Running a Go program of tests/oracle as the reference for a test.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace go_oracle {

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
  static const bool ok = std::system("go version >/dev/null 2>&1") == 0;
  return ok;
}

// The standard output of `go run tests/oracle/<program> args...` with the
// file input (if any) as standard input; nullopt when there is no Go
// toolchain.  A program that fails is a test failure, not a skip.
inline std::optional<std::string> run(const std::string& program, const std::string& args = "",
                                      const std::string& input = "") {
  if (!available()) return std::nullopt;
  std::string cmd = "cd " KORVANA_SOURCE_DIR " && GO111MODULE=off GOFLAGS= go run tests/oracle/" + program +
                    " " + args;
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
