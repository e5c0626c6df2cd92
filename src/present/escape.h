// HTML escaping as the Go toolchain's html and html/template packages do it.
#pragma once

#include <string>
#include <string_view>

namespace present {

// html.EscapeString: < > & ' " become entities.
std::string escapeHTML(std::string_view s);
// html/template's escaping of element text: also + and NUL.
std::string escapeHTMLText(std::string_view s);

}  // namespace present
