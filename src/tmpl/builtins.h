// The built-in template functions (and, or, not, len, index, slice, print,
// printf, println, html, js, urlquery, call, eq, ne, lt, le, gt, ge).
#pragma once

#include "tmpl/value.h"

namespace tmpl {

const FuncMap& builtins();

// The text the html, js and urlquery functions escape: a lone string as
// it is, else the arguments printed as fmt.Sprint does.
std::string evalArgs(Args args);

}  // namespace tmpl
