// The -cursor_info request: file name and byte offset.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "goapi/walker.h"

namespace {

TEST(ApiCursor, RequestOption) {
  const struct {
    std::string text;
    bool ok;
    std::string file;
    int64_t pos;
  } cases[] = {
      {"a.go:10", true, "a.go", 10},
      {"a.go:+7", true, "a.go", 7},
      {"a.go:-3", true, "a.go", -3},
      {"a.go:9223372036854775807", true, "a.go", INT64_MAX},
      {"a.go:-9223372036854775808", true, "a.go", INT64_MIN},
      // Not a number: the file is named, the position stays 0.
      {"a.go:99999999999999999999", true, "a.go", 0},
      {"a.go:0x10", true, "a.go", 0},
      {"a.go:12b", true, "a.go", 0},
      {"a.go:", true, "a.go", 0},
      {"a.go:-", true, "a.go", 0},
      // The first colon splits.
      {"c:dir/a.go:5", true, "c", 0},
      {"a.go", false, "", 0},
  };
  for (const auto& c : cases) {
    std::string file;
    int64_t pos = 0;
    EXPECT_EQ(goapi::parseCursorOption(c.text, &file, &pos), c.ok) << c.text;
    EXPECT_EQ(file, c.file) << c.text;
    EXPECT_EQ(pos, c.pos) << c.text;
  }
}

}  // namespace
