/*
 * Picks a Go root from the environment or the built-in default, then reads the release number from
 * that root's VERSION file. minorInUse joins the two steps.
 */
#include "base/goroot.h"

#include <cstdlib>

#include "base/filepath.h"
#include "base/fs.h"

#ifndef KORVANA_DEFAULT_GOROOT
#define KORVANA_DEFAULT_GOROOT "/usr/lib/go"
#endif

namespace base::goroot {

std::string_view compiledDefault() { return KORVANA_DEFAULT_GOROOT; }

std::string inUse() {
  const char* env = std::getenv("GOROOT");
  if (env != nullptr && *env != '\0') return env;
  return std::string(compiledDefault());
}

int minorOf(const std::string& root) {
  auto text = readFile(filepath::join(root, "VERSION"));
  if (!text.ok()) return newestMinor;
  std::string_view v = *text;
  size_t at = v.find("go1.");
  if (at == std::string_view::npos) return newestMinor;
  int n = 0;
  bool digits = false;
  // The bound on n keeps int from overflowing; "go1.26.8" gives 2, then 26, and stops at the dot.
  for (size_t i = at + 4; i < v.size() && v[i] >= '0' && v[i] <= '9' && n < 1000; i++) {
    n = n * 10 + (v[i] - '0');
    digits = true;
  }
  return digits ? n : newestMinor;
}

int minorInUse() {
  // Initialised on the first call; later GOROOT changes go unseen.
  static const int minor = minorOf(inUse());
  return minor;
}

}  // namespace base::goroot
