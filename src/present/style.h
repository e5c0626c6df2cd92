// Inline styling of paragraph lines, bullets and link labels: _italic_,
// *bold*, `code` and [[url][label]] links, applied to HTML-escaped text.
#pragma once

#include <string>
#include <string_view>

namespace present {

// Escapes s for HTML and applies the inline markup; the result is HTML.
std::string Style(std::string_view s);

}  // namespace present
