/*
 * Searches, trims, splits, folds and rewrites UTF-8 text held in string views. Most rune-wise work
 * steps through the text by the width runeAt reports, so an invalid byte is seen as U+FFFD and
 * passed one byte at a time. The split calls share genSplit, the case mappings share mapRunes, and
 * the cutset trims go through trimLeftFunc and trimRightFunc to indexRune. Trimming and splitting
 * return views, so the caller must keep the argument's bytes alive; the mapping and replacing
 * functions build new strings.
 */
#include "base/strings.h"

#include <algorithm>

#include "base/goroot.h"
#include "base/unicode.h"

namespace base {
namespace {

constexpr auto npos = std::string_view::npos;

// Turns npos into the -1 that the index functions promise.
ptrdiff_t pos(size_t p) { return p == npos ? -1 : ptrdiff_t(p); }

// The rune at i and its width, ASCII without a decode.
utf8::Decoded runeAt(std::string_view s, size_t i) {
  // i must be below s.size(), as s[i] is not checked. The cast matters where char is signed: byte
  // 0xC3 would otherwise be negative and pass as ASCII.
  auto b = static_cast<unsigned char>(s[i]);
  if (b < utf8::RuneSelf) return {b, 1};
  return utf8::decodeRune(s, i);
}

// An invalid byte reaches this as U+FFFD, and so matches a cutset holding either U+FFFD or an
// invalid byte.
bool inCutset(std::string_view cutset, rune r) { return containsRune(cutset, r); }

using MapFn = rune (*)(rune);

std::string mapRunes(std::string_view s, MapFn f) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    utf8::Decoded d = runeAt(s, i);
    if (d.r < utf8::RuneSelf) {
      // The result is stored as one byte, so f must map ASCII to ASCII.
      out.push_back(static_cast<char>(f(d.r)));
    } else {
      // The output can outgrow the reserve: one invalid byte becomes the three bytes of U+FFFD.
      utf8::encodeRune(out, f(d.r));
    }
    i += size_t(d.size);
  }
  return out;
}

// split and splitAfter: keep is how much of sep stays with the piece
// before it.
std::vector<std::string_view> genSplit(std::string_view s, std::string_view sep, size_t keep,
                                       int n) {
  // The pieces are views into s, apart from kRuneError, which is static and so outlives the call.
  std::vector<std::string_view> out;
  if (n == 0) return out;
  if (sep.empty()) {
    // One piece per rune. Up to Go 1.19 an invalid byte became a U+FFFD
    // piece, except in the last piece, which is the rest as it is; later
    // releases keep the byte.
    static constexpr std::string_view kRuneError = "\xEF\xBF\xBD";
    size_t runes = utf8::runeCount(s);
    out.reserve(n > 0 ? std::min(runes, size_t(n)) : runes);
    for (size_t i = 0; i < s.size();) {
      utf8::Decoded d = runeAt(s, i);
      size_t w = size_t(d.size);
      // The last permitted piece, or the last rune, takes the rest of s. With "abc" and n = 2, "a"
      // is pushed, then 1 + 1 == 2 and "bc" ends the list.
      if ((n > 0 && out.size() + 1 == size_t(n)) || i + w == s.size()) {
        out.push_back(s.substr(i));
        return out;
      }
      // Width 1 tells an invalid byte from a properly encoded U+FFFD, which is three bytes wide.
      bool replace = d.r == utf8::RuneError && w == 1 && goroot::minorInUse() <= 19;
      out.push_back(replace ? kRuneError : s.substr(i, w));
      i += w;
    }
    // Reached for an empty s, which has no runes and so gives no pieces.
    return out;
  }
  // One slot is held back for the rest: "a,b,c" with n = 2 gives "a", then 1 + 1 < 2 fails and
  // "b,c" follows. The sign test must come first, since a negative n would convert to a huge
  // size_t.
  while (n < 0 || out.size() + 1 < size_t(n)) {
    size_t m = s.find(sep);
    if (m == npos) break;
    // For "a,b" m is 1, so keep 0 gives "a" and keep 1 gives "a,".
    out.push_back(s.substr(0, m + keep));
    s.remove_prefix(m + sep.size());
  }
  // Pushed even when empty: "a," ends with an empty piece, and an empty s gives one empty piece.
  out.push_back(s);
  return out;
}

}  // namespace

bool hasPrefix(std::string_view s, std::string_view prefix) { return s.starts_with(prefix); }
bool hasSuffix(std::string_view s, std::string_view suffix) { return s.ends_with(suffix); }

std::string_view trimPrefix(std::string_view s, std::string_view prefix) {
  if (s.starts_with(prefix)) s.remove_prefix(prefix.size());
  return s;
}

std::string_view trimSuffix(std::string_view s, std::string_view suffix) {
  if (s.ends_with(suffix)) s.remove_suffix(suffix.size());
  return s;
}

