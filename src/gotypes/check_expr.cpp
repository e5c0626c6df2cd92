// Expressions: operands, untyped constants and their conversion,
// assignability, conversions, operators, index and slice forms, composite
// and function literals.
#include <algorithm>

#include "base/stack.h"
#include "gotypes/check_internal.h"

namespace gotypes {

// ---- text of expressions, as error messages show them

namespace {

// Declared ahead because field lists, signatures and expressions print one another recursively.
// The depth argument counts the nesting and is what ends that recursion.
void writeExpr(std::string& out, Expr* e, int depth);

// Names that share a type stay grouped, as the syntax tree holds them: two fields, one with names
// a and b, print as "a, b int, c string". The separator is ", " for parameters and "; " for struct
// fields. A null list writes nothing.
void writeFieldList(std::string& out, FieldList* fl, const char* sep, int depth) {
  if (!fl) return;
  for (size_t i = 0; i < fl->list.size(); i++) {
    if (i > 0) out += sep;
    Field* f = fl->list[i];
    for (size_t k = 0; k < f->names.size(); k++) {
      if (k > 0) out += ", ";
      out += f->names[k]->name;
    }
    // An unnamed parameter or embedded field has no names, so the blank is left out and the type
    // stands alone.
    if (!f->names.empty()) out += ' ';
    writeExpr(out, f->type, depth + 1);
  }
}

// Writes the part after "func" or after a method's name, so the caller puts that word first. Depth
// is handed on unchanged here, because writeFieldList and the direct call below add the level.
void writeSig(std::string& out, FuncType* ft, int depth) {
  out += '(';
  writeFieldList(out, ft->params, ", ", depth);
  out += ')';
  if (!ft->results || ft->results->list.empty()) return;
  out += ' ';
  // One unnamed result goes without parentheses, as in "(x int) error". A single field may still
  // hold several names, as in "(a, b int)", which is why the names are tested along with the size.
  if (ft->results->list.size() == 1 && ft->results->list[0]->names.empty()) {
    writeExpr(out, ft->results->list[0]->type, depth + 1);
    return;
  }
  out += '(';
  writeFieldList(out, ft->results, ", ", depth);
  out += ')';
}

// Appends the source form of e to out. A null expression writes nothing, and callers rely on that:
// the missing bounds of s[:] and the missing length of a slice type []T come through here as null.
void writeExpr(std::string& out, Expr* e, int depth) {
  if (!e) return;
  // Cuts off very deep trees. A sum of thousands of terms nests to the left, one level per
  // operator, so without this limit the text and the stack would grow with it; past level 100 the
  // rest reads "...".
  if (depth > 100) {
    out += "...";
    return;
  }
  switch (e->kind) {
    case NodeKind::Ident: out += as<Ident>(e)->name; return;
    case NodeKind::Ellipsis:
      out += "...";
      writeExpr(out, as<Ellipsis>(e)->elt, depth + 1);
      return;
    case NodeKind::BasicLit: out += as<BasicLit>(e)->value; return;
    // The body is left out: a literal prints as "(func(x int) literal)" however long it is.
    case NodeKind::FuncLit:
      out += "(func";
      writeSig(out, as<FuncLit>(e)->type, depth);
      out += " literal)";
      return;
    case NodeKind::CompositeLit: {
      auto* lit = as<CompositeLit>(e);
      // "T{…}" after Go 1.19, "(T literal)" in it.
      if (goTypesRelease() > 19) {
        writeExpr(out, lit->type, depth + 1);
        out += lit->elts.empty() ? "{}" : "{\u2026}";
        return;
      }
      out += '(';
      writeExpr(out, lit->type, depth + 1);
      out += " literal)";
      return;
    }
    case NodeKind::ParenExpr:
      out += '(';
      writeExpr(out, as<ParenExpr>(e)->x, depth + 1);
      out += ')';
      return;
    case NodeKind::SelectorExpr:
      writeExpr(out, as<SelectorExpr>(e)->x, depth + 1);
      out += '.';
      out += as<SelectorExpr>(e)->sel->name;
      return;
    case NodeKind::IndexExpr:
      writeExpr(out, as<IndexExpr>(e)->x, depth + 1);
      out += '[';
      writeExpr(out, as<IndexExpr>(e)->index, depth + 1);
      out += ']';
      return;
    case NodeKind::IndexListExpr: {
      auto* il = as<IndexListExpr>(e);
      writeExpr(out, il->x, depth + 1);
      out += '[';
      for (size_t i = 0; i < il->indices.size(); i++) {
        if (i > 0) out += ", ";
        writeExpr(out, il->indices[i], depth + 1);
      }
      out += ']';
      return;
    }
    // A three-index slice prints its second colon by the slice3 flag and not by whether max is
    // there, so the form stays visible even when a bound is null.
    case NodeKind::SliceExpr: {
      auto* s = as<SliceExpr>(e);
      writeExpr(out, s->x, depth + 1);
      out += '[';
      writeExpr(out, s->low, depth + 1);
      out += ':';
      writeExpr(out, s->high, depth + 1);
      if (s->slice3) {
        out += ':';
        writeExpr(out, s->max, depth + 1);
      }
      out += ']';
      return;
    }
    case NodeKind::TypeAssertExpr: {
      auto* t = as<TypeAssertExpr>(e);
      writeExpr(out, t->x, depth + 1);
      out += ".(";
      // A null type is the x.(type) form of a type switch.
      if (t->type) writeExpr(out, t->type, depth + 1);
      else out += "type";
      out += ')';
      return;
    }
    case NodeKind::CallExpr: {
      auto* c = as<CallExpr>(e);
      writeExpr(out, c->fun, depth + 1);
      out += '(';
      for (size_t i = 0; i < c->args.size(); i++) {
        if (i > 0) out += ", ";
        writeExpr(out, c->args[i], depth + 1);
      }
      // The position of the dots doubles as the flag for a call such as f(xs...).
      if (c->ellipsis != NoPos) out += "...";
      out += ')';
      return;
    }
    case NodeKind::StarExpr:
      out += '*';
      writeExpr(out, as<StarExpr>(e)->x, depth + 1);
      return;
    case NodeKind::UnaryExpr:
      out += tokenString(as<UnaryExpr>(e)->op);
      writeExpr(out, as<UnaryExpr>(e)->x, depth + 1);
      return;
    case NodeKind::BinaryExpr: {
      auto* b = as<BinaryExpr>(e);
      // No parentheses are added for precedence. Those in the source are ParenExpr nodes of their
      // own and print themselves, so the grouping survives.
      writeExpr(out, b->x, depth + 1);
      out += ' ';
      out += tokenString(b->op);
      out += ' ';
      writeExpr(out, b->y, depth + 1);
      return;
    }
    case NodeKind::KeyValueExpr:
      writeExpr(out, as<KeyValueExpr>(e)->key, depth + 1);
      out += ": ";
      writeExpr(out, as<KeyValueExpr>(e)->value, depth + 1);
      return;
    // Serves slices and arrays alike. A null length gives "[]T", and a length that is an Ellipsis
    // without element gives "[...]T".
    case NodeKind::ArrayType: {
      auto* a = as<ArrayType>(e);
      out += '[';
      writeExpr(out, a->len, depth + 1);
      out += ']';
      writeExpr(out, a->elt, depth + 1);
      return;
    }
    case NodeKind::StructType:
      out += "struct{";
      writeFieldList(out, as<StructType>(e)->fields, "; ", depth);
      out += '}';
      return;
    case NodeKind::FuncType:
      out += "func";
      writeSig(out, as<FuncType>(e), depth);
      return;
    case NodeKind::InterfaceType:
      out += "interface{";
      if (auto* m = as<InterfaceType>(e)->methods) {
        for (size_t i = 0; i < m->list.size(); i++) {
          if (i > 0) out += "; ";
          Field* f = m->list[i];
          // An entry with a name is a method and prints as name and signature without "func"; one
          // without a name is an embedded type or union.
          if (!f->names.empty()) {
            out += f->names[0]->name;
            if (auto* ft = as<FuncType>(f->type)) writeSig(out, ft, depth);
          } else {
            writeExpr(out, f->type, depth + 1);
          }
        }
      }
      out += '}';
      return;
    case NodeKind::MapType:
      out += "map[";
      writeExpr(out, as<MapType>(e)->key, depth + 1);
      out += ']';
      writeExpr(out, as<MapType>(e)->value, depth + 1);
      return;
    case NodeKind::ChanType: {
      auto* c = as<ChanType>(e);
      if (c->dir == SEND) out += "chan<- ";
      else if (c->dir == RECV) out += "<-chan ";
      else out += "chan ";
      writeExpr(out, c->value, depth + 1);
      return;
    }
    default: out += "BadExpr"; return;
  }
}

}  // namespace

// The text is used for more than display: opDetail strips it as a prefix and opString compares it
// with a constant's value, so both must get it from here.
std::string exprString(Expr* e) {
  std::string s;
  writeExpr(s, e, 0);
  return s;
}

// Tokens outside the table come back as Add, so callers have to screen the operator first, as
// binaryOperands does with its operator switch. Division maps to Quo; binaryOperands itself picks
// QuoInt for integers.
constant::Op constOp(Token t) {
  using constant::Op;
  switch (t) {
    case Token::ADD: return Op::Add;
    case Token::SUB: return Op::Sub;
    case Token::MUL: return Op::Mul;
    case Token::QUO: return Op::Quo;
    case Token::REM: return Op::Rem;
    case Token::AND: return Op::And;
    case Token::OR: return Op::Or;
    case Token::XOR: return Op::Xor;
    case Token::AND_NOT: return Op::AndNot;
    case Token::SHL: return Op::Shl;
    case Token::SHR: return Op::Shr;
    case Token::EQL: return Op::Eql;
    case Token::NEQ: return Op::Neq;
    case Token::LSS: return Op::Lss;
    case Token::LEQ: return Op::Leq;
    case Token::GTR: return Op::Gtr;
    case Token::GEQ: return Op::Geq;
    case Token::LAND: return Op::LAnd;
    case Token::LOR: return Op::LOr;
    case Token::NOT: return Op::Not;
    default: return Op::Add;
  }
}

// Gives opString without the leading "expr (", for messages that have already written that part.
// For x of type int it yields "variable of type int)", with the closing parenthesis kept, so the
// caller must have opened one. Text that does not start with the prefix, such as that of nil, is
// returned whole.
std::string Checker::opDetail(const Operand& x, const gosrc::Expr* e) {
  std::string op = opString(x);
  std::string prefix = exprString(const_cast<gosrc::Expr*>(e)) + " (";
  return op.compare(0, prefix.size(), prefix) == 0 ? op.substr(prefix.size()) : op;
}

// Describes an operand as its text followed by kind, value and type in parentheses, for example "c
// (constant 10 of type int)" or "x (variable of type string)". The mode decides the wording, so
// changing x.mode before building a message changes what the message says.
std::string Checker::opString(const Operand& x) {
  std::string s = exprString(x.expr);
  const char* what = "value";
  switch (x.mode) {
    case Mode::Invalid: what = "invalid operand"; break;
    case Mode::NoValue: what = "no value"; break;
    case Mode::BuiltinMode: what = "built-in"; break;
    case Mode::TypeExpr: what = "type"; break;
    case Mode::Constant: what = "constant"; break;
    case Mode::Variable: what = "variable"; break;
    case Mode::MapIndex: what = "map index expression"; break;
    case Mode::CommaOk: what = "comma, ok expression"; break;
    case Mode::CommaErr: what = "comma, error expression"; break;
    default: break;
  }
  // Nil is shown by its text alone, without a description in parentheses.
  if (x.isNil()) return s.empty() ? "nil" : s;
  s += " (";
  bool untyped = isUntyped(x.type);
  if (untyped) {
    s += typeString(x.type);
    s += ' ';
  }
  s += what;
  if (x.mode == Mode::Constant) {
    std::string v = x.val.toString();
    // The value is left out where it would repeat the expression: the literal 3 gives "untyped int
    // constant", while a constant n with the value 3 gives "untyped int constant 3".
    if (v != exprString(x.expr)) {
      s += ' ';
      s += v;
    }
  }
  if (!untyped && x.type && x.mode != Mode::TypeExpr && x.mode != Mode::BuiltinMode && x.mode != Mode::NoValue &&
      x.mode != Mode::Invalid) {
    s += " of ";
    // Since Go 1.24 a named type's structure is said: "of struct type T",
    // "of int64 type time.Duration".
    if (goTypesRelease() >= 24 && (x.type->kind == TypeKind::Named || x.type->alias)) {
      Type* u = underlying(x.type);
      const char* kind = nullptr;
      // A null underlying type is sent to the Basic case, whose own test for null then writes
      // nothing.
      switch (u ? u->kind : TypeKind::Basic) {
        case TypeKind::Basic:
          if (u && isValid(u)) s += static_cast<Basic*>(u)->name, s += ' ';
          break;
        case TypeKind::Array: kind = "array"; break;
        case TypeKind::Slice: kind = "slice"; break;
        case TypeKind::Struct: kind = "struct"; break;
        case TypeKind::Pointer: kind = "pointer"; break;
        case TypeKind::Signature: kind = "func"; break;
        case TypeKind::Interface: kind = "interface"; break;
        case TypeKind::Map: kind = "map"; break;
        case TypeKind::Chan: kind = "chan"; break;
        case TypeKind::Tuple: kind = "tuple"; break;
        case TypeKind::Union: kind = "union"; break;
        default: break;
      }
      if (kind) s += kind, s += ' ';
    }
    s += "type ";
    s += typeString(x.type);
    if (x.type->kind == TypeKind::TypeParam) {
      Type* bound = static_cast<TypeParam*>(x.type)->bound;
      s += " constrained by ";
      s += typeString(bound);
      // Since Go 1.20 an empty type set is said.
      Type* bu = bound ? underlying(bound) : nullptr;
      if (goTypesRelease() > 19 && bu && bu->kind == TypeKind::Interface) {
        const TypeSet* ts = typeSetOf(static_cast<Interface*>(bu));
        // A set that is neither unrestricted nor has terms admits no type at all. Both tests are
        // needed, since an unrestricted set may have an empty term list too.
        if (!ts->allTypes && ts->terms.empty()) s += " with empty type set";
      }
    }
  }
  s += ')';
  return s;
}

// ---- untyped values

bool Checker::representableConst(const constant::Value& v, Basic* t, constant::Value* rounded) {
  using constant::Kind;
  // An unknown value fits whatever the type is, so a constant that has already gone wrong does not
  // raise a second error here. The rounded output is left as it was.
  if (v.isUnknown()) return true;
  unsigned info = t->info;
  if (info & IsInteger) {
    // The test goes by value and not by the kind of literal: 2.0 becomes the integer 2 and fits an
    // int, while 2.5 has no integer form and fails. On success the caller gets the value back in
    // integer form.
    constant::Value iv = constant::toInt(v);
    if (iv.kind() != Kind::Int) return false;
    if (rounded) *rounded = iv;
    const mpz_class& z = iv.intVal();
    // The limit is 2 to the power bits-1. For 8 bits that is 128, so values from -128 to 127 pass.
    auto fitsSigned = [&](int bits) {
      mpz_class lim = 1;
      mpz_mul_2exp(lim.get_mpz_t(), lim.get_mpz_t(), bits - 1);
      return z >= -lim && z < lim;
    };
    // The limit is 2 to the power bits. For 8 bits that is 256, so values from 0 to 255 pass and
    // negative ones fail on the sign.
    auto fitsUnsigned = [&](int bits) {
      mpz_class lim = 1;
      mpz_mul_2exp(lim.get_mpz_t(), lim.get_mpz_t(), bits);
      return sgn(z) >= 0 && z < lim;
    };
    switch (t->bkind) {
      case BasicKind::Int8: return fitsSigned(8);
      case BasicKind::Int16: return fitsSigned(16);
      case BasicKind::Int32: return fitsSigned(32);
      // int, like uint and uintptr below, is taken to be 64 bits wide whatever platform the
      // checked program is meant for.
      case BasicKind::Int:
      case BasicKind::Int64: return fitsSigned(64);
      case BasicKind::Uint8: return fitsUnsigned(8);
      case BasicKind::Uint16: return fitsUnsigned(16);
      case BasicKind::Uint32: return fitsUnsigned(32);
      case BasicKind::Uint:
      case BasicKind::Uint64:
      case BasicKind::Uintptr: return fitsUnsigned(64);
      default: return true;  // untyped int and rune
    }
  }
  if (info & IsFloat) {
    constant::Value fv = constant::toFloat(v);
    if (fv.kind() != Kind::Float) return false;
    mpq_class r;
    switch (t->bkind) {
      // A typed float constant is kept as the exact fraction of its rounded value, so later
      // arithmetic starts from what the type can hold: 0.1 as a float32 becomes
      // 13421773/134217728. The untyped float in the default case keeps full precision.
      case BasicKind::Float32:
        if (!constant::roundFloat32(fv.realVal(), &r)) return false;
        if (rounded) *rounded = constant::Value::makeRat(r);
        return true;
      case BasicKind::Float64:
        if (!constant::roundFloat64(fv.realVal(), &r)) return false;
        if (rounded) *rounded = constant::Value::makeRat(r);
        return true;
      default:
        if (rounded) *rounded = fv;
        return true;
    }
  }
  if (info & IsComplex) {
    constant::Value cv = constant::toComplex(v);
    if (cv.kind() != Kind::Complex) return false;
    mpq_class re, im;
    switch (t->bkind) {
      case BasicKind::Complex64:
        // Both parts must round, and nothing is stored unless they do, so a failure in the
        // imaginary part leaves no half-written result.
        if (!constant::roundFloat32(cv.realVal(), &re) || !constant::roundFloat32(cv.imagVal(), &im)) return false;
        if (rounded) *rounded = constant::Value::makeComplex(re, im);
        return true;
      case BasicKind::Complex128:
        if (!constant::roundFloat64(cv.realVal(), &re) || !constant::roundFloat64(cv.imagVal(), &im)) return false;
        if (rounded) *rounded = constant::Value::makeComplex(re, im);
        return true;
      default:
        if (rounded) *rounded = cv;
        return true;
    }
  }
  // Strings and booleans need no rounding. The output is written before the kind is tested, so it
  // means something only when the function returns true.
  if (rounded) *rounded = v;
  if (info & IsString) return v.kind() == Kind::String;
  if (info & IsBoolean) return v.kind() == Kind::Bool;
  return false;
}

// Fits the constant x into t. On success x.val is replaced by the rounded value and x.type is left
// for the caller to set. On failure the error is reported here and x becomes invalid, so callers
// need no message of their own.
void Checker::representable(Operand& x, Basic* t) {
  constant::Value r;
  if (representableConst(x.val, t, &r)) {
    x.val = r;
    return;
  }
  if (isNumeric(x.type) && isNumeric(t)) {
    // The wording goes by the types: an untyped float 1.5 going to int is "truncated", while 300
    // going to uint8 "overflows".
    if (!isInteger(x.type) && isInteger(t))
      error(x.expr->pos(), opString(x) + " truncated to " + typeString(t));
    else
      error(x.expr->pos(), opString(x) + " overflows " + typeString(t));
  } else {
    error(x.expr->pos(), "cannot convert " + opString(x) + (goTypesRelease() > 19 ? " to type " : " to ") + typeString(t));
  }
  x.mode = Mode::Invalid;
}

// Works out which type an untyped operand takes where the context wants target, and leaves it in
// out. It reports nothing and does not touch x.type, so the caller chooses the message and makes
// the change. It may replace x.val, though, by the value rounded to a basic target.
bool Checker::implicitTypeAndValue(Operand& x, Type* target, Type** out) {
  *out = target;
  // An operand that has a type already keeps it, and this counts as success; whether that type
  // suits the target is for assignableTo or the operator checks to say.
  if (x.invalid() || isTyped(x.type) || !isValid(target)) {
    *out = x.type;
    return true;
  }
  if (isUntyped(target)) {
    // Both untyped: the larger numeric kind wins.
    auto rank = untypedRank;
    // A rank above zero marks a numeric kind. In 1 + 2.5 the integer operand meets an untyped
    // float target and takes the float kind, while the 2.5 meeting an integer target keeps its
    // own.
    int rx = rank(x.type), rt = rank(target);
    if (rx > 0 && rt > 0) {
      *out = rx >= rt ? x.type : target;
      return true;
    }
    // Outside the numbers there is no ordering, so the kinds must be the same: an untyped string
    // does not become an untyped bool, nor a number.
    if (static_cast<Basic*>(x.type)->bkind != static_cast<Basic*>(target)->bkind) return false;
    return true;
  }
  if (target->kind == TypeKind::TypeParam) {
    // The operand must suit each type in the parameter's set: the constant 300 fails for int8 |
    // int16 because of int8. A null term stands for a set without specific types, and then nil is
    // the case to refuse unless the parameter has nil. No rounding is stored, since the terms may
    // round differently.
    bool ok = forEachTerm(target, [&](Type* t, bool) {
      if (!t) return !x.isNil() || hasNil(target);
      Operand y = x;
      Type* dummy = nullptr;
      if (x.isNil()) return hasNil(t);
      Type* u = underlying(t);
      if (u->kind == TypeKind::Basic && x.mode == Mode::Constant)
        return representableConst(x.val, static_cast<Basic*>(u), nullptr);
      (void)y;
      (void)dummy;
      return true;
    });
    if (!ok) return false;
    // Nil does not take on the type parameter but stays untyped nil.
    if (x.isNil()) *out = typ(BasicKind::UntypedNil);
    return true;
  }
  Type* u = underlying(target);
  switch (u->kind) {
    case TypeKind::Basic: {
      auto* b = static_cast<Basic*>(u);
      // The result type remains the target as given and not its underlying basic type, so 5
      // meeting a time.Duration becomes a Duration. The value is stored as rounded to the basic
      // type.
      if (x.mode == Mode::Constant) {
        constant::Value r;
        if (!representableConst(x.val, b, &r)) return false;
        x.val = r;
        return true;
      }
      // From here on the operand is untyped but not constant, such as the result of a comparison
      // or a shift like 1 << s. There is no value to test, so the kind alone decides.
      BasicKind k = static_cast<Basic*>(x.type)->bkind;
      switch (k) {
        case BasicKind::UntypedBool: return isBoolean(b);
        case BasicKind::UntypedInt:
        case BasicKind::UntypedRune:
        case BasicKind::UntypedFloat:
        case BasicKind::UntypedComplex: return isNumeric(b);
        case BasicKind::UntypedString: return isString(b);
        case BasicKind::UntypedNil:
          // Among the basic types unsafe.Pointer is the one that has nil.
          if (b->bkind != BasicKind::UnsafePointer) return false;
          *out = typ(BasicKind::UntypedNil);
          return true;
        default: return false;
      }
    }
    case TypeKind::Interface: {
      // Nil remains untyped nil in an interface. Other untyped values are stored with their
      // default type, so 1 put in an empty interface becomes an int.
      if (x.isNil()) {
        *out = typ(BasicKind::UntypedNil);
        return true;
      }
      const TypeSet* ts = typeSetOf(static_cast<Interface*>(u));
      if (!ts->methods.empty() || !ts->allTypes) {
        // Only the default type could satisfy it; the caller checks.
        *out = defaultType(x.type);
        return true;
      }
      *out = defaultType(x.type);
      return true;
    }
    case TypeKind::Pointer:
    case TypeKind::Signature:
    case TypeKind::Slice:
    case TypeKind::Map:
    case TypeKind::Chan:
      // These kinds have no constants, so nil is the one untyped operand they take.
      if (!x.isNil()) return false;
      *out = typ(BasicKind::UntypedNil);
      return true;
    default: return false;
  }
}

// Looks through e for shifts that the shift method recorded in untypedShifts and reports them once
// the context has given them a type that is no integer: in var f float64 = 1 << s the operand 1
// would become a float64. An explicit stack replaces recursion, so long operator chains are no
// problem.
void Checker::checkUntypedShifts(Expr* e, Type* target) {
  std::vector<Expr*> pending = {e};
  while (!pending.empty()) {
    Expr* at = pending.back();
    pending.pop_back();
    if (auto* p = as<ParenExpr>(at)) {
      pending.push_back(p->x);
    } else if (auto* u = as<UnaryExpr>(at)) {
      pending.push_back(u->x);
    } else if (auto* b = as<BinaryExpr>(at)) {
      // The walk goes down through operators whose operands share the type of the result. It stops
      // at comparisons, whose operands are settled among themselves, and at other shifts, whose
      // result follows from a left operand with a type of its own.
      if (untypedShifts.count(b)) {
        error(b->x->pos(), "invalid operation: shifted operand " + exprString(b->x) + " (type " + typeString(target) +
                               ") must be integer");
      } else if (b->op != Token::EQL && b->op != Token::NEQ && b->op != Token::LSS && b->op != Token::LEQ &&
                 b->op != Token::GTR && b->op != Token::GEQ && b->op != Token::SHL && b->op != Token::SHR) {
        // The right operand is pushed first so that the left one is popped first, and errors come
        // in source order.
        pending.push_back(b->y);
        pending.push_back(b->x);
      }
    }
  }
}

// Does nothing for constants, whose shifts are already folded, nor for untyped targets, which
// settle nothing yet. Float and complex targets are the ones tested here, because those are the
// numeric types a shift cannot have.
void Checker::untypedShiftsTo(const Operand& x, Type* target) {
  if (x.mode == Mode::Constant || untypedShifts.empty() || !x.expr || !isTyped(target)) return;
  if (isFloat(target) || isComplex(target)) checkUntypedShifts(x.expr, target);
}

// Gives an untyped operand the type that target calls for, or reports the failure and makes x
// invalid. An operand with a type of its own is left alone. The recorded shifts are looked at
// first, while x is still untyped and the context type is known.
void Checker::convertUntyped(Operand& x, Type* target) {
  if (x.invalid() || !isUntyped(x.type) || !isValid(target)) return;
  untypedShiftsTo(x, target);
  Type* t = nullptr;
  Operand orig = x;
  if (!implicitTypeAndValue(x, target, &t)) {
    // A number that fails against a numeric type is put through representable again for its more
    // exact message, "truncated" or "overflows". Where asBasic finds no basic type, the general
    // message below is used.
    if (x.mode == Mode::Constant && isNumeric(x.type) && isNumeric(target) && !isUntyped(target)) {
      Basic* b = asBasic(target);
      if (b) {
        x = orig;
        representable(x, b);
        return;
      }
    }
    error(x.expr->pos(), "cannot convert " + opString(orig) + (goTypesRelease() > 19 ? " to type " : " to ") +
                             typeString(target));
    x.mode = Mode::Invalid;
    return;
  }
  // The value needs no work here, since implicitTypeAndValue has already stored the rounded one.
  x.type = t;
}

// To be called after each constant operation, with x.expr already set to that operation: the
// untyped branch reads the operator from it to name what overflowed. A typed result must fit its
// type, so int8 constants 100 + 100 fail with 200; an untyped integer may grow to 512 bits.
void Checker::overflow(Operand& x, Pos opPos) {
  if (x.val.isUnknown()) {
    error(x.expr->pos(), "constant result is not representable");
    x.mode = Mode::Invalid;
    return;
  }
  if (isTyped(x.type)) {
    Basic* b = asBasic(x.type);
    // representable also rounds, so a typed float result is brought back to the precision of its
    // type after each operation.
    if (b) representable(x, b);
    return;
  }
  // Untyped integer constants are bounded to keep arithmetic finite. The
  // error names the operation and stands at its operator.
  if (x.val.kind() == constant::Kind::Int && x.val.bitLen() > 512) {
    std::string name;
    Token op = Token::ILLEGAL;
    if (auto* b = as<BinaryExpr>(x.expr)) op = b->op;
    else if (auto* u = as<UnaryExpr>(x.expr); u && u->op == Token::XOR) name = "bitwise complement ";
    switch (op) {
      case Token::ADD: name = "addition "; break;
      case Token::SUB: name = "subtraction "; break;
      case Token::XOR: name = "bitwise XOR "; break;
      case Token::MUL: name = "multiplication "; break;
      case Token::SHL: name = "shift "; break;
      default: break;
    }
    error(opPos != NoPos ? opPos : x.expr->pos(), "constant " + name + "overflow");
    x.mode = Mode::Invalid;
  }
}

// ---- assignability and conversion

std::string methodText(Func* f) {
  // The text is the method's name directly followed by its signature, as in "Read(p []byte) (n
  // int, err error)". A method without a signature gives its name alone.
  std::string out(f->name);
  Signature* sig = f->sig();
  if (!sig) return out;
  // After Go 1.19 the signatures go without parameter names.
  if (goTypesRelease() > 19) {
    // Builds new variables with empty names instead of clearing the names in place, because the
    // originals belong to the declared method and are still needed.
    auto unnamed = [&](Tuple* t) {
      if (!t) return t;
      auto* u = make<Tuple>();
      for (Var* v : t->vars) u->vars.push_back(make<Var>(v->pos, v->pkg, "", v->type));
      return u;
    };
    auto* bare = make<Signature>();
    *bare = *sig;
    bare->params = unnamed(sig->params);
    bare->results = unnamed(sig->results);
    sig = bare;
  }
  writeSignature(out, sig);
  return out;
}

// Puts the method that was found beside the one that was asked for, on lines of their own, so that
// differing parameter or result types can be compared.
std::string wrongMethodCause(Func* have, Func* want) {
  std::string h = methodText(have), w = methodText(want), cause = "(wrong type for method " + std::string(want->name) + ")";
  // Texts that read the same (type parameters of one name) say no more
  // after Go 1.19.
  if (h == w && goTypesRelease() > 19) return cause;
  return cause + "\n\t\thave " + h + "\n\t\twant " + w;
}

// Whether T names typ in one of its elements or terms, as written (typ
// in its type set or not).
bool mentions(Type* T, Type* typ) {
  if (T->kind == TypeKind::Interface) {
    for (Type* e : static_cast<Interface*>(T)->embeddeds)
      if (mentions(e, typ)) return true;
    return false;
  }
  if (T->kind == TypeKind::Union) {
    for (const Term& t : static_cast<Union*>(T)->terms)
      if (mentions(t.type, typ)) return true;
    return false;
  }
  return identical(T, typ);
}

// Tells whether V has what interface T asks for, testing in turn the empty type sets, the methods,
// comparability and the type terms. The first that fails writes the cause to reason, if the caller
// passed one. A constraintAt position means T is used as a constraint, which changes some wording
// and lets the laxer rule for comparable apply.
bool Checker::implements(Type* V, Type* T, std::string* reason, Pos constraintAt) {
  Type* Tu = underlying(T);
  // Invalid types have been reported where they arose, so they pass here and raise no further
  // error.
  if (!isValid(V) || !isValid(Tu)) return true;
  if (Tu->kind != TypeKind::Interface) {
    if (reason) *reason = typeString(T) + " is not an interface";
    return false;
  }
  auto* it = static_cast<Interface*>(Tu);
  const TypeSet* ts = typeSetOf(it);
  // An interface that asks for nothing, such as any, accepts V without further work.
  if (ts->methods.empty() && ts->allTypes && !ts->comparable) return true;
  // An interface of no types satisfies every constraint; no other type
  // satisfies one of no types.
  Type* Vb = V->kind == TypeKind::TypeParam ? static_cast<TypeParam*>(V)->bound : V;
  if (Type* Vu = Vb ? underlying(Vb) : nullptr; Vu && Vu->kind == TypeKind::Interface) {
    const TypeSet* vs = typeSetOf(static_cast<Interface*>(Vu));
    if (!vs->allTypes && vs->terms.empty()) return true;
  }
  if (!ts->allTypes && ts->terms.empty()) {
    if (reason)
      *reason = "cannot " + std::string(constraintAt != NoPos && goTypesRelease() > 19 ? "satisfy " : "implement ") + typeString(T) +
                " (empty type set)";
    return false;
  }
  bool wrong = false, ptr = false;
  Func* alt = nullptr;
  Type* Vm = V;
  // missingMethod returns the method V lacks and fills in why: ptr when it exists with a pointer
  // receiver, wrong when it exists with another type, and alt for the one found. The pointer case
  // is tested first, so it wins when both flags are set.
  if (Func* m = missingMethod(Vm, it, &wrong, &ptr, &alt)) {
    if (reason) {
      std::string head = typeString(V) + " does not implement " + typeString(T) + " ";
      if (ptr)
        *reason = head + "(method " + std::string(m->name) + " has pointer receiver)";
      else if (wrong && alt) {
        *reason = head + wrongMethodCause(alt, m);
      } else if (wrong)
        *reason = head + "(wrong type for method " + std::string(m->name) + ")";
      else
        *reason = head + "(missing method " + std::string(m->name) + ")";
    }
    return false;
  }
  if (ts->comparable && !comparable(V, false)) {
    // Interfaces satisfy comparable since Go 1.20, though comparing them may
    // panic.
    bool spec = constraintAt != NoPos && goTypesRelease() >= 20 && comparable(V, true);
    // Here spec is true where V is comparable under the laxer rule alone. If the language version
    // at that position allows the rule, V passes; otherwise the message names the version needed.
    if (spec && allowVersion(constraintAt, 20)) return true;
    if (reason)
      *reason = spec ? typeString(V) + " to satisfy comparable requires go1.20 or later"
                     : typeString(V) + (constraintAt != NoPos && goTypesRelease() >= 20 ? " does not satisfy comparable"
                                                                                        : " does not implement comparable");
    return false;
  }
  if (!ts->allTypes) {
    auto inSet = [&](Type* t, bool) {
      if (!t) return false;
      for (const Term& term : ts->terms) {
        // A term with a tilde matches by underlying type, one without it matches the type itself.
        // With type MyInt int, MyInt is in the set of ~int but not in that of int, and the second
        // case leads to the hint about a missing ~ below.
        if (term.tilde ? identical(underlying(t), term.type) : identical(t, term.type)) return true;
      }
      return false;
    };
    bool ok;
    // A type parameter satisfies T when each of its own terms lies in the set. One without
    // specific types is passed on as a null term, which inSet refuses.
    if (V->kind == TypeKind::TypeParam) ok = forEachTerm(V, inSet);
    else ok = inSet(V, false);
    if (!ok) {
      // A type parameter's set is not a subset: nothing more is said. A
      // type whose underlying type is a term written without ~ is told so.
      Type* alt = nullptr;
      for (const Term& term : ts->terms)
        if (!alt && !term.tilde && identical(term.type, underlying(term.type)) && identical(underlying(V), term.type))
          alt = term.type;
      if (reason && V->kind == TypeKind::TypeParam) {
        reason->clear();
      } else if (reason && alt) {
        *reason = "(possibly missing ~ for " + typeString(alt) + (goTypesRelease() > 19 ? " in " : " in constraint ") +
                  typeString(T) + ")";
      } else if (reason && goTypesRelease() > 19 && mentions(it, V)) {
        *reason = "(" + typeString(T) + " mentions " + typeString(V) + ", but " + typeString(V) + " is not in the type set of " +
                  typeString(T) + ")";
      } else if (reason) {
        // The terms name types by their packages' paths, this one's too.
        std::string terms;
        {
          // Its scope is this inner block, so the name of V in the message that follows is written
          // with the usual qualification again.
          RelativeTo qualified(nullptr);
          for (size_t i = 0; i < ts->terms.size(); i++) {
            if (i > 0) terms += " | ";
            if (ts->terms[i].tilde) terms += '~';
            terms += typeString(ts->terms[i].type);
          }
        }
        *reason = "(" + typeString(V) + " missing in " + terms + ")";
      }
      return false;
    }
  }
  return true;
}

// Tells whether x may be assigned to a variable of type T and reports nothing itself. The rules
// run from identical types through untyped operands, equal underlying types, interfaces and
// channels to type parameters, and x is not changed: the recursive calls work on copies.
bool Checker::assignableTo(Operand& x, Type* T, std::string* reason) {
  Type* V = x.type;
  if (!isValid(V) || !isValid(T)) return true;
  if (identical(V, T)) return true;
  // A type parameter stands for itself here. Its underlying type is its constraint interface, and
  // using that would make the interface rules below apply to it.
  Type* Vu = V->kind == TypeKind::TypeParam ? V : underlying(V);
  Type* Tu = T->kind == TypeKind::TypeParam ? T : underlying(T);
  if (isUntyped(V)) {
    if (T->kind == TypeKind::TypeParam) {
      // An untyped operand must be assignable to each type in the set. With no specific types, nil
      // is refused and other operands are accepted.
      return forEachTerm(T, [&](Type* t, bool) {
        if (!t) return x.isNil() ? false : true;
        Operand y = x;
        return assignableTo(y, t, nullptr);
      });
    }
    if (Tu->kind == TypeKind::Basic) {
      auto* b = static_cast<Basic*>(Tu);
      if (x.isNil()) return b->bkind == BasicKind::UnsafePointer;
      if (x.mode == Mode::Constant) return representableConst(x.val, b, nullptr);
      BasicKind k = static_cast<Basic*>(V)->bkind;
      if (k == BasicKind::UntypedBool) return isBoolean(b);
      if (k == BasicKind::UntypedString) return isString(b);
      return isNumeric(b);
    }
    if (Tu->kind == TypeKind::Interface) {
      if (x.isNil()) return true;
      // An untyped value enters an interface with its default type, so it is that type whose
      // methods count: 1 does not go into an interface with a String method, as int has none.
      return implements(defaultType(V), T, reason);
    }
    if (x.isNil()) return hasNil(T);
    return false;
  }
  // Equal structure is enough as long as one side has no name: []int goes into type Ints []int,
  // but two separately declared types over float64 do not mix. Type parameters are kept out and
  // handled by their terms below.
  if (identical(Vu, Tu) && (!isNamed(V) || !isNamed(T)) && V->kind != TypeKind::TypeParam &&
      T->kind != TypeKind::TypeParam)
    return true;
  if (Tu->kind == TypeKind::Interface && T->kind != TypeKind::TypeParam) {
    if (implements(V, T, reason)) return true;
    return false;
  }
  if (Vu->kind == TypeKind::Interface && V->kind != TypeKind::TypeParam) {
    // Only worth saying when an assertion could succeed.
    if (reason && implements(T, V, nullptr)) *reason = "need type assertion";
    return false;
  }
  if (Vu->kind == TypeKind::Chan && Tu->kind == TypeKind::Chan) {
    auto *vc = static_cast<Chan*>(Vu), *tc = static_cast<Chan*>(Tu);
    // A bidirectional channel may be narrowed, so chan int goes into <-chan int. The reverse is
    // refused, and so is the case where both types have names.
    if (vc->dir == ChanDir::SendRecv && identical(vc->elem, tc->elem)) return !isNamed(V) || !isNamed(T);
  }
  // A value of an unnamed type goes into a type parameter if it could go into each type of its
  // set, since T may be instantiated with each of them.
  if (T->kind == TypeKind::TypeParam && !isNamed(V)) {
    return forEachTerm(T, [&](Type* t, bool) {
      if (!t) return false;
      Operand y = x;
      return assignableTo(y, t, nullptr);
    });
  }
  // The mirror case: x is tried with each type its own parameter may stand for, which is why the
  // type of the copy is replaced.
  if (V->kind == TypeKind::TypeParam && !isNamed(T)) {
    return forEachTerm(V, [&](Type* t, bool) {
      if (!t) return false;
      Operand y = x;
      y.type = t;
      return assignableTo(y, T, nullptr);
    });
  }
  return false;
}

// Checks x for assignment to type T and leaves it with its final type. A null T means the variable
// has no declared type and takes the default type of the value. The context, such as "struct
// literal", ends up in the message; after an error x is invalid.
void Checker::assignment(Operand& x, Type* T, const std::string& context) {
  singleValue(x);
  if (x.invalid()) return;
  switch (x.mode) {
    case Mode::Constant:
    case Mode::Variable:
    case Mode::MapIndex:
    case Mode::Value:
    case Mode::CommaOk:
    case Mode::CommaErr: break;
    default:
      error(x.expr->pos(), "cannot assign " + opString(x) + " to " + (T ? typeString(T) : std::string("variable")) +
                               " in " + context);
      x.mode = Mode::Invalid;
      return;
  }
  if (isUntyped(x.type)) {
    Type* target = T;
    // For a missing or an interface target the value first takes its default type, so that the
    // test further down sees an int for 1 and not an untyped constant. Nil keeps the interface as
    // its target, since it has no default type to take.
    if (!T || (isInterface(T) && T->kind != TypeKind::TypeParam)) {
      // With no declared type there is nothing to give nil a type, as in x := nil.
      if (!T && x.isNil()) {
        error(x.expr->pos(), "use of untyped nil in " + context);
        x.mode = Mode::Invalid;
        return;
      }
      if (!T || !x.isNil()) target = defaultType(x.type);
    }
    untypedShiftsTo(x, target);
    // Kept for the message, which should describe the operand as written and not as a failed
    // conversion left it.
    Operand orig = x;
    Type* nt = nullptr;
    if (!implicitTypeAndValue(x, target, &nt)) {
      std::string msg = "cannot use " + opString(orig) + " as " + typeString(target) + " value in " + context;
      if (x.mode == Mode::Constant && isNumeric(orig.type) && isNumeric(target)) {
        // "Truncated" is said when the value has no integer form, as with 1.5 for an int. A whole
        // number that is too large, such as 300 for an int8 or 1e100 for an int, is said to
        // overflow.
        if (!isInteger(orig.type) && isInteger(target) && constant::toInt(orig.val).isUnknown()) msg += " (truncated)";
        else msg += " (overflows)";
      }
      error(x.expr->pos(), msg);
      x.mode = Mode::Invalid;
      return;
    }
    // Must come before assignableTo, so that the operand is compared with the type it will really
    // have.
    x.type = nt;
  }
  if (!T) return;
  std::string reason;
  // Still needed after the untyped conversion: a value whose default type was chosen for an
  // interface has yet to show that it has the methods.
  if (!assignableTo(x, T, &reason)) {
    std::string msg = "cannot use " + opString(x) + " as " + typeString(T) + " value in " + context;
    if (!reason.empty()) msg += ": " + reason;
    error(x.expr->pos(), msg);
    x.mode = Mode::Invalid;
  }
}

namespace {

// The element is judged by its underlying type, so a slice of a named byte type counts as well.
// byte and rune are the same types as uint8 and int32.
bool isBytesOrRunes(Type* t) {
  Type* u = underlying(t);
  if (!u || u->kind != TypeKind::Slice) return false;
  Type* e = underlying(static_cast<Slice*>(u)->elem);
  if (!e || e->kind != TypeKind::Basic) return false;
  BasicKind k = static_cast<Basic*>(e)->bkind;
  return k == BasicKind::Uint8 || k == BasicKind::Int32;
}

bool isUnsafePointer(Type* t) {
  Type* u = underlying(t);
  return u && u->kind == TypeKind::Basic && static_cast<Basic*>(u)->bkind == BasicKind::UnsafePointer;
}

bool isUintptr(Type* t) {
  Type* u = underlying(t);
  return u && u->kind == TypeKind::Basic && static_cast<Basic*>(u)->bkind == BasicKind::Uintptr;
}

bool isPointerType(Type* t) {
  Type* u = underlying(t);
  return u && u->kind == TypeKind::Pointer;
}

}  // namespace

// Tells whether T(x) is allowed by type. What is assignable is convertible; the rest are the
// additional pairs that Go admits. For constants this is half of the answer, since conversion also
// tests whether the value fits. The cause is filled in when the language version is what stands in
// the way.
bool Checker::convertibleTo(Operand& x, Type* T, std::string* cause) {
  if (assignableTo(x, T, nullptr)) return true;
  Type* V = x.type;
  if (V->kind == TypeKind::TypeParam || T->kind == TypeKind::TypeParam) {
    // A null term, standing for a set without specific types, counts as a failure, so such a
    // parameter converts by assignability or not at all.
    auto each = [&](Type* t, auto&& pred) {
      return forEachTerm(t, [&](Type* u, bool) { return u && pred(u); });
    };
    if (V->kind == TypeKind::TypeParam && T->kind == TypeKind::TypeParam) {
      // Each type of one set must convert to each type of the other: two sets of three types make
      // up to nine checks. The inner calls pass no cause, as conversion finds the failing pair
      // again when it needs one.
      return each(V, [&](Type* v) {
        return each(T, [&](Type* t) {
          Operand y = x;
          y.type = v;
          return convertibleTo(y, t);
        });
      });
    }
    if (V->kind == TypeKind::TypeParam) {
      return each(V, [&](Type* v) {
        Operand y = x;
        y.type = v;
        return convertibleTo(y, T);
      });
    }
    return each(T, [&](Type* t) {
      Operand y = x;
      return convertibleTo(y, t);
    });
  }
  Type* Vu = underlying(V);
  Type* Tu = underlying(T);
  // Struct tags are ignored for conversions, though they count for assignability, which was tried
  // above.
  if (identicalIgnoreTags(Vu, Tu)) return true;
  // Applies to pointer types without names of their own; what they point to may have names, so *A
  // converts to *B when A and B have the same underlying type.
  if (V->kind == TypeKind::Pointer && T->kind == TypeKind::Pointer &&
      identicalIgnoreTags(underlying(static_cast<Pointer*>(V)->elem), underlying(static_cast<Pointer*>(T)->elem)))
    return true;
  if (isIntegerOrFloat(Vu) && isIntegerOrFloat(Tu)) return true;
  if (isComplex(Vu) && isComplex(Tu)) return true;
  // An integer converts to the string holding that code point, and a slice of bytes or runes to
  // the string it spells.
  if ((isInteger(Vu) || isBytesOrRunes(Vu)) && isString(Tu)) return true;
  if (isString(Vu) && isBytesOrRunes(Tu)) return true;
  if ((isPointerType(Vu) || isUintptr(Vu)) && isUnsafePointer(Tu)) return true;
  if (isUnsafePointer(Vu) && (isPointerType(Tu) || isUintptr(Tu))) return true;
  // The lengths are not compared here, because in Go a slice that is too short for the array
  // panics at run time. The conversion is tied to the language version at the operand's position.
  if (knowsLanguage(20) && Vu->kind == TypeKind::Slice && Tu->kind == TypeKind::Array &&
      identical(static_cast<Slice*>(Vu)->elem, static_cast<Array*>(Tu)->elem)) {
    if (allowVersion(x.expr ? x.expr->pos() : NoPos, 20)) return true;
    if (cause) *cause = "conversion of slice to array requires go1.20 or later";
    return false;
  }
  // Converting a slice to an array pointer has the same run-time length rule, so the element types
  // are what matters.
  if (Vu->kind == TypeKind::Slice && Tu->kind == TypeKind::Pointer) {
    Type* pe = underlying(static_cast<Pointer*>(Tu)->elem);
    if (pe && pe->kind == TypeKind::Array && identical(static_cast<Slice*>(Vu)->elem, static_cast<Array*>(pe)->elem))
      return true;
  }
  return false;
}

// Checks T(x) and turns x into the result. A constant converted to a basic constant type stays a
// constant with the converted value; otherwise the result is a plain value. The branches collect a
// cause or set ok, and most failures are then reported together further down.
void Checker::conversion(Operand& x, Type* T) {
  if (incompleteCycle(T, false)) {
    x.mode = Mode::Invalid;
    return;
  }
  std::string versionCause, constCause;
  bool constArg = x.mode == Mode::Constant;
  bool ok = false;
  bool isConstResult = false;
  if (constArg && isConstType(T) && T->kind != TypeKind::TypeParam) {
    Basic* b = asBasic(T);
    if (isInteger(x.type) && isString(T)) {
      // string(65) is "A"; invalid code points give U+FFFD.
      constant::Value iv = constant::toInt(x.val);
      // exact remains false for a number beyond 64 bits, which then falls under the replacement
      // rule with the negative numbers and the surrogates.
      bool exact = false;
      int64_t r = iv.int64Val(&exact);
      if (!exact || r < 0 || r > 0x10FFFF || (r >= 0xD800 && r < 0xE000)) r = 0xFFFD;
      std::string s;
      uint32_t c = static_cast<uint32_t>(r);
      // Writes the code point as UTF-8, in one to four bytes by size. 0x20AC is below 0x10000 and
      // takes three: 0xE0 | 2 is E2, then 0x80 | 0x02 is 82, and 0x80 | 0x2C is AC.
      if (c < 0x80) s += static_cast<char>(c);
      else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
      } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
      } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
      }
      x.val = constant::Value::makeString(s);
      ok = true;
    } else {
      constant::Value r;
      // Both tests are needed: int8(300) is allowed by type, number to number, but the value does
      // not fit. That case is reported in the branch below, while an unrelated type goes on to the
      // general message.
      ok = convertibleTo(x, T) && b && representableConst(x.val, b, &r);
      if (ok) x.val = r;
      else if (convertibleTo(x, T) && b && isNumeric(x.type) && isNumeric(T)) {
        // A numeric constant that does not fit; since Go 1.22 an integer
        // one is said to overflow.
        if (goTypesRelease() >= 22 && isInteger(x.type) && isInteger(T))
          error(x.expr->pos(), "constant " + x.val.toString() + " overflows " + typeString(T));
        else
          error(x.expr->pos(), "cannot convert " + opString(x) + (goTypesRelease() > 19 ? " to type " : " to ") +
                                   typeString(T));
        x.mode = Mode::Invalid;
        return;
      }
    }
    isConstResult = ok;
  } else if (constArg && T->kind == TypeKind::TypeParam) {
    // The constant converts to each term; the first that fails is the
    // cause, and the result is a value, not a constant.
    bool later = goTypesRelease() > 19;
    ok = forEachTerm(T, [&](Type* u, bool) {
      if (!u) return true;
      Operand y = x;
      Basic* b = asBasic(u);
      // A term fails if its type does not convert, or if it is a constant type that cannot hold
      // the value: T(300) with int8 | int16 stops at int8, and the cause names that term.
      if (convertibleTo(y, u) && !(b && isConstType(u) && !representableConst(x.val, b, nullptr))) return true;
      if (goTypesRelease() >= 22 && isInteger(x.type) && isInteger(u))
        constCause = "constant " + x.val.toString() + " overflows " + typeString(u) + " (in " + typeString(T) + ")";
      else
        constCause = "cannot convert " + opString(x) + (later ? " to type " : " to ") + typeString(u) + " (in " +
                     typeString(T) + ")";
      return false;
    });
    // opString goes by the mode, so the message below calls x a value, while the cause text was
    // made when x was still a constant.
    if (!ok) x.mode = Mode::Value;
  } else if (x.mode != Mode::Invalid) {
    ok = convertibleTo(x, T, &versionCause);
  }
  if (!ok) {
    if (!versionCause.empty()) {
      error(x.expr->pos(), "cannot convert " + opString(x) + " to type " + typeString(T) + ": " + versionCause);
      x.mode = Mode::Invalid;
      return;
    }
    // For type parameters, name the term that does not convert.
    std::string cause = constCause;
    if (cause.empty() && x.mode != Mode::Invalid && (x.type->kind == TypeKind::TypeParam || T->kind == TypeKind::TypeParam)) {
      // Each term of a type parameter on either side, as the first
      // pair that does not convert names them.
      bool xtp = x.type->kind == TypeKind::TypeParam, ttp = T->kind == TypeKind::TypeParam;
      std::string to = goTypesRelease() > 19 ? " to type " : " to ";
      // Adds " (in T)" to a term only where that side is a type parameter; an ordinary type is
      // named plainly.
      auto in = [](Type* term, Type* tp, bool param) {
        return typeString(term) + (param ? " (in " + typeString(tp) + ")" : std::string());
      };
      // The outer function returns the result of the inner loop, so the first failing pair ends
      // both loops and cause names exactly that pair.
      forEachTerm(x.type, [&](Type* from, bool) {
        if (!from) return true;
        Operand y = x;
        y.type = from;
        return forEachTerm(T, [&](Type* term, bool) {
          if (!term || convertibleTo(y, term)) return true;
          cause = "cannot convert " + in(from, x.type, xtp) + to + in(term, T, ttp);
          return false;
        });
      });
    }
    if (x.mode != Mode::Invalid) {
      if (goTypesRelease() > 19)
        error(x.expr->pos(), "cannot convert " + opString(x) + " to type " + typeString(T) + (cause.empty() ? "" : ": " + cause));
      else
        error(x.expr->pos(), "cannot convert " + opString(x) + " to " + typeString(T) + (cause.empty() ? "" : " (" + cause + ")"));
    }
    x.mode = Mode::Invalid;
    return;
  }
  if (!isConstResult) {
    if (isUntyped(x.type)) {
      // The untyped operand takes its default (or nil) type first.
      Type* final = T;
      if (isInterface(T) || (constArg && !isConstType(T)) || x.isNil()) final = defaultType(x.type);
      if (x.isNil()) final = typ(BasicKind::UntypedNil);
      (void)final;
    }
    // The result of []byte("ab") or of T(1) for a type parameter T is no constant, so the value is
    // dropped and later operations do not fold it.
    x.mode = Mode::Value;
    x.val = constant::Value();
  }
  x.type = T;
}

