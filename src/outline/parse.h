// Parsing for the outline: one file, from disk or from a given text, with
// the package name that groups it.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"
#include "gosrc/ast.h"
#include "gosrc/position.h"

namespace outline {

enum ParseMode : unsigned {
  kParseDefault = 0,    // stop after ten errors, one per line
  kParseAllErrors = 1,  // report every error
};

struct ParsedFile {
  gosrc::File* file = nullptr;  // the partial tree when there are syntax errors
  std::string packageName;      // "" when the package clause did not parse
  base::Error errors;           // the syntax errors as one text, if any
};

// Reads filename from disk unless src is given (the name then serves for
// positions only). Fails only when the file cannot be read; comments are
// not parsed.
base::Result<ParsedFile> parseFileForOutline(gosrc::FileSet& fset, const std::string& filename,
                                             const std::string_view* src, unsigned mode);

}  // namespace outline
