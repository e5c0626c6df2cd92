/*
 * Reads source files and directories and keeps the results in two maps for reuse. A file is first
 * read up to a fixed number of bytes, and read again whole when its header or leading comments
 * turn out not to end within them. Failures are kept like successes, so a path that failed once is
 * not tried again by the same cache.
 */
#include "gobuild/source_cache.h"

#include "gobuild/fsys.h"

namespace gobuild {

namespace {

// Most headers fit; a file whose imports run past this is read whole.
constexpr size_t headBytes = 16384;

}  // namespace

SourceHead readSourceHead(const std::string& path, bool isGo, int release) {
  SourceHead h;
  h.isGo = isGo;
  bool whole = false;
  auto data = readFileHead(path, headBytes, &whole);
  if (!data.ok()) {
    h.readErr = data.error();
    return h;
  }
  if (isGo) {
    h.go = readGoHeader(*data, path, !whole, release);
    // The second parse starts over on the full text and is told that nothing was cut off.
    if (!h.go.complete) {
      data = readFileHead(path, 0, &whole);
      if (!data.ok()) {
        h.readErr = data.error();
        return h;
      }
      h.go = readGoHeader(*data, path, false, release);
    }
  } else {
    bool needMore;
    h.commentsLen = readLeadingComments(*data, !whole, &needMore);
    if (needMore) {
      data = readFileHead(path, 0, &whole);
      if (!data.ok()) {
        h.readErr = data.error();
        return h;
      }
      h.commentsLen = readLeadingComments(*data, false, &needMore);
    }
  }
  h.content = std::move(*data);
  return h;
}

const base::Result<std::vector<base::DirEntry>>& SourceCache::listing(const std::string& dir) {
  auto it = listings_.find(dir);
  if (it == listings_.end()) it = listings_.emplace(dir, base::readDir(dir)).first;
  return it->second;
}

const SourceHead& SourceCache::head(const std::string& path, bool isGo, int release) {
  auto key = std::make_pair(release, path);
  auto it = heads_.find(key);
  // The key holds no isGo, so a path must be asked for with the same isGo each time. Map nodes do
  // not move, so references handed out earlier stay valid.
  if (it == heads_.end()) it = heads_.emplace(std::move(key), readSourceHead(path, isGo, release)).first;
  return it->second;
}

}  // namespace gobuild
