// The package index: the packages of the Go root's and each workspace's
// source tree, read concurrently, and the fixed list of standard packages.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <semaphore>
#include <string>
#include <string_view>
#include <vector>

#include "gobuild/context.h"
#include "gobuild/package.h"

namespace loader {

// A counting semaphore with a fixed number of places.
class gate {
 public:
  explicit gate(int places) : sem_(places) {}
  void enter() { sem_.acquire(); }
  void leave() { sem_.release(); }

 private:
  std::counting_semaphore<1024> sem_;
};

// Bounds the directories read and imported at a time by the index.
extern gate pkgsGate;

// Holds a place of pkgsGate for its lifetime.
struct PkgsGatePlace {
  PkgsGatePlace() { pkgsGate.enter(); }
  ~PkgsGatePlace() { pkgsGate.leave(); }
  PkgsGatePlace(const PkgsGatePlace&) = delete;
  PkgsGatePlace& operator=(const PkgsGatePlace&) = delete;
};

// Counts running tasks; wait returns when the count is back to zero.
class WaitGroup {
 public:
  void add(int n);
  void done();
  void wait();

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  int n_ = 0;
};

// Runs fn on the process's task threads (one per processor).
void startTask(std::function<void()> fn);
// The same, counted in wg until fn returns.
void startTask(WaitGroup& wg, std::function<void()> fn);

// The packages of one source root.
class PkgsIndex {
 public:
  void Lock() { mu_.lock(); }
  void Unlock() { mu_.unlock(); }
  // Indexes root/pkgrelpath and starts tasks for its subdirectories.
  void loadPkgsPath(WaitGroup& wg, const std::string& root, const std::string& pkgrelpath);
  // The same for a main module's directory tree: records carry module
  // import paths; nested modules and the vendor tree are left out.
  void loadModulePath(WaitGroup& wg, const std::string& moduleDir, const std::string& rel);

  std::vector<gobuild::Package> pkgs;

 private:
  std::mutex mu_;
};

// Commands first, then by import path.
struct PkgSlice {
  std::vector<gobuild::Package>& pkgs;
  size_t Len() const { return pkgs.size(); }
  bool Less(size_t i, size_t j) const;
  void Swap(size_t i, size_t j) { std::swap(pkgs[i], pkgs[j]); }
};

class PathPkgsIndex {
 public:
  // Builds the index of every root: the Go root's src unless skipGoroot,
  // then each workspace's src unless std.
  void LoadIndex(bool std, bool skipGoroot);
  // Inside a module (found from the working directory), one more root per
  // main module, after the workspaces.
  void loadModuleRoots(WaitGroup& wg);
  void Sort();

  // One per root in root order; unreadable roots stay empty. Not movable,
  // since tasks append to the entries while they run.
  std::vector<std::unique_ptr<PkgsIndex>> indexs;
};

// Whether path is a package of the default context's Go root (read from
// the root's source tree, so a newer root brings its new packages).
bool isStdPkg(std::string_view path);

}  // namespace loader
