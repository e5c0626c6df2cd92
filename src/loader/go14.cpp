/*
 * Reads a standard package's record, looking in the newer source layout before the older.
 */
#include "loader/go14.h"

#include "base/filepath.h"
#include "base/fs.h"

namespace loader {

base::Error ImportStdPkg(const gobuild::Context& context, const std::string& path, unsigned,
                         gobuild::Package& pkg) {
  std::string dir = base::filepath::join(context.GOROOT, "src", path);
  // This path is not checked, so a package missing from both trees is left to ImportDir.
  if (!base::exists(dir)) dir = base::filepath::join(context.GOROOT, "src/pkg", path);
  base::Error err = context.ImportDir(pkg, dir);
  pkg.ImportPath = path;
  return err;
}

}  // namespace loader
