// The cursor's surroundings read from the source bytes.
#include "completion/cursor_text.h"

#include <algorithm>

namespace completion {

namespace {

// Bytes of identifiers; any byte of a multi-byte UTF-8 sequence counts, the
// language's letters being mostly beyond ASCII.
bool identByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c >= 0x80;
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Whether the text up to end leaves off inside a comment or a literal
// quoted with ", ` or '.
bool endsQuoted(std::string_view src, size_t end) {
  // Scans from the start of the text, because whether a quote opens or closes depends on
  // everything before it.
  enum { Code, Line, Block, Quote, Raw, Rune } state = Code;
  for (size_t i = 0; i < end; i++) {
    char c = src[i];
    switch (state) {
      case Code:
        // Both characters of a comment mark must lie before end, so a cursor between the two
        // slashes is still in code.
        if (c == '/' && i + 1 < end && src[i + 1] == '/') state = Line, i++;
        else if (c == '/' && i + 1 < end && src[i + 1] == '*') state = Block, i++;
        else if (c == '"') state = Quote;
        else if (c == '`') state = Raw;
        else if (c == '\'') state = Rune;
        break;
      case Line:
        if (c == '\n') state = Code;
        break;
      case Block:
        if (c == '*' && i + 1 < end && src[i + 1] == '/') state = Code, i++;
        break;
      case Quote:
      case Rune:
        // An escape skips the next byte, so \" does not close a string. A line break does end a
        // string or rune, which keeps one unclosed quote from swallowing the lines below.
        if (c == '\\') i++;
        else if (c == '\n' || c == (state == Quote ? '"' : '\'')) state = Code;
        break;
      case Raw:
        if (c == '`') state = Code;
        break;
    }
  }
  return state != Code;
}

}  // namespace

CursorText readCursorText(std::string_view src, int offset) {
  CursorText t;
  t.offset = std::clamp(offset, 0, static_cast<int>(src.size()));
  int i = t.offset;
  while (i > 0 && identByte(static_cast<unsigned char>(src[i - 1]))) i--;
  t.prefixStart = i;
  t.prefix = std::string(src.substr(i, t.offset - i));
  // Digits count as identifier bytes, so the first one decides: "12" is a number, "x1" a name.
  t.number = !t.prefix.empty() && t.prefix[0] >= '0' && t.prefix[0] <= '9';
  t.quoted = endsQuoted(src, t.offset);

  // Blanks and line breaks may separate a selector from its dot.
  int j = i;
  while (j > 0 && (blank(src[j - 1]) || src[j - 1] == '\n')) j--;
  // A dot preceded by another is part of "..." and not a selector.
  if (j > 0 && src[j - 1] == '.' && !(j > 1 && src[j - 2] == '.')) {
    t.afterDot = true;
    t.dotOffset = j - 1;
    int k = t.dotOffset;
    while (k > 0 && blank(src[k - 1])) k--;
    int end = k;
    while (k > 0 && identByte(static_cast<unsigned char>(src[k - 1]))) k--;
    // The operand stays empty when no name touches the dot, as in "f().", or when it starts with a
    // digit.
    if (k < end && !(src[k] >= '0' && src[k] <= '9')) t.operand = std::string(src.substr(k, end - k));
  }
  // This uses j, which has crossed line breaks, so a key on the line after "{" or "," counts;
  // lineStart below uses b, which stops at the break.
  t.elementStart = j > 0 && (src[j - 1] == '{' || src[j - 1] == ',');

  int b = i;
  while (b > 0 && blank(src[b - 1])) b--;
  t.lineStart = b == 0 || src[b - 1] == '\n' || src[b - 1] == '{' || src[b - 1] == ';' ||
                (src[b - 1] == ':' && !(b > 1 && src[b - 2] == ':'));
  return t;
}

std::string openBrackets(std::string_view src, int offset) {
  size_t at = std::clamp(offset, 0, static_cast<int>(src.size()));
  size_t end = src.find('\n', at);
  std::string_view rest = src.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
  if (rest.find_first_not_of(" \t\r") != std::string_view::npos) return "";
  size_t start = src.rfind('\n', at == 0 ? 0 : at - 1);
  // Finds the start of the cursor's line: in "a\nf(" with the cursor at 4 the break is at 1, so
  // the scan starts at 2.
  start = start == std::string_view::npos || at == 0 ? 0 : start + 1;
  std::string open;
  char quote = 0;
  for (size_t i = start; i < at; i++) {
    char c = src[i];
    if (quote != 0) {
      if (c == '\\' && quote != '`') i++;
      else if (c == quote) quote = 0;
      continue;
    }
    // Brackets inside quotes are not counted, and a line comment ends the scan. A closer with
    // nothing open belongs to an earlier line and is ignored.
    if (c == '"' || c == '\'' || c == '`') quote = c;
    else if (c == '/' && i + 1 < at && src[i + 1] == '/') break;
    else if (c == '(' || c == '[' || c == '{') open += c;
    else if ((c == ')' || c == ']' || c == '}') && !open.empty()) open.pop_back();
  }
  std::string closers;
  // Walking the stack backwards closes the innermost first: "f(a[" leaves "([" open and gives
  // "])".
  for (auto it = open.rbegin(); it != open.rend(); ++it) closers += *it == '(' ? ')' : *it == '[' ? ']' : '}';
  return closers;
}

}  // namespace completion
