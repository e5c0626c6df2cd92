// The package cache under the type command: which dependencies come from
// their entries after each kind of change, damaged entries, a cache
// directory that cannot be written or fills up, and processes sharing one
// empty cache. Every answer must be the one given without a cache.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <chrono>
#include <ctime>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/fs.h"
#include "base/goroot.h"
#include "base/strings.h"
#include "pkgcache/package_cache.h"
#include "run_tool.h"

namespace {

using cmdtest::runTool;

const char* kMain = "package main\n\nimport \"a\"\n\nfunc main() { _ = a.F().X }\n";

class Cache : public ::testing::Test {
 protected:
  void SetUp() override {
    base::Result<std::string> d = base::mkdirTemp("", "korvana-cache-");
    ASSERT_TRUE(d.ok());
    dir_ = *d;
    cache_ = dir_ + "/cache";
    put("m/main.go", kMain);
    put("a/a.go", "package a\n\nimport \"b\"\n\nfunc F() b.T { return b.T{} }\n");
    put("b/b.go", "package b\n\nimport \"c\"\n\ntype T struct{ X [c.N]int }\n");
    put("c/c.go", "package c\n\nconst N = 4\n");
  }
  void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }

  std::string src(const std::string& rel) { return dir_ + "/gp/src/" + rel; }
  // Files get a time with a fraction of a second, well in the past: only
  // what this test changes tells the cache anything.
  void put(const std::string& rel, const std::string& text, long sec = 1600000000, long nsec = 123456789) {
    base::mkdirAll(src(rel).substr(0, src(rel).rfind('/')));
    ASSERT_FALSE(base::writeFile(src(rel), text));
    setTime(rel, sec, nsec);
  }
  void setTime(const std::string& rel, long sec, long nsec) {
    struct timespec ts[2] = {{sec, nsec}, {sec, nsec}};
    ASSERT_EQ(utimensat(AT_FDCWD, src(rel).c_str(), ts, 0), 0);
  }

  // The query's answer; *cached gets the packages read from entries.
  cmdtest::Run query(const std::string& cache, std::set<std::string>* cached = nullptr,
                     std::vector<std::string> env = {}) {
    cmdtest::Options opt;
    opt.dir = src("m");
    opt.env = {"GOPATH=" + dir_ + "/gp", "GO111MODULE=off", "KORVANA_CACHE=" + cache};
    opt.env.insert(opt.env.end(), env.begin(), env.end());
    int off = static_cast<int>(main_.find(".X")) + 1;
    std::vector<std::string> args = {"type", "-cursor", "main.go:" + std::to_string(off), "-info", "-def"};
    if (cached) args.push_back("-v");
    args.push_back(".");
    cmdtest::Run r = runTool(args, opt);
    if (cached) {
      cached->clear();
      for (std::string_view line : base::split(r.err, "\n"))
        if (base::hasPrefix(line, "cached pkg ")) cached->insert(std::string(line.substr(11)));
    }
    return r;
  }
  std::string uncached() {
    cmdtest::Run r = query("off");
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  }
  // The packages' entries, or the queries' manifests (written once the
  // fixture's files are two seconds old).
  std::vector<std::string> entries(bool manifests = false) {
    std::vector<std::string> out;
    base::Result<std::vector<std::string>> names = base::readDirNames(cache_ + "/packages");
    if (names.ok())
      for (const std::string& n : *names) {
        std::string path = cache_ + "/packages/" + n;
        base::Result<std::string> data = base::readFile(path);
        bool manifest = data.ok() && data->size() > 37 && data->compare(29, 8, "manifest") == 0;
        if (base::hasSuffix(n, ".pkg") && manifest == manifests) out.push_back(path);
      }
    return out;
  }

  std::string dir_, cache_;
  std::string main_ = kMain;
};

using Set = std::set<std::string>;

