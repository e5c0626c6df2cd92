// Name patterns of the doc command: RE2 compiles them, errors read as Go's
// regexp package words them, since users know those texts from go doc.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <re2/re2.h>

namespace docsearch {

// Whether quoting name as a literal pattern would change it.
bool needsPattern(std::string_view name);

// The compiled pattern, or nullptr with *err set to the text Go's regexp
// gives ("error parsing regexp: missing closing ): `(a`").
std::unique_ptr<RE2> compileGoRegexp(const std::string& expr, std::string* err);

}  // namespace docsearch