std::string_view trimLeftFunc(std::string_view s, const std::function<bool(rune)>& f) {
  size_t i = 0;
  while (i < s.size()) {
    utf8::Decoded d = runeAt(s, i);
    if (!f(d.r)) break;
    i += size_t(d.size);
  }
  // When every rune matched, i equals s.size() and the result is an empty view.
  return s.substr(i);
}

std::string_view trimRightFunc(std::string_view s, const std::function<bool(rune)>& f) {
  while (!s.empty()) {
    utf8::Decoded d = utf8::decodeLastRune(s);
    if (!f(d.r)) break;
    s.remove_suffix(size_t(d.size));
  }
  return s;
}

std::string_view trimFunc(std::string_view s, const std::function<bool(rune)>& f) {
  return trimRightFunc(trimLeftFunc(s, f), f);
}

std::string_view trimSpace(std::string_view s) {
  // The same two passes as trimFunc, but calling isSpace directly instead of through a
  // std::function.
  size_t b = 0;
  while (b < s.size()) {
    utf8::Decoded d = runeAt(s, b);
    if (!unicode::isSpace(d.r)) break;
    b += size_t(d.size);
  }
  s = s.substr(b);
  while (!s.empty()) {
    utf8::Decoded d = utf8::decodeLastRune(s);
    if (!unicode::isSpace(d.r)) break;
    s.remove_suffix(size_t(d.size));
  }
  return s;
}

std::string_view trimLeft(std::string_view s, std::string_view cutset) {
  return trimLeftFunc(s, [cutset](rune r) { return inCutset(cutset, r); });
}

std::string_view trimRight(std::string_view s, std::string_view cutset) {
  return trimRightFunc(s, [cutset](rune r) { return inCutset(cutset, r); });
}

std::string_view trim(std::string_view s, std::string_view cutset) {
  return trimRight(trimLeft(s, cutset), cutset);
}

bool contains(std::string_view s, std::string_view sub) { return s.find(sub) != npos; }
bool containsRune(std::string_view s, rune r) { return indexRune(s, r) >= 0; }
bool containsAny(std::string_view s, std::string_view chars) { return indexAny(s, chars) >= 0; }

// An empty sub is found at 0 here, and at s.size() by lastIndex.
ptrdiff_t index(std::string_view s, std::string_view sub) { return pos(s.find(sub)); }
ptrdiff_t indexByte(std::string_view s, char c) { return pos(s.find(c)); }
ptrdiff_t lastIndex(std::string_view s, std::string_view sub) { return pos(s.rfind(sub)); }
ptrdiff_t lastIndexByte(std::string_view s, char c) { return pos(s.rfind(c)); }

ptrdiff_t indexRune(std::string_view s, rune r) {
  // Bytes below 0x80 do not occur inside a multibyte encoding, so a byte search cannot hit the
  // middle of a rune.
  if (r >= 0 && r < utf8::RuneSelf) return pos(s.find(static_cast<char>(r)));
  // Must precede the encode below, which would turn an invalid rune into U+FFFD and search for
  // that.
  if (!utf8::validRune(r)) return -1;
  if (r != utf8::RuneError) return pos(s.find(utf8::encode(r)));
  // RuneError matches invalid bytes as well as an encoded U+FFFD.
  for (size_t i = 0; i < s.size();) {
    utf8::Decoded d = runeAt(s, i);
    if (d.r == utf8::RuneError) return ptrdiff_t(i);
    i += size_t(d.size);
  }
  return -1;
}

ptrdiff_t indexAny(std::string_view s, std::string_view chars) {
  if (chars.empty()) return -1;
  for (size_t i = 0; i < s.size();) {
    utf8::Decoded d = runeAt(s, i);
    if (containsRune(chars, d.r)) return ptrdiff_t(i);
    i += size_t(d.size);
  }
  return -1;
}

ptrdiff_t lastIndexAny(std::string_view s, std::string_view chars) {
  if (chars.empty()) return -1;
  for (size_t end = s.size(); end > 0;) {
    utf8::Decoded d = utf8::decodeLastRune(s.substr(0, end));
    // end moves before the test so that it is the offset of the rune's first byte when returned.
    end -= size_t(d.size);
    if (containsRune(chars, d.r)) return ptrdiff_t(end);
  }
  return -1;
}

ptrdiff_t indexFunc(std::string_view s, const std::function<bool(rune)>& f) {
  for (size_t i = 0; i < s.size();) {
    utf8::Decoded d = runeAt(s, i);
    if (f(d.r)) return ptrdiff_t(i);
    i += size_t(d.size);
  }
  return -1;
}

ptrdiff_t lastIndexFunc(std::string_view s, const std::function<bool(rune)>& f) {
  for (size_t end = s.size(); end > 0;) {
    utf8::Decoded d = utf8::decodeLastRune(s.substr(0, end));
    end -= size_t(d.size);
    if (f(d.r)) return ptrdiff_t(end);
  }
  return -1;
}

size_t count(std::string_view s, std::string_view sub) {
  if (sub.empty()) return utf8::runeCount(s) + 1;
  size_t n = 0;
  // The search resumes after the whole match, so "aaaa" holds "aa" twice, not three times.
  for (size_t i = s.find(sub); i != npos; i = s.find(sub, i + sub.size())) n++;
  return n;
}

