#include "gosrc/release.h"

#include <atomic>
#include <cstdlib>

#include "base/fs.h"

namespace gosrc {

namespace {

std::atomic<int> chosen{0};

int fromRootInUse() {
  const char* env = std::getenv("GOROOT");
  std::string root = env != nullptr && *env != '\0' ? env : KORVANA_DEFAULT_GOROOT;
  int n = rootRelease(root);
  return n > 0 ? n : kNewestRelease;
}

}  // namespace

int rootRelease(const std::string& goroot) {
  auto text = base::readFile(goroot + "/VERSION");
  if (!text.ok()) return 0;
  const std::string& v = *text;
  if (v.compare(0, 4, "go1.") != 0) return 0;
  int n = 0;
  size_t i = 4;
  for (; i < v.size() && i < 8 && v[i] >= '0' && v[i] <= '9'; i++) n = n * 10 + (v[i] - '0');
  return i > 4 ? n : 0;
}

int release() {
  int r = chosen.load(std::memory_order_relaxed);
  if (r > 0) return r;
  static const int root = fromRootInUse();
  return root;
}

void setRelease(int minor) { chosen.store(minor, std::memory_order_relaxed); }

}  // namespace gosrc
