// The standard-library name table that goimports resolves references with.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "imports/zstdlib.h"

namespace {

// Loads the static name table into a map from keys such as rand.Intn to import paths, then checks
// single rows, left-out keys and overall counts. Each test calls table() for its own copy. The
// emplace check makes a duplicate key fail the calling test, where the map alone would quietly
// keep the first row.
std::map<std::string, std::string> table() {
  std::map<std::string, std::string> m;
  for (size_t i = 0; i < imports::stdlibTableSize; i++) {
    EXPECT_TRUE(m.emplace(imports::stdlibTable[i].key, imports::stdlibTable[i].path).second)
        << "duplicate key " << imports::stdlibTable[i].key;
  }
  return m;
}

TEST(Stdlib, TellingRows) {
  auto m = table();
  const std::pair<const char*, const char*> rows[] = {
      {"rand.Intn", "math/rand"},         {"rand.Reader", "crypto/rand"},
      {"scanner.Error", "go/scanner"},    {"scanner.Position", "text/scanner"},
      {"pprof.Lookup", "runtime/pprof"},  {"pprof.Handler", "net/http/pprof"},
      {"template.CSS", "html/template"},  {"parse.Parse", "text/template/parse"},
      {"adler32.Checksum", "hash/adler32"},
  };
  // Indexing an absent key yields an empty path, so a lost row shows up as a mismatch.
  for (const auto& [key, path] : rows) EXPECT_EQ(m[key], path) << key;
}

TEST(Stdlib, KeysOfferedByTwoPackagesAreLeftOut) {
  auto m = table();
  for (const char* key : {"rand.Int", "template.New", "template.Must", "pprof.Profile"})
    EXPECT_EQ(m.count(key), 0u) << key;
  EXPECT_EQ(m["scanner.ErrorList"], "go/scanner");  // only one scanner package offers it
}

TEST(Stdlib, Shape) {
  auto m = table();
  std::set<std::string> paths;
  std::map<std::string, int> perPath;
  for (const auto& [key, path] : m) {
    paths.insert(path);
    perPath[path]++;
  }
  // Exact counts must be updated when the table gains or loses rows there; the two lower bounds
  // leave room.
  EXPECT_EQ(paths.size(), 130u);
  EXPECT_EQ(perPath["debug/elf"], 538);
  EXPECT_EQ(perPath["unicode"], 227);
  EXPECT_GT(perPath["syscall"], 5000);
  EXPECT_GT(m.size(), 8400u);
}

}  // namespace