std::vector<std::string_view> split(std::string_view s, std::string_view sep) {
  return genSplit(s, sep, 0, -1);
}

std::vector<std::string_view> splitN(std::string_view s, std::string_view sep, int n) {
  return genSplit(s, sep, 0, n);
}

std::vector<std::string_view> splitAfter(std::string_view s, std::string_view sep) {
  // Keeping sep.size() bytes leaves the separator on the piece before it.
  return genSplit(s, sep, sep.size(), -1);
}

std::vector<std::string_view> fieldsFunc(std::string_view s, const std::function<bool(rune)>& f) {
  std::vector<std::string_view> out;
  // npos means that no field is open; otherwise start is the offset where the current one began.
  size_t start = npos;
  for (size_t i = 0; i < s.size();) {
    utf8::Decoded d = runeAt(s, i);
    if (f(d.r)) {
      // Adjacent separators find no open field and so add no empty piece.
      if (start != npos) out.push_back(s.substr(start, i - start));
      start = npos;
    } else if (start == npos) {
      start = i;
    }
    i += size_t(d.size);
  }
  if (start != npos) out.push_back(s.substr(start));
  return out;
}

std::vector<std::string_view> fields(std::string_view s) {
  return fieldsFunc(s, [](rune r) { return unicode::isSpace(r); });
}

Cut cut(std::string_view s, std::string_view sep) {
  size_t i = s.find(sep);
  // Without a match the whole of s is in before. An empty sep matches at 0, leaving before empty
  // and after equal to s.
  if (i == npos) return {s, {}, false};
  return {s.substr(0, i), s.substr(i + sep.size()), true};
}

std::string toLower(std::string_view s) { return mapRunes(s, unicode::toLower); }
std::string toUpper(std::string_view s) { return mapRunes(s, unicode::toUpper); }
std::string toTitle(std::string_view s) { return mapRunes(s, unicode::toTitle); }

bool equalFold(std::string_view s, std::string_view t) {
  size_t i = 0, j = 0;
  while (i < s.size() && j < t.size()) {
    // Invalid bytes decode to U+FFFD on both sides, so they compare equal to each other and to an
    // encoded U+FFFD.
    utf8::Decoded a = runeAt(s, i), b = runeAt(t, j);
    i += size_t(a.size);
    j += size_t(b.size);
    rune sr = a.r, tr = b.r;
    if (sr == tr) continue;
    // Putting the smaller rune in sr lets one ASCII test and one upward walk serve both argument
    // orders.
    if (tr < sr) std::swap(sr, tr);
    if (tr < utf8::RuneSelf) {
      if (sr >= 'A' && sr <= 'Z' && tr == sr + 'a' - 'A') continue;
      return false;
    }
    // Walk sr's fold orbit up to tr; the orbit is sorted apart from its wrap.
    rune r = unicode::simpleFold(sr);
    while (r != sr && r < tr) r = unicode::simpleFold(r);
    // For 'K' and U+212A the walk goes from 'K' to 'k', then to U+212A, and matches. It also stops
    // when it passes tr or wraps round to sr.
    if (r == tr) continue;
    return false;
  }
  // A string that ran out early leaves the other with unread runes, which makes them unequal.
  return i == s.size() && j == t.size();
}

std::string capitalize(std::string_view s) {
  if (s.empty()) return {};
  utf8::Decoded d = runeAt(s, 0);
  // Returned as it is, since encoding the decoded rune would replace the bad byte with U+FFFD.
  if (d.r == utf8::RuneError && d.size == 1) return std::string(s);
  std::string out;
  out.reserve(s.size() + 2);
  utf8::encodeRune(out, unicode::toTitle(d.r));
  out += s.substr(size_t(d.size));
  return out;
}

std::string replace(std::string_view s, std::string_view old, std::string_view repl, int n) {
  if (n == 0 || (old == repl)) return std::string(s);
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  int done = 0;
  if (old.empty()) {
    // Before every rune and at the end.
    while (n < 0 || done < n) {
      out += repl;
      done++;
      // Tested after the insertion so that the end gets its copy too: "ab" with "-" gives "-a-b-",
      // and an empty s gives "-".
      if (i >= s.size()) break;
      size_t w = size_t(runeAt(s, i).size);
      out += s.substr(i, w);
      i += w;
    }
    out += s.substr(std::min(i, s.size()));
    return out;
  }
  while (n < 0 || done < n) {
    size_t m = s.find(old, i);
    if (m == npos) break;
    out += s.substr(i, m - i);
    out += repl;
    // i moves on in s, not in out, so inserted text is not searched again.
    i = m + old.size();
    done++;
  }
  out += s.substr(i);
  return out;
}

std::string replaceAll(std::string_view s, std::string_view old, std::string_view repl) {
  return replace(s, old, repl, -1);
}

std::string repeat(std::string_view s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t k = 0; k < n; k++) out += s;
  return out;
}

}  // namespace base
