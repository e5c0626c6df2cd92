#include "pkgcache/manifest.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <ctime>
#include <unordered_map>

#include "pkgcache/codec.h"
#include "pkgcache/entry.h"

namespace pkgcache {

namespace {

constexpr int64_t kSecond = 1000000000;
constexpr std::string_view kKind = "manifest";

int64_t nsOf(const struct timespec& t) { return static_cast<int64_t>(t.tv_sec) * kSecond + t.tv_nsec; }

// A path as the directory it is in (up to and with its last slash) and
// its name there: the directories are written once, in a table.
size_t splitAt(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

// Sizes, device and inode numbers are mostly small; times are not.
void putStamp(std::string& s, size_t dir, std::string_view name, const PathStamp& p) {
  putUvarint(s, dir);
  putString(s, name);
  putUvarint(s, static_cast<uint64_t>(p.how));
  putUvarint(s, p.mode);
  putUvarint(s, static_cast<uint64_t>(p.size));
  putFixed(s, static_cast<uint64_t>(p.mtimeNs), 8);
  putFixed(s, static_cast<uint64_t>(p.ctimeNs), 8);
  putUvarint(s, p.dev);
  putUvarint(s, p.ino);
}

}  // namespace

namespace {

// The stamp from what stat said (ok false: its errno), all but its path,
// which is left as it is: the stamps compared in unchanged() allocate
// nothing.
bool stampOf(base::Look how, bool ok, const struct stat& st, PathStamp* out) {
  out->how = how;
  out->mode = 0;
  out->size = out->mtimeNs = out->ctimeNs = 0;
  out->dev = out->ino = 0;
  if (!ok) return errno == ENOENT || errno == ENOTDIR;
  out->mode = st.st_mode;
  out->dev = st.st_dev;
  out->ino = st.st_ino;
  if (S_ISDIR(st.st_mode) && how != base::Look::List) return true;
  out->size = st.st_size;
  out->mtimeNs = nsOf(st.st_mtim);
  out->ctimeNs = nsOf(st.st_ctim);
  return true;
}

bool statPath(const std::string& path, base::Look how, PathStamp* out) {
  struct stat st;
  bool ok = (how == base::Look::NoFollow ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st)) == 0;
  return stampOf(how, ok, st, out);
}

}  // namespace

bool stampPath(const std::string& path, base::Look how, PathStamp* out) {
  out->path = path;
  return statPath(path, how, out);
}

namespace {

std::string_view dirOf(std::string_view p) {
  size_t slash = p.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : p.substr(0, slash);
}

// Stamps of paths that come by directory (see PathRecorder::stamps): the
// files of a directory with many of them are looked at from it, opened
// once, which spares the kernel walking the whole path every time; a few
// are looked at by their paths, which spares opening the directory.
class DirStamper {
 public:
  static constexpr size_t kOpenFrom = 8;  // paths in a directory

  ~DirStamper() { close(); }
  // The next paths, this many, are all in dir.
  void enter(std::string_view dir, size_t paths) {
    close();
    dir_ = dir;
    char name[PATH_MAX];
    if (paths < kOpenFrom || dir.empty() || dir.size() >= sizeof name) return;
    dir.copy(name, dir.size());
    name[dir.size()] = '\0';
    fd_ = ::open(name, O_PATH | O_DIRECTORY | O_CLOEXEC);
    missing_ = fd_ < 0 && (errno == ENOENT || errno == ENOTDIR);
  }
  // The stamp of path but its path.
  bool stamp(const std::string& path, base::Look how, PathStamp* out) {
    // Nothing is in a directory that is not there.
    if (missing_) {
      struct stat none {};
      errno = ENOENT;
      return stampOf(how, false, none, out);
    }
    if (fd_ < 0 || path.size() <= dir_.size() + 1) return statPath(path, how, out);
    struct stat st;
    bool ok = ::fstatat(fd_, path.c_str() + dir_.size() + 1, &st, how == base::Look::NoFollow ? AT_SYMLINK_NOFOLLOW : 0) == 0;
    return stampOf(how, ok, st, out);
  }

