// Go string and rune literal quoting, as strconv's Quote family and
// Unquote do; printable means unicode::isPrint.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"
#include "base/utf8.h"

namespace base {

// A double-quoted Go string literal for s: printable runes as they are,
// the rest escaped (\a \b \f \n \r \t \v, \xNN for bad bytes and control
// characters, \uNNNN or \UNNNNNNNN for other runes).
std::string quote(std::string_view s);
// As quote, escaping every non-ASCII rune.
std::string quoteToASCII(std::string_view s);
// As quote, keeping every graphic rune (such as U+00A0) as it is.
std::string quoteToGraphic(std::string_view s);
// A single-quoted rune literal; an invalid rune is quoted as U+FFFD.
std::string quoteRune(rune r);
std::string quoteRuneToASCII(rune r);

// The same, appended to out.
void appendQuote(std::string& out, std::string_view s);
void appendQuoteToASCII(std::string& out, std::string_view s);
void appendQuoteRune(std::string& out, rune r);
void appendQuoteRuneToASCII(std::string& out, rune r);

// Whether s can be written as a raw string literal unchanged: valid UTF-8
// without control characters other than tab, without '`', DEL or U+FEFF.
bool canBackquote(std::string_view s);
// The "%#q" form: `s` when canBackquote(s), else quote(s).
std::string backquoteOrQuote(std::string_view s);

// The value of a Go string literal ("..." or `...`) or rune literal
// ('x'); the error "invalid syntax" for anything else.
Result<std::string> unquote(std::string_view s);

// One character from the front of the body of a literal closed by quote
// ('"', '\'' or 0 for neither; the other quote must then not be escaped).
struct UnquotedChar {
  rune value;
  bool multibyte;  // value is a rune to encode, not a single byte (\x, octal)
  std::string_view tail;
};
Result<UnquotedChar> unquoteChar(std::string_view s, char quote);

}  // namespace base