// ---- expressions

void Checker::singleValue(Operand& x) {
  // A call with several results arrives as one value of a tuple type. Where one value is needed
  // that is an error; multiExpr is the path that takes such an operand apart.
  if (x.mode == Mode::Value && x.type && x.type->kind == TypeKind::Tuple) {
    if (goTypesRelease() > 19)
      error(x.expr->pos(), "multiple-value " + exprString(x.expr) + " (value of type " + typeString(x.type) +
                               ") in single-value context");
    else
      error(x.expr->pos(), std::to_string(static_cast<Tuple*>(x.type)->vars.size()) + "-valued " + exprString(x.expr) +
                               " (value of type " + typeString(x.type) + ") where single value is expected");
    x.mode = Mode::Invalid;
  }
}

// A function that still has type parameters has not been instantiated and cannot serve as a value
// yet.
bool Checker::isGenericFunc(const Operand& x) {
  return x.mode == Mode::Value && x.type && x.type->kind == TypeKind::Signature &&
         !static_cast<Signature*>(x.type)->tparams.empty();
}

// Completes x from the function type it is used for: with func id[T any](x T) T, assigning id to a
// func(int) int gives T = int. The argument flag changes the wording of the version error only. x
// must be a generic function, as the cast below takes its type for a signature.
void Checker::instantiateByTarget(Operand& x, Expr* e, Type* hint, bool argument) {
  // A generic function assigned to a function type takes its type
  // arguments from that type (since Go 1.21).
  auto* gs = static_cast<Signature*>(x.type);
  // Below language version 21 the target is ignored, so the use is reported as a missing
  // instantiation. The same happens for a target that is no function type or is generic itself,
  // since neither can supply type arguments.
  Type* hu = hint && knowsLanguage(21) ? underlying(hint) : nullptr;
  if (!hu || hu->kind != TypeKind::Signature || !static_cast<Signature*>(hu)->tparams.empty()) {
    error(e->pos(), "cannot use generic function " + exprString(e) + " without instantiation");
    x.mode = Mode::Invalid;
    return;
  }
  if (!verifyVersion(e->pos(), 21, std::string("implicitly instantiated function ") + (argument ? "as argument" : "in assignment"))) {
    x.mode = Mode::Invalid;
    return;
  }
  std::vector<Type*> targs;
  if (!inferByTarget(e, gs, targs, hint)) {
    x.mode = Mode::Invalid;
    return;
  }
  x.type = instantiateSignature(e->pos(), gs, targs);
}

