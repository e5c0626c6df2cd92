/*
 * Serves the FileSystem interface by passing calls on to the base library, with one shared osFS
 * behind fs().
 */
#include "loader/filesystem.h"

#include "base/filepath.h"
#include "base/strings.h"

namespace loader {

base::Result<std::string> osFS::Open(const std::string& path) const {
  base::Result<base::FileInfo> fi = base::stat(path);
  // Only a successful stat rejects the path; if stat fails, the result of readFile decides.
  if (fi.ok() && fi->isDir()) return base::Error("Open: " + path + " is a directory");
  return base::readFile(path);
}

base::Result<base::FileInfo> osFS::Lstat(const std::string& path) const { return base::lstat(path); }

base::Result<base::FileInfo> osFS::Stat(const std::string& path) const { return base::stat(path); }

base::Result<std::vector<base::FileInfo>> osFS::ReadDir(const std::string& path) const {
  base::Result<std::vector<base::DirEntry>> entries = base::readDir(path);
  if (!entries.ok()) return entries.error();
  std::vector<base::FileInfo> infos;
  infos.reserve(entries->size());
  for (const base::DirEntry& e : *entries) {
    // lstat describes a link itself, so a link to a directory does not count as a directory in the
    // result.
    base::Result<base::FileInfo> fi = base::lstat(base::filepath::join({path, e.name}));
    if (!fi.ok()) continue;  // the entry vanished since the directory was read
    infos.push_back(*fi);
  }
  return infos;
}

const FileSystem& fs() {
  // Created on first use and never deleted, so references stay valid until exit.
  static const osFS* theFS = new osFS;
  return *theFS;
}

bool isGoFile(const base::FileInfo& fi) {
  return !fi.isDir() && !base::hasPrefix(fi.name, ".") && base::hasSuffix(fi.name, ".go");
}

}  // namespace loader
