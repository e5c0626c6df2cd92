// The blank lines between import groups, put into printed text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imports/sortimports.h"

namespace {

// Line rules hold on both sides of the last break: a carriage return before
// a line end goes and a last line gets its line end.
TEST(Goimports, ImportSpacesKeepLineRules) {
  const struct {
    const char* name;
    std::string in;
    std::vector<std::string> breaks;
    std::string want;
  } cases[] = {
      {"plain", "package p\n\nimport (\n\t\"os\"\n\t\"a.b/c\"\n)\n\nvar x = 1\n", {"a.b/c"},
       "package p\n\nimport (\n\t\"os\"\n\n\t\"a.b/c\"\n)\n\nvar x = 1\n"},
      {"carriage returns after the break", "import (\n\t\"os\"\n\t\"a.b/c\"\r\n)\r\nvar x = 1\r\n", {"a.b/c"},
       "import (\n\t\"os\"\n\n\t\"a.b/c\"\n)\nvar x = 1\n"},
      {"no final line end", "import (\n\t\"os\"\n\t\"a.b/c\"\n)\nvar x = 1", {"a.b/c"},
       "import (\n\t\"os\"\n\n\t\"a.b/c\"\n)\nvar x = 1\n"},
      {"break never found", "import (\n\t\"os\"\r\n)\nfunc f() {}", {"a.b/c"},
       "import (\n\t\"os\"\n)\nfunc f() {}\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(imports::addImportSpaces(c.in, c.breaks), c.want) << c.name;
}

}  // namespace
