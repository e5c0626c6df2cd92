/*
 * Loads a package by import path straight from the Go root, trying src first and src/pkg when that
 * directory does not exist.
 */
#include "cmd/go14.h"

#include "gobuild/fsys.h"

namespace korvana {

base::Error ImportStdPkg(const gobuild::Context& context, const std::string& path, unsigned,
                         gobuild::Package& pkg) {
  std::string dir = gobuild::joinPath(context.GOROOT, "src", path);
  if (!gobuild::existsPath(dir)) dir = gobuild::joinPath(context.GOROOT, "src/pkg", path);
  base::Error err = context.ImportDir(pkg, dir);
  // Set even when ImportDir failed, so pkg carries the requested path beside the error.
  pkg.ImportPath = path;
  return err;
}

}  // namespace korvana
