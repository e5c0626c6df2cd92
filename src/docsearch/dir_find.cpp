// docview's lists and searches over the directory trees of the Go root
// and the workspaces.
#include "docsearch/dir_find.h"

#include <algorithm>

#include "base/filepath.h"
#include "base/fs.h"
#include "base/strings.h"
#include "gobuild/context.h"

namespace docsearch {

namespace {

// The entries of one tree whose path holds the name, in listing order;
// those named like it (or whose path is it) are the candidates for best.
struct Found {
  int height = 0;
  std::vector<DirEntry> list;
  std::optional<size_t> best;  // the later candidate outside vendor/, else the later one
};

// A directory below a vendor/ element: a copy the tree vendors, not the
// package users import under that name.
bool isVendored(const std::string& path) {
  return base::hasPrefix(path, "vendor/") || base::contains(path, "/vendor/");
}

Found FindDir(const std::optional<Directory>& dir, const std::string& pkgname) {
  Found f;
  std::optional<DirList> dirList = listing(dir, true);
  if (!dirList || dirList->List.empty()) return f;
  f.height = dirList->MaxHeight;
  std::optional<size_t> vendored;
  for (const DirEntry& e : dirList->List) {
    if (!base::contains(e.Path, pkgname)) continue;
    if (e.Name == pkgname || e.Path == pkgname) {
      if (isVendored(e.Path))
        vendored = f.list.size();
      else
        f.best = f.list.size();
    }
    f.list.push_back(e);
  }
  if (!f.best) f.best = vendored;
  return f;
}

}  // namespace

std::optional<Info> NewListInfo(const std::string& root) {
  std::optional<Directory> dir = newDirectory(root, nullptr, -1);
  if (!dir) return std::nullopt;
  Info info;
  info.Dirs = listing(dir, true);
  return info;
}

GodocDir NewSourceDir(const std::string& goroot) {
  GodocDir d;
  std::string oldPkg = base::filepath::join(goroot, "src/pkg");
  if (base::stat(oldPkg).ok()) {
    d.pkg = newDirectory(oldPkg, nullptr, -1);
    d.cmd = newDirectory(base::filepath::join(goroot, "src", "cmd"), nullptr, -1);
  } else {
    d.pkg = newDirectory(base::filepath::join(goroot, "src"), nullptr, -1);
  }
  gobuild::Context ctx = gobuild::Default();
  ctx.GOROOT.clear();
  for (const std::string& entry : ctx.gopath()) {
    std::string src = base::filepath::join(entry, "src");
    if (base::isDir(src)) d.gopath.push_back(newDirectory(src, nullptr, -1));
  }
  return d;
}

std::optional<Info> ListInfo(const std::string& goroot, const std::string& which) {
  std::string dir = base::filepath::join(goroot, "src", which);
  if (which == "pkg" && !base::stat(dir).ok()) dir = base::filepath::join(goroot, "src");
  std::optional<Info> info = NewListInfo(dir);
  if (info && info->Dirs) {
    std::vector<DirEntry>& list = info->Dirs->List;
    std::vector<DirEntry> kept;
    for (DirEntry& e : list) {
      bool keep = true;
      if (which == "pkg")
        keep = e.Path != "cmd" && !base::hasPrefix(e.Path, "cmd/") && !base::contains(e.Path, "/testdata");
      else if (which == "cmd")
        keep = !base::contains(e.Path, "/") && !base::contains(e.Path, "internal");
      if (keep) kept.push_back(std::move(e));
    }
    list = std::move(kept);
  }
  return info;
}

Info FindInfo(const GodocDir& d, const std::string& name) {
  std::vector<Found> found;
  found.push_back(FindDir(d.pkg, name));
  found.push_back(FindDir(d.cmd, name));
  for (const std::optional<Directory>& tree : d.gopath) found.push_back(FindDir(tree, name));

  // The best is the first tree's candidate, one outside vendor/ before any
  // vendored one; every other candidate stays in the list where it stands.
  Found* best = nullptr;
  for (Found& f : found) {
    if (f.best && (!best || (isVendored(best->list[*best->best].Path) && !isVendored(f.list[*f.best].Path))))
      best = &f;
  }
  Info info;
  info.Find = name;
  int height = 0;
  std::vector<DirEntry> list;
  for (Found& f : found) {
    height = std::max(height, f.height);
    for (size_t i = 0; i < f.list.size(); i++) {
      if (&f == best && i == *f.best)
        info.Best = std::move(f.list[i]);
      else
        list.push_back(std::move(f.list[i]));
    }
  }
  info.Dirs = DirList{height, std::move(list)};
  return info;
}

}  // namespace docsearch
