// The release read from a Go root's VERSION file, and the override.
#include <gtest/gtest.h>

#include <string>

#include "base/fs.h"
#include "gosrc/release.h"

namespace gosrc {
namespace {

TEST(Release, ReadFromTheRootsVersionFile) {
  auto dir = base::mkdirTemp(base::tempDir(), "release-");
  ASSERT_TRUE(dir.ok());
  const std::pair<const char*, int> cases[] = {
      {"go1.26.8\ntime 2026-08-28T16:20:06Z\n", 26},
      {"go1.19.8", 19},
      {"go1.21rc2\n", 21},
      {"devel go1.27-abcdef\n", 0},
      {"go2.0\n", 0},
      {"", 0},
  };
  for (const auto& [text, want] : cases) {
    ASSERT_FALSE(base::writeFile(dir.value() + "/VERSION", text));
    EXPECT_EQ(rootRelease(dir.value()), want) << text;
  }
  EXPECT_EQ(rootRelease(dir.value() + "/missing"), 0);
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
