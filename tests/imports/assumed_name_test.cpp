// The name assumed for an import path whose package cannot be found.
#include <gtest/gtest.h>

#include <string>

#include "imports/imports.h"

namespace {

TEST(Goimports, AssumedNameOfUnresolvedPath) {
  const struct {
    const char* path;
    const char* want;
  } cases[] = {
      {"example.com/foo", "foo"},
      {"github.com/cespare/xxhash/v2", "xxhash"},
      {"example.com/m/v10", "m"},
      {"example.com/m/v1", "v1"},   // not a major version element
      {"example.com/m/v02", "v02"}, // nor is a number with a leading zero
      {"example.com/m/vx", "vx"},
      {"v2", "v2"},  // no element before it
      {"example.com/go-version", "version"},
      {"example.com/go-kit/kit", "kit"},
      {"example.com/go-multierror/v3", "multierror"},
      {"gopkg.in/yaml.v3", "yaml"},
      {"gopkg.in/check.v1", "check"},
      {"gopkg.in/alecthomas/kingpin.v2", "kingpin"},
      {"example.com/foo-bar", "foo"},
      {"example.com/foo.go", "foo"},
      {"example.com/prettytable_go", "prettytable_go"},
      {"example.com/ünïcode-x", "ünïcode"},
      {"example.com/foo/", "foo"},
      {"example.com/-foo", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(imports::importPathToAssumedName(c.path), c.want) << c.path;
}

}  // namespace
