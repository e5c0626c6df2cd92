// Entry files and the cache directory: every kind of damage reads as a
// miss with its reason, keys change with every input, and trimming removes
// the entries used least recently until the directory fits its limit.
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "base/fs.h"
#include "gobuild/context.h"
#include "pkgcache/entry.h"
#include "pkgcache/package_cache.h"
#include "pkgcache/store.h"

namespace pkgcache {
namespace {

// Tests the cache in three layers. Entry encoding is tested on plain strings: sample() fills the
// fields that must survive a round trip, and the damaged files are made by cutting or changing its
// encoded form. Keys are tested by changing one input at a time and asking for a key not seen
// before. The store and its settings are tested through the StoreDir fixture, which gives each
// test a fresh directory and removes it afterwards.
Entry sample() {
  Entry e;
  e.key = Key{1, 2};
  e.id = Key{3, 4};
  e.importPath = "example.com/p";
  e.hashed = {{"a.go", 0x1234}};
  e.imports = {{"fmt", Key{5, 6}}};
  // The explicit length is needed because the bytes contain zeros; without it the string would end
  // after the first byte.
  e.data = std::string("\x02\x00\x00\x01", 4);
  return e;
}

TEST(Entry, DamageIsToldApart) {
  const std::string good = encodeEntry(sample());
  Entry back;
  ASSERT_EQ(decodeEntry(good, &back), ReadStatus::Ok);
  EXPECT_EQ(back.importPath, "example.com/p");
  EXPECT_EQ(back.imports, sample().imports);
  EXPECT_EQ(back.hashed, sample().hashed);
  EXPECT_EQ(back.data, sample().data);
  EXPECT_TRUE(back.key == sample().key && back.id == sample().id);

  std::string flipped = good;
  // One bit changes and the length stays right, so the damage can only be found from the content.
  flipped[good.size() - 3] ^= 1;
  std::string future = good;
  // The version follows the eight bytes of magic, the same eight that the foreign case replaces
  // with another file type's opening.
  future[8] = static_cast<char>(kFormatVersion + 1);
  struct Case {
    const char* name;
    std::string file;
    ReadStatus want;
  } cases[] = {
      {"empty", "", ReadStatus::Empty},
      {"magic cut short", good.substr(0, 5), ReadStatus::Truncated},
      {"header cut short", good.substr(0, 20), ReadStatus::Truncated},
      {"body cut short", good.substr(0, good.size() - 1), ReadStatus::Truncated},
      {"trailing bytes", good + "x", ReadStatus::Corrupt},
      {"flipped byte", flipped, ReadStatus::Corrupt},
      {"other version", future, ReadStatus::OtherVersion},
      {"foreign", "!<arch>\n" + good.substr(8), ReadStatus::Foreign},
  };
  // A file that ends too early is Truncated, while one with bytes left over is Corrupt.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Entry e;
    EXPECT_EQ(decodeEntry(c.file, &e), c.want) << statusText(decodeEntry(c.file, &e));
  }
}

TEST(Key, EveryInputCounts) {
  gobuild::Context ctxt = gobuild::Default();
  PackageCache cache(Settings{});
  Inputs in;
  in.mode = "dependency";
  in.importPath = "p";
  in.dir = "/src/p";
  in.files = {{"a.go", 10, 1000}, {"b.go", 20, 2000}};
  in.imports = {{"q", Key{7, 8}}};
  const Key base = cache.keyOf(ctxt, in);
  EXPECT_EQ(cache.keyOf(ctxt, in), base);
  std::set<std::string> seen = {base.hex()};
  // seen starts with the base key and keeps each new one, so a variant must differ from the base
  // and also from all variants before it.
  auto differs = [&](const char* what, const gobuild::Context& c, const Inputs& i) {
    Key k = cache.keyOf(c, i);
    EXPECT_TRUE(seen.insert(k.hex()).second) << what;
  };
  // Each variant starts again from a copy of in, so exactly one input differs from the base.
  Inputs i = in;
  i.files[0].mtimeNs++;
  differs("time", ctxt, i);
  i = in;
  i.files[1].size++;
  differs("size", ctxt, i);
  i = in;
  i.files[0].name = "c.go";
  differs("name", ctxt, i);
  i = in;
  i.files.pop_back();
  differs("file set", ctxt, i);
  i = in;
  // A new id for an imported package must change the key of the package that imports it.
  i.imports[0].second.lo++;
  differs("import id", ctxt, i);
  i = in;
  i.mode = "doc";
  differs("mode", ctxt, i);
  i = in;
  i.dir = "/other/p";
  differs("directory", ctxt, i);
  gobuild::Context c = ctxt;
  // The value is chosen to differ from the current one; a fixed "windows" would change nothing on
  // a Windows host.
  c.GOOS = ctxt.GOOS == "windows" ? "linux" : "windows";
  differs("GOOS", c, in);
  c = ctxt;
  c.GOARCH = "arm64" == ctxt.GOARCH ? "amd64" : "arm64";
  differs("GOARCH", c, in);
  c = ctxt;
  c.BuildTags.push_back("extra");
  differs("tags", c, in);
  c = ctxt;
  c.CgoEnabled = !ctxt.CgoEnabled;
  differs("cgo", c, in);
  c = ctxt;
  c.GOROOT = "/nonexistent-root";
  differs("Go root", c, in);
}

class StoreDir : public ::testing::Test {
 protected:
  void SetUp() override {
    base::Result<std::string> d = base::mkdirTemp("", "korvana-store-");
    ASSERT_TRUE(d.ok());
    dir_ = *d;
  }
  void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }
  std::string dir_;
};

