// Calls, selectors, generic instantiation and inference.
#include "gotypes/check_internal.h"

namespace gotypes {

namespace {

// Gives a method's signature as seen once the receiver is bound. The copy matters because the
// declared method still points to the original; clearing recv there would strip it for every later
// use. The copy is shallow, so both share the same parameter and result tuples.
Signature* withoutRecv(Signature* s) {
  if (!s->recv) return s;
  auto* n = make<Signature>();
  *n = *s;
  n->recv = nullptr;
  return n;
}

}  // namespace

// Builds the text that explains a failed lookup and reports nothing itself. Without lit the text
// is a clause that selector puts in brackets after "undefined"; with lit, under later releases, it
// is a full message about a struct literal's field.
std::string Checker::lookupWhy(Type* T, bool addressable, std::string_view sel, const Struct* lit) {
  bool structLit = lit != nullptr;
  if (!structLit) {
    // A pointer to a type parameter or to an interface is explained first, whatever the name,
    // because the pointer itself is what hides the methods.
    if (Type* pu = underlying(T); pu && pu->kind == TypeKind::Pointer) {
      Type* base = static_cast<Pointer*>(pu)->elem;
      if (base && base->kind == TypeKind::TypeParam)
        return "type " + typeString(T) + " is pointer to type parameter, not type parameter";
      if (Type* bu = underlying(base); bu && bu->kind == TypeKind::Interface)
        return "type " + typeString(T) + " is pointer to interface, not interface";
    }
  }
  std::string none = "type " + typeString(T) + " has no field or method " + std::string(sel);
  if (goTypesRelease() <= 19) {
    // A name differing only in the case of its first letter is worth
    // pointing out.
    std::string other(sel);
    // Flips the case of the first letter only: "foo" is tried as "Foo" and "Foo" as "foo". A name
    // starting with "_" comes out unchanged, and the comparison with sel below then saves a second
    // lookup.
    if (!other.empty() && std::islower(static_cast<unsigned char>(other[0]))) other[0] = static_cast<char>(std::toupper(other[0]));
    else if (!other.empty()) other[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(other[0])));
    if (other != sel && lookupFieldOrMethod(T, addressable, pkg, other).obj) return none + ", but does have " + other;
    return none;
  }
  // Later releases point to a name equal but for case, or one the code
  // cannot reach, and say which it is.
  Object* obj = nullptr;
  // A literal can name only the struct's own fields, so they are scanned directly and the first
  // match wins. A selector goes through the full lookup, which also finds methods and promoted
  // fields.
  if (lit) {
    for (Var* f : lit->fields)
      if (!obj && sameId(f, pkg, sel, true)) obj = f;
  } else {
    obj = lookupFieldOrMethod(T, addressable, pkg, sel, true).obj;
  }
  // Missing is the fallback, used when nothing was found or when naming the near match would not
  // help.
  enum { Missing, Misspelled, Unexported, Inaccessible } kind = Missing;
  std::string alt = obj ? std::string(obj->name) : std::string();
  auto exported = [](std::string_view n) { return !n.empty() && std::isupper(static_cast<unsigned char>(n[0])); };
  auto tail = [](std::string_view n) { return n.empty() ? n : n.substr(1); };
  if (obj) {
    // Inside the declaring package, a different spelling is the sole thing to report. From another
    // package, visibility counts too: for "Foo" against "foo" the tails "oo" agree, giving
    // Unexported; "Foo" against "FOO" gives Misspelled; "foo" against "Foo" gives Misspelled;
    // "foo" against "foo" gives Inaccessible; "fOo" against "foo" stays Missing, since the other
    // name could not be used anyway.
    if (obj->pkg == pkg) kind = alt != sel ? Misspelled : Missing;
    else if (exported(sel)) kind = exported(alt) ? Misspelled : tail(sel) == tail(alt) ? Unexported : Missing;
    else if (exported(alt)) kind = tail(sel) == tail(alt) ? Misspelled : Missing;
    else if (sel == alt) kind = Inaccessible;
  }
  std::string what = !obj ? "object" : obj->kind == ObjKind::Var ? "field" : obj->kind == ObjKind::Func ? "method" : "object";
  std::string s(sel), t = typeString(T);
  if (structLit) {
    switch (kind) {
      case Missing: return "unknown field " + s + " in struct literal of type " + t;
      case Misspelled: return "unknown field " + s + " in struct literal of type " + t + ", but does have " + alt;
      case Unexported: return "unknown field " + s + " in struct literal of type " + t + ", but does have unexported " + alt;
      case Inaccessible: return "cannot refer to unexported field " + alt + " in struct literal of type " + t;
    }
  }
  // Inaccessible drops the "has no field or method" opening, because the name does exist and just
  // cannot be referred to from here.
  switch (kind) {
    case Missing: break;
    case Misspelled: return none + ", but does have " + what + " " + alt;
    case Unexported: return none + ", but does have unexported " + what + " " + alt;
    case Inaccessible: return "cannot refer to unexported " + what + " " + alt;
  }
  return none;
}

