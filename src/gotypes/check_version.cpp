// Language versions: which file allows which feature.
#include "gotypes/check_internal.h"

namespace gotypes {

namespace {

// Go 1.21 is the first release that builds files by their //go:build
// version, so a file's own version is never below it.
constexpr int kFileVersionFloor = 21;

}  // namespace

void Checker::fileVersions(const std::vector<File*>& files) {
  int newest = std::min(goTypesRelease(), kNewestMinor);
  pkgMinor = newest;
  if (!conf.goVersion.empty()) {
    int m = goMinor(conf.goVersion);
    if (m >= 0) pkgMinor = m;
    else error(NoPos, "invalid Go version \"" + conf.goVersion + "\"");
  }
  // Releases before Go 1.21 know no file versions.
  if (goTypesRelease() < kFileVersionFloor) return;
  for (File* f : files) {
    int m = fileGoMinor(f);
    if (m < 0 || !f->name) continue;
    if (m > newest)
      error(f->name->pos(), "file requires newer Go version go1." + std::to_string(m) + " (application built with go1." +
                                std::to_string(newest) + ")");
    if (const TokenFile* tf = fset->file(f->name->pos())) fileMinors[tf] = std::max(m, kFileVersionFloor);
  }
}

const char* unusedWord() { return goTypesRelease() > 19 ? "and" : "but"; }

int Checker::versionAt(Pos at) const {
  if (!fileMinors.empty() && at != NoPos) {
    auto it = fileMinors.find(fset->file(at));
    if (it != fileMinors.end()) return it->second;
  }
  return pkgMinor;
}

bool Checker::verifyVersion(Pos at, int minor, const std::string& what) {
  if (allowVersion(at, minor)) return true;
  error(at, what + " requires go1." + std::to_string(minor) + " or later");
  return false;
}

}  // namespace gotypes
