/*
 * Converts between raw text and Go-style quoted literals. Quoting copies plain ASCII directly,
 * decodes the rest as UTF-8 and escapes what the chosen Keep mode does not allow. Unquoting peels
 * off one character at a time through unquoteChar, whose multibyte flag tells whether a value is a
 * code point to encode or a single byte. That flag lets bytes that are not valid UTF-8 survive
 * quoting and unquoting.
 */
#include "base/quote.h"

#include <functional>

#include "base/unicode.h"

namespace base {
namespace {

constexpr char kHex[] = "0123456789abcdef";

enum class Keep { Printable, ASCII, Graphic };

// Writes exactly the given number of digits, highest first: 0x7 with 2 digits after 'x' gives
// \x07.
void appendHex(std::string& out, char esc, uint32_t v, int digits) {
  out.push_back('\\');
  out.push_back(esc);
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out.push_back(kHex[(v >> shift) & 0xF]);
}

void appendEscapedRune(std::string& out, rune r, char q, Keep keep) {
  // Only the quote in use is escaped, so a single quote stays bare inside a double-quoted string.
  if (r == q || r == '\\') {
    out.push_back('\\');
    out.push_back(static_cast<char>(r));
    return;
  }
  bool asIs = keep == Keep::ASCII ? r < utf8::RuneSelf && unicode::isPrint(r)
                                  : unicode::isPrint(r) || (keep == Keep::Graphic && unicode::isGraphic(r));
  if (asIs) {
    utf8::encodeRune(out, r);
    return;
  }
  switch (r) {
    case '\a': out += "\\a"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    case '\v': out += "\\v"; return;
  }
  // Control characters without a short form get two digits, so 0x01 becomes \x01.
  if (r < ' ' || r == 0x7F) {
    appendHex(out, 'x', uint32_t(r), 2);
  } else if (!utf8::validRune(r)) {
    appendHex(out, 'u', 0xFFFD, 4);
  } else if (r < 0x10000) {
    appendHex(out, 'u', uint32_t(r), 4);
  } else {
    appendHex(out, 'U', uint32_t(r), 8);
  }
}

void appendQuoted(std::string& out, std::string_view s, Keep keep) {
  // Quoting a string onto itself: growing out would move s.
  if (!s.empty() && std::less_equal<>()(out.data(), s.data()) &&
      std::less<>()(s.data(), out.data() + out.capacity())) {
    std::string copy(s);
    appendQuoted(out, copy, keep);
    return;
  }
  // Room for the text and two quotes; escapes may still make the string grow.
  out.reserve(out.size() + s.size() + 2);
  out.push_back('"');
  for (size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b < utf8::RuneSelf && b >= ' ' && b != 0x7F && b != '"' && b != '\\') {
      out.push_back(static_cast<char>(b));
      i++;
      continue;
    }
    utf8::Decoded d = utf8::decodeRune(s, i);
    // RuneError with size 1 marks an invalid byte, written as \x with its own value so it is not
    // lost. A real U+FFFD in the text is longer and is treated as an ordinary rune.
    if (d.r == utf8::RuneError && d.size == 1) {
      appendHex(out, 'x', b, 2);
    } else {
      appendEscapedRune(out, d.r, '"', keep);
    }
    i += size_t(d.size);
  }
  out.push_back('"');
}

void appendQuotedRune(std::string& out, rune r, Keep keep) {
  // A rune literal has no form for a lone bad value, so U+FFFD takes its place.
  if (!utf8::validRune(r)) r = utf8::RuneError;
  out.push_back('\'');
  appendEscapedRune(out, r, '\'', keep);
  out.push_back('\'');
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Error syntaxError() { return Error("invalid syntax"); }

}  // namespace

void appendQuote(std::string& out, std::string_view s) { appendQuoted(out, s, Keep::Printable); }
void appendQuoteToASCII(std::string& out, std::string_view s) { appendQuoted(out, s, Keep::ASCII); }
void appendQuoteRune(std::string& out, rune r) { appendQuotedRune(out, r, Keep::Printable); }
void appendQuoteRuneToASCII(std::string& out, rune r) { appendQuotedRune(out, r, Keep::ASCII); }

std::string quote(std::string_view s) {
  std::string out;
  appendQuoted(out, s, Keep::Printable);
  return out;
}

std::string quoteToASCII(std::string_view s) {
  std::string out;
  appendQuoted(out, s, Keep::ASCII);
  return out;
}

std::string quoteToGraphic(std::string_view s) {
  std::string out;
  appendQuoted(out, s, Keep::Graphic);
  return out;
}

std::string quoteRune(rune r) {
  std::string out;
  appendQuotedRune(out, r, Keep::Printable);
  return out;
}

std::string quoteRuneToASCII(rune r) {
  std::string out;
  appendQuotedRune(out, r, Keep::ASCII);
  return out;
}

// A raw literal has no escapes, so text holding a backquote, a byte order mark, invalid UTF-8 or a
// control character other than tab is refused. Newlines count among those, so multi-line text gets
// ordinary quotes.
bool canBackquote(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    utf8::Decoded d = utf8::decodeRune(s, i);
    i += size_t(d.size);
    if (d.size > 1) {
      if (d.r == 0xFEFF) return false;
      continue;
    }
    if (d.r == utf8::RuneError) return false;
    if ((d.r < ' ' && d.r != '\t') || d.r == '`' || d.r == 0x7F) return false;
  }
  return true;
}

