/*
 * Builds the documentation of a Go package from its syntax trees. NewPackageDoc feeds each file to
 * a DocReader, which files declarations under the type they belong to or under the package, and
 * newDoc then turns the collected maps into sorted lists. Files may come in any order, because a
 * type's entry is made at its first mention and receives its declaration later. The work takes
 * comments out of the trees as it goes, and the result points to declarations in them, so the
 * trees and the arena must outlive it.
 */
#include "godoc/package_doc.h"

#include <re2/re2.h>

#include <algorithm>
#include <map>
#include <set>

#include "base/quote.h"
#include "godoc/comment_text.h"

namespace godoc {

using gosrc::CommentGroup;
using gosrc::Expr;
using gosrc::FuncDecl;
using gosrc::GenDecl;
using gosrc::Token;

namespace {

// A BUG note starts a comment group: "// BUG(who): text".
const RE2& bugMarkers() {
  // Matches either comment marker, and the blanks after the colon belong to the match. For "//
  // BUG(who): text" the match is "// BUG(who): ", which leaves "text" as the start of the note.
  static const RE2 re("^/[/*][ \\t]*BUG\\(.*\\):[ \\t]*");
  return re;
}
const RE2& bugContent() {
  // Finds any character that is not a blank, which tells a note with text from an empty one.
  static const RE2 re("[^ \\n\\r\\t]+");
  return re;
}

using FuncMap = std::map<std::string, FuncDecl*, std::less<>>;

// A later function of the same name replaces an earlier one unless the
// earlier one is documented.
void setFunc(FuncMap& m, std::string_view name, FuncDecl* fn) {
  auto it = m.find(name);
  if (it == m.end()) {
    m.emplace(std::string(name), fn);
  } else if (it->second->doc == nullptr) {
    it->second = fn;
  }
}

// What was found for one type name. An entry can exist before its declaration is met, and decl
// stays null if none ever is; makeTypeDocs then gives the contents to the package.
struct TypeEntry {
  GenDecl* decl = nullptr;
  std::vector<GenDecl*> values;
  FuncMap factories;
  FuncMap methods;
};

class DocReader {
 public:
  DocReader(std::string pkgName, bool showAll, gosrc::Arena& arena)
      : pkgName_(std::move(pkgName)), showAll_(showAll), arena_(arena) {}

  void addFile(gosrc::File* file);
  PackageDoc newDoc(const std::string& importPath, std::vector<std::string> filenames);

 private:
  void addDoc(const CommentGroup* group);
  void addDecl(gosrc::Decl* decl);
  void addValue(GenDecl* decl);
  void addType(GenDecl* decl);
  void addFunc(FuncDecl* fn);
  TypeEntry* lookupTypeDoc(std::string_view name);
  std::vector<TypeDoc> makeTypeDocs();

