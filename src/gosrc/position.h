// Positions: a Pos is one integer in a FileSet's space; every file added gets
// the range [base, base+size], numbered exactly as the Go toolchain numbers
// them (first base 1, next base = previous base + size + 1).
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "gosrc/arena.h"

namespace gosrc {

using Pos = int;
constexpr Pos NoPos = 0;
inline bool isValid(Pos p) { return p != NoPos; }

struct Position {
  std::string filename;
  int offset = 0;  // byte offset, from 0
  int line = 0;    // from 1
  int column = 0;  // byte column, from 1

  bool isValid() const { return line > 0; }
  // "file:line:column", "line:column", "file", or "-".
  std::string String() const;
};

// Alternative position information recorded from a //line directive.
struct LineInfo {
  int offset;
  std::string filename;
  int line;
  int column;
};

class TokenFile {
 public:
  TokenFile(std::string name, int base, int size) : name_(std::move(name)), base_(base), size_(size) {
    lines_.push_back(0);
  }

  const std::string& name() const { return name_; }
  int base() const { return base_; }
  int size() const { return size_; }
  int lineCount() const { return static_cast<int>(lines_.size()); }

  // Records the start offset of a new line; ignored unless it is larger than
  // the last one and inside the file.
  void addLine(int offset);
  // Replaces the line table; false (and unchanged) unless offsets start at 0
  // and increase strictly, all below size.
  bool setLines(std::vector<int> lines);
  const std::vector<int>& lines() const { return lines_; }
  // Line offsets from the content, as a scanner would record them.
  void setLinesForContent(std::string_view content);

  // A //line directive: positions from offset on report filename and line
  // (and column when not 0). Ignored unless offset is beyond the last one.
  void addLineColumnInfo(int offset, std::string filename, int line, int column);
  const std::vector<LineInfo>& lineInfos() const { return infos_; }

  // Clamped into the file rather than failing on bad input.
  Pos pos(int offset) const;
  int offset(Pos p) const;
  // The (adjusted) line of p, without building a Position.
  int line(Pos p) const;
  // The line of p in the file itself, //line directives ignored.
  int rawLine(Pos p) const;
  Pos lineStart(int line) const;

  Position position(Pos p) const { return positionFor(p, true); }
  Position positionFor(Pos p, bool adjusted) const;

  // The source text, when the file was parsed through the FileSet.
  std::string_view source() const { return src_; }
  void setSource(std::string_view s) { src_ = s; }

 private:
  void unpack(int offset, bool adjusted, Position* out) const;

  std::string name_;
  int base_;
  int size_;
  std::vector<int> lines_;
  std::vector<LineInfo> infos_;
  std::string_view src_;
};

// The position table of a run. It also owns the arena that syntax trees
// parsed against it live in, so trees and positions share one lifetime.
class FileSet {
 public:
  FileSet() = default;
  FileSet(const FileSet&) = delete;
  FileSet& operator=(const FileSet&) = delete;

  // The base the next file gets.
  int base() const;
  // base < 0 means base(); a base below base() or a negative size is a
  // programming error and yields nullptr.
  TokenFile* addFile(std::string name, int base, int size);
  // The file holding p, or nullptr.
  TokenFile* file(Pos p) const;
  Position position(Pos p) const { return positionFor(p, true); }
  Position positionFor(Pos p, bool adjusted) const;
  // Files in the order they were added.
  std::vector<TokenFile*> files() const;

  // For single-threaded additions to trees (import editing, synthesized
  // nodes). Parsers allocate from arenas of their own and hand them over
  // with keep, so files can be parsed on several threads at once.
  Arena& arena() { return arena_; }
  void keep(std::unique_ptr<Arena> a);

 private:
  mutable std::mutex mu_;
  int base_ = 1;
  std::vector<std::unique_ptr<TokenFile>> files_;
  mutable TokenFile* last_ = nullptr;
  Arena arena_;
  std::vector<std::unique_ptr<Arena>> kept_;
};

}  // namespace gosrc
