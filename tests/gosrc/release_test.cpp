// The release read from a Go root's VERSION file, and the override.
#include <gtest/gtest.h>

#include <string>

#include "base/fs.h"
#include "base/goroot.h"
#include "gosrc/release.h"

namespace gosrc {
namespace {

// The root's VERSION decides; a root without one (or naming no go1.N)
// counts as the newest release known.
TEST(Release, ReadFromTheRootsVersionFile) {
  auto dir = base::mkdirTemp(base::tempDir(), "release-");
  ASSERT_TRUE(dir.ok());
  const std::pair<const char*, int> cases[] = {
      {"go1.26.8\ntime 2026-08-28T16:20:06Z\n", 26},
      {"go1.19.8", 19},
      {"go1.21rc2\n", 21},
      {"devel go1.27-abcdef\n", 27},
      {"go2.0\n", base::goroot::newestMinor},
      {"", base::goroot::newestMinor},
  };
  for (const auto& [text, want] : cases) {
    ASSERT_FALSE(base::writeFile(dir.value() + "/VERSION", text));
    EXPECT_EQ(base::goroot::minorOf(dir.value()), want) << text;
  }
  EXPECT_EQ(base::goroot::minorOf(dir.value() + "/missing"), base::goroot::newestMinor);
  base::removeAll(dir.value());
}

TEST(Release, SetReleaseOverridesTheRoot) {
  int fromRoot = release();
  EXPECT_GT(fromRoot, 0);
  setRelease(19);
  EXPECT_EQ(release(), 19);
  setRelease(0);
  EXPECT_EQ(release(), fromRoot);
}

}  // namespace
}  // namespace gosrc