  std::string pkgName_;
  bool showAll_;
  gosrc::Arena& arena_;
  bool haveDoc_ = false;
  // Views of the comments' text, not copies, so the source text has to live until newDoc joins
  // them.
  std::vector<CommentPiece> doc_;
  std::vector<GenDecl*> values_;
  std::map<std::string, TypeEntry, std::less<>> types_;
  FuncMap funcs_;
  std::set<std::string> imports_;
  std::vector<std::string> bugs_;
};

void DocReader::addDoc(const CommentGroup* group) {
  // Several package comments read as paragraphs of one text.
  if (haveDoc_) doc_.push_back({"//", false});
  haveDoc_ = true;
  for (const gosrc::Comment* c : group->list) doc_.push_back({c->text, false});
}

void DocReader::addFile(gosrc::File* file) {
  if (file->doc != nullptr) {
    addDoc(file->doc);
    file->doc = nullptr;
  }
  for (gosrc::Decl* d : file->decls) addDecl(d);
  for (const CommentGroup* g : file->comments) {
    if (g == nullptr || g->list.empty()) continue;
    std::string_view text = g->list[0]->text;
    re2::StringPiece match;
    // Just the first comment of a group is tested, so a BUG marker further down does not start a
    // note.
    if (!bugMarkers().Match(text, 0, text.size(), RE2::ANCHOR_START, &match, 1)) continue;
    std::string_view rest = text.substr(match.size());
    // The text must begin in the first comment. A group with nothing after the marker there is
    // dropped, even if later comments of the group hold text.
    if (!RE2::PartialMatch(rest, bugContent())) continue;
    std::vector<CommentPiece> pieces = {{rest, true}};
    for (size_t i = 1; i < g->list.size(); i++) pieces.push_back({g->list[i]->text, false});
    // The text now: the tree's comments are emptied below and other users
    // of the group keep their own view of the source.
    bugs_.push_back(commentText(pieces));
  }
  file->comments.truncate(0);
}

void DocReader::addDecl(gosrc::Decl* decl) {
  if (auto* fn = gosrc::as<FuncDecl>(decl)) {
    addFunc(fn);
    return;
  }
  auto* gen = gosrc::as<GenDecl>(decl);
  // Dropping empty groups here lets addType read specs[0] without a check.
  if (gen == nullptr || gen->specs.empty()) return;
  switch (gen->tok) {
    case Token::IMPORT:
      for (gosrc::Spec* s : gen->specs) {
        auto* spec = gosrc::as<gosrc::ImportSpec>(s);
        if (spec == nullptr || spec->path == nullptr) continue;
        base::Result<std::string> path = base::unquote(spec->path->value);
        // The set removes imports repeated across files and keeps them sorted. A path that cannot
        // be unquoted is left out.
        if (path.ok()) imports_.insert(std::move(*path));
      }
      break;
    case Token::CONST:
    case Token::VAR:
      addValue(gen);
      break;
    case Token::TYPE:
      for (gosrc::Spec* s : gen->specs) {
        // One declaration per type, so each type carries its own and keeps
        // the group's documentation and keyword position.
        auto* one = arena_.make<GenDecl>();
        one->doc = gen->doc;
        one->tokPos = gen->tokPos;
        one->tok = Token::TYPE;
        one->specs.push_back(arena_, s);
        addType(one);
      }
      break;
    default:
      break;
  }
}

// Finds the entry for a type name or creates an empty one. The returned pointer stays valid while
// other types are added, since map nodes do not move. Null means that the name is empty or blank
// and the caller must place the item elsewhere or drop it.
TypeEntry* DocReader::lookupTypeDoc(std::string_view name) {
  // A blank type (a compile-time assertion) documents nothing, nor do its
  // methods.
  if (name.empty() || name == "_") return nullptr;
  auto it = types_.find(name);
  if (it != types_.end()) return &it->second;
  return &types_.emplace(std::string(name), TypeEntry{}).first->second;
}

void DocReader::addType(GenDecl* decl) {
  auto* spec = gosrc::as<gosrc::TypeSpec>(decl->specs[0]);
  if (spec == nullptr || spec->name == nullptr) return;
  if (TypeEntry* t = lookupTypeDoc(spec->name->name)) t->decl = decl;
}

// Files a const or var declaration under a type when one named type dominates it, else under the
// package. In "const (A T = iota; B; C)" B and C inherit T, so T counts three times out of three
// and the group is listed with T.
void DocReader::addValue(GenDecl* decl) {
  std::string_view domName, prev;
  int domFreq = 0;
  bool mixed = false;
  for (gosrc::Spec* s : decl->specs) {
    auto* spec = gosrc::as<gosrc::ValueSpec>(s);
    std::string_view name;
    if (spec != nullptr && spec->type != nullptr) {
      name = docBaseTypeName(spec->type, showAll_);
    } else if (decl->tok == Token::CONST) {
      // An untyped constant repeats the previous line's type.
      name = prev;
    }
    if (!name.empty()) {
      // Two different type names settle it at once: the group belongs to the package, whatever the
      // counts.
      if (!domName.empty() && domName != name) {
        mixed = true;
        break;
      }
      domName = name;
      domFreq++;
    }
    prev = name;
  }
  // The cast rounds down, so four specs need three of the type, three specs need two, and a single
  // spec needs none. In that last case an untyped value still goes to the package, because domName
  // is empty and the lookup returns null.
  int threshold = static_cast<int>(static_cast<double>(decl->specs.size()) * 0.75);
  TypeEntry* dom = !mixed && domFreq >= threshold ? lookupTypeDoc(domName) : nullptr;
  if (dom != nullptr) {
    dom->values.push_back(decl);
  } else {
    values_.push_back(decl);
  }
}

// Sorts a function into one of three places: the methods of its receiver's type, the factories of
// the type it returns, or the package's functions. A method whose receiver gives no usable type
// name, such as an unexported one when showAll is off, is dropped and not listed as a function.
void DocReader::addFunc(FuncDecl* fn) {
  if (fn->name == nullptr) return;
  if (fn->recv != nullptr) {
    if (fn->recv->list.empty() || fn->recv->list[0] == nullptr) return;
    if (TypeEntry* t = lookupTypeDoc(docBaseTypeName(fn->recv->list[0]->type, showAll_)))
      setFunc(t->methods, fn->name->name, fn);
    return;
  }
  gosrc::FieldList* results = fn->type != nullptr ? fn->type->results : nullptr;
  // The first result alone decides, so a function returning (*T, error) is a factory of T. One
  // returning (a, b T) is not, because its first field declares two names.
  if (results != nullptr && !results->list.empty() && results->list[0]->names.size() <= 1) {
    std::string_view tname = docBaseTypeName(results->list[0]->type, showAll_);
    if (TypeEntry* t = lookupTypeDoc(tname)) {
      // os.NewError and os.NewSyscallError are the only real factories of
      // os.Error; other functions returning it are plain functions.
      std::string_view fname = fn->name->name;
      bool osError = pkgName_ == "os" && tname == "Error" && fname != "NewError" &&
                     fname != "NewSyscallError";
      if (!osError) {
        setFunc(t->factories, fname, fn);
        return;
      }
    }
  }
  setFunc(funcs_, fn->name->name, fn);
}

// The name a declaration is sorted by. A declaration of several specs has none, and a spec with
// several names, such as "var a, b int", goes by the first.
std::string_view declName(const GenDecl* d) {
  if (d->specs.size() != 1) return {};
  if (auto* v = gosrc::as<gosrc::ValueSpec>(d->specs[0]))
    return v->names.empty() ? std::string_view() : v->names[0]->name;
  if (auto* t = gosrc::as<gosrc::TypeSpec>(d->specs[0]))
    return t->name != nullptr ? t->name->name : std::string_view();
  return {};
}

// Picks the declarations of one keyword out of a list that mixes consts and vars; order is the
// place in the whole list, so it may have gaps. The comment moves from the declaration into Doc,
// so a declaration must be passed through here once.
std::vector<ValueDoc> makeValueDocs(const std::vector<GenDecl*>& list, Token keyword) {
  std::vector<ValueDoc> out;
  for (size_t i = 0; i < list.size(); i++) {
    GenDecl* d = list[i];
    if (d->tok != keyword) continue;
    ValueDoc v;
    v.Doc = commentText(d->doc);
    d->doc = nullptr;
    v.Decl = d;
    v.order = static_cast<int>(i);
    out.push_back(std::move(v));
  }
  // Groups have no single name and so come first, in reading order.
  std::stable_sort(out.begin(), out.end(), [](const ValueDoc& a, const ValueDoc& b) {
    std::string_view na = declName(a.Decl), nb = declName(b.Decl);
    if (na != nb) return na < nb;
    return a.order < b.order;
  });
  return out;
}

std::vector<FuncDoc> makeFuncDocs(const FuncMap& m) {
  std::vector<FuncDoc> out;
  out.reserve(m.size());
  for (const auto& [name, fn] : m) {
    FuncDoc f;
    f.Doc = commentText(fn->doc);
    // The comment now lives in Doc alone. setFunc looks at this field to choose between functions,
    // so all files must have been added before this runs.
    fn->doc = nullptr;
    if (fn->recv != nullptr && !fn->recv->list.empty()) f.Recv = fn->recv->list[0]->type;
    f.Name = name;
    f.Decl = fn;
    out.push_back(std::move(f));
  }
  // The map is ordered by name already.
  return out;
}

// Turns the entries with a declaration into documents and empties the others into values_ and
// funcs_. It must run once, before newDoc builds the package's lists from those two.
std::vector<TypeDoc> DocReader::makeTypeDocs() {
  std::vector<TypeDoc> out;
  int order = 0;
  for (auto& [name, t] : types_) {
    if (t.decl != nullptr) {
      auto* spec = gosrc::as<gosrc::TypeSpec>(t.decl->specs[0]);
      TypeDoc d;
      const CommentGroup* doc = spec->doc;
      spec->doc = nullptr;
      // A type's own comment wins over that of its group. Clearing the doc below touches just the
      // declaration addDecl made for this type, so the other types of the group still find the
      // shared comment.
      if (doc == nullptr) {
        doc = t.decl->doc;
        t.decl->doc = nullptr;
      }
      d.Doc = commentText(doc);
      d.Type = spec;
      d.Consts = makeValueDocs(t.values, Token::CONST);
      d.Vars = makeValueDocs(t.values, Token::VAR);
      d.Funcs = makeFuncDocs(t.factories);
      d.Methods = makeFuncDocs(t.methods);
      d.Decl = t.decl;
      // Counts documented types only, so the numbers run without gaps.
      d.order = order++;
      out.push_back(std::move(d));
      continue;
    }
    // Declared in no file read, or predeclared: what would belong to it
    // is shown at package level.
    values_.insert(values_.end(), t.values.begin(), t.values.end());
    // With showAll set, a function returning int is first filed as a factory of int and comes back
    // here. A factory replaces a package function of the same name, while a method, on the next
    // line, is added only if the name is still free.
    for (const auto& [fname, fn] : t.factories) funcs_[fname] = fn;
    for (const auto& [fname, fn] : t.methods) funcs_.emplace(fname, fn);
  }
  // Names are unique in the map, so its order is already by name.
  return out;
}

PackageDoc DocReader::newDoc(const std::string& importPath, std::vector<std::string> filenames) {
  PackageDoc p;
  p.PackageName = pkgName_;
  p.ImportPath = importPath;
  std::sort(filenames.begin(), filenames.end());
  p.Filenames = std::move(filenames);
  // Empty when no file had a package comment.
  p.Doc = commentText(doc_);
  p.Imports.assign(imports_.begin(), imports_.end());
  // Types first: types declared nowhere hand their values and functions
  // over to the package level.
  p.Types = makeTypeDocs();
  p.Consts = makeValueDocs(values_, Token::CONST);
  p.Vars = makeValueDocs(values_, Token::VAR);
  p.Funcs = makeFuncDocs(funcs_);
  p.Bugs = bugs_;
  return p;
}

}  // namespace

// Strips pointers and type arguments until a plain name is left: *List[T] goes through the star
// and the index to List. Other forms, such as pkg.T or []T, give an empty name, as do a null
// expression and an unexported name unless allTypes is set.
std::string_view docBaseTypeName(const Expr* x, bool allTypes) {
  while (x != nullptr) {
    switch (x->kind) {
      case gosrc::NodeKind::Ident: {
        auto* id = static_cast<const gosrc::Ident*>(x);
        if (allTypes || id->isExported()) return id->name;
        return {};
      }
      case gosrc::NodeKind::StarExpr:
        x = static_cast<const gosrc::StarExpr*>(x)->x;
        break;
      // A generic type instantiated with its parameters: List[T], Map[K, V].
      case gosrc::NodeKind::IndexExpr:
        x = static_cast<const gosrc::IndexExpr*>(x)->x;
        break;
      case gosrc::NodeKind::IndexListExpr:
        x = static_cast<const gosrc::IndexListExpr*>(x)->x;
        break;
      default:
        return {};
    }
  }
  return {};
}

// Changes the package it documents: comments move into the result and each file's comment list is
// emptied, so a second call on the same trees would find little documentation left. Null files are
// skipped and do not appear in Filenames.
PackageDoc NewPackageDoc(gosrc::Package* pkg, const std::string& importPath, bool showAll,
                         gosrc::Arena& arena) {
  DocReader r(pkg->name, showAll, arena);
  std::vector<std::string> names;
  for (auto& [name, file] : pkg->files) {
    if (file == nullptr) continue;
    r.addFile(file);
    names.push_back(name);
  }
  return r.newDoc(importPath, std::move(names));
}

}  // namespace godoc
