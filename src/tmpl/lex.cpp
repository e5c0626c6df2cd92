/*
 * Cuts template source into a flat list of tokens, switching between plain text and the inside of
 * an action. lexText() looks for the next left delimiter and hands over to lexInsideAction(),
 * which yields tokens until the right delimiter gives control back. The scanners share start_ and
 * pos_: the bytes between them are the pending token, which emit() turns into an item and ignore()
 * drops. An error appends an Error item and sets done_, which ends the loop. Items hold views into
 * the input and into *errorText, so both must outlive them.
 */
#include "tmpl/lex.h"

#include "base/unicode.h"
#include "tmpl/release.h"
#include "tmpl/utf.h"

namespace tmpl {
namespace {

// Lies above the last Unicode code point, 0x10FFFF, so no real character equals it.
constexpr char32_t kEOF = 0xFFFFFFFF;

bool isSpace(char32_t r) { return r == ' ' || r == '\t' || r == '\r' || r == '\n'; }

bool isAlphaNumeric(char32_t r) {
  if (r == kEOF || r > 0x10FFFF) return false;
  return r == '_' || base::unicode::isLetter(base::rune(r)) || base::unicode::isDigit(base::rune(r));
}

struct KeywordEntry {
  std::string_view word;
  ItemType type;
};
constexpr KeywordEntry kKeywords[] = {
    {".", ItemType::Dot},         {"block", ItemType::Block}, {"break", ItemType::Break},
    {"continue", ItemType::Continue}, {"define", ItemType::Define}, {"else", ItemType::Else},
    {"end", ItemType::End},       {"if", ItemType::If},       {"range", ItemType::Range},
    {"nil", ItemType::Nil},       {"template", ItemType::Template}, {"with", ItemType::With},
};

class Lexer {
 public:
  Lexer(std::string_view input, std::string_view left, std::string_view right, bool emitComment, bool breakOK,
        bool continueOK, int release, std::string* errorText)
      : in_(input), left_(left), right_(right), emitComment_(emitComment), breakOK_(breakOK),
        continueOK_(continueOK), release_(release), errorText_(errorText) {}

  std::vector<Item> run() {
    enum class State { Text, Action, Done };
    State st = State::Text;
    // A scanner returns true to enter an action or stay in it. False means back to text, unless
    // done_ says that the input ended or an error was stored.
    while (st != State::Done) {
      if (st == State::Text) {
        st = lexText() ? State::Action : (done_ ? State::Done : State::Text);
      } else {
        st = lexInsideAction() ? State::Action : (done_ ? State::Done : State::Text);
      }
    }
    return std::move(items_);
  }

 private:
  std::string_view in_, left_, right_;
  bool emitComment_, breakOK_, continueOK_;
  int release_;
  std::string* errorText_;
  size_t start_ = 0, pos_ = 0;
  int startLine_ = 1;
  int parenDepth_ = 0;
  bool done_ = false;
  std::vector<Item> items_;

  // After kEOF pos_ is one past the end, where in_.substr(pos_) would throw. A caller that sees
  // kEOF must back up or finish with errorf().
  char32_t next() {
    if (pos_ >= in_.size()) {
      pos_ = in_.size() + 1;  // so backup() restores the end
      return kEOF;
    }
    int w;
    char32_t r = decodeRune(in_, pos_, &w);
    pos_ += size_t(w);
    lastWidth_ = w;
    return r;
  }
  // Width of the last rune only, so one backup() per next() is possible. peek() overwrites it too,
  // so a backup() right after a peek() would go wrong.
  int lastWidth_ = 0;
  void backup() {
    if (pos_ > in_.size()) {
      pos_ = in_.size();
      return;
    }
    pos_ -= size_t(lastWidth_);
  }
  char32_t peek() {
    char32_t r = next();
    backup();
    return r;
  }
  void countLines(size_t from, size_t to) {
    for (size_t i = from; i < to && i < in_.size(); i++) {
      if (in_[i] == '\n') startLine_++;
    }
  }
  void emit(ItemType t) {
    items_.push_back(Item{t, start_, in_.substr(start_, pos_ - start_), startLine_});
    countLines(start_, pos_);
    start_ = pos_;
  }
  void ignore() {
    countLines(start_, pos_);
    start_ = pos_;
  }
  // Stops the lexer with an error item.
  bool errorf(std::string msg) {
    *errorText_ = std::move(msg);
    items_.push_back(Item{ItemType::Error, start_, *errorText_, startLine_});
    done_ = true;
    return false;
  }
  bool accept(std::string_view valid) {
    char32_t r = next();
    // The ASCII test comes before the narrowing to char; otherwise a wide rune could lose its high
    // bits and match a byte of valid.
    if (r != kEOF && r < 0x80 && valid.find(char(r)) != std::string_view::npos) return true;
    backup();
    return false;
  }
  void acceptRun(std::string_view valid) {
    while (accept(valid)) {
    }
  }

