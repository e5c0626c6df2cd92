// The functions HTML templates insert into actions, by context.
#pragma once

#include "tmpl/value.h"

namespace tmpl::html {

// The escaper functions under their template names (_html_template_*), as
// Go 1.<release>'s html/template has them.
const FuncMap& escaperFuncs(int release);

// Whether an escaper inserted for a context does the job of the
// predefined escaper (html, urlquery) at the end of a pipeline.
bool escFnsEq(std::string_view a, std::string_view b);
bool isPredefinedEscaper(std::string_view name);

// The JSON text of a value, as JavaScript sees it (used in script contexts).
std::string jsonValue(const Value& v);

}  // namespace tmpl::html
