/*
 * Wraps POSIX file calls in functions that return either a value or an Error whose text names the
 * operation, the path and the reason. Reading functions such as readFile, stat and readDir first
 * report the path to an optional process-wide observer, held in one atomic pointer, and then make
 * the system call. Writers that need a fresh name build it with tempPath and let an exclusive
 * create decide whether it is free. walk resolves the root and then recurses through walkDir,
 * which lists directories with readDir. Since errno is overwritten by later calls, code that makes
 * another call before reporting saves it first.
 */
#include "base/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>

#include "base/filepath.h"
#include "base/goroot.h"

namespace base {
namespace {

FileType typeOf(mode_t m) {
  if (S_ISREG(m)) return FileType::Regular;
  if (S_ISDIR(m)) return FileType::Dir;
  if (S_ISLNK(m)) return FileType::Symlink;
  if (S_ISFIFO(m)) return FileType::NamedPipe;
  if (S_ISSOCK(m)) return FileType::Socket;
  if (S_ISBLK(m)) return FileType::Device;
  if (S_ISCHR(m)) return FileType::CharDevice;
  return FileType::Unknown;
}

// Some file systems leave the type out of the entry. That ends as Unknown here, and readDir then
// asks lstat.
FileType typeOfDirent(unsigned char t) {
  switch (t) {
    case DT_REG: return FileType::Regular;
    case DT_DIR: return FileType::Dir;
    case DT_LNK: return FileType::Symlink;
    case DT_FIFO: return FileType::NamedPipe;
    case DT_SOCK: return FileType::Socket;
    case DT_BLK: return FileType::Device;
    case DT_CHR: return FileType::CharDevice;
  }
  return FileType::Unknown;
}

FileInfo infoOf(const std::string& path, const struct stat& st) {
  FileInfo fi;
  fi.name = filepath::base(path);
  fi.size = st.st_size;
  fi.perm = st.st_mode & 07777;
  fi.type = typeOf(st.st_mode);
  // The cast comes before the multiplication so that it is done in 64 bits: 2 s and 5 ns give
  // 2000000005.
  fi.modTimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  fi.dev = uint64_t(st.st_dev);
  fi.ino = uint64_t(st.st_ino);
  return fi;
}

// Owns one descriptor and closes it on scope exit, so early error returns need no cleanup. A
// negative number means nothing is owned, which covers a failed open as well as a released
// descriptor. Copying is deleted because two owners would close the same number twice.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// write may take fewer bytes than offered, so the part taken is dropped and the rest offered
// again: of 10 bytes with 4 taken, the next round sends 6. An interrupted call is repeated, and
// empty data makes no call.
Error writeAll(int fd, std::string_view data, const std::string& path) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return pathError("write", path, errno);
    }
    data.remove_prefix(size_t(n));
  }
  return {};
}

// Closes explicitly because close can report a write error that the destructor would drop. The
// descriptor is released first, so the destructor does not close it again even when this close
// fails.
Error closeFd(Fd& fd, const std::string& path) {
  if (::close(fd.release()) != 0) return pathError("close", path, errno);
  return {};
}

// Decimal digits from a generator seeded once per process.
std::string randomPart() {
  static std::atomic<uint64_t> counter{0};
  static const uint64_t seed = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                               (uint64_t(::getpid()) << 32);
  // Each call builds its own generator from the process seed and a call number. The atomic counter
  // gives concurrent calls different numbers without a lock, and the odd multiplier keeps their
  // seeds apart.
  std::mt19937_64 gen(seed + counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
  return std::to_string(uint32_t(gen()));
}

struct Pattern {
  std::string prefix, suffix;
};

// Cuts at the last star, so "a*b*c" gives prefix "a*b" and suffix "c", while "log" gives prefix
// "log" and no suffix. A slash is refused because it would move the new name out of the chosen
// directory.
Result<Pattern> splitPattern(const char* op, std::string_view pattern) {
  if (pattern.find('/') != std::string_view::npos) {
    return Error(std::string(op) + " " + std::string(pattern) + ": pattern contains path separator");
  }
  size_t star = pattern.rfind('*');
  if (star == std::string_view::npos) return Pattern{std::string(pattern), ""};
  return Pattern{std::string(pattern.substr(0, star)), std::string(pattern.substr(star + 1))};
}

// Only composes a name and does not check that it is free. The caller must create it exclusively
// and retry with a new name on EEXIST.
std::string tempPath(const std::string& dir, const Pattern& p) {
  std::string d = dir.empty() ? tempDir() : dir;
  if (!d.empty() && d.back() != '/') d += '/';
  return d + p.prefix + randomPart() + p.suffix;
}

// Calls fn for path itself before its children. stop is shared by the whole recursion, so a Stop
// deep in the tree ends every level above it.
void walkDir(const std::string& path, const DirEntry& entry, const WalkFn& fn, bool& stop) {
  WalkAction a = fn(path, entry, Error());
  if (a == WalkAction::Stop) {
    stop = true;
    return;
  }
  if (a == WalkAction::SkipDir || !entry.isDir()) return;
  auto entries = readDir(path);
  if (!entries.ok()) {
    // The second call for this directory carries the listing error. Any answer but Stop lets the
    // walk go on with the next sibling.
    if (fn(path, entry, entries.error()) == WalkAction::Stop) stop = true;
    return;
  }
  for (const DirEntry& e : *entries) {
    std::string child = filepath::join(path, e.name);
    if (!e.isDir()) {
      WalkAction c = fn(child, e, Error());
      if (c == WalkAction::Stop) {
        stop = true;
        return;
      }
      // stop stays false, so only this directory's loop ends and the parent carries on with its
      // next entry.
      if (c == WalkAction::SkipDir) return;  // the rest of this directory
      continue;
    }
    // The recursive call reports the child directory to fn, so this loop must not do so too.
    walkDir(child, e, fn, stop);
    if (stop) return;
  }
}

}  // namespace

