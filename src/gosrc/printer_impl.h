// The printer's state, shared by its core (output, white space, comments)
// and the node printing. Not for use outside the printer.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gosrc/ast.h"
#include "gosrc/printer.h"

namespace gosrc::printer_detail {

constexpr int kInfinity = 1 << 30;
constexpr int kMaxNewlines = 2;

// Pending white space; the letters are only for debugging.
enum WS : char {
  Ignore = 0,
  Blank = ' ',
  Vtab = '\v',
  Newline = '\n',
  Formfeed = '\f',
  Indent = '>',
  Unindent = '<',
};

// Toggled around closing braces of composite literals and one-line bodies.
enum PMode : unsigned {
  NoExtraBlank = 1u << 0,
  NoExtraLinebreak = 2u << 0,
};

// A source or output location: byte offset, line and column from 1.
struct Loc {
  int offset = 0;
  int line = 0;
  int column = 0;
  bool valid() const { return line > 0; }
};

enum ExprListMode : unsigned { CommaTerm = 1, NoIndent = 2 };
enum ParamMode { FuncParam, FuncTParam, TypeTParam };

using SizeCache = std::unordered_map<const Node*, int>;

class Printer {
 public:
  Printer(const FileSet& fset, const PrinterConfig& cfg, SizeCache* sizes);

  // Prints node into the raw output (before alignment).
  void printNode(const Node* node, const std::vector<const CommentGroup*>* comments);
  // The final text: aligned and trimmed (or only trimmed in raw format).
  std::string finish();
  // The length of finish's text in raw format, or -1 when it holds a line
  // break.
  int rawWidth() const;

 private:
  // ---- positions
  Loc locFor(Pos p) const {
    // Most lookups fall on the line of the one before.
    if (file_ != nullptr && isValid(p)) {
      int off = p - fileBase_;
      if (off >= lastStart_ && off < lastEnd_ && off <= fileSize_) {
        return Loc{off, lastLine_, off - lastStart_ + 1};
      }
    }
    return locForSearch(p);
  }
  Loc locForSearch(Pos p) const;
  int lineFor(Pos p) const { return isValid(p) ? locFor(p).line : 0; }

  // ---- output
  void writeIndent();
  void writeByte(char ch, int n);
  void writeString(Loc pos, std::string_view s, bool isLit);
  void writeWhitespace(size_t n);
  void updatePrevOpen();

  // print: the items the node printer emits.
  void ws(WS w);
  void toggle(unsigned m) { mode_ ^= m; }
  void at(Pos p) {
    updatePrevOpen();
    if (isValid(p)) pos_ = locFor(p);
  }
  void tok(Token t);
  void ident(const Ident* id);
  void lit(const BasicLit* l);
  void text(std::string_view s);  // text of an incorrect tree (BadExpr ...)
  void item(std::string_view data, bool isLit, bool impliedSemi);

  // ---- comments
  bool commentBefore(Loc next) const {
    return commentOffset_ < next.offset && (!impliedSemi_ || !commentNewline_);
  }
  void nextComment();
  bool commentsHaveNewline(const List<Comment*>& list) const;
  void setComment(const CommentGroup* g);
  int commentSizeBefore(Loc next);
  void flush(Loc next, Token t, bool* wroteNewline, bool* droppedFF);
  void intersperseComments(Loc next, Token t, bool* wroteNewline, bool* droppedFF);
  void writeCommentPrefix(Loc pos, Loc next, const Comment* prev, Token t);
  void writeComment(const Comment* c);
  bool writeCommentSuffix(bool needsLinebreak, bool* droppedFF);
  bool containsLinebreak() const;

  // ---- node printing (printer_nodes.cpp)
  // A comment of the tree, or nullptr when comments are off (as if the
  // file had been parsed without them).
  const CommentGroup* kept(const CommentGroup* g) const { return cfg_.comments ? g : nullptr; }
  int linebreak(int line, int min, WS w, bool newSection);
  int linesFrom(int line) const { return out_.line - line; }
  void recordLine(int* p) { linePtr_ = p; }
  int nodeSize(const Node* n, int maxSize);
  int numLines(const Node* n) const;
  int bodySize(const BlockStmt* b, int maxSize);
  int distanceFrom(Pos startPos, int startOutCol);

