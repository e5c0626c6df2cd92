// The built-in template functions (and, or, not, len, index, slice, print,
// printf, println, html, js, urlquery, call, eq, ne, lt, le, gt, ge).
#pragma once

#include "tmpl/value.h"

namespace tmpl {

// The built-ins as Go 1.<release>'s text/template has them.
const FuncMap& builtins(int release);

// call's work: args[0] called with the rest. name, when given, is how the
// template wrote the function, for the error texts of later releases.
base::Result<Value> callFunction(Args args, const std::string* name);

// The text the html, js and urlquery functions escape: a lone string as
// it is, else the arguments printed as fmt.Sprint does.
std::string evalArgs(Args args);

}  // namespace tmpl