  // The dash is a trim marker only with a space after it, so {{- 3}} trims and {{-3}} is the
  // number -3.
  static bool hasLeftTrimMarker(std::string_view s) { return s.size() >= 2 && s[0] == '-' && isSpace(char32_t(s[1])); }
  static bool hasRightTrimMarker(std::string_view s) { return s.size() >= 2 && isSpace(char32_t(s[0])) && s[1] == '-'; }
  static size_t rightTrimLength(std::string_view s) {
    size_t n = s.size();
    while (n > 0 && isSpace(char32_t(s[n - 1]))) n--;
    return s.size() - n;
  }
  static size_t leftTrimLength(std::string_view s) {
    size_t n = 0;
    while (n < s.size() && isSpace(char32_t(s[n]))) n++;
    return n;
  }
  bool atRightDelim(bool* trim) {
    std::string_view rest = in_.substr(pos_);
    if (hasRightTrimMarker(rest) && rest.substr(2).starts_with(right_)) {
      *trim = true;
      return true;
    }
    *trim = false;
    return rest.starts_with(right_);
  }
  bool atTerminator() {
    char32_t r = peek();
    if (isSpace(r)) return true;
    switch (r) {
      case kEOF: case '.': case ',': case '|': case ':': case ')': case '(': return true;
    }
    return in_.substr(pos_).starts_with(right_);
  }

  // Scans text up to the next left delimiter; false at the end of input.
  bool lexText() {
    size_t x = in_.find(left_, pos_);
    if (x == std::string_view::npos) {
      pos_ = in_.size();
      if (pos_ > start_) emit(ItemType::Text);
      emit(ItemType::EOF_);
      done_ = true;
      return false;
    }
    size_t trimLen = 0;
    // Trimming reaches back from the delimiter, but not past start_. For "a  {{- b}}" x is 3 and
    // trimLen 2, so the Text item is "a" and ignore() drops the two spaces. Text that is all
    // blanks gives no item.
    if (hasLeftTrimMarker(in_.substr(x + left_.size()))) trimLen = rightTrimLength(in_.substr(start_, x - start_));
    pos_ = x - trimLen;
    if (pos_ > start_) emit(ItemType::Text);
    pos_ = x;
    ignore();
    return lexLeftDelim();
  }

  bool lexLeftDelim() {
    pos_ += left_.size();
    bool trimSpace = hasLeftTrimMarker(in_.substr(pos_));
    size_t afterMarker = trimSpace ? 2 : 0;
    if (in_.substr(pos_ + afterMarker).starts_with("/*")) {
      pos_ += afterMarker;
      ignore();
      return lexComment();
    }
    emit(ItemType::LeftDelim);
    pos_ += afterMarker;
    ignore();
    parenDepth_ = 0;
    return true;
  }

  // After a comment the lexer is back in text; returns false to say so.
  bool lexComment() {
    pos_ += 2;
    size_t x = in_.find("*/", pos_);
    if (x == std::string_view::npos) return errorf("unclosed comment");
    pos_ = x + 2;
    bool trimSpace;
    if (!atRightDelim(&trimSpace)) return errorf("comment ends before closing delimiter");
    if (emitComment_) emit(ItemType::Comment);
    if (trimSpace) pos_ += 2;
    pos_ += right_.size();
    if (trimSpace) pos_ += leftTrimLength(in_.substr(pos_));
    ignore();
    return false;
  }