 private:
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    missing_ = false;
  }
  std::string_view dir_;
  int fd_ = -1;
  bool missing_ = false;
};

// Calls each(i, stamper) for every i of [begin, end), whose paths come
// by directory, with the stamper in that path's directory; stops at the
// first false.
template <typename PathAt, typename Each>
bool byDirectory(size_t begin, size_t end, PathAt pathAt, Each each) {
  DirStamper stamper;
  for (size_t i = begin; i < end;) {
    std::string_view dir = dirOf(pathAt(i));
    size_t j = i + 1;
    while (j < end && dirOf(pathAt(j)) == dir) j++;
    stamper.enter(dir, j - i);
    for (; i < j; i++)
      if (!each(i, stamper)) return false;
  }
  return true;
}

}  // namespace

std::string encodeManifest(const Key& key, const Manifest& m) {
  std::string body;
  putString(body, kKind);
  putKey(body, key);
  std::vector<std::string_view> dirs;
  std::unordered_map<std::string_view, size_t> dirIndex;
  std::string stamps;
  for (const PathStamp& p : m.seen) {
    std::string_view path = p.path;
    size_t at = splitAt(path);
    auto [it, added] = dirIndex.emplace(path.substr(0, at), dirs.size());
    if (added) dirs.push_back(path.substr(0, at));
    putStamp(stamps, it->second, path.substr(at), p);
  }
  putUvarint(body, dirs.size());
  for (std::string_view d : dirs) putString(body, d);
  putUvarint(body, m.seen.size());
  body += stamps;
  putUvarint(body, m.loaded.size());
  for (const Loaded& l : m.loaded) {
    putString(body, l.name);
    putString(body, l.path);
    putString(body, l.dir);
    putString(body, l.pkgName);
    putKey(body, l.key);
    putKey(body, l.id);
    putUvarint(body, l.archive ? 1 : 0);
  }
  return frame(body);
}

bool decodeManifest(std::string_view file, const Key& key, Manifest* out) {
  std::string_view body;
  if (unframe(file, &body) != ReadStatus::Ok) return false;
  Cursor c{body};
  if (c.string() != kKind || c.key() != key) return false;
  Manifest m;
  std::vector<std::string_view> dirs;
  uint64_t n = c.uvarint();
  for (uint64_t i = 0; i < n && !c.bad; i++) dirs.push_back(c.string());
  n = c.uvarint();
  if (n > body.size()) return false;
  m.seen.reserve(n);
  for (uint64_t i = 0; i < n && !c.bad; i++) {
    PathStamp p;
    uint64_t dir = c.uvarint();
    std::string_view name = c.string();
    if (dir >= dirs.size()) return false;
    p.path.reserve(dirs[dir].size() + name.size());
    p.path.append(dirs[dir]).append(name);
    uint64_t how = c.uvarint();
    if (how > static_cast<uint64_t>(base::Look::List)) return false;
    p.how = static_cast<base::Look>(how);
    p.mode = static_cast<uint32_t>(c.uvarint());
    p.size = static_cast<int64_t>(c.uvarint());
    p.mtimeNs = static_cast<int64_t>(c.fixed64());
    p.ctimeNs = static_cast<int64_t>(c.fixed64());
    p.dev = c.uvarint();
    p.ino = c.uvarint();
    m.seen.push_back(std::move(p));
  }
  n = c.uvarint();
  for (uint64_t i = 0; i < n && !c.bad; i++) {
    Loaded l;
    l.name = std::string(c.string());
    l.path = std::string(c.string());
    l.dir = std::string(c.string());
    l.pkgName = std::string(c.string());
    l.key = c.key();
    l.id = c.key();
    l.archive = c.uvarint() != 0;
    m.loaded.push_back(std::move(l));
  }
  if (c.bad || c.off != body.size()) return false;
  *out = std::move(m);
  return true;
}

PathRecorder::PathRecorder() : previous_(base::setFsObserver(this)) {}

PathRecorder::~PathRecorder() { base::setFsObserver(previous_); }

void PathRecorder::looked(const std::string& path, base::Look how) {
  if (previous_) previous_->looked(path, how);
  std::lock_guard<std::mutex> lock(mu_);
  paths_[static_cast<int>(how)].insert(path);
}

