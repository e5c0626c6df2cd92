/*
 * Checks the file functions in base against a real file system, partly by asking Go the same
 * questions. makeTree() builds a small tree with links, loops and odd names; answer() runs one
 * operation and turns its result or error into a line of text, and the Go probe's line for it has
 * to be identical. The remaining tests check what a listing of answers cannot, such as atomic
 * replacement, temporary names, stopping a walk, permissions and the environment. Some of them
 * change the working directory or PWD, which belong to the whole process, and so put them back.
 */
#include "base/fs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/filepath.h"
#include "base/quote.h"
#include "base/strings.h"
#include "go_oracle.h"

namespace base {
namespace {

// A fresh directory, removed at the end of the test.
class TempDir {
 public:
  TempDir() {
    auto d = mkdirTemp("", "fs_test*");
    EXPECT_TRUE(d.ok()) << d.error().message();
    path_ = *d;
  }
  // Runs when a test returns early from a failed ASSERT as well, so the tree goes away in that
  // case too.
  ~TempDir() { removeAll(path_); }
  const std::string& path() const { return path_; }
  std::string operator/(std::string_view name) const { return filepath::join(path_, name); }

 private:
  std::string path_;
};

// ASSERT_ macros return from the enclosing function, so a helper using them must return void. The
// Error from writeFile is true on failure, hence ASSERT_FALSE for success.
void put(const std::string& p, std::string_view data) {
  ASSERT_FALSE(writeFile(p, data)) << p;
}

// The target text is stored as given, so a relative one is resolved from the directory holding the
// link, not from the working directory.
void link(const std::string& target, const std::string& at) {
  ASSERT_EQ(::symlink(target.c_str(), at.c_str()), 0) << at;
}

// The tree both this test and tests/oracle/fs_probe.go look at.
void makeTree(const TempDir& t) {
  put(t / "a.txt", "hello\n");
  ASSERT_FALSE(mkdirAll(t / "b/d"));
  ASSERT_FALSE(mkdirAll(t / "b/e"));
  put(t / "b/c.go", "package c\n");
  put(t / "b/e/f.txt", "");
  put(t / ".hidden", "h");
  put(t / "\xc3\xbc.go", "u");
  put(t / "z.go", "z");
  link("a.txt", t / "ln");
  link("b", t / "lndir");
  // A link to itself, for the errors about too many levels of links.
  link("loop", t / "loop");
  link("nope", t / "dangling");
  // Seen from b/e this leads to b/b/c.go, which the tree does not have, so following it fails.
  link("../b/./c.go", t / "b/e/up");
}

std::string kind(FileType t) {
  switch (t) {
    case FileType::Dir: return "d";
    case FileType::Symlink: return "l";
    case FileType::Regular: return "f";
    default: return "?";
  }
}

// Quotes each element, so that empty names and names with spaces stay distinct. An empty list
// gives "[]".
template <typename V>
std::string list(const V& v) {
  std::string out = "[";
  for (size_t i = 0; i < v.size(); i++) {
    if (i > 0) out += " ";
    out += quote(v[i]);
  }
  return out + "]";
}

// Performs one question and gives the answer as text, with failures as "error: " and the message.
// The layout is compared character for character with what fs_probe.go prints, so the two must
// change together.
std::string answer(const std::string& op, const std::string& arg) {
  if (op == "readFile") {
    auto r = readFile(arg);
    return r.ok() ? quote(*r) : "error: " + r.error().message();
  }
  if (op == "readDir") {
    auto r = readDir(arg);
    if (!r.ok()) return "error: " + r.error().message();
    std::vector<std::string> parts;
    for (const DirEntry& e : *r) parts.push_back(e.name + ":" + kind(e.type));
    return join(parts, " ");
  }
  if (op == "stat" || op == "lstat") {
    // stat follows a final link and lstat describes the link itself; from here on both are printed
    // the same way.
    auto r = op == "stat" ? stat(arg) : lstat(arg);
    if (!r.ok()) return "error: " + r.error().message();
    char perm[16];
    snprintf(perm, sizeof perm, "%o", r->perm & 0777);
    // A directory's own size depends on the file system, so 0 is printed in its place.
    return r->name + " " + std::to_string(r->isDir() ? 0 : r->size) + " " + kind(r->type) + " " + perm;
  }
  if (op == "evalSymlinks") {
    auto r = filepath::evalSymlinks(arg);
    return r.ok() ? *r : "error: " + r.error().message();
  }
  if (op == "glob") {
    auto r = filepath::glob(arg);
    return r.ok() ? list(*r) : "error: " + r.error().message();
  }
  if (op == "walk" || op == "walkSkipB") {
    std::vector<std::string> parts;
    // An unreadable entry is recorded and the walk goes on. For walkSkipB the entry b is added
    // before SkipDir is returned, so b appears in the answer but nothing below it does.
    walk(arg, [&](const std::string& p, const DirEntry& e, const Error& err) {
      if (err) {
        parts.push_back(p + " error: " + err.message());
        return WalkAction::Continue;
      }
      parts.push_back(p + ":" + kind(e.type));
      return op == "walkSkipB" && e.name == "b" ? WalkAction::SkipDir : WalkAction::Continue;
    });
    return join(parts, " ");
  }
  if (op == "mkdirAll") {
    Error e = mkdirAll(arg);
    return e ? "error: " + e.message() : "ok";
  }
  // Like mkdirAll above, this changes the tree that later questions look at.
  if (op == "writeFile") {
    Error e = writeFile(arg, "w");
    return e ? "error: " + e.message() : "ok";
  }
  return "unknown op " + op;
}

// The order matters: questions that create things come last, so the listings, globs and walks
// before them see the tree as built. The final writeFile also relies on the earlier "mkdirAll
// new/deep/er". Each entry is an operation, a space and its argument.
const char* const kQuestions[] = {
    "readFile a.txt", "readFile nope", "readFile b", "readFile ln", "readFile loop",
    "readFile dangling", "readFile a.txt/x",
    "readDir .", "readDir b", "readDir a.txt", "readDir nope", "readDir lndir", "readDir b/d",
    "stat a.txt", "stat ln", "lstat ln", "stat lndir", "lstat lndir", "stat dangling",
    "lstat dangling", "stat nope/x", "lstat a.txt/x", "stat b/", "stat .", "stat /",
    "evalSymlinks ln", "evalSymlinks ./b/../ln", "evalSymlinks lndir/e/up", "evalSymlinks lndir/..",
    "evalSymlinks loop", "evalSymlinks dangling", "evalSymlinks nope/a", "evalSymlinks a.txt/x",
    "evalSymlinks .", "evalSymlinks b/e/../../a.txt", "evalSymlinks ../", "evalSymlinks lndir/e/up/..",
    "glob *.go", "glob *", "glob b/*", "glob */*", "glob */*.go", "glob [a", "glob nope*",
    "glob a.txt", "glob nope", "glob b/[c-d]*", "glob ?.txt", "glob \\a.txt", "glob */[",
    "walk .", "walk b", "walk a.txt", "walk nope", "walkSkipB .", "walk b/",
    "mkdirAll a.txt/x", "mkdirAll new/deep/er", "mkdirAll b", "mkdirAll ln", "mkdirAll dangling/x",
    "writeFile b", "writeFile nope/x", "writeFile new/deep/er/file",
};

// Go's answers, or none without a Go toolchain.
std::vector<std::string> goAnswers(const std::string& dir) {
  // The file sits beside the directory, not in it, where it would turn up in answers such as
  // "readDir ." and "glob *".
  std::string qfile = dir + ".questions";
  std::string text;
  for (const char* q : kQuestions) text += std::string(q) + "\n";
  EXPECT_FALSE(writeFile(qfile, text));
  std::optional<std::string> out = go_oracle::run("fs_probe.go", "'" + dir + "'", qfile);
  remove(qfile);
  std::vector<std::string> lines;
  if (!out) return lines;
  // Just the last newline is trimmed, so that splitting does not add an empty line at the end. The
  // pieces are views into out, so they are copied before it goes away.
  for (std::string_view l : split(trimSuffix(*out, "\n"), "\n")) lines.emplace_back(l);
  return lines;
}

// Go and we answer every question on the same tree alike.
TEST(Fs, AgreesWithGo) {
  // Two equal trees, because some questions create files and directories: the second side to run
  // would otherwise find the first one's changes.
  TempDir ours, theirs;
  makeTree(ours);
  makeTree(theirs);
  std::vector<std::string> want = goAnswers(theirs.path());
  if (!go_oracle::available()) GTEST_SKIP() << "no Go toolchain";
  // Stops here on a mismatch, since the loop below indexes want by question number.
  ASSERT_EQ(want.size(), std::size(kQuestions));

  auto cwd = getwd();
  ASSERT_TRUE(cwd.ok());
  // The questions use relative paths, so the process has to stand in the tree.
  ASSERT_EQ(::chdir(ours.path().c_str()), 0);
  const char* pwd = std::getenv("PWD");
  // Copied because the pointer from getenv need not stay valid once the environment is changed.
  std::string savedPwd = pwd ? pwd : "";
  ::unsetenv("PWD");
  for (size_t i = 0; i < std::size(kQuestions); i++) {
    // Splits at the first space: "readFile a.txt" becomes the operation readFile and the argument
    // a.txt.
    Cut q = cut(kQuestions[i], " ");
    // EXPECT rather than ASSERT, so that a wrong answer does not skip the code that restores the
    // working directory.
    EXPECT_EQ(answer(std::string(q.before), std::string(q.after)), want[i]) << kQuestions[i];
  }
  ASSERT_EQ(::chdir(cwd->c_str()), 0);
  if (!savedPwd.empty()) ::setenv("PWD", savedPwd.c_str(), 1);
}

// A walk over the Go root's source tree sees what Go's WalkDir sees.
TEST(Fs, WalkOfGoRootAgreesWithGo) {
  if (!go_oracle::available()) GTEST_SKIP() << "no Go toolchain";
  auto root = filepath::evalSymlinks(filepath::join(goroot::inUse(), "src"));
  if (!root.ok()) GTEST_SKIP() << "no Go source tree";
  auto q = createTemp("", "walk*.q");
  ASSERT_TRUE(q.ok());
  ASSERT_FALSE(writeFile(*q, "walk " + *root + "\n"));
  std::optional<std::string> want = go_oracle::run("fs_probe.go", "/", *q);
  remove(*q);
  ASSERT_TRUE(want.has_value());
  // answer() ends without a newline, while the probe's output has one after the line.
  std::string got = answer("walk", *root) + "\n";
  // Entries are joined by spaces, so this demands thousands of them and keeps two nearly empty
  // walks from passing as agreement.
  EXPECT_GT(count(got, " "), 5000u);
  // Comparing inside EXPECT_TRUE keeps a failure from printing both huge strings; the sizes are
  // shown instead.
  EXPECT_TRUE(got == *want) << "walks differ (" << got.size() << " vs " << want->size() << " bytes)";
}

TEST(Fs, WriteFileAtomicReplacesAndKeepsMode) {
  TempDir t;
  std::string f = t / "x.go";
  // The process umask can take bits away from the mode given at creation. The chmod that follows
  // sets exactly 0751, the mode the replacement must keep.
  ASSERT_FALSE(writeFile(f, "old contents", 0640));
  ::chmod(f.c_str(), 0751);
  ASSERT_FALSE(writeFileAtomic(f, "new"));
  EXPECT_EQ(*readFile(f), "new");
  EXPECT_EQ(stat(f)->perm, 0751u);
  // No temporary file is left beside it.
  EXPECT_EQ(list(*readDirNames(t.path())), "[\"x.go\"]");

  // A new file gets the given mode; a link has its target replaced.
  std::string g = t / "new.go";
  ASSERT_FALSE(writeFileAtomic(g, "n", 0600));
  EXPECT_EQ(stat(g)->perm, 0600u);
  link("x.go", t / "ln.go");
  ASSERT_FALSE(writeFileAtomic(t / "ln.go", "via link"));
  // The link must still be a link afterwards: replacing it with a regular file would leave x.go
  // with its old contents.
  EXPECT_TRUE(lstat(t / "ln.go")->isSymlink());
  EXPECT_EQ(*readFile(f), "via link");

  Error e = writeFileAtomic(t / "missing/dir/f", "x");
  ASSERT_TRUE(e);
  // The error names the temporary file, .f.<something>.tmp in the target's directory. Its middle
  // part varies, so the two ends are checked separately.
  EXPECT_TRUE(hasPrefix(e.message(), "open " + t.path() + "/missing/dir/.f.")) << e.message();
  EXPECT_TRUE(hasSuffix(e.message(), ".tmp: no such file or directory")) << e.message();
}

TEST(Fs, TempFilesAndRemoval) {
  TempDir t;
  auto f = createTemp(t.path(), "pre*.go");
  ASSERT_TRUE(f.ok());
  std::string name = filepath::base(*f);
  // "pre" and ".go" make six characters, so a longer name shows that the star was replaced by
  // something.
  EXPECT_TRUE(hasPrefix(name, "pre") && hasSuffix(name, ".go") && name.size() > 6) << name;
  EXPECT_EQ(stat(*f)->size, 0);
  auto g = createTemp(t.path(), "pre*.go");
  ASSERT_TRUE(g.ok());
  EXPECT_NE(*f, *g);
  // Without a star the varying part goes at the end of the name.
  auto h = createTemp(t.path(), "plain");
  ASSERT_TRUE(h.ok());
  EXPECT_TRUE(hasPrefix(filepath::base(*h), "plain"));

  EXPECT_EQ(createTemp(t.path(), "a/b*").error().message(),
            "createtemp a/b*: pattern contains path separator");
  // The missing parent is what gets reported, not the generated name inside it, which the caller
  // could not predict.
  EXPECT_EQ(mkdirTemp(t / "nope", "x*").error().message(),
            "stat " + t.path() + "/nope: no such file or directory");

  auto d = mkdirTemp(t.path(), "dir");
  ASSERT_TRUE(d.ok());
  EXPECT_TRUE(isDir(*d));
  ASSERT_FALSE(mkdirAll(*d + "/x/y/z"));
  put(*d + "/x/y/z/f", "f");
  link("/", *d + "/x/root");  // removal must not follow links
  EXPECT_FALSE(removeAll(*d));
  EXPECT_FALSE(exists(*d));
  EXPECT_TRUE(exists("/"));
  EXPECT_FALSE(removeAll(*d));  // already gone is fine
  // Removing "." is refused with an error, so here true is the expected result.
  EXPECT_TRUE(removeAll("."));

  EXPECT_EQ(remove(t / "nope").message(), "remove " + t.path() + "/nope: no such file or directory");
  ASSERT_FALSE(mkdir(t / "full"));
  put(t / "full/f", "");
  // Unlike removeAll, remove does not descend into a directory that still has entries.
  EXPECT_EQ(remove(t / "full").message(), "remove " + t.path() + "/full: directory not empty");
  EXPECT_EQ(mkdir(t / "full").message(), "mkdir " + t.path() + "/full: file exists");
  EXPECT_FALSE(rename(t / "full/f", t / "g"));
  EXPECT_TRUE(exists(t / "g"));
  EXPECT_EQ(rename(t / "nope", t / "g2").message(),
            "rename " + t.path() + "/nope " + t.path() + "/g2: no such file or directory");
}

TEST(Fs, WalkStopsAndEntersLinkedRoot) {
  TempDir t;
  makeTree(t);
  std::vector<std::string> seen;
  walk(t.path(), [&](const std::string& p, const DirEntry&, const Error&) {
    seen.push_back(p);
    // The root comes first, then its entries in name order: .hidden, then a.txt. Stop on the third
    // call must leave exactly those three.
    return seen.size() == 3 ? WalkAction::Stop : WalkAction::Continue;
  });
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[2], t / "a.txt");

