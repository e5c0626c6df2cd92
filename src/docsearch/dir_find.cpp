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

struct Found {
  int height = 0;
  std::optional<DirEntry> best;
  std::vector<DirEntry> list;
};

Found FindDir(const std::optional<Directory>& dir, const std::string& pkgname) {
  Found f;
  std::optional<DirList> dirList = listing(dir, true);
  if (!dirList || dirList->List.empty()) return f;
  f.height = dirList->MaxHeight;
  for (const DirEntry& e : dirList->List) {
    if (e.Name == pkgname || e.Path == pkgname) {
      f.best = e;
    } else if (base::contains(e.Path, pkgname)) {
      f.list.push_back(e);
    }
  }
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
  Found a = FindDir(d.pkg, name);
  Found b = FindDir(d.cmd, name);
  Info info;
  info.Find = name;
  int height = std::max(a.height, b.height);
  if (a.best) {
    info.Best = a.best;
    if (b.best) b.list.push_back(*b.best);
  } else {
    info.Best = b.best;
  }
  std::vector<DirEntry> list = std::move(a.list);
  list.insert(list.end(), b.list.begin(), b.list.end());
  for (const std::optional<Directory>& tree : d.gopath) {
    Found c = FindDir(tree, name);
    height = std::max(height, c.height);
    if (!info.Best) info.Best = c.best;
    list.insert(list.end(), c.list.begin(), c.list.end());
  }
  info.Dirs = DirList{height, std::move(list)};
  return info;
}

}  // namespace docsearch
