/*
 * Turns Go source or a parsed file into its gofmt layout. formatSource parses the text and, if
 * that yields no errors, hands the tree to formatFile, which sorts the imports and then prints.
 * sortImports cuts each parenthesized import declaration into runs at blank lines, and sortSpecs
 * reorders a run by giving the sorted specs the positions of the old ones. The tree, its comment
 * list and the file's line table change together, because the printer lays code out by position.
 */
#include "gosrc/format.h"

#include <algorithm>
#include <map>
#include <vector>

#include "gosrc/parser.h"
#include "gosrc/printer.h"

namespace gosrc {

namespace {

int lineAt(const FileSet& fset, Pos p) {
  const TokenFile* f = fset.file(p);
  if (f == nullptr) return 0;
  // Counts physical lines, without //line adjustment, because the result indexes the line table.
  return f->positionFor(p, false).line;
}

// Removes the line break at the end of line, so the next line's content
// counts as being on it.
void mergeLine(FileSet& fset, Pos p, int line) {
  TokenFile* f = fset.file(p);
  if (f == nullptr || line < 1 || line >= f->lineCount()) return;
  std::vector<int> lines = f->lines();
  lines.erase(lines.begin() + line);
  f->setLines(std::move(lines));
}

// The unquoted path; empty when it is not a valid string literal.
std::string importPath(const ImportSpec* s) {
  std::string_view v = s->path ? s->path->value : std::string_view();
  if (v.size() < 2) return "";
  if (v.front() == '`' && v.back() == '`') return std::string(v.substr(1, v.size() - 2));
  if (v.front() != '"' || v.back() != '"') return "";
  std::string out;
  for (size_t i = 1; i + 1 < v.size(); i++) {
    char c = v[i];
    if (c != '\\') {
      out.push_back(c);
      continue;
    }
    // Escapes in import paths are rare; keep the text so ordering stays
    // deterministic.
    out.push_back(c);
    if (i + 2 < v.size()) out.push_back(v[++i]);
  }
  return out;
}

std::string importName(const ImportSpec* s) {
  return s->name ? std::string(s->name->name) : std::string();
}

std::string importComment(const ImportSpec* s) { return s->comment ? s->comment->text() : ""; }

bool lessImport(const ImportSpec* a, const ImportSpec* b) {
  std::string ap = importPath(a), bp = importPath(b);
  if (ap != bp) return ap < bp;
  std::string an = importName(a), bn = importName(b);
  if (an != bn) return an < bn;
  return importComment(a) < importComment(b);
}

// Only an import without a comment is dropped, so no comment is lost. lessImport sorts empty
// comments first, so of "x" and "x" // c the bare one comes first and goes.
bool collapse(const ImportSpec* prev, const ImportSpec* next) {
  return importPath(next) == importPath(prev) && importName(next) == importName(prev) &&
         prev->comment == nullptr;
}

struct Span {
  Pos start, end;
};

void sortSpecs(FileSet& fset, File* f, std::vector<Spec*>& specs) {
  if (specs.size() <= 1) return;
  std::vector<Span> pos;
  for (Spec* s : specs) pos.push_back({s->pos(), s->end()});
  // The comments on the lines of the run.
  Pos begSpecs = pos.front().start, endSpecs = pos.back().end;
  TokenFile* tf = fset.file(begSpecs);
  if (tf == nullptr) return;
  Pos beg = tf->lineStart(lineAt(fset, begSpecs));
  int endLine = lineAt(fset, endSpecs);
  Pos end = endLine == tf->lineCount() ? endSpecs : tf->lineStart(endLine + 1);
  size_t first = f->comments.size();
  long last = -1;
  for (size_t i = 0; i < f->comments.size(); i++) {
    const CommentGroup* g = f->comments[i];
    // Relies on the comment list being in source order: nothing later can lie in the run.
    if (g->end() >= end) break;
    if (beg <= g->pos()) {
      if (i < first) first = i;
      if (static_cast<long>(i) > last) last = static_cast<long>(i);
    }
  }
  // Each comment stays with the import it follows.
  std::map<const ImportSpec*, std::vector<CommentGroup*>> importComments;
  if (last >= 0) {
    size_t specIndex = 0;
    for (size_t i = first; i <= static_cast<size_t>(last); i++) {
      CommentGroup* g = f->comments[i];
      while (specIndex + 1 < specs.size() && pos[specIndex + 1].start <= g->pos()) specIndex++;
      importComments[static_cast<ImportSpec*>(specs[specIndex])].push_back(g);
    }
  }
  std::stable_sort(specs.begin(), specs.end(), [](const Spec* a, const Spec* b) {
    return lessImport(static_cast<const ImportSpec*>(a), static_cast<const ImportSpec*>(b));
  });
  std::vector<Spec*> deduped;
  for (size_t i = 0; i < specs.size(); i++) {
    auto s = static_cast<ImportSpec*>(specs[i]);
    if (i == specs.size() - 1 || !collapse(s, static_cast<ImportSpec*>(specs[i + 1]))) {
      deduped.push_back(s);
    } else {
      Pos p = s->pos();
      mergeLine(fset, p, lineAt(fset, p));
    }
  }
  specs = std::move(deduped);
  for (size_t i = 0; i < specs.size(); i++) {
    auto s = static_cast<ImportSpec*>(specs[i]);
    if (s->name) s->name->namePos = pos[i].start;
    s->path->valuePos = pos[i].start;
    s->endPos = pos[i].end;
    for (CommentGroup* g : importComments[s]) {
      for (Comment* c : g->list) c->slash = pos[i].end;
    }
  }
  // Comments have moved with their imports, so this stretch of the list must go back into position
  // order, which the search for the next run's comments relies on.
  if (last >= 0) {
    std::stable_sort(f->comments.begin() + first, f->comments.begin() + last + 1,
                     [](const CommentGroup* a, const CommentGroup* b) { return a->pos() < b->pos(); });
  }
}

}  // namespace

void sortImports(FileSet& fset, File* f) {
  for (Decl* d0 : f->decls) {
    auto d = as<GenDecl>(d0);
    if (d == nullptr || d->tok != Token::IMPORT) break;  // imports come first
    if (!isValid(d->lparen)) continue;
    std::vector<Spec*> out;
    size_t i = 0;
    for (size_t j = 0; j < d->specs.size(); j++) {
      if (j > i && lineAt(fset, d->specs[j]->pos()) > 1 + lineAt(fset, d->specs[j - 1]->end())) {
        std::vector<Spec*> run(d->specs.begin() + i, d->specs.begin() + j);
        sortSpecs(fset, f, run);
        out.insert(out.end(), run.begin(), run.end());
        i = j;
      }
    }
    std::vector<Spec*> run(d->specs.begin() + i, d->specs.end());
    sortSpecs(fset, f, run);
    out.insert(out.end(), run.begin(), run.end());
    d->specs.len = 0;
    for (Spec* s : out) d->specs.push_back(fset.arena(), s);
    // Dropped duplicates may leave a blank line before the parenthesis.
    if (!d->specs.empty()) {
      int lastLine = lineAt(fset, d->specs.back()->pos());
      int rparenLine = lineAt(fset, d->rparen);
      while (rparenLine > lastLine + 1) {
        rparenLine--;
        mergeLine(fset, d->rparen, rparenLine);
      }
    }
  }
}

base::Result<std::string> formatFile(FileSet& fset, File* file) {
  sortImports(fset, file);
  return printNode(fset, file, gofmtConfig());
}

base::Result<std::string> formatSource(std::string_view src, std::string_view filename) {
  FileSet fset;
  ParseResult r = parseFile(fset, filename, src, ParseComments);
  if (r.readError) return r.readError;
  // A tree with errors is never printed, since parts of the source may be absent from it.
  if (!r.errors.empty()) {
    // One "file:line:col: message" line per error, as gofmt lists them.
    std::string msg;
    for (const SyntaxError& e : r.errors) {
      if (!msg.empty()) msg += '\n';
      msg += e.String();
    }
    return base::Error(msg);
  }
  if (r.file == nullptr) return r.err();
  return formatFile(fset, r.file);
}

}  // namespace gosrc
