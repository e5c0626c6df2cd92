/*
 * Keeps byte strings on disk, one file per key, with reads done by the caller and writes handed to
 * a background thread. Store::write() queues a job with Writer, which fills a temporary file,
 * renames it into place and now and then trims the directory by last use. Before opening a file, a
 * read lets a queued write of the same key finish, unless the directory was missing at the first
 * look. A mutex guards the queue within the process; between processes, the rename keeps
 * half-written entries out of sight.
 */
#include "pkgcache/store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <vector>

#include "base/fs.h"

namespace pkgcache {

namespace {

constexpr std::string_view kSuffix = ".pkg";
constexpr int64_t kTouchAfter = 600;      // seconds: a used entry's time is refreshed at most this often
constexpr int64_t kTrimInterval = 60;     // seconds between trims of one directory
constexpr int64_t kStaleTemp = 600;       // seconds after which a temporary file is left over

// Reads digits and an optional unit in powers of 1024: "10M" gives 10485760. An empty string, a
// unit without digits or an unknown unit such as "10X" gives the fallback.
uint64_t parseSize(const std::string& s, uint64_t fallback) {
  if (s.empty()) return fallback;
  uint64_t v = 0;
  size_t i = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; i++) {
    // Tested before multiplying, so that v * 10 plus a digit of up to 9 still fits in 64 bits.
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

// Tries the full path first and goes up only when a parent is missing, so the usual case costs one
// call. EEXIST counts as success because another process may make the same directory in between.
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
    // A write may take only part of the bytes, so each round goes on from done; an interrupted
    // call is simply repeated.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

struct KeyHash {
  // Multiplying one half first keeps keys with equal halves from all hashing to 0, as a plain xor
  // would make them.
  size_t operator()(const Key& k) const { return static_cast<size_t>(k.lo ^ (k.hi * 0x9e3779b97f4a7c15ull)); }
};

std::string entryPathIn(const std::string& entries, const Key& key) {
  return entries + "/" + key.hex() + std::string(kSuffix);
}

// Removes entries used least recently until the directory holds at most
// three quarters of maxBytes, and temporary files left by processes that
// died.
void trimDir(const std::string& entries, uint64_t maxBytes) {
  DIR* d = ::opendir(entries.c_str());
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
    std::string path = entries + "/" + std::string(name);
    struct stat st;
    // Handled before the suffix test and not counted in total; a younger temporary file may belong
    // to a process still writing it.
    if (name.substr(0, 5) == ".tmp-") {
      if (::lstat(path.c_str(), &st) == 0 && now - st.st_mtime > kStaleTemp) ::unlink(path.c_str());
      continue;
    }
    // Passes over everything that is not an entry, including the .trimmed stamp that maybeTrim()
    // keeps here.
    if (name.size() <= kSuffix.size() || name.substr(name.size() - kSuffix.size()) != kSuffix) continue;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    items.push_back({path, static_cast<uint64_t>(st.st_size), st.st_mtim});
    total += static_cast<uint64_t>(st.st_size);
  }
  ::closedir(d);
  if (total <= maxBytes) return;
  // Oldest first. The modification time stands for the last use, since readOpened() renews it.
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.used.tv_sec != b.used.tv_sec ? a.used.tv_sec < b.used.tv_sec : a.used.tv_nsec < b.used.tv_nsec;
  });
  // Stopping below the limit leaves room for further writes before entries must go again. A limit
  // of 1000 bytes gives 750; dividing first keeps the product from overflowing.
  uint64_t goal = maxBytes / 4 * 3;
  for (const Item& it : items) {
    if (total <= goal) break;
    // ENOENT means another process removed the entry meanwhile, so its bytes are gone as well.
    if (::unlink(it.path.c_str()) == 0 || errno == ENOENT) total -= it.size;
  }
}

}  // namespace

