// The persistent cache of checked packages: what a dependent package needs
// of a package checked from source, kept on disk between runs and read
// back instead of checking the package again.
//
// An entry is keyed by every input of the check: the package's files
// (names, sizes, times and inodes, and their contents where the times
// cannot tell a change: change times without fractions of a second, or
// within two seconds of when the entry was written), the build context, the Go root
// and its version, the ids of the entries of the imported packages, and
// the entry format's version. Any change is a miss.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gobuild/context.h"
#include "gosrc/position.h"
#include "gotypes/export_data.h"
#include "gotypes/types.h"
#include "pkgcache/entry.h"
#include "pkgcache/hash.h"
#include "pkgcache/manifest.h"
#include "pkgcache/store.h"

namespace pkgcache {

// What tells a file's change without reading it: its size, its times and
// its inode. The change time is the kernel's own (no tool can set it
// back), so a content written under an old modification time is seen too.
struct FileStamp {
  std::string name;
  int64_t size = 0;
  int64_t mtimeNs = 0;
  int64_t ctimeNs = 0;
  uint64_t dev = 0, ino = 0;
};

// What a package is checked from.
struct Inputs {
  std::string mode;        // what the check leaves out, as the user of the cache names it
  std::string importPath;  // as the package was checked
  std::string dir;
  std::vector<FileStamp> files;
  std::vector<std::pair<std::string, Key>> imports;  // import path, id; sorted by path
};

// The files' stamps, or false when one cannot be read.
bool stampFiles(const std::string& dir, const std::vector<std::string>& names, std::vector<FileStamp>* out);

class PackageCache {
 public:
  explicit PackageCache(const Settings& s) : store_(s) {}
  // Set up from the environment once per process; disable() turns it off
  // for the rest of the run (a command's -cache=false).
  static PackageCache& process();
  static void disable();

  bool enabled() const { return store_.enabled(); }
  Key keyOf(const gobuild::Context& ctxt, const Inputs& in) const;

  // The package read from its entry into packages (which must hold its
  // imports, complete), with the entry's id; nullptr on any miss.
  gotypes::Package* lookup(const Key& key, const Inputs& in, gotypes::PackageMap& packages, Key* id);
  // Writes pkg's entry when it can be written; returns its id either way.
  Key store(const Key& key, const Inputs& in, const gotypes::Package* pkg, const gosrc::FileSet& fset);
  // The id of a package that is not written (checked with errors).
  Key idOf(const Key& key, const Inputs& in) const;

  // The package of a dependency a manifest names (whose inputs its paths
  // vouch for), filed in packages; its entry is read when its scope is
  // first asked for an object. nullptr when the cache is off. An entry
  // found damaged or gone then (trimmed by another process in between)
  // leaves the package empty, and drop() is called: the caller answers
  // again without the manifest.
  gotypes::Package* pending(const Loaded& l, gotypes::PackageMap& packages, std::function<void()> drop);
  // The key of a manifest for a run under this context; parts say what
  // else its loading depended on.
  Key manifestKey(const gobuild::Context& ctxt, const std::vector<std::string>& parts) const;
  std::optional<Manifest> readManifest(const Key& key);
  void writeManifest(const Key& key, const Manifest& m);

  Store& files() { return store_; }
  // Reads a pending package's entry into it.
  bool readPending(const Loaded& l, gotypes::PackageMap& packages, Key* id);

 private:
  bool readEntry(const Key& key, const std::string& importPath, Entry* e);
  static bool entryFrom(const std::optional<std::string>& bytes, const Key& key, const std::string& importPath,
                        Entry* e);
  gotypes::Package* load(const Entry& e, const std::string& dir, gotypes::PackageMap& packages, Key* id);
  Store store_;
};

}  // namespace pkgcache
