/*
 * Builds indexes of the packages below the Go root and the workspaces by reading directories in
 * parallel. LoadIndex starts a task for each top directory, loadPkgsPath starts further ones for
 * subdirectories, and they count on one WaitGroup that LoadIndex waits for. Each root has its own
 * PkgsIndex, which its tasks fill under that index's lock in no fixed order, so Sort has to run
 * after loading where order matters.
 */
#include "loader/pkglist.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "base/filepath.h"
#include "base/fs.h"
#include "base/output.h"
#include "base/strings.h"
#include "gobuild/stdlib.h"

namespace loader {

// Limits how many directory reads run at once, separately from the number of workers.
gate pkgsGate(8);

void WaitGroup::add(int n) {
  std::lock_guard<std::mutex> lock(mu_);
  n_ += n;
}

void WaitGroup::done() {
  std::lock_guard<std::mutex> lock(mu_);
  if (--n_ == 0) cv_.notify_all();
}

void WaitGroup::wait() {
  std::unique_lock<std::mutex> lock(mu_);
  cv_.wait(lock, [&] { return n_ == 0; });
}

namespace {

// A fixed set of worker threads over one queue. Tasks never wait for each
// other, so a bounded pool cannot deadlock; the workers live until exit.
class TaskPool {
 public:
  void start(std::function<void()> fn) {
    {
      std::lock_guard<std::mutex> lock(mu_);
      queue_.push_back(std::move(fn));
      // The threads start with the first task; the lock held here keeps two callers from both
      // spawning them.
      if (workers_ == 0) spawnWorkers();
    }
    cv_.notify_one();
  }

 private:
  void spawnWorkers() {
    // hardware_concurrency may return 0 when the number is unknown.
    unsigned n = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < n; i++) {
      std::thread([this] { work(); }).detach();
      workers_++;
    }
  }

  void work() {
    while (true) {
      std::function<void()> fn;
      {
        std::unique_lock<std::mutex> lock(mu_);
        cv_.wait(lock, [&] { return !queue_.empty(); });
        fn = std::move(queue_.front());
        queue_.pop_front();
      }
      // Runs without the lock, because a task may itself call start, which takes the same mutex.
      fn();
    }
  }

  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> queue_;
  unsigned workers_ = 0;
};

TaskPool& pool() {
  // Never destroyed: detached workers may still wait on it at exit.
  static TaskPool* p = new TaskPool;
  return *p;
}

}  // namespace

void startTask(std::function<void()> fn) { pool().start(std::move(fn)); }

void startTask(WaitGroup& wg, std::function<void()> fn) {
  // Counting before queueing keeps wait from seeing zero too early. As done comes after fn, tasks
  // that fn adds are counted before its own count goes. wg is held by reference and must outlive
  // them.
  wg.add(1);
  startTask([&wg, fn = std::move(fn)] {
    fn();
    wg.done();
  });
}

void PkgsIndex::loadPkgsPath(WaitGroup& wg, const std::string& root, const std::string& pkgrelpath) {
  std::string importpath = pkgrelpath;
  std::string dir = base::filepath::join(root, importpath);
  PkgsGatePlace place;
  auto entries = base::readDir(dir);
  if (!entries.ok()) return;
  bool hasGo = false;
  for (const base::DirEntry& e : *entries) {
    const std::string& name = e.name;
    if (name.empty() || name[0] == '.' || (name[0] >= '0' && name[0] <= '9')) continue;
    if (base::hasSuffix(name, ".go")) hasGo = true;
    if (e.isDir() && name[0] != '_' && name != "testdata") {
      std::string sub = base::filepath::join(pkgrelpath, name);
      startTask(wg, [this, &wg, root, sub] { loadPkgsPath(wg, root, sub); });
    }
  }
  if (!hasGo) return;
  gobuild::Package p;
  if (gobuild::Default().ImportDir(p, dir)) return;
  if (p.ImportPath == ".") {
    // No known root holds the directory (or another one hides it).
    p.ImportPath = importpath;
    p.Root = root;
    p.Goroot = true;
  }
  // Tasks of the same root share pkgs, so the append needs the lock.
  Lock();
  pkgs.push_back(std::move(p));
  Unlock();
}

void PathPkgsIndex::LoadIndex(bool std, bool skipGoroot) {
  gobuild::Context ctx = gobuild::Default();
  if (std) ctx.GOPATH.clear();
  std::vector<std::string> roots;
  if (!skipGoroot) roots.push_back(base::filepath::join(ctx.GOROOT, "src"));
  gobuild::Context paths = ctx;
  // The Go root was dealt with above; clearing it keeps SrcDirs from listing it again, or at all
  // when skipGoroot is set.
  paths.GOROOT.clear();
  for (const std::string& dir : paths.SrcDirs()) roots.push_back(dir);

  WaitGroup wg;
  for (const std::string& root : roots) {
    indexs.push_back(std::make_unique<PkgsIndex>());
    // The running tasks keep this pointer; it stays valid when indexs grows, since each index is
    // allocated on its own.
    PkgsIndex* index = indexs.back().get();
    pkgsGate.enter();
    auto entries = base::readDir(root);
    pkgsGate.leave();
    if (!entries.ok()) {
      base::writeStderr(entries.error().message());
      continue;
    }
    for (const base::DirEntry& e : *entries) {
      if (!e.isDir()) continue;
      std::string name = e.name;
      startTask(wg, [index, &wg, root, name] { index->loadPkgsPath(wg, root, name); });
    }
  }
  if (!std) loadModuleRoots(wg);
  wg.wait();
}

bool PkgSlice::Less(size_t i, size_t j) const {
  bool ci = pkgs[i].IsCommand(), cj = pkgs[j].IsCommand();
  if (ci != cj) return ci;
  return pkgs[i].ImportPath < pkgs[j].ImportPath;
}

void PathPkgsIndex::Sort() {
  for (auto& index : indexs) {
    PkgSlice s{index->pkgs};
    std::vector<size_t> order(s.Len());
    for (size_t i = 0; i < order.size(); i++) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return s.Less(a, b); });
    std::vector<gobuild::Package> sorted;
    sorted.reserve(order.size());
    // The moves start after the sort is done, since Less reads the packages; order is a
    // permutation, so each is moved once.
    for (size_t i : order) sorted.push_back(std::move(index->pkgs[i]));
    index->pkgs = std::move(sorted);
  }
}

bool isStdPkg(std::string_view path) {
  // Asked for every import of every file; the root's tree does not change
  // during a run, so each answer is kept.
  static std::mutex mu;
  static auto* known = new std::unordered_map<std::string, bool>;
  const gobuild::Context& ctxt = gobuild::Default();
  // The Go root is part of the key, so answers for different roots do not mix.
  std::string key = ctxt.GOROOT + "\n" + std::string(path);
  std::lock_guard<std::mutex> lock(mu);
  auto it = known->find(key);
  if (it == known->end()) it = known->emplace(key, gobuild::isStandardPackage(ctxt, path)).first;
  return it->second;
}

}  // namespace loader
