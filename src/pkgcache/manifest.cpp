#include "pkgcache/manifest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "pkgcache/codec.h"
#include "pkgcache/entry.h"

namespace pkgcache {

namespace {

constexpr int64_t kSecond = 1000000000;
constexpr std::string_view kKind = "manifest";

int64_t nsOf(const struct timespec& t) { return static_cast<int64_t>(t.tv_sec) * kSecond + t.tv_nsec; }

void putStamp(std::string& s, const PathStamp& p) {
  putString(s, p.path);
  putUvarint(s, static_cast<uint64_t>(p.how));
  putUvarint(s, p.mode);
  for (int64_t v : {p.size, p.mtimeNs, p.ctimeNs}) putFixed(s, static_cast<uint64_t>(v), 8);
  putFixed(s, p.dev, 8);
  putFixed(s, p.ino, 8);
}

}  // namespace

namespace {

// The stamp of path from what stat said (ok false: its errno).
bool stampOf(const std::string& path, base::Look how, bool ok, const struct stat& st, PathStamp* out) {
  *out = PathStamp{};
  out->path = path;
  out->how = how;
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

}  // namespace

bool stampPath(const std::string& path, base::Look how, PathStamp* out) {
  struct stat st;
  bool ok = (how == base::Look::NoFollow ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st)) == 0;
  return stampOf(path, how, ok, st, out);
}

std::string encodeManifest(const Key& key, const Manifest& m) {
  std::string body;
  putString(body, kKind);
  putKey(body, key);
  putUvarint(body, m.seen.size());
  for (const PathStamp& p : m.seen) putStamp(body, p);
  putUvarint(body, m.loaded.size());
  for (const Loaded& l : m.loaded) {
    putString(body, l.name);
    putString(body, l.path);
    putString(body, l.dir);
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
  uint64_t n = c.uvarint();
  for (uint64_t i = 0; i < n && !c.bad; i++) {
    PathStamp p;
    p.path = std::string(c.string());
    uint64_t how = c.uvarint();
    if (how > static_cast<uint64_t>(base::Look::List)) return false;
    p.how = static_cast<base::Look>(how);
    p.mode = static_cast<uint32_t>(c.uvarint());
    p.size = static_cast<int64_t>(c.fixed64());
    p.mtimeNs = static_cast<int64_t>(c.fixed64());
    p.ctimeNs = static_cast<int64_t>(c.fixed64());
    p.dev = c.fixed64();
    p.ino = c.fixed64();
    m.seen.push_back(std::move(p));
  }
  n = c.uvarint();
  for (uint64_t i = 0; i < n && !c.bad; i++) {
    Loaded l;
    l.name = std::string(c.string());
    l.path = std::string(c.string());
    l.dir = std::string(c.string());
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

bool PathRecorder::stamps(const std::function<bool(const std::string&)>& skip, std::vector<PathStamp>* out) const {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  int64_t nowNs = nsOf(now);
  std::lock_guard<std::mutex> lock(mu_);
  out->clear();
  for (int how = 0; how < 3; how++) {
    for (const std::string& p : paths_[how]) {
      if (skip && skip(p)) continue;
      PathStamp s;
      if (!stampPath(p, static_cast<base::Look>(how), &s)) return false;
      // A change time this recent may be followed by a change that keeps
      // it (see coarse() of the package cache), and none at all tells
      // nothing.
      bool timed = s.mode != 0 && (!S_ISDIR(s.mode) || s.how == base::Look::List);
      if (timed && (s.ctimeNs <= 0 || (nowNs - s.ctimeNs < 2 * kSecond && s.ctimeNs - nowNs < 2 * kSecond)))
        return false;
      out->push_back(std::move(s));
    }
  }
  // By directory, then name: what unchanged() looks at from one directory
  // comes together.
  auto dirOf = [](const std::string& p) { return std::string_view(p).substr(0, p.rfind('/') + 1); };
  std::sort(out->begin(), out->end(), [&](const PathStamp& a, const PathStamp& b) {
    std::string_view da = dirOf(a.path), db = dirOf(b.path);
    if (da != db) return da < db;
    return a.path != b.path ? a.path < b.path : a.how < b.how;
  });
  return true;
}

// Paths come by directory (see stamps()), so the files of one follow
// each other:
// each is looked at from the directory, opened once, which spares the
// kernel walking the whole path every time.
bool unchanged(const std::vector<PathStamp>& seen) {
  std::string dir;
  int dirFd = -1;
  bool same = true;
  for (const PathStamp& p : seen) {
    size_t slash = p.path.rfind('/');
    PathStamp now;
    if (slash == std::string::npos || slash == 0 || slash + 1 == p.path.size()) {
      same = stampPath(p.path, p.how, &now) && now.sameAs(p);
    } else {
      if (p.path.compare(0, slash, dir) != 0 || dir.size() != slash) {
        if (dirFd >= 0) ::close(dirFd);
        dir = p.path.substr(0, slash);
        dirFd = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      }
      if (dirFd < 0) {
        same = stampPath(p.path, p.how, &now) && now.sameAs(p);
      } else {
        struct stat st;
        int flags = p.how == base::Look::NoFollow ? AT_SYMLINK_NOFOLLOW : 0;
        bool ok = ::fstatat(dirFd, p.path.c_str() + slash + 1, &st, flags) == 0;
        same = stampOf(p.path, p.how, ok, st, &now) && now.sameAs(p);
      }
    }
    if (!same) break;
  }
  if (dirFd >= 0) ::close(dirFd);
  return same;
}

}  // namespace pkgcache