// The common entry for evaluating an expression: exprInternal does the work, then uninstantiated
// generics are resolved or refused and the type is recorded. The hint is the type the context
// expects; it guides literals without a type and generic functions but converts nothing.
void Checker::rawExpr(Operand& x, Expr* e, Type* hint, bool allowGeneric) {
  // Very deep expressions carry on on a new stack instead of overflowing this one. The nested call
  // raises and lowers nestDepth for itself, so the decrement here balances the increment in this
  // condition alone.
  if (++nestDepth > kMaxNesting && base::stackLow()) {
    base::runOnFreshStack([&] { rawExpr(x, e, hint, allowGeneric); });
    nestDepth--;
    return;
  }
  // Both flags hold for this one expression. They are read and cleared before going into its
  // parts, so that an operand nested inside does not take them for its own.
  bool argument = hintIsArgument;
  hintIsArgument = false;
  bool keep = keepGenericFunc;
  keepGenericFunc = false;
  exprInternal(x, e, hint);
  if (!allowGeneric && !keep && isGenericFunc(x)) instantiateByTarget(x, e, hint, argument);
  // With allowGeneric the caller takes generic types itself, as indexExpr does when the index
  // turns out to be the type arguments.
  if (!allowGeneric && x.mode == Mode::TypeExpr && isGeneric(x.type)) {
    Expr* at = unparen(e);
    error(at->pos(), "cannot use generic type " + exprString(at) + " without instantiation");
    x.mode = Mode::Invalid;
  }
  // Recorded after the checks above, so that what is stored is the instantiated function type or
  // the invalid state, and not the generic form.
  recordType(e, x);
  nestDepth--;
}

