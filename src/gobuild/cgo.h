// #cgo directives in the comment before import "C".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "gobuild/context.h"
#include "gobuild/package.h"

namespace gobuild {

// Splits at blanks, with single or double quotes grouping and a backslash
// escaping the next character; errors "unclosed quote", "unfinished
// escaping".
base::Result<std::vector<std::string>> splitQuoted(std::string_view s);

// Adds the flags of every #cgo line in text (the comment's text) whose
// condition holds for ctxt to p. filename names the file in errors.
base::Error saveCgo(const Context& ctxt, const std::string& filename, Package& p, std::string_view text);

}  // namespace gobuild
