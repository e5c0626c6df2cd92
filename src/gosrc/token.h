// Lexical tokens of Go, spelled and ordered as the toolchain's token package.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gosrc {

enum class Token : uint8_t {
  ILLEGAL,
  EOF_,
  COMMENT,

  literal_beg,
  IDENT,   // main
  INT,     // 12345
  FLOAT,   // 123.45
  IMAG,    // 123.45i
  CHAR,    // 'a'
  STRING,  // "abc"
  literal_end,

  operator_beg,
  ADD,  // +
  SUB,  // -
  MUL,  // *
  QUO,  // /
  REM,  // %

  AND,      // &
  OR,       // |
  XOR,      // ^
  SHL,      // <<
  SHR,      // >>
  AND_NOT,  // &^

  ADD_ASSIGN,  // +=
  SUB_ASSIGN,  // -=
  MUL_ASSIGN,  // *=
  QUO_ASSIGN,  // /=
  REM_ASSIGN,  // %=

  AND_ASSIGN,      // &=
  OR_ASSIGN,       // |=
  XOR_ASSIGN,      // ^=
  SHL_ASSIGN,      // <<=
  SHR_ASSIGN,      // >>=
  AND_NOT_ASSIGN,  // &^=

  LAND,   // &&
  LOR,    // ||
  ARROW,  // <-
  INC,    // ++
  DEC,    // --

  EQL,     // ==
  LSS,     // <
  GTR,     // >
  ASSIGN,  // =
  NOT,     // !

  NEQ,       // !=
  LEQ,       // <=
  GEQ,       // >=
  DEFINE,    // :=
  ELLIPSIS,  // ...

  LPAREN,  // (
  LBRACK,  // [
  LBRACE,  // {
  COMMA,   // ,
  PERIOD,  // .

  RPAREN,     // )
  RBRACK,     // ]
  RBRACE,     // }
  SEMICOLON,  // ;
  COLON,      // :
  operator_end,

  keyword_beg,
  BREAK,
  CASE,
  CHAN,
  CONST,
  CONTINUE,

  DEFAULT,
  DEFER,
  ELSE,
  FALLTHROUGH,
  FOR,

  FUNC,
  GO,
  GOTO,
  IF,
  IMPORT,

  INTERFACE,
  MAP,
  PACKAGE,
  RANGE,
  RETURN,

  SELECT,
  STRUCT,
  SWITCH,
  TYPE,
  VAR,
  keyword_end,

  additional_beg,
  TILDE,  // ~
  additional_end,
};

// The token's text: "+" for ADD, "func" for FUNC, "IDENT" for IDENT, "EOF".
std::string_view tokenString(Token t);

// Operator precedence as used by binary expressions.
constexpr int LowestPrec = 0;  // non-operators
constexpr int UnaryPrec = 6;
constexpr int HighestPrec = 7;
int precedence(Token t);

inline bool isLiteral(Token t) { return Token::literal_beg < t && t < Token::literal_end; }
inline bool isOperator(Token t) {
  return (Token::operator_beg < t && t < Token::operator_end) || t == Token::TILDE;
}
inline bool isKeywordToken(Token t) { return Token::keyword_beg < t && t < Token::keyword_end; }

// The keyword token for ident, or IDENT.
Token lookupKeyword(std::string_view ident);

bool isKeyword(std::string_view name);
// Starts with an upper-case letter.
bool isExported(std::string_view name);
// A Go identifier that is not a keyword.
bool isIdentifier(std::string_view name);

}  // namespace gosrc
