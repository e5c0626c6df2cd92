#include "docsearch/doc_paths.h"

#include "base/filepath.h"
#include "base/fs.h"
#include "base/strings.h"
#include "gobuild/context.h"
#include "gobuild/module_resolve.h"

namespace docsearch {

namespace {

constexpr const char* kGoDocSite = "https://go.dev";
constexpr const char* kPkgDocSite = "https://pkg.go.dev";

std::string siteSetting(const char* var, const char* fallback) {
  std::string v = base::getenv(var);
  if (v.empty()) v = fallback;
  while (v.size() > 1 && v.back() == '/') v.pop_back();
  return v;
}

// Whether path lies below dir (dir itself excluded).
bool below(const std::string& path, const std::string& dir) {
  return !dir.empty() && path.size() > dir.size() && base::hasPrefix(path, dir) && path[dir.size()] == '/';
}

// The Go root's two source trees, computed once.
struct GoRootTrees {
  std::string pkg;  // standard packages: src/pkg in old layouts, else src
  std::string cmd;
};

const GoRootTrees& goRootTrees() {
  static const GoRootTrees trees = [] {
    GoRootTrees t;
    const std::string& goroot = gobuild::Default().GOROOT;
    if (goroot.empty()) return t;
    std::string oldLayout = base::filepath::join(goroot, "src", "pkg");
    // Toolchains from Go 1.4 on keep the standard packages directly in src.
    t.pkg = base::isDir(oldLayout) ? oldLayout : base::filepath::join(goroot, "src");
    t.cmd = base::filepath::join(goroot, "src", "cmd");
    return t;
  }();
  return trees;
}

// The main modules when the working directory lies inside a module.
std::vector<const gobuild::Module*> mainModulesHere() {
  std::vector<const gobuild::Module*> out;
  std::string wd = gobuild::workDirInModule(gobuild::Default());
  if (wd.empty()) return out;
  auto set = gobuild::modulesFor(gobuild::Default(), wd);
  if (!set.ok() || *set == nullptr) return out;
  for (const gobuild::Module& m : (*set)->mains) out.push_back(&m);
  return out;
}

}  // namespace

std::vector<std::string> splitGopath() {
  std::vector<std::string> out;
  std::string gopath = base::getenv("GOPATH");
  if (gopath.empty()) return out;
  for (std::string_view p : base::split(gopath, ":"))
    if (!p.empty()) out.emplace_back(p);
  return out;
}

std::vector<std::string> pathsFor(const std::string& root, const std::string& pkg) {
  std::vector<std::string> out;
  base::walk(base::filepath::join(root, "src"),
             [&](const std::string& path, const base::DirEntry& entry, const base::Error& err) {
               if (err || !entry.isDir()) return base::WalkAction::Continue;
               if (base::contains(path, "/.")) return base::WalkAction::SkipDir;
               if (pkg.empty() || base::filepath::base(path) == pkg) out.push_back(path);
               return base::WalkAction::Continue;
             });
  return out;
}

std::vector<std::string> paths(const std::string& pkg) {
  std::vector<std::string> out;
  const std::string& goroot = gobuild::Default().GOROOT;
  if (!goroot.empty()) out = pathsFor(goroot, pkg);
  for (const std::string& gp : splitGopath()) {
    std::vector<std::string> more = pathsFor(gp, pkg);
    out.insert(out.end(), more.begin(), more.end());
  }
  for (const gobuild::Module* m : mainModulesHere()) {
    // The module root's package is named by the module path, the others
    // by their directories; nested modules and vendor trees are not part
    // of the module.
    base::walk(m->dir, [&](const std::string& path, const base::DirEntry& entry, const base::Error& err) {
      if (err || !entry.isDir()) return base::WalkAction::Continue;
      if (path != m->dir) {
        if (base::hasPrefix(entry.name, ".") || base::exists(base::filepath::join(path, "go.mod")) ||
            path == base::filepath::join(m->dir, "vendor"))
          return base::WalkAction::SkipDir;
      }
      std::string last = path == m->dir ? base::filepath::base(m->path) : base::filepath::base(path);
      if (pkg.empty() || last == pkg) out.push_back(path);
      return base::WalkAction::Continue;
    });
  }
  return out;
}

DocSite docSiteFor(const std::string& filePath) {
  const GoRootTrees& trees = goRootTrees();
  // The command tree lies inside the package tree in the current layout,
  // so it is tested first.
  if (below(filePath, trees.cmd)) return {siteSetting("KORVANA_GODOC_URL", kGoDocSite) + "/cmd", trees.cmd};
  if (below(filePath, trees.pkg)) return {siteSetting("KORVANA_GODOC_URL", kGoDocSite) + "/pkg", trees.pkg};
  DocSite site{siteSetting("KORVANA_PKGDOC_URL", kPkgDocSite), ""};
  for (const gobuild::Module* m : mainModulesHere()) {
    if (below(filePath, m->dir)) {
      site.urlBase += "/" + m->path;
      site.sourceRoot = m->dir;
      return site;
    }
  }
  for (const std::string& gp : splitGopath()) {
    std::string src = base::filepath::join(gp, "src");
    if (below(filePath, src)) {
      site.sourceRoot = src;
      break;
    }
  }
  return site;
}

}  // namespace docsearch
