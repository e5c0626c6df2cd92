// The Go scanner: turns source text into tokens, inserting semicolons at line
// ends as the language requires, and reports lexical errors at their
// positions with the toolchain's texts.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "gosrc/arena.h"
#include "gosrc/position.h"
#include "gosrc/token.h"

namespace gosrc {

class Scanner {
 public:
  enum Mode : unsigned {
    ScanComments = 1,     // return comments as COMMENT tokens
    DontInsertSemis = 2,  // no automatic semicolons (for tests)
  };
  using ErrorHandler = std::function<void(const Position&, const std::string&)>;

  // file must have the size of src. Literal texts are views into src unless
  // carriage returns had to be removed; those copies live in arena (or in the
  // scanner when arena is nullptr).
  void init(TokenFile* file, std::string_view src, ErrorHandler eh, unsigned mode, Arena* arena = nullptr);

  // The next token. lit is the text of identifiers, literals and comments,
  // ";" or "\n" for semicolons, the character for ILLEGAL, else empty.
  Token scan(Pos* pos, std::string_view* lit);

  int errorCount() const { return errorCount_; }
  // Turns the returning of comments on or off from the next token on.
  void setScanComments(bool on) { mode_ = on ? (mode_ | ScanComments) : (mode_ & ~unsigned{ScanComments}); }

 private:
  static constexpr int32_t kEOF = -1;

  void next();
  int peek() const { return rdOffset_ < src_.size() ? static_cast<unsigned char>(src_[rdOffset_]) : 0; }
  void error(int offs, const std::string& msg);

  void skipWhitespace() {
    while (ch_ == ' ' || ch_ == '\t' || (ch_ == '\n' && !insertSemi_) || ch_ == '\r') next();
  }
  void skipPlain(char stop);
  std::string_view scanComment();
  bool findLineEnd(size_t* end);
  void updateLineInfo(int next, int offs, std::string_view text);
  std::string_view scanIdentifier();
  Token scanNumber(std::string_view* lit);
  int digits(int base, int* invalid);
  bool scanEscape(int32_t quote);
  std::string_view scanRune();
  std::string_view scanString();
  std::string_view scanRawString();
  std::string_view stripCR(std::string_view b, bool comment);

  Token switch2(Token t0, Token t1) {
    if (ch_ == '=') {
      next();
      return t1;
    }
    return t0;
  }
  Token switch3(Token t0, Token t1, int32_t ch2, Token t2) {
    if (ch_ == '=') {
      next();
      return t1;
    }
    if (ch_ == ch2) {
      next();
      return t2;
    }
    return t0;
  }
  Token switch4(Token t0, Token t1, int32_t ch2, Token t2, Token t3) {
    if (ch_ == '=') {
      next();
      return t1;
    }
    if (ch_ == ch2) {
      next();
      if (ch_ == '=') {
        next();
        return t3;
      }
      return t2;
    }
    return t0;
  }

  TokenFile* file_ = nullptr;
  std::string dir_;
  std::string_view src_;
  ErrorHandler err_;
  unsigned mode_ = 0;
  // Where a semicolon inserted before comments that end the line lies: at
  // the first comment (go1.19) or at the line's end (later releases).
  bool semiAtLineEnd_ = false;
  Arena* arena_ = nullptr;
  std::unique_ptr<Arena> ownArena_;

  int32_t ch_ = ' ';
  size_t offset_ = 0;
  size_t rdOffset_ = 0;
  size_t lineOffset_ = 0;
  bool insertSemi_ = false;
  int errorCount_ = 0;
};

}  // namespace gosrc
