// Import path literals to paths. Private to godoc until base/quote.h lands.
#pragma once

#include <string>
#include <string_view>

namespace godoc {

// Unquotes a Go string literal ("..." with escapes, or `...`); false when
// lit is not a well-formed string literal.
bool unquoteImportPath(std::string_view lit, std::string* out);

}  // namespace godoc
