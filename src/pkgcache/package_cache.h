// The persistent cache of checked packages: what a dependent package needs
// of a package checked from source, kept on disk between runs and read
// back instead of checking the package again.
//
// An entry is keyed by every input of the check: the package's files
// (names, sizes, modification times, and their contents where the times
// cannot tell a change: times without fractions of a second, or within two
// seconds of when the entry was written), the build context, the Go root
// and its version, the ids of the entries of the imported packages, and
// the entry format's version. Any change is a miss.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gobuild/context.h"
#include "gosrc/position.h"
#include "gotypes/export_data.h"
#include "gotypes/types.h"
#include "pkgcache/hash.h"
#include "pkgcache/store.h"

namespace pkgcache {

struct FileStamp {
  std::string name;
  int64_t size = 0;
  int64_t mtimeNs = 0;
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

  Store& files() { return store_; }

 private:
  Store store_;
};

}  // namespace pkgcache
