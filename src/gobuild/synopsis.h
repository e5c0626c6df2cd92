// The one-line summary of a package's documentation.
#pragma once

#include <string>
#include <string_view>

namespace gobuild {

// The first sentence of a package comment's text with blanks collapsed and
// doc links to other packages ("[fmt.Printf]", "[net/http]") printed as
// their text, or "" when it is a copyright, rights or author line.
std::string Synopsis(std::string_view text);

}  // namespace gobuild
