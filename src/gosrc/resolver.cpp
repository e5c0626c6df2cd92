// File-scope identifier resolution, as the toolchain's parser does it: each
// identifier naming a declaration of the same file points to that
// declaration's Object; the others are listed in File::unresolved, which
// goimports reads to find package references.
#include <string>
#include <vector>

#include "gosrc/ast_walk.h"
#include "gosrc/parser.h"
#include "gosrc/stack.h"

namespace gosrc {

namespace {

// Limit on depth_, which counts the file scope too. It turns extreme nesting into an error that
// resolveFile returns.
constexpr int kMaxScopeDepth = 1000;

// Thrown by openScope and caught in resolveFile, so it abandons the whole walk at once; pos is
// where the scope one too deep begins.
struct DepthExceeded {
  Pos pos;
};

// Local scopes live on one stack of entries with marks; only the file scope
// is kept as a Scope afterwards.
class Resolver {
 public:
  // declErr is kept by reference, so the function must outlive the Resolver. The file scope comes
  // from the arena because the File still points to it after the Resolver is gone.
  Resolver(Arena& a, TokenFile* tf, const std::function<void(Pos, const std::string&)>& declErr)
      : arena_(a), tokFile_(tf), declErr_(declErr) {
    pkgScope_ = a.make<Scope>();
  }

  void run(File* file) {
    for (Decl* d : file->decls) walk(d);
    // The file scope is complete: resolve what the local scopes did not.
    size_t i = 0;
    // Compacts in place: i never passes the element being read, so no unread entry is overwritten.
    // With a, B, c pending and only B declared at file level, B gets its object and the list
    // becomes a, c.
    for (Ident* id : unresolved_) {
      id->obj = pkgScope_->lookup(id->name);
      if (id->obj == nullptr) unresolved_[i++] = id;
    }
    unresolved_.resize(i);
    file->scope = pkgScope_;
    file->unresolved = List<Ident*>::from(arena_, unresolved_);
  }

 private:
  // Used for both local names and labels. The view does not own its characters; they belong to the
  // identifier's name.
  struct Entry {
    std::string_view name;
    Object* obj;
  };

  // The mark records where the new scope's entries begin. With 3 entries live the mark is 3; two
  // declarations make 5, and closeScope cuts back to 3.
  void openScope(Pos pos) {
    depth_++;
    if (depth_ > kMaxScopeDepth) throw DepthExceeded{pos};
    marks_.push_back(entries_.size());
  }
  // Needs a matching openScope, since marks_.back() on an empty vector is undefined. A throw may
  // skip it, because the Resolver is then discarded.
  void closeScope() {
    depth_--;
    entries_.resize(marks_.back());
    marks_.pop_back();
  }
  // The object named name in the innermost scope only.
  Object* lookupTop(std::string_view name) const {
    // No marks means no local scope is open, so the innermost scope is the file's.
    if (marks_.empty()) return pkgScope_->lookup(name);
    // The test compares before the decrement, so size 5 and mark 3 visit indexes 4 and 3, then
    // stop short of the outer scope's entries.
    for (size_t i = entries_.size(); i-- > marks_.back();) {
      if (entries_[i].name == name) return entries_[i].obj;
    }
    return nullptr;
  }
  // Inserts into the innermost scope; returns the object already there.
  Object* insertTop(Object* obj) {
    // The first declaration wins: on a duplicate the scope is left unchanged and the caller gets
    // the earlier object.
    if (marks_.empty()) return pkgScope_->insert(obj);
    if (Object* alt = lookupTop(obj->name)) return alt;
    entries_.push_back({obj->name, obj});
    return nullptr;
  }

  // One per function body being walked. Branch targets wait here until the body ends, because a
  // goto may name a label that comes later.
  struct LabelScope {
    size_t mark;
    std::vector<Ident*> targets;
  };
  void openLabelScope() { labelScopes_.push_back({labels_.size(), {}}); }
  // Binds the collected branch targets. The search stops at ls.mark, so a branch inside a function
  // literal cannot reach a label of the enclosing function.
  void closeLabelScope() {
    LabelScope& ls = labelScopes_.back();
    for (Ident* id : ls.targets) {
      id->obj = nullptr;
      for (size_t i = labels_.size(); i-- > ls.mark;) {
        if (labels_[i].name == id->name) {
          id->obj = labels_[i].obj;
          break;
        }
      }
      if (id->obj == nullptr && declErr_) declErr_(id->pos(), "label " + std::string(id->name) + " undefined");
    }
    labels_.resize(ls.mark);
    // Must come last: ls refers to the element removed here.
    labelScopes_.pop_back();
  }