TEST_F(StoreDir, TrimsLeastRecentlyUsedFirst) {
  // Two stores share one directory. The writer's limit of 1 GiB is far above what is written, so
  // the entries are all there when the store with the small limit trims.
  Store writer(Settings{true, dir_, 1 << 30});
  Store store(Settings{true, dir_, 10000});
  std::string blob(3000, 'x');
  // Five entries of 3000 bytes, used at times 1..5 (key 3 most recently).
  for (uint64_t k = 1; k <= 5; k++) {
    writer.write(Key{0, k}, blob);
    // The file has to be on disk before its times can be set below.
    writer.flush();
    long t = k == 3 ? 1700000900 : 1700000000 + static_cast<long>(k);
    // Access and modification time get the same value, so the order of use is the same by either.
    struct timespec ts[2] = {{t, 0}, {t, 0}};
    utimensat(AT_FDCWD, store.entryPath(Key{0, k}).c_str(), ts, 0);
  }
  // The blobs add up to 15000 bytes against a limit of 10000. Dropping keys 1 and 2 leaves 9000,
  // still above the 7500 to be reached, so key 4 goes too and 6000 remain.
  store.trim();
  std::set<uint64_t> left;
  for (uint64_t k = 1; k <= 5; k++)
    if (base::exists(store.entryPath(Key{0, k}))) left.insert(k);
  // At most three quarters of the limit stay: two entries, the most recent.
  EXPECT_EQ(left, (std::set<uint64_t>{3, 5}));
  EXPECT_EQ(*store.read(Key{0, 3}), blob);
  EXPECT_FALSE(store.read(Key{0, 1}).has_value());
}

TEST_F(StoreDir, SettingsFromTheEnvironment) {
  // KORVANA_CACHE names the directory itself, while XDG_CACHE_HOME and then HOME only give a
  // parent for it. An empty KORVANA_CACHE counts as unset; "off", or no variable to build a path
  // from, disables the cache. A size of "2M" means 2097152 bytes, and one that is no number falls
  // back to the default.
  struct Case {
    const char* cache;
    const char* xdg;
    const char* home;
    const char* max;
    bool enabled;
    std::string dir;
    uint64_t maxBytes;
  } cases[] = {
      {"/c", "/x", "/h", nullptr, true, "/c", kDefaultMaxBytes},
      {nullptr, "/x", "/h", "2M", true, "/x/korvana_stub", 2u << 20},
      {nullptr, nullptr, "/h", "1500", true, "/h/.cache/korvana_stub", 1500},
      {"", nullptr, "/h", "lots", true, "/h/.cache/korvana_stub", kDefaultMaxBytes},
      {"off", "/x", "/h", nullptr, false, "", kDefaultMaxBytes},
      {nullptr, nullptr, nullptr, nullptr, false, "", kDefaultMaxBytes},
  };
  // Null unsets the variable, which is not the same as setting it empty. Each row writes all four,
  // so nothing carries over from the row before.
  auto set = [](const char* name, const char* v) { v ? setenv(name, v, 1) : unsetenv(name); };
  for (const Case& c : cases) {
    set("KORVANA_CACHE", c.cache);
    set("XDG_CACHE_HOME", c.xdg);
    set("HOME", c.home);
    set("KORVANA_CACHE_MAX", c.max);
    Settings s = settingsFromEnv();
    EXPECT_EQ(s.enabled, c.enabled) << (c.cache ? c.cache : "-");
    if (c.enabled) {
      EXPECT_EQ(s.dir, c.dir);
      EXPECT_EQ(s.maxBytes, c.maxBytes);
    }
  }
}

}  // namespace
}  // namespace pkgcache
