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

namespace {

// Stamps of paths that come by directory (see PathRecorder::stamps), so
// the files of one follow each other: each is looked at from its
// directory, opened once, which spares the kernel walking the whole path
// every time.
class DirStamper {
 public:
  ~DirStamper() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool stamp(const std::string& path, base::Look how, PathStamp* out) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == path.size()) return stampPath(path, how, out);
    if (dir_.size() != slash || path.compare(0, slash, dir_) != 0) {
      if (fd_ >= 0) ::close(fd_);
      dir_ = path.substr(0, slash);
      fd_ = ::open(dir_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      missing_ = fd_ < 0 && (errno == ENOENT || errno == ENOTDIR);
    }
    // Nothing is in a directory that is not there.
    if (missing_) {
      struct stat none {};
      errno = ENOENT;
      return stampOf(path, how, false, none, out);
    }
    if (fd_ < 0) return stampPath(path, how, out);
    struct stat st;
    bool ok = ::fstatat(fd_, path.c_str() + slash + 1, &st, how == base::Look::NoFollow ? AT_SYMLINK_NOFOLLOW : 0) == 0;
    return stampOf(path, how, ok, st, out);
  }

 private:
  std::string dir_;
  int fd_ = -1;
  bool missing_ = false;
};

}  // namespace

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

bool PathRecorder::stamps(const std::function<bool(const std::string&)>& skip, std::vector<PathStamp>* out) const {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  int64_t nowNs = nsOf(now);
  std::vector<std::pair<std::string_view, base::Look>> looked;
  std::lock_guard<std::mutex> lock(mu_);
  for (int how = 0; how < 3; how++)
    for (const std::string& p : paths_[how])
      if (!skip || !skip(p)) looked.emplace_back(p, static_cast<base::Look>(how));
  // By directory, then name: what unchanged() looks at from one directory
  // comes together.
  auto dirOf = [](std::string_view p) { return p.substr(0, p.rfind('/') + 1); };
  std::sort(looked.begin(), looked.end(), [&](const auto& a, const auto& b) {
    std::string_view da = dirOf(a.first), db = dirOf(b.first);
    if (da != db) return da < db;
    return a.first != b.first ? a.first < b.first : a.second < b.second;
  });
  out->clear();
  DirStamper stamper;
  for (const auto& [p, how] : looked) {
    PathStamp s;
    if (!stamper.stamp(std::string(p), how, &s)) return false;
    // A change time this recent may be followed by a change that keeps it
    // (see coarse() of the package cache), and none at all tells nothing.
    bool timed = s.mode != 0 && (!S_ISDIR(s.mode) || s.how == base::Look::List);
    if (timed && (s.ctimeNs <= 0 || (nowNs - s.ctimeNs < 2 * kSecond && s.ctimeNs - nowNs < 2 * kSecond)))
      return false;
    out->push_back(std::move(s));
  }
  return true;
}

bool unchanged(const std::vector<PathStamp>& seen) {
  DirStamper stamper;
  for (const PathStamp& p : seen) {
    PathStamp now;
    if (!stamper.stamp(p.path, p.how, &now) || !now.sameAs(p)) return false;
  }
  return true;
}

}  // namespace pkgcache
