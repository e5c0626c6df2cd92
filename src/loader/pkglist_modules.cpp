// The package index inside a module: the main modules' packages, walked as
// the source roots are, recorded with their module import paths.
#include "base/filepath.h"
#include "base/fs.h"
#include "base/output.h"
#include "base/strings.h"
#include "loader/pkglist.h"
#include "gobuild/module_resolve.h"

namespace loader {

void PkgsIndex::loadModulePath(WaitGroup& wg, const std::string& moduleDir, const std::string& rel) {
  std::string dir = rel.empty() ? moduleDir : base::filepath::join(moduleDir, rel);
  PkgsGatePlace place;
  auto entries = base::readDir(dir);
  if (!entries.ok()) return;
  bool hasGo = false;
  for (const base::DirEntry& e : *entries) {
    const std::string& name = e.name;
    if (name.empty() || name[0] == '.') continue;
    if (base::hasSuffix(name, ".go")) hasGo = true;
    if (!e.isDir() || name[0] == '_' || name == "testdata") continue;
    // The go command's patterns skip these too: the vendor tree at the
    // module root, and any directory that is a module of its own.
    if (rel.empty() && name == "vendor") continue;
    std::string sub = rel.empty() ? name : base::filepath::join(rel, name);
    if (base::exists(base::filepath::join(moduleDir, sub, "go.mod"))) continue;
    startTask(wg, [this, &wg, moduleDir, sub] { loadModulePath(wg, moduleDir, sub); });
  }
  if (!hasGo) return;
  gobuild::Package p;
  if (gobuild::Default().ImportDir(p, dir, gobuild::ModuleDirs) || p.ImportPath == ".") return;
  Lock();
  pkgs.push_back(std::move(p));
  Unlock();
}

void PathPkgsIndex::loadModuleRoots(WaitGroup& wg) {
  std::string wd = gobuild::workDirInModule(gobuild::Default());
  if (wd.empty()) return;
  auto set = gobuild::modulesFor(gobuild::Default(), wd);
  if (!set.ok()) {
    base::writeStderr(set.error().message() + "\n");
    return;
  }
  for (const gobuild::Module& m : (*set)->mains) {
    indexs.push_back(std::make_unique<PkgsIndex>());
    PkgsIndex* index = indexs.back().get();
    std::string dir = m.dir;
    startTask(wg, [index, &wg, dir] { index->loadModulePath(wg, dir, ""); });
  }
}

}  // namespace loader
