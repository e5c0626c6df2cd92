// The escapers of the text template functions html, js and urlquery.
#pragma once

#include <string>
#include <string_view>

namespace tmpl {

// ", ', &, < and > become &#34; &#39; &amp; &lt; &gt;; NUL becomes U+FFFD.
std::string htmlEscapeString(std::string_view s);
// Backslash escapes for JavaScript strings; <, >, &, = and controls as \uXXXX.
std::string jsEscapeString(std::string_view s);
// Query-component escaping: blanks as "+", all but [A-Za-z0-9-_.~] as %XX.
std::string queryEscape(std::string_view s);

}  // namespace tmpl
