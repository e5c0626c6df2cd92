// goimports inside a module: the candidate index covers the Go root, the
// main modules and the build list's modules (or the vendor tree) instead
// of the GOPATH workspaces, and import names come from module resolution.
#include <mutex>

#include "base/filepath.h"
#include "base/fs.h"
#include "base/strings.h"
#include "imports/imports.h"
#include "loader/pkglist.h"
#include "gobuild/context.h"
#include "gobuild/module_escape.h"
#include "gobuild/module_resolve.h"

namespace imports {

namespace {

// The directory of the file being fixed. The searches run on threads of
// their own, and the index is built once per process, for the module of
// the first file that needs it.
std::mutex fileDirMu;
std::string fileDirValue;

std::string fileDir() {
  std::lock_guard<std::mutex> lock(fileDirMu);
  return fileDirValue;
}

const gobuild::ModuleSet* modulesAt(const std::string& dir) {
  if (dir.empty()) return nullptr;
  auto set = gobuild::modulesFor(gobuild::Default(), dir);
  return set.ok() ? *set : nullptr;
}

// The packages below one module directory; nested modules, vendor trees
// and the names the go command skips are left out.
void walkModule(const std::string& root, const std::string& modulePath, bool isVendorTree,
                const ModuleIndexAdd& add) {
  base::walk(root, [&](const std::string& path, const base::DirEntry& e, const base::Error& err) {
    if (err || !e.isDir()) return base::WalkAction::Continue;
    if (path != root) {
      const std::string& name = e.name;
      if (name.empty() || name[0] == '.' || name[0] == '_' || name == "testdata") return base::WalkAction::SkipDir;
      if (!isVendorTree && (name == "vendor" || base::exists(base::filepath::join(path, "go.mod"))))
        return base::WalkAction::SkipDir;
    }
    std::string rel = path == root ? "" : path.substr(root.size() + 1);
    std::string importPath = isVendorTree ? rel : (rel.empty() ? modulePath : modulePath + "/" + rel);
    if (importPath.empty()) return base::WalkAction::Continue;
    gobuild::Package p;
    if (!gobuild::Default().ImportDir(p, path, 0) && !p.Name.empty() && p.Name != "main") add(p.Name, importPath, path);
    return base::WalkAction::Continue;
  });
}

}  // namespace

void setImportsFile(const std::string& filename) {
  std::string dir = base::filepath::dir(filename);
  // Not dir = ".": g++ 12 gives a false -Wrestrict warning on that assignment.
  if (!base::isDir(dir)) dir.assign(1, '.');
  auto abs = base::filepath::abs(dir);
  std::lock_guard<std::mutex> lock(fileDirMu);
  fileDirValue = abs.ok() ? *abs : std::string();
}

bool loadModuleIndex(std::vector<std::string>* roots, const ModuleIndexAdd& add) {
  const gobuild::ModuleSet* set = modulesAt(fileDir());
  if (set == nullptr) return false;
  // The Go root stays; the workspaces are not searched in module mode.
  const gobuild::Context& ctxt = gobuild::Default();
  roots->clear();
  std::string gorootSrc = base::filepath::join(ctxt.GOROOT, "src");
  if (!ctxt.GOROOT.empty() && base::isDir(gorootSrc)) roots->push_back(gorootSrc);
  // One task per module; the pool bounds how many run at once.
  loader::WaitGroup wg;
  for (const auto& [dir, modulePath] : set->packageRoots())
    loader::startTask(wg, [dir = dir, modulePath = modulePath, &add] { walkModule(dir, modulePath, modulePath.empty(), add); });
  wg.wait();
  return true;
}

std::optional<std::string> moduleImportName(const std::string& importPath) {
  std::string dir = fileDir();
  if (gobuild::isStandardImportPath(importPath) || modulesAt(dir) == nullptr) return std::nullopt;
  gobuild::Package p;
  if (gobuild::Default().Import(p, importPath, dir, 0) || p.Name.empty()) return std::nullopt;
  return p.Name;
}

}  // namespace imports
