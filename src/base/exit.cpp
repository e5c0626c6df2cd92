#include "base/exit.h"

#include <cstdio>
#include <cstdlib>

#include "base/output.h"

namespace base {

int exitStatus = 0;
std::mutex exitMu;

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
  std::fflush(nullptr);
  // No static destructors: worker threads and arenas may still be alive.
  std::_Exit(status);
}

}  // namespace base