// Tries three readings of a selector in turn: a name qualified by a package, a method expression
// on a type, then a field or method value. The order matters, since a package name is no
// expression and must be caught before exprOrType sees it. After a failure x.mode is Invalid.
void Checker::selector(Operand& x, SelectorExpr* e, Named* def, bool wantType) {
  (void)def;
  (void)wantType;
  std::string_view sel = e->sel->name;
  x.expr = e;
  if (auto* id = as<Ident>(e->x)) {
    // The lookup starts from the current scope, so a local variable with the same name as an
    // import is found first, is no PkgName, and falls through to the ordinary expression path.
    Object* obj = env.scope ? env.scope->lookupParent(id->name, id->pos(), nullptr) : nullptr;
    if (obj && obj->kind == ObjKind::PkgName) {
      auto* pn = static_cast<PkgName*>(obj);
      recordUse(id, pn);
      // Set before the member is looked up, so an import counts as used even when the selected
      // name turns out to be missing or unexported.
      pn->used = true;
      Package* imp = pn->imported;
      // The operand starts out invalid, so each early return below leaves it that way; just the
      // successful cases of the switch give it a usable mode.
      x.mode = Mode::Invalid;
      x.type = invalidType();
      if (imp->fake) {
        // "C" and packages that failed to import: accept any name.
        return;
      }
      Object* exp = imp->scope->lookup(sel);
      // A builtin that builtinKnown turns down is treated as undeclared, so it gets the same
      // message as a name that does not exist.
      if (exp && exp->kind == ObjKind::Builtin && !builtinKnown(static_cast<Builtin*>(exp)->bid)) exp = nullptr;
      if (!exp) {
        error(e->sel->pos(), goTypesRelease() > 19 ? "undefined: " + exprString(e)
                                                 : std::string(sel) + " not declared by package " + imp->name);
        return;
      }
      if (!exp->exported()) {
        error(e->sel->pos(), (goTypesRelease() > 19 ? "name " : "") + std::string(sel) + " not exported by package " + imp->name);
        return;
      }
      recordUse(e->sel, exp);
      // Package members may not be checked yet. The declaration has to be resolved here because
      // the cases below read its type and, for a constant, its value.
      if (exp->color != Color::Black) objDecl(exp, nullptr);
      switch (exp->kind) {
        case ObjKind::Const:
          // Returns with x still invalid and adds no message of its own.
          if (!isValid(exp->type)) return;
          x.mode = Mode::Constant;
          x.type = exp->type;
          x.val = static_cast<Const*>(exp)->val;
          return;
        case ObjKind::TypeName:
          x.mode = Mode::TypeExpr;
          x.type = exp->type;
          // An alias keeps its type parameters on the TypeName, not on the type, so x.type alone
          // would not show that it is generic. The name is left in genericAlias for that reason.
          if (!static_cast<TypeName*>(exp)->aliasTparams.empty()) genericAlias = static_cast<TypeName*>(exp);
          return;
        case ObjKind::Var:
          x.mode = Mode::Variable;
          x.type = exp->type ? exp->type : invalidType();
          return;
        case ObjKind::Func:
          x.mode = Mode::Value;
          x.type = exp->type ? exp->type : invalidType();
          return;
        case ObjKind::Builtin:
          x.mode = Mode::BuiltinMode;
          x.bid = static_cast<Builtin*>(exp)->bid;
          // A builtin has no type of its own; bid tells which one it is, and callExpr passes it on
          // to builtin.
          x.type = invalidType();
          return;
        default: return;
      }
    }
  }
  exprOrType(x, e->x, false);
  // A type still caught in an incomplete cycle must not reach the field and method lookups below.
  if (!x.invalid() && incompleteCycle(x.type, true)) x.mode = Mode::Invalid;
  if (x.invalid()) {
    x.expr = e;
    return;
  }
  if (x.mode == Mode::TypeExpr) {
    Type* T = x.type;
    if (T->kind == TypeKind::TypeParam) {
      error(e->sel->pos(), "cannot call method " + std::string(sel) + " on type parameter " + typeString(T));
      x.mode = Mode::Invalid;
      return;
    }
    // A type is not addressable, hence false. Only a method will do here: a field of that name is
    // found too, but gets the message that the type has no such method.
    LookupResult r = lookupFieldOrMethod(T, false, pkg, sel);
    if (!r.obj || r.obj->kind != ObjKind::Func) {
      if (r.obj && r.obj->kind == ObjKind::Var)
        error(e->sel->pos(), std::string(exprString(e)) + " undefined (type " + typeString(T) + " has no method " + std::string(sel) + ")");
      else if (r.ambiguous)
        error(e->sel->pos(), "ambiguous selector " + exprString(e));
      else
        error(e->sel->pos(), std::string(exprString(e)) + " undefined (" + lookupWhy(T, false, sel) + ")");
      x.mode = Mode::Invalid;
      x.expr = e;
      return;
    }
    auto* m = static_cast<Func*>(r.obj);
    // A method's type is filled in on demand. Without this step m->sig() below could be read
    // before the method's declaration was checked.
    if (!m->type) objDecl(m, nullptr);
    // Up to Go 1.19 a method named in its own signature is a cycle.
    if (goTypesRelease() <= 19 && m->color == Color::Grey) {
      error(e->pos(), "illegal cycle in method declaration");
      x.mode = Mode::Invalid;
      x.expr = e;
      return;
    }
    // A pointer method is not in the method set of the plain type: given func (p *T) M(), T.M is
    // refused and (*T).M is accepted. A method reached through an embedded pointer (r.indirect) is
    // fine, as the pointer is already there.
    bool isPtr = false;
    deref(T, &isPtr);
    if (m->hasPtrRecv && !isPtr && !r.indirect && !isInterface(T)) {
      if (goTypesRelease() > 19)
        error(e->sel->pos(), "invalid method expression " + typeString(T) + "." + std::string(sel) +
                                 " (needs pointer receiver (*" + typeString(T) + ")." + std::string(sel) + ")");
      else
        error(e->sel->pos(), "cannot call pointer method " + std::string(sel) + " on " + typeString(T));
      x.mode = Mode::Invalid;
      return;
    }
    recordSelection(e, Selection::MethodExpr, T, m, r.index, r.indirect);
    Signature* ms = m->sig();
    auto* sig = make<Signature>();
    // A fresh tuple keeps the method's own parameter list intact. For func (t T) M(n int) string
    // the result is func(t T, n int) string; the parameter variables and the result tuple are
    // shared with the method.
    sig->params = make<Tuple>();
    // The receiver becomes the first parameter; it is named only when the
    // other parameters are, so the list stays consistent.
    std::string_view rname;
    // Go parameters are either all named or all unnamed, so looking at the first is enough. A
    // receiver without a name becomes "_" beside named parameters.
    if (ms && !ms->params->vars.empty() && !ms->params->vars[0]->name.empty())
      rname = ms->recv && !ms->recv->name.empty() ? ms->recv->name : std::string_view("_");
    auto* rv = make<Var>(ms && ms->recv ? ms->recv->pos : NoPos, pkg, rname, T);
    rv->isParam = true;
    sig->params->vars.push_back(rv);
    if (ms) {
      for (Var* v : ms->params->vars) sig->params->vars.push_back(v);
      sig->results = ms->results;
      sig->variadic = ms->variadic;
    } else {
      sig->results = make<Tuple>();
    }
    x.mode = Mode::Value;
    x.type = sig;
    x.expr = e;
    return;
  }
  if (x.mode == Mode::BuiltinMode) {
    error(e->pos(), exprString(e->x) + " (built-in) must be called");
    x.mode = Mode::Invalid;
    return;
  }
  bool isPtrBase = false;
  // Invalid types, and pointers to them, end here without a message, since a lookup in them could
  // only produce a follow-up error.
  if (!isValid(x.type) || !isValid(deref(x.type, &isPtrBase))) {
    x.mode = Mode::Invalid;
    return;
  }
  // A variable counts as addressable, which allows a pointer method to be selected on it without
  // writing the & explicitly.
  LookupResult r = lookupFieldOrMethod(x.type, x.mode == Mode::Variable, pkg, sel);
  if (!r.obj) {
    if (r.ambiguous) {
      error(e->sel->pos(), "ambiguous selector " + exprString(e));
    } else {
      error(e->sel->pos(), exprString(e) + " undefined (" + lookupWhy(x.type, x.mode == Mode::Variable, sel) + ")");
    }
    x.mode = Mode::Invalid;
    return;
  }
  // The method exists but needs a pointer, and the operand cannot supply one, as with f().M where
  // f returns a plain struct and M has a pointer receiver.
  if (r.notInMethodSet) {
    error(e->sel->pos(), "cannot call pointer method " + std::string(sel) + " on " + typeString(x.type));
    x.mode = Mode::Invalid;
    return;
  }
  if (r.obj->kind == ObjKind::Var) {
    recordSelection(e, Selection::FieldVal, x.type, r.obj, r.index, r.indirect);
    // A field is a variable if its operand is one or if the path goes through a pointer. So f().x
    // can be assigned to when f returns a pointer, but is a mere value when f returns a struct.
    if (x.mode == Mode::Variable || r.indirect) x.mode = Mode::Variable;
    else x.mode = Mode::Value;
    x.type = r.obj->type ? r.obj->type : invalidType();
    x.expr = e;
    return;
  }
  auto* m = static_cast<Func*>(r.obj);
  if (!m->type) objDecl(m, nullptr);
  recordSelection(e, Selection::MethodVal, x.type, m, r.index, r.indirect);
  x.mode = Mode::Value;
  // The receiver is already bound in a method value, so its type must be that of a plain function.
  x.type = m->sig() ? withoutRecv(m->sig()) : invalidType();
  x.expr = e;
}

