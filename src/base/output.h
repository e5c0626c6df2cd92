// Buffered standard output. Every exit path flushes it (see exit.h), so a
// command can write freely and still end with all of its output delivered.
#pragma once

#include <string>
#include <string_view>

namespace base {

class StdoutWriter {
 public:
  void write(std::string_view text);
  void put(char c);
  void flush();

 private:
  std::string buf_;
};

// The process's one standard output writer.
StdoutWriter& out();

// Writes text to standard error at once (unbuffered).
void writeStderr(std::string_view text);

// Writes all bytes to a file descriptor, retrying short writes; false on error.
bool writeAll(int fd, std::string_view text);

}  // namespace base
