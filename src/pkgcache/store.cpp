#include "pkgcache/store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <vector>

#include "base/fs.h"

namespace pkgcache {

namespace {

constexpr std::string_view kSuffix = ".pkg";
constexpr int64_t kTouchAfter = 600;      // seconds: a used entry's time is refreshed at most this often
constexpr int64_t kTrimInterval = 60;     // seconds between trims of one directory
constexpr int64_t kStaleTemp = 600;       // seconds after which a temporary file is left over

uint64_t parseSize(const std::string& s, uint64_t fallback) {
  if (s.empty()) return fallback;
  uint64_t v = 0;
  size_t i = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; i++) {
    if (v > (UINT64_MAX - 9) / 10) return fallback;
    v = v * 10 + static_cast<uint64_t>(s[i] - '0');
  }
  if (i == 0) return fallback;
  std::string unit = s.substr(i);
  if (unit.empty() || unit == "B") return v;
  if (unit == "K" || unit == "KB") return v << 10;
  if (unit == "M" || unit == "MB") return v << 20;
  if (unit == "G" || unit == "GB") return v << 30;
  return fallback;
}

bool mkdirAll(const std::string& dir) {
  if (::mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST) return true;
  if (errno != ENOENT) return false;
  size_t slash = dir.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return false;
  if (!mkdirAll(dir.substr(0, slash))) return false;
  return ::mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST;
}

bool writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

Settings settingsFromEnv() {
  Settings s;
  std::optional<std::string> env = base::lookupEnv("KORVANA_CACHE");
  if (env && *env == "off") return s;
  if (env && !env->empty()) {
    s.dir = *env;
  } else if (std::string xdg = base::getenv("XDG_CACHE_HOME"); !xdg.empty()) {
    s.dir = xdg + "/korvana_stub";
  } else if (std::string home = base::getenv("HOME"); !home.empty()) {
    s.dir = home + "/.cache/korvana_stub";
  } else {
    return s;
  }
  s.enabled = true;
  s.maxBytes = parseSize(base::getenv("KORVANA_CACHE_MAX"), kDefaultMaxBytes);
  return s;
}

Store::Store(Settings s) : settings_(std::move(s)) {
  if (settings_.enabled) entries_ = settings_.dir + "/packages";
}

std::string Store::entryPath(const Key& key) const { return entries_ + "/" + key.hex() + std::string(kSuffix); }

std::optional<std::string> Store::read(const Key& key) { return readOpened(open(key)); }

int Store::open(const Key& key) {
  if (!enabled()) return -1;
  // Not blocking: a FIFO in an entry's place must not hang the command.
  int fd = ::open(entryPath(key).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > (int64_t(1) << 31)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::optional<std::string> Store::readOpened(int fd) {
  if (fd < 0) return std::nullopt;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  std::string bytes(static_cast<size_t>(st.st_size), '\0');
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);
  if (std::time(nullptr) - st.st_mtime > kTouchAfter) ::futimens(fd, nullptr);  // fails quietly when read-only
  ::close(fd);
  return bytes;
}

bool Store::has(const Key& key) const {
  struct stat st;
  return enabled() && ::stat(entryPath(key).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void Store::remove(const Key& key) {
  if (enabled()) ::unlink(entryPath(key).c_str());
}

void Store::write(const Key& key, const std::string& bytes) {
  if (!enabled()) return;
  if (!madeDir_ && !mkdirAll(entries_)) return;
  madeDir_ = true;
  std::string tmp = entries_ + "/.tmp-" + key.hex() + "-XXXXXX";
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) return;
  ::fchmod(fd, 0644);
  bool ok = writeAll(fd, bytes);
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(tmp.c_str(), entryPath(key).c_str()) != 0) {
    ::unlink(tmp.c_str());
    return;
  }
  written_ += bytes.size();
  maybeTrim();
}

void Store::maybeTrim() {
  std::string stamp = entries_ + "/.trimmed";
  struct stat st;
  bool due = ::stat(stamp.c_str(), &st) != 0 || std::time(nullptr) - st.st_mtime >= kTrimInterval ||
             written_ >= settings_.maxBytes / 16;
  if (!due) return;
  int fd = ::open(stamp.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0) {
    ::futimens(fd, nullptr);
    ::close(fd);
  }
  written_ = 0;
  trim();
}

void Store::trim() {
  if (!enabled()) return;
  DIR* d = ::opendir(entries_.c_str());
  if (!d) return;
  struct Item {
    std::string path;
    uint64_t size;
    struct timespec used;
  };
  std::vector<Item> items;
  uint64_t total = 0;
  int64_t now = std::time(nullptr);
  while (struct dirent* de = ::readdir(d)) {
    std::string_view name = de->d_name;
    std::string path = entries_ + "/" + std::string(name);
    struct stat st;
    if (name.substr(0, 5) == ".tmp-") {
      if (::lstat(path.c_str(), &st) == 0 && now - st.st_mtime > kStaleTemp) ::unlink(path.c_str());
      continue;
    }
    if (name.size() <= kSuffix.size() || name.substr(name.size() - kSuffix.size()) != kSuffix) continue;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    items.push_back({path, static_cast<uint64_t>(st.st_size), st.st_mtim});
    total += static_cast<uint64_t>(st.st_size);
  }
  ::closedir(d);
  if (total <= settings_.maxBytes) return;
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.used.tv_sec != b.used.tv_sec ? a.used.tv_sec < b.used.tv_sec : a.used.tv_nsec < b.used.tv_nsec;
  });
  uint64_t goal = settings_.maxBytes / 4 * 3;
  for (const Item& it : items) {
    if (total <= goal) break;
    if (::unlink(it.path.c_str()) == 0 || errno == ENOENT) total -= it.size;
  }
}

}  // namespace pkgcache
