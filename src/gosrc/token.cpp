/*
 * Converts between tokens and their spelling, ranks binary operators and classifies names.
 * tokenString reads a table indexed by the enum value, while lookupKeyword goes from text to token
 * by direct comparison, so a new keyword has to be added to both as well as to the enum. isKeyword
 * and isIdentifier rest on lookupKeyword answering IDENT for text that is no keyword.
 */
#include "gosrc/token.h"

#include "gosrc/chars.h"

namespace gosrc {

namespace {

// Entries follow the enumerators of Token one for one; the empty strings hold the places of the
// _beg and _end markers. The assertion below compares lengths, not order, so two swapped entries
// would still build.
constexpr std::string_view kTokens[] = {
    "ILLEGAL", "EOF", "COMMENT",
    "", "IDENT", "INT", "FLOAT", "IMAG", "CHAR", "STRING", "",
    "", "+", "-", "*", "/", "%",
    "&", "|", "^", "<<", ">>", "&^",
    "+=", "-=", "*=", "/=", "%=",
    "&=", "|=", "^=", "<<=", ">>=", "&^=",
    "&&", "||", "<-", "++", "--",
    "==", "<", ">", "=", "!",
    "!=", "<=", ">=", ":=", "...",
    "(", "[", "{", ",", ".",
    ")", "]", "}", ";", ":", "",
    "", "break", "case", "chan", "const", "continue",
    "default", "defer", "else", "fallthrough", "for",
    "func", "go", "goto", "if", "import",
    "interface", "map", "package", "range", "return",
    "select", "struct", "switch", "type", "var", "",
    "", "~", "",
};
static_assert(sizeof(kTokens) / sizeof(kTokens[0]) == static_cast<size_t>(Token::additional_end) + 1);

}  // namespace

// Markers and out-of-range values give their number: literal_beg yields "token(3)". That text
// lives in a per-thread buffer, so the view is good until the next such call on the same thread;
// table entries last for the whole program.
std::string_view tokenString(Token t) {
  size_t i = static_cast<size_t>(t);
  if (i < sizeof(kTokens) / sizeof(kTokens[0]) && !kTokens[i].empty()) return kTokens[i];
  static thread_local std::string buf;
  buf = "token(" + std::to_string(i) + ")";
  return buf;
}

// A larger result binds tighter. Tokens that are no binary operator, such as NOT or ARROW, get
// LowestPrec, which is below the rank of LOR.
int precedence(Token t) {
  switch (t) {
    case Token::LOR:
      return 1;
    case Token::LAND:
      return 2;
    case Token::EQL: case Token::NEQ: case Token::LSS: case Token::LEQ: case Token::GTR: case Token::GEQ:
      return 3;
    case Token::ADD: case Token::SUB: case Token::OR: case Token::XOR:
      return 4;
    case Token::MUL: case Token::QUO: case Token::REM: case Token::SHL: case Token::SHR:
    case Token::AND: case Token::AND_NOT:
      return 5;
    default:
      return LowestPrec;
  }
}

// Length and first letter pick one candidate, which is then compared in full, so a wrong pick ends
// as IDENT: "cases" has five letters, is tested against "const" and fails.
Token lookupKeyword(std::string_view s) {
  // Keywords are 2 to 11 lower-case letters; a switch on length and first
  // letter keeps this off the scanner's profile.
  if (s.size() < 2 || s.size() > 11 || s[0] < 'b' || s[0] > 'v') return Token::IDENT;
  auto is = [&](std::string_view k, Token t) { return s == k ? t : Token::IDENT; };
  switch (s[0]) {
    case 'b': return is("break", Token::BREAK);
    case 'c':
      if (s.size() == 4) {
        if (s == "case") return Token::CASE;
        return is("chan", Token::CHAN);
      }
      if (s.size() == 5) return is("const", Token::CONST);
      return is("continue", Token::CONTINUE);
    case 'd':
      if (s.size() == 7) return is("default", Token::DEFAULT);
      return is("defer", Token::DEFER);
    case 'e': return is("else", Token::ELSE);
    case 'f':
      if (s.size() == 3) return is("for", Token::FOR);
      if (s.size() == 4) return is("func", Token::FUNC);
      return is("fallthrough", Token::FALLTHROUGH);
    case 'g':
      if (s.size() == 2) return is("go", Token::GO);
      return is("goto", Token::GOTO);
    case 'i':
      if (s.size() == 2) return is("if", Token::IF);
      if (s.size() == 6) return is("import", Token::IMPORT);
      return is("interface", Token::INTERFACE);
    case 'm': return is("map", Token::MAP);
    case 'p': return is("package", Token::PACKAGE);
    case 'r':
      if (s.size() == 5) return is("range", Token::RANGE);
      return is("return", Token::RETURN);
    case 's':
      if (s.size() == 6) {
        if (s == "select") return Token::SELECT;
        if (s == "struct") return Token::STRUCT;
        return is("switch", Token::SWITCH);
      }
      return Token::IDENT;
    case 't': return is("type", Token::TYPE);
    case 'v': return is("var", Token::VAR);
  }
  return Token::IDENT;
}

bool isKeyword(std::string_view name) { return lookupKeyword(name) != Token::IDENT; }

// Looks at the first rune alone; the rest of the name is not checked.
bool isExported(std::string_view name) {
  if (name.empty()) return false;
  auto [r, n] = decodeRune(name);
  (void)n;
  return isUpperRune(r);
}

// Digits are refused in first place: "x1" and "_" pass, "1x" does not. The index moves by the
// bytes each rune took.
bool isIdentifier(std::string_view name) {
  if (name.empty() || isKeyword(name)) return false;
  size_t i = 0;
  bool first = true;
  while (i < name.size()) {
    auto [r, n] = decodeRune(name.substr(i));
    if (!(isLetterRune(r) || r == '_' || (!first && isDigitRune(r)))) return false;
    first = false;
    i += n;
  }
  return true;
}

}  // namespace gosrc
