/*
 * Compiles name patterns with RE2 and turns its error codes into messages. needsPattern lets a
 * caller skip the compile for a plain name; compileGoRegexp joins the wording from codeText with
 * the part of the expression at fault.
 */
#include "docsearch/doc_regexp.h"

#include "base/strings.h"

namespace docsearch {

namespace {

std::string_view codeText(RE2::ErrorCode code) {
  switch (code) {
    case RE2::ErrorBadEscape: return "invalid escape sequence";
    case RE2::ErrorBadCharClass: return "invalid character class";
    case RE2::ErrorBadCharRange: return "invalid character class range";
    case RE2::ErrorMissingBracket: return "missing closing ]";
    case RE2::ErrorMissingParen: return "missing closing )";
    case RE2::ErrorUnexpectedParen: return "unexpected )";
    case RE2::ErrorTrailingBackslash: return "trailing backslash at end of expression";
    case RE2::ErrorRepeatArgument: return "missing argument to repetition operator";
    case RE2::ErrorRepeatSize: return "invalid repeat count";
    case RE2::ErrorRepeatOp: return "invalid nested repetition operator";
    case RE2::ErrorBadPerlOp: return "invalid or unsupported Perl syntax";
    case RE2::ErrorBadUTF8: return "invalid UTF-8";
    case RE2::ErrorBadNamedCapture: return "invalid named capture";
    case RE2::ErrorPatternTooLarge: return "expression too large";
    default: return "regexp/syntax: internal error";
  }
}

}  // namespace

// Reader holds none of these characters and gives false, Read.* gives true.
bool needsPattern(std::string_view name) { return base::containsAny(name, "\\.+*?()|[]{}^$"); }

// err is written only on failure and must then be non-null.
std::unique_ptr<RE2> compileGoRegexp(const std::string& expr, std::string* err) {
  RE2::Options opt;
  // RE2 would otherwise log a bad pattern itself, besides the message returned in err.
  opt.set_log_errors(false);
  auto re = std::make_unique<RE2>(expr, opt);
  if (re->ok()) return re;
  RE2::ErrorCode code = re->error_code();
  // For a** RE2 reports the argument **, so the message names an invalid nested repetition
  // operator and quotes just those two characters.
  std::string arg = re->error_arg();
  std::string_view text = codeText(code);
  // Go quotes the whole expression for unbalanced parentheses.
  if (code == RE2::ErrorMissingParen || code == RE2::ErrorUnexpectedParen) arg = expr;
  *err = "error parsing regexp: " + std::string(text) + ": `" + arg + "`";
  return nullptr;
}

}  // namespace docsearch
