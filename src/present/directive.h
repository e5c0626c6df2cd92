// The directives of the markup (.code, .play, .image, .iframe, .link, .html,
// .caption): each turns its line into one element.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"
#include "present/doc.h"
#include "present/parse.h"

namespace present {

using DirectiveParser = base::Result<Element> (*)(const Context& ctx, const std::string& file, int line,
                                                  std::string_view text);

// The parser for a directive name such as ".code", or null.
DirectiveParser FindDirective(std::string_view name);

base::Result<Element> parseCode(const Context& ctx, const std::string& file, int line, std::string_view text);

}  // namespace present
