/*
 * Keeps a process-wide override in one atomic; a value of zero or below defers to the Go root.
 */
#include "gosrc/release.h"

#include <atomic>

#include "base/goroot.h"

namespace gosrc {

namespace {

std::atomic<int> chosen{0};

}  // namespace

int release() {
  int r = chosen.load(std::memory_order_relaxed);
  if (r > 0) return r;
  return base::goroot::minorInUse();
}

void setRelease(int minor) { chosen.store(minor, std::memory_order_relaxed); }

}  // namespace gosrc
