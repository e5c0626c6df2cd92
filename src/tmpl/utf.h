// The UTF-8, Unicode and quoting operations of the template engine, in
// its own char32_t terms, over base's utf8, unicode and quote.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"

namespace tmpl {

constexpr char32_t kRuneError = 0xFFFD;

// Decodes the rune at s[i]; *width gets its byte length (1 for a bad byte,
// which decodes to kRuneError).
char32_t decodeRune(std::string_view s, size_t i, int* width);
void appendRune(std::string& out, char32_t r);
bool isPrintRune(char32_t r);

// Go's strconv.Quote / QuoteRune / CanBackquote / Unquote.
std::string quote(std::string_view s);
bool canBackquote(std::string_view s);
std::string quoteRune(char32_t r);
base::Result<std::string> unquote(std::string_view lit);
// Go's %#U: U+0041 'A'.
std::string formatRuneU(char32_t r);

}  // namespace tmpl