void Checker::expr(Operand& x, Expr* e) { exprWithHint(x, e, nullptr); }

// Evaluates e where a single value is needed. Afterwards x is either such a value or invalid with
// the error reported, so callers test x.invalid() and need not look for types, built-ins or
// missing results.
void Checker::exprWithHint(Operand& x, Expr* e, Type* hint) {
  rawExpr(x, e, hint, false);
  switch (x.mode) {
    case Mode::NoValue:
      error(e->pos(), exprString(e) + " (no value) used as value");
      x.mode = Mode::Invalid;
      break;
    case Mode::BuiltinMode:
      error(e->pos(), exprString(e) + " (built-in) must be called");
      x.mode = Mode::Invalid;
      break;
    case Mode::TypeExpr:
      error(e->pos(), exprString(e) + " (type) is not an expression");
      x.mode = Mode::Invalid;
      break;
    default: break;
  }
  singleValue(x);
}

// Like expr, but lets a type through, for places where the syntax alone does not tell the two
// apart: *x may be a dereference or a pointer type, and x[i] an element or an instantiation.
void Checker::exprOrType(Operand& x, Expr* e, bool allowGeneric) {
  rawExpr(x, e, nullptr, allowGeneric);
  if (x.mode == Mode::NoValue) {
    error(e->pos(), exprString(e) + " (no value) used as value or type");
    x.mode = Mode::Invalid;
  }
  singleValue(x);
}