// The writes of one store, done in order by a thread of its own (or at once
// where no thread can be started).
class Store::Writer {
 public:
  Writer(const Settings& s, std::string entries) : maxBytes_(s.maxBytes), entries_(std::move(entries)) {}
  // Stopping does not cut the queue short: run() returns only once no job is left, so the join
  // waits for the queued writes.
  ~Writer() {
    {
      std::unique_lock<std::mutex> lock(mu_);
      stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void push(const Key& key, std::string bytes, std::vector<Key> needs) {
    std::unique_lock<std::mutex> lock(mu_);
    queued_.insert(key);
    jobs_.push_back({key, std::move(bytes), std::move(needs)});
    // The thread starts with the first job, and waits for the mutex until this call lets go of it.
    if (!thread_.joinable() && !noThread_) {
      try {
        thread_ = std::thread([this] { run(); });
      } catch (const std::system_error&) {
        noThread_ = true;
      }
    }
    if (noThread_) {
      // Without a thread the caller does the writing itself, and push() returns after it.
      drain(lock);
      return;
    }
    wake_.notify_one();
  }
  // Whether key is queued or written, and not failed.
  bool wrote(const Key& key) {
    std::lock_guard<std::mutex> lock(mu_);
    return queued_.count(key) && !failed_.count(key);
  }
  bool pending(const Key& key) {
    std::lock_guard<std::mutex> lock(mu_);
    for (const Job& j : jobs_)
      if (j.key == key) return true;
    // The job being written has already left jobs_, so it is looked for here; current_ keeps its
    // last key afterwards and counts only while busy_ is set.
    return busy_ && current_ == key;
  }
  void flush() {
    std::unique_lock<std::mutex> lock(mu_);
    // Both conditions are needed: the queue is already empty while its last job is still being
    // written.
    done_.wait(lock, [this] { return jobs_.empty() && !busy_; });
  }

 private:
  struct Job {
    Key key;
    std::string bytes;
    std::vector<Key> needs;
  };

  void run() {
    std::unique_lock<std::mutex> lock(mu_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
      if (jobs_.empty()) return;
      drain(lock);
    }
  }
  // Writes the queued jobs, the lock released while each is written.
  void drain(std::unique_lock<std::mutex>& lock) {
    while (!jobs_.empty()) {
      Job job = std::move(jobs_.front());
      jobs_.pop_front();
      bool ok = true;
      // A job that needs a failed key is not written and is marked failed itself, so the failure
      // passes on to jobs that need it in turn. A key this writer has not seen does not count as
      // failed.
      for (const Key& k : job.needs) ok = ok && !failed_.count(k);
      busy_ = true;
      current_ = job.key;
      // Unlocked for the file work, so callers can queue and ask about keys meanwhile. New jobs
      // land in jobs_ and are picked up by the loop.
      lock.unlock();
      ok = ok && writeNow(job);
      lock.lock();
      busy_ = false;
      if (!ok) failed_.insert(job.key);
    }
    done_.notify_all();
  }
  bool writeNow(const Job& job) {
    if (!madeDir_ && !mkdirAll(entries_)) return false;
    madeDir_ = true;
    // The temporary file lies in the same directory, so the rename stays within one file system
    // and a reader sees the whole entry or none. mkstemp() replaces the X's in tmp itself.
    std::string tmp = entries_ + "/.tmp-" + job.key.hex() + "-XXXXXX";
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) return false;
    ::fchmod(fd, 0644);
    bool ok = writeAll(fd, job.bytes);
    // The descriptor is closed even after a failed write, and an error reported only by close()
    // also counts as a failure.
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(tmp.c_str(), entryPathIn(entries_, job.key).c_str()) != 0) {
      ::unlink(tmp.c_str());
      return false;
    }
    written_ += job.bytes.size();
    maybeTrim();
    return true;
  }
  // After writes, at most once a minute across processes unless this
  // process alone wrote a sixteenth of the limit.
  void maybeTrim() {
    std::string stamp = entries_ + "/.trimmed";
    struct stat st;
    // With a limit of 1 GiB, 64 MiB written since this process last trimmed make a trim due even
    // if the stamp is fresh.
    bool due = ::stat(stamp.c_str(), &st) != 0 || std::time(nullptr) - st.st_mtime >= kTrimInterval ||
               written_ >= maxBytes_ / 16;
    if (!due) return;
    // The stamp is renewed before trimming, so other processes see a trim under way and do not
    // start their own. Opening an existing file leaves its time alone, hence the explicit update.
    int fd = ::open(stamp.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::futimens(fd, nullptr);
      ::close(fd);
    }
    written_ = 0;
    trimDir(entries_, maxBytes_);
  }