// Instantiates a generic function that is used as a value, not called. Explicit type arguments
// come first and the rest are inferred, with hint as the expected type. The caller must make sure
// x.type is a Signature, as the cast does not check it.
void Checker::funcInst(Operand& x, Expr* e, Expr* fun, const std::vector<Expr*>& indices, Type* hint) {
  (void)fun;
  auto* sig = static_cast<Signature*>(x.type);
  std::vector<Type*> targs;
  for (Expr* i : indices) targs.push_back(varType(i));
  for (Type* t : targs)
    if (!isValid(t)) {
      x.mode = Mode::Invalid;
      return;
    }
  // The error sits on the first surplus argument: with two type parameters and three arguments
  // that is indices[2].
  if (targs.size() > sig->tparams.size()) {
    error(indices[sig->tparams.size()]->pos(), "got " + std::to_string(targs.size()) + " type arguments but " +
                                                  exprString(fun) + " has " + std::to_string(sig->tparams.size()) + " type parameters");
    x.mode = Mode::Invalid;
    return;
  }
  // The hint helps only from Go 1.21 on and only if it is a function type. Otherwise inference
  // still runs, with a null target.
  if (targs.size() < sig->tparams.size()) {
    Type* target = nullptr;
    if (hint && knowsLanguage(21)) {
      Type* hu = underlying(hint);
      if (hu && hu->kind == TypeKind::Signature) target = hint;
    }
    if (!inferByTarget(e, sig, targs, target)) {
      x.mode = Mode::Invalid;
      return;
    }
  }
  x.type = instantiateSignature(e->pos(), sig, targs, indices);
  x.expr = e;
}

