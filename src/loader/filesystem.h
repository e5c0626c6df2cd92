// The file-system interface the package directory tree reads through.
#pragma once

#include <string>
#include <vector>

#include "base/error.h"
#include "base/fs.h"

namespace loader {

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // The contents of a regular file; a directory gives "Open: PATH is a directory".
  virtual base::Result<std::string> Open(const std::string& path) const = 0;
  virtual base::Result<base::FileInfo> Lstat(const std::string& path) const = 0;
  virtual base::Result<base::FileInfo> Stat(const std::string& path) const = 0;
  // The entries sorted by name, each described as by Lstat.
  virtual base::Result<std::vector<base::FileInfo>> ReadDir(const std::string& path) const = 0;
};

// The operating system's file system.
class osFS : public FileSystem {
 public:
  base::Result<std::string> Open(const std::string& path) const override;
  base::Result<base::FileInfo> Lstat(const std::string& path) const override;
  base::Result<base::FileInfo> Stat(const std::string& path) const override;
  base::Result<std::vector<base::FileInfo>> ReadDir(const std::string& path) const override;
};

// The file system the tree builder uses.
const FileSystem& fs();

// A directory entry that is not a directory, whose name does not begin with
// "." and ends in ".go".
bool isGoFile(const base::FileInfo& fi);

}  // namespace loader