  // A file's SkipDir passes over the rest of its directory.
  seen.clear();
  // c.go comes first inside b, so its SkipDir leaves d and e unvisited.
  walk(t / "b", [&](const std::string& p, const DirEntry& e, const Error&) {
    seen.push_back(filepath::base(p));
    return e.name == "c.go" ? WalkAction::SkipDir : WalkAction::Continue;
  });
  EXPECT_EQ(list(seen), "[\"b\" \"c.go\"]");

  // A root given through a link is entered (the link under it is not).
  seen.clear();
  walk(t / "lndir", [&](const std::string& p, const DirEntry& e, const Error& err) {
    EXPECT_FALSE(err);
    // Paths keep the spelling of the root they were reached through, lndir and not b, so trimming
    // the tree's path gives short names.
    seen.push_back(std::string(trimPrefix(p, t.path() + "/")) + ":" + kind(e.type));
    return WalkAction::Continue;
  });
  EXPECT_EQ(list(seen),
            "[\"lndir:d\" \"lndir/c.go:f\" \"lndir/d:d\" \"lndir/e:d\" \"lndir/e/f.txt:f\" "
            "\"lndir/e/up:l\"]");
}

TEST(Fs, DirectoryThatCannotBeListedIsReportedAgain) {
  TempDir t;
  makeTree(t);
  std::vector<std::string> seen;
  // By the time a.txt is visited the root has already been listed, so b is still reported as a
  // directory. Opening it then fails, and the callback is called for b a second time, now with the
  // error.
  walk(t.path(), [&](const std::string& p, const DirEntry& e, const Error& err) {
    // Take b away after the walk has listed its parent.
    if (e.name == "a.txt") removeAll(t / "b");
    // The trimmed prefix has no final slash, so rel starts with one, as in "/b".
    std::string rel(trimPrefix(p, t.path()));
    if (err) {
      seen.push_back(rel + " " + err.message());
    } else if (e.name == "b") {
      seen.push_back(rel + ":" + kind(e.type));
    }
    return WalkAction::Continue;
  });
  EXPECT_EQ(list(seen), list(std::vector<std::string>{
                            "/b:d", "/b open " + t / "b" + ": no such file or directory"}));
}

TEST(Fs, UnreadableDirectoryIsReported) {
  // Root may read files whatever their mode, so no error would occur.
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not apply to root";
  TempDir t;
  ASSERT_FALSE(mkdirAll(t / "locked/inner"));
  put(t / "secret", "s");
  ::chmod((t / "locked").c_str(), 0);
  ::chmod((t / "secret").c_str(), 0);
  EXPECT_EQ(readFile(t / "secret").error().message(), "open " + t / "secret" + ": permission denied");
  std::vector<std::string> seen;
  walk(t.path(), [&](const std::string& p, const DirEntry&, const Error& err) {
    // An entry with an error shows as its name followed by the message.
    seen.push_back(filepath::base(p) + (err ? " " + err.message() : ""));
    return WalkAction::Continue;
  });
  ::chmod((t / "locked").c_str(), 0755);
  // Four calls: the root, locked, locked again with its error, and secret. Access to locked was
  // given back before this ASSERT, which may return at once, so that the temporary tree can be
  // removed.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[1], "locked");
  EXPECT_EQ(seen[2], "locked open " + t / "locked" + ": permission denied");
}

TEST(Fs, WorkingDirectoryEnvironmentAndExecutables) {
  TempDir t;
  makeTree(t);
  auto cwd = getwd();
  ASSERT_TRUE(cwd.ok());
  const char* pwd = std::getenv("PWD");
  std::string savedPwd = pwd ? pwd : "";
  // Through a link, $PWD's spelling is kept when it names the same place.
  ASSERT_EQ(::chdir((t / "lndir").c_str()), 0);
  ::setenv("PWD", (t / "lndir").c_str(), 1);
  // The real path ends in b; the answer ends in lndir because PWD names the same directory.
  EXPECT_EQ(*getwd(), t / "lndir");
  ::setenv("PWD", "/", 1);  // stale: ignored
  // With PWD pointing elsewhere the real path is given, without links. abs() below builds on the
  // same directory.
  EXPECT_EQ(*getwd(), *filepath::evalSymlinks(t / "b"));
  EXPECT_EQ(*filepath::abs("c.go"), *filepath::evalSymlinks(t / "b") + "/c.go");
  // An absolute path is only cleaned, so neither x nor y has to exist.
  EXPECT_EQ(*filepath::abs("/x/../y/"), "/y");
  ASSERT_EQ(::chdir(cwd->c_str()), 0);
  if (savedPwd.empty()) {
    ::unsetenv("PWD");
  } else {
    ::setenv("PWD", savedPwd.c_str(), 1);
  }

  ::setenv("KORVANA_FS_TEST", "", 1);
  // lookupEnv tells a variable set to nothing from one that is not set; getenv gives "" for the
  // unset one.
  EXPECT_EQ(lookupEnv("KORVANA_FS_TEST"), std::optional<std::string>(""));
  ::unsetenv("KORVANA_FS_TEST");
  EXPECT_EQ(lookupEnv("KORVANA_FS_TEST"), std::nullopt);
  EXPECT_EQ(getenv("KORVANA_FS_TEST"), "");

  put(t / "run.sh", "#!/bin/sh\n");
  // The contents do not matter: a script without execute permission is not executable.
  EXPECT_FALSE(isExecutable(t / "run.sh"));
  ::chmod((t / "run.sh").c_str(), 0755);
  EXPECT_TRUE(isExecutable(t / "run.sh"));
  // A directory normally has execute bits as well, there meaning permission to enter it, so the
  // file type has to be checked too.
  EXPECT_FALSE(isExecutable(t / "b"));
  EXPECT_FALSE(isExecutable(t / "nope"));
  EXPECT_TRUE(isExecutable("/bin/sh"));
}

TEST(Fs, SameFileAndModTime) {
  TempDir t;
  makeTree(t);
  EXPECT_TRUE(sameFile(*stat(t / "ln"), *stat(t / "a.txt")));
  // lstat gives the link's own identity, which differs from that of the file it points to.
  EXPECT_FALSE(sameFile(*lstat(t / "ln"), *stat(t / "a.txt")));
  EXPECT_FALSE(sameFile(*stat(t / "z.go"), *stat(t / "a.txt")));
  // The system follows lndir before applying "..", so this path ends at b.
  EXPECT_TRUE(sameFile(*stat(t / "lndir/e/.."), *stat(t / "b")));
  // The first entry is the access time, the second the modification time. 1234567890 seconds and
  // 250 nanoseconds make 1234567890000000250, so the nanoseconds must survive.
  struct timespec times[2] = {{1000000000, 5}, {1234567890, 250}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (t / "z.go").c_str(), times, 0), 0);
  EXPECT_EQ(stat(t / "z.go")->modTimeNs, 1234567890000000250LL);
}

TEST(Fs, LargeAndBinaryFiles) {
  TempDir t;
  // 10 << 20 is 10485760 bytes, 10 MiB.
  std::string big(10 << 20, 'x');
  // The very first byte is zero, so code treating the data as a C string would see an empty file.
  // The step is one more than 4096, which moves the zeros to a new offset in each 4096-byte block.
  for (size_t i = 0; i < big.size(); i += 4097) big[i] = '\0';
  put(t / "big", big);
  auto r = readFile(t / "big");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->size(), big.size());
  // Compared as a plain condition, so that a failure does not print megabytes of data.
  EXPECT_TRUE(*r == big);
  EXPECT_EQ(stat(t / "big")->size, int64_t(big.size()));
}

}  // namespace
}  // namespace base