// Replaces the type parameters by targs in a copy of sig, then checks the constraints. A violated
// constraint is reported, yet the instantiated signature is still returned, so the caller can go
// on with concrete types.
Signature* Checker::instantiateSignature(Pos pos, Signature* sig, const std::vector<Type*>& targs,
                                         const std::vector<Expr*>& explicitArgs, bool inCall) {
  SubstMap m;
  for (size_t i = 0; i < sig->tparams.size() && i < targs.size(); i++) {
    m.from.push_back(sig->tparams[i]);
    m.to.push_back(targs[i]);
  }
  auto* n = make<Signature>();
  *n = *sig;
  // Other code tells a generic function by its non-empty tparams, so an instantiated copy must
  // have none.
  n->tparams.clear();
  n->params = substTuple(sig->params, m);
  n->results = substTuple(sig->results, m);
  // An explicit type argument answers for itself (in a call, after Go
  // 1.19).
  for (size_t i = 0; i < sig->tparams.size() && i < targs.size(); i++) {
    Pos at = i < explicitArgs.size() && (goTypesRelease() > 19 || !inCall) ? explicitArgs[i]->pos() : pos;
    // The whole map goes along because a bound may mention other type parameters: for [S ~[]E, E
    // any] with E as int, S is checked against ~[]int. The loop stops at the first failure, so one
    // instantiation gives one message.
    if (!satisfies(at, targs[i], sig->tparams[i]->bound, m, true)) break;
  }
  return n;
}