std::string backquoteOrQuote(std::string_view s) {
  if (canBackquote(s)) return "`" + std::string(s) + "`";
  return quote(s);
}

// quote names the delimiter: it may not appear bare and is the only quote that may be escaped.
// With neither quote given, both may appear bare and neither may be escaped.
Result<UnquotedChar> unquoteChar(std::string_view s, char quote) {
  if (s.empty()) return syntaxError();
  char c = s[0];
  if (c == quote && (quote == '\'' || quote == '"')) return syntaxError();
  if (static_cast<unsigned char>(c) >= utf8::RuneSelf) {
    utf8::Decoded d = utf8::decodeRune(s);
    return UnquotedChar{d.r, true, s.substr(size_t(d.size))};
  }
  if (c != '\\') return UnquotedChar{static_cast<unsigned char>(c), false, s.substr(1)};
  if (s.size() <= 1) return syntaxError();
  c = s[1];
  s = s.substr(2);
  switch (c) {
    case 'a': return UnquotedChar{'\a', false, s};
    case 'b': return UnquotedChar{'\b', false, s};
    case 'f': return UnquotedChar{'\f', false, s};
    case 'n': return UnquotedChar{'\n', false, s};
    case 'r': return UnquotedChar{'\r', false, s};
    case 't': return UnquotedChar{'\t', false, s};
    case 'v': return UnquotedChar{'\v', false, s};
    case '\\': return UnquotedChar{'\\', false, s};
    case '\'':
    case '"':
      if (c != quote) return syntaxError();
      return UnquotedChar{c, false, s};
    case 'x':
    case 'u':
    case 'U': {
      // The digit count is fixed, so \x414 is the byte 0x41 followed by a plain '4'.
      size_t n = c == 'x' ? 2 : c == 'u' ? 4 : 8;
      if (s.size() < n) return syntaxError();
      rune v = 0;
      for (size_t j = 0; j < n; j++) {
        int x = hexValue(s[j]);
        if (x < 0) return syntaxError();
        // Shifting as unsigned avoids signed overflow when eight digits fill all 32 bits.
        v = rune(uint32_t(v) << 4 | uint32_t(x));
      }
      s = s.substr(n);
      if (c == 'x') return UnquotedChar{v, false, s};
      if (!utf8::validRune(v)) return syntaxError();
      return UnquotedChar{v, true, s};
    }
    case '0': case '1': case '2': case '3':
    case '4': case '5': case '6': case '7': {
      rune v = c - '0';
      // Octal needs exactly three digits: \101 goes 1, 8, 65, which is 'A'. \400 reaches 256 and
      // is refused, since the value must fit a byte.
      if (s.size() < 2) return syntaxError();
      for (size_t j = 0; j < 2; j++) {
        if (s[j] < '0' || s[j] > '7') return syntaxError();
        v = v * 8 + (s[j] - '0');
      }
      if (v > 255) return syntaxError();
      return UnquotedChar{v, false, s.substr(2)};
    }
  }
  return syntaxError();
}

Result<std::string> unquote(std::string_view s) {
  // A lone quote would otherwise count as both opening and closing delimiter.
  if (s.size() < 2) return syntaxError();
  char q = s[0];
  if (q != s.back()) return syntaxError();
  std::string_view body = s.substr(1, s.size() - 2);
  if (q == '`') {
    if (body.find('`') != std::string_view::npos) return syntaxError();
    // Carriage returns are dropped from raw strings.
    std::string out;
    out.reserve(body.size());
    for (char c : body) {
      if (c != '\r') out.push_back(c);
    }
    return out;
  }
  if (q != '"' && q != '\'') return syntaxError();
  std::string out;
  out.reserve(body.size());
  size_t chars = 0;
  while (!body.empty()) {
    auto b = static_cast<unsigned char>(body[0]);
    // Raw line breaks are allowed only in the backquoted form handled above.
    if (b == '\n') return syntaxError();
    // Plain ASCII needs no decoding.
    if (b < utf8::RuneSelf && b != '\\' && b != static_cast<unsigned char>(q)) {
      out.push_back(body[0]);
      body.remove_prefix(1);
      chars++;
      continue;
    }
    // A bare delimiter inside the body fails here, and so does a trailing backslash that would
    // have escaped the closing quote.
    auto ch = unquoteChar(body, q);
    if (!ch.ok()) return ch.error();
    // Byte escapes go out unchanged even above 127; encoding \xff as a rune would turn it into two
    // bytes.
    if (ch->value < utf8::RuneSelf || !ch->multibyte) {
      out.push_back(static_cast<char>(ch->value));
    } else {
      utf8::encodeRune(out, ch->value);
    }
    body = ch->tail;
    chars++;
  }
  // chars counts characters, not bytes, so a single multi-byte rune between single quotes passes.
  if (q == '\'' && chars > 1) return syntaxError();  // Go accepts ''
  return out;
}

}  // namespace base