// Appends the operands that e provides: a call returning (int, error) gives two, both with the
// call as their expression. Other expressions give exactly one, which may be invalid, so xs still
// gets an entry after an error.
void Checker::multiExpr(std::vector<Operand>& xs, Expr* e) {
  Operand x;
  rawExpr(x, e, nullptr, false);
  if (x.mode == Mode::Value && x.type && x.type->kind == TypeKind::Tuple) {
    for (Var* v : static_cast<Tuple*>(x.type)->vars) {
      Operand y;
      y.mode = Mode::Value;
      y.expr = e;
      y.type = v->type;
      xs.push_back(y);
    }
    return;
  }
  if (x.mode == Mode::NoValue) {
    error(e->pos(), exprString(e) + " (no value) used as value");
    x.mode = Mode::Invalid;
  } else if (x.mode == Mode::TypeExpr) {
    error(e->pos(), exprString(e) + " (type) is not an expression");
    x.mode = Mode::Invalid;
  } else if (x.mode == Mode::BuiltinMode) {
    error(e->pos(), exprString(e) + " (built-in) must be called");
    x.mode = Mode::Invalid;
  }
  xs.push_back(x);
}

// Evaluates an expression whose result is not needed, usually because its context has failed
// already, so that names in it count as used and errors inside it are still found. Null is
// accepted, as for a missing slice bound. A lone _ is skipped because it cannot be read as a
// value.
void Checker::useExpr(Expr* e) {
  if (!e) return;
  Operand x;
  Expr* u = unparen(e);
  if (auto* id = as<Ident>(u); id && id->name == "_") return;
  rawExpr(x, e, nullptr, true);
}

void Checker::useExprs(const List<Expr*>& es) {
  for (Expr* e : es) useExpr(e);
}

// A single expression may supply several operands, as in f(g()) where g has more than one result.
// With two or more expressions each must be single-valued, hence the different calls.
void Checker::exprList(std::vector<Operand>& xs, const List<Expr*>& es, bool allowCommaOk) {
  (void)allowCommaOk;
  if (es.size() == 1) {
    multiExpr(xs, es[0]);
    return;
  }
  for (Expr* e : es) {
    Operand x;
    expr(x, e);
    xs.push_back(x);
  }
}

// Picks the check by the kind of node. x starts out invalid with e as its expression, so a case
// that reports an error can simply return, and the mode has to be set on success.
void Checker::exprInternal(Operand& x, Expr* e, Type* hint) {
  x.mode = Mode::Invalid;
  x.type = invalidType();
  x.expr = e;
  x.val = constant::Value();
  switch (e->kind) {
    case NodeKind::BadExpr: return;
    case NodeKind::Ident: ident(x, as<Ident>(e), nullptr, false); return;
    case NodeKind::Ellipsis: error(e->pos(), "invalid use of ..."); return;
    case NodeKind::BasicLit: {
      auto* b = as<BasicLit>(e);
      constant::LitKind k = constant::LitKind::Int;
      BasicKind t = BasicKind::UntypedInt;
      switch (b->litKind) {
        case Token::INT: break;
        case Token::FLOAT: k = constant::LitKind::Float; t = BasicKind::UntypedFloat; break;
        case Token::IMAG: k = constant::LitKind::Imag; t = BasicKind::UntypedComplex; break;
        case Token::CHAR: k = constant::LitKind::Char; t = BasicKind::UntypedRune; break;
        case Token::STRING: k = constant::LitKind::String; t = BasicKind::UntypedString; break;
        default: return;
      }
      // Bounds the digits handed to the exact arithmetic. Strings are exempt, as long ones are
      // ordinary in source code, and the message quotes the first ten characters only.
      if (b->value.size() > 10000 && k != constant::LitKind::String) {
        error(e->pos(), "excessively long constant: " + std::string(b->value.substr(0, 10)) + "... (" +
                            std::to_string(b->value.size()) + " chars)");
        return;
      }
      x.val = constant::Value::makeFromLiteral(b->value, k);
      if (x.val.isUnknown()) {
        error(e->pos(), "malformed constant: " + std::string(b->value));
        return;
      }
      x.mode = Mode::Constant;
      x.type = typ(t);
      return;
    }
    case NodeKind::FuncLit: funcLit(x, as<FuncLit>(e)); return;
    case NodeKind::CompositeLit: compositeLit(x, as<CompositeLit>(e), hint); return;
    case NodeKind::ParenExpr: {
      // Runs of parentheses are skipped without recursion.
      Expr* inner = as<ParenExpr>(e)->x;
      while (auto* p = as<ParenExpr>(inner)) inner = p->x;
      // Generic results are let through because the rawExpr call for the parentheses makes that
      // check when this one returns, with the flags it saved. The expression is then set to e, so
      // messages show the parentheses.
      if (inner) rawExpr(x, inner, hint, true);
      x.expr = e;
      return;
    }
    case NodeKind::SelectorExpr: selector(x, as<SelectorExpr>(e), nullptr, false); return;
    case NodeKind::IndexExpr: {
      auto* ix = as<IndexExpr>(e);
      indexExpr(x, e, ix->x, {ix->index}, hint);
      return;
    }
    case NodeKind::IndexListExpr: {
      auto* il = as<IndexListExpr>(e);
      std::vector<Expr*> idx(il->indices.begin(), il->indices.end());
      indexExpr(x, e, il->x, idx, hint);
      return;
    }
    case NodeKind::SliceExpr: sliceExpr(x, as<SliceExpr>(e)); return;
    case NodeKind::TypeAssertExpr: {
      auto* ta = as<TypeAssertExpr>(e);
      expr(x, ta->x);
      if (x.invalid()) return;
      // A type switch has its own handling, so the form without a type is an error when it is
      // evaluated as an expression.
      if (!ta->type) {
        error(e->pos(), "use of .(type) outside type switch");
        x.mode = Mode::Invalid;
        return;
      }
      // Comes before the interface test so that a type parameter, whose underlying type is an
      // interface, gets the message meant for it.
      if (x.type->kind == TypeKind::TypeParam) {
        error(ta->x->pos(), "invalid operation: cannot use type assertion on type parameter value " + opString(x));
        x.mode = Mode::Invalid;
        return;
      }
      if (!isInterface(x.type)) {
        error(ta->x->pos(), "invalid operation: " + opString(x) + " is not an interface");
        x.mode = Mode::Invalid;
        return;
      }
      Type* T = varType(ta->type);
      if (!isValid(T)) {
        x.mode = Mode::Invalid;
        return;
      }
      // Reports an assertion that cannot succeed but leaves x alone. The result takes type T
      // either way, so the code around it is still checked with a useful type. The CommaOk mode is
      // what permits v, ok := x.(T).
      typeAssertion(x, T, e, false);
      x.mode = Mode::CommaOk;
      x.type = T;
      x.expr = e;
      return;
    }
    case NodeKind::CallExpr: callExpr(x, as<CallExpr>(e)); return;
    case NodeKind::StarExpr: {
      auto* s = as<StarExpr>(e);
      exprOrType(x, s->x, false);
      switch (x.mode) {
        case Mode::Invalid: return;
        // Applied to a type, the star makes a pointer type and x stays a type expression.
        case Mode::TypeExpr: x.type = make<Pointer>(x.type); break;
        default: {
          if (x.isNil()) {
            error(s->x->pos(), "invalid operation: cannot indirect nil");
            x.mode = Mode::Invalid;
            return;
          }
          // The core type lets a type parameter be dereferenced when its types agree on a pointer
          // type.
          Type* ct = coreType(x.type);
          if (!ct || ct->kind != TypeKind::Pointer) {
            if (isValid(x.type))
              error(s->x->pos(), "invalid operation: cannot indirect " + opString(x));
            x.mode = Mode::Invalid;
            return;
          }
          // What a pointer points to can be addressed and assigned to, hence Variable and not
          // Value.
          x.mode = Mode::Variable;
          x.type = static_cast<Pointer*>(ct)->elem;
          // Pointers to invalid types (cgo's C.T) stay quiet.
          if (!isValid(x.type)) x.mode = Mode::Invalid;
        }
      }
      x.expr = e;
      return;
    }
    case NodeKind::UnaryExpr: unary(x, as<UnaryExpr>(e)); return;
    case NodeKind::BinaryExpr: {
      auto* b = as<BinaryExpr>(e);
      binary(x, e, b->x, b->y, b->op, b->opPos);
      return;
    }
    // Composite literals take their key:value elements apart themselves, so a pair that gets here
    // stands where none may.
    case NodeKind::KeyValueExpr:
      error(e->pos(), "no key:value expected");
      return;
    case NodeKind::ArrayType:
    case NodeKind::StructType:
    case NodeKind::FuncType:
    case NodeKind::InterfaceType:
    case NodeKind::MapType:
    case NodeKind::ChanType:
      x.mode = Mode::TypeExpr;
      x.type = typExpr(e);
      return;
    default: return;
  }
}

// The body is checked at once, in an environment of its own. The whole env is saved and put back,
// so the enclosing function gets back its signature, scope and label flag. With ignoreFuncBodies
// set only the signature is checked.
void Checker::funcLit(Operand& x, FuncLit* e) {
  Scope* scope = nullptr;
  Signature* sig = funcType(nullptr, e->type, &scope);
  if (!conf.ignoreFuncBodies && e->body) {
    Env saved = env;
    env.sig = sig;
    env.scope = scope;
    env.hasLabel = false;
    funcLitBodies++;
    stmtList(e->body->list, 0);
    funcLitBodies--;
    // The label check runs after the statements, which is when it is known whether the body has a
    // label at all.
    if (env.hasLabel) labels(e->body);
    if (!sig->results->vars.empty() && !isTerminatingList(e->body->list, "")) error(e->body->rbrace, "missing return");
    // Unused variables can be found only after the whole body has been read.
    usage(scope);
    env = saved;
  }
  x.mode = Mode::Value;
  x.type = sig;
}

// Handles & first, since it asks about the form of its operand and not its type. The other
// operators evaluate the operand, test the type and, for constants, compute the value.
void Checker::unary(Operand& x, UnaryExpr* e) {
  if (e->op == Token::AND) {
    Expr* inner = unparen(e->x);
    if (auto* cl = as<CompositeLit>(inner)) {
      rawExpr(x, e->x, nullptr, false);
      (void)cl;
    } else {
      expr(x, e->x);
    }
    if (x.invalid()) return;
    // An operand must be addressable, with one exception: &T{} is allowed although the literal
    // itself is a plain value. The test uses the unparenthesised expression, so &(T{}) passes too.
    if (x.mode != Mode::Variable && !is<CompositeLit>(inner)) {
      error(e->x->pos(), "invalid operation: cannot take address of " + opString(x));
      x.mode = Mode::Invalid;
      return;
    }
    x.mode = Mode::Value;
    x.type = make<Pointer>(x.type);
    x.expr = e;
    return;
  }
  expr(x, e->x);
  if (x.invalid()) {
    x.expr = e;
    return;
  }
  switch (e->op) {
    case Token::ARROW: {
      Chan* ch = channelFor(x, "receive from", ChanDir::SendOnly, x.expr->pos());
      if (!ch) {
        x.mode = Mode::Invalid;
        return;
      }
      // CommaOk permits v, ok := <-ch. The flag set below notes in the environment that the
      // expression contains a receive.
      x.mode = Mode::CommaOk;
      x.type = ch->elem;
      x.expr = e;
      env.hasCallOrRecv = true;
      return;
    }
    case Token::TILDE:
      error(e->pos(), std::string("cannot use ~ outside of interface or type constraint") +
                          (goTypesRelease() > 19 && isInteger(x.type) ? " (use ^ for bitwise complement)" : ""));
      x.mode = Mode::Invalid;
      return;
    default: break;
  }
  bool ok = true;
  switch (e->op) {
    case Token::ADD:
    case Token::SUB: ok = allNumeric(x.type); break;
    case Token::XOR: ok = allInteger(x.type); break;
    case Token::NOT: ok = allBoolean(x.type); break;
    default: ok = false;
  }
  if (!ok) {
    error(e->x->pos(), "invalid operation: operator " + std::string(tokenString(e->op)) + " not defined on " + opString(x));
    x.mode = Mode::Invalid;
    x.expr = e;
    return;
  }
  x.expr = e;
  if (x.mode == Mode::Constant) {
    // The complement of an unsigned constant depends on its width, so that is passed along:
    // ^uint8(1) with 8 bits is 254. Untyped and signed operands pass 0 and give -2 for ^1.
    unsigned prec = 0;
    if (isUnsigned(x.type)) prec = static_cast<unsigned>(sizeof_(x.type) * 8);
    constant::Op op = e->op == Token::ADD ? constant::Op::Pos
                      : e->op == Token::SUB ? constant::Op::Neg
                      : e->op == Token::XOR ? constant::Op::BitNot
                                            : constant::Op::Not;
    x.val = constant::unaryOp(op, x.val, prec);
    // Needed even for a simple sign: negating the int8 constant -128 gives 128, which an int8
    // cannot hold. x.expr was set to e above so that the message describes the whole operation.
    overflow(x, e->opPos);
    return;
  }
  x.mode = Mode::Value;
}