  bool lexRightDelim() {
    bool trimSpace = hasRightTrimMarker(in_.substr(pos_));
    if (trimSpace) {
      pos_ += 2;
      ignore();
    }
    pos_ += right_.size();
    emit(ItemType::RightDelim);
    if (trimSpace) {
      pos_ += leftTrimLength(in_.substr(pos_));
      ignore();
    }
    return false;
  }

  // One token of an action; false when the action ended (or on error).
  bool lexInsideAction() {
    bool trim;
    // Tested before a character is read, so a custom right delimiter wins over a token that begins
    // the same way.
    if (atRightDelim(&trim)) {
      if (parenDepth_ == 0) return lexRightDelim();
      return errorf("unclosed left paren");
    }
    char32_t r = next();
    if (r == kEOF) return errorf("unclosed action");
    if (isSpace(r)) {
      backup();
      return lexSpace();
    }
    switch (r) {
      case '=': emit(ItemType::Assign); return true;
      case ':':
        if (next() != '=') return errorf("expected :=");
        emit(ItemType::Declare);
        return true;
      case '|': emit(ItemType::Pipe); return true;
      case '"': return lexQuote();
      case '`': return lexRawQuote();
      case '$': return lexFieldOrVariable(ItemType::Variable);
      case '\'': return lexChar();
      case '(':
        emit(ItemType::LeftParen);
        parenDepth_++;
        return true;
      case ')':
        // Later lexers refuse the unmatched paren before the parser sees it.
        if (parenDepth_ == 0 && release_ >= release::kLexerRightParen) return errorf("unexpected right paren");
        emit(ItemType::RightParen);
        parenDepth_--;
        if (parenDepth_ < 0) return errorf("unexpected right paren " + formatRuneU(r));
        return true;
    }
    if (r == '.') {
      if (pos_ < in_.size()) {
        // Looks at the byte directly, since peek() would overwrite lastWidth_, which the backup()
        // below relies on. ".5" is a number, ".A" a field.
        char c = in_[pos_];
        if (c < '0' || c > '9') return lexFieldOrVariable(ItemType::Field);
      }
      backup();
      return lexNumber();
    }
    if (r == '+' || r == '-' || (r >= '0' && r <= '9')) {
      backup();
      return lexNumber();
    }
    if (isAlphaNumeric(r)) {
      backup();
      return lexIdentifier();
    }
    if (r < 0x80 && isPrintRune(r)) {
      emit(ItemType::Char);
      return true;
    }
    return errorf("unrecognized character in action: " + formatRuneU(r));
  }

  bool lexSpace() {
    int numSpaces = 0;
    while (isSpace(peek())) {
      next();
      numSpaces++;
    }
    // The last space of a run may belong to " -}}". With two spaces before the dash, pos_ steps
    // back one, a one-byte Space is emitted, and the next lexInsideAction() call finds the trim
    // marker at pos_.
    if (hasRightTrimMarker(in_.substr(pos_ - 1)) && in_.substr(pos_ - 1 + 2).starts_with(right_)) {
      pos_--;  // before the space
      if (numSpaces == 1) return lexRightDelim();
    }
    emit(ItemType::Space);
    return true;
  }

  bool lexIdentifier() {
    for (;;) {
      char32_t r = next();
      if (isAlphaNumeric(r)) continue;
      backup();
      std::string_view word = in_.substr(start_, pos_ - start_);
      // A word must end at a terminator. "a+b" fails here, and r, the rune that stopped the run,
      // is the plus.
      if (!atTerminator()) return errorf("bad character " + formatRuneU(r));
      for (const auto& k : kKeywords) {
        if (k.word == word) {
          if ((k.type == ItemType::Break && !breakOK_) || (k.type == ItemType::Continue && !continueOK_)) {
            emit(ItemType::Identifier);
          } else {
            emit(k.type);
          }
          return true;
        }
      }
      if (word[0] == '.') emit(ItemType::Field);
      else if (word == "true" || word == "false") emit(ItemType::Bool);
      else emit(ItemType::Identifier);
      return true;
    }
  }

