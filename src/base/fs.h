// File-system access with Go's os semantics and error texts
// ("open NAME: no such file or directory"), which commands print as they
// are.  Paths are passed as given; nothing is cached.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace base {

enum class FileType { Regular, Dir, Symlink, NamedPipe, Socket, Device, CharDevice, Unknown };

struct FileInfo {
  std::string name;  // the last element of the path
  int64_t size = 0;
  uint32_t perm = 0;  // permission bits, with setuid, setgid and sticky
  FileType type = FileType::Unknown;
  int64_t modTimeNs = 0;  // since the Unix epoch
  uint64_t dev = 0, ino = 0;

  bool isDir() const { return type == FileType::Dir; }
  bool isRegular() const { return type == FileType::Regular; }
  bool isSymlink() const { return type == FileType::Symlink; }
};

// A directory entry; its type is the entry's own (a link is a Symlink).
struct DirEntry {
  std::string name;
  FileType type = FileType::Unknown;

  bool isDir() const { return type == FileType::Dir; }
  bool isRegular() const { return type == FileType::Regular; }
  bool isSymlink() const { return type == FileType::Symlink; }
};

// How a path was looked at: through links (stat, a file read) or not
// (lstat, readlink), or a directory listed.
enum class Look { Follow, NoFollow, List };

// Told of every path that the reading functions below look at (readFile,
// readDir, stat, lstat, readLink, exists, isDir, isExecutable), while it
// is set: what code computed from the file system can be checked later by
// looking at those paths again.
class FsObserver {
 public:
  virtual ~FsObserver() = default;
  virtual void looked(const std::string& path, Look how) = 0;
};
// Sets the observer for the whole process (nullptr: none); returns the one
// set before.
FsObserver* setFsObserver(FsObserver* o);
// Tells the observer of a path read by other means.
void lookedAt(const std::string& path, Look how = Look::Follow);

// The text of an errno value as Go prints it ("no such file or directory").
std::string errnoText(int errnum);
// "op path: reason", as Go's PathError prints.
Error pathError(std::string_view op, std::string_view path, int errnum);

Result<std::string> readFile(const std::string& path);
// All of standard input; name stands for it in errors ("read <name>: ...").
Result<std::string> readStdin(std::string_view name);
// Creates or truncates path (new files get perm) and writes data.
Error writeFile(const std::string& path, std::string_view data, uint32_t perm = 0644);
// Writes data to a temporary file beside path and renames it over path,
// so readers see the old or the new contents, never a part; an existing
// file's permission bits are kept.
Error writeFileAtomic(const std::string& path, std::string_view data, uint32_t perm = 0644);

// The entries of a directory sorted by name, without "." and "..".
Result<std::vector<DirEntry>> readDir(const std::string& path);
Result<std::vector<std::string>> readDirNames(const std::string& path);

Result<FileInfo> stat(const std::string& path);
Result<FileInfo> lstat(const std::string& path);
Result<std::string> readLink(const std::string& path);
bool exists(const std::string& path);  // stat succeeds
// The same file (device and inode), as two stats found it.
inline bool sameFile(const FileInfo& a, const FileInfo& b) { return a.dev == b.dev && a.ino == b.ino; }
bool isDir(const std::string& path);   // stat succeeds and is a directory

Error mkdir(const std::string& path, uint32_t perm = 0777);
// Creates path and any missing parents; success when it is a directory.
Error mkdirAll(const std::string& path, uint32_t perm = 0777);
Error remove(const std::string& path);
// Removes path and everything below it; success when it is not there.
Error removeAll(const std::string& path);
Error rename(const std::string& from, const std::string& to);

// A new empty file (or directory) in dir (the temporary directory when
// empty) named by pattern with its last '*' replaced by a random string
// (appended when there is none); returns its path.
Result<std::string> createTemp(const std::string& dir, std::string_view pattern);
Result<std::string> mkdirTemp(const std::string& dir, std::string_view pattern);
std::string tempDir();  // $TMPDIR or /tmp

Result<std::string> getwd();
// A regular file (after links) with an execute bit set.
bool isExecutable(const std::string& path);

std::string getenv(const std::string& name);  // "" when unset
std::optional<std::string> lookupEnv(const std::string& name);

// What a walk callback tells the walk to do next.
enum class WalkAction {
  Continue,
  SkipDir,  // for a directory: do not enter it; for a file: skip its siblings
  Stop,     // end the walk
};

// Called for the root and every entry below it, in lexical order, with
// the path (root joined with the names) and the entry.  When err is set the
// entry could not be read: for the root, entry's type is Unknown; for a
// directory, the callback already saw it and is now told it cannot be
// listed.
using WalkFn = std::function<WalkAction(const std::string& path, const DirEntry& entry,
                                        const Error& err)>;

// Walks the tree at root.  A root that is a link to a directory is
// entered; links below the root are reported and not followed.
void walk(const std::string& root, const WalkFn& fn);

}  // namespace base