namespace {

bool isComparisonOp(Token t) {
  return t == Token::EQL || t == Token::NEQ || t == Token::LSS || t == Token::LEQ || t == Token::GTR || t == Token::GEQ;
}

// Decides whether it makes sense to convert one operand to the type of the other. When the answer
// is false both keep their types, and the caller reports mismatched types instead of a failed
// conversion.
bool mayConvert(Checker& c, const Operand& x, const Operand& y) {
  (void)c;
  auto nonTPInterface = [](Type* t) { return t && t->kind != TypeKind::TypeParam && isInterface(t); };
  // After Go 1.19 a number converts only to another number.
  if (goTypesRelease() > 19 && allNumeric(x.type) != allNumeric(y.type)) return false;
  if (nonTPInterface(x.type) || nonTPInterface(y.type)) return true;
  if (allBoolean(x.type) != allBoolean(y.type)) return false;
  if (allString(x.type) != allString(y.type)) return false;
  // Nil goes with types that have nil. This is asked before the pointer test below, which would
  // otherwise turn down p == nil.
  if (x.isNil()) return hasNil(y.type);
  if (y.isNil()) return hasNil(x.type);
  if (isPointerType(x.type) || isPointerType(y.type)) return false;
  return true;
}

}  // namespace

// Brings the operands of a binary operator to one type where one or both are untyped: in 1 + f
// with a float64 f, the 1 becomes a float64. Two typed operands are left as they are, and the
// caller compares their types.
void Checker::matchTypes(Operand& x, Operand& y) {
  if (!mayConvert(*this, x, y)) return;
  if (isUntyped(x.type) && !isUntyped(y.type)) {
    convertUntyped(x, y.type);
  } else if (isUntyped(y.type) && !isUntyped(x.type)) {
    convertUntyped(y, x.type);
  } else if (isUntyped(x.type) && isUntyped(y.type)) {
    Type* t = nullptr;
    // x moves to the larger kind first and y then follows x, so 1 + 2.5 ends with both as untyped
    // floats. If the kinds do not go together, as with a string and a number, the types stay
    // different and the caller reports it.
    if (implicitTypeAndValue(x, y.type, &t)) {
      x.type = t;
      Type* t2 = nullptr;
      if (implicitTypeAndValue(y, x.type, &t2)) y.type = t2;
    }
  }
}

// Returns an empty string when the types of t agree, with the shared underlying type in common;
// otherwise returns the reason and sets common to null. The callbacks use the comma operator to
// store the cause and return false, which ends the walk at the first conflict.
std::string Checker::commonUnderCause(Type* t, Type** common) {
  // The terms must share one underlying type; channels may differ in
  // direction where they do not conflict.
  std::string cause;
  Type* first = nullptr;
  Type* cu = nullptr;
  forEachTerm(t, [&](Type* term, bool) {
    if (!term) return cause = "no specific type", false;
    Type* u = underlying(term);
    if (!first) {
      first = term, cu = u;
      return true;
    }
    if (identical(u, cu)) return true;
    if (u->kind == TypeKind::Chan && cu->kind == TypeKind::Chan) {
      auto *a = static_cast<Chan*>(cu), *b = static_cast<Chan*>(u);
      if (!identical(a->elem, b->elem))
        return cause = "channels " + typeString(first) + " and " + typeString(term) + " have different element types", false;
      if (a->dir != ChanDir::SendRecv && b->dir != ChanDir::SendRecv && a->dir != b->dir)
        return cause = "channels " + typeString(first) + " and " + typeString(term) + " have conflicting directions", false;
      // A bidirectional channel gives way to the next one, so chan int with <-chan int yields
      // <-chan int. Later terms are then compared with the narrower direction, and messages name
      // the type it came from.
      if (a->dir == ChanDir::SendRecv) first = term, cu = u;
      return true;
    }
    cause = typeString(first) + " and " + typeString(term) + " have different underlying types";
    return false;
  });
  if (cause.empty() && !cu) cause = "no specific type";
  if (common) *common = cause.empty() ? cu : nullptr;
  return cause;
}

// Returns the channel type behind x, or null after reporting why there is none. The forbidden
// direction is the one that rules the operation out: a receive passes SendOnly. x is const, so the
// caller has to mark it invalid.
Chan* Checker::channelFor(const Operand& x, const char* what, ChanDir forbidden, Pos at) {
  const char* wrongDir = forbidden == ChanDir::SendOnly ? "send-only channel " : "receive-only channel ";
  std::string head = std::string("invalid operation: cannot ") + what + " ";
  bool param = x.type->kind == TypeKind::TypeParam;
  Type* ct = coreType(x.type);
  auto* ch = ct && ct->kind == TypeKind::Chan ? static_cast<Chan*>(ct) : nullptr;
  if (goTypesRelease() <= 19) {
    if (param && !ct) error(at, head + opString(x) + ": no core type");
    else if (!ch) error(at, head + "non-channel " + opString(x));
    else if (ch->dir == forbidden) error(at, head + wrongDir + opString(x));
    else return ch;
    return nullptr;
  }
  // Each type of the type set must be a channel that allows the operation,
  // all with one element type; the first that fails is the cause.
  std::string cause;
  // The first channel seen is the one whose element type the others must match, and it is the one
  // named in the message when they do not.
  Type* first = nullptr;
  bool any = false;
  forEachTerm(x.type, [&](Type* t, bool) {
    if (!t) return cause = "no specific channel type", false;
    any = true;
    Type* u = underlying(t);
    if (!u || u->kind != TypeKind::Chan) return cause = "non-channel " + typeString(t), false;
    if (static_cast<Chan*>(u)->dir == forbidden) return cause = wrongDir + typeString(t), false;
    if (first && !identical(static_cast<Chan*>(underlying(first))->elem, static_cast<Chan*>(u)->elem))
      return cause = "channels " + typeString(first) + " and " + typeString(t) + " have different element types", false;
    if (!first) first = t;
    return true;
  });
  if (cause.empty() && !any) cause = "no specific channel type";
  if (cause.empty() && !ch) cause = "no specific channel type";
  if (cause.empty()) return ch;
  error(at, param ? head + opString(x) + ": " + cause : head + cause + " " + opString(x));
  return nullptr;
}

// Checks x op y and leaves the result in x. First one operand must be assignable to the type of
// the other, then both types must support the operator. With switchCase set, x is the case
// expression and y the value switched on, which changes the message only.
void Checker::comparison(Operand& x, Operand& y, Token op, bool switchCase) {
  // What a type offers for comparison, for the error's cause.
  auto kindString = [](Type* t) -> std::string {
    // A type parameter is looked at as itself, since its underlying type would make it read as an
    // interface.
    Type* u = t->kind == TypeKind::TypeParam ? t : underlying(t);
    switch (u->kind) {
      case TypeKind::Array: return "array";
      case TypeKind::Slice: return "slice";
      case TypeKind::Struct: return "struct";
      case TypeKind::Pointer: return "pointer";
      case TypeKind::Signature: return "func";
      case TypeKind::Interface: return "interface";
      case TypeKind::TypeParam: return "type parameter";
      case TypeKind::Map: return "map";
      case TypeKind::Chan: return "chan";
      default: return typeString(t);
    }
  };
  bool later = goTypesRelease() > 19;
  auto incomparableCause = [&](Type* t) -> std::string {
    Type* u = underlying(t);
    if (u && (u->kind == TypeKind::Slice || u->kind == TypeKind::Map || u->kind == TypeKind::Signature))
      return kindString(t) + " can only be compared to nil";
    // What makes it incomparable: a type set, a field, an element.
    if (t->kind == TypeKind::TypeParam) {
      Type* b = static_cast<TypeParam*>(t)->bound;
      u = b ? underlying(b) : nullptr;
      if (u && u->kind == TypeKind::Interface) {
        const TypeSet* ts = typeSetOf(static_cast<Interface*>(u));
        if (!ts->allTypes && ts->terms.empty()) return "empty type set";
      }
      return "incomparable types in type set";
    }
    if (u && u->kind == TypeKind::Struct) {
      // Names the first field that cannot be compared, as that is what makes the struct
      // incomparable.
      for (Var* f : static_cast<Struct*>(u)->fields)
        if (!comparable(f->type, true)) return "struct containing " + typeString(f->type) + " cannot be compared";
    }
    if (u && u->kind == TypeKind::Array) return typeString(later ? t : u) + " cannot be compared";
    return "operator " + std::string(tokenString(op)) + " not defined on " + kindString(t);
  };
  // An invalid type was reported earlier, so the result just becomes invalid without another
  // message.
  if (!isValid(x.type) || !isValid(y.type)) {
    x.mode = Mode::Invalid;
    return;
  }
  std::string cause;
  Operand* errOp = &x;
  bool ok = false;
  bool mismatch = false;
  // One direction is enough. An interface value and a value of a type implementing it can be
  // compared, though the interface is not assignable to that type.
  bool xok = assignableTo(x, y.type, nullptr), yok = assignableTo(y, x.type, nullptr);
  if (xok || yok) {
    if (op == Token::EQL || op == Token::NEQ) {
      if (x.isNil() || y.isNil()) {
        // The other side must have nil; only the second operand tells.
        Type* t = x.isNil() ? y.type : x.type;
        ok = hasNil(t);
        if (!ok) {
          errOp = &y;
          cause = "operator " + std::string(tokenString(op)) + " not defined on " + kindString(y.type);
        }
      } else if (!comparable(x.type, true)) {
        cause = incomparableCause(x.type);
      } else if (!comparable(y.type, true)) {
        errOp = &y;
        cause = incomparableCause(y.type);
      } else {
        ok = true;
      }
    } else {
      // Ordering is stricter than equality: structs and pointers may be compared with == but not
      // with <.
      if (!allOrdered(x.type)) {
        cause = "operator " + std::string(tokenString(op)) + " not defined on " + kindString(x.type);
      } else if (!allOrdered(y.type)) {
        errOp = &y;
        cause = "operator " + std::string(tokenString(op)) + " not defined on " + kindString(y.type);
      } else {
        ok = true;
      }
      // A type parameter is named with the operator it cannot take.
      if (!ok && (x.type->kind == TypeKind::TypeParam || y.type->kind == TypeKind::TypeParam)) {
        errOp = x.type->kind == TypeKind::TypeParam ? &x : &y;
        cause = "type parameter " + typeString(errOp->type) + (later ? " cannot use operator " : " is not comparable with ") +
                std::string(tokenString(op));
      }
    }
  } else {
    mismatch = true;
  }
  if (!ok) {
    std::string what = exprString(x.expr) + " " + std::string(tokenString(op)) + " " + exprString(y.expr);
    // Later releases than Go 1.19 put a mismatch at the second operand and
    // drop "cannot compare".
    if (mismatch && later) errOp = &y;
    if (mismatch) cause = "mismatched types " + typeString(x.type) + " and " + typeString(y.type);
    std::string head = later ? "invalid operation: " : "invalid operation: cannot compare ";
    if (switchCase)
      error(x.expr->pos(), "invalid case " + exprString(x.expr) + " in switch on " + exprString(y.expr) + " (" + cause + ")");
    else
      error(errOp->expr->pos(), head + what + " (" + cause + ")");
    x.mode = Mode::Invalid;
    return;
  }
  // Two constants give a constant result, so 1 < 2 is the constant true and can be used in further
  // constant expressions.
  if (x.mode == Mode::Constant && y.mode == Mode::Constant) {
    x.val = constant::Value::makeBool(constant::compare(x.val, constOp(op), y.val));
  } else {
    // The operands take their final types now, untyped ones their default
    // type, and with it the shifts inside them.
    if (isUntyped(x.type)) untypedShiftsTo(x, defaultType(x.type));
    if (isUntyped(y.type)) untypedShiftsTo(y, defaultType(y.type));
    x.mode = Mode::Value;
    x.val = constant::Value();
  }
  // The result is untyped, so it can be assigned to a variable of a named boolean type without
  // conversion.
  x.type = typ(BasicKind::UntypedBool);
}

