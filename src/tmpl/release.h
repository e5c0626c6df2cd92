// The Go releases whose template packages changed what these engines do.
// A template set follows one release (the Go root's in use unless told
// otherwise, see Template::Release); each constant is the first release
// that behaves the new way. The engines of Go 1.19 and Go 1.26 are the
// ones recorded (tests/oracle/tmpl); the releases between them follow
// the release history as far as it is known here.
#pragma once

#include "base/goroot.h"

namespace tmpl::release {

// eq, ne, lt, ... name both types in "incompatible types for comparison".
constexpr int kComparisonTypeNames = 21;
// call names its function in "non-function X of type T" and "wrong number
// of args for X".
constexpr int kCallNamesFunction = 21;
// A ")" without its "(" is the lexer's "unexpected right paren".
constexpr int kLexerRightParen = 22;
// {{else with pipeline}} chains with-else as {{else if}} chains if-else.
constexpr int kElseWith = 23;
// range iterates over integers and over iterator functions (iter.Seq,
// iter.Seq2).
constexpr int kRangeIntAndFunc = 24;

// html/template: an unquoted attribute value that escapes to nothing is
// ZgotmplZ; "<!--", "-->" and "#!" open comments in JS; the end tag of a
// script element inside a JS string, regexp or comment is part of it (and
// is written \x3C/script in the literals).
constexpr int kEmptyUnquotedAttr = 21;
constexpr int kJSHTMLComments = 21;
constexpr int kScriptEndInLiterals = 21;
// html/template: a script element whose type is empty holds JS.
constexpr int kEmptyScriptTypeIsJS = 22;
// html/template: actions in JS template literals are escaped for them and
// ${...} substitutions are JS (before, an action there is an error).
constexpr int kJSTemplateLiterals = 23;

// html/template: in the content attribute of a meta element, an action
// after "url=" is a URL, filtered as in URL attributes (from Go 1.26.1).
constexpr int kMetaContentURL = 26;

// The release of the Go root in use.
inline int inUse() { return base::goroot::minorInUse(); }

}  // namespace tmpl::release