  // Without a callback nothing is reported. The second line of the message appears only if the
  // earlier object has a valid position and there is a TokenFile to translate it.
  void report(Ident* id, Object* alt) {
    if (!declErr_) return;
    std::string prev;
    if (Pos p = alt->pos(); isValid(p) && tokFile_) {
      prev = "\n\tprevious declaration at " + tokFile_->position(p).String();
    }
    declErr_(id->pos(), std::string(id->name) + " redeclared in this block" + prev);
  }

  // Top is the innermost open scope, Pkg the file scope even while local scopes are open, and
  // Label the label list of the current function body.
  enum class Where { Top, Pkg, Label };

  // Links id to a fresh Object and enters that in the chosen scope. On a duplicate, id keeps its
  // own new object while later uses of the name find the first one.
  void declare(Node* decl, int iota, Where where, ObjKind kind, Ident* id) {
    Object* obj = arena_.make<Object>();
    obj->kind = kind;
    obj->name = id->name;
    obj->decl = decl;
    obj->iota = iota;
    // Receiver type parameters are in scope but never an identifier's object.
    if (decl->kind != NodeKind::Ident) id->obj = obj;
    // A blank name has an object by now, but is entered in no scope, so repeating it is no
    // redeclaration.
    if (id->name == "_") return;
    Object* alt = nullptr;
    switch (where) {
      case Where::Top: alt = insertTop(obj); break;
      case Where::Pkg: alt = pkgScope_->insert(obj); break;
      case Where::Label: {
        size_t mark = labelScopes_.empty() ? 0 : labelScopes_.back().mark;
        for (size_t i = labels_.size(); i-- > mark;) {
          if (labels_[i].name == obj->name) {
            alt = labels_[i].obj;
            break;
          }
        }
        if (alt == nullptr) labels_.push_back({obj->name, obj});
        break;
      }
    }
    if (alt) report(id, alt);
  }

  // Only the innermost scope counts for reuse. If a is already there and b is not, "a, b := 1, 2"
  // points a at its old object, adds b and leaves n at 1, so no error is raised.
  void shortVarDecl(AssignStmt* decl, const List<Expr*>& lhs) {
    int n = 0;  // new variables
    for (Expr* x : lhs) {
      Ident* id = as<Ident>(x);
      if (id == nullptr) continue;
      Object* obj = arena_.make<Object>();
      obj->kind = ObjKind::Var;
      obj->name = id->name;
      obj->decl = decl;
      id->obj = obj;
      if (id->name != "_") {
        if (Object* alt = insertTop(obj)) {
          id->obj = alt;  // redeclaration
        } else {
          n++;
        }
      }
    }
    // Blank names do not count as new, so "_ := f()" is reported too, at the first operand.
    if (n == 0 && declErr_ && !lhs.empty()) declErr_(lhs[0]->pos(), "no new variables on left side of :=");
  }

  // Looks through the open scopes from the innermost outwards, then the file scope as known so
  // far. With collect false, a name that is not found is dropped instead of being queued for the
  // end of run.
  void resolve(Ident* id, bool collect) {
    if (id->name == "_") return;  // never refers to anything
    for (size_t i = entries_.size(); i-- > 0;) {
      if (entries_[i].name == id->name) {
        Object* obj = entries_[i].obj;
        // A name whose declaration is itself an Ident is a receiver type parameter: its obj stays
        // as it was, yet the return keeps it out of the unresolved list.
        if (obj->decl == nullptr || obj->decl->kind != NodeKind::Ident) id->obj = obj;
        return;
      }
    }
    if (Object* obj = pkgScope_->lookup(id->name)) {
      if (obj->decl == nullptr || obj->decl->kind != NodeKind::Ident) id->obj = obj;
      return;
    }
    // Local scopes are complete: the rest is the file's, another file's or
    // the universe's, decided at the end.
    if (collect) unresolved_.push_back(id);
  }

  // Accepts null, so callers can pass optional children unchecked. visit is entered only from
  // here, which puts each level of the recursion through deepCall.
  void walk(Node* n) {
    if (n == nullptr) return;
    deepCall([&] { visit(n); });
  }
  template <typename L>
  void walkAll(const L& list) {
    for (auto* x : list) walk(x);
  }