// The type of the result comes from x alone, and the count in y may have another integer type. Two
// constants are folded; an untyped constant shifted by a variable is put down in untypedShifts for
// later; the rest become plain values of the type of x.
void Checker::shift(Operand& x, Operand& y, Expr* e, Token op) {
  (void)e;
  constant::Value xval;
  if (x.mode == Mode::Constant) xval = constant::toInt(x.val);
  // An untyped constant counts by its value, so 1.0 << 3 is allowed and gives 8, while 1.5 << 3 is
  // refused.
  if (allInteger(x.type) || (isUntyped(x.type) && xval.kind() == constant::Kind::Int)) {
  } else {
    error(x.expr->pos(), "invalid operation: shifted operand " + opString(x) + " must be integer");
    x.mode = Mode::Invalid;
    return;
  }
  constant::Value yval;
  // Kept because y may take the type uint below, and the message about a bad count should show it
  // as written.
  Operand yorig = y;
  if (y.mode == Mode::Constant) {
    yval = constant::toInt(y.val);
    if (yval.kind() == constant::Kind::Int && yval.sign() < 0) {
      error(y.expr->pos(), "invalid operation: negative shift count " + opString(y));
      x.mode = Mode::Invalid;
      return;
    }
    if (isUntyped(y.type)) {
      if (yval.kind() != constant::Kind::Int) {
        // A count that is no integer says why it does not fit a uint.
        representable(y, asBasic(typ(BasicKind::Uint)));
        if (y.invalid()) {
          x.mode = Mode::Invalid;
          return;
        }
      }
      // An untyped constant count is treated as a uint from here on, in its integer form, so 2.0
      // works as 2.
      y.type = typ(BasicKind::Uint);
      y.val = yval;
    }
  } else if (isUntyped(y.type)) {
    convertUntyped(y, typ(BasicKind::Uint));
    if (y.invalid()) {
      x.mode = Mode::Invalid;
      return;
    }
  }
  // After Go 1.19 a constant count of any type counts by its value.
  bool constCount = goTypesRelease() > 19 && y.mode == Mode::Constant && yval.kind() == constant::Kind::Int;
  if (!y.invalid() && !constCount && !allInteger(y.type)) {
    error(y.expr->pos(), "invalid operation: shift count " + opString(y) + " must be integer");
    x.mode = Mode::Invalid;
    return;
  }
  if (x.mode == Mode::Constant) {
    if (y.mode == Mode::Constant) {
      // An unknown value was reported where it arose; the result stays unknown and no further
      // error is raised.
      if (x.val.isUnknown() || y.val.isUnknown()) {
        x.val = constant::Value();
        return;
      }
      bool exact = false;
      uint64_t s = yval.uint64Val(&exact);
      const uint64_t shiftBound = 1023 - 1 + 52;
      // Limits the size of the computed number: a count of 1074 passes and 1075 does not. Passing
      // here does not mean the result is accepted, as an untyped 1 << 600 is 601 bits long and is
      // turned down by overflow.
      if (!exact || s > shiftBound) {
        error(y.expr->pos(), "invalid operation: invalid shift count " + opString(yorig));
        x.mode = Mode::Invalid;
        return;
      }
      // The shift makes an integer of an untyped float, so 1.0 << 3 is an untyped int. A rune
      // constant keeps its kind.
      if (isUntyped(x.type) && x.type != typ(BasicKind::UntypedRune)) x.type = typ(BasicKind::UntypedInt);
      x.val = constant::shift(xval, constOp(op), static_cast<unsigned>(s));
      auto* b = as<BinaryExpr>(e);
      // overflow finds the operator through x.expr, so the shift expression has to be in place
      // before the call.
      if (b) x.expr = e;
      overflow(x, b ? b->opPos : NoPos);
      return;
    }
    if (isUntyped(x.type)) {
      // A non-constant shift of an untyped constant: the value becomes an
      // untyped integer whose final type the context decides.
      // It keeps the constant's kind: 1.0 << s becomes a float64 where
      // nothing else types it, and fails there.
      untypedShifts.insert(e);
      x.mode = Mode::Value;
      if (x.type != typ(BasicKind::UntypedFloat) && x.type != typ(BasicKind::UntypedComplex))
        x.type = typ(BasicKind::UntypedInt);
      x.val = constant::Value();
      return;
    }
  }
  x.mode = Mode::Value;
  x.val = constant::Value();
}

void Checker::binary(Operand& x, Expr* e, Expr* lhs, Expr* rhs, Token op, Pos opPos) {
  // Long left-nested chains (a + b + c + ...) are folded iteratively, so
  // generated tables of thousands of terms need no deep recursion.
  std::vector<BinaryExpr*> spine;
  Expr* leftmost = lhs;
  while (auto* b = as<BinaryExpr>(leftmost)) {
    spine.push_back(b);
    leftmost = b->x;
  }
  expr(x, leftmost);
  // The spine was collected from the outside in and is folded in reverse. For a + b + c + d it
  // holds (a + b) + c and then a + b, so a + b is computed first, c is added next, and d is added
  // after the loop.
  for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
    Operand y;
    expr(y, (*it)->y);
    binaryOperands(x, y, *it, (*it)->op, (*it)->opPos);
  }
  Operand y;
  expr(y, rhs);
  binaryOperands(x, y, e, op, opPos);
}

// Applies op to two evaluated operands and leaves the result in x. e is null when there is no
// binary expression, and the message about mismatched types then uses opAssignText if it is set.
// The order matters: shifts go first, then the operand types are matched, then comparisons split
// off.
void Checker::binaryOperands(Operand& x, Operand& y, Expr* e, Token op, Pos opPos) {
  if (x.invalid()) return;
  if (y.invalid()) {
    x.mode = Mode::Invalid;
    // The result points at the operand that failed, since x itself was fine.
    x.expr = y.expr;
    return;
  }
  // Shifts must not reach matchTypes, because their operands need not agree in type.
  if (op == Token::SHL || op == Token::SHR) {
    shift(x, y, e, op);
    x.expr = e ? e : x.expr;
    return;
  }
  matchTypes(x, y);
  if (x.invalid()) return;
  if (y.invalid()) {
    x.mode = Mode::Invalid;
    return;
  }
  if (isComparisonOp(op)) {
    comparison(x, y, op);
    if (e) x.expr = e;
    return;
  }
  // After matching, the types must be the same. Go does not mix typed numbers, so an int32 plus an
  // int64 ends here.
  if (!identical(x.type, y.type)) {
    if (isValid(x.type) && isValid(y.type)) {
      std::string what = e ? exprString(e) : !opAssignText.empty() ? opAssignText : exprString(x.expr);
      error(x.expr->pos(), "invalid operation: " + what + " (mismatched types " + typeString(x.type) + " and " +
                               typeString(y.type) + ")");
    }
    x.mode = Mode::Invalid;
    return;
  }
  bool ok = true;
  switch (op) {
    case Token::ADD: ok = allNumericOrString(x.type); break;
    case Token::SUB:
    case Token::MUL:
    case Token::QUO: ok = allNumeric(x.type); break;
    case Token::REM:
    case Token::AND:
    case Token::OR:
    case Token::XOR:
    case Token::AND_NOT: ok = allInteger(x.type); break;
    case Token::LAND:
    case Token::LOR: ok = allBoolean(x.type); break;
    default: ok = false;
  }
  if (!ok) {
    error(x.expr->pos(), "invalid operation: operator " + std::string(tokenString(op)) + " not defined on " + opString(x));
    x.mode = Mode::Invalid;
    return;
  }
  // Dividing an integer by a constant zero is an error even if the dividend is a variable. A float
  // variable divided by zero is let through, while for constants zero is refused whatever the
  // numeric type.
  if ((op == Token::QUO || op == Token::REM) && (x.mode == Mode::Constant || allInteger(x.type)) &&
      y.mode == Mode::Constant && y.val.sign() == 0) {
    error(y.expr->pos(), "invalid operation: division by zero");
    x.mode = Mode::Invalid;
    return;
  }
  if (op == Token::QUO && x.mode == Mode::Constant && y.mode == Mode::Constant && isComplex(x.type) &&
      y.val.sign() == 0) {
    error(y.expr->pos(), "invalid operation: division by zero");
    x.mode = Mode::Invalid;
    return;
  }
  if (x.mode == Mode::Constant && y.mode == Mode::Constant) {
    constant::Op cop = constOp(op);
    // Integer constants divide without remainder: 7 / 2 is 3. In 7 / 2.0 matchTypes has made both
    // operands untyped floats, so the ordinary division is kept and gives 3.5.
    if (op == Token::QUO && isInteger(x.type)) cop = constant::Op::QuoInt;
    x.val = constant::binaryOp(x.val, cop, y.val);
    // Set before overflow, which takes the name of the operation from x.expr.
    if (e) x.expr = e;
    overflow(x, opPos);
    return;
  }
  x.mode = Mode::Value;
  x.val = constant::Value();
  if (e) x.expr = e;
}

// ---- index and slice expressions

bool Checker::index(Expr* e, int64_t max, int64_t* val) {
  *val = -1;
  Operand x;
  expr(x, e);
  if (x.invalid()) return false;
  // Untyped constants are made ints first, so a[2.0] is accepted and a[1.5] is reported as
  // truncated.
  convertUntyped(x, typ(BasicKind::Int));
  if (x.invalid()) return false;
  if (!allInteger(x.type)) {
    error(e->pos(), "invalid argument: index " + opString(x) + " must be integer");
    return false;
  }
  if (x.mode == Mode::Constant) {
    if (x.val.sign() < 0) {
      error(e->pos(), "invalid argument: index " + opString(x) + " must not be negative");
      return false;
    }
    bool exact = false;
    int64_t v = constant::toInt(x.val).int64Val(&exact);
    // For an array of length 3 the indices 0 to 2 pass and 3 is refused. A number too large for 64
    // bits fails whatever the length.
    if (!exact || (max >= 0 && v >= max)) {
      error(e->pos(), "invalid argument: index " + exprString(x.expr) + " out of bounds [0:" + std::to_string(max) + "]");
      return false;
    }
    *val = v;
  }
  return true;
}

// The brackets may mean three things, told apart once the operand is known: type arguments for a
// generic type, type arguments for a generic function, or an index into a value.
void Checker::indexExpr(Operand& x, Expr* e, Expr* xexpr, const std::vector<Expr*>& indices, Type* hint) {
  (void)hint;
  exprOrType(x, xexpr, true);
  if (!x.invalid() && x.mode != Mode::TypeExpr && incompleteCycle(x.type, true)) x.mode = Mode::Invalid;
  if (x.invalid()) {
    // The indices are still evaluated, so that the names in them count as used and their own
    // errors appear.
    for (Expr* i : indices) useExpr(i);
    return;
  }
  if (x.mode == Mode::TypeExpr) {
    if (isValid(x.type) && !isGeneric(x.type)) {
      error(x.expr->pos(), "invalid operation: " + exprString(e) + " (" + typeString(x.type) + " is not a generic type)");
      x.mode = Mode::Invalid;
      return;
    }
    x.type = instantiatedType(xexpr, indices, nullptr);
    x.expr = e;
    if (!isValid(x.type)) x.mode = Mode::Invalid;
    return;
  }
  if (x.mode == Mode::Value && x.type->kind == TypeKind::Signature &&
      !static_cast<Signature*>(x.type)->tparams.empty()) {
    funcInst(x, e, xexpr, indices, hint);
    return;
  }
  // Several indices make sense for type arguments alone, and those cases have returned by now.
  if (indices.size() != 1) {
    error(indices.size() > 1 ? indices[1]->pos() : e->pos(), "invalid operation: more than one index");
    x.mode = Mode::Invalid;
    return;
  }
  Expr* ie = indices[0];
  bool valid = false;
  int64_t length = -1;
  Type* ct = x.type->kind == TypeKind::TypeParam ? nullptr : underlying(x.type);
  if (x.type->kind == TypeKind::TypeParam) {
    // All types of the set must index alike.
    Type* elem = nullptr;
    bool isMap = false;
    Type* key = nullptr;
    bool ok = forEachTerm(x.type, [&](Type* t, bool) {
      if (!t) return false;
      Type* u = underlying(t);
      Type* el = nullptr;
      switch (u->kind) {
        case TypeKind::Basic:
          // Of the basic types only strings can be indexed, and their elements are bytes.
          if (!isString(u)) return false;
          el = universeByte;
          break;
        case TypeKind::Array: el = static_cast<Array*>(u)->elem; break;
        case TypeKind::Slice: el = static_cast<Slice*>(u)->elem; break;
        case TypeKind::Pointer: {
          Type* pu = underlying(static_cast<Pointer*>(u)->elem);
          if (pu->kind != TypeKind::Array) return false;
          el = static_cast<Array*>(pu)->elem;
          break;
        }
        case TypeKind::Map:
          isMap = true;
          key = static_cast<Map*>(u)->key;
          el = static_cast<Map*>(u)->elem;
          break;
        default: return false;
      }
      // The result needs one element type, so a set holding []int and [4]int will do, while []int
      // with []string will not.
      if (elem && !identical(elem, el)) return false;
      elem = el;
      return true;
    });
    if (ok && elem) {
      if (isMap) {
        Operand k;
        expr(k, ie);
        assignment(k, key, "map index");
        x.mode = Mode::MapIndex;
      } else {
        int64_t v;
        index(ie, -1, &v);
        x.mode = Mode::Variable;
      }
      x.type = elem;
      x.expr = e;
      return;
    }
    ct = nullptr;
  }
  if (ct) {
    switch (ct->kind) {
      case TypeKind::Basic:
        if (isString(ct)) {
          valid = true;
          // The length of a constant string is known, so "abc"[5] can be refused. The result is
          // still a plain byte value, neither constant nor addressable.
          if (x.mode == Mode::Constant) length = static_cast<int64_t>(x.val.stringVal().size());
          x.mode = Mode::Value;
          x.type = universeByte;
        }
        break;
      case TypeKind::Array:
        valid = true;
        length = static_cast<Array*>(ct)->len;
        // An element is addressable if the array is: a[0] of a variable can be assigned to, while
        // f()[0] of a returned array cannot.
        if (x.mode != Mode::Variable) x.mode = Mode::Value;
        x.type = static_cast<Array*>(ct)->elem;
        break;
      case TypeKind::Pointer: {
        Type* pu = underlying(static_cast<Pointer*>(ct)->elem);
        if (pu && pu->kind == TypeKind::Array) {
          valid = true;
          length = static_cast<Array*>(pu)->len;
          // Through a pointer the element is addressable whatever kind of operand the pointer
          // itself was.
          x.mode = Mode::Variable;
          x.type = static_cast<Array*>(pu)->elem;
        }
        break;
      }
      case TypeKind::Slice:
        valid = true;
        x.mode = Mode::Variable;
        x.type = static_cast<Slice*>(ct)->elem;
        break;
      // A map key is checked as an assignment to the key type instead of as an integer index,
      // hence the early return. The MapIndex mode keeps the element distinct from a variable, so
      // unary refuses to take its address.
      case TypeKind::Map: {
        auto* m = static_cast<Map*>(ct);
        Operand k;
        exprWithHint(k, ie, m->key);
        assignment(k, m->key, "map index");
        x.mode = Mode::MapIndex;
        x.type = m->elem;
        x.expr = e;
        return;
      }
      default: break;
    }
  }
  if (!valid) {
    error(x.expr->pos(), std::string(goTypesRelease() > 19 ? "" : "invalid operation: ") + "cannot index " + opString(x));
    x.mode = Mode::Invalid;
    return;
  }
  int64_t v;
  // The result of index is not needed: the element type is known even if the index is wrong, and x
  // stays usable for the code around it.
  index(ie, length, &v);
  x.expr = e;
}

