/*
 * Completes each line before taking the lock, so threads' messages do not interleave.
 */
#include "base/log.h"

#include <mutex>
#include <string>

#include "base/exit.h"
#include "base/output.h"

namespace base {

namespace {
std::mutex logMu;
}

void logLine(std::string_view message) {
  std::string line(message);
  if (line.empty() || line.back() != '\n') line.push_back('\n');
  std::lock_guard<std::mutex> lock(logMu);
  writeStderr(line);
}

void fatal(std::string_view message) {
  // Buffered output goes first, so it precedes the message.
  out().flush();
  logLine(message);
  exitWith(1);
}

}  // namespace base
