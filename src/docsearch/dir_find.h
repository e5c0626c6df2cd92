// What docview shows: the list of the Go root's packages or commands, and
// the packages matching a name across the Go root and the workspaces.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "docsearch/dirtrees.h"

namespace docsearch {

struct Info {
  std::string Find;
  std::optional<DirEntry> Best;
  std::optional<DirList> Dirs;
};

// The trees searched by name: the Go root's packages (and commands in the
// old layout), then each workspace's src.
struct GodocDir {
  std::optional<Directory> pkg;
  std::optional<Directory> cmd;
  std::vector<std::optional<Directory>> gopath;
};

// The flattened tree under root; none when root cannot be listed.
std::optional<Info> NewListInfo(const std::string& root);

// The list of goroot/src/<which>: "pkg" (goroot/src in the new layout)
// without commands and testdata, "cmd" with the top-level commands only.
std::optional<Info> ListInfo(const std::string& goroot, const std::string& which);

GodocDir NewSourceDir(const std::string& goroot);

// The best match (name or path equal to name) and every other path that
// holds name, the Go root's before the workspaces', each tree in listing
// order. The best is the first tree's later match outside vendor/, a
// vendored one only when no other matches; the other matches stay in the
// list where they stand.
Info FindInfo(const GodocDir& d, const std::string& name);

}  // namespace docsearch
