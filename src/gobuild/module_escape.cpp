/*
 * Escapes module paths and versions, reverses that for paths, and parses and orders semantic
 * versions. parse validates a version and splits it into views; isSemver reports only whether that
 * worked, while compareSemver compares the parts in turn. moduleCacheDir joins the escaped path
 * and version into a directory name. No state is kept between calls.
 */
#include "gobuild/module_escape.h"

#include "base/strings.h"

#include "base/filepath.h"

namespace gobuild {

namespace {

base::Result<std::string> escapeString(std::string_view s, std::string_view what) {
  std::string out;
  for (char c : s) {
    // A literal '!' could not be told from the mark put before a lowered letter, so it is refused.
    if (c == '!') return base::Error("invalid " + std::string(what) + " \"" + std::string(s) + "\": '!' not allowed");
    if (c >= 'A' && c <= 'Z') {
      out += '!';
      out += char(c - 'A' + 'a');
    } else {
      out += c;
    }
  }
  return out;
}

// The views point into the string given to parse, which must outlive them, or at the literal "0".
// They are meaningful only when ok is true.
struct Parsed {
  std::string_view major, minor, patch, pre;
  bool ok = false;
};

bool isNum(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  // 0 passes and 01 does not; compareNum relies on this.
  return s.size() == 1 || s[0] != '0';
}

bool isIdentChars(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-')) return false;
  return true;
}

// Checks each dot-separated identifier; an empty one, as in a..b or after a trailing dot, fails.
// numbersCanonical also refuses all-digit identifiers with leading zeros: rc.01 fails as a
// prerelease but passes as build metadata.
bool goodDotted(std::string_view s, bool numbersCanonical) {
  size_t start = 0;
  while (true) {
    size_t dot = s.find('.', start);
    std::string_view part = s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (!isIdentChars(part)) return false;
    if (numbersCanonical && part.find_first_not_of("0123456789") == std::string_view::npos && !isNum(part))
      return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

Parsed parse(std::string_view v) {
  Parsed p;
  if (v.size() < 2 || v[0] != 'v') return p;
  v.remove_prefix(1);
  // Build metadata is cut off first because it may hold dashes itself: in v1.2.3+a-b the dash
  // starts no prerelease.
  size_t plus = v.find('+');
  if (plus != std::string_view::npos) {
    if (!goodDotted(v.substr(plus + 1), false)) return p;
    v = v.substr(0, plus);
  }
  size_t dash = v.find('-');
  if (dash != std::string_view::npos) {
    p.pre = v.substr(dash + 1);
    if (!goodDotted(p.pre, true)) return p;
    v = v.substr(0, dash);
  }
  std::string_view parts[3];
  int n = 0;
  size_t start = 0;
  while (n < 3) {
    size_t dot = v.find('.', start);
    parts[n++] = v.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
    if (n == 3) return p;  // a fourth part
  }
  for (int i = 0; i < n; i++)
    if (!isNum(parts[i])) return p;
  // Shorthands like v1 or v1.2 take no prerelease.
  if (n < 3 && dash != std::string_view::npos) return p;
  p.major = parts[0];
  // Missing parts count as zero, so v1 and v1.0.0 compare equal.
  p.minor = n > 1 ? parts[1] : "0";
  p.patch = n > 2 ? parts[2] : "0";
  p.ok = true;
  return p;
}

// Compares digit strings without converting them, so long numbers cannot overflow. With no leading
// zeros the longer one is larger: 10 beats 9 by size, 12 beats 11 by bytes.
int compareNum(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a < b ? -1 : (a > b ? 1 : 0);
}

// Goes through the identifiers in pairs: numbers by value, a number before a word, words by bytes.
int comparePre(std::string_view a, std::string_view b) {
  if (a == b) return 0;
  if (a.empty()) return 1;  // a release sorts after its prereleases
  if (b.empty()) return -1;
  while (!a.empty() && !b.empty()) {
    size_t da = a.find('.'), db = b.find('.');
    std::string_view pa = a.substr(0, da), pb = b.substr(0, db);
    a = da == std::string_view::npos ? std::string_view() : a.substr(da + 1);
    b = db == std::string_view::npos ? std::string_view() : b.substr(db + 1);
    bool na = isNum(pa), nb = isNum(pb);
    int c = 0;
    if (na && nb) c = compareNum(pa, pb);
    else if (na) c = -1;
    else if (nb) c = 1;
    else c = pa < pb ? -1 : (pa > pb ? 1 : 0);
    if (c != 0) return c;
    // The identifiers so far are equal and one side has run out, which sorts first: rc.1 comes
    // before rc.1.1.
    if (a.empty() != b.empty()) return a.empty() ? -1 : 1;
  }
  return 0;
}

}  // namespace

base::Result<std::string> escapeModulePath(std::string_view path) { return escapeString(path, "module path"); }

base::Result<std::string> escapeModuleVersion(std::string_view version) {
  return escapeString(version, "module version");
}

base::Result<std::string> unescapeModulePath(std::string_view escaped) {
  std::string out;
  for (size_t i = 0; i < escaped.size(); i++) {
    char c = escaped[i];
    if (c >= 'A' && c <= 'Z') return base::Error("invalid escaped module path \"" + std::string(escaped) + "\"");
    if (c == '!') {
      if (i + 1 >= escaped.size() || escaped[i + 1] < 'a' || escaped[i + 1] > 'z')
        return base::Error("invalid escaped module path \"" + std::string(escaped) + "\"");
      // Consumes the letter after the mark as well, so !azure gives Azure.
      out += char(escaped[++i] - 'a' + 'A');
      continue;
    }
    out += c;
  }
  return out;
}

bool isSemver(std::string_view v) { return parse(v).ok; }

int compareSemver(std::string_view a, std::string_view b) {
  Parsed pa = parse(a), pb = parse(b);
  if (!pa.ok || !pb.ok) {
    if (pa.ok != pb.ok) return pa.ok ? 1 : -1;
    return a < b ? -1 : (a > b ? 1 : 0);
  }
  if (int c = compareNum(pa.major, pb.major)) return c;
  if (int c = compareNum(pa.minor, pb.minor)) return c;
  if (int c = compareNum(pa.patch, pb.patch)) return c;
  return comparePre(pa.pre, pb.pre);
}

base::Result<std::string> moduleCacheDir(const std::string& cache, std::string_view path, std::string_view version) {
  auto p = escapeModulePath(path);
  if (!p.ok()) return p.error();
  auto v = escapeModuleVersion(version);
  if (!v.ok()) return v.error();
  // A slash in the version would add a directory level.
  if (base::contains(*v, "/")) return base::Error("invalid module version \"" + std::string(version) + "\"");
  return base::filepath::join(cache, *p + "@" + *v);
}

// Without a slash, find gives npos and the whole path is the first element. fmt and net/http
// qualify, example.com/x does not.
bool isStandardImportPath(std::string_view path) {
  std::string_view first = path.substr(0, path.find('/'));
  return first.find('.') == std::string_view::npos;
}

}  // namespace gobuild