// Shortens a type for the "have" line of an argument count error: an untyped constant 1 shows as
// "number", "untyped string" as "string". Untyped nil keeps its full name.
std::string summaryType(Type* t) {
  if (isUntyped(t) && isNumeric(t)) return "number";
  std::string s = typeString(t);
  if (isUntyped(t) && t != typ(BasicKind::UntypedNil)) return s.substr(8);  // without "untyped "
  return s;
}

// Checks one type argument against its bound after substitution. A missing bound or an invalid
// argument passes, so no further error follows from it. With report false the answer comes back
// without a message.
bool Checker::satisfies(Pos pos, Type* targ, Type* bnd, const SubstMap& m, bool report) {
  if (!bnd || !isValid(targ)) return true;
  Type* b = subst(bnd, m);
  std::string reason;
  if (implements(targ, b, &reason, pos == NoPos ? Pos(1) : pos)) return true;
  if (report) {
    // Later releases say a type argument does not satisfy its constraint.
    std::string implementing = typeString(targ) + " does not implement ";
    // rfind with position 0 is a prefix test. "T does not implement I (missing method M)" becomes
    // "T does not satisfy I (missing method M)".
    if (goTypesRelease() > 19 && reason.rfind(implementing, 0) == 0)
      reason = typeString(targ) + " does not satisfy " + reason.substr(implementing.size());
    // A reason ending in " comparable" (11 characters) is a full sentence and stands as it is. One
    // that is empty or opens with a bracket is just a detail, so the sentence naming the type and
    // its constraint is built around it.
    if (reason.find(" comparable") != std::string::npos && reason.find(" comparable") + 11 == reason.size())
      error(pos, reason);
    else
      error(pos, reason.rfind("(", 0) == 0 || reason.empty()
                     ? typeString(targ) + (goTypesRelease() > 19 ? " does not satisfy " : " does not implement ") + typeString(b) +
                           (reason.empty() ? "" : " " + reason)
                     : reason);
  }
  return false;
}

// Lists the type expected for each argument, checks the count, then assigns argument by argument.
// The signature must already be instantiated, except when inferCall comes here to have a wrong
// count reported.
void Checker::arguments(CallExpr* call, Signature* sig, std::vector<Operand>& args, Expr* fun) {
  // A broken argument was reported; Go 1.19's go/types checks the call no
  // further, later releases still check the other arguments.
  bool later = goTypesRelease() > 19;
  for (const Operand& a : args)
    if (a.invalid() && !later) return;
  size_t nargs = args.size();
  size_t npars = sig->params->vars.size();
  bool ddd = call->ellipsis != NoPos;
  std::vector<Type*> ptypes;
  if (sig->variadic) {
    if (ddd) {
      if (nargs == 1 && call->args.size() == 1 && nargs != npars) {
        // f(g()...) is not allowed.
      }
      // With f(xs...) the last argument is matched against the slice type itself, so arguments and
      // parameters pair up one to one.
      for (Var* v : sig->params->vars) ptypes.push_back(v->type);
    } else {
      // Otherwise the last parameter is repeated as its element type: func(a string, b ...int)
      // called with four arguments expects string, int, int, int. A variadic signature has at
      // least one parameter, so npars - 1 cannot wrap.
      for (size_t i = 0; i + 1 < npars; i++) ptypes.push_back(sig->params->vars[i]->type);
      Type* last = sig->params->vars.back()->type;
      Type* elem = invalidType();
      if (Type* lu = coreType(last); lu && lu->kind == TypeKind::Slice) elem = static_cast<Slice*>(lu)->elem;
      for (size_t i = npars - 1; i < nargs; i++) ptypes.push_back(elem);
    }
  } else {
    if (ddd) {
      error(call->ellipsis, "have (...) but function is not variadic: " + exprString(fun));
      return;
    }
    for (Var* v : sig->params->vars) ptypes.push_back(v->type);
  }
  // The variadic part may be empty, so func(a string, b ...int) needs one argument and has no
  // upper limit. In all other cases the count must match exactly.
  size_t need = sig->variadic && !ddd ? npars - 1 : npars;
  if (nargs < need || (!(sig->variadic && !ddd) && nargs != npars)) {
    auto tupleStr = [&](bool have) {
      std::string s = "(";
      if (have) {
        // Untyped numbers are "number", other untyped types go without
        // "untyped "; later releases mark the argument spread with "...".
        for (size_t i = 0; i < args.size(); i++) {
          if (i > 0) s += ", ";
          s += summaryType(args[i].type);
          if (call->ellipsis != NoPos && i + 1 == args.size() && goTypesRelease() > 19) s += "...";
        }
      } else {
        for (size_t i = 0; i < sig->params->vars.size(); i++) {
          if (i > 0) s += ", ";
          Type* t = sig->params->vars[i]->type;
          // The last parameter is stored as a slice but shown as it was declared: []int is printed
          // as "...int".
          if (sig->variadic && i + 1 == sig->params->vars.size() && t->kind == TypeKind::Slice) {
            s += "..." + typeString(static_cast<Slice*>(t)->elem);
          } else {
            s += typeString(t);
          }
        }
      }
      return s + ")";
    };
    if (nargs < need) {
      // Missing arguments are reported at the closing bracket, where they would have stood;
      // surplus ones at the first argument beyond the parameters.
      Pos at = call->rparen;
      error(at, "not enough arguments in call to " + exprString(fun) + "\n\thave " + tupleStr(true) + "\n\twant " + tupleStr(false));
    } else {
      Pos at = args[npars].expr ? args[npars].expr->pos() : call->pos();
      error(at, "too many arguments in call to " + exprString(fun) + "\n\thave " + tupleStr(true) + "\n\twant " + tupleStr(false));
    }
    return;
  }
  for (size_t i = 0; i < nargs && i < ptypes.size(); i++) {
    if (args[i].invalid()) continue;
    assignment(args[i], ptypes[i], "argument to " + exprString(fun));
  }
}