  void resolveList(FieldList* list) {
    if (list == nullptr) return;
    for (Field* f : list->list) walk(f->type);
  }
  void declareList(FieldList* list, ObjKind kind) {
    if (list == nullptr) return;
    for (Field* f : list->list)
      for (Ident* id : f->names) declare(f, 0, Where::Top, kind, id);
  }
  // Types are resolved before names are declared, so in a struct field "T T" the type refers to an
  // outer T and not to the field.
  void walkFieldList(FieldList* list, ObjKind kind) {
    resolveList(list);
    declareList(list, kind);
  }
  // All parameter and result types come before any name: in "func(a int, b a)" the type a is
  // looked up outside. The caller opens the scope, which lets a body share it.
  void walkFuncType(FuncType* t) {
    resolveList(t->params);
    resolveList(t->results);
    declareList(t->params, ObjKind::Var);
    declareList(t->results, ObjKind::Var);
  }
  // The reverse of walkFieldList: names go first so that constraints can use them, as in "[S []E,
  // E any]", where S mentions the later E.
  void walkTParams(FieldList* list) {
    declareList(list, ObjKind::Typ);
    resolveList(list);
  }
  // Opens a label scope but no name scope, so the body shares the parameters' scope. For a
  // parameter x, "x := 1" at the top of the body therefore declares nothing new and is reported.
  void walkBody(BlockStmt* body) {
    if (body == nullptr) return;
    openLabelScope();
    walkAll(body->list);
    closeLabelScope();
  }
  // For "(r *List[K, V])" the star is dropped, K and V are declared as types, and List is resolved
  // as an ordinary name. The receiver name r is left to the FuncDecl case.
  void walkRecv(FieldList* recv) {
    // Receiver type parameters are declared before the rest is resolved.
    if (recv == nullptr || recv->list.empty()) return;
    Expr* typ = recv->list[0]->type;
    if (auto* p = as<StarExpr>(typ)) typ = p->x;
    std::vector<Expr*> declareExprs, resolveExprs;
    if (auto* ix = as<IndexExpr>(typ)) {
      declareExprs.push_back(ix->index);
      resolveExprs.push_back(ix->x);
    } else if (auto* il = as<IndexListExpr>(typ)) {
      for (Expr* e : il->indices) declareExprs.push_back(e);
      resolveExprs.push_back(il->x);
    } else {
      resolveExprs.push_back(typ);
    }
    for (Expr* e : declareExprs) {
      if (auto* id = as<Ident>(e)) {
        // The identifier is passed as its own declaration; that is the mark by which declare and
        // resolve recognise a receiver type parameter.
        declare(id, 0, Where::Top, ObjKind::Typ, id);
      } else {
        resolveExprs.push_back(e);  // invalid, but resolved for consistency
      }
    }
    for (Expr* e : resolveExprs) walk(e);
    // Types of surplus receivers are still resolved, so their names are not lost.
    for (size_t i = 1; i < recv->list.size(); i++) walk(recv->list[i]->type);
  }