  void identList(const List<Ident*>& list, bool indent);
  void exprList(Pos prev0, const List<Expr*>& list, int depth, unsigned mode, Pos next0,
                bool isIncomplete);
  void parameters(const FieldList* fields, ParamMode mode);
  void signature(const FuncType* sig);
  bool isOneLineFieldList(const List<Field*>& list);
  void fieldList(const FieldList* fields, bool isStruct, bool isIncomplete);
  void binaryExpr(const BinaryExpr* x, int prec1, int depth);
  void expr1(const Expr* e, int prec1, int depth);
  void expr0(const Expr* e, int depth) { expr1(e, LowestPrec, depth); }
  void expr(const Expr* e) { expr1(e, LowestPrec, 1); }
  bool possibleSelectorExpr(const Expr* e, int prec1, int depth);
  bool selectorExpr(const SelectorExpr* x, int depth, bool isMethod);
  void stmtList(const List<Stmt*>& list, int nindent, bool nextIsRBrace);
  void block(const BlockStmt* b, int nindent);
  void controlClause(bool isFor, const Stmt* init, const Expr* e, const Stmt* post);
  bool indentList(const List<Expr*>& list);
  void stmt(const Stmt* s, bool nextIsRBrace);
  void valueSpec(const ValueSpec* s, bool keepType);
  void spec(const Spec* s, int n, bool doIndent);
  void genDecl(const GenDecl* d);
  void funcBody(int headerSize, WS sep, const BlockStmt* b);
  void funcDecl(const FuncDecl* d);
  void decl(const Decl* d);
  void declList(const List<Decl*>& list);
  void file(const File* f);


  const FileSet& fset_;
  PrinterConfig cfg_;
  SizeCache* sizes_;
  mutable const TokenFile* file_ = nullptr;  // the file of the last position looked up
  mutable int lastLine_ = 1;                 // the line of the last position looked up in file_
  mutable int lastStart_ = 0, lastEnd_ = 0;  // offsets of that line's start and of the next line's
  mutable int fileBase_ = 0, fileSize_ = 0;  // of file_

  std::string output_;
  Loc pos_;   // current position in the source, estimated where unknown
  Loc out_;   // current position in the output
  Loc last_;  // position after the last text written
  bool endAlignment_ = false;  // a literal or comment just written spans lines
  bool oneBlankAfterMultiLine_;
  int indent_ = 0;
  int level_ = 0;  // composite literal nesting
  bool impliedSemi_ = false;
  Token lastTok_ = Token::ILLEGAL;
  Token prevOpen_ = Token::ILLEGAL;
  unsigned mode_ = 0;
  std::vector<WS> wsbuf_;
  int* linePtr_ = nullptr;

  std::vector<const CommentGroup*> comments_;
  size_t cindex_ = 0;
  const CommentGroup* comment_ = nullptr;
  int commentOffset_ = kInfinity;
  bool commentNewline_ = false;
  bool useNodeComments_ = false;
  bool formatDocComments_ = true;  // off while measuring node sizes

  std::vector<size_t> goBuild_, plusBuild_;  // output offsets of build lines
  Arena arena_;                              // rewritten doc comments
};

// Comment helpers (printer_comments.cpp).
void stripCommonPrefix(std::vector<std::string>& lines);
// A doc comment in gofmt's canonical form; empty result means "leave it".
bool formatDocComment(const List<Comment*>& list, std::vector<std::string>* out);
// The //go:build and // +build lines of the printed file's header agree.
void fixGoBuildLines(std::string& out, const std::vector<size_t>& goBuild,
                     const std::vector<size_t>& plusBuild);
bool isGoBuildLine(std::string_view text);
bool isPlusBuildLine(std::string_view text);

}  // namespace gosrc::printer_detail