// Infers the type arguments of the callee together with those of generic functions passed to it.
// On success sig and the generic arguments are replaced by their instantiated forms. On false the
// caller must give up on the call.
bool Checker::inferCall(CallExpr* e, Signature*& sig, std::vector<Type*> targs, std::vector<Operand>& args,
                        const std::vector<Expr*>& indices) {
  std::vector<size_t> generic;
  for (size_t i = 0; i < args.size(); i++)
    if (isGenericFunc(args[i])) generic.push_back(i);
  if (sig->tparams.empty() && generic.empty()) return true;
  // Argument counts are checked first.
  size_t npars = sig->params->vars.size();
  bool ddd = e->ellipsis != NoPos;
  // Inference pairs arguments with parameters by position, so the counts must fit first.
  // arguments() is called just for its error message.
  if (args.size() < (sig->variadic && !ddd ? npars - 1 : npars) || (!(sig->variadic && !ddd) && args.size() != npars) ||
      (ddd && !sig->variadic)) {
    arguments(e, sig, args, e->fun);
    return false;
  }
  for (const Operand& a : args)
    if (a.invalid()) return false;
  if (!generic.empty() && !verifyVersion(args[generic[0]].expr->pos(), 21, "implicitly instantiated function as argument"))
    return false;
  // The callee's type parameters and those of each generic argument are
  // renamed: a function calling itself, or passing one function twice,
  // has each stand for its own types.
  SubstMap rename;
  std::vector<TypeParam*> tparams = renameTypeParams(sig->tparams, &rename);
  // A null entry marks a type argument still to be inferred; the explicit ones stay in front.
  // callExpr has already refused a surplus, which this resize would otherwise cut off unnoticed.
  targs.resize(tparams.size(), nullptr);
  // Holds one parameter per argument, with the variadic element type repeated, so that inference
  // can walk both lists in step.
  auto* params = make<Tuple>();
  for (size_t i = 0; i < args.size(); i++) {
    Type* t = i < npars ? sig->params->vars[i]->type : sig->params->vars.back()->type;
    if (sig->variadic && !ddd && i + 1 >= npars) {
      Type* last = sig->params->vars.back()->type;
      t = last && last->kind == TypeKind::Slice ? static_cast<Slice*>(last)->elem : last;
    }
    params->vars.push_back(make<Var>(NoPos, pkg, "", subst(t, rename)));
  }
  std::vector<Signature*> originals;
  for (size_t i : generic) {
    auto* gs = static_cast<Signature*>(args[i].type);
    originals.push_back(gs);
    SubstMap r;
    std::vector<TypeParam*> own = renameTypeParams(gs->tparams, &r);
    auto* renamed = substSignature(gs, r);
    // Substitution may hand back the same signature when nothing changed. It is copied then,
    // because setting tparams on it would alter the declared function.
    if (renamed == gs) {
      renamed = make<Signature>();
      *renamed = *gs;
    }
    renamed->tparams = own;
    args[i].type = renamed;
    // The slots are laid out callee first, then each generic argument in order. With two type
    // parameters on the callee and generic arguments having one and two, the slots are 0-1, 2 and
    // 3-4; the code after inference cuts targs up the same way.
    tparams.insert(tparams.end(), own.begin(), own.end());
    targs.resize(tparams.size(), nullptr);
  }
  std::string err;
  Pos at = NoPos;
  if (!inferTypeArgs(e->pos(), tparams, targs, params, args, false, &err, &at)) {
    if (!err.empty()) error(at, goTypesRelease() > 19 ? "in call to " + exprString(e->fun) + ", " + err : err);
    return false;
  }
  size_t next = sig->tparams.size();
  // The original signature is instantiated, not the renamed one. That works because renaming keeps
  // the order, so slot i still belongs to type parameter i.
  if (next > 0) sig = instantiateSignature(e->pos(), sig, std::vector<Type*>(targs.begin(), targs.begin() + static_cast<long>(next)), indices, true);
  for (size_t k = 0; k < generic.size(); k++) {
    Operand& a = args[generic[k]];
    size_t count = originals[k]->tparams.size();
    a.type = instantiateSignature(e->pos(), originals[k],
                                  std::vector<Type*>(targs.begin() + static_cast<long>(next), targs.begin() + static_cast<long>(next + count)));
    next += count;
    // The argument's type has changed from generic to concrete, so it is recorded again.
    recordType(a.expr, a);
  }
  return true;
}

