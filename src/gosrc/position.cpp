/*
 * Converts integer positions to file names, lines and columns, and back. A FileSet lays its files
 * out in one integer range. A lookup binary-searches the file bases, reduces the position to a
 * byte offset, then searches that file's line table and, if asked, its //line records. These
 * searches rely on the methods that fill the tables keeping them in increasing order. The
 * FileSet's mutex guards its own table, not the contents of a TokenFile.
 */
#include "gosrc/position.h"

#include <algorithm>

namespace gosrc {

std::string Position::String() const {
  std::string s = filename;
  if (isValid()) {
    if (!s.empty()) s += ':';
    s += std::to_string(line);
    // Column 0 means unknown, as unpack reports after a //line directive without a column.
    if (column != 0) {
      s += ':';
      s += std::to_string(column);
    }
  }
  if (s.empty()) return std::string(1, '-');
  return s;
}

void TokenFile::addLine(int offset) {
  if ((lines_.empty() || lines_.back() < offset) && offset < size_) lines_.push_back(offset);
}

bool TokenFile::setLines(std::vector<int> lines) {
  for (size_t i = 0; i < lines.size(); i++) {
    // The max lets an empty file keep its single line at offset 0.
    if ((i == 0 && lines[i] != 0) || (i > 0 && lines[i] <= lines[i - 1]) || lines[i] >= std::max(size_, 1))
      return false;
  }
  lines_ = std::move(lines);
  if (lines_.empty()) lines_.push_back(0);
  return true;
}

void TokenFile::setLinesForContent(std::string_view content) {
  lines_.clear();
  int line = 0;
  for (size_t i = 0; i < content.size(); i++) {
    // A line is recorded only once a byte follows its line break, so "a\nb\n" gives 0 and 2, with
    // no entry at the end of the text.
    if (line >= 0) lines_.push_back(line);
    line = -1;
    if (content[i] == '\n') line = static_cast<int>(i) + 1;
  }
  if (lines_.empty()) lines_.push_back(0);
}

void TokenFile::addLineColumnInfo(int offset, std::string filename, int line, int column) {
  if ((infos_.empty() || infos_.back().offset < offset) && offset < size_)
    infos_.push_back({offset, std::move(filename), line, column});
}

Pos TokenFile::pos(int offset) const {
  if (offset < 0) offset = 0;
  // An offset equal to size_ is kept: it is the file's end position.
  if (offset > size_) offset = size_;
  return base_ + offset;
}

int TokenFile::offset(Pos p) const {
  int o = p - base_;
  if (o < 0) o = 0;
  if (o > size_) o = size_;
  return o;
}

Pos TokenFile::lineStart(int line) const {
  if (line < 1) line = 1;
  if (line > lineCount()) line = lineCount();
  // The index is in range because the constructor and both table setters leave at least one line.
  return base_ + lines_[line - 1];
}

namespace {

// Index of the last element <= x, or -1.
int searchInts(const std::vector<int>& a, int x) {
  auto it = std::upper_bound(a.begin(), a.end(), x);
  return static_cast<int>(it - a.begin()) - 1;
}

}  // namespace

void TokenFile::unpack(int offset, bool adjusted, Position* out) const {
  out->filename = name_;
  if (int i = searchInts(lines_, offset); i >= 0) {
    out->line = i + 1;
    out->column = offset - lines_[i] + 1;
  }
  if (adjusted && !infos_.empty()) {
    auto it = std::upper_bound(infos_.begin(), infos_.end(), offset,
                               [](int o, const LineInfo& li) { return o < li.offset; });
    if (it != infos_.begin()) {
      const LineInfo& alt = *(it - 1);
      out->filename = alt.filename;
      if (int i = searchInts(lines_, alt.offset); i >= 0) {
        int d = out->line - (i + 1);
        out->line = alt.line + d;
        if (alt.column == 0) {
          // An unknown column stays unknown up to the next directive.
          out->column = 0;
        } else if (d == 0) {
          out->column = alt.column + (offset - alt.offset);
        }
      }
    }
  }
}

int TokenFile::rawLine(Pos p) const {
  if (p == NoPos) return 0;
  return searchInts(lines_, offset(p)) + 1;
}

int TokenFile::line(Pos p) const {
  if (p == NoPos) return 0;
  int off = offset(p);
  int line = searchInts(lines_, off) + 1;
  // Same adjustment as in unpack; the two must agree.
  if (!infos_.empty()) {
    auto it = std::upper_bound(infos_.begin(), infos_.end(), off,
                               [](int o, const LineInfo& li) { return o < li.offset; });
    if (it != infos_.begin()) {
      const LineInfo& alt = *(it - 1);
      if (int i = searchInts(lines_, alt.offset); i >= 0) line = alt.line + line - (i + 1);
    }
  }
  return line;
}

Position TokenFile::positionFor(Pos p, bool adjusted) const {
  Position pos;
  if (p == NoPos) return pos;
  int off = offset(p);
  pos.offset = off;
  unpack(off, adjusted, &pos);
  return pos;
}

int FileSet::base() const {
  std::lock_guard<std::mutex> lock(mu_);
  return base_;
}

TokenFile* FileSet::addFile(std::string name, int base, int size) {
  std::lock_guard<std::mutex> lock(mu_);
  // Reads base_ directly, since base() would lock the non-recursive mutex again.
  if (base < 0) base = base_;
  if (base < base_ || size < 0) return nullptr;
  files_.push_back(std::make_unique<TokenFile>(std::move(name), base, size));
  // A file of size 10 at base 1 covers 1 to 11, so the next base is 12.
  base_ = base + size + 1;  // +1 so that the end position of a file is its own
  last_ = files_.back().get();
  return last_;
}

TokenFile* FileSet::file(Pos p) const {
  if (p == NoPos) return nullptr;
  std::lock_guard<std::mutex> lock(mu_);
  // Repeated lookups in one file skip the search. last_ changes even in const calls, hence the
  // lock.
  if (last_ && last_->base() <= p && p <= last_->base() + last_->size()) return last_;
  auto it = std::upper_bound(files_.begin(), files_.end(), p,
                             [](Pos x, const std::unique_ptr<TokenFile>& f) { return x < f->base(); });
  if (it == files_.begin()) return nullptr;
  TokenFile* f = (it - 1)->get();
  // A caller may pass a base above base_, leaving a gap whose positions belong to no file.
  if (p <= f->base() + f->size()) {
    last_ = f;
    return f;
  }
  return nullptr;
}

Position FileSet::positionFor(Pos p, bool adjusted) const {
  TokenFile* f = file(p);
  if (f == nullptr) return Position();
  return f->positionFor(p, adjusted);
}

std::vector<TokenFile*> FileSet::files() const {
  std::lock_guard<std::mutex> lock(mu_);
  // The list is a snapshot; the FileSet still owns the files.
  std::vector<TokenFile*> out;
  for (auto& f : files_) out.push_back(f.get());
  return out;
}

void FileSet::keep(std::unique_ptr<Arena> a) {
  std::lock_guard<std::mutex> lock(mu_);
  kept_.push_back(std::move(a));
}

}  // namespace gosrc