namespace {
// Go 1.19's go/types calls a bad slice expression an invalid operation.
std::string sliceHead() { return goTypesRelease() > 19 ? "cannot slice " : "invalid operation: cannot slice "; }
}  // namespace

// Checks that x can be sliced, works out the result type, then tests the bounds against the
// length, if known, and against one another. A bad bound is reported, but x remains a valid slice.
void Checker::sliceExpr(Operand& x, SliceExpr* e) {
  expr(x, e->x);
  if (!x.invalid() && incompleteCycle(x.type, true)) x.mode = Mode::Invalid;
  if (x.invalid()) {
    useExpr(e->low);
    useExpr(e->high);
    useExpr(e->max);
    return;
  }
  bool valid = false;
  int64_t length = -1;
  Type* ct = coreString(x.type);
  if (ct) {
    switch (ct->kind) {
      case TypeKind::Basic:
        if (isString(ct)) {
          // A full slice expression sets a capacity, which strings do not have.
          if (e->slice3) {
            error(e->max ? e->max->pos() : e->pos(), "invalid operation: 3-index slice of string");
            x.mode = Mode::Invalid;
            return;
          }
          valid = true;
          if (x.mode == Mode::Constant) length = static_cast<int64_t>(x.val.stringVal().size());
          // Slicing an untyped constant string gives an ordinary string, while a named string type
          // is kept.
          if (isUntyped(x.type)) x.type = typ(BasicKind::String);
        }
        break;
      case TypeKind::Array:
        valid = true;
        length = static_cast<Array*>(ct)->len;
        // The slice will refer to the memory of the array, so the array must be a variable; an
        // array returned from a function cannot be sliced directly. Through a pointer, below, this
        // holds without a test.
        if (x.mode != Mode::Variable) {
          if (goTypesRelease() > 19) error(x.expr->pos(), "cannot slice unaddressable value " + opString(x));
          else error(x.expr->pos(), sliceHead() + opString(x) + " (value not addressable)");
          x.mode = Mode::Invalid;
          return;
        }
        x.type = make<Slice>(static_cast<Array*>(ct)->elem);
        break;
      case TypeKind::Pointer: {
        Type* pu = underlying(static_cast<Pointer*>(ct)->elem);
        if (pu && pu->kind == TypeKind::Array) {
          valid = true;
          length = static_cast<Array*>(pu)->len;
          x.type = make<Slice>(static_cast<Array*>(pu)->elem);
        }
        break;
      }
      // x keeps its type, so slicing a named slice type gives that named type again.
      case TypeKind::Slice: valid = true; break;
      default: break;
    }
  }
  if (!valid) {
    error(x.expr->pos(), sliceHead() + opString(x));
    x.mode = Mode::Invalid;
    return;
  }
  x.mode = Mode::Value;
  x.expr = e;
  int64_t prev = -1;
  for (Expr* i : {e->low, e->high, e->max}) {
    if (!i) continue;
    int64_t v = -1;
    // A bound may equal the length, unlike an index: with length 3 the call passes 4 as the limit,
    // so s[3:3] is accepted and 4 is refused.
    index(i, length >= 0 ? length + 1 : -1, &v);
    if (v >= 0) {
      // Compares constant bounds only, each with the last constant one before it. In s[5:i:3] the
      // variable i is passed over and 3 < 5 is reported.
      if (prev >= 0 && v < prev) error(i->pos(), "invalid slice indices: " + std::to_string(v) + " < " + std::to_string(prev));
      prev = v;
    }
  }
}

// ---- literals

void Checker::useLiteralElements(CompositeLit* e) {
  // Keys may name struct fields of a type we do not know; elements whose
  // type was elided cannot be typed either. Only the rest is evaluated.
  for (Expr* el : e->elts) {
    Expr* v = el;
    if (auto* kv = as<KeyValueExpr>(el)) v = kv->value;
    if (auto* cl = as<CompositeLit>(v); cl && !cl->type) continue;
    useExpr(v);
  }
}

// Two types are tracked: typ0 is the type of the literal as a whole, and base is the one its
// elements are checked against. They differ when the type comes from a pointer hint, as in
// []*T{{...}}, where the inner literal has type *T but is filled in like a T. x arrives invalid,
// so the early returns leave it so.
void Checker::compositeLit(Operand& x, CompositeLit* e, Type* hint) {
  Type* typ0 = nullptr;
  Type* base = nullptr;
  if (e->type) {
    // For [...]T the length is not known yet. The array gets -1 as a mark, and the real length is
    // filled in once the elements have been counted.
    if (auto* at = as<ArrayType>(e->type); at && at->len && is<Ellipsis>(at->len)) {
      Type* elem = varType(at->elt);
      typ0 = make<Array>(elem, -1);
      base = typ0;
    } else {
      typ0 = typExpr(e->type);
      base = typ0;
    }
  } else if (hint) {
    typ0 = hint;
    Type* ch = coreType(hint);
    bool isPtr = false;
    base = ch ? deref(ch, &isPtr) : hint;
  } else {
    error(e->pos(), "invalid composite literal type: missing type");
    useExprs(e->elts);
    return;
  }
  // The named type is still being worked out and has no structure yet, so the elements cannot be
  // checked against it. They are evaluated for their own sake only.
  if (base && base->kind == TypeKind::Named && static_cast<Named*>(base)->resolving &&
      !static_cast<Named*>(base)->underlying) {
    if (goTypesRelease() > 19) {
      cycleError(static_cast<Named*>(base)->obj);
    } else {
      error(e->pos(), "illegal cycle in type declaration");
    }
    useExprs(e->elts);
    return;
  }
  Type* u = coreType(base);
  if (!isValid(base) || !u || !isValid(u)) {
    if (isValid(base) && u && isValid(u)) error(e->pos(), "invalid composite literal type " + typeString(typ0));
    useLiteralElements(e);
    x.mode = Mode::Invalid;
    return;
  }
  switch (u->kind) {
    case TypeKind::Struct: {
      auto* s = static_cast<Struct*>(u);
      // T{} is the zero value and needs no fields, so the check for too few values must not see
      // it.
      if (e->elts.empty()) break;
      // The first element decides which form the literal has; elements of the other form are then
      // reported one by one.
      if (is<KeyValueExpr>(e->elts[0])) {
        std::vector<bool> seen(s->fields.size());
        for (Expr* el : e->elts) {
          auto* kv = as<KeyValueExpr>(el);
          if (!kv) {
            error(el->pos(), "mixture of field:value and value elements in struct literal");
            continue;
          }
          auto* key = as<Ident>(kv->key);
          if (!key) {
            error(kv->pos(), "invalid field name " + exprString(kv->key) + " in struct literal");
            // The field is unknown, but the value is still evaluated so that its names count as
            // used.
            useExpr(kv->value);
            continue;
          }
          int idx = -1;
          for (size_t i = 0; i < s->fields.size(); i++)
            if (sameId(s->fields[i], pkg, key->name)) idx = static_cast<int>(i);
          if (idx < 0) {
            if (goTypesRelease() > 19)
              error(kv->key->pos(), lookupWhy(base, false, key->name, s));
            else
              error(kv->key->pos(), "unknown field " + std::string(key->name) + " in struct literal");
            useExpr(kv->value);
            continue;
          }
          Var* f = s->fields[idx];
          recordUse(key, f);
          if (seen[idx]) error(kv->pos(), "duplicate field name " + std::string(key->name) + " in struct literal");
          seen[idx] = true;
          Operand v;
          exprWithHint(v, kv->value, f->type);
          assignment(v, f->type, "struct literal");
        }
      } else {
        size_t i = 0;
        for (Expr* el : e->elts) {
          if (auto* kv = as<KeyValueExpr>(el)) {
            error(kv->pos(), "mixture of field:value and value elements in struct literal");
            useExpr(kv->value);
            continue;
          }
          Operand v;
          // Reported once, for the first surplus value, and the rest is not looked at.
          if (i >= s->fields.size()) {
            expr(v, el);
            error(v.expr->pos(), goTypesRelease() > 19 ? "too many values in struct literal of type " + typeString(base)
                                                       : "too many values in " + typeString(base) + "{…}");
            break;
          }
          Var* f = s->fields[i];
          exprWithHint(v, el, f->type);
          // Without keys a literal also sets unexported fields, which another package may not do.
          // The comparison of paths lets two package objects with the same path count as one
          // package.
          if (!f->exported() && f->pkg != pkg && !(f->pkg && f->pkg->path == pkg->path)) {
            error(v.expr->pos(), "implicit assignment to unexported field " + std::string(f->name) + " in " +
                                     (goTypesRelease() > 19 ? "struct literal of type " + typeString(base)
                                                            : typeString(base) + " literal"));
          }
          assignment(v, f->type, "struct literal");
          i++;
        }
        // The second test holds only if each element was taken as a value, so a literal already
        // reported for mixing forms or for too many values gets no second error. Two plain values
        // for three fields give i = 2 and are reported at the closing brace.
        if (i < s->fields.size() && i == e->elts.size()) {
          error(e->rbrace, goTypesRelease() > 19 ? "too few values in struct literal of type " + typeString(base)
                                              : "too few values in " + exprString(e->type) + "{…}");
        }
      }
      break;
    }
    case TypeKind::Array:
    case TypeKind::Slice: {
      Type* elem = u->kind == TypeKind::Array ? static_cast<Array*>(u)->elem : static_cast<Slice*>(u)->elem;
      int64_t length = u->kind == TypeKind::Array ? static_cast<Array*>(u)->len : -1;
      // idx is the index of the next element and max is one past the highest used. In
      // [...]string{2: "a", "b", 0: "c"} the elements go to 2, 3 and 0, so max ends at 4, which
      // becomes the length.
      int64_t idx = 0, max = 0;
      std::unordered_set<int64_t> seen;  // the indices given so far
      for (Expr* el : e->elts) {
        Expr* ve = el;
        bool valid = false;
        if (auto* kv = as<KeyValueExpr>(el)) {
          int64_t v = -1;
          if (index(kv->key, length, &v)) {
            // index also succeeds for a variable, with -1 as the value, but the position of an
            // element has to be a constant.
            if (v >= 0) idx = v, valid = true;
            else error(kv->key->pos(), "index " + exprString(kv->key) + " must be integer constant");
          }
          ve = kv->value;
        } else if (length >= 0 && idx >= length) {
          error(el->pos(), "index " + std::to_string(idx) + " is out of bounds (>= " + std::to_string(length) + ")");
        } else {
          valid = true;
        }
        // A position with an error of its own is left out of the set, so it does not cause a
        // duplicate message as well.
        if (valid && !seen.insert(idx).second)
          error(el->pos(), "duplicate index " + std::to_string(idx) + " in array or slice literal");
        idx++;
        if (idx > max) max = idx;
        Operand v;
        // The element type goes along as the hint, which is what allows inner literals to omit
        // theirs, as in [][]int{{1}, {2}}.
        exprWithHint(v, ve, elem);
        assignment(v, elem, "array or slice literal");
      }
      // Fills in the array created above for [...]T, which typ0 refers to as well, so the type of
      // the literal gets its length here. It has to wait until the last element has been seen.
      if (u->kind == TypeKind::Array && static_cast<Array*>(u)->len < 0 && e->type) static_cast<Array*>(u)->len = max;
      break;
    }
    case TypeKind::Map: {
      auto* m = static_cast<Map*>(u);
      std::unordered_set<std::string> seenKeys;
      for (Expr* el : e->elts) {
        auto* kv = as<KeyValueExpr>(el);
        if (!kv) {
          error(el->pos(), "missing key in map literal");
          useExpr(el);
          continue;
        }
        Operand k;
        exprWithHint(k, kv->key, m->key);
        assignment(k, m->key, "map literal");
        // A key that failed leaves its value unchecked, as go/types does.
        if (k.invalid()) continue;
        // Only constants can be compared at this point. The assignment above has converted them to
        // the key type, so 1 and 1.0 as keys of type float64 are found to be the same.
        if (k.mode == Mode::Constant) {
          // Keys of an interface type are the same only with the same type.
          std::string key = k.val.exactString();
          if (isInterface(m->key)) key += "|" + typeString(k.type);
          if (!seenKeys.insert(key).second) error(k.expr->pos(), "duplicate key " + k.val.toString() + " in map literal");
        }
        Operand v;
        exprWithHint(v, kv->value, m->elem);
        assignment(v, m->elem, "map literal");
      }
      break;
    }
    default:
      error(e->pos(), "invalid composite literal type " + typeString(typ0));
      useLiteralElements(e);
      x.mode = Mode::Invalid;
      return;
  }
  // The literal is a plain value and not a variable; unary makes its own exception to allow &T{}.
  x.mode = Mode::Value;
  x.type = typ0;
}

// Reports an assertion from the interface type of x to T that can never succeed because T lacks a
// method. It changes neither x nor the result, so the caller goes on as usual. An interface T is
// passed over, since the value inside x may have the methods that T asks for.
void Checker::typeAssertion(Operand& x, Type* T, Expr* e, bool typeSwitch) {
  (void)typeSwitch;
  if (isInterface(T) && T->kind != TypeKind::TypeParam) return;
  Type* xu = underlying(x.type);
  if (!xu || xu->kind != TypeKind::Interface) return;
  bool wrong = false, ptr = false;
  Func* alt = nullptr;
  Func* m = missingMethod(T, static_cast<Interface*>(xu), &wrong, &ptr, &alt);
  if (!m) return;
  std::string cause = wrong ? "(wrong type for method " + std::string(m->name) + ")" : "(missing method " + std::string(m->name) + ")";
  // Replaces the cause chosen above, because a method that exists with a pointer receiver says
  // more than one that is missing.
  if (ptr) cause = "(method " + std::string(m->name) + " has pointer receiver)";
  auto* ta = as<TypeAssertExpr>(e);
  // The error stands at the operand of an assertion; if e is some other expression, it stands at e
  // itself.
  error(ta ? ta->x->pos() : e->pos(), "impossible type assertion: " + exprString(e) + "\n\t" + typeString(T) +
                                             " does not implement " + typeString(x.type) + " " + cause);
}

}  // namespace gotypes