  // The leading dot or dollar is already consumed. With a terminator right behind it, the token is
  // a lone "." or "$"; otherwise the name is read, and val keeps the leading character.
  bool lexFieldOrVariable(ItemType typ) {
    if (atTerminator()) {
      emit(typ == ItemType::Variable ? ItemType::Variable : ItemType::Dot);
      return true;
    }
    char32_t r;
    for (;;) {
      r = next();
      if (!isAlphaNumeric(r)) {
        backup();
        break;
      }
    }
    if (!atTerminator()) return errorf("bad character " + formatRuneU(r));
    emit(typ);
    return true;
  }

  bool lexChar() {
    for (;;) {
      char32_t r = next();
      // A backslash takes the next rune with it, so an escaped quote can't close the constant. The
      // content is left to the parser: 'ab' passes here.
      if (r == '\\') {
        char32_t e = next();
        if (e != kEOF && e != '\n') continue;
        return errorf("unterminated character constant");
      }
      if (r == kEOF || r == '\n') return errorf("unterminated character constant");
      if (r == '\'') break;
    }
    emit(ItemType::CharConstant);
    return true;
  }

  bool scanNumber() {
    accept("+-");
    // The length of this set doubles as a mark of the base below: 11 characters mean decimal and
    // allow an e exponent, 23 mean hexadecimal and allow p. A changed set needs those numbers
    // changed too.
    std::string_view digits = "0123456789_";
    if (accept("0")) {
      if (accept("xX")) digits = "0123456789abcdefABCDEF_";
      else if (accept("oO")) digits = "01234567_";
      else if (accept("bB")) digits = "01_";
    }
    acceptRun(digits);
    if (accept(".")) acceptRun(digits);
    if (digits.size() == 11 && accept("eE")) {
      accept("+-");
      acceptRun("0123456789_");
    }
    if (digits.size() == 23 && accept("pP")) {
      accept("+-");
      acceptRun("0123456789_");
    }
    accept("i");
    // Pulls the offending character into the token for the message: "12ab" is reported as "12a".
    if (isAlphaNumeric(peek())) {
      next();
      return false;
    }
    return true;
  }

  bool lexNumber() {
    if (!scanNumber()) return errorf("bad number syntax: " + quote(in_.substr(start_, pos_ - start_)));
    char32_t sign = peek();
    if (sign == '+' || sign == '-') {
      // Complex constants are not supported by this engine's values.
      scanNumber();
      return errorf("bad number syntax: " + quote(in_.substr(start_, pos_ - start_)));
    }
    emit(ItemType::Number);
    return true;
  }

  bool lexQuote() {
    for (;;) {
      char32_t r = next();
      if (r == '\\') {
        char32_t e = next();
        if (e != kEOF && e != '\n') continue;
        return errorf("unterminated quoted string");
      }
      if (r == kEOF || r == '\n') return errorf("unterminated quoted string");
      if (r == '"') break;
    }
    emit(ItemType::String);
    return true;
  }

  // Newlines are allowed and backslashes mean nothing here, so only a backquote or the end stops
  // the loop.
  bool lexRawQuote() {
    for (;;) {
      char32_t r = next();
      if (r == kEOF) return errorf("unterminated raw quoted string");
      if (r == '`') break;
    }
    emit(ItemType::RawString);
    return true;
  }
};

}  // namespace

std::vector<Item> lex(std::string_view input, std::string_view left, std::string_view right, bool emitComment,
                      bool breakOK, bool continueOK, int release, std::string* errorText) {
  // An empty delimiter would match at every position, so a default replaces it. parse() repeats
  // the left one for its depth estimate; keep the two alike.
  if (left.empty()) left = "{{";
  if (right.empty()) right = "}}";
  return Lexer(input, left, right, emitComment, breakOK, continueOK, release, errorText).run();
}

// Depends on the order of ItemType: Block is the first keyword, and whatever is declared after it
// counts as one, Dot included.
bool isKeyword(ItemType t) { return t >= ItemType::Block; }

}  // namespace tmpl
