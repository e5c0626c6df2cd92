/*
 * Prints a rune's code point; a negative one shows as its unsigned bits, so -1 gives U+FFFFFFFF,
 * and gets no quoted character.
 */
#include "gosrc/chars.h"

#include <cstdio>
#include <string>

namespace gosrc {

std::string formatUnicode(int32_t r) {
  char buf[32];
  if (r < 0) {
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(r));
  } else {
    std::snprintf(buf, sizeof buf, "U+%04X", r);
  }
  std::string s = buf;
  if (r >= 0 && r <= base::utf8::MaxRune && base::unicode::isPrint(r)) {
    s += " '";
    base::utf8::encodeRune(s, r);
    s += '\'';
  }
  return s;
}

}  // namespace gosrc