  // Cases here open a scope, declare something or need a particular order; other nodes just have
  // their children walked.
  void visit(Node* node) {
    switch (node->kind) {
      case NodeKind::Ident:
        resolve(static_cast<Ident*>(node), true);
        return;
      case NodeKind::FuncLit: {
        auto* n = static_cast<FuncLit*>(node);
        openScope(n->pos());
        // Called directly and not through walk, whose FuncType case would close the parameters'
        // scope before the body is seen.
        walkFuncType(n->type);
        walkBody(n->body);
        closeScope();
        return;
      }
      case NodeKind::SelectorExpr:
        // Qualified names are not resolved.
        walk(static_cast<SelectorExpr*>(node)->x);
        return;
      case NodeKind::StructType: {
        auto* n = static_cast<StructType*>(node);
        // The scope catches duplicate field names and drops them at the end, so they cannot
        // capture names outside the struct.
        openScope(n->pos());
        walkFieldList(n->fields, ObjKind::Var);
        closeScope();
        return;
      }
      case NodeKind::FuncType: {
        auto* n = static_cast<FuncType*>(node);
        openScope(n->pos());
        walkFuncType(n);
        closeScope();
        return;
      }
      case NodeKind::CompositeLit: {
        auto* n = static_cast<CompositeLit*>(node);
        walk(n->type);
        for (Expr* e : n->elts) {
          if (auto* kv = as<KeyValueExpr>(e)) {
            // Keys that are identifiers are resolved when possible but never
            // collected: they may be field names.
            if (auto* id = as<Ident>(kv->key)) {
              resolve(id, false);
            } else {
              walk(kv->key);
            }
            walk(kv->value);
          } else {
            walk(e);
          }
        }
        return;
      }
      case NodeKind::InterfaceType: {
        auto* n = static_cast<InterfaceType*>(node);
        openScope(n->pos());
        walkFieldList(n->methods, ObjKind::Fun);
        closeScope();
        return;
      }
      case NodeKind::LabeledStmt: {
        auto* n = static_cast<LabeledStmt*>(node);
        declare(n, 0, Where::Label, ObjKind::Lbl, n->label);
        walk(n->stmt);
        return;
      }
      case NodeKind::AssignStmt: {
        auto* n = static_cast<AssignStmt*>(node);
        // The right side goes first: in "x := x + 1" the right-hand x must find the outer
        // variable, not the one being declared.
        walkAll(n->rhs);
        if (n->tok == Token::DEFINE) {
          shortVarDecl(n, n->lhs);
        } else {
          walkAll(n->lhs);
        }
        return;
      }
      case NodeKind::BranchStmt: {
        auto* n = static_cast<BranchStmt*>(node);
        if (n->tok != Token::FALLTHROUGH && n->label && !labelScopes_.empty())
          labelScopes_.back().targets.push_back(n->label);
        return;
      }
      case NodeKind::BlockStmt: {
        auto* n = static_cast<BlockStmt*>(node);
        openScope(n->pos());
        walkAll(n->list);
        closeScope();
        return;
      }
      case NodeKind::IfStmt: {
        auto* n = static_cast<IfStmt*>(node);
        // Covers the else branch as well, so a variable from the init statement is visible in both
        // branches and gone afterwards.
        openScope(n->pos());
        walk(n->init);
        walk(n->cond);
        walk(n->body);
        walk(n->else_);
        closeScope();
        return;
      }
      case NodeKind::CaseClause: {
        auto* n = static_cast<CaseClause*>(node);
        // The case expressions belong to the switch's scope; only the clause body gets its own, so
        // clauses can declare the same name.
        walkAll(n->list);
        openScope(n->pos());
        walkAll(n->body);
        closeScope();
        return;
      }
      case NodeKind::SwitchStmt: {
        auto* n = static_cast<SwitchStmt*>(node);
        openScope(n->pos());
        walk(n->init);
        bool extra = false;
        if (n->tag) {
          // The extra scope a type switch would need, as the parser opens it.
          if (n->init) {
            openScope(n->tag->pos());
            extra = true;
          }
          walk(n->tag);
        }
        // Walks the clauses directly, as visiting the block would open one more scope.
        if (n->body) walkAll(n->body->list);
        if (extra) closeScope();
        closeScope();
        return;
      }
      case NodeKind::TypeSwitchStmt: {
        auto* n = static_cast<TypeSwitchStmt*>(node);
        if (n->init) {
          openScope(n->pos());
          walk(n->init);
        }
        openScope(n->assign ? n->assign->pos() : n->pos());
        walk(n->assign);
        // The body holds only case clauses: no scope of its own.
        if (n->body) walkAll(n->body->list);
        closeScope();
        if (n->init) closeScope();
        return;
      }
      case NodeKind::CommClause: {
        auto* n = static_cast<CommClause*>(node);
        // Opened before the communication, so v in "case v := <-ch:" is visible in this clause
        // only.
        openScope(n->pos());
        walk(n->comm);
        walkAll(n->body);
        closeScope();
        return;
      }
      case NodeKind::SelectStmt: {
        auto* n = static_cast<SelectStmt*>(node);
        if (n->body) walkAll(n->body->list);
        return;
      }
      case NodeKind::ForStmt: {
        auto* n = static_cast<ForStmt*>(node);
        openScope(n->pos());
        walk(n->init);
        walk(n->cond);
        walk(n->post);
        walk(n->body);
        closeScope();
        return;
      }
      case NodeKind::RangeStmt: {
        auto* n = static_cast<RangeStmt*>(node);
        openScope(n->pos());
        // Resolved before key and value are declared, so in "for x := range x" the second x is the
        // outer one.
        walk(n->x);
        Expr* lhsArr[2];
        size_t nl = 0;
        if (n->key) lhsArr[nl++] = n->key;
        if (n->value) lhsArr[nl++] = n->value;
        if (nl > 0) {
          List<Expr*> lhs = List<Expr*>::from(arena_, lhsArr, nl);
          if (n->tok == Token::DEFINE) {
            // A stand-alone "k, v := range x" statement, built to serve as the declaration of the
            // key and value objects; the RangeStmt itself is not changed.
            AssignStmt* as_ = arena_.make<AssignStmt>();
            as_->lhs = lhs;
            as_->tok = Token::DEFINE;
            as_->tokPos = n->tokPos;
            UnaryExpr* u = arena_.make<UnaryExpr>();
            u->op = Token::RANGE;
            u->x = n->x;
            as_->rhs = List<Expr*>::from(arena_, reinterpret_cast<Expr**>(&u), 1);
            for (Expr* e : lhs) {
              Expr* x = unparen(e);
              // shortVarDecl skips operands that are not identifiers, so the names inside
              // something like a[i] are resolved here.
              if (x && !is<Ident>(x)) walk(x);
            }
            shortVarDecl(as_, lhs);
          } else {
            walkAll(lhs);
          }
        }
        walk(n->body);
        closeScope();
        return;
      }
      case NodeKind::GenDecl: {
        auto* n = static_cast<GenDecl*>(node);
        if (n->tok == Token::CONST || n->tok == Token::VAR) {
          ObjKind kind = n->tok == Token::VAR ? ObjKind::Var : ObjKind::Con;
          // Position of the spec in its group, stored as iota: three constant specs get 0, 1 and
          // 2, and names within one spec share a number.
          int i = 0;
          for (Spec* s : n->specs) {
            auto* spec = as<ValueSpec>(s);
            if (spec == nullptr) continue;
            // Values and type precede the names, so a local "var x = x" reads the outer x.
            walkAll(spec->values);
            walk(spec->type);
            for (Ident* id : spec->names) declare(spec, i, Where::Top, kind, id);
            i++;
          }
        } else if (n->tok == Token::TYPE) {
          // Counts the type parameter scopes still open, so that exactly that many are closed
          // after the last spec.
          int opened = 0;
          for (Spec* s : n->specs) {
            auto* spec = as<TypeSpec>(s);
            if (spec == nullptr) continue;
            // A type's scope starts at its name, so it may refer to itself.
            declare(spec, 0, Where::Top, ObjKind::Typ, spec->name);
            if (spec->typeParams) {
              // Stays open to the end of the declaration, as the
              // toolchain's deferred close does.
              openScope(spec->pos());
              opened++;
              walkTParams(spec->typeParams);
            }
            walk(spec->type);
          }
          while (opened-- > 0) closeScope();
        }
        // Import names declare nothing in the file scope.
        return;
      }
      case NodeKind::FuncDecl: {
        auto* n = static_cast<FuncDecl*>(node);
        // One scope holds receiver, type parameters, parameters, results and the body's top level,
        // so a clash between them counts as a redeclaration.
        openScope(n->pos());
        walkRecv(n->recv);
        // Type parameters may refer to each other and are seen by the
        // parameters.
        if (n->type->typeParams) walkTParams(n->type->typeParams);
        // This order puts duplicate declaration errors in the right place.
        resolveList(n->type->params);
        resolveList(n->type->results);
        declareList(n->recv, ObjKind::Var);
        declareList(n->type->params, ObjKind::Var);
        declareList(n->type->results, ObjKind::Var);
        walkBody(n->body);
        // Pkg is needed because the function's own scope is still open. As the name is entered
        // after the body, a recursive call is first queued as unresolved and bound at the end of
        // run. Methods and init are not entered.
        if (n->recv == nullptr && n->name->name != "init") declare(n, 0, Where::Pkg, ObjKind::Fun, n->name);
        closeScope();
        return;
      }
      default:
        forEachChild(node, [&](Node* c) { walk(c); });
        return;
    }
  }

