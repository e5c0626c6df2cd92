#include "gobuild/synopsis.h"

#include <set>

#include "base/filepath.h"
#include "base/fs.h"
#include "base/goroot.h"
#include "base/strings.h"
#include "base/unicode.h"
#include "base/utf8.h"

namespace gobuild {

namespace {

// Where the first sentence ends: before the blank after a period, unless the
// period closes a lone capital initial ("J. Smith"); or after a full-width
// full stop.
size_t firstSentenceLen(std::string_view s) {
  base::rune ppp = 0, pp = 0, p = 0;
  for (size_t i = 0; i < s.size();) {
    auto [q, n] = base::utf8::decodeRune(s, i);
    if (q == '\n' || q == '\r' || q == '\t') q = ' ';
    if (q == ' ' && p == '.' && (!base::unicode::isUpper(pp) || base::unicode::isUpper(ppp))) return i;
    if (p == 0x3002 || p == 0xFF0E) return i;
    ppp = pp;
    pp = p;
    p = q;
    i += static_cast<size_t>(n);
  }
  return s.size();
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The standard packages whose path is one element: the directories of the
// Go root's src holding Go files, but for the builtin pseudo-package.
const std::set<std::string, std::less<>>& topLevelStandard() {
  static const std::set<std::string, std::less<>> names = [] {
    std::set<std::string, std::less<>> out;
    std::string src = base::filepath::join(base::goroot::inUse(), "src");
    auto dirs = base::readDir(src);
    if (!dirs.ok()) return out;
    for (const base::DirEntry& d : *dirs) {
      if (!d.isDir() || d.name == "builtin") continue;
      auto files = base::readDir(base::filepath::join(src, d.name));
      if (!files.ok()) continue;
      for (const base::DirEntry& f : *files) {
        if (!f.isDir() && base::hasSuffix(f.name, ".go") && !base::hasSuffix(f.name, "_test.go")) {
          out.insert(d.name);
          break;
        }
      }
    }
    return out;
  }();
  return names;
}

bool isExportedIdent(std::string_view s) {
  if (s.empty()) return false;
  auto [first, n] = base::utf8::decodeRune(s, 0);
  if (!base::unicode::isUpper(first)) return false;
  for (size_t i = static_cast<size_t>(n); i < s.size();) {
    auto [r, w] = base::utf8::decodeRune(s, i);
    if (r != '_' && !base::unicode::isLetter(r) && !base::unicode::isDigit(r)) return false;
    i += static_cast<size_t>(w);
  }
  return true;
}

// An import path as doc links name one: with a slash, elements of ASCII
// letters, digits and "-_.~+" that neither begin nor end with a dot nor
// hold "..", else a standard package of one element.
bool isLinkPackage(std::string_view path) {
  if (path.find('/') == std::string_view::npos) return topLevelStandard().count(path) > 0;
  for (std::string_view e : base::split(path, "/")) {
    if (e.empty() || e.front() == '.' || e.back() == '.' || base::contains(e, "..")) return false;
    for (char c : e) {
      bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                c == '.' || c == '~' || c == '+';
      if (!ok) return false;
    }
  }
  return true;
}

// Whether the text between brackets is a doc link to another package or
// one of its names: [pkg], [pkg.Name] or [pkg.Name.Name], with an optional
// leading "*". Names of the package itself are no links here, since the
// synopsis knows none.
bool isDocLink(std::string_view s) {
  if (base::hasPrefix(s, "*")) s.remove_prefix(1);
  size_t slash = s.rfind('/');
  size_t from = slash == std::string_view::npos ? 0 : slash + 1;
  // Try the package path with none, one or two trailing names.
  std::string_view path = s;
  for (int names = 0;; names++) {
    if (isLinkPackage(path)) return true;
    size_t dot = path.rfind('.');
    if (names == 2 || dot == std::string_view::npos || dot < from || !isExportedIdent(path.substr(dot + 1)))
      return false;
    path = path.substr(0, dot);
  }
}

bool isWordRune(base::rune r) { return base::unicode::isLetter(r) || base::unicode::isDigit(r); }

// Doc links print as their text without the brackets.
std::string renderDocLinks(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    size_t open = text.find('[', i);
    if (open == std::string_view::npos) break;
    size_t close = text.find(']', open + 1);
    if (close == std::string_view::npos) break;
    std::string_view inner = text.substr(open + 1, close - open - 1);
    // The brackets must not touch a letter or digit outside.
    bool before = open == 0 || !isWordRune(base::utf8::decodeLastRune(text.substr(0, open)).r);
    bool after = close + 1 >= text.size() || !isWordRune(base::utf8::decodeRune(text, close + 1).r);
    if (inner.find('[') != std::string_view::npos || !before || !after || !isDocLink(inner)) {
      out.append(text.substr(i, open + 1 - i));
      i = open + 1;
      continue;
    }
    out.append(text.substr(i, open - i));
    out.append(inner);
    i = close + 1;
  }
  out.append(text.substr(i));
  return out;
}

}  // namespace

std::string Synopsis(std::string_view text) {
  std::string rendered = text.find('[') == std::string_view::npos ? std::string(text) : renderDocLinks(text);
  text = rendered;
  text = text.substr(0, firstSentenceLen(text));
  std::string out;
  bool pendingSpace = false;
  for (char c : text) {
    if (isBlank(c)) {
      pendingSpace = !out.empty();
      continue;
    }
    if (pendingSpace) out += ' ';
    pendingSpace = false;
    out += c;
  }
  std::string lower = base::toLower(out);
  for (std::string_view prefix : {"copyright", "all rights", "author"}) {
    if (base::hasPrefix(lower, prefix)) return "";
  }
  return out;
}

}  // namespace gobuild