std::string errnoText(int errnum) {
  std::string reason = std::strerror(errnum);
  // Go spells the C library's messages with a lower-case first letter.
  if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z') reason[0] = char(reason[0] - 'A' + 'a');
  return reason;
}

// errnum arrives by value, so nothing the body calls can change the error being reported.
Error pathError(std::string_view op, std::string_view path, int errnum) {
  std::string msg(op);
  msg += ' ';
  msg += path;
  msg += ": ";
  msg += errnoText(errnum);
  return Error(std::move(msg));
}

namespace {

// Reads fd to its end; a failed read is "read <name>: reason".
Result<std::string> readToEnd(int fd, std::string_view name) {
  std::string data;
  struct stat st;
  // The size only saves reallocations. The loop still reads until read returns 0, since the file
  // may change length meanwhile and pipes have no size to go by.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    data.reserve(size_t(st.st_size));
  }
  char buf[65536];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return pathError("read", name, errno);
    }
    if (n == 0) break;
    data.append(buf, size_t(n));
  }
  return data;
}

}  // namespace

namespace {
std::atomic<FsObserver*> observer{nullptr};
}  // namespace

FsObserver* setFsObserver(FsObserver* o) { return observer.exchange(o); }

void lookedAt(const std::string& path, Look how) {
  // The pointer is loaded once, so the null test and the call use the same observer even if
  // another thread swaps it in between. The observer is not owned here and must outlive calls
  // already under way.
  if (FsObserver* o = observer.load(std::memory_order_relaxed)) o->looked(path, how);
}

Result<std::string> readFile(const std::string& path) {
  // Reported before the open, so the observer also hears of paths that turn out to be missing.
  lookedAt(path);
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return pathError("open", path, errno);
  return readToEnd(fd.get(), path);
}

// Descriptor 0 is not wrapped in Fd, so standard input stays open afterwards.
Result<std::string> readStdin(std::string_view name) { return readToEnd(0, name); }

// The process umask still applies to perm here. A failed write leaves the truncated or partly
// written file in place.
Error writeFile(const std::string& path, std::string_view data, uint32_t perm) {
  Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, perm));
  if (fd.get() < 0) return pathError("open", path, errno);
  if (Error e = writeAll(fd.get(), data, path)) return e;
  return closeFd(fd, path);
}

Error writeFileAtomic(const std::string& path, std::string_view data, uint32_t perm) {
  // Replace a link's target, not the link.
  std::string target = path;
  if (auto li = lstat(path); li.ok() && li->isSymlink()) {
    auto resolved = filepath::evalSymlinks(path);
    if (!resolved.ok()) return resolved.error();
    target = *resolved;
  }
  uint32_t mode = perm;
  // An existing target's bits win over perm. If stat fails, as for a new file, perm is used.
  if (auto fi = stat(target); fi.ok()) mode = fi->perm;
  std::string dir = filepath::dir(target);
  // The temporary file goes into the target's own directory because rename cannot cross file
  // systems. For a target "a.txt" the name is ".a.txt.", digits, then ".tmp".
  Pattern p{"." + filepath::base(target) + ".", ".tmp"};
  std::string tmp;
  int raw = -1;
  for (int tries = 0; tries < 10000; tries++) {
    tmp = tempPath(dir, p);
    // O_EXCL makes the open fail if the name is taken, and only that failure is retried. Mode 0600
    // keeps others from reading the file before its final bits are set.
    raw = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (raw >= 0 || errno != EEXIST) break;
  }
  if (raw < 0) return pathError("open", tmp, errno);
  Fd fd(raw);
  Error err = writeAll(fd.get(), data, tmp);
  // fchmod is not subject to the umask, so the file gets exactly mode.
  if (!err && ::fchmod(fd.get(), mode) != 0) err = pathError("chmod", tmp, errno);
  // Closing comes before the rename, so an error reported by close leaves the old target
  // untouched.
  if (!err) err = closeFd(fd, tmp);
  if (!err && ::rename(tmp.c_str(), target.c_str()) != 0) {
    err = Error("rename " + tmp + " " + target + ": " + errnoText(errno));
  }
  // Reached with an error from any step after the open. The target has not been replaced then, and
  // the leftover temporary file is removed.
  if (err) ::unlink(tmp.c_str());
  return err;
}

