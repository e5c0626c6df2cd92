#include "gosrc/tabwriter.h"

#include <bit>
#include <cstring>

namespace gosrc {

namespace {

// Columns taken by s: one per rune, escape bytes excluded. Eight bytes at a
// time: nearly all Go source is ASCII, and every byte of it is a column.
uint32_t runeWidth(std::string_view s) {
  constexpr uint64_t high = 0x8080808080808080ull, low7 = 0x7F7F7F7F7F7F7F7Full;
  const char* p = s.data();
  const size_t size = s.size();
  size_t skip = 0;  // continuation and escape bytes
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t x;
    std::memcpy(&x, p + i, 8);
    if ((x & high) == 0) continue;
    uint64_t cont = x & ~(x << 1) & high;  // 10xxxxxx
    uint64_t y = ~x;                        // escape bytes become zero bytes
    uint64_t esc = ~(((y & low7) + low7) | y) & high;
    skip += static_cast<size_t>(std::popcount(cont) + std::popcount(esc));
  }
  for (; i < size; i++) {
    unsigned char c = static_cast<unsigned char>(p[i]);
    if ((c & 0xC0) == 0x80 || c == static_cast<unsigned char>(TabWriter::Escape)) skip++;
  }
  return static_cast<uint32_t>(size - skip);
}

// The bytes write must stop at: cell and line ends and escapes.
struct SpecialBytes {
  bool at[256] = {};
  constexpr SpecialBytes() {
    at[static_cast<unsigned char>('\t')] = at[static_cast<unsigned char>('\v')] = true;
    at[static_cast<unsigned char>('\n')] = at[static_cast<unsigned char>('\f')] = true;
    at[static_cast<unsigned char>(TabWriter::Escape)] = true;
  }
};
constexpr SpecialBytes specialBytes;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

TabWriter::TabWriter(std::string* out, int minwidth, int tabwidth, int padding, char padchar,
                     unsigned flags)
    : out_(out),
      minwidth_(minwidth < 0 ? 0 : minwidth),
      tabwidth_(tabwidth < 0 ? 0 : tabwidth),
      padding_(padding < 0 ? 0 : padding),
      padchar_(padchar),
      flags_(flags) {
  // A tab pad character aligns at tab stops, so text always counts its
  // cell's width in tab stops.
  if (padchar_ == '\t') flags_ &= ~AlignRight;
  reset();
}

void TabWriter::reset() {
  buf_.clear();
  cells_.clear();
  lineEnd_.clear();
  cell_ = Cell{};
  widths_.clear();
}

// Line i's cells are cells_[start, end): lineEnd_ holds the end of every
// finished line; the line being filled ends at cells_.size().
size_t TabWriter::lineCells(size_t line) const {
  size_t start = line == 0 ? 0 : lineEnd_[line - 1];
  size_t end = line < lineEnd_.size() ? lineEnd_[line] : cells_.size();
  return end - start;
}

const TabWriter::Cell& TabWriter::cellAt(size_t line, size_t j) const {
  size_t start = line == 0 ? 0 : lineEnd_[line - 1];
  return cells_[start + j];
}

void TabWriter::addText(std::string_view s) {
  buf_.append(s);
  cell_.size += static_cast<uint32_t>(s.size());
  cell_.width += runeWidth(s);
}

void TabWriter::terminateCell(bool htab) {
  cell_.htab = htab;
  cells_.push_back(cell_);
  cell_ = Cell{};
}

void TabWriter::endLine() { lineEnd_.push_back(cells_.size()); }

void TabWriter::write(std::string_view text) {
  size_t n = 0;  // start of the text not yet added to the cell
  const size_t size = text.size();
  for (size_t i = 0; i < size; i++) {
    if (escaping_) {
      const void* close = std::memchr(text.data() + i, Escape, size - i);
      if (close == nullptr) break;
      i = static_cast<size_t>(static_cast<const char*>(close) - text.data());
      addText(text.substr(n, i + 1 - n));
      n = i + 1;
      escaping_ = false;
      continue;
    }
    while (i < size && !specialBytes.at[static_cast<unsigned char>(text[i])]) i++;
    if (i == size) break;
    char ch = text[i];
    switch (ch) {
      case '\t':
      case '\v':
        addText(text.substr(n, i - n));
        n = i + 1;
        terminateCell(ch == '\t');
        break;
      case '\n':
      case '\f': {
        addText(text.substr(n, i - n));
        n = i + 1;
        terminateCell(false);
        size_t ncells = lineCells(lineEnd_.size());
        endLine();
        // A line of one cell cannot widen any column below it, so the
        // buffered lines can go out; a form feed forces it.
        if (ch == '\f' || ncells == 1) flush();
        break;
      }
      case Escape:
        addText(text.substr(n, i - n));
        n = i;
        escaping_ = true;
        break;
      default:
        break;
    }
  }
  addText(text.substr(n));
}

void TabWriter::flush() {
  if (cell_.size > 0) {
    if (escaping_) {
      // An unterminated escape still needs its closing byte so the output
      // stage sees where untouched text ends.
      buf_.push_back(Escape);
      cell_.size++;
      escaping_ = false;
    }
    terminateCell(false);
  }
  bufPos_ = 0;
  format(0, lineEnd_.size() + 1);
  reset();
}

// Lines [line0, line1) are formatted column by column: a block of
// consecutive lines that all have a terminated cell in the next column gets
// one width, and is formatted recursively for the columns after it.
void TabWriter::format(size_t line0, size_t line1) {
  size_t column = widths_.size();
  for (size_t cur = line0; cur < line1; cur++) {
    if (column + 1 >= lineCells(cur)) continue;
    writeLines(line0, cur);
    line0 = cur;
    uint32_t width = static_cast<uint32_t>(minwidth_);
    bool discardable = true;
    for (; cur < line1; cur++) {
      if (column + 1 >= lineCells(cur)) break;
      const Cell& c = cellAt(cur, column);
      uint32_t w = c.width + static_cast<uint32_t>(padding_);
      if (w > width) width = w;
      if (c.width > 0 || c.htab) discardable = false;
    }
    if (discardable && (flags_ & DiscardEmptyColumns)) width = 0;
    widths_.push_back(width);
    format(line0, cur);
    widths_.pop_back();
    line0 = cur;
  }
  writeLines(line0, line1);
}

void TabWriter::writeLines(size_t line0, size_t line1) {
  size_t nlines = lineEnd_.size() + 1;
  for (size_t i = line0; i < line1; i++) {
    bool useTabs = flags_ & TabIndent;
    size_t ncells = lineCells(i);
    for (size_t j = 0; j < ncells; j++) {
      const Cell& c = cellAt(i, j);
      if (j > 0 && (flags_ & Debug)) emit("|");
      if (c.size == 0) {
        if (j < widths_.size()) writePadding(c.width, widths_[j], useTabs);
      } else {
        useTabs = false;
        std::string_view text(buf_.data() + bufPos_, c.size);
        bufPos_ += c.size;
        if (flags_ & AlignRight) {
          if (j < widths_.size()) writePadding(c.width, widths_[j], false);
          emit(text);
        } else {
          emit(text);
          if (j < widths_.size()) writePadding(c.width, widths_[j], false);
        }
      }
    }
    if (i + 1 < nlines) emitNewline();
  }
}

void TabWriter::writePadding(uint32_t textw, uint32_t cellw, bool useTabs) {
  if (padchar_ == '\t' || useTabs) {
    if (tabwidth_ == 0) return;
    uint32_t tw = static_cast<uint32_t>(tabwidth_);
    cellw = (cellw + tw - 1) / tw * tw;
    uint32_t n = cellw > textw ? cellw - textw : 0;
    emitPadding((n + tw - 1) / tw, '\t');
    return;
  }
  if (cellw > textw) emitPadding(cellw - textw, padchar_);
}

// Padding is blank space: with TrimTrailing it waits for the next text, as
// emit would hold it.
void TabWriter::emitPadding(size_t n, char c) {
  if (n == 0) return;
  if ((flags_ & TrimTrailing) && (c == ' ' || c == '\t')) {
    pendingBlank_.append(n, c);
  } else {
    out_->append(pendingBlank_);
    pendingBlank_.clear();
    out_->append(n, c);
  }
}

// Copies cell text out, splitting it at escape brackets: escaped parts go out
// as they are, the rest may have trailing blanks held back.
void TabWriter::emit(std::string_view s) {
  bool strip = flags_ & StripEscape;
  bool trim = flags_ & TrimTrailing;
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == Escape) {
      size_t close = s.find(Escape, i + 1);
      size_t end = close == std::string_view::npos ? s.size() : close + 1;
      if (!pendingBlank_.empty()) {
        out_->append(pendingBlank_);
        pendingBlank_.clear();
      }
      if (strip) {
        size_t inner = i + 1;
        size_t innerEnd = close == std::string_view::npos ? s.size() : close;
        out_->append(s.substr(inner, innerEnd - inner));
      } else {
        out_->append(s.substr(i, end - i));
      }
      i = end;
      continue;
    }
    size_t next = s.find(Escape, i);
    if (next == std::string_view::npos) next = s.size();
    std::string_view plain = s.substr(i, next - i);
    i = next;
    if (!trim) {
      out_->append(plain);
      continue;
    }
    // Only blanks right before a line end are dropped, and a line end can
    // only follow, so the trailing blanks stay pending until something else
    // shows up.
    size_t e = plain.size();
    while (e > 0 && isBlank(plain[e - 1])) e--;
    if (e > 0) {
      out_->append(pendingBlank_);
      pendingBlank_.clear();
      out_->append(plain.substr(0, e));
    }
    pendingBlank_.append(plain.substr(e));
  }
}

void TabWriter::emitNewline() {
  pendingBlank_.clear();
  out_->push_back('\n');
}

}  // namespace gosrc
