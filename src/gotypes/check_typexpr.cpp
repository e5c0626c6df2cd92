// Type expressions: identifiers, literals of every type kind, signatures,
// type parameter lists and instantiation of generic types.
#include <algorithm>
#include <functional>
#include <unordered_set>

#include "base/stack.h"
#include "gotypes/check_internal.h"

namespace gotypes {

// Resolves a name into x. The operand starts out Invalid with the invalid type, so a bare early
// return means "already reported": genericType and typInternal turn that mode into invalidType()
// with no second message. A path that wants the caller to complain must set some other mode first.
void Checker::ident(Operand& x, Ident* e, Named* def, bool wantType) {
  (void)def;
  x.mode = Mode::Invalid;
  x.expr = e;
  x.type = invalidType();
  if (e->name == "_") {
    (void)wantType;
    // funcType stores every blank receiver type parameter here, keyed by its Ident node. When the
    // receiver type G[_] is evaluated afterwards, the same node arrives here and yields that type
    // parameter; without the entry a valid receiver would get the error below.
    if (auto it = recvBlanks.find(e); it != recvBlanks.end()) {
      x.mode = Mode::TypeExpr;
      x.type = it->second;
      return;
    }
    error(e->pos(), "cannot use _ as value or type");
    return;
  }
  Scope* where = nullptr;
  Object* obj = env.scope ? env.scope->lookupParent(e->name, e->pos(), &where) : nullptr;
  // A builtin that builtinKnown rejects is handled like a name that was not found, so it gets the
  // ordinary undefined-name message.
  if (obj && obj->kind == ObjKind::Builtin && !builtinKnown(static_cast<Builtin*>(obj)->bid)) obj = nullptr;
  if (!obj) {
    error(e->pos(), (goTypesRelease() > 19 ? "undefined: " : "undeclared name: ") + std::string(e->name));
    return;
  }
  recordUse(e, obj);
  // Names brought in by a dot import are found in a scope directly below the package scope. The
  // map is keyed by scope and object together, so the use is credited to the import of that
  // particular scope.
  if (where && where->parent == pkg->scope) {
    auto dot = dotImportMap.find({where, obj});
    if (dot != dotImportMap.end()) dot->second->used = true;
  }
  // An object is declared here when it has no type yet, or when it is a
  // type name of this package and a type is wanted: that may close a cycle.
  // Since Go 1.20 a name wanted as a type that is none is not declared
  // first: "x is not a type" says more than the cycle would.
  bool isType = obj->kind == ObjKind::TypeName;
  if (obj->color != Color::Black) {
    if (!obj->type && wantType && !isType && goTypesRelease() > 19) {
      // The variable counts as used although its use as a type is an error, and this path returns
      // before the Var case below could mark it.
      if (obj->kind == ObjKind::Var && obj->pkg == pkg) static_cast<Var*>(obj)->used = true;
      // x.type stays invalid here. The mode alone matters: being neither TypeExpr nor Invalid, it
      // sends the caller to notATypeError.
      x.mode = obj->kind == ObjKind::Const ? Mode::Constant : obj->kind == ObjKind::Var ? Mode::Variable : Mode::Value;
      return;
    }
    if (!obj->type || (isType && wantType && obj->pkg == pkg)) {
      usePos = e->pos();
      objDecl(obj, def);
    }
    // An object in a known bad cycle leaves x Invalid, so uses of it add no further messages.
    if (invalidCycles.count(obj)) return;
  }
  // A local alias named in its own declaration.
  if (isType && !obj->type && obj->pkg == pkg && !objMap.count(obj)) {
    // insert().second is true just for the first insertion, which limits the cycle report to one
    // per object. Setting the invalid type afterwards keeps later uses from entering this block
    // again.
    if (reportedCycles.insert(obj).second) cycleReport({obj});
    obj->type = invalidType();
  }
  // Read after objDecl, since that call may be what gives the object its type.
  Type* typ = obj->type;
  addDeclDep(obj);
  switch (obj->kind) {
    case ObjKind::PkgName:
      error(e->pos(), "use of package " + std::string(obj->name) + " not in selector");
      static_cast<PkgName*>(obj)->used = true;
      return;
    case ObjKind::Const:
      if (!isValid(typ)) return;
      // iota is one shared universe object, so its value comes from the environment of the
      // constant declaration being checked and not from the object itself.
      if (obj == universeIota()) {
        if (!env.hasIota) {
          error(e->pos(), "cannot use iota outside constant declaration");
          return;
        }
        x.val = env.iota;
      } else {
        x.val = static_cast<Const*>(obj)->val;
      }
      x.mode = Mode::Constant;
      break;
    case ObjKind::TypeName:
      x.mode = Mode::TypeExpr;
      // genericAlias is a second result, passed through a member. This function sets it but does
      // not clear it, so callers reset it before the call and must read it before evaluating
      // another type expression, which could overwrite it.
      if (!static_cast<TypeName*>(obj)->aliasTparams.empty()) genericAlias = static_cast<TypeName*>(obj);
      break;
    case ObjKind::Var:
      // Marked before the validity test, so that a variable whose type is broken still counts as
      // used.
      if (obj->pkg == pkg) static_cast<Var*>(obj)->used = true;
      if (!isValid(typ)) return;
      x.mode = Mode::Variable;
      break;
    case ObjKind::Func:
      if (!typ) return;
      x.mode = Mode::Value;
      break;
    case ObjKind::Builtin:
      x.mode = Mode::BuiltinMode;
      x.bid = static_cast<Builtin*>(obj)->bid;
      // A builtin has no type of its own; BuiltinMode together with bid identifies it.
      x.type = invalidType();
      return;
    case ObjKind::Nil:
      x.mode = Mode::Value;
      break;
    default:
      return;
  }
  x.type = typ ? typ : invalidType();
}

Type* Checker::typExpr(Expr* e) { return definedType(e, nullptr); }

// Evaluates a type that is to hold values, and on top of typExpr rejects constraint interfaces.
// bound, unionType and interfaceType call typExpr instead, because such interfaces are legal
// there.
Type* Checker::varType(Expr* e) {
  Type* t = definedType(e, nullptr);
  validVarType(e, t);
  return t;
}

void Checker::validVarType(Expr* e, Type* t) {
  // Constraint interfaces only constrain; checked once all types are known.
  if (isValid(t) && (t->kind == TypeKind::Named || t->kind == TypeKind::Interface)) {
    // Whether a named type is an interface, and what its type set holds, may not be known while
    // declarations are still being resolved. The closure therefore captures t and e and asks
    // later.
    delayed.push_back([this, t, e]() {
      Type* u = underlying(t);
      if (!u || u->kind != TypeKind::Interface) return;
      const TypeSet* ts = typeSetOf(static_cast<Interface*>(u));
      // An ordinary interface admits all types and does not require comparable, so it passes. An
      // interface that embeds just comparable still has allTypes set and gets the first message;
      // one restricted by terms has allTypes clear and gets the second, whatever its comparable
      // flag says.
      if (!ts->allTypes || ts->comparable) {
        if (ts->comparable && ts->allTypes)
          error(e->pos(), "cannot use type " + typeString(t) + " outside a type constraint: interface is (or embeds) comparable");
        else
          error(e->pos(), "cannot use type " + typeString(t) + " outside a type constraint: interface contains type constraints");
      }
    });
  }
}

// Wraps typInternal with two duties: it counts indirections around the evaluation and refuses a
// generic type that was not instantiated. genericType goes around this function because it needs
// the generic type itself.
Type* Checker::definedType(Expr* e, Named* def) {
  // A type behind a pointer (and the like) need not be complete yet.
  auto* arr = as<ArrayType>(e);
  bool indirect = is<StarExpr>(e) || is<FuncType>(e) || is<InterfaceType>(e) || is<MapType>(e) || is<ChanType>(e) ||
                  (arr && !arr->len);
  // The bool adds 0 or 1, and the same amount is taken off after the evaluation, so the counter
  // equals the number of enclosing indirect types. For *[]T it is 1 while []T is evaluated and 2
  // while T is. Arrays with a length and structs add nothing, since they contain their elements
  // directly.
  indirections += indirect;
  Type* t = typInternal(e, def);
  indirections -= indirect;
  if (isGeneric(t)) {
    error(e->pos(), "cannot use generic type " + typeString(t) + " without instantiation");
    return invalidType();
  }
  return t;
}

// Releases after Go 1.19 say what a name stands for by its object's kind
// ("x (local variable) is not a type") and reject a selector that is no
// qualified name at its selected name; earlier ones describe the operand.
void Checker::notATypeError(const Operand& x, Expr* e) {
  // Falls back to the operand description at the end whenever no better wording is found, so
  // exactly one error is reported on each path.
  if (goTypesRelease() > 19) {
    if (auto* sel = as<SelectorExpr>(e)) {
      auto* qual = as<Ident>(sel->x);
      Object* o = qual ? env.scope->lookupParent(qual->name, qual->pos(), nullptr) : nullptr;
      if (!o || o->kind != ObjKind::PkgName) {
        error(sel->sel->pos(), exprString(e) + " is not a type");
        return;
      }
    } else if (auto* id = as<Ident>(e)) {
      std::string what;
      if (x.mode == Mode::BuiltinMode) what = "built-in function";
      else if (x.isNil()) what = "untyped nil";
      else what = objectKindText(env.scope->lookupParent(id->name, id->pos(), nullptr));
      // objectKindText gives an empty string for a null object and for kinds it does not describe;
      // those fall through to the operand message.
      if (!what.empty()) {
        error(e->pos(), std::string(id->name) + " (" + what + ") is not a type");
        return;
      }
    }
  }
  error(e->pos(), opString(x) + " is not a type");
}

// Evaluates e but lets a generic type through, for instantiatedType to apply arguments to. With
// report false a name that is no type yields the invalid type quietly, though errors raised by
// ident or selector still appear. The typInternal branch does not write *alias, so the caller must
// initialise it.
Type* Checker::genericType(Expr* e, bool report, TypeName** alias) {
  Operand x;
  genericAlias = nullptr;
  if (auto* id = as<Ident>(e)) ident(x, id, nullptr, true);
  else if (auto* s = as<SelectorExpr>(e)) selector(x, s, nullptr, true);
  else if (auto* p = as<ParenExpr>(e)) return genericType(p->x, report, alias);
  else return typInternal(e, nullptr);
  // The side result is handed over and cleared at once, so a stale alias cannot be taken for the
  // result of a later lookup.
  if (alias) *alias = genericAlias;
  genericAlias = nullptr;
  if (x.mode == Mode::Invalid) return invalidType();
  if (x.mode != Mode::TypeExpr) {
    if (report) notATypeError(x, e);
    return invalidType();
  }
  return x.type;
}

std::string Checker::objectKindText(Object* obj) const {
  if (!obj) return "";
  switch (obj->kind) {
    case ObjKind::Const: return "constant";
    case ObjKind::Func: return "function";
    case ObjKind::Builtin: return "built-in function";
    case ObjKind::Var: {
      auto* v = static_cast<Var*>(obj);
      if (v->isField) return "";
      // Comparing the object and not just the name matters: a local variable x that shadows a
      // package-level x must not be described as package-level.
      if (pkg && pkg->scope && pkg->scope->lookup(v->name) == v) return "package-level variable";
      // Results have to be tested before isParam, because collectParams sets isParam on results as
      // well as on parameters. Tested the other way round, a result would be called a parameter.
      if (env.sig && env.sig->results)
        for (Var* r : env.sig->results->vars)
          if (r == v) return "result variable";
      return v->isParam ? "parameter" : "local variable";
    }
    default: return "";
  }
}

Type* Checker::typInternal(Expr* e0, Named* def) {
  if (!e0) return invalidType();
  // Deeply nested types recurse once per level. When the depth limit is reached and the stack runs
  // low, the same call is repeated on a fresh stack and its result carried back through t. This
  // happens before the DepthGuard below, so the level is not counted twice.
  if (nestDepth >= kMaxNesting && base::stackLow()) {
    Type* t = nullptr;
    base::runOnFreshStack([&] { t = typInternal(e0, def); });
    return t;
  }
  DepthGuard depth(nestDepth);
  switch (e0->kind) {
    case NodeKind::BadExpr: return invalidType();
    case NodeKind::Ident:
    case NodeKind::SelectorExpr: {
      Operand x;
      // Cleared first because ident sets this member but does not reset it; an old value would
      // make an ordinary type look like a generic alias.
      genericAlias = nullptr;
      if (auto* id = as<Ident>(e0)) ident(x, id, def, true);
      else selector(x, as<SelectorExpr>(e0), def, true);
      // Must be caught here: x.type is the type on the alias's right side, which need not be
      // generic in the eyes of definedType. For type A[P any] = []P it is a plain slice that
      // mentions P.
      if (TypeName* a = genericAlias) {
        genericAlias = nullptr;
        error(e0->pos(), "cannot use generic type " + genericAliasString(a) + " without instantiation");
        return invalidType();
      }
      switch (x.mode) {
        case Mode::TypeExpr: return x.type;
        case Mode::Invalid: return invalidType();
        case Mode::NoValue: error(e0->pos(), exprString(e0) + " used as type"); return invalidType();
        default: notATypeError(x, e0); return invalidType();
      }
    }
    case NodeKind::IndexExpr: {
      auto* e = as<IndexExpr>(e0);
      return instantiatedType(e->x, {e->index}, def);
    }
    case NodeKind::IndexListExpr: {
      auto* e = as<IndexListExpr>(e0);
      std::vector<Expr*> idx(e->indices.begin(), e->indices.end());
      return instantiatedType(e->x, idx, def);
    }
    // Goes through definedType and not straight back to typInternal, because the indirection test
    // there does not look through parentheses: in (*T) the star is seen and counted on this second
    // pass.
    case NodeKind::ParenExpr: return definedType(as<ParenExpr>(e0)->x, def);
    case NodeKind::ArrayType: {
      auto* e = as<ArrayType>(e0);
      if (!e->len) return make<Slice>(varType(e->elt));
      if (is<Ellipsis>(e->len)) {
        error(e->len->pos(), "invalid use of [...] array (outside a composite literal)");
        // The element is evaluated for its errors and recorded uses; its type is dropped.
        varType(e->elt);
        return invalidType();
      }
      int64_t n = arrayLength(e->len);
      Type* elem = varType(e->elt);
      // After Go 1.19 an array without a valid length is no type at all.
      if (n < 0 && goTypesRelease() > 19) return invalidType();
      // Up to Go 1.19 n can be -1 here, so an Array with a negative length marks one whose length
      // was already reported as bad.
      return make<Array>(elem, n);
    }
    case NodeKind::Ellipsis:
      error(e0->pos(), "invalid use of ...");
      return invalidType();
    case NodeKind::StructType: {
      auto* s = make<Struct>();
      structType(s, as<StructType>(e0));
      return s;
    }
    case NodeKind::StarExpr: {
      auto* p = make<Pointer>(invalidType());
      p->elem = typExpr(as<StarExpr>(e0)->x);
      // After Go 1.19 a pointer to an invalid type is invalid too.
      if (!isValid(p->elem) && goTypesRelease() > 19) return invalidType();
      return p;
    }
    case NodeKind::FuncType: {
      Scope* s = nullptr;
      return funcType(nullptr, as<FuncType>(e0), &s);
    }
    case NodeKind::InterfaceType: {
      auto* it = make<Interface>();
      // def is passed on so that the methods of a declared interface get the named type, and not
      // the literal, as their receiver type.
      interfaceType(it, as<InterfaceType>(e0), def);
      return it;
    }
    case NodeKind::MapType: {
      auto* e = as<MapType>(e0);
      auto* m = make<Map>(varType(e->key), varType(e->value));
      Type* key = m->key;
      Expr* keyExpr = e->key;
      // Comparability depends on the complete key type, which may still be under declaration at
      // this point. An invalid key has been reported already and is skipped; a type parameter gets
      // its own message because the remedy is a constraint.
      delayed.push_back([this, key, keyExpr]() {
        if (!isValid(key)) return;
        if (key->kind == TypeKind::TypeParam) {
          if (!comparable(key, false)) error(keyExpr->pos(), "invalid map key type " + typeString(key) + " (missing comparable constraint)");
          return;
        }
        if (!comparable(key, true))
          error(keyExpr->pos(), (goTypesRelease() > 19 ? "invalid map key type " : "incomparable map key type ") + typeString(key));
      });
      return m;
    }
    case NodeKind::ChanType: {
      auto* e = as<ChanType>(e0);
      ChanDir d = ChanDir::SendRecv;
      if (e->dir == SEND) d = ChanDir::SendOnly;
      else if (e->dir == RECV) d = ChanDir::RecvOnly;
      return make<Chan>(d, varType(e->value));
    }
    case NodeKind::BinaryExpr:
    case NodeKind::UnaryExpr:
      // bound, unionType and interfaceType look for a | or ~ expression before they evaluate a
      // type, so one that arrives here stands outside the places that accept it, as in var x ~int.
      // Other operators fall through to the general message.
      if ((is<BinaryExpr>(e0) && as<BinaryExpr>(e0)->op == Token::OR) ||
          (is<UnaryExpr>(e0) && as<UnaryExpr>(e0)->op == Token::TILDE)) {
        error(e0->pos(), "cannot use " + exprString(e0) + " outside a type constraint");
        return invalidType();
      }
      [[fallthrough]];
    default:
      error(e0->pos(), exprString(e0) + " is not a type");
      return invalidType();
  }
}

// Instantiates x with args. The instance is returned at once, while the check that the arguments
// satisfy their constraints is put off, since bounds and underlying types may still be incomplete.
Type* Checker::instantiatedType(Expr* x, const std::vector<Expr*>& args, Named* def) {
  (void)def;
  TypeName* alias = nullptr;
  Type* g = genericType(x, true, &alias);
  if (!isValid(g)) {
    // The arguments are evaluated even though x failed, so that their own errors are reported and
    // the names in them are recorded as used.
    for (Expr* a : args) typExpr(a);
    return invalidType();
  }
  // This has to precede the tests below: for an alias, g is the right-side type and says nothing
  // about the alias's own parameters.
  if (alias) return instantiatedAlias(alias, x, args);
  // From Go 1.26 on, collectTypeParams fills tparams before the constraints are evaluated, so a
  // self-reference in a constraint no longer meets this condition and is instantiated like any
  // other.
  if (g->kind == TypeKind::Named && static_cast<Named*>(g)->resolving && static_cast<Named*>(g)->tparams.empty() &&
      !static_cast<Named*>(g)->underlying) {
    // Instantiated inside its own type parameter list.
    cycleError(static_cast<Named*>(g)->obj);
    for (Expr* a : args) typExpr(a);
    return invalidType();
  }
  if (!isGeneric(g)) {
    std::string list;
    for (size_t i = 0; i < args.size(); i++) list += (i ? ", " : "") + exprString(args[i]);
    error(x->pos(), "invalid operation: " + exprString(x) + "[" + list + "] (" + typeString(g) + " is not a generic type)");
    return invalidType();
  }
  // The cast relies on isGeneric holding just for Named types once generic aliases have been dealt
  // with above.
  auto* orig = static_cast<Named*>(g);
  std::vector<Type*> targs;
  for (Expr* a : args) targs.push_back(varType(a));
  // A broken argument has been reported already. Stopping before the count test keeps it from
  // causing a second error.
  for (Type* t : targs)
    if (!isValid(t)) return invalidType();
  if (targs.size() != orig->tparams.size()) {
    if (goTypesRelease() > 19)
      error(x->pos(), std::string(targs.size() > orig->tparams.size() ? "too many" : "not enough") +
                          " type arguments for type " + std::string(orig->obj->name) + ": have " +
                          std::to_string(targs.size()) + ", want " + std::to_string(orig->tparams.size()));
    else
      error(x->pos(), "got " + std::to_string(targs.size()) + " arguments but " + std::to_string(orig->tparams.size()) +
                          " type parameters");
    return invalidType();
  }
  Named* inst = instantiateNamed(orig, targs);
  // An instance that already has a position keeps it; one without takes the position of this use.
  if (inst->pos == NoPos) inst->pos = x->pos();
  std::vector<Pos> poss;
  for (Expr* a : args) poss.push_back(a->pos());
  // Runs once types are set up. Everything is captured by value because args and the locals are
  // gone by then; poss keeps the position of each argument so that an error points at the right
  // one.
  delayed.push_back([this, orig, targs, poss]() {
    // The whole map is built before the first check, because a bound may mention parameters that
    // come later. For [S ~[]E, E any] with arguments []int and int, checking S already needs E
    // replaced by int.
    SubstMap m;
    for (size_t i = 0; i < orig->tparams.size(); i++) {
      m.from.push_back(orig->tparams[i]);
      m.to.push_back(targs[i]);
    }
    // Stops at the first argument that fails, so one instantiation gives at most one failing
    // constraint.
    for (size_t i = 0; i < orig->tparams.size(); i++)
      if (!satisfies(poss[i], targs[i], orig->tparams[i]->bound, m, true)) break;
  });
  return inst;
}

// Counterpart of instantiatedType for generic aliases. No instance object is made: the arguments
// are substituted into the right side, so with type A[P any] = []P the expression A[int] gives
// []int.
Type* Checker::instantiatedAlias(TypeName* alias, Expr* x, const std::vector<Expr*>& args) {
  std::vector<Type*> targs;
  for (Expr* a : args) targs.push_back(varType(a));
  for (Type* t : targs)
    if (!isValid(t)) return invalidType();
  const std::vector<TypeParam*>& tps = alias->aliasTparams;
  if (targs.size() != tps.size()) {
    if (targs.size() > tps.size())
      error(x->pos(), "too many type arguments for type " + std::string(alias->name) + ": have " +
                          std::to_string(targs.size()) + ", want " + std::to_string(tps.size()));
    else
      error(x->pos(), "not enough type arguments for type " + std::string(alias->name) + ": have " +
                          std::to_string(targs.size()) + ", want " + std::to_string(tps.size()));
    return invalidType();
  }
  SubstMap m;
  m.from = tps;
  m.to = targs;
  std::vector<Pos> poss;
  for (Expr* a : args) poss.push_back(a->pos());
  delayed.push_back([this, m, poss]() {
    for (size_t i = 0; i < m.from.size(); i++)
      if (!satisfies(poss[i], m.to[i], m.from[i]->bound, m, true)) break;
  });
  Type* t = subst(alias->type, m);
  // The reference to the alias and its arguments goes on the copy, not on the substituted type.
  // When aliasableCopy returns null, t is returned without a reference. funcType later reads
  // alias->targs to recognise receivers that came from a generic alias.
  if (Type* c = aliasableCopy(t)) {
    c->alias = make<AliasRef>(AliasRef{alias, targs});
    t = c;
  }
  return t;
}

// Cuts the name out of the object's description. In "type p.A[P any] = T" the name starts at 5 and
// " = " at 15, so the ten characters p.A[P any] are returned.
std::string Checker::genericAliasString(TypeName* alias) {
  std::string s = objectString(alias);
  // "type p.A[P any] = T": the name with its parameters.
  size_t from = s.find(' ') + 1, to = s.find(" = ");
  return s.substr(from, to - from);
}

// Returns the length, or -1 when there is no valid one. Each error is reported here or by the
// evaluation of the operand, so callers need not report a -1.
int64_t Checker::arrayLength(Expr* e) {
  // A lone name may be a type parameter list missing its constraint:
  // say that it was taken for an array length.
  if (auto* id = as<Ident>(e)) {
    Object* obj = env.scope ? env.scope->lookupParent(id->name, id->pos(), nullptr) : nullptr;
    if (!obj) {
      error(id->pos(), "undeclared name " + std::string(id->name) + " for array length");
      return -1;
    }
    if (obj->kind != ObjKind::Const) {
      error(id->pos(), "invalid array length " + std::string(id->name));
      return -1;
    }
  }
  Operand x;
  expr(x, e);
  if (x.mode != Mode::Constant) {
    // An Invalid operand has been reported during its evaluation; just a valid operand that is no
    // constant needs a message.
    if (x.mode != Mode::Invalid) error(e->pos(), "array length " + exprString(e) + " (" + opDetail(x, e) + " must be constant");
    return -1;
  }
  if (x.val.isUnknown()) return -1;  // from a broken operand, reported already
  // An untyped constant may be written in another form as long as its value is integral: [2.0]int
  // has length 2. A typed constant must have an integer type, so float64(2) is refused although
  // its value would fit.
  if (isUntyped(x.type) || isInteger(x.type)) {
    constant::Value v = constant::toInt(x.val);
    if (v.kind() == constant::Kind::Int) {
      bool exact = false;
      int64_t n = v.int64Val(&exact);
      // exact is false when the value does not fit in an int64. 1<<70 therefore fails here just as
      // -1 does, and both go on to the message for integers that are no valid length.
      if (exact && n >= 0) return n;
    }
  }
  // Chooses the wording: -1 and 1<<70 are integers with a bad value, while 2.5, a string or a
  // typed float is not an integer at all.
  if (isInteger(x.type) || (isUntyped(x.type) && constant::toInt(x.val).kind() == constant::Kind::Int))
    error(e->pos(), "invalid array length " + opString(x));
  else
    error(e->pos(), "array length " + exprString(e) + " (" + opDetail(x, e) + " must be integer");
  return -1;
}

// Builds the variables of a parameter or result list without declaring them; funcType does that
// afterwards. The vector holds one Var per name and one per unnamed field, in source order, and
// funcType's declareList depends on exactly that layout.
std::vector<Var*> Checker::collectParams(Scope* scope, FieldList* list, bool variadicOk, bool* variadic) {
  (void)scope;
  std::vector<Var*> out;
  if (!list) return out;
  bool named = false, anon = false;
  for (size_t i = 0; i < list->list.size(); i++) {
    Field* f = list->list[i];
    Expr* ftype = f->type;
    if (auto* el = as<Ellipsis>(ftype)) {
      // Accepted just on the last field, and with one name at most, since a, b ...int would make
      // two variadic parameters. funcType passes variadicOk as false for results, so there every
      // ... is an error.
      if (variadicOk && i + 1 == list->list.size() && f->names.size() <= 1) {
        if (variadic) *variadic = true;
        ftype = el->elt;
        Type* t = varType(ftype);
        // Inside the function a variadic parameter is a slice: xs ...int gets type []int, and the
        // flag in *variadic is what sets it apart from a plain []int.
        Type* st = make<Slice>(t);
        if (f->names.empty()) {
          auto* v = make<Var>(f->pos(), pkg, "", st);
          v->isParam = true;
          out.push_back(v);
          anon = true;
        } else {
          auto* v = make<Var>(f->names[0]->pos(), pkg, f->names[0]->name, st);
          v->isParam = true;
          out.push_back(v);
          named = true;
        }
        continue;
      }
      error(el->pos(), "can only use ... with final parameter in list");
      // After the error the parameter goes on as an ordinary one of the element type, which keeps
      // the parameter count right.
      ftype = el->elt;
    }
    Type* t = varType(ftype);
    if (f->names.empty()) {
      auto* v = make<Var>(ftype ? ftype->pos() : f->pos(), pkg, "", t);
      v->isParam = true;
      out.push_back(v);
      anon = true;
    } else {
      // The type is evaluated once per field and shared, so an error in the type of a, b T is
      // reported once.
      for (Ident* n : f->names) {
        auto* v = make<Var>(n->pos(), pkg, n->name, t);
        v->isParam = true;
        out.push_back(v);
        named = true;
      }
    }
  }
  if (named && anon) error(list->pos(), "mixed named and unnamed parameters");
  return out;
}

// Builds a signature in a fixed order: receiver type parameters, receiver type, the function's own
// type parameters, parameter and result types, and last the value names. into lets the caller
// supply the object to fill. scopeOut is written without a test and must not be null.
Signature* Checker::funcType(FieldList* recv, FuncType* ftyp, Scope** scopeOut, Signature* into) {
  auto* sig = into ? into : make<Signature>();
  Scope* scope = newScope(env.scope, ftyp->pos(), ftyp->end(), "function");
  scope->isFunc = true;
  recordScope(ftyp, scope);
  Scope* saved = env.scope;
  // Types in the signature are looked up through this scope, which is how they see type parameters
  // declared on the way. There is no return before the old scope is put back near the end; a new
  // early exit would have to restore it too.
  env.scope = scope;
  std::vector<std::pair<Ident*, Var*>> toDeclare;
  if (recv && !recv->list.empty()) {
    Field* rf = recv->list[0];
    if (recv->list.size() > 1 || rf->names.size() > 1) {
      // Reported at the last receiver: its name, or its type if unnamed.
      Field* last = recv->list.back();
      error(!last->names.empty() ? last->names.back()->pos() : last->type->pos(),
            goTypesRelease() > 19 ? "method has multiple receivers" : "method must have exactly one receiver");
    }
    // Type parameters of a generic receiver type: T in (r *G[T]).
    Expr* rt = rf->type;
    Expr* base = rt;
    // Strips parentheses and stars in whatever order they are nested, so *G[T], (*G[T]) and
    // *(G[T]) all end at G[T].
    for (;;) {
      base = unparen(base);
      if (auto* s = as<StarExpr>(base)) base = s->x;
      else break;
    }
    std::vector<Ident*> rnames;
    Expr* baseName = base;
    // The receiver's type arguments declare its type parameters: each must
    // be a name.
    auto recvParam = [&](Expr* a) {
      if (auto* id = as<Ident>(a)) rnames.push_back(id);
      else error(a->pos(), "receiver type parameter " + exprString(a) + " must be an identifier");
    };
    // Counts the receiver's type arguments as written, including those that are no identifier and
    // therefore missing from rnames. The comparison with the base type's count uses this number.
    size_t written = 0;
    if (auto* ix = as<IndexExpr>(base)) {
      baseName = ix->x;
      recvParam(ix->index);
      written = 1;
    } else if (auto* il = as<IndexListExpr>(base)) {
      baseName = il->x;
      for (Expr* a : il->indices) recvParam(a);
      written = il->indices.size();
    }
    bool countMismatch = false;
    // No methods on an alias of an instance, nor on a generic alias.
    TypeName* recvAlias = nullptr;
    if (auto* bid = as<Ident>(unparen(baseName))) {
      Object* o = env.scope->lookupParent(bid->name, NoPos, nullptr);
      if (o && o->kind == ObjKind::TypeName && static_cast<TypeName*>(o)->isAlias()) recvAlias = static_cast<TypeName*>(o);
    }
    if (recvAlias && !recvAlias->aliasTparams.empty()) {
      error(baseName->pos(), "cannot define new methods on generic alias type " + genericAliasString(recvAlias));
    }
    if (!rnames.empty()) {
      Type* g = nullptr;
      if (auto* bid = as<Ident>(baseName)) {
        Object* o = env.scope->lookupParent(bid->name, NoPos, nullptr);
        if (o && o->kind == ObjKind::TypeName) {
          // The base type must be declared first, because its type parameters and their bounds are
          // read below.
          if (o->color != Color::Black) objDecl(o, nullptr);
          g = o->type;
        }
      }
      std::vector<TypeParam*> rps;
      // Every method gets type parameters of its own with fresh ids, even when they have the same
      // names as those of the base type. They are declared in the function scope before varType
      // evaluates the receiver, so the T in G[T] resolves to the new parameter.
      for (size_t i = 0; i < rnames.size(); i++) {
        auto* tp = make<TypeParam>();
        tp->index = static_cast<int>(i);
        tp->id = nextTypeParamId++;
        auto* tn = make<TypeName>(rnames[i]->pos(), pkg, rnames[i]->name, tp);
        tp->obj = tn;
        declare(scope, rnames[i], tn, NoPos);
        if (rnames[i]->name == "_") recvBlanks[rnames[i]] = tp;
        rps.push_back(tp);
      }
      sig->rparams = rps;
      if (g && g->kind == TypeKind::Named && goTypesRelease() > 19 && !static_cast<Named*>(g)->tparams.empty() &&
          written != static_cast<Named*>(g)->tparams.size()) {
        error(baseName->pos(), "receiver declares " + std::to_string(written) + " type parameter" + (written == 1 ? "" : "s") +
                                   ", but receiver base type declares " + std::to_string(static_cast<Named*>(g)->tparams.size()));
        // The receiver type is left invalid after this, as evaluating it would report the same
        // wrong count again in instantiatedType. Up to Go 1.19 this branch is not taken and
        // instantiatedType reports the count.
        countMismatch = true;
      }
      if (g && g->kind == TypeKind::Named) {
        auto* n = static_cast<Named*>(g);
        SubstMap m;
        // Carries the base type's bounds over to the method's own names. For type G[S ~[]E, E any]
        // and a receiver G[A, B], S maps to A and E to B, so A gets the bound ~[]B. All pairs are
        // collected before the first substitution, since a bound may name a later parameter.
        for (size_t i = 0; i < n->tparams.size() && i < rps.size(); i++) {
          m.from.push_back(n->tparams[i]);
          m.to.push_back(rps[i]);
        }
        // Names beyond the base type's parameters get the bound any, so no type parameter is left
        // without one.
        for (size_t i = 0; i < rps.size(); i++)
          rps[i]->bound = i < n->tparams.size() ? subst(n->tparams[i]->bound, m) : universeAnyType();
      } else {
        for (TypeParam* tp : rps) tp->bound = universeAnyType();
      }
    }
    bool genericAlias = recvAlias && !recvAlias->aliasTparams.empty();
    Type* recvType = genericAlias || countMismatch ? invalidType() : varType(rt);
    Ident* rname = rf->names.empty() ? nullptr : rf->names[0];
    // Looks through a plain alias such as type A = G[int], also behind a pointer, and refuses
    // methods on it, because they would belong to a single instance of G. An instance made by a
    // generic alias is recognised by the arguments in its alias reference.
    if (recvAlias && !genericAlias && isValid(recvType) && isValid(recvAlias->type)) {
      bool isPtr = false;
      Type* d = deref(recvAlias->type, &isPtr);
      bool aliasInstance = d->alias && !d->alias->targs.empty();
      if (aliasInstance || (d->kind == TypeKind::Named && !static_cast<Named*>(d)->targs.empty())) {
        // The instance as written, unless an alias of it instantiated it.
        Type* shown = d;
        if (!aliasInstance && d->alias) {
          // Clearing the alias reference on a copy makes typeString print the instance itself,
          // while the type in use keeps its reference. The cast holds because without
          // aliasInstance the enclosing condition requires a Named type.
          auto* plain = make<Named>(*static_cast<Named*>(d));
          plain->alias = nullptr;
          shown = plain;
        }
        Pos at = goTypesRelease() > 19 || !rname ? baseName->pos() : rname->pos();
        error(at, "cannot define new methods on instantiated type " + typeString(shown));
        recvType = invalidType();
      }
    }
    // A receiver variable is made even when its type is invalid, so sig->recv is set for any
    // signature with a receiver.
    auto* rv = make<Var>(rname ? rname->pos() : rt->pos(), pkg, rname ? rname->name : std::string_view(), recvType);
    rv->isParam = true;
    sig->recv = rv;
    if (rname) toDeclare.push_back({rname, rv});
  }
  if (ftyp->typeParams && !ftyp->typeParams->list.empty()) {
    // Reported, but the parameters are still collected, so that names in the rest of the signature
    // resolve. interfaceType passes no receiver and reports the same mistake itself.
    if (recv) error(ftyp->typeParams->pos(), "methods cannot have type parameters");
    sig->tparams = collectTypeParams(ftyp->typeParams, scope);
  }
  bool variadic = false;
  std::vector<Var*> params = collectParams(scope, ftyp->params, true, &variadic);
  std::vector<Var*> results = collectParams(scope, ftyp->results, false, nullptr);
  sig->params = make<Tuple>();
  sig->params->vars = params;
  sig->results = make<Tuple>();
  sig->results->vars = results;
  sig->variadic = variadic;
  // Names are declared after all types are known: parameter names are not
  // in scope in the parameter list itself.
  for (auto& [id, v] : toDeclare) declare(scope, id, v, NoPos);
  // Walks the fields a second time in step with the variables from collectParams. For (a, b int, c
  // string) k runs through 0, 1 and 2 over two fields. An unnamed field declares nothing but still
  // uses up its slot; without that, later names would be bound to the wrong variable.
  auto declareList = [&](FieldList* list, const std::vector<Var*>& vars) {
    if (!list) return;
    size_t k = 0;
    for (Field* f : list->list) {
      if (f->names.empty()) {
        k++;
        continue;
      }
      for (Ident* n : f->names) {
        if (k < vars.size()) declare(scope, n, vars[k], NoPos);
        k++;
      }
    }
  };
  declareList(ftyp->params, params);
  declareList(ftyp->results, results);
  env.scope = saved;
  sig->scope = scope;
  *scopeOut = scope;
  return sig;
}

// Works in two passes: first every name is declared, then the constraints are evaluated. In [S
// ~[]E, E any] the constraint of S names E, which would be undefined in a single pass.
std::vector<TypeParam*> Checker::collectTypeParams(FieldList* list, Scope* scope, Named* owner) {
  std::vector<TypeParam*> out;
  int index = 0;
  for (Field* f : list->list) {
    for (Ident* n : f->names) {
      auto* tp = make<TypeParam>();
      tp->index = index++;
      tp->id = nextTypeParamId++;
      auto* tn = make<TypeName>(n->pos(), pkg, n->name, tp);
      tp->obj = tn;
      // A provisional bound, so that a parameter met while the constraints are still being
      // evaluated has one; the second pass replaces it.
      tp->bound = universeAnyType();
      declare(scope, n, tn, NoPos);
      out.push_back(tp);
    }
  }
  // Since Go 1.26 the constraints may name the type being declared.
  if (owner && goTypesRelease() >= 26) owner->tparams = out;
  size_t k = 0;
  for (Field* f : list->list) {
    // Evaluated once per field and shared by its names: in [K, V any] both get the same bound
    // object, and k keeps step with the order of the first pass.
    Type* b = bound(f->type);
    for (size_t i = 0; i < f->names.size(); i++) out[k++]->bound = b;
  }
  return out;
}

// Turns a constraint expression into a bound. An interface is returned as it is, and anything else
// is wrapped in an implicit interface with one embedded element, so [P int] is treated like [P
// interface{ int }]. Errors give any, which keeps one bad constraint from causing more messages at
// each use.
Type* Checker::bound(Expr* e) {
  Type* t = nullptr;
  bool isTermExpr = (is<BinaryExpr>(e) && as<BinaryExpr>(e)->op == Token::OR) ||
                    (is<UnaryExpr>(e) && as<UnaryExpr>(e)->op == Token::TILDE);
  if (isTermExpr) t = unionType(e);
  else t = typExpr(e);
  if (!isValid(t)) return universeAnyType();
  // A type parameter is kept away from the underlying-type test so that it reaches its own error
  // further down.
  Type* u = t->kind == TypeKind::TypeParam ? nullptr : underlying(t);
  if (u && u->kind == TypeKind::Interface && t->kind != TypeKind::Union) return t;
  if (t->kind == TypeKind::Named && !static_cast<Named*>(t)->underlying) {
    // Still resolving (a type naming itself in its parameter list): a
    // constraint unless its declaration is no interface, which then is the
    // constraint's single term.
    auto* n = static_cast<Named*>(t);
    // The type has no underlying type yet, so its declaration's syntax is consulted to tell an
    // interface from other types.
    auto d = objMap.find(n->obj);
    Expr* rhs = d != objMap.end() && d->second->tdecl ? unparen(d->second->tdecl->type) : nullptr;
    if (!rhs || is<InterfaceType>(rhs) || goTypesRelease() < 26) return t;
    auto* it = make<Interface>();
    it->implicit = true;
    it->embeddeds.push_back(t);
    it->embedPos.push_back(e->pos());
    return it;
  }
  if (t->kind == TypeKind::TypeParam) {
    error(e->pos(), "cannot use a type parameter as constraint");
    return universeAnyType();
  }
  auto* it = make<Interface>();
  it->implicit = true;
  it->embeddeds.push_back(t);
  it->embedPos.push_back(e->pos());
  return it;
}

// Collects the terms of a constraint into a Union. Types are resolved at once, but the rules about
// ~, interfaces and overlaps need underlying types and type sets, so they are checked in the
// delayed function.
Type* Checker::unionType(Expr* e) {
  std::vector<Expr*> terms;
  std::vector<Expr*> stack{e};
  // Flatten a | b | c (left-nested) in source order.
  std::function<void(Expr*)> flatten = [&](Expr* x) {
    if (auto* b = as<BinaryExpr>(x); b && b->op == Token::OR) {
      flatten(b->x);
      flatten(b->y);
      return;
    }
    terms.push_back(x);
  };
  flatten(e);
  auto* u = make<Union>();
  // Grows together with u->terms and is skipped together with it, so kept[i] is the expression of
  // u->terms[i] even when earlier terms were dropped. The delayed checks take their error
  // positions from it.
  std::vector<Expr*> kept;  // the term expressions of u's terms
  for (Expr* t : terms) {
    Term term;
    Expr* x = t;
    if (auto* un = as<UnaryExpr>(t); un && un->op == Token::TILDE) {
      term.tilde = true;
      x = un->x;
    }
    term.type = typExpr(x);
    if (!isValid(term.type)) continue;
    // A lone type parameter cannot be a term.
    if (term.type->kind == TypeKind::TypeParam) {
      error(x->pos(), term.tilde ? "type in term " + exprString(t) + " cannot be a type parameter"
                                 : std::string("term cannot be a type parameter"));
      continue;
    }
    if (terms.size() == 1 && !term.tilde) return term.type;
    u->terms.push_back(term);
    kept.push_back(t);
  }
  // The terms' validity once their types are set up: ~ only on a type
  // that is its own underlying type and no interface, interfaces without
  // methods or comparable, and no two terms that overlap.
  delayed.push_back([this, u, kept]() {
    // A term names every package by its path.
    auto text = [](const Term& t) {
      RelativeTo paths(nullptr);
      return (t.tilde ? "~" : "") + typeString(t.type);
    };
    for (size_t i = 0; i < u->terms.size(); i++) {
      const Term& t = u->terms[i];
      Type* ut = underlying(t.type);
      if (!ut) continue;
      bool iface = ut->kind == TypeKind::Interface;
      if (t.tilde && iface) {
        error(kept[i]->pos(), "invalid use of ~ (" + typeString(t.type) + " is an interface)");
        continue;
      }
      // With type MyInt int, the term ~MyInt fails because the underlying type is int; ~int passes
      // because int is its own underlying type.
      if (t.tilde && !identical(ut, t.type)) {
        error(kept[i]->pos(), "invalid use of ~ (underlying type of " + typeString(t.type) + " is " + typeString(ut) + ")");
        continue;
      }
      if (iface) {
        const TypeSet* ts = typeSetOf(static_cast<Interface*>(ut));
        auto* named = t.type->kind == TypeKind::Named ? static_cast<Named*>(t.type) : nullptr;
        if (!ts->methods.empty())
          error(kept[i]->pos(), "cannot use " + text(t) + " in union (" + text(t) + " contains methods)");
        else if (named && named->obj && !named->obj->pkg && named->obj->name == "comparable")
          error(kept[i]->pos(), "cannot use comparable in union");
        else if (ts->comparable)
          error(kept[i]->pos(), "cannot use " + text(t) + " in union (" + text(t) + " embeds comparable)");
        // Interface terms take no part in the overlap test, neither here nor as the earlier term
        // below.
        continue;
      }
      // Comparing with earlier terms alone visits each pair once, and the break reports one
      // overlap at most for a term.
      for (size_t j = 0; j < i; j++) {
        const Term& o = u->terms[j];
        Type* ou = underlying(o.type);
        if (!ou || ou->kind == TypeKind::Interface) continue;
        // A ~ on one side means the other side is compared by its underlying type. With type MyInt
        // int, ~int | MyInt compares int with int and overlaps, while int | MyInt compares two
        // different types and does not.
        Type* a = t.tilde ? ou : o.type;
        Type* b = o.tilde ? ut : t.type;
        if (identical(a, b)) {
          error(kept[i]->pos(), "overlapping terms " + text(t) + " and " + text(o), true);
          break;
        }
      }
    }
  });
  // Other terms may have been dropped as invalid; a single plain term is then returned as the type
  // itself.
  if (u->terms.size() == 1 && !u->terms[0].tilde) return u->terms[0].type;
  return u;
}

void Checker::structType(Struct* s, StructType* e) {
  if (!e->fields) return;
  std::unordered_map<std::string, Var*> seen;
  std::vector<std::string> tags;
  auto add = [&](Ident* id, Var* v, Pos pos) {
    // Blank fields may occur any number of times, so they are left out of the duplicate check.
    if (v->name != "_") {
      // The key is id() and not the bare name, so the test uses the same identity as the method
      // check in interfaceType.
      std::string key = v->id();
      auto it = seen.find(key);
      if (it != seen.end()) {
        error(pos, std::string(v->name) + " redeclared");
        error(it->second->pos, "\tother declaration of " + std::string(v->name), true);
      } else {
        seen[key] = v;
      }
    }
    recordDef(id, v);
  };
  for (Field* f : e->fields->list) {
    Type* t = varType(f->type);
    std::string tag;
    if (f->tag) {
      constant::Value v = constant::Value::makeFromLiteral(f->tag->value, constant::LitKind::String);
      if (v.kind() == constant::Kind::String) tag = v.stringVal();
    }
    // Called once for every field pushed, with an empty string where there is no tag. tags and
    // s->fields must stay equally long, since a tag is matched to its field by index.
    auto addTag = [&]() { tags.push_back(tag); };
    if (!f->names.empty()) {
      for (Ident* n : f->names) {
        auto* v = make<Var>(n->pos(), pkg, n->name, t);
        v->isField = true;
        s->fields.push_back(v);
        addTag();
        add(n, v, n->pos());
      }
      continue;
    }
    // Embedded field: named after its type name.
    Expr* te = f->type;
    // Peels the type down to the name the field takes: *p.T[int] loses the star, then the type
    // arguments, then the qualifier, and the field is called T.
    if (auto* st = as<StarExpr>(te)) te = st->x;
    te = unparen(te);
    if (auto* ix = as<IndexExpr>(te)) te = ix->x;
    else if (auto* il = as<IndexListExpr>(te)) te = il->x;
    Ident* name = nullptr;
    if (auto* id = as<Ident>(te)) name = id;
    else if (auto* sel = as<SelectorExpr>(te)) name = sel->sel;
    if (!name) {
      error(f->type->pos(), "invalid embedded field type " + exprString(f->type));
      // Neither a field nor a tag was added, so the two lists stay in step.
      continue;
    }
    // An embedded field is positioned at its type (the "*" of *T) in Go
    // 1.19's go/types, at its type's name in later releases.
    auto* v = make<Var>(goTypesRelease() > 19 ? name->pos() : f->type->pos(), pkg, name->name, t);
    v->isField = true;
    v->embedded = true;
    s->fields.push_back(v);
    addTag();
    add(name, v, name->pos());
    if (isValid(t)) {
      Type* embeddedType = t;
      Pos epos = f->type->pos();
      // What a named type stands for may not be known until all declarations are resolved. deref
      // takes off the pointer first, so for an embedded *T the tests look at T, and isPtr
      // remembers the star for the interface case.
      delayed.push_back([this, embeddedType, epos]() {
        bool isPtr = false;
        Type* et = deref(embeddedType, &isPtr);
        if (et->kind == TypeKind::TypeParam) {
          error(epos, "embedded field type cannot be a (pointer to a) type parameter");
          return;
        }
        Type* u = underlying(et);
        if (!u) return;
        if (u->kind == TypeKind::Basic && static_cast<Basic*>(u)->bkind == BasicKind::UnsafePointer)
          error(epos, "embedded field type cannot be unsafe.Pointer");
        else if (u->kind == TypeKind::Pointer)
          error(epos, "embedded field type cannot be a pointer");
        else if (isPtr && u->kind == TypeKind::Interface)
          error(epos, "embedded field type cannot be a pointer to an interface");
      });
    }
  }
  // The list is stored just when some tag is non-empty. An empty s->tags therefore means that no
  // field has a tag; otherwise it has one entry per field.
  for (const std::string& t : tags)
    if (!t.empty()) {
      s->tags = tags;
      break;
    }
}

// A field with a name is a method, one without is an embedded type or a union. def is the named
// type being declared, or null for an interface literal.
void Checker::interfaceType(Interface* it, InterfaceType* e, Named* def) {
  if (!e->methods) return;
  Scope* scope = newScope(env.scope, e->pos(), e->end(), "interface");
  it->scope = scope;
  std::unordered_map<std::string, Func*> seen;
  for (Field* f : e->methods->list) {
    if (!f->names.empty()) {
      Ident* name = f->names[0];
      auto* ft = as<FuncType>(f->type);
      if (!ft) continue;
      if (name->name == "_") error(name->pos(), "methods must have a unique non-blank name");
      Scope* s = nullptr;
      Signature* sig = funcType(nullptr, ft, &s);
      if (ft->typeParams && !ft->typeParams->list.empty())
        error(ft->typeParams->pos(), "methods cannot have type parameters");
      // The receiver type is the declared name when there is one, otherwise the interface itself.
      auto* recv = make<Var>(name->pos(), pkg, "", def ? static_cast<Type*>(def) : static_cast<Type*>(it));
      recv->isParam = true;
      sig->recv = recv;
      auto* m = make<Func>(name->pos(), pkg, name->name, sig);
      std::string id = m->id();
      if (name->name != "_" && seen.count(id)) {
        error(name->pos(), "duplicate method " + std::string(name->name));
        error(seen[id]->pos, std::string(goTypesRelease() > 19 ? "\tother declaration of method " : "\tother declaration of ") +
                                 std::string(name->name),
              true);
      } else {
        // Keeps the first method under an id, which is the one the second half of a duplicate
        // report points to.
        seen[id] = m;
      }
      it->methods.push_back(m);
      recordDef(name, m);
      continue;
    }
    Expr* te = f->type;
    bool isTermExpr = (is<BinaryExpr>(te) && as<BinaryExpr>(te)->op == Token::OR) ||
                      (is<UnaryExpr>(te) && as<UnaryExpr>(te)->op == Token::TILDE);
    // typExpr and not varType: an interface may embed constraint interfaces, which varType would
    // reject.
    Type* t = isTermExpr ? unionType(te) : typExpr(te);
    if (!isValid(t)) continue;
    if (t->kind == TypeKind::TypeParam) {
      error(te->pos(), "term cannot be a type parameter");
      continue;
    }
    it->embeddeds.push_back(t);
    // Parallel to embeddeds: both are pushed together, so an index into one is valid for the
    // other.
    it->embedPos.push_back(te->pos());
  }
  // Orders methods by id, which makes the list independent of the order in the source. The sort is
  // stable, so methods with equal ids keep their source order.
  std::stable_sort(it->methods.begin(), it->methods.end(), [](Func* a, Func* b) { return a->id() < b->id(); });
}

}  // namespace gotypes
