// Go fmt-style printing of template values: what print, println, printf
// and the output of an action produce.
#pragma once

#include <string>
#include <string_view>

#include "tmpl/value.h"

namespace tmpl {

// fmt.Sprint: operands printed with %v, a blank between two operands
// when neither is a string.
std::string sprint(Args args);
// fmt.Sprintln: blanks between all operands and a line end.
std::string sprintln(Args args);
// fmt.Sprintf with Go's verbs, flags, widths and its %!verb(...) errors.
std::string sprintf(std::string_view format, Args args);

// One value printed with %v.
void appendValue(std::string& out, const Value& v);
// One value as an action prints it: like %v, but a pointer to a record
// prints as the record.
void appendPrinted(std::string& out, const Value& v);

}  // namespace tmpl
