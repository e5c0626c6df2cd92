/*
 * Reads a bounded prefix of a regular file through one descriptor, which is closed on each return
 * after a successful open.
 */
#include "gobuild/fsys.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "base/fs.h"

namespace gobuild {

base::Result<std::string> readFileHead(const std::string& path, size_t max, bool* whole) {
  // Non-blocking, so that a named pipe cannot stall the read; only regular
  // files are read at all (a device could be endless).
  base::lookedAt(path);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return base::pathError("open", path, errno);
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    // close may overwrite errno, so the cause is saved first.
    int err = errno;
    ::close(fd);
    return base::pathError("read", path, err);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return base::pathError("read", path, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  }
  std::string data;
  size_t want = max == 0 ? SIZE_MAX : max;
  char buf[16384];
  *whole = false;
  // A file of exactly max bytes ends the loop before read can return 0, so *whole stays false:
  // with max 4096, a 4096-byte file gives false, a 4095-byte one true.
  while (data.size() < want) {
    size_t chunk = std::min(sizeof buf, want - data.size());
    ssize_t n = ::read(fd, buf, chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return base::pathError("read", path, err);
    }
    if (n == 0) {
      *whole = true;
      break;
    }
    data.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return data;
}

}  // namespace gobuild
