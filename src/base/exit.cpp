/*
 * Keeps the exit status and the functions to run at the end, both under one mutex. exit reads the
 * status and passes it to exitWith, which flushes output, runs the functions and ends the process.
 */
#include "base/exit.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/output.h"

namespace base {

int exitStatus = 0;
std::mutex exitMu;

namespace {

std::vector<void (*)()>& atExits() {
  static auto* fns = new std::vector<void (*)()>;
  return *fns;
}

}  // namespace

void atExit(void (*fn)()) {
  std::lock_guard<std::mutex> lock(exitMu);
  atExits().push_back(fn);
}

void setExitStatus(int n) {
  std::lock_guard<std::mutex> lock(exitMu);
  if (n > exitStatus) exitStatus = n;
}

void exit() {
  int status;
  {
    std::lock_guard<std::mutex> lock(exitMu);
    status = exitStatus;
  }
  exitWith(status);
}

void exitWith(int status) {
  out().flush();
  std::vector<void (*)()> fns;
  {
    std::lock_guard<std::mutex> lock(exitMu);
    // Taken out so the functions run unlocked; one that calls setExitStatus would otherwise
    // deadlock.
    fns.swap(atExits());
  }
  for (void (*fn)() : fns) fn();
  std::fflush(nullptr);
  // No static destructors: worker threads and arenas may still be alive.
  std::_Exit(status);
}

}  // namespace base
