// The lexer of the template notation: text, delimiters and the tokens of
// actions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tmpl {

enum class ItemType {
  Error,  // val is the message
  Bool,
  Char,          // a printable ASCII character such as ','
  CharConstant,  // 'a'
  Comment,
  Assign,   // =
  Declare,  // :=
  EOF_,
  Field,  // .Name
  Identifier,
  LeftDelim,
  LeftParen,
  Number,
  Pipe,
  RawString,
  RightDelim,
  RightParen,
  Space,
  String,
  Text,
  Variable,  // $name
  // Keywords.
  Block,
  Break,
  Continue,
  Dot,
  Define,
  Else,
  End,
  If,
  Nil,
  Range,
  Template,
  With,
};

struct Item {
  ItemType type = ItemType::EOF_;
  size_t pos = 0;  // byte offset in the input
  std::string_view val;
  int line = 0;  // line of the item's start, from 1
};

// Lexes the whole input; the last item is EOF_ or Error, whose message
// is kept in *errorText. breakOK and continueOK are false when a function
// of that name hides the keyword.
// release is the Go release whose lexer to follow.
std::vector<Item> lex(std::string_view input, std::string_view left, std::string_view right, bool emitComment,
                      bool breakOK, bool continueOK, int release, std::string* errorText);

bool isKeyword(ItemType t);

}  // namespace tmpl