  const uint64_t maxBytes_;
  const std::string entries_;
  std::mutex mu_;
  std::condition_variable wake_, done_;
  std::deque<Job> jobs_;
  std::unordered_set<Key, KeyHash> queued_, failed_;
  Key current_;
  bool busy_ = false, stop_ = false, noThread_ = false;
  std::thread thread_;
  // The writing thread's own.
  uint64_t written_ = 0;
  bool madeDir_ = false;
};

// KORVANA_CACHE comes first, then XDG_CACHE_HOME, then HOME; an empty value counts as unset. With
// HOME=/home/u the directory is /home/u/.cache/korvana_stub. When the cache is "off" or no
// variable helps, the defaults are returned without enabled being set.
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

Store::Store(Store&&) noexcept = default;

Store& Store::operator=(Store&& o) noexcept {
  // Jobs already queued are finished under the old settings before the writer is replaced;
  // PackageCache::disable() comes through here.
  if (writer_) writer_->flush();
  settings_ = std::move(o.settings_);
  entries_ = std::move(o.entries_);
  absent_ = o.absent_;
  writer_ = std::move(o.writer_);
  return *this;
}

Store::~Store() {
  if (writer_) writer_->flush();
}

std::string Store::entryPath(const Key& key) const { return entryPathIn(entries_, key); }

std::optional<std::string> Store::read(const Key& key) { return readOpened(open(key)); }

int Store::open(const Key& key) {
  if (!enabled()) return -1;
  // A cache made since this process first looked is not searched: its
  // entries cannot be this process's to find, nor many.
  if (absent_ < 0) {
    struct stat st;
    // Only a path that does not exist counts as absent. After any other stat error absent_ is 0,
    // and the open below decides.
    absent_ = ::stat(entries_.c_str(), &st) != 0 && errno == ENOENT;
  }
  if (absent_ == 1) return -1;
  // Waits for the whole queue, not just this key, and only when the key is still on its way to
  // disk.
  if (writer_ && writer_->pending(key)) writer_->flush();
  // Not blocking: a FIFO in an entry's place must not hang the command.
  int fd = ::open(entryPath(key).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st;
  // Entries over 2 GiB and anything but a regular file are treated as misses.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > (int64_t(1) << 31)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Takes over the descriptor and closes it on every path. A negative one gives nullopt, so read()
// can pass on the result of open() untested.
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
  // If the file ended early or a read failed, only the bytes obtained are returned; it is for the
  // caller to check them.
  bytes.resize(done);
  // The renewed time is what trimDir() sorts by. Waiting until it is over ten minutes old spares a
  // metadata write on each read.
  if (std::time(nullptr) - st.st_mtime > kTouchAfter) ::futimens(fd, nullptr);  // fails quietly when read-only
  ::close(fd);
  return bytes;
}

bool Store::has(const Key& key) const {
  if (!enabled()) return false;
  // A queued entry counts as present before it is on disk; after a failed write the file itself
  // decides.
  if (writer_ && writer_->wrote(key)) return true;
  struct stat st;
  return ::stat(entryPath(key).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void Store::remove(const Key& key) {
  if (enabled()) ::unlink(entryPath(key).c_str());
}

void Store::write(const Key& key, std::string bytes, std::vector<Key> needs) {
  if (!enabled()) return;
  // Created at the first write, so a run that only reads starts no thread. Keys in needs must be
  // written before the key that needs them, as a failure is known only once their turn has passed.
  if (!writer_) writer_ = std::make_unique<Writer>(settings_, entries_);
  writer_->push(key, std::move(bytes), std::move(needs));
}

void Store::flush() {
  if (writer_) writer_->flush();
}

void Store::trim() {
  // Runs in the calling thread and ignores the .trimmed stamp, unlike the trims that follow
  // writes.
  if (enabled()) trimDir(entries_, settings_.maxBytes);
}

}  // namespace pkgcache
