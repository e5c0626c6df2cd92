// The goimports pipeline on one source text: parse (a whole file, or a
// declaration or statement list when fragments are allowed), fix and sort
// the imports, print, and give a fragment back its own surrounding space.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"
#include "gosrc/parser.h"

namespace imports {

struct Options {
  bool Fragment = false;
  bool AllErrors = false;
  bool Comments = true;
  bool TabIndent = true;
  bool Format = false;
  int TabWidth = 8;
};

// A failure of one file: either the parser's error list or a plain error.
struct Failure {
  gosrc::ErrorList syntax;
  base::Error err;
};

// The fixed text of src; on failure *fail tells why. optIn nullptr means
// the default options.
base::Result<std::string> Process(const std::string& filename, std::string_view src, const Options* optIn,
                                  Failure* fail);

}  // namespace imports
