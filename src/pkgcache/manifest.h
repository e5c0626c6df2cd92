// What one run's loading of dependencies looked at and what it loaded: a
// later run with the same build context and the same imports of the
// package asked about reads it back, looks at each path again (one stat
// each), and when none changed takes the dependencies straight from their
// entries instead of locating each of them anew.
//
// The paths are every one the file system was asked about while the
// dependencies were located, read and checked (directories listed, files
// read, paths found missing), so whatever decided which entry stands for
// a dependency is seen again. Paths that are only the package asked
// about's own files are left out: its edits do not touch its dependencies.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/fs.h"
#include "pkgcache/hash.h"

namespace pkgcache {

// How a path looked: missing (mode 0), or its type and permission bits,
// size, times and inode. A directory that was not listed keeps only its
// type and inode: its times change with every entry made in it.
struct PathStamp {
  std::string path;
  base::Look how = base::Look::Follow;
  uint32_t mode = 0;
  int64_t size = 0, mtimeNs = 0, ctimeNs = 0;
  uint64_t dev = 0, ino = 0;
  bool sameAs(const PathStamp& o) const {
    return mode == o.mode && size == o.size && mtimeNs == o.mtimeNs && ctimeNs == o.ctimeNs && dev == o.dev &&
           ino == o.ino;
  }
};

// False when the path cannot be looked at for another reason than not
// being there.
bool stampPath(const std::string& path, base::Look how, PathStamp* out);

// A dependency as a run loaded it: the walker's name for it, its path,
// directory and package name, and its entry (or its compiled archive).
struct Loaded {
  std::string name, path, dir, pkgName;
  Key key, id;
  bool archive = false;
};

struct Manifest {
  std::vector<PathStamp> seen;
  std::vector<Loaded> loaded;  // each after the packages it imports
};

std::string encodeManifest(const Key& key, const Manifest& m);
// False for a damaged manifest or one of another key.
bool decodeManifest(std::string_view file, const Key& key, Manifest* out);

// Collects the paths looked at while it lives (it is the process's file
// system observer then).
class PathRecorder : public base::FsObserver {
 public:
  PathRecorder();
  ~PathRecorder() override;
  PathRecorder(const PathRecorder&) = delete;
  PathRecorder& operator=(const PathRecorder&) = delete;
  void looked(const std::string& path, base::Look how) override;
  // The stamp of every path but those skip matches, as they are now;
  // false when one cannot be looked at or changed so recently that a
  // change within the same clock tick could follow.
  bool stamps(const std::function<bool(const std::string&)>& skip, std::vector<PathStamp>* out) const;

 private:
  base::FsObserver* previous_;
  mutable std::mutex mu_;
  std::unordered_set<std::string> paths_[3];  // by base::Look
};

// Whether every path still looks as it was stamped.
bool unchanged(const std::vector<PathStamp>& seen);

}  // namespace pkgcache