TEST_F(Cache, EachInputChangeIsAMissOfWhatItReaches) {
  Set got;
  cmdtest::Run r = query(cache_, &got);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, uncached());
  EXPECT_EQ(got, Set{});
  EXPECT_EQ(entries().size(), 3u);
  r = query(cache_, &got);
  EXPECT_EQ(r.out, uncached());
  EXPECT_EQ(got, (Set{"a", "b", "c"}));

  // A new time on b: b and a, which imports it, are checked again.
  setTime("b/b.go", 1600000100, 5);
  r = query(cache_, &got);
  EXPECT_EQ(got, Set{"c"});
  EXPECT_EQ(r.out, uncached());

  // Another build context has entries of its own; the first stays.
  r = query(cache_, &got, {"GOOS=windows"});
  EXPECT_EQ(got, Set{});
  r = query(cache_, &got, {"GOOS=windows"});
  EXPECT_EQ(got, (Set{"a", "b", "c"}));
  r = query(cache_, &got);
  EXPECT_EQ(got, (Set{"a", "b", "c"}));

  // A dependency of a dependency changes: everything above it follows.
  put("c/c.go", "package c\n\nconst N = 16\n", 1600000200, 7);
  r = query(cache_, &got);
  EXPECT_EQ(got, Set{});
  EXPECT_NE(r.out.find("[16]int"), std::string::npos) << r.out;
  EXPECT_EQ(r.out, uncached());
}

// A time of whole seconds cannot tell two writes apart: the content is
// hashed, and a change of the same size under the same time is seen.
TEST_F(Cache, ContentChangeUnderTheSameSizeAndTime) {
  put("c/c.go", "package c\n\nconst N = 4\n", 1600000000, 0);
  Set got;
  cmdtest::Run first = query(cache_, &got);
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.out.find("[4]int"), std::string::npos) << first.out;
  put("c/c.go", "package c\n\nconst N = 8\n", 1600000000, 0);
  cmdtest::Run r = query(cache_, &got);
  EXPECT_EQ(got, Set{});
  EXPECT_NE(r.out.find("[8]int"), std::string::npos) << r.out;
  EXPECT_EQ(r.out, uncached());
  query(cache_, &got);
  EXPECT_EQ(got, (Set{"a", "b", "c"}));
}

// Damaged entries are misses, rewritten by the next check. The files are
// left two seconds alone first: their contents are hashed no more (which
// would give their entries other ids, and their dependents other keys),
// and each query writes its manifest, which every round removes: the
// entries are read as the dependencies are located, not as a manifest
// names them (see ManifestSeesEveryChange).
TEST_F(Cache, DamagedEntriesAreIgnoredAndRewritten) {
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  const std::string want = uncached();
  struct Damage {
    const char* name;
    std::string (*apply)(const std::string&);
  };
  const Damage damages[] = {
      {"empty", [](const std::string&) { return std::string(); }},
      {"truncated", [](const std::string& s) { return s.substr(0, s.size() / 2); }},
      {"header only", [](const std::string& s) { return s.substr(0, 10); }},
      {"one byte flipped", [](const std::string& s) {
         std::string t = s;
         t[t.size() * 2 / 3] ^= 0x20;
         return t;
       }},
      {"foreign", [](const std::string& s) { return std::string(s.size(), 'x'); }},
      {"future version", [](const std::string& s) {
         std::string t = s;
         t[8] = static_cast<char>(t[8] + 1);
         return t;
       }},
      {"longer", [](const std::string& s) { return s + "tail"; }},
  };
  Set got;
  query(cache_, &got);
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    std::vector<std::string> files = entries();
    ASSERT_EQ(files.size(), 3u);
    ASSERT_EQ(entries(true).size(), 1u);
    for (const std::string& f : entries(true)) ASSERT_EQ(unlink(f.c_str()), 0);
    for (const std::string& f : files) ASSERT_FALSE(base::writeFile(f, d.apply(*base::readFile(f))));
    cmdtest::Run r = query(cache_, &got);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, want);
    EXPECT_EQ(got, Set{});
    r = query(cache_, &got);
    EXPECT_EQ(r.out, want);
    EXPECT_EQ(got, (Set{"a", "b", "c"}));
  }
  // Without -v nothing is said about any of it.
  for (const std::string& f : entries()) ASSERT_FALSE(base::writeFile(f, "garbage"));
  for (const std::string& f : entries(true)) ASSERT_EQ(unlink(f.c_str()), 0);
  cmdtest::Run r = query(cache_);
  EXPECT_EQ(r.out, want);
  EXPECT_EQ(r.err, "");
}

