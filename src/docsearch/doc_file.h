// The doc command's per-file search: which declarations of a parsed file
// match the name asked for, and how a match prints (URL, source line,
// declaration with its comments, the documented methods of a type).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <re2/re2.h>

#include "gosrc/ast.h"
#include "gosrc/ast_walk.h"
#include "gosrc/comment_map.h"
#include "gosrc/position.h"
#include "gotypes/checker.h"

namespace docsearch {

// The doc command's options after their defaults are filled in.
struct DocFlags {
  bool doc = false, src = false, url = false;
  bool regexp = false, word = false, matchCase = false;
  bool constant = false, function = false, interface = false, method = false;
  bool package = false, structs = false, type = false, variable = false;
  std::string urlHeadTag;
};

struct File : gosrc::Visitor {
  const DocFlags* flags = nullptr;
  gosrc::FileSet* fset = nullptr;
  std::string name;        // directory joined with the file name
  std::string ident;       // the name searched for
  std::string lowerIdent;
  const RE2* regexp = nullptr;
  std::string pathPrefix;  // source root removed for the URL path
  std::string urlPrefix;   // -urltag and the site base
  gosrc::File* file = nullptr;
  gosrc::CommentMap comments;
  const gotypes::IdentMap* defs = nullptr;
  const gotypes::Package* checked = nullptr;  // the package the defs belong to
  bool doPrint = false;
  bool found = false;
  const std::vector<File*>* allFiles = nullptr;

  // The syntax-tree visitor: functions, values and types whose names match.
  gosrc::Visitor* Visit(gosrc::Node* node);
  gosrc::Visitor* visit(gosrc::Node* node) override { return Visit(node); }

  bool match(std::string_view name) const;
  // Sets found in the search pass; prints url, source line and
  // declaration in the printing pass.
  void printNode(gosrc::Node* node, const gosrc::Ident* ident, const std::string& url);
  // The declaration as gofmt prints it with its comments, and a blank line.
  std::string docs(gosrc::Node* node) const;
  // Prints the file's package comment, if it has one.
  void pkgComments();
  std::string packageURL() const;
  std::string sourcePos(gosrc::Pos pos) const;
  std::string nameURL(std::string_view name) const;
  std::string methodURL(gosrc::Expr* recvType, std::string_view name) const;
  // Prints the declarations of the set's exported methods found in the
  // package's files, in set order.
  void methodSet(const std::vector<gotypes::Selection>& set);
};

}  // namespace docsearch
