// The tree of Go package directories under a source root, with the synopsis
// of each package, and its flattened listing.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/fs.h"
#include "gosrc/position.h"

namespace docsearch {

struct Directory {
  int Depth = 0;
  std::string Path;  // the root path with the names joined onto it
  std::string Name;
  std::string Text;  // the package synopsis, or empty
  std::vector<Directory> Dirs;

  // The nodes in pre-order; the root is left out when skipRoot is set.
  void walk(const std::function<void(const Directory&)>& c, bool skipRoot) const;
  std::vector<const Directory*> iter(bool skipRoot) const;
};

struct DirEntry {
  int Depth = 0;   // relative to the shallowest listed directory
  int Height = 0;  // MaxHeight - Depth
  std::string Path;  // relative to the root, "/"-separated
  std::string Name;
  std::string Synopsis;
};

struct DirList {
  int MaxHeight = 0;
  std::vector<DirEntry> List;
};

std::optional<DirList> listing(const std::optional<Directory>& dir, bool skipRoot);

struct treeBuilder {
  std::function<bool(const std::string&)> pathFilter;  // empty: every path
  int maxDepth = 0;

  std::optional<Directory> newDirTree(gosrc::FileSet& fset, const std::string& path, const std::string& name,
                                      int depth) const;
};

// A directory whose name is not empty and begins with neither "_" nor ".".
bool isPkgDir(const base::FileInfo& fi);
// A Go file that is not a test file.
bool isPkgFile(const base::FileInfo& fi);

// The tree under root; none (with a log line) when root cannot be examined
// or is not a package directory. A negative maxDepth means no limit.
std::optional<Directory> newDirectory(const std::string& root, std::function<bool(const std::string&)> pathFilter,
                                      int maxDepth);

}  // namespace docsearch