// A cache that cannot be written only costs time: the same answer, nothing
// on standard error.
TEST_F(Cache, UnwritableDirectoriesCostOnlySpeed) {
  const std::string want = uncached();
  std::vector<std::string> places = {dir_ + "/file/under/a/file"};
  ASSERT_FALSE(base::writeFile(dir_ + "/file", "x"));
  std::string ro = dir_ + "/ro";
  base::mkdirAll(ro);
  if (geteuid() != 0) {
    chmod(ro.c_str(), 0555);
    places.push_back(ro);
  } else if (std::system(("mount -t tmpfs -o ro,size=64k tmpfs " + ro + " 2>/dev/null").c_str()) == 0) {
    places.push_back(ro);
  }
  for (const std::string& p : places) {
    SCOPED_TRACE(p);
    for (int i = 0; i < 2; i++) {
      cmdtest::Run r = query(p);
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.out, want);
      EXPECT_EQ(r.err, "");
    }
  }
  if (geteuid() == 0) std::system(("umount " + ro + " 2>/dev/null").c_str());
  chmod(ro.c_str(), 0755);
}

TEST_F(Cache, FullDiskCostsOnlySpeed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a small file system";
  std::string mnt = dir_ + "/full";
  base::mkdirAll(mnt);
  if (std::system(("mount -t tmpfs -o size=64k tmpfs " + mnt + " 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here";
  std::string block(4096, 'x');
  for (int i = 0; i < 64; i++)
    if (base::writeFile(mnt + "/fill" + std::to_string(i), block)) break;
  const std::string want = uncached();
  for (int i = 0; i < 2; i++) {
    cmdtest::Run r = query(mnt + "/cache");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, want);
    EXPECT_EQ(r.err, "");
  }
  base::Result<std::vector<std::string>> left = base::readDirNames(mnt + "/cache/packages");
  if (left.ok()) {
    for (const std::string& n : *left) EXPECT_FALSE(base::hasPrefix(n, ".tmp-")) << "left behind: " << n;
  }
  std::system(("umount " + mnt).c_str());
}

// The limit holds: entries beyond it go, least recently used first, and
// what stays is still read.
TEST_F(Cache, SizeLimitTrimsTheDirectory) {
  Set got;
  query(cache_, &got, {"KORVANA_CACHE_MAX=1"});
  EXPECT_LE(entries().size(), 1u);
  cmdtest::Run r = query(cache_, &got, {"KORVANA_CACHE_MAX=1"});
  EXPECT_EQ(r.out, uncached());
  query(cache_, &got, {"KORVANA_CACHE_MAX=1M"});
  query(cache_, &got, {"KORVANA_CACHE_MAX=1M"});
  EXPECT_EQ(got, (Set{"a", "b", "c"}));
}

// Eight processes with one empty cache: each answers as without a cache,
// and what they left is valid.
TEST_F(Cache, ProcessesSharingAnEmptyCache) {
  main_ = "package main\n\nimport (\n\t\"a\"\n\t\"net/http\"\n)\n\nfunc main() { _ = a.F().X; http.ListenAndServe(\"\", nil) }\n";
  put("m/main.go", main_);
  const std::string want = uncached();
  ASSERT_NE(want.find("X"), std::string::npos);
  std::vector<cmdtest::Run> runs(8);
  std::vector<std::thread> threads;
  for (auto& r : runs) threads.emplace_back([&] { r = query(cache_); });
  for (auto& t : threads) t.join();
  for (const auto& r : runs) {
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, want);
    EXPECT_EQ(r.err, "");
  }
  Set got;
  cmdtest::Run r = query(cache_, &got);
  EXPECT_EQ(r.out, want);
  EXPECT_TRUE(got.count("a")) << r.err;
  // Standard packages come from the cache unless the Go root has archives.
  if (r.err.find("cannot read export data for net/http") != std::string::npos) {
    EXPECT_TRUE(got.count("net/http"));
  }
  base::Result<std::vector<std::string>> names = base::readDirNames(cache_ + "/packages");
  ASSERT_TRUE(names.ok());
  for (const std::string& n : *names) EXPECT_FALSE(base::hasPrefix(n, ".tmp-")) << "left behind: " << n;
}

// Types written through aliases keep the aliases' names in texts from Go
// 1.23 on: dependencies read from their entries must name them alike, for
// aliases of basic types, of literals, of other packages' types, chains
// of aliases, aliases with type arguments and generic aliases (Go 1.24 on).
TEST_F(Cache, AliasesReadBackAsChecked) {
  const bool generic = base::goroot::minorInUse() >= 24;
  put("other/other.go",
      "package other\n\ntype T struct{ X int }\n\ntype G[K comparable, V any] struct {\n\tK K\n\tV V\n}\n\n"
      "type L = []T\n\ntype Num = interface{ ~int | ~float64 }\n");
  std::string dep =
      "package dep\n\nimport (\n\t\"io\"\n\t\"other\"\n)\n\n"
      "type MyInt = int\ntype Slice = []string\ntype Reader = io.Reader\ntype OT = other.T\ntype Chain = OT\n"
      "type Fn = func(MyInt) Slice\ntype Iface = interface{ M(Slice) Reader }\n"
      "type Inst = other.G[int, string]\n\nconst K MyInt = 3\n\n"
      "type S struct {\n\tOT\n\tA MyInt\n\tB Slice\n\tC Reader\n\tD Chain\n\tE Inst\n\tF other.L\n\tG Fn\n\tH Iface\n";
  if (generic) dep += "\tP Pair[string, int]\n\tQ Set[Slice]\n\tR IntPair\n";
  dep += "}\n\nfunc (s *S) M(p Slice) Reader { return nil }\n\n"
         "func Sum[T other.Num](xs ...T) (r T) { return }\n\nvar V = map[MyInt]Reader{}\n";
  if (generic)
    dep += "\ntype Pair[K comparable, V any] = other.G[K, V]\n\ntype Set[T comparable] = map[T]struct{}\n\n"
           "type IntPair = Pair[int, string]\n\nfunc New(s Set[string]) (Pair[int, bool], *IntPair) { return Pair[int, bool]{}, nil }\n";
  put("dep/dep.go", dep);
  main_ = "package main\n\nimport \"dep\"\n\nfunc main() {\n\tvar s dep.S\n"
          "\t_, _, _, _, _, _ = s.X, s.A, s.B, s.C, s.D, s.E\n\t_, _, _, _ = s.F, s.G, s.H, s.M\n"
          "\t_, _, _ = dep.K, dep.V, dep.Sum[float64]\n\tvar c dep.Chain\n\t_ = c\n";
  if (generic) main_ += "\t_, _, _, _ = s.P, s.Q, s.R, dep.New\n\tvar p dep.Pair[int, int]\n\t_ = p\n";
  main_ += "}\n";
  put("m/main.go", main_);

  // Every identifier after a dot or a var, asked without a cache, with an
  // empty one and with the entries it left.
  auto answers = [&](const std::string& cache, Set* cached) {
    std::string all;
    for (size_t at = main_.find("func main"); at < main_.size(); at++) {
      bool selected = main_[at] == '.' || main_.compare(at, 4, "var ") == 0;
      if (!selected) continue;
      size_t id = main_[at] == '.' ? at + 1 : at + 4;
      cmdtest::Options opt;
      opt.dir = src("m");
      opt.env = {"GOPATH=" + dir_ + "/gp", "GO111MODULE=off", "KORVANA_CACHE=" + cache};
      cmdtest::Run r = runTool({"type", "-v", "-cursor", "main.go:" + std::to_string(id), "-info", "-def", "."}, opt);
      EXPECT_EQ(r.status, 0) << r.err;
      all += r.out;
      for (std::string_view line : base::split(r.err, "\n"))
        if (base::hasPrefix(line, "cached pkg ")) cached->insert(std::string(line.substr(11)));
    }
    return all;
  };
  Set none, cold, warm;
  const std::string want = answers("off", &none);
  EXPECT_EQ(none, Set{});
  // The fixture shows the names where the root's texts have them.
  const bool named = base::goroot::minorInUse() >= 23;
  EXPECT_NE(want.find(named ? "field C dep.Reader" : "field C io.Reader"), std::string::npos) << want;
  EXPECT_NE(want.find(named ? "field F other.L" : "field F []other.T"), std::string::npos) << want;
  if (generic) {
    EXPECT_NE(want.find("field P dep.Pair[string, int]"), std::string::npos) << want;
  }
  EXPECT_EQ(answers(cache_, &cold), want);
  EXPECT_EQ(answers(cache_, &warm), want);
  EXPECT_TRUE(warm.count("dep") && warm.count("other")) << "read from entries: " << base::join(warm, " ");
}

// A query leaves a manifest of what locating its dependencies looked at;
// the next takes them from their entries after one look at each path. Any
// change it could not see would be a wrong answer: a file touched, a file
// added to or removed from a dependency, a dependency's test file broken
// (which fails its import), a package made where an earlier workspace
// shadows the one found; and entries it names are read only when needed, so one
// found damaged then must not cost the answer either. Change times within
// two seconds of a manifest's writing keep it from being written, so the
// trees are made and then left alone that long, one per case.
TEST_F(Cache, ManifestSeesEveryChange) {
  struct Case {
    const char* name;
    std::function<void(const std::string& gp1, const std::string& gp2)> change;
    Set cached;
    const char* text;    // in the answer
    const char* logged;  // in the log, if set
    const char* gone = nullptr;  // not in the answer, if set
  };
  auto write = [](const std::string& file, const std::string& text) {
    base::mkdirAll(file.substr(0, file.rfind('/')));
    ASSERT_FALSE(base::writeFile(file, text));
  };
  const std::vector<Case> cases = {
      {"nothing", [](const std::string&, const std::string&) {}, Set{"a", "b", "c"}, "[4]int", nullptr},
      {"a dependency touched",
       [](const std::string&, const std::string& gp2) {
         struct timespec ts[2] = {{1600000100, 5}, {1600000100, 5}};
         utimensat(AT_FDCWD, (gp2 + "/src/b/b.go").c_str(), ts, 0);
       },
       Set{"c"}, "[4]int", nullptr},
      {"a file added to a dependency",
       [&](const std::string&, const std::string& gp2) { write(gp2 + "/src/c/w.go", "package c\n\nconst M = N\n"); },
       Set{}, "[4]int", nullptr},
      {"a file removed from a dependency",
       [](const std::string&, const std::string& gp2) { ASSERT_EQ(unlink((gp2 + "/src/c/doc.go").c_str()), 0); },
       Set{}, "[4]int", nullptr},
      // The import of c fails then, so b's field has no valid type (named
      // by release).
      {"a test file of a dependency broken",
       [&](const std::string&, const std::string& gp2) { write(gp2 + "/src/c/c_test.go", "package c\n\nimport (\n"); },
       Set{}, "b.T field X", nullptr, "[4]int"},
      {"a package in an earlier workspace",
       [&](const std::string& gp1, const std::string&) { write(gp1 + "/src/c/c.go", "package c\n\nconst N = 8\n"); },
       Set{}, "[8]int", nullptr},
      // Every entry but the manifest gets a byte flipped: the attempt that
      // reads them logs them as cached, the query again checks them.
      {"entries damaged",
       [&](const std::string& gp1, const std::string&) {
         std::string dir = gp1.substr(0, gp1.rfind('/')) + "/cache/packages";
         base::Result<std::vector<std::string>> names = base::readDirNames(dir);
         ASSERT_TRUE(names.ok());
         for (const std::string& n : *names) {
           std::string data = *base::readFile(dir + "/" + n);
           if (!base::hasSuffix(n, ".pkg") || data.compare(29, 8, "manifest") == 0) continue;
           data[data.size() / 2] ^= 0x20;
           write(dir + "/" + n, data);
         }
       },
       Set{"a", "b", "c"}, "[4]int", "damaged cache entries: the query again"},
  };
  std::vector<std::string> roots;
  for (size_t i = 0; i < cases.size(); i++) {
    std::string root = dir_ + "/case" + std::to_string(i);
    write(root + "/gp2/src/m/main.go", kMain);
    write(root + "/gp2/src/a/a.go", "package a\n\nimport \"b\"\n\nfunc F() b.T { return b.T{} }\n");
    write(root + "/gp2/src/b/b.go", "package b\n\nimport \"c\"\n\ntype T struct{ X [c.N]int }\n");
    write(root + "/gp2/src/c/c.go", "package c\n\nconst N = 4\n");
    write(root + "/gp2/src/c/doc.go", "// Package c holds N.\npackage c\n");
    write(root + "/gp2/src/c/c_test.go", "package c\n\nimport \"testing\"\n\nfunc TestN(t *testing.T) {}\n");
    base::mkdirAll(root + "/gp1/src");
    roots.push_back(root);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  auto run = [&](const std::string& root, const std::string& cache, Set* cached, std::string* log) {
    cmdtest::Options opt;
    opt.dir = root + "/gp2/src/m";
    opt.env = {"GOPATH=" + root + "/gp1:" + root + "/gp2", "GO111MODULE=off", "KORVANA_CACHE=" + cache};
    int off = static_cast<int>(std::string(kMain).find(".X")) + 1;
    cmdtest::Run r = runTool({"type", "-v", "-cursor", "main.go:" + std::to_string(off), "-info", "-def", "."}, opt);
    EXPECT_EQ(r.status, 0) << r.err;
    cached->clear();
    for (std::string_view line : base::split(r.err, "\n"))
      if (base::hasPrefix(line, "cached pkg ")) cached->insert(std::string(line.substr(11)));
    *log = r.err;
    return r.out;
  };
  for (size_t i = 0; i < cases.size(); i++) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const std::string& root = roots[i];
    std::string cache = root + "/cache", log;
    Set got;
    run(root, cache, &got, &log);
    EXPECT_EQ(got, Set{});
    run(root, cache, &got, &log);
    EXPECT_EQ(got, (Set{"a", "b", "c"}));
    EXPECT_NE(log.find("cached imports of"), std::string::npos) << log;
    c.change(root + "/gp1", root + "/gp2");
    std::string out = run(root, cache, &got, &log);
    EXPECT_EQ(got, c.cached);
    EXPECT_NE(out.find(c.text), std::string::npos) << out;
    if (c.logged) {
      EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
    if (c.gone) {
      EXPECT_EQ(out.find(c.gone), std::string::npos) << out;
    }
    EXPECT_EQ(out, run(root, "off", &got, &log));
  }
}

// External tests import the package asked about, which is then a
// dependency whose entry hangs on the package's own files: edits to them,
// which the manifest leaves out, must still reach the answer.
TEST_F(Cache, ManifestLeavesOutThePackageItsTestsImport) {
  put("p/p.go", "package p\n\nfunc F() int32 { return 0 }\n");
  const std::string test = "package p_test\n\nimport \"p\"\n\nvar _ = p.F()\n";
  put("p/p_x_test.go", test);
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  cmdtest::Options opt;
  opt.dir = src("p");
  opt.env = {"GOPATH=" + dir_ + "/gp", "GO111MODULE=off", "KORVANA_CACHE=" + cache_};
  std::vector<std::string> args = {"type", "-v", "-cursor", "p_x_test.go:" + std::to_string(test.find("F()")), "-info", "."};
  for (int i = 0; i < 2; i++) EXPECT_EQ(runTool(args, opt).out, "func p.F() int32\n");
  cmdtest::Run warm = runTool(args, opt);
  EXPECT_NE(warm.err.find("cached imports of"), std::string::npos) << warm.err;
  put("p/p.go", "package p\n\nfunc F() int64 { return 0 }\n");
  EXPECT_EQ(runTool(args, opt).out, "func p.F() int64\n");
}

TEST_F(Cache, OptionAndEnvironmentTurnItOff) {
  Set got;
  query(cache_, &got);
  query("off", &got);
  EXPECT_EQ(got, Set{});
  cmdtest::Options opt;
  opt.dir = src("m");
  opt.env = {"GOPATH=" + dir_ + "/gp", "GO111MODULE=off", "KORVANA_CACHE=" + cache_};
  int off = static_cast<int>(std::string(kMain).find(".X")) + 1;
  cmdtest::Run r = runTool({"type", "-cache=false", "-v", "-cursor", "main.go:" + std::to_string(off), "-info", "."}, opt);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err.find("cached pkg"), std::string::npos) << r.err;
  r = runTool({"type", "-v", "-cursor", "main.go:" + std::to_string(off), "-info", "."}, opt);
  EXPECT_NE(r.err.find("cached pkg"), std::string::npos) << r.err;
}

}  // namespace
