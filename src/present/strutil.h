// Small string helpers the parser needs, with Go's definitions of white space
// and quoting, so that messages read the same as the toolchain's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace present {

struct Rune {
  char32_t r;
  size_t size;  // bytes consumed; invalid encodings give U+FFFD of size 1
};

Rune decodeRune(std::string_view s, size_t pos);
void appendRune(std::string& out, char32_t r);

// Unicode white space as Go's unicode.IsSpace.
bool isSpace(char32_t r);
bool startsWithSpace(std::string_view s);

std::string_view trimSpace(std::string_view s);
std::string_view trimRightSpace(std::string_view s);
std::vector<std::string_view> fields(std::string_view s);

bool hasPrefix(std::string_view s, std::string_view prefix);
bool hasSuffix(std::string_view s, std::string_view suffix);
std::string replaceAll(std::string_view s, std::string_view from, std::string_view to);

// Go's %q of a string.
std::string quote(std::string_view s);

// Go's html.EscapeString: < > & ' " become entities.
std::string escapeHTML(std::string_view s);
// html/template's escaping of text in element content: also + and NUL.
std::string escapeHTMLText(std::string_view s);

// Unix path helpers with Go's filepath semantics.
std::string cleanPath(std::string_view p);
std::string joinPath(std::string_view dir, std::string_view name);
std::string dirPath(std::string_view p);
std::string basePath(std::string_view p);
std::string extPath(std::string_view p);

}  // namespace present
