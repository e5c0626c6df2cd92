/*
 * Builds an in-memory tree of the Go package directories below a root and flattens it into rows.
 * newDirectory checks the root and starts the recursion in newDirTree, which reads a directory,
 * picks one synopsis from its files' package comments and, above the depth limit, drops branches
 * without a Go package. listing then takes the finished tree in pre-order and works out depths,
 * heights and relative paths.
 */
#include "docsearch/dirtrees.h"

#include <algorithm>

#include "base/filepath.h"
#include "base/log.h"
#include "base/strings.h"
#include "loader/filesystem.h"
#include "gobuild/synopsis.h"
#include "godoc/comment_text.h"
#include "gosrc/parser.h"

namespace docsearch {

bool isPkgDir(const base::FileInfo& fi) {
  return fi.isDir() && !fi.name.empty() && fi.name[0] != '_' && fi.name[0] != '.';
}

bool isPkgFile(const base::FileInfo& fi) { return loader::isGoFile(fi) && !base::hasSuffix(fi.name, "_test.go"); }

void Directory::walk(const std::function<void(const Directory&)>& c, bool skipRoot) const {
  if (!skipRoot) c(*this);
  for (const Directory& d : Dirs) d.walk(c, false);
}

// The pointers lead into this tree's own nodes, so they hold only while the tree lives and its
// Dirs vectors stay unchanged.
std::vector<const Directory*> Directory::iter(bool skipRoot) const {
  std::vector<const Directory*> nodes;
  walk([&nodes](const Directory& d) { nodes.push_back(&d); }, skipRoot);
  return nodes;
}

std::optional<Directory> treeBuilder::newDirTree(gosrc::FileSet& fset, const std::string& path,
                                                 const std::string& name, int depth) const {
  if (pathFilter && !pathFilter(path)) return std::nullopt;
  // At the limit the directory is not read: the leaf is kept without a synopsis, whether or not it
  // holds Go files, and so keeps its parents too.
  if (depth >= maxDepth) {
    Directory leaf;
    leaf.Depth = depth;
    leaf.Path = path;
    leaf.Name = name;
    return leaf;
  }
  std::vector<base::FileInfo> list;
  if (base::Result<std::vector<base::FileInfo>> r = loader::fs().ReadDir(path); r.ok()) {
    list = std::move(*r);
  } else {
    // The list stays empty after a failure, so the test before the node is built drops this
    // directory.
    base::logLine("ReadDir(" + path + "): " + r.error().message());
  }

  // Priority 0: the package named like the directory; 1: "documentation";
  // 2: "main"; 3: any other.
  std::string synopses[4];
  bool hasPkgFiles = false;
  bool haveSubdirs = false;
  // Files are parsed only until one fills synopses[0], since no later comment could win over it;
  // subdirectories are still noted to the end.
  for (const base::FileInfo& d : list) {
    if (isPkgDir(d)) {
      haveSubdirs = true;
    } else if (isPkgFile(d) && synopses[0].empty()) {
      // A set of its own per file, rather than fset, so that the text of
      // thousands of files is not kept until the tree is done.
      gosrc::FileSet fileSet;
      gosrc::ParseResult parsed = gosrc::parseFile(fileSet, base::filepath::join(path, d.name),
                                                   gosrc::PackageClauseOnly | gosrc::ParseComments);
      if (!parsed.ok() || parsed.file == nullptr || parsed.file->name == nullptr) continue;
      hasPkgFiles = true;
      if (parsed.file->doc != nullptr) {
        std::string_view pkgName = parsed.file->name->name;
        int i = pkgName == name ? 0 : pkgName == "documentation" ? 1 : pkgName == "main" ? 2 : 3;
        // The first non-empty synopsis of a rank stays. In a directory http, a commented file of
        // package main fills slot 2, and a later one of package http fills slot 0 and wins.
        if (synopses[i].empty()) synopses[i] = gobuild::Synopsis(godoc::commentText(parsed.file->doc));
      }
    }
  }
  std::vector<Directory> dirs;
  if (haveSubdirs) {
    for (const base::FileInfo& d : list) {
      if (!isPkgDir(d)) continue;
      if (std::optional<Directory> dd = newDirTree(fset, base::filepath::join(path, d.name), d.name, depth + 1))
        dirs.push_back(std::move(*dd));
    }
  }
  // Children are built first, so a chain of directories without a package disappears from the
  // bottom up.
  if (!hasPkgFiles && dirs.empty()) return std::nullopt;

  Directory node;
  node.Depth = depth;
  node.Path = path;
  node.Name = name;
  for (const std::string& s : synopses) {
    if (!s.empty()) {
      node.Text = s;
      break;
    }
  }
  node.Dirs = std::move(dirs);
  return node;
}

std::optional<Directory> newDirectory(const std::string& root, std::function<bool(const std::string&)> pathFilter,
                                      int maxDepth) {
  base::Result<base::FileInfo> d = loader::fs().Stat(root);
  if (!d.ok()) {
    base::logLine("newDirectory(" + root + "): " + d.error().message());
    return std::nullopt;
  }
  if (!isPkgDir(*d)) {
    base::logLine("newDirectory(" + root + "): not a package directory");
    return std::nullopt;
  }
  if (maxDepth < 0) maxDepth = 1000000;
  treeBuilder b{std::move(pathFilter), maxDepth};
  gosrc::FileSet fset;
  return b.newDirTree(fset, root, d->name, 0);
}

std::optional<DirList> listing(const std::optional<Directory>& root, bool skipRoot) {
  if (!root) return std::nullopt;
  std::vector<const Directory*> nodes = root->iter(skipRoot);
  if (nodes.empty()) return std::nullopt;
  int minDepth = 1 << 30, maxDepth = 0;
  for (const Directory* d : nodes) {
    minDepth = std::min(minDepth, d->Depth);
    maxDepth = std::max(maxDepth, d->Depth);
  }
  DirList list;
  // With skipRoot and directories at depths 1 and 2, minDepth is 1 and MaxHeight is 2; the upper
  // one gets Depth 0 and Height 2, the lower Depth 1 and Height 1.
  list.MaxHeight = maxDepth - minDepth + 1;
  list.List.reserve(nodes.size());
  for (const Directory* d : nodes) {
    DirEntry e;
    e.Depth = d->Depth - minDepth;
    e.Height = maxDepth - d->Depth + 1;
    // For a root /go/src, /go/src/net/http becomes net/http; the root's own row gets an empty
    // path.
    std::string_view p = d->Path;
    if (base::hasPrefix(p, root->Path)) p.remove_prefix(root->Path.size());
    if (base::hasPrefix(p, "/")) p.remove_prefix(1);
    e.Path = std::string(p);  // separators are "/" already on this system
    e.Name = d->Name;
    e.Synopsis = d->Text;
    list.List.push_back(std::move(e));
  }
  return list;
}

}  // namespace docsearch