Result<std::vector<DirEntry>> readDir(const std::string& path) {
  lookedAt(path, Look::List);
  DIR* d = ::opendir(path.c_str());
  if (!d) {
    // Go up to 1.19 opened a file that is no directory and failed reading
    // it (a file further up the path failed the open); later releases
    // open directories as such, so the open fails.
    int err = errno;
    struct stat st;
    bool isFile = err == ENOTDIR && goroot::minorInUse() <= 19 && ::stat(path.c_str(), &st) == 0;
    return pathError(isFile ? "readdirent" : "open", path, err);
  }
  std::vector<DirEntry> out;
  while (true) {
    // readdir returns null both at the end and on failure. Only errno tells them apart, so it is
    // cleared before each call.
    errno = 0;
    struct dirent* e = ::readdir(d);
    if (!e) {
      int err = errno;
      ::closedir(d);
      if (err != 0) return pathError("readdirent", path, err);
      break;
    }
    std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    DirEntry de{std::string(name), typeOfDirent(e->d_type)};
    if (e->d_type == DT_UNKNOWN) {
      struct stat st;
      std::string full = path + "/" + de.name;
      // lstat keeps a link reported as a link. If it fails, the entry is still listed, with type
      // Unknown.
      if (::lstat(full.c_str(), &st) == 0) de.type = typeOf(st.st_mode);
    }
    out.push_back(std::move(de));
  }
  // readdir gives no useful order. walk relies on this sort for its lexical order.
  std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return out;
}

Result<std::vector<std::string>> readDirNames(const std::string& path) {
  auto entries = readDir(path);
  if (!entries.ok()) return entries.error();
  std::vector<std::string> names;
  names.reserve(entries->size());
  for (DirEntry& e : *entries) names.push_back(std::move(e.name));
  return names;
}

Result<FileInfo> stat(const std::string& path) {
  lookedAt(path);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return pathError("stat", path, errno);
  return infoOf(path, st);
}

Result<FileInfo> lstat(const std::string& path) {
  lookedAt(path, Look::NoFollow);
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return pathError("lstat", path, errno);
  return infoOf(path, st);
}

Result<std::string> readLink(const std::string& path) {
  lookedAt(path, Look::NoFollow);
  std::string buf(256, '\0');
  while (true) {
    ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
    if (n < 0) return pathError("readlink", path, errno);
    // readlink cuts a long target silently, so a full buffer may mean a cut one. A 256-byte target
    // fills the first buffer, which doubles to 512, and the second call then proves it complete.
    if (size_t(n) < buf.size()) {
      buf.resize(size_t(n));
      return buf;
    }
    buf.resize(buf.size() * 2);
  }
}

// Any stat failure counts as absent, including a dangling link or a parent directory that may not
// be searched.
bool exists(const std::string& path) {
  lookedAt(path);
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool isDir(const std::string& path) {
  lookedAt(path);
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

Error mkdir(const std::string& path, uint32_t perm) {
  if (::mkdir(path.c_str(), perm) != 0) return pathError("mkdir", path, errno);
  return {};
}

Error mkdirAll(const std::string& path, uint32_t perm) {
  struct stat st;
  // Calls the system directly, so the observer is not told of this check.
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return {};
    return pathError("mkdir", path, ENOTDIR);
  }
  // Make the parent first: strip trailing slashes, then the last element.
  size_t end = path.size();
  while (end > 1 && path[end - 1] == '/') end--;
  // For "/a/b//" end drops from 6 to 4, the slash is found at 2 and the parent is "/a". For "/a"
  // the slash is at 0 and for "a" there is none, which ends the recursion.
  size_t slash = path.rfind('/', end - 1);
  if (slash != std::string::npos && slash > 0) {
    std::string parent = path.substr(0, slash);
    if (Error e = mkdirAll(parent, perm)) return e;
  }
  if (::mkdir(path.c_str(), perm) != 0) {
    int err = errno;
    // Somebody else may have made it meanwhile.
    if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return {};
    return pathError("mkdir", path, err);
  }
  return {};
}

Error remove(const std::string& path) {
  if (::unlink(path.c_str()) == 0) return {};
  int err = errno;
  if (::rmdir(path.c_str()) == 0) return {};
  // Report the more telling of the two failures, as Go does.
  if (errno != ENOTDIR) err = errno;
  return pathError("remove", path, err);
}

Error removeAll(const std::string& path) {
  if (path.empty()) return {};
  if (path == "." || path.ends_with("/.")) return pathError("RemoveAll", path, EINVAL);
  struct stat st;
  // lstat rather than stat, so a link to a directory is unlinked itself and the tree it points to
  // stays.
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return {};
    return pathError("lstat", path, errno);
  }
  if (!S_ISDIR(st.st_mode)) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return pathError("unlinkat", path, errno);
    return {};
  }
  Error first;
  auto entries = readDir(path);
  if (!entries.ok()) {
    first = entries.error();
  } else {
    for (const DirEntry& e : *entries) {
      // A failure does not end the loop: the other entries are still removed, and the first error
      // is kept for the report.
      Error err = removeAll(path + "/" + e.name);
      if (err && !first) first = err;
    }
  }
  // The final rmdir decides the result. If the directory is gone, earlier errors no longer matter;
  // otherwise the first one explains best why it could not be emptied.
  if (::rmdir(path.c_str()) != 0 && errno != ENOENT) {
    if (!first) first = pathError("unlinkat", path, errno);
    return first;
  }
  return {};
}