  Arena& arena_;
  TokenFile* tokFile_;
  const std::function<void(Pos, const std::string&)>& declErr_;
  Scope* pkgScope_;
  // Local names only, innermost last; marks_ holds the start index of each open scope.
  std::vector<Entry> entries_;
  std::vector<size_t> marks_;
  std::vector<Entry> labels_;
  std::vector<LabelScope> labelScopes_;
  // Identifiers no scope knew when they were met, in walk order; run filters them once the file
  // scope is complete.
  std::vector<Ident*> unresolved_;
  // Starts at 1 for the file scope, so 999 nested local scopes are accepted and the 1000th throws.
  int depth_ = 1;
};

}  // namespace

// Returns false when scopes nest too deeply, with the place in errPos if that is not null. The
// file's scope and unresolved list are then not set, though identifiers already visited keep their
// objects. Declaration errors go to declErr and do not affect the result.
bool resolveFile(File* file, Arena& arena, TokenFile* tokFile,
                 const std::function<void(Pos, const std::string&)>& declErr, Pos* errPos) {
  Resolver r(arena, tokFile, declErr);
  try {
    r.run(file);
  } catch (const DepthExceeded& e) {
    if (errPos) *errPos = e.pos;
    return false;
  }
  return true;
}

}  // namespace gosrc
