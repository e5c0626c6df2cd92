/*
 * Collects standard output in one buffer and hands it to the kernel in large blocks, while
 * standard error goes straight out. Both end in writeAll, and a mutex guards the buffer.
 */
#include "base/output.h"

#include <cerrno>
#include <mutex>
#include <unistd.h>

namespace base {

namespace {
constexpr size_t kFlushAt = 64 * 1024;
std::mutex outMu;
}  // namespace

bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      // An interrupted write sent nothing, so the same text is tried again.
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

void StdoutWriter::write(std::string_view text) {
  std::lock_guard<std::mutex> lock(outMu);
  // Text already buffered must leave before the large piece, or the output would change order.
  if (text.size() >= kFlushAt) {
    // A whole file's text goes out as it is, not through a copy.
    if (!buf_.empty()) writeAll(1, buf_);
    buf_.clear();
    writeAll(1, text);
    return;
  }
  buf_.append(text);
  if (buf_.size() >= kFlushAt) {
    writeAll(1, buf_);
    buf_.clear();
  }
}

void StdoutWriter::put(char c) { write(std::string_view(&c, 1)); }

void StdoutWriter::flush() {
  std::lock_guard<std::mutex> lock(outMu);
  if (!buf_.empty()) {
    writeAll(1, buf_);
    buf_.clear();
  }
}

StdoutWriter& out() {
  static StdoutWriter* w = new StdoutWriter;  // never destroyed: usable until _Exit
  return *w;
}

void writeStderr(std::string_view text) { writeAll(2, text); }

}  // namespace base
