/*
 * Evaluates an address from left to right, carrying a current byte range that each step replaces.
 * AddrToByteRange scans the text and remembers the pending direction and unit; addrNumber moves by
 * lines or characters and addrRegexp searches for a pattern. Forward moves start at the range's
 * end and backward ones at its start. The first failure ends the evaluation.
 */
#include "present/address.h"

#include <re2/re2.h>

#include <limits>
#include "base/utf8.h"


namespace present {

namespace {

base::Error outOfRange() { return base::Error("address out of range"); }

// Steps n units from the range in direction dir ('+', '-', or 0 for an
// absolute position counted from the start of the data).
base::Result<ByteRange> addrNumber(std::string_view data, ByteRange r, char dir, size_t n, bool chars) {
  size_t len = data.size();
  if (dir == 0) r = {0, 0};
  if (dir == 0 || dir == '+') {
    if (chars) {
      size_t pos = r.hi;
      // Steps over whole encoded characters, so the position does not land inside one. Running out
      // of data with n left is an error.
      for (; n > 0 && pos < len; n--) pos += base::utf8::decodeRune(data, pos).size;
      if (n > 0) return outOfRange();
      return ByteRange{pos, pos};
    }
    // From the start of the line after the range's end.
    size_t hi = r.hi;
    // A position just after a newline already starts a line and stays put. In "ab\ncd\n", position
    // 1 moves to 3.
    if (hi > 0) {
      while (hi < len && data[hi - 1] != '\n') hi++;
    }
    size_t lo = hi;
    // Zero gives an empty range at a line start; absolute 0 lies before the first line.
    if (n == 0) return ByteRange{lo, hi};
    for (; hi < len; hi++) {
      if (data[hi] != '\n') continue;
      // One newline left to count means the wanted line starts here. For n = 2 in "a\nb\nc\n", the
      // newline at 1 sets lo to 2 and the one at 3 returns {2, 4}. For n = 1, lo is already right.
      if (--n == 1) lo = hi + 1;
      if (n == 0) return ByteRange{lo, hi + 1};
    }
    return outOfRange();
  }
  // dir == '-': mirrors '+', backward from the range's start.
  if (chars) {
    size_t pos = r.lo;
    // UTF-8 continuation bytes have the form 10xxxxxx, so stepping back goes on until a byte that
    // starts a character.
    for (; n > 0 && pos > 0; n--) {
      pos--;
      while (pos > 0 && (static_cast<unsigned char>(data[pos]) & 0xC0) == 0x80) pos--;
    }
    if (n > 0) return outOfRange();
    return ByteRange{pos, pos};
  }
  // The n-th line before the one holding the range's start.
  size_t lo = r.lo;
  while (lo > 0 && data[lo - 1] != '\n') lo--;
  // With n at 0 the result is empty, at the start of the current line.
  size_t hi = lo;
  for (; n > 0; n--) {
    // The first line has none before it. Otherwise hi takes the old line start and lo backs up:
    // from 4 in "a\nb\nc\n", one step gives {2, 4}.
    if (lo == 0) return outOfRange();
    hi = lo;
    lo--;
    while (lo > 0 && data[lo - 1] != '\n') lo--;
  }
  return ByteRange{lo, hi};
}

// Go's wording of regular-expression syntax errors.
std::string compileError(const RE2& re) {
  const char* what = "invalid or unsupported Perl syntax";
  switch (re.error_code()) {
    case RE2::ErrorBadEscape: what = "invalid escape sequence"; break;
    case RE2::ErrorBadCharClass: what = "invalid character class"; break;
    case RE2::ErrorBadCharRange: what = "invalid character class range"; break;
    case RE2::ErrorMissingBracket: what = "missing closing ]"; break;
    case RE2::ErrorMissingParen: what = "missing closing )"; break;
    case RE2::ErrorTrailingBackslash: what = "trailing backslash at end of expression"; break;
    case RE2::ErrorRepeatArgument: what = "missing argument to repetition operator"; break;
    case RE2::ErrorRepeatSize: what = "invalid repeat count"; break;
    case RE2::ErrorRepeatOp: what = "invalid nested repetition operator"; break;
    case RE2::ErrorBadUTF8: what = "invalid UTF-8"; break;
    case RE2::ErrorBadNamedCapture: what = "invalid named capture"; break;
    default:
      // This case is told apart by RE2's message text, not by its code.
      if (re.error().find("unexpected )") != std::string::npos) what = "unexpected )";
      break;
  }
  return std::string("error parsing regexp: ") + what + ": `" + re.error_arg() + "`";
}

base::Result<ByteRange> addrRegexp(std::string_view data, ByteRange r, char dir, std::string_view pattern) {
  // Multi-line mode makes ^ and $ match at line boundaries, as in acme.
  RE2::Options opts;
  // Errors go back to the caller, so RE2 need not log them too.
  opts.set_log_errors(false);
  RE2 re("(?m:" + std::string(pattern) + ")", opts);
  if (!re.ok()) return base::Error(compileError(re));
  // Checked after compiling, so a malformed pattern is reported first even in a backward search.
  if (dir == '-') return base::Error("reverse search not implemented");
  auto find = [&](size_t from, ByteRange* out) {
    re2::StringPiece text(data.data() + from, data.size() - from);
    re2::StringPiece m;
    // The searched text begins at from, so ^ also matches there, even in mid-line. Match offsets
    // are relative to that slice and need from added back.
    if (!re.Match(text, 0, text.size(), RE2::UNANCHORED, &m, 1)) return false;
    size_t lo = from + (m.data() - text.data());
    *out = {lo, lo + m.size()};
    return true;
  };
  ByteRange m;
  // Starting at the range's end lets a repeated pattern move on to the next match.
  if (find(r.hi, &m)) return m;
  // Wrap around once to the start of the data.
  if (r.hi > 0 && find(0, &m)) return m;
  return base::Error("no match for " + std::string(pattern));
}

}  // namespace

base::Result<ByteRange> AddrToByteRange(std::string_view addr, size_t start, std::string_view data) {
  ByteRange r{start, start};
  char dir = 0;
  char prev = 0;
  bool chars = false;
  while (!addr.empty()) {
    char c = addr[0];
    if (c == ',') {
      // A trailing comma extends the range to the end of the data.
      if (addr.size() == 1) return ByteRange{r.lo, data.size()};
      auto end = AddrToByteRange(addr.substr(1), r.hi, data);
      if (!end.ok()) return end.error();
      // The right side may end before the left begins, as in "5,2", so callers must check the
      // order.
      return ByteRange{r.lo, end->hi};
    }
    if (c == '+' || c == '-') {
      // A sign after a sign is a step of one line.
      if (prev == '+' || prev == '-') {
        auto step = addrNumber(data, r, prev, 1, chars);
        if (!step.ok()) return step.error();
        r = *step;
      }
      dir = c;
    } else if (c == '$') {
      r = {data.size(), data.size()};
      if (addr.size() > 1) dir = '+';
    } else if (c == '#') {
      chars = true;
    } else if (c >= '0' && c <= '9') {
      size_t i = 1;
      while (i < addr.size() && addr[i] >= '0' && addr[i] <= '9') i++;
      size_t n = 0;
      for (char d : addr.substr(0, i)) {
        // Keeps n * 10 + 9 within size_t whatever the next digit is.
        if (n > (std::numeric_limits<size_t>::max() - 9) / 10) return base::Error("address out of range");
        n = n * 10 + size_t(d - '0');
      }
      auto step = addrNumber(data, r, dir, n, chars);
      if (!step.ok()) return step.error();
      r = *step;
      // The number used up the sign and the # unit; a sign left set would cause another step after
      // the loop.
      dir = 0;
      chars = false;
      prev = c;
      addr = addr.substr(i);
      continue;
    } else if (c == '/') {
      // A backslash skips the next character, so an escaped slash does not end the pattern. A
      // backslash at the very end pushes i one past the address, hence the clamp below.
      size_t i = 1, next = 0;
      for (; i < addr.size(); i++) {
        if (addr[i] == '\\') {
          i++;
        } else if (addr[i] == '/') {
          next = i + 1;
          break;
        }
      }
      // A missing closing slash ends the pattern at the end of the address.
      if (i > addr.size()) i = addr.size();
      if (next == 0) next = i;
      auto m = addrRegexp(data, r, dir, addr.substr(1, i - 1));
      if (!m.ok()) return m.error();
      r = *m;
      prev = c;
      addr = addr.substr(next);
      continue;
    } else {
      return base::Error(std::string("invalid address syntax near ") + c);
    }
    prev = c;
    addr = addr.substr(1);
  }
  // A sign with no number after it means one step: "/x/+" selects the line after the match.
  if (dir != 0) {
    auto step = addrNumber(data, r, dir, 1, chars);
    if (!step.ok()) return step.error();
    r = *step;
  }
  return r;
}

}  // namespace present
