// An elastic-tabstop writer: text arrives as cells terminated by tabs; cells
// of one column in consecutive lines are padded to the same width. The
// printer writes through it, so its column and padding rules decide gofmt's
// alignment of fields, values and trailing comments.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gosrc {

class TabWriter {
 public:
  // Brackets text that passes through untouched: its tabs and newlines do
  // not end cells, and it counts one column per rune.
  static constexpr char Escape = '\xff';

  enum Flag : unsigned {
    // Escape bytes are dropped instead of being copied to the output.
    StripEscape = 1u << 0,
    // Cell text is padded on the left instead of the right.
    AlignRight = 1u << 1,
    // A column whose cells are all empty and all ended by '\v' takes no room.
    DiscardEmptyColumns = 1u << 2,
    // Leading empty cells are padded with tabs whatever the pad character.
    TabIndent = 1u << 3,
    // Blanks and tabs before a line end are dropped (escaped text excepted).
    TrimTrailing = 1u << 4,
    // Columns are separated by '|' (for looking at the layout).
    Debug = 1u << 5,
  };

  // Terminated cells are at least minwidth wide including padding cells of
  // padding pad characters; with padchar '\t' padding rounds up to tabwidth.
  TabWriter(std::string* out, int minwidth, int tabwidth, int padding, char padchar,
            unsigned flags);

  // '\t' and '\v' end a cell ('\v' is a soft end: see DiscardEmptyColumns),
  // '\n' ends a line, '\f' ends a line and every open column block.
  void write(std::string_view text);
  // Formats and emits everything buffered; an open escape is closed.
  void flush();

 private:
  struct Cell {
    uint32_t size = 0;   // bytes of text in buf_
    uint32_t width = 0;  // columns the text takes
    bool htab = false;   // ended by '\t'
  };

  void addText(std::string_view s);
  void terminateCell(bool htab);
  void endLine();
  void format(size_t line0, size_t line1);
  void writeLines(size_t line0, size_t line1);
  void writePadding(uint32_t textw, uint32_t cellw, bool useTabs);
  void emit(std::string_view s);
  void emitPadding(size_t n, char c);
  void emitNewline();
  void reset();

  std::string* out_;
  int minwidth_, tabwidth_, padding_;
  char padchar_;
  unsigned flags_;

  std::string buf_;              // cell texts of the buffered lines
  std::vector<Cell> cells_;      // all cells, line after line
  std::vector<size_t> lineEnd_;  // index into cells_ past each finished line
  Cell cell_;                    // the cell being filled
  bool escaping_ = false;
  std::vector<uint32_t> widths_;  // widths of the open column blocks
  size_t bufPos_ = 0;             // read position while writing lines
  std::string pendingBlank_;      // trailing blanks held back by TrimTrailing
  size_t lineCells(size_t line) const;
  const Cell& cellAt(size_t line, size_t j) const;
};

}  // namespace gosrc
