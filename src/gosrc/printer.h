// The Go pretty printer: prints syntax trees exactly as gofmt lays them out
// (line breaks kept from the source, at most one blank line, alignment in
// columns, comments placed by their positions).
#pragma once

#include <string>
#include <vector>

#include "base/error.h"
#include "gosrc/ast.h"
#include "gosrc/position.h"

namespace gosrc {

struct PrinterConfig {
  enum Mode : unsigned {
    RawFormat = 1u << 0,         // no alignment: tabs and line breaks as the printer writes them
    TabIndent = 1u << 1,         // indentation with tabs whatever else pads
    UseSpaces = 1u << 2,         // pad with blanks instead of tabs
    NormalizeNumbers = 1u << 3,  // lower-case number prefixes and exponents, as gofmt does
  };
  unsigned mode = UseSpaces | TabIndent;
  int tabwidth = 8;
  int indent = 0;        // extra indentation of every line
  bool comments = true;  // print the comments of a File (and the doc and line comments of nodes)
};

// gofmt's settings: tab indentation, tab width 8, blanks for alignment,
// numbers normalized.
PrinterConfig gofmtConfig();
// The toolchain printer's plain defaults (what go/printer.Fprint uses, and
// so the API walker's type texts): tab width 8, tabs for indentation and
// alignment alike, numbers as written.
PrinterConfig fprintConfig();

// Prints node: a File (with its comments), a declaration, a spec,
// statement or expression, or a Field or FieldList's types. Nodes that are
// not a File print the doc and line comments they carry.
base::Result<std::string> printNode(const FileSet& fset, const Node* node,
                                    const PrinterConfig& cfg = PrinterConfig{});

// Prints node together with those of comments that fall within its range
// (its doc comment included), as the doc command shows a declaration.
base::Result<std::string> printCommentedNode(const FileSet& fset, const Node* node,
                                             const std::vector<const CommentGroup*>& comments,
                                             const PrinterConfig& cfg = PrinterConfig{});

}  // namespace gosrc
