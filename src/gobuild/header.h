// Reads what the build context needs from a Go file: the package clause with
// its doc comment and the import declarations with theirs, following the
// parser's rules for which comment group documents which token. Nothing past
// the imports is looked at.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/goroot.h"

namespace gobuild {

// One comment as the scanner yields it ("// x" or "/* x */"), carriage
// returns removed.
using CommentGroup = std::vector<std::string>;

struct FileImport {
  std::string path;  // unquoted
  int line = 0;
  int column = 0;
  // The import's doc comment: its own, or for a declaration with a single
  // import that of the declaration.
  CommentGroup doc;
  bool hasDoc = false;
};

struct GoFileHeader {
  std::string pkgName;
  CommentGroup pkgDoc;
  bool hasPkgDoc = false;
  std::vector<FileImport> imports;
  // Syntax error in the package clause or imports, as "file:line:col: msg".
  base::Error parseErr;
  // The file cannot be read as Go source at all (a NUL byte in the header).
  base::Error readErr;
  // False when the source ended inside the imports before the full text was
  // seen (the caller passed a prefix and must retry with the whole file).
  bool complete = true;
};

// Parses the header of src. filename prefixes error positions. When
// truncated is true, src is only a prefix of the file. release (N of
// go1.N) selects the toolchain's rules where they changed after Go 1.19:
// the import path errors ("missing import path", "import path must be a
// string", invalid paths checked after the parse) and NUL bytes after a
// syntax error.
GoFileHeader readGoHeader(std::string_view src, std::string_view filename, bool truncated,
                          int release = base::goroot::newestMinor);

// The length of the leading blanks and comments of a file other than Go,
// where its build lines are. A lone "/" or an open comment is a syntax
// error, as in the toolchain; needMore is set when src (a prefix when
// truncated) ends before the answer does.
base::Result<size_t> readLeadingComments(std::string_view src, bool truncated, bool* needMore);

// The text of a comment group as the toolchain's CommentGroup.Text gives it:
// markers removed, directives (//go:build, //line, ...) dropped, trailing
// blanks cut, runs of blank lines made one, ending in a line end.
std::string commentText(const CommentGroup& group);

}  // namespace gobuild
