/*
 * Works on paths as plain text, with one cleaning routine and one pattern matcher that take the
 * separator as a parameter; the public functions pass a slash. The matcher cuts a pattern into
 * chunks at its stars, matches each chunk at a fixed place in the name, and slides a chunk forward
 * only when a star precedes it. A malformed pattern comes back as an error, separate from a plain
 * mismatch.
 */
#include "base/path.h"

#include "base/utf8.h"

namespace base::path {
namespace detail {

// Builds the result element by element, with out always holding a cleaned prefix. "a/../../b" goes
// "a", "", "..", "../b", while "/../a" gives "/a" because a rooted path has nothing above it.
std::string clean(std::string_view p, char sep) {
  if (p.empty()) return ".";
  bool rooted = p[0] == sep;
  std::string out;
  out.reserve(p.size());
  if (rooted) out.push_back(sep);
  // Where ".." may back up to: past the root slash, or past kept ".." elements.
  size_t floor = out.size();
  size_t i = 0, n = p.size();
  while (i < n) {
    if (p[i] == sep) {
      i++;
      continue;
    }
    size_t j = i;
    while (j < n && p[j] != sep) j++;
    std::string_view elem = p.substr(i, j - i);
    i = j;
    if (elem == ".") continue;
    if (elem == "..") {
      // From "../a" with floor 2, k moves from 4 to 3 at the slash, then to 2, leaving "..". The
      // floor stops a later ".." from eating one that was kept.
      if (out.size() > floor) {
        // Drop the last element and its separator.
        size_t k = out.size();
        while (k > floor && out[k - 1] != sep) k--;
        if (k > floor) k--;
        out.resize(k);
      } else if (!rooted) {
        if (!out.empty()) out.push_back(sep);
        out += "..";
        floor = out.size();
      }
      continue;
    }
    // A rooted result of size 1 is just the root slash, which already separates.
    if (out.size() > (rooted ? 1u : 0u)) out.push_back(sep);
    out += elem;
  }
  if (out.empty()) return ".";
  return out;
}

namespace {

Error badPattern() { return Error("syntax error in pattern"); }

// The next chunk of the pattern: a run of stars (any number, as one) then
// the literal/class part up to the next star.
struct Chunk {
  bool star;
  std::string_view chunk, rest;
};

// "*a*b" yields star, chunk "a" and rest "*b". A star inside brackets or after an escape is
// literal and does not end the chunk.
Chunk scanChunk(std::string_view pattern, char sep) {
  bool star = false;
  while (!pattern.empty() && pattern[0] == '*') {
    pattern.remove_prefix(1);
    star = true;
  }
  bool inRange = false;
  size_t i = 0;
  for (; i < pattern.size(); i++) {
    char c = pattern[i];
    if (c == '\\' && sep != '\\') {
      if (i + 1 < pattern.size()) i++;
    } else if (c == '[') {
      inRange = true;
    } else if (c == ']') {
      inRange = false;
    } else if (c == '*' && !inRange) {
      break;
    }
  }
  return {star, pattern.substr(0, i), pattern.substr(i)};
}

struct Esc {
  rune r;
  std::string_view rest;
  bool ok;
};

// Reads one class member, escaped or plain. A bare '-' or ']' cannot stand here, so "[]a]" is
// malformed.
Esc getEsc(std::string_view chunk, char sep) {
  if (chunk.empty() || chunk[0] == '-' || chunk[0] == ']') return {0, chunk, false};
  if (chunk[0] == '\\' && sep != '\\') {
    chunk.remove_prefix(1);
    if (chunk.empty()) return {0, chunk, false};
  }
  utf8::Decoded d = utf8::decodeRune(chunk);
  if (d.r == utf8::RuneError && d.size == 1) return {0, chunk, false};
  chunk.remove_prefix(size_t(d.size));
  // A class still needs its ']', so running out after a member is an error. Callers may therefore
  // read rest[0] whenever ok is true.
  if (chunk.empty()) return {d.r, chunk, false};
  return {d.r, chunk, true};
}

struct Matched {
  std::string_view rest;
  bool ok;
  bool bad;  // malformed pattern
};

// Matches chunk against the start of s.  Once a mismatch is known the rest
// of the chunk is still scanned, so a bad pattern is reported regardless.
Matched matchChunk(std::string_view chunk, std::string_view s, char sep) {
  bool failed = false;
  while (!chunk.empty()) {
    // From here on s is no longer read, which keeps the s[0] accesses below within bounds.
    if (!failed && s.empty()) failed = true;
    switch (chunk[0]) {
      case '[': {
        rune r = 0;
        if (!failed) {
          utf8::Decoded d = utf8::decodeRune(s);
          r = d.r;
          s.remove_prefix(size_t(d.size));
        }
        chunk.remove_prefix(1);
        bool negated = false;
        if (!chunk.empty() && chunk[0] == '^') {
          negated = true;
          chunk.remove_prefix(1);
        }
        bool match = false;
        int nrange = 0;
        while (true) {
          // The closing bracket counts only after at least one member; an empty class falls
          // through to getEsc and is rejected.
          if (!chunk.empty() && chunk[0] == ']' && nrange > 0) {
            chunk.remove_prefix(1);
            break;
          }
          Esc lo = getEsc(chunk, sep);
          if (!lo.ok) return {{}, false, true};
          chunk = lo.rest;
          rune hi = lo.r;
          if (chunk[0] == '-') {
            Esc h = getEsc(chunk.substr(1), sep);
            if (!h.ok) return {{}, false, true};
            hi = h.r;
            chunk = h.rest;
          }
          if (lo.r <= r && r <= hi) match = true;
          nrange++;
        }
        // A mismatch either way: no member matched in a plain class, or one did in a negated
        // class.
        if (match == negated) failed = true;
        break;
      }
      case '?':
        if (!failed) {
          if (s[0] == sep) failed = true;
          utf8::Decoded d = utf8::decodeRune(s);
          s.remove_prefix(size_t(d.size));
        }
        chunk.remove_prefix(1);
        break;
      case '\\':
        if (sep != '\\') {
          chunk.remove_prefix(1);
          if (chunk.empty()) return {{}, false, true};
        }
        [[fallthrough]];
      default:
        if (!failed) {
          if (chunk[0] != s[0]) failed = true;
          s.remove_prefix(1);
        }
        chunk.remove_prefix(1);
        break;
    }
  }
  if (failed) return {{}, false, false};
  return {s, true, false};
}

}  // namespace

// For "a*c" and "abc", chunk "a" leaves "bc"; chunk "c" fails there, the star absorbs "b", and "c"
// then uses up the name.
Result<bool> match(std::string_view pattern, std::string_view name, char sep, bool checkRest) {
  while (!pattern.empty()) {
    Chunk c = scanChunk(pattern, sep);
    pattern = c.rest;
    if (c.star && c.chunk.empty()) {
      // A trailing star matches the rest unless it holds a separator.
      return name.find(sep) == std::string_view::npos;
    }
    Matched m = matchChunk(c.chunk, name, sep);
    if (m.bad) return badPattern();
    // A chunk matching all of name is done, unless more pattern follows.
    if (m.ok && (m.rest.empty() || !pattern.empty())) {
      name = m.rest;
      continue;
    }
    if (c.star) {
      // Let the star absorb more, never a separator.
      bool found = false;
      // The zero-length star was tried above, so this starts by absorbing one byte. Stopping at a
      // separator keeps the star within one element.
      for (size_t i = 0; i < name.size() && name[i] != sep; i++) {
        Matched t = matchChunk(c.chunk, name.substr(i + 1), sep);
        if (t.bad) return badPattern();
        if (t.ok) {
          // The last chunk must end the name: "*b" on "abb" matches the first "b" with one left
          // over, so the search goes on to the second.
          if (pattern.empty() && !t.rest.empty()) continue;
          name = t.rest;
          found = true;
          break;
        }
      }
      if (found) continue;
    }
    // No match: still report a malformed remainder of the pattern.
    while (checkRest && !pattern.empty()) {
      Chunk r = scanChunk(pattern, sep);
      pattern = r.rest;
      // An empty name fails at once, so the chunk is scanned for syntax alone.
      if (matchChunk(r.chunk, "", sep).bad) return badPattern();
    }
    return false;
  }
  return name.empty();
}

}  // namespace detail

std::string clean(std::string_view p) { return detail::clean(p, '/'); }

std::string join(std::initializer_list<std::string_view> elems) {
  std::string out;
  bool any = false;
  for (std::string_view e : elems) {
    // Skipping empty elements keeps join("", "a") at "a"; a slash added for the empty one would
    // make it rooted.
    if (e.empty()) continue;
    if (any) out.push_back('/');
    out += e;
    any = true;
  }
  if (!any) return "";
  return clean(out);
}

// "a/b/c.go" gives "a/b/" and "c.go". Both views point into p, so they must not outlive its text.
Split split(std::string_view p) {
  size_t i = p.rfind('/');
  size_t cut = i == std::string_view::npos ? 0 : i + 1;
  return {p.substr(0, cut), p.substr(cut)};
}

std::string base(std::string_view p) {
  if (p.empty()) return ".";
  while (!p.empty() && p.back() == '/') p.remove_suffix(1);
  if (p.empty()) return "/";
  size_t i = p.rfind('/');
  if (i != std::string_view::npos) p.remove_prefix(i + 1);
  return std::string(p);
}

// A trailing slash leaves the file part empty, so "a/b/" gives "a/b", not "a".
std::string dir(std::string_view p) { return clean(split(p).dir); }

std::string_view ext(std::string_view p) {
  // Scanning backwards stops at the last slash, so "a.d/c" has no suffix and "x.tar.gz" gives
  // ".gz".
  for (size_t i = p.size(); i > 0 && p[i - 1] != '/'; i--) {
    if (p[i - 1] == '.') return p.substr(i - 1);
  }
  return {};
}

bool isAbs(std::string_view p) { return !p.empty() && p[0] == '/'; }

Result<bool> match(std::string_view pattern, std::string_view name) {
  return detail::match(pattern, name, '/', true);
}

}  // namespace base::path