namespace {

// Calls each(i, stamper) for every i of [0, n), whose paths come by
// directory, as byDirectory() does, shared by a few threads, each from a
// directory on: a few thousand looks, most of them at files of the Go
// root. All stop at the first false. The threads are started without
// std::thread, whose state a new thread frees, which would make the C
// library set up an allocation arena for each; each() allocates nothing.
template <typename PathAt, typename Each>
bool inShares(size_t n, const PathAt& pathAt, const Each& each) {
  constexpr size_t kPerThread = 512;
  constexpr size_t kMaxThreads = 3;
  struct Share {
    size_t begin, end;
    const PathAt* pathAt;
    const Each* each;
    std::atomic<bool>* failed;
  };
  auto run = [](void* arg) -> void* {
    const Share& s = *static_cast<const Share*>(arg);
    bool ok = byDirectory(s.begin, s.end, *s.pathAt, [&](size_t i, DirStamper& stamper) {
      return !s.failed->load(std::memory_order_relaxed) && (*s.each)(i, stamper);
    });
    if (!ok) s.failed->store(true);
    return nullptr;
  };
  size_t threads = std::min(kMaxThreads, std::max<size_t>(1, n / kPerThread));
  std::atomic<bool> failed{false};
  std::vector<Share> shares;
  size_t begin = 0;
  for (size_t t = 1; t <= threads; t++) {
    size_t end = t == threads ? n : n * t / threads;
    while (end < n && end > begin && dirOf(pathAt(end)) == dirOf(pathAt(end - 1))) end++;
    shares.push_back({begin, end, &pathAt, &each, &failed});
    begin = end;
  }
  std::vector<pthread_t> helpers(shares.size());
  std::vector<bool> started(shares.size());
  for (size_t i = 1; i < shares.size(); i++) started[i] = pthread_create(&helpers[i], nullptr, run, &shares[i]) == 0;
  for (size_t i = 0; i < shares.size(); i++)
    if (i == 0 || !started[i]) run(&shares[i]);
  for (size_t i = 1; i < shares.size(); i++)
    if (started[i]) pthread_join(helpers[i], nullptr);
  return !failed;
}

}  // namespace

bool PathRecorder::stamps(const std::function<bool(const std::string&)>& skip, std::vector<PathStamp>* out) const {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  int64_t nowNs = nsOf(now);
  std::vector<PathStamp> all;
  std::lock_guard<std::mutex> lock(mu_);
  const std::unordered_set<std::string>& listed = paths_[static_cast<int>(base::Look::List)];
  for (int how = 0; how < 3; how++)
    for (const std::string& p : paths_[how]) {
      if (skip && skip(p)) continue;
      // A directory listed keeps the listing's stamp, which tells all a
      // look at it through links would.
      if (how == static_cast<int>(base::Look::Follow) && listed.count(p)) continue;
      PathStamp s;
      s.path = p;
      s.how = static_cast<base::Look>(how);
      all.push_back(std::move(s));
    }
  // By directory, then name: what unchanged() looks at from one directory
  // comes together.
  std::sort(all.begin(), all.end(), [&](const PathStamp& a, const PathStamp& b) {
    std::string_view da = dirOf(a.path), db = dirOf(b.path);
    if (da != db) return da < db;
    return a.path != b.path ? a.path < b.path : a.how < b.how;
  });
  bool ok = inShares(all.size(), [&](size_t i) -> std::string_view { return all[i].path; },
                     [&](size_t i, DirStamper& stamper) {
                       PathStamp& s = all[i];
                       if (!stamper.stamp(s.path, s.how, &s)) return false;
                       // A change time this recent may be followed by a change
                       // that keeps it (see coarse() of the package cache), and
                       // none at all tells nothing.
                       bool timed = s.mode != 0 && (!S_ISDIR(s.mode) || s.how == base::Look::List);
                       return !timed || (s.ctimeNs > 0 && (nowNs - s.ctimeNs >= 2 * kSecond || s.ctimeNs - nowNs >= 2 * kSecond));
                     });
  if (!ok) return false;
  out->clear();
  out->reserve(all.size());
  for (PathStamp& s : all) {
    // A path missing from a listed directory that keeps its stamp: the
    // directory's times change whenever an entry is made, removed or
    // renamed in it.
    if (s.mode == 0 && s.how != base::Look::List) {
      std::string dir(dirOf(s.path));
      if (listed.count(dir) && !(skip && skip(dir))) continue;
    }
    out->push_back(std::move(s));
  }
  return true;
}

bool unchanged(const std::vector<PathStamp>& seen) {
  return inShares(seen.size(), [&](size_t i) -> std::string_view { return seen[i].path; },
                  [&](size_t i, DirStamper& stamper) {
                    PathStamp now;
                    return stamper.stamp(seen[i].path, seen[i].how, &now) && now.sameAs(seen[i]);
                  });
}

}  // namespace pkgcache
