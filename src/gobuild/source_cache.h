// What a directory's files say whatever the build context: the directory's
// listing and each source file's head (package clause, imports with their
// comments, build lines, cgo directives in the import comments), read once.
// Every context that describes the directory evaluates its own constraints
// over the same heads, so a process describing a tree for several contexts
// reads each file once. The files are taken not to change while the cache
// lives.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/fs.h"
#include "gobuild/header.h"

namespace gobuild {

// A source file's head as read, before any build context looks at it.
struct SourceHead {
  // Opening or reading the file failed.
  base::Error readErr;
  // The bytes read: the whole header at least.
  std::string content;
  bool isGo = false;
  // For a Go file: its package clause and imports.
  GoFileHeader go;
  // For another source file: the length of its leading comments, or the
  // reason they cannot be read.
  base::Result<size_t> commentsLen = size_t(0);
};

// Reads the head of the file at path; release (N of go1.N) selects the
// header rules of that toolchain.
SourceHead readSourceHead(const std::string& path, bool isGo, int release);

class SourceCache {
 public:
  const base::Result<std::vector<base::DirEntry>>& listing(const std::string& dir);
  const SourceHead& head(const std::string& path, bool isGo, int release);

 private:
  std::map<std::string, base::Result<std::vector<base::DirEntry>>, std::less<>> listings_;
  std::map<std::pair<int, std::string>, SourceHead> heads_;
};

}  // namespace gobuild
