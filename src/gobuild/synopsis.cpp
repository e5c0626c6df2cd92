#include "gobuild/synopsis.h"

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

}  // namespace

std::string Synopsis(std::string_view text) {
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
