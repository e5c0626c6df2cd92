/*
 * Relates, resolves and matches slash-separated paths. rel compares cleaned text, while abs,
 * evalSymlinks and glob also ask the file system. glob matches the last element of a pattern
 * through globIn and calls itself for the directory part when that holds wildcards too.
 */
#include "base/filepath.h"

#include <algorithm>

#include "base/fs.h"
#include "base/goroot.h"

namespace base::filepath {
namespace {

// Runs of slashes give no empty elements, so "/a//b" yields "a" and "b". The views point into p,
// which must outlive them.
std::vector<std::string_view> elements(std::string_view p) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < p.size()) {
    if (p[i] == '/') {
      i++;
      continue;
    }
    size_t j = p.find('/', i);
    if (j == std::string_view::npos) j = p.size();
    out.push_back(p.substr(i, j - i));
    i = j;
  }
  return out;
}

bool hasMeta(std::string_view p) { return p.find_first_of("*?[\\") != std::string_view::npos; }

// Glob's view of a directory part: "." for none, the root kept, else
// without its trailing slash.
std::string cleanGlobPath(std::string_view p) {
  if (p.empty()) return ".";
  if (p == "/") return "/";
  return std::string(p.substr(0, p.size() - 1));
}

Error globIn(const std::string& dir, std::string_view pattern, std::vector<std::string>& out) {
  auto fi = stat(dir);
  if (!fi.ok() || !fi->isDir()) return {};
  auto names = readDirNames(dir);
  if (!names.ok()) return {};
  for (const std::string& n : *names) {
    auto m = match(pattern, n);
    if (!m.ok()) return m.error();
    if (*m) out.push_back(join(dir, n));
  }
  return {};
}

}  // namespace

Result<std::string> rel(std::string_view basePath, std::string_view targetPath) {
  std::string b = clean(basePath), t = clean(targetPath);
  if (b == t) return std::string(".");
  // An empty base has no elements to climb out of, so "." to "a/b" gives "a/b".
  if (b == ".") b.clear();
  auto cannot = [&] {
    return Error("Rel: can't make " + std::string(targetPath) + " relative to " + std::string(basePath));
  };
  bool bAbs = !b.empty() && b[0] == '/', tAbs = !t.empty() && t[0] == '/';
  if (bAbs != tAbs) return cannot();
  std::vector<std::string_view> be = elements(b), te = elements(t);
  // Up to Go 1.19 a target "." was kept as an element ("a" to "." gave
  // "../."); later releases take it as no element ("..").
  if (t == "." && goroot::minorInUse() > 19) te.clear();
  size_t common = 0;
  while (common < be.size() && common < te.size() && be[common] == te[common]) common++;
  // Climbing out of a ".." of the base cannot be expressed.
  if (common < be.size() && be[common] == "..") return cannot();
  std::string out;
  // One ".." for each base element past the common part, then the rest of the target: "a/b" to
  // "a/c/d" gives "../c/d".
  for (size_t k = common; k < be.size(); k++) {
    if (!out.empty()) out += '/';
    out += "..";
  }
  for (size_t k = common; k < te.size(); k++) {
    if (!out.empty()) out += '/';
    out += te[k];
  }
  return out;
}

Result<std::string> abs(std::string_view p) {
  if (isAbs(p)) return clean(p);
  auto wd = getwd();
  if (!wd.ok()) return wd.error();
  return join(*wd, p);
}

std::vector<std::string> splitList(std::string_view list) {
  std::vector<std::string> out;
  if (list.empty()) return out;
  size_t start = 0;
  while (true) {
    size_t i = list.find(ListSeparator, start);
    if (i == std::string_view::npos) {
      // The piece after the last separator counts even when empty, so "a:" gives "a" and "".
      out.emplace_back(list.substr(start));
      return out;
    }
    out.emplace_back(list.substr(start, i - start));
    start = i + 1;
  }
}

// Walks the path element by element: dest is the resolved prefix and rest, from i on, the text
// still to walk. A link is not added to dest; its target is put in front of the remaining text, so
// a relative target continues from the link's directory and links within it are resolved too.
Result<std::string> evalSymlinks(std::string_view p) {
  std::string dest;  // resolved so far
  std::string rest(p);
  bool rooted = isAbs(p);
  if (rooted) dest = "/";
  int links = 0;
  size_t i = 0;
  while (i < rest.size()) {
    if (rest[i] == '/') {
      i++;
      continue;
    }
    size_t j = rest.find('/', i);
    if (j == std::string::npos) j = rest.size();
    std::string elem = rest.substr(i, j - i);
    i = j;
    if (elem == ".") continue;
    if (elem == "..") {
      // Back up one resolved element when there is one to drop.
      size_t cut = dest.rfind('/');
      std::string last = cut == std::string::npos ? dest : dest.substr(cut + 1);
      if (dest.empty() || last == "..") {
        if (!dest.empty()) dest += '/';
        dest += "..";
      } else if (dest != "/") {
        // Drops the last element: "a" becomes "", "/a" becomes "/" and "a/b" becomes "a". At "/"
        // there is nothing above, so ".." has no effect.
        dest = cut == std::string::npos ? "" : cut == 0 ? "/" : dest.substr(0, cut);
      }
      continue;
    }
    std::string next = dest.empty() ? elem : dest == "/" ? "/" + elem : dest + "/" + elem;
    auto fi = lstat(next);
    if (!fi.ok()) return fi.error();
    if (!fi->isSymlink()) {
      // A file may only come last; even a slash after it is an error.
      if (!fi->isDir() && i < rest.size()) return Error(errnoText(ENOTDIR));  // bare, as Go
      dest = next;
      continue;
    }
    // Ends cycles such as a link to itself: the 256th link followed fails.
    if (++links > 255) return Error("EvalSymlinks: too many links");
    auto target = readLink(next);
    if (!target.ok()) return target.error();
    // Continue with the link's target in front of what is left.
    rest = *target + rest.substr(i);
    i = 0;
    if (isAbs(*target)) dest = "/";
  }
  return clean(dest.empty() ? "." : dest);
}

Result<bool> match(std::string_view pattern, std::string_view name) {
  return path::detail::match(pattern, name, Separator, false);
}

Result<std::vector<std::string>> glob(std::string_view pattern) {
  std::vector<std::string> out;
  // Check the pattern once, so a bad one fails even without candidates.
  if (auto m = match(pattern, ""); !m.ok()) return m.error();
  if (!hasMeta(pattern)) {
    // lstat does not follow links, so a dangling one still counts as existing.
    if (lstat(std::string(pattern)).ok()) out.emplace_back(pattern);
    return out;
  }
  path::Split s = split(pattern);
  std::string dirPart = cleanGlobPath(s.dir);
  if (!hasMeta(dirPart)) {
    if (Error e = globIn(dirPart, s.file, out)) return e;
    return out;
  }
  // Each recursion needs a shorter pattern, or it would not end.
  if (dirPart == pattern) return Error("syntax error in pattern");
  auto dirs = glob(dirPart);
  if (!dirs.ok()) return dirs.error();
  for (const std::string& d : *dirs) {
    if (Error e = globIn(d, s.file, out)) return e;
  }
  return out;
}

}  // namespace base::filepath
