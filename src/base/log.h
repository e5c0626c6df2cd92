// The process logger: plain lines on standard error, no date or time, a line
// end added when the message lacks one.
#pragma once

#include <string_view>

namespace base {

void logLine(std::string_view message);

// Logs the message and ends the process with status 1.
[[noreturn]] void fatal(std::string_view message);

}  // namespace base
