/*
 * Decides from the tree under GOROOT/src which import paths are standard packages.
 * isStandardPackage tests one path by its elements and by the presence of a .go file, whatever
 * that file's build constraints. standardPackages walks the tree and lets the context sort each
 * directory's files, so its answer depends on the system and on cgo.
 */
#include "gobuild/stdlib.h"

#include <algorithm>
#include <functional>

#include "base/filepath.h"
#include "base/fs.h"
#include "base/strings.h"

namespace gobuild {

namespace {

// An empty element comes from a doubled or trailing slash, as in "net//http".
bool skippedElement(std::string_view e) {
  return e.empty() || e == "testdata" || base::hasPrefix(e, ".") || base::hasPrefix(e, "_");
}

bool hasGoFiles(const std::string& dir) {
  auto entries = base::readDir(dir);
  if (!entries.ok()) return false;
  for (const base::DirEntry& e : *entries)
    if (!e.isDir() && base::hasSuffix(e.name, ".go")) return true;
  return false;
}

}  // namespace

bool isStandardPackage(const Context& ctxt, std::string_view path) {
  if (ctxt.GOROOT.empty() || path.empty() || path == "builtin" || base::hasPrefix(path, "/")) return false;
  std::vector<std::string_view> elems = base::split(path, "/");
  // The element cmd is barred at the top only; deeper in a path it is an ordinary name.
  if (elems[0] == "cmd") return false;
  for (std::string_view e : elems)
    if (skippedElement(e) || e == "..") return false;
  return hasGoFiles(base::filepath::join(ctxt.GOROOT, "src", path));
}

std::vector<std::string> standardPackages(const Context& ctxt) {
  std::vector<std::string> out;
  if (ctxt.GOROOT.empty()) return out;
  std::string src = base::filepath::join(ctxt.GOROOT, "src");
  std::function<void(const std::string&)> walk = [&](const std::string& rel) {
    std::string dir = rel.empty() ? src : base::filepath::join(src, rel);
    auto entries = base::readDir(dir);
    if (!entries.ok()) return;
    bool goFiles = false;
    for (const base::DirEntry& e : *entries) {
      if (!e.isDir()) {
        goFiles = goFiles || base::hasSuffix(e.name, ".go");
        continue;
      }
      if (skippedElement(e.name) || (rel.empty() && e.name == "cmd")) continue;
      walk(rel.empty() ? e.name : rel + "/" + e.name);
    }
    // Tested after the subdirectories were walked, so a directory without Go files still yields
    // the packages below it.
    if (!goFiles || rel.empty() || rel == "builtin") return;
    // Without cgo the go command leaves runtime/cgo out, buildable or not.
    if (rel == "runtime/cgo" && !ctxt.CgoEnabled) return;
    Package p;
    ctxt.ImportDir(p, dir, IgnoreVendor);
    if (p.GoFiles.size() + p.CgoFiles.size() + p.TestGoFiles.size() + p.XTestGoFiles.size() > 0) out.push_back(rel);
  };
  walk("");
  // The walk adds "net/http" before "net", children first, so the order has to be made here.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace gobuild