// Conversions, builtin calls and function calls share one syntax; the mode of the evaluated callee
// decides between them. For a function the order is: evaluate the arguments, infer, check them
// against the parameters, then set the result.
void Checker::callExpr(Operand& x, CallExpr* e) {
  // Explicit type arguments of a generic function: f[int](x).
  Expr* fun = e->fun;
  std::vector<Expr*> indices;
  Expr* funBase = fun;
  if (auto* ix = as<IndexExpr>(fun)) {
    funBase = ix->x;
    indices.push_back(ix->index);
  } else if (auto* il = as<IndexListExpr>(fun)) {
    funBase = il->x;
    indices.assign(il->indices.begin(), il->indices.end());
  }
  std::vector<Type*> explicitTargs;
  // The index may be a type argument or an ordinary index, so the base is evaluated first. For a
  // generic f, f[int](x) keeps int aside, letting missing type arguments be inferred from x.
  // Anything else, such as fs[0](x), is evaluated whole.
  if (!indices.empty()) {
    Operand f;
    exprOrType(f, funBase, true);
    if (f.invalid()) {
      x = f;
    } else if (f.mode == Mode::Value && f.type->kind == TypeKind::Signature && !static_cast<Signature*>(f.type)->tparams.empty()) {
      for (Expr* i : indices) explicitTargs.push_back(varType(i));
      x = f;
    } else {
      exprOrType(x, fun, true);
    }
  } else {
    exprOrType(x, fun, true);
  }
  switch (x.mode) {
    case Mode::Invalid:
      useExprs(e->args);
      x.expr = e;
      return;
    case Mode::TypeExpr: {
      Type* T = x.type;
      conversions.insert(e);
      // Makes the returns for a wrong argument count leave an invalid operand; exprWithHint then
      // fills x anew from the argument.
      x.mode = Mode::Invalid;
      if (e->args.size() != 1) {
        if (e->args.empty()) error(e->rparen, "missing argument in conversion to " + typeString(T));
        else error(e->args[1]->pos(), "too many arguments in conversion to " + typeString(T));
        useExprs(e->args);
        x.expr = e;
        return;
      }
      if (e->ellipsis != NoPos) {
        error(e->ellipsis, "invalid use of ... in conversion to " + typeString(T));
      }
      exprWithHint(x, e->args[0], T);
      if (!x.invalid()) {
        if (isGeneric(T)) {
          error(unparen(fun)->pos(), "cannot use generic type " + exprString(unparen(fun)) + " without instantiation");
          x.mode = Mode::Invalid;
        } else {
          conversion(x, T);
        }
      }
      x.expr = e;
      return;
    }
    case Mode::BuiltinMode: {
      BuiltinId id = x.bid;
      if (!builtin(x, e, id)) x.mode = Mode::Invalid;
      x.expr = e;
      if (id == BuiltinId::Panic) panics.insert(e);
      return;
    }
    default: break;
  }
  // The core type, not the underlying one, is used so that a value of type parameter type can be
  // called when its type set agrees on one function type.
  Type* ct = coreType(x.type);
  if (!ct || ct->kind != TypeKind::Signature) {
    if (goTypesRelease() > 19) {
      // A type parameter names the first type of its set that is no
      // function, or that its set has no specific type.
      std::string cause = typeString(x.type) + " is not a function";
      if (x.type->kind == TypeKind::TypeParam) {
        cause.clear();
        forEachTerm(x.type, [&](Type* t, bool) {
          Type* u = t ? underlying(t) : nullptr;
          if (!t) cause = "no specific type";
          else if (u && u->kind != TypeKind::Signature) cause = typeString(t) + " is not a function";
          return cause.empty();
        });
        // Reached without a cause when no single term was to blame, for example when all are
        // functions but of differing types.
        if (cause.empty()) cause = commonUnderCause(x.type, nullptr);
        if (cause.empty()) cause = "no specific type";
      }
      error(x.expr->pos(), "invalid operation: cannot call " + opString(x) + ": " + cause);
    }
    else
      error(x.expr->pos(), "invalid operation: cannot call non-function " + opString(x));
    useExprs(e->args);
    x.mode = Mode::Invalid;
    x.expr = e;
    return;
  }
  auto* sig = static_cast<Signature*>(ct);
  // Arguments.
  std::vector<Operand> args;
  // A generic callee may take generic functions, inferred with it.
  bool generic = !sig->tparams.empty();
  bool laterInference = goTypesRelease() > 19;
  bool genericArgs = (generic || laterInference) && knowsLanguage(21);
  // A lone argument that is no call may be a generic function taking its
  // type arguments from the parameter's type.
  bool single = e->args.size() == 1 && e->ellipsis == NoPos;
  // For f(g()) the results of g are spread: if g returns (int, error), args gets two operands.
  if (single && (is<CallExpr>(unparen(e->args[0])) || (!genericArgs && generic))) {
    multiExpr(args, e->args[0]);
  } else {
    for (size_t i = 0; i < e->args.size(); i++) {
      Operand a;
      Type* hint = nullptr;
      // A generic callee gives no hint, since its parameter types still mention type parameters
      // that are not yet known.
      if (!generic && i < sig->params->vars.size()) hint = sig->params->vars[i]->type;
      if (!generic && sig->variadic && e->ellipsis == NoPos && i + 1 >= sig->params->vars.size()) {
        Type* last = coreType(sig->params->vars.back()->type);
        hint = last && last->kind == TypeKind::Slice ? static_cast<Slice*>(last)->elem : nullptr;
      }
      hintIsArgument = true;
      rawExpr(a, e->args[i], hint, genericArgs);
      hintIsArgument = false;
      // An argument without a usable value is marked invalid but still added, so positions stay
      // aligned and no false count error follows.
      if (a.mode == Mode::NoValue) {
        error(e->args[i]->pos(), exprString(e->args[i]) + " (no value) used as value");
        a.mode = Mode::Invalid;
      } else if (a.mode == Mode::TypeExpr) {
        error(e->args[i]->pos(), exprString(e->args[i]) + " (type) is not an expression");
        a.mode = Mode::Invalid;
      } else if (a.mode == Mode::BuiltinMode) {
        error(e->args[i]->pos(), exprString(e->args[i]) + " (built-in) must be called");
        a.mode = Mode::Invalid;
      }
      singleValue(a);
      args.push_back(a);
    }
  }
  {
    if (explicitTargs.size() > sig->tparams.size()) {
      error(indices[sig->tparams.size()]->pos(), "got " + std::to_string(explicitTargs.size()) + " type arguments" +
                                                    (laterInference ? " but want " + std::to_string(sig->tparams.size()) : ""));
      x.mode = Mode::Invalid;
      x.expr = e;
      return;
    }
    // Must come before arguments(): it swaps sig for the instantiated signature, and both the
    // assignments and the result type below depend on that.
    if (!inferCall(e, sig, explicitTargs, args, indices)) {
      x.mode = Mode::Invalid;
      x.expr = e;
      return;
    }
  }
  arguments(e, sig, args, fun);
  // Conversions and builtin calls have returned by now, so this line is reached for function calls
  // alone.
  env.hasCallOrRecv = true;
  x.expr = e;
  // No result gives NoValue, which is refused where a value is needed, such as in the argument
  // loop above. A single result gives its own type, while several keep the tuple as the type.
  switch (sig->results->vars.size()) {
    case 0:
      x.mode = Mode::NoValue;
      x.type = make<Tuple>();
      break;
    case 1:
      x.mode = Mode::Value;
      x.type = sig->results->vars[0]->type;
      break;
    default:
      x.mode = Mode::Value;
      x.type = sig->results;
  }
}

}  // namespace gotypes