Error rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    return Error("rename " + from + " " + to + ": " + errnoText(errno));
  }
  return {};
}

std::string tempDir() {
  // Inside this namespace the call finds the wrapper below, which turns an unset variable into "".
  // Set but empty therefore also means /tmp.
  std::string d = getenv("TMPDIR");
  return d.empty() ? "/tmp" : d;
}

Result<std::string> createTemp(const std::string& dir, std::string_view pattern) {
  auto p = splitPattern("createtemp", pattern);
  if (!p.ok()) return p.error();
  for (int tries = 0;; tries++) {
    std::string name = tempPath(dir, *p);
    // Checking and creating are one step, so two processes cannot both get the same name. A taken
    // name leads to a new one, up to 10001 attempts, and other errors return at once.
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return name;
    }
    if (errno != EEXIST || tries >= 10000) return pathError("open", name, errno);
  }
}

Result<std::string> mkdirTemp(const std::string& dir, std::string_view pattern) {
  auto p = splitPattern("mkdirtemp", pattern);
  if (!p.ok()) return p.error();
  for (int tries = 0;; tries++) {
    std::string name = tempPath(dir, *p);
    if (::mkdir(name.c_str(), 0700) == 0) return name;
    int err = errno;
    if (err == EEXIST && tries < 10000) continue;
    if (err == ENOENT) {
      std::string d = dir.empty() ? tempDir() : dir;
      // When the parent directory is missing, the error names that directory instead of a random
      // name the caller never chose.
      if (auto fi = stat(d); !fi.ok()) return fi.error();
    }
    return pathError("mkdir", name, err);
  }
}

Result<std::string> getwd() {
  // $PWD when it names the working directory keeps the user's spelling
  // through links.
  struct stat dot, pwd;
  const char* env = std::getenv("PWD");
  // PWD is only an inherited string and may be stale, so it counts only when absolute and when its
  // device and inode match those of ".".
  if (env && env[0] == '/' && ::stat(".", &dot) == 0 && ::stat(env, &pwd) == 0 &&
      dot.st_dev == pwd.st_dev && dot.st_ino == pwd.st_ino) {
    return std::string(env);
  }
  std::string buf(4096, '\0');
  while (::getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE) return Error("getwd: " + errnoText(errno));
    buf.resize(buf.size() * 2);
  }
  // Cuts the buffer at the terminating zero, which would otherwise be followed by padding in the
  // result.
  buf.resize(std::strlen(buf.c_str()));
  return buf;
}

bool isExecutable(const std::string& path) {
  lookedAt(path);
  struct stat st;
  // One bit for owner, group or others is enough; this does not tell whether the current process
  // may run the file.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0;
}

std::string getenv(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  return v ? std::string(v) : std::string();
}

// Keeps apart what getenv merges: a variable set to nothing gives an empty string, an unset one
// gives nullopt.
std::optional<std::string> lookupEnv(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  if (!v) return std::nullopt;
  return std::string(v);
}

void walk(const std::string& root, const WalkFn& fn) {
  DirEntry entry{filepath::base(root), FileType::Unknown};
  auto li = lstat(root);
  if (!li.ok()) {
    fn(root, entry, li.error());
    return;
  }
  entry.type = li->type;
  if (li->isSymlink()) {
    // Marking the link as Dir is what makes walkDir enter it. A root link that dangles or leads to
    // a file stays a Symlink and is only reported.
    if (auto si = stat(root); si.ok() && si->isDir()) entry.type = FileType::Dir;
  }
  bool stop = false;
  walkDir(root, entry, fn, stop);
}

}  // namespace base
