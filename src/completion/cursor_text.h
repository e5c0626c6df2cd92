// What the text around the cursor says about the identifier being typed:
// its prefix, whether it follows a selector's dot, and what comes before
// it. Read from the bytes alone, so it holds wherever the parser gave up.
#pragma once

#include <string>
#include <string_view>

namespace completion {

struct CursorText {
  int offset = 0;           // the cursor, clamped to the text
  int prefixStart = 0;      // where the identifier being typed starts
  std::string prefix;       // its letters before the cursor
  bool number = false;      // the letters start a number literal: nothing to complete
  bool quoted = false;      // the cursor is in a comment, a string or a rune literal
  bool afterDot = false;    // the prefix follows "x." (blanks between allowed)
  int dotOffset = -1;       // the dot's offset, when afterDot
  std::string operand;      // the identifier right before the dot, if one is
  bool lineStart = false;   // only blanks, "{", ";" or ":" before the prefix on its line
  bool elementStart = false;  // "{" or "," is the last thing before the prefix
};

CursorText readCursorText(std::string_view src, int offset);

// The closing brackets of those that the cursor's line opens before the
// cursor and leaves open, innermost first; empty when the line closes all
// of them or text other than blanks follows the cursor on its line.
std::string openBrackets(std::string_view src, int offset);

}  // namespace completion
