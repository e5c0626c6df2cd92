// The process exit status: raised by commands, never lowered, and used when
// the process ends through exit().
#pragma once

#include <mutex>

namespace base {

extern int exitStatus;
extern std::mutex exitMu;

// Raises exitStatus to n when n is larger. Safe from any thread.
void setExitStatus(int n);

// Registers a function that exit() and exitWith() call, in the order
// registered, before the process ends (work a process must finish, such as
// files still being written). Safe from any thread.
void atExit(void (*fn)());

// Flushes standard output and ends the process with exitStatus.
[[noreturn]] void exit();

// Flushes standard output and ends the process with the given status.
[[noreturn]] void exitWith(int status);

}  // namespace base
