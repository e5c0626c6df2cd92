/*
 * Edits and lists the imports of a parsed file. Adding looks for the existing import whose path is
 * most like the new one, inserts behind it and then rebuilds file->imports from the declarations.
 * Deleting takes a spec out of its declaration and file->imports, and its comments out of
 * file->comments, so these lists stay in step. New nodes borrow positions already in the file, so
 * adding leaves the line table alone, while deleting may merge a line.
 */
#include "gosrc/import_edit.h"

#include <algorithm>

#include "base/quote.h"

namespace gosrc {

std::string importPathOf(const ImportSpec* spec) {
  if (spec == nullptr || spec->path == nullptr) return "";
  base::Result<std::string> p = base::unquote(spec->path->value);
  return p.ok() ? *p : "";
}

void mergeLine(TokenFile* tf, int line) {
  if (tf == nullptr || line < 1 || line >= tf->lineCount()) return;
  std::vector<int> lines = tf->lines();
  // The table holds line starts from index 0, so this entry is the start of the line after the
  // given one; the last line has none, hence the bound above.
  lines.erase(lines.begin() + line);
  tf->setLines(std::move(lines));
}

namespace {

std::string_view localName(const ImportSpec* s) { return s->name ? s->name->name : std::string_view(); }

bool firstElementHasDot(std::string_view path) {
  std::string_view first = path.substr(0, path.find('/'));
  return first.find('.') != std::string_view::npos;
}

// How alike two import paths are: same kind of first element (a domain or
// not), then the number of leading path elements they share.
std::pair<int, int> likeness(std::string_view a, std::string_view b) {
  // Pairs compare by the first number, then the second. Against github.com/a/c, github.com/a/b
  // scores {1, 2} and fmt scores {0, 0}.
  int sameKind = firstElementHasDot(a) == firstElementHasDot(b) ? 1 : 0;
  int shared = 0;
  while (!a.empty() && !b.empty()) {
    std::string_view ea = a.substr(0, a.find('/')), eb = b.substr(0, b.find('/'));
    if (ea != eb) break;
    shared++;
    // Drops the element and its slash; min covers the last element, which has no slash.
    a.remove_prefix(std::min(a.size(), ea.size() + 1));
    b.remove_prefix(std::min(b.size(), eb.size() + 1));
  }
  return {sameKind, shared};
}

void removeComment(File* file, const CommentGroup* g) {
  if (g == nullptr) return;
  for (size_t i = 0; i < file->comments.size(); i++) {
    if (file->comments[i] == g) {
      file->comments.erase(i);
      return;
    }
  }
}

}  // namespace

bool addNamedImport(FileSet& fset, File* file, std::string_view name, std::string_view path) {
  // Name and path must both match, so a path already imported under another name is added again.
  for (ImportSpec* s : file->imports)
    if (importPathOf(s) == path && localName(s) == name) return false;

  Arena& a = fset.arena();
  auto* lit = a.make<BasicLit>();
  lit->litKind = Token::STRING;
  // The tree holds views, so the text goes into the arena; the quoted string is a temporary.
  lit->value = a.copy(base::quote(path));
  auto* spec = a.make<ImportSpec>();
  spec->path = lit;
  if (!name.empty()) spec->name = newIdent(a, a.copy(name));

  // The import most like the new one, in the import declarations at the top.
  GenDecl* bestDecl = nullptr;
  size_t bestIndex = 0;
  std::pair<int, int> best{-1, -1};
  bool anyImportDecl = false;
  for (size_t i = 0; i < file->decls.size(); i++) {
    auto* d = as<GenDecl>(file->decls[i]);
    if (d == nullptr || d->tok != Token::IMPORT) break;
    anyImportDecl = true;
    for (size_t j = 0; j < d->specs.size(); j++) {
      auto* s = as<ImportSpec>(d->specs[j]);
      if (s == nullptr) continue;
      std::pair<int, int> l = likeness(importPathOf(s), path);
      // With >=, the last of equally alike imports wins, and the start value {-1, -1} loses to any
      // import.
      if (l >= best) {
        best = l;
        bestDecl = d;
        bestIndex = j;
      }
    }
    // best stays at {-1, -1} here, so an import in a later declaration still takes over.
    if (bestDecl == nullptr) {  // a declaration without specs yet
      bestDecl = d;
      bestIndex = d->specs.size();
    }
  }

  if (!anyImportDecl || bestDecl == nullptr) {
    // A declaration of its own right after the package clause.
    auto* decl = a.make<GenDecl>();
    decl->tok = Token::IMPORT;
    decl->tokPos = file->name ? file->name->end() : file->package;
    lit->valuePos = decl->tokPos;
    if (spec->name) spec->name->namePos = decl->tokPos;
    decl->specs.push_back(a, spec);
    file->decls.insert(a, 0, decl);
  } else {
    Pos at;
    size_t insertAt;
    if (bestIndex < bestDecl->specs.size()) {
      auto* prev = static_cast<ImportSpec*>(bestDecl->specs[bestIndex]);
      at = prev->end();
      // Stepping past a trailing comment keeps the new import from coming between the previous one
      // and its comment.
      if (prev->comment) at = std::max(at, prev->comment->end());
      insertAt = bestIndex + 1;
    } else {
      at = bestDecl->lparen != NoPos ? bestDecl->lparen + 1 : bestDecl->end();
      insertAt = bestDecl->specs.size();
    }
    lit->valuePos = at;
    if (spec->name) spec->name->namePos = at;
    spec->endPos = at;
    if (bestDecl->lparen == NoPos) {
      // A lone import gains parentheses to hold the second spec.
      bestDecl->lparen = bestDecl->specs.empty() ? bestDecl->tokPos : bestDecl->specs[0]->pos();
      bestDecl->rparen = at;
    } else if (bestDecl->rparen < at) {
      bestDecl->rparen = at;
    }
    bestDecl->specs.insert(a, insertAt, spec);
  }

  // file->imports follows source order of declarations and specs.
  file->imports.truncate(0);
  for (Decl* d : file->decls) {
    auto* g = as<GenDecl>(d);
    if (g == nullptr || g->tok != Token::IMPORT) continue;
    for (Spec* s : g->specs)
      if (auto* is = as<ImportSpec>(s)) file->imports.push_back(a, is);
  }
  return true;
}

bool deleteNamedImport(FileSet& fset, File* file, const std::string_view* name, std::string_view path) {
  bool deleted = false;
  for (size_t i = 0; i < file->decls.size(); i++) {
    auto* d = as<GenDecl>(file->decls[i]);
    if (d == nullptr || d->tok != Token::IMPORT) continue;
    // j stays put after an erase, as the next spec moves into its place.
    for (size_t j = 0; j < d->specs.size();) {
      auto* s = as<ImportSpec>(d->specs[j]);
      if (s == nullptr || importPathOf(s) != path || (name && localName(s) != *name)) {
        j++;
        continue;
      }
      deleted = true;
      removeComment(file, s->doc);
      removeComment(file, s->comment);
      for (size_t k = 0; k < file->imports.size(); k++) {
        if (file->imports[k] == s) {
          file->imports.erase(k);
          break;
        }
      }
      // Close the line the deleted import leaves empty, unless a blank line already
      // stood before it (the printer keeps one blank line at most anyway).
      if (d->lparen != NoPos) {
        TokenFile* tf = fset.file(s->pos());
        if (tf != nullptr) {
          int line = tf->line(s->pos());
          Pos before = j > 0 ? d->specs[j - 1]->end() : d->lparen;
          if (j > 0) {
            auto* prev = static_cast<ImportSpec*>(d->specs[j - 1]);
            if (prev->comment) before = std::max(before, prev->comment->end());
          }
          int prevLine = tf->line(before);
          if (line - prevLine == 1 && line < tf->lineCount()) mergeLine(tf, line);
        }
      }
      d->specs.erase(j);
    }
    if (d->specs.empty()) {
      file->decls.erase(i);
      // At index 0 this wraps around, and the loop's i++ brings it back to 0, so the declaration
      // that moved up is looked at next.
      i--;
    }
  }
  return deleted;
}

std::vector<std::vector<ImportSpec*>> importsByParagraph(const FileSet& fset, const File* file) {
  std::vector<std::vector<ImportSpec*>> groups;
  for (Decl* d : file->decls) {
    auto* g = as<GenDecl>(d);
    if (g == nullptr || g->tok != Token::IMPORT) continue;
    int lastLine = -1;
    std::vector<ImportSpec*> group;
    for (Spec* s : g->specs) {
      auto* is = as<ImportSpec>(s);
      if (is == nullptr) continue;
      TokenFile* tf = fset.file(is->path->pos());
      int line = tf ? tf->line(is->path->pos()) : 0;
      if (lastLine >= 0 && line > lastLine + 1 && !group.empty()) {
        groups.push_back(std::move(group));
        group.clear();
      }
      group.push_back(is);
      lastLine = line;
    }
    if (!group.empty()) groups.push_back(std::move(group));
  }
  return groups;
}

}  // namespace gosrc
