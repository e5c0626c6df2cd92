/*
 * Finds the declarations of one parsed file that match a name and writes them with URL, source
 * position and text. A File is a syntax-tree visitor meant to be walked twice: with doPrint off a
 * match only sets found, with doPrint on it is written out. For a matching type the printing pass
 * also sends a second visitor, methodVisitor, through allFiles to collect the declarations of its
 * methods. Both visitors strip function bodies from the shared tree, and that change outlasts the
 * walk.
 */
#include "docsearch/doc_file.h"

#include "base/fmt.h"
#include "base/output.h"
#include "base/strings.h"
#include "gosrc/printer.h"
#include "gotypes/methodset.h"
#include "gotypes/types.h"

namespace docsearch {

namespace {

// Finds the declarations of the methods still looked for, by the position
// of their names, and keeps their printed form in the method's slot.
struct methodVisitor : gosrc::Visitor {
  // index is the method's slot in docs; sel points into the set passed to File::methodSet, which
  // must outlive the walk.
  struct method {
    size_t index;
    const gotypes::Selection* sel;
  };
  File* f = nullptr;  // the file walked
  std::vector<method> methods;
  std::vector<std::string>* docs = nullptr;

  gosrc::Visitor* Visit(gosrc::Node* node) {
    if (methods.empty()) return nullptr;
    auto* decl = gosrc::as<gosrc::FuncDecl>(node);
    if (!decl || !decl->name) return this;
    for (size_t i = 0; i < methods.size(); i++) {
      const gotypes::Object* obj = methods[i].sel->obj;
      // Positions of other packages come from another position table.
      if (obj->pkg != f->checked || obj->pos != decl->name->namePos) continue;
      decl->body = nullptr;
      (*docs)[methods[i].index] = f->docs(decl);
      // A method found leaves the list, so it cannot fill its slot twice and the walk can end once
      // none remain.
      methods.erase(methods.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
    return methods.empty() ? nullptr : this;
  }
  gosrc::Visitor* visit(gosrc::Node* node) override { return Visit(node); }
};

}  // namespace

gosrc::Visitor* File::Visit(gosrc::Node* node) {
  if (auto* fn = gosrc::as<gosrc::FuncDecl>(node)) {
    if (fn->name && match(fn->name->name)) {
      // Only the signature prints.
      fn->body = nullptr;
      if (fn->recv) {
        if (flags->method && !fn->recv->list.empty() && fn->recv->list[0]->type)
          printNode(fn, fn->name, methodURL(fn->recv->list[0]->type, fn->name->name));
      } else if (flags->function) {
        printNode(fn, fn->name, nameURL(fn->name->name));
      }
    }
    return this;
  }
  auto* decl = gosrc::as<gosrc::GenDecl>(node);
  if (!decl) return this;
  for (gosrc::Spec* spec : decl->specs) {
    if (auto* vs = gosrc::as<gosrc::ValueSpec>(spec)) {
      bool wanted = (decl->tok == gosrc::Token::CONST && flags->constant) ||
                    (decl->tok == gosrc::Token::VAR && flags->variable);
      if (!wanted) continue;
      // The whole declaration prints, and the break keeps a spec such as A, B = 1, 2 from printing
      // it once for each matching name.
      for (gosrc::Ident* id : vs->names) {
        if (id && match(id->name)) {
          printNode(decl, id, nameURL(id->name));
          break;
        }
      }
    } else if (auto* ts = gosrc::as<gosrc::TypeSpec>(spec)) {
      if (!ts->name || !match(ts->name->name)) continue;
      // A spec of a group prints alone; a lone spec prints with its
      // declaration, which holds the comment.
      gosrc::Node* printed = gosrc::isValid(decl->lparen) ? static_cast<gosrc::Node*>(ts) : decl;
      if (flags->type || (flags->structs && gosrc::is<gosrc::StructType>(ts->type)) ||
          (flags->interface && gosrc::is<gosrc::InterfaceType>(ts->type)))
        printNode(printed, ts->name, nameURL(ts->name->name));
      if (doPrint && defs) {
        auto it = defs->find(ts->name);
        if (it != defs->end() && it->second && it->second->type) {
          gotypes::Type* t = it->second->type;
          std::vector<gotypes::Selection> set = gotypes::methodSet(t);
          // A type whose methods all have pointer receivers has an empty set of its own, so the
          // pointer type is asked: with only func (t *T) Close(), T gives nothing and *T gives
          // Close.
          if (set.empty()) set = gotypes::methodSet(gotypes::make<gotypes::Pointer>(t));
          methodSet(set);
        }
      }
    }
  }
  return this;
}

// A pattern takes precedence over word and matchCase; search.cpp anchors it and ignores case, so
// Read.* has to match a name such as ReadAll in full. Without word, a plain name matches anywhere
// inside: read finds both ReadAll and Unread, but only Unread when matchCase is set.
bool File::match(std::string_view name) const {
  if (!gosrc::isExported(name)) return false;
  if (regexp) return RE2::PartialMatch(name, *regexp);
  if (flags->word) return flags->matchCase ? name == ident : base::toLower(name) == lowerIdent;
  return flags->matchCase ? base::contains(name, ident) : base::contains(base::toLower(name), lowerIdent);
}

void File::printNode(gosrc::Node* node, const gosrc::Ident* id, const std::string& url) {
  if (!doPrint) {
    found = true;
    return;
  }
  base::out().write(url + sourcePos(id->namePos) + docs(node));
}

std::string File::docs(gosrc::Node* node) const {
  // With doc off the text is empty, which also leaves the slots of methodVisitor empty, so no
  // methods print.
  if (!flags->doc) return "";
  std::vector<const gosrc::CommentGroup*> groups;
  for (gosrc::CommentGroup* g : comments.filter(node).comments()) groups.push_back(g);
  base::Result<std::string> text = gosrc::printCommentedNode(*fset, node, groups, gosrc::gofmtConfig());
  return (text.ok() ? *text : std::string()) + "\n\n";
}

// doPrint is not looked at here: with the package flag, doPackage calls this in its first pass,
// never sets found and returns before the printing pass.
void File::pkgComments() {
  if (!file || !file->doc) return;
  std::string url = flags->url ? packageURL() + "\n" : "";
  std::string doc;
  if (flags->doc) {
    std::string_view pkgName = file->name ? file->name->name : std::string_view();
    doc = base::sprintf("package %s\n%s\n\n", pkgName, file->doc->text());
  }
  base::out().write(url + sourcePos(file->doc->pos()) + doc);
}

std::string File::packageURL() const {
  // With pathPrefix /go/src, the file /go/src/net/http/server.go leaves /net/http/server.go;
  // cutting after the last slash, at index 9, gives /net/http/.
  std::string_view rest = base::trimPrefix(name, pathPrefix);
  ptrdiff_t slash = base::lastIndexByte(rest, '/');
  if (slash > 0) rest = rest.substr(0, static_cast<size_t>(slash) + 1);
  return urlPrefix + std::string(rest);
}

std::string File::sourcePos(gosrc::Pos pos) const {
  if (!flags->src) return "";
  // The line in the file as it is on disk, where an editor jumps to.
  return base::sprintf("%s:%d:\n", name, fset->positionFor(pos, false).line);
}

std::string File::nameURL(std::string_view n) const {
  if (!flags->url) return "";
  return base::sprintf("%s#%s\n", packageURL(), n);
}

std::string File::methodURL(gosrc::Expr* recvType, std::string_view n) const {
  if (!flags->url) return "";
  base::Result<std::string> text = gosrc::printNode(*fset, recvType, gosrc::gofmtConfig());
  std::string typeText = text.ok() ? *text : std::string();
  // A method has one anchor whether its receiver is a pointer or not: *Buffer and Buffer both give
  // #Buffer.Write for Write.
  if (base::hasPrefix(typeText, "*")) typeText.erase(0, 1);
  return base::sprintf("%s#%s.%s\n", packageURL(), typeText, n);
}

void File::methodSet(const std::vector<gotypes::Selection>& set) {
  methodVisitor v;
  for (size_t i = 0; i < set.size(); i++)
    if (set[i].obj && set[i].obj->exported()) v.methods.push_back({i, &set[i]});
  if (v.methods.empty()) return;
  // One slot for each method of the set keeps the output in set order, whichever file holds a
  // declaration. Slots of unexported methods, or of methods promoted from another package, stay
  // empty and print nothing.
  std::vector<std::string> slots(set.size());
  v.docs = &slots;
  if (allFiles) {
    for (File* other : *allFiles) {
      if (v.methods.empty()) break;
      v.f = other;
      if (other->file) gosrc::walk(&v, other->file);
    }
  }
  for (const std::string& s : slots)
    if (!s.empty()) base::out().write(s);
}

}  // namespace docsearch
