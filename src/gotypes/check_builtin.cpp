// Built-in functions and the sizes of types (amd64: 8-byte words).
#include "gotypes/check_internal.h"

namespace gotypes {

namespace {

// Gives the name for diagnostics. The functions of package unsafe come without their qualifier, so
// messages that want "unsafe." add it themselves.
const char* builtinName(BuiltinId id) {
  switch (id) {
    case BuiltinId::Append: return "append";
    case BuiltinId::Cap: return "cap";
    case BuiltinId::Clear: return "clear";
    case BuiltinId::Close: return "close";
    case BuiltinId::Complex: return "complex";
    case BuiltinId::Copy: return "copy";
    case BuiltinId::Delete: return "delete";
    case BuiltinId::Imag: return "imag";
    case BuiltinId::Len: return "len";
    case BuiltinId::Make: return "make";
    case BuiltinId::Max: return "max";
    case BuiltinId::Min: return "min";
    case BuiltinId::New: return "new";
    case BuiltinId::Panic: return "panic";
    case BuiltinId::Print: return "print";
    case BuiltinId::Println: return "println";
    case BuiltinId::Real: return "real";
    case BuiltinId::Recover: return "recover";
    case BuiltinId::Add: return "Add";
    case BuiltinId::Alignof: return "Alignof";
    case BuiltinId::Offsetof: return "Offsetof";
    case BuiltinId::Sizeof: return "Sizeof";
    case BuiltinId::Slice: return "Slice";
    case BuiltinId::String: return "String";
    case BuiltinId::StringData: return "StringData";
    case BuiltinId::SliceData: return "SliceData";
  }
  return "?";
}

// Maps the type of the two parts of a complex number to the complex type they form: float32 gives
// complex64, float64 gives complex128, and untyped numeric parts give untyped complex. Null means
// the type cannot be a part.
Type* toFloatType(Type* t) {
  Basic* b = asBasic(t);
  if (!b) return nullptr;
  switch (b->bkind) {
    case BasicKind::Float32: return typ(BasicKind::Complex64);
    case BasicKind::Float64: return typ(BasicKind::Complex128);
    case BasicKind::UntypedFloat:
    case BasicKind::UntypedInt:
    case BasicKind::UntypedRune: return typ(BasicKind::UntypedComplex);
    default: return nullptr;
  }
}

// The reverse of toFloatType: complex128 gives float64. It also answers for untyped integers,
// runes and floats, so a non-null result does not prove that t is complex; the caller tests that
// as well.
Type* complexPart(Type* t) {
  Basic* b = asBasic(t);
  if (!b) return nullptr;
  switch (b->bkind) {
    case BasicKind::Complex64: return typ(BasicKind::Float32);
    case BasicKind::Complex128: return typ(BasicKind::Float64);
    case BasicKind::UntypedComplex:
    case BasicKind::UntypedFloat:
    case BasicKind::UntypedInt:
    case BasicKind::UntypedRune: return typ(BasicKind::UntypedFloat);
    default: return nullptr;
  }
}

// Tells whether the size of t may depend on a type parameter. It descends through what is stored
// inline, array elements and struct fields, and through the type arguments of a named type.
// Pointers, slices, maps and the like answer false, since their own size is the same whatever they
// refer to. The depth limit ends the walk on types that contain themselves.
bool hasTypeParam(Type* t, int depth = 0) {
  if (!t || depth > 20) return false;
  switch (t->kind) {
    case TypeKind::TypeParam: return true;
    case TypeKind::Array: return hasTypeParam(static_cast<Array*>(t)->elem, depth + 1);
    case TypeKind::Struct:
      for (Var* f : static_cast<Struct*>(t)->fields)
        if (hasTypeParam(f->type, depth + 1)) return true;
      return false;
    case TypeKind::Named: {
      auto* n = static_cast<Named*>(t);
      for (Type* a : n->targs)
        if (hasTypeParam(a, depth + 1)) return true;
      return false;
    }
    default: return false;
  }
}

// "for built-in len" after Go 1.19, "for len" before.
const char* builtinWord() { return goTypesRelease() > 19 ? "built-in " : ""; }

}  // namespace

// Tells whether a built-in exists for the release being modelled: clear, max and min need 21, the
// three unsafe string and slice helpers need 20, and the others are always there.
bool builtinKnown(BuiltinId id) {
  switch (id) {
    case BuiltinId::Clear:
    case BuiltinId::Max:
    case BuiltinId::Min: return knowsLanguage(21);
    case BuiltinId::String:
    case BuiltinId::StringData:
    case BuiltinId::SliceData: return knowsLanguage(20);
    default: return true;
  }
}

// An array aligns as its element and a struct as its most strictly aligned field, with 1 for an
// empty struct. Kinds that are not listed are made of words and align to 8. A type without an
// underlying type gives 1, so callers can divide by the result.
int64_t Checker::alignof_(Type* t) {
  Type* u = underlying(t);
  if (!u) return 1;
  switch (u->kind) {
    case TypeKind::Array: return alignof_(static_cast<Array*>(u)->elem);
    case TypeKind::Struct: {
      int64_t m = 1;
      for (Var* f : static_cast<Struct*>(u)->fields) {
        int64_t a = alignof_(f->type);
        if (a > m) m = a;
      }
      return m;
    }
    case TypeKind::Basic: {
      int64_t s = sizeof_(u);
      // A complex number aligns as one of its two floats: complex64 has size 8 and alignment 4,
      // complex128 has size 16 and alignment 8.
      if (isComplex(u)) s /= 2;
      // A string is 16 bytes but consists of two words, so it does not go through the clamp below.
      if (isString(u)) return 8;
      return s < 1 ? 1 : s > 8 ? 8 : s;
    }
    default: return 8;
  }
}

// Works together with alignof_ and offsetof_, recursing through arrays and structs. There is no
// guard against a type that contains itself, so such types must be caught beforehand, as the
// Sizeof case does with sizeCycle. Types with no known layout count as one word.
int64_t Checker::sizeof_(Type* t) {
  Type* u = underlying(t);
  if (!u) return 8;
  switch (u->kind) {
    case TypeKind::Basic: {
      switch (static_cast<Basic*>(u)->bkind) {
        case BasicKind::Bool:
        case BasicKind::Int8:
        case BasicKind::Uint8: return 1;
        case BasicKind::Int16:
        case BasicKind::Uint16: return 2;
        case BasicKind::Int32:
        case BasicKind::Uint32:
        case BasicKind::Float32: return 4;
        case BasicKind::Int64:
        case BasicKind::Uint64:
        case BasicKind::Float64:
        case BasicKind::Complex64:
        case BasicKind::Int:
        case BasicKind::Uint:
        case BasicKind::Uintptr:
        case BasicKind::UnsafePointer: return 8;
        case BasicKind::Complex128:
        case BasicKind::String: return 16;
        default: return 8;
      }
    }
    case TypeKind::Array: {
      auto* a = static_cast<Array*>(u);
      // A negative length, like zero, takes no room.
      if (a->len <= 0) return 0;
      int64_t es = sizeof_(a->elem);
      int64_t ea = alignof_(a->elem);
      // Elements start at multiples of their alignment, but the last one gets no padding after it.
      // This matters in the 1.19 mode, where struct{int64; int8} has size 9: the stride is 16 and
      // three elements take 16 * 2 + 9 = 41 bytes. In later modes struct sizes are already
      // rounded, so stride and size agree.
      int64_t stride = (es + ea - 1) / ea * ea;
      return stride * (a->len - 1) + es;
    }
    case TypeKind::Slice: return 24;
    case TypeKind::Interface: return 16;
    case TypeKind::Struct: {
      auto* s = static_cast<Struct*>(u);
      if (s->fields.empty()) return 0;
      // The size follows from where the last field starts, so the padding between fields is worked
      // out in offsetof_ alone.
      int64_t off = offsetof_(s, s->fields.size() - 1);
      int64_t last = sizeof_(s->fields.back()->type);
      // Go 1.19's go/types computes standard sizes: no trailing padding.
      if (goTypesRelease() <= 19) return off + last;
      // Later ones compute the compiler's: a final field of size zero takes
      // a byte, and the size is a multiple of the alignment.
      if (off > 0 && last == 0) last = 1;
      // struct{int64; int8} has off 8 and last 1, which rounds up to 16. struct{int32; struct{}}
      // has off 4 and last raised from 0 to 1, which rounds up to 8; the 1.19 rule above gives 4
      // for it.
      int64_t a = alignof_(s);
      return (off + last + a - 1) / a * a;
    }
    default: return 8;
  }
}

// Rounds the running offset up to the alignment of each field before placing it: in struct{int8;
// int64} the second field moves from 1 to 8. An index past the last field yields the end of the
// fields without trailing padding.
int64_t Checker::offsetof_(Struct* s, size_t field) {
  int64_t off = 0;
  for (size_t i = 0; i < s->fields.size(); i++) {
    int64_t a = alignof_(s->fields[i]->type);
    off = (off + a - 1) / a * a;
    if (i == field) return off;
    off += sizeof_(s->fields[i]->type);
  }
  return off;
}

// Checks one call of a built-in. On success it returns true with the mode, type and, for
// constants, the value of the result in x. On failure it returns false, and x must not be read as
// a result, since some cases have written to it by then. The steps are ordered: evaluate the
// arguments, check their number, then apply the rules of the single built-in, which may index args
// freely because the count has been checked.
bool Checker::builtin(Operand& x, CallExpr* call, BuiltinId id) {
  const char* name = builtinName(id);
  size_t nargs = call->args.size();
  // Append is the one built-in that takes a final "...". The arguments are still passed to
  // useExprs, because this return skips their normal evaluation.
  if (call->ellipsis != NoPos && id != BuiltinId::Append) {
    error(call->ellipsis, std::string("invalid operation: invalid use of ... with built-in ") + name);
    useExprs(call->args);
    return false;
  }
  // Arguments evaluated up front, except where the first one is a type.
  std::vector<Operand> args;
  // For these five, args stays empty and nargs is the count as written, so their cases must read
  // call->args. Offsetof needs the selector itself rather than its value, and Sizeof and Alignof
  // evaluate their operand in their own case, where a broken one can still give a result.
  bool firstIsType = id == BuiltinId::Make || id == BuiltinId::New || id == BuiltinId::Offsetof ||
                     id == BuiltinId::Sizeof || id == BuiltinId::Alignof;
  // The flag is cleared so that after evaluation it speaks for the arguments of this call alone,
  // which len and cap need. The saved value must be merged back on the way out, or the enclosing
  // expression would forget a call seen earlier.
  bool savedCall = env.hasCallOrRecv;
  env.hasCallOrRecv = false;
  if (!firstIsType) {
    // A single call argument spreads its results over the parameters.
    if (nargs == 1 && (is<CallExpr>(unparen(call->args[0])) || id == BuiltinId::Append || id == BuiltinId::Print ||
                       id == BuiltinId::Println || id == BuiltinId::Copy || id == BuiltinId::Complex)) {
      multiExpr(args, call->args[0]);
      // From here on the count is that of the values, not of the written arguments: copy(f()) with
      // an f of two results has nargs 2 and passes the arity check.
      nargs = args.size();
    } else {
      for (Expr* a : call->args) {
        Operand o;
        expr(o, a);
        args.push_back(o);
      }
    }
  }
  if (!firstIsType) {
    for (size_t i = 0; i < args.size(); i++) {
      if (!args[i].invalid()) continue;
      // This path leaves before the general merge further down, so it restores the flag itself.
      env.hasCallOrRecv = savedCall || env.hasCallOrRecv;
      // append's result is its first argument's type whatever the rest.
      if (id == BuiltinId::Append && i > 0 && !args[0].invalid() && !args[0].isNil()) {
        x.mode = Mode::Value;
        x.type = args[0].type;
        return true;
      }
      return false;
    }
  }
  // Minimum and maximum argument counts.
  struct Arity {
    // Least number of arguments, and the exact number when variadic is false.
    int min;
    // No upper limit is checked in the general test; make sets its own once it knows the type.
    bool variadic;
  };
  // The default of exactly one argument serves the built-ins without a case below, such as len,
  // close, new and Sizeof.
  Arity ar{1, false};
  switch (id) {
    case BuiltinId::Append: ar = {1, true}; break;
    case BuiltinId::Complex:
    case BuiltinId::Copy:
    case BuiltinId::Delete:
    case BuiltinId::Add:
    case BuiltinId::Slice: ar = {2, false}; break;
    case BuiltinId::Make: ar = {1, true}; break;
    case BuiltinId::Max:
    case BuiltinId::Min: ar = {1, true}; break;
    case BuiltinId::String: ar = {2, false}; break;
    case BuiltinId::Print:
    case BuiltinId::Println: ar = {0, true}; break;
    case BuiltinId::Recover: ar = {0, false}; break;
    default: break;
  }
  // The error sits at the closing parenthesis. copy(a) reports "not enough arguments" with
  // expected 2 and found 1.
  if (static_cast<int>(nargs) < ar.min || (!ar.variadic && static_cast<int>(nargs) > ar.min)) {
    error(call->rparen, std::string("invalid operation: ") +
                            (static_cast<int>(nargs) < ar.min ? "not enough" : "too many") + " arguments for " +
                            exprString(call) + " (expected " + std::to_string(ar.min) + ", found " +
                            std::to_string(nargs) + ")");
    // Arguments of the other built-ins have been evaluated by now; these have not.
    if (firstIsType) useExprs(call->args);
    env.hasCallOrRecv = savedCall || env.hasCallOrRecv;
    return false;
  }
  // Must be read before the merge in the next line, which mixes in calls from outside this
  // argument list.
  bool argHasCall = env.hasCallOrRecv;
  env.hasCallOrRecv = savedCall || argHasCall;
  // Drops a value left in x from earlier use, so cases with a non-constant result need not clear
  // it.
  x.val = constant::Value();
  switch (id) {
    case BuiltinId::Len:
    case BuiltinId::Cap: {
      Operand& a = args[0];
      Type* t = a.type;
      int mode = 0;  // 0 invalid, 1 value, 2 constant
      constant::Value val;
      // Classifies one type by the codes of mode above and, for a constant result, stores the
      // number in val. A pointer to an array is treated as the array, so len(p) works for a p of
      // type *[3]int.
      auto check = [&](Type* tt) -> int {
        Type* u = underlying(tt);
        if (!u) return 0;
        if (u->kind == TypeKind::Pointer) {
          Type* pu = underlying(static_cast<Pointer*>(u)->elem);
          if (pu && pu->kind == TypeKind::Array) u = pu;
        }
        switch (u->kind) {
          case TypeKind::Basic:
            // cap has no meaning for strings, so it falls through to the invalid result. The
            // length of a string is constant just when the string itself is.
            if (isString(u) && id == BuiltinId::Len) {
              if (a.mode == Mode::Constant) {
                val = constant::Value::makeInt64(static_cast<int64_t>(a.val.stringVal().size()));
                return 2;
              }
              return 1;
            }
            return 0;
          case TypeKind::Array:
            // For an array variable a of type [3]int, len(a) is the constant 3. If the argument
            // contains a call or receive, as in len(f()), it has to be evaluated at run time and
            // the result is an ordinary value. A negative length also gives a value.
            if (!argHasCall && static_cast<Array*>(u)->len >= 0) {
              val = constant::Value::makeInt64(static_cast<Array*>(u)->len);
              return 2;
            }
            return 1;
          case TypeKind::Slice:
          case TypeKind::Chan: return 1;
          case TypeKind::Map: return id == BuiltinId::Len ? 1 : 0;
          default: return 0;
        }
      };
      // With a type parameter each term of its constraint has to be acceptable. The result is a
      // plain value even if the terms are arrays, because the length may differ from one
      // instantiation to the next.
      if (t->kind == TypeKind::TypeParam) {
        bool ok = forEachTerm(t, [&](Type* tt, bool) { return tt && check(tt) != 0; });
        mode = ok ? 1 : 0;
      } else {
        mode = check(t);
      }
      if (mode == 0) {
        error(a.expr->pos(), std::string("invalid argument: ") + opString(a) + " for " + builtinWord() + name);
        return false;
      }
      x.mode = mode == 2 ? Mode::Constant : Mode::Value;
      x.val = val;
      x.type = typ(BasicKind::Int);
      return true;
    }
    case BuiltinId::Append: {
      Operand& s = args[0];
      Type* S = s.type;
      // Untyped nil is handled before the core type is asked for, which gives it a message of its
      // own.
      if (s.isNil()) {
        error(s.expr->pos(), goTypesRelease() > 19 ? "invalid append: argument must be a slice; have untyped nil"
                                                   : "first argument to append must be a slice; have untyped nil");
        return false;
      }
      // The core type lets a type parameter constrained to slices through. It serves to find the
      // element type; the result keeps S, so appending to a named slice type yields that named
      // type.
      Type* cs = coreType(S);
      if (!cs || cs->kind != TypeKind::Slice) {
        error(s.expr->pos(), std::string(goTypesRelease() > 19 ? "invalid append: argument must be a slice; have "
                                                  : "first argument to append must be a slice; have ") +
                                 opString(s));
        return false;
      }
      Type* elem = static_cast<Slice*>(cs)->elem;
      // In the form append(s, t...) the second argument is checked as a whole slice, not element
      // by element.
      if (call->ellipsis != NoPos && args.size() == 2) {
        Operand& t = args[1];
        // append([]byte, string...) is allowed.
        if (isString(t.type) || (t.type->kind == TypeKind::TypeParam && coreString(t.type) && isString(coreString(t.type)))) {
          // The string form needs elements whose underlying type is uint8. For other elements, as
          // in append([]int, str...), control goes on to the assignment below, which checks the
          // string against the slice type.
          Type* eu = underlying(elem);
          if (eu && eu->kind == TypeKind::Basic && static_cast<Basic*>(eu)->bkind == BasicKind::Uint8) {
            x.mode = Mode::Value;
            x.type = S;
            return true;
          }
        }
        assignment(t, make<Slice>(elem), "argument to append");
      } else if (call->ellipsis != NoPos) {
        // append(s...) and append(s, x, y...) as a call of
        // func(S, ...E) S: one argument too few or too many.
        std::string have;
        for (size_t i = 0; i < args.size(); i++) have += (i ? ", " : "") + summaryType(args[i].type);
        if (goTypesRelease() > 19) have += "...";
        // The count is not 2 here, so it is 1 or at least 3. append(s...) is too short and is
        // reported at the closing parenthesis; append(s, x, y...) is too long and is reported at
        // args[2], which then exists.
        bool few = args.size() < 2;
        error(few ? call->rparen : args[2].expr->pos(),
              std::string(few ? "not enough" : "too many") + " arguments in call to append\n\thave (" + have +
                  ")\n\twant (" + typeString(S) + ", ..." + typeString(elem) + ")");
      } else {
        // append(s) alone has nothing to check and is valid. A failed assignment does not stop the
        // call from having type S, so the code around it can still be checked.
        for (size_t i = 1; i < args.size(); i++) assignment(args[i], elem, "argument to append");
      }
      x.mode = Mode::Value;
      x.type = S;
      return true;
    }
    case BuiltinId::Close: {
      Operand& c = args[0];
      Type* ct = coreType(c.type);
      if (!ct || ct->kind != TypeKind::Chan) {
        error(c.expr->pos(), "invalid operation: cannot close non-channel " + opString(c));
        return false;
      }
      // Send-only and bidirectional channels may be closed.
      if (static_cast<Chan*>(ct)->dir == ChanDir::RecvOnly) {
        error(c.expr->pos(), "invalid operation: cannot close receive-only channel " + opString(c));
        return false;
      }
      // A call without a result is expressed by the NoValue mode together with an empty tuple;
      // delete, clear, panic and print do the same.
      x.mode = Mode::NoValue;
      x.type = make<Tuple>();
      return true;
    }
    case BuiltinId::Complex: {
      if (args.size() != 2) {
        error(call->pos(), "not enough arguments for complex");
        return false;
      }
      Operand& re = args[0];
      Operand& im = args[1];
      // Turns an untyped numeric constant into an untyped float, so complex(1, 'a') sees two
      // floats. A constant that toFloat cannot represent as a float stays as it is and is left to
      // the later checks.
      auto toF = [&](Operand& o) {
        if (o.mode == Mode::Constant && isUntyped(o.type) && isNumeric(o.type)) {
          constant::Value f = constant::toFloat(o.val);
          if (f.kind() == constant::Kind::Float) {
            o.val = f;
            o.type = typ(BasicKind::UntypedFloat);
          }
        }
      };
      if (isUntyped(re.type) && isUntyped(im.type) && (re.mode != Mode::Constant || im.mode != Mode::Constant)) {
        // An untyped value that is no constant holds a shift: both become
        // float64, and the shift fails.
        convertUntyped(re, typ(BasicKind::Float64));
        convertUntyped(im, typ(BasicKind::Float64));
      } else {
        toF(re);
        toF(im);
      }
      // Has to come before the identity test: in complex(x, 1) with a float32 x, the untyped 1
      // first takes the type of x. Two different typed operands still fail below.
      matchTypes(re, im);
      if (re.invalid() || im.invalid()) return false;
      if (!identical(re.type, im.type)) {
        error(re.expr->pos(), "invalid operation: " + exprString(call) + " (mismatched types " + typeString(re.type) +
                                  " and " + typeString(im.type) + ")");
        return false;
      }
      Type* res = toFloatType(re.type);
      if (!res || !isFloat(re.type)) {
        // Untyped operands that have a complex counterpart are accepted though they are not
        // floats. Typed ones, such as int, end in the error.
        if (!isUntyped(re.type) || !res) {
          error(re.expr->pos(), "invalid argument: arguments have type " + typeString(re.type) + ", expected floating-point");
          return false;
        }
      }
      // The result is folded just when both parts are constants: complex(1, 2) becomes 1+2i.
      if (re.mode == Mode::Constant && im.mode == Mode::Constant) {
        x.val = constant::Value::makeComplex(constant::toFloat(re.val).realVal(), constant::toFloat(im.val).realVal());
        x.mode = Mode::Constant;
      } else {
        x.mode = Mode::Value;
      }
      x.type = res;
      return true;
    }
    case BuiltinId::Copy: {
      if (args.size() != 2) {
        error(call->pos(), "not enough arguments for copy");
        return false;
      }
      Type* dst = coreType(args[0].type);
      // The source goes through coreString rather than coreType, because copy also reads from
      // strings, whose elements count as bytes.
      Type* src = coreString(args[1].type);
      Type* de = dst && dst->kind == TypeKind::Slice ? static_cast<Slice*>(dst)->elem : nullptr;
      Type* se = nullptr;
      if (src && src->kind == TypeKind::Slice) se = static_cast<Slice*>(src)->elem;
      else if (src && isString(src)) se = universeByte;
      if ((!de || !se) && goTypesRelease() > 19) {
        // Later releases name the argument that is no slice.
        Operand& bad = !de ? args[0] : args[1];
        // When both arguments are unsuitable, the destination is the one reported.
        error(bad.expr->pos(), "invalid copy: argument must be a slice; have " +
                                   (bad.isNil() ? std::string("untyped nil") : opString(bad)));
        return false;
      }
      if (!de || !se) {
        error(args[0].expr->pos(), "invalid argument: copy expects slice arguments; found " + opString(args[0]) + " and " +
                                       opString(args[1]));
        return false;
      }
      // Element types must be identical, not merely assignable, so copying from []int to []any is
      // refused.
      if (!identical(de, se)) {
        error(args[0].expr->pos(), std::string(goTypesRelease() > 19 ? "invalid copy: arguments " : "arguments to copy ") +
                                       opString(args[0]) + " and " + opString(args[1]) +
                                       " have different element types " + typeString(de) + " and " + typeString(se));
        return false;
      }
      x.mode = Mode::Value;
      x.type = typ(BasicKind::Int);
      return true;
    }
    case BuiltinId::Delete: {
      Type* mt = coreType(args[0].type);
      if (!mt || mt->kind != TypeKind::Map) {
        error(args[0].expr->pos(), "invalid argument: " + opString(args[0]) + " is not a map");
        return false;
      }
      // The key follows the rules of assignment to the map's key type, so an untyped constant is
      // converted to it.
      assignment(args[1], static_cast<Map*>(mt)->key, "argument to delete");
      if (args[1].invalid()) return false;
      x.mode = Mode::NoValue;
      x.type = make<Tuple>();
      return true;
    }
    case BuiltinId::Imag:
    case BuiltinId::Real: {
      Operand& a = args[0];
      // An untyped numeric constant is first raised to complex, so real(1) is 1 and imag(1) is 0.
      if (a.mode == Mode::Constant && isUntyped(a.type) && isNumeric(a.type)) {
        constant::Value c = constant::toComplex(a.val);
        if (c.kind() == constant::Kind::Complex) {
          a.val = c;
          a.type = typ(BasicKind::UntypedComplex);
        }
      }
      Type* res = complexPart(a.type);
      // Both tests are needed: complexPart also answers for untyped integers and floats, which are
      // not complex unless the step above converted them.
      if (!res || !isComplex(a.type)) {
        error(a.expr->pos(), std::string("invalid argument: ") + opString(a) + " for " + builtinWord() + name);
        return false;
      }
      if (a.mode == Mode::Constant) {
        x.val = id == BuiltinId::Real ? constant::real(a.val) : constant::imag(a.val);
        x.mode = Mode::Constant;
      } else {
        x.mode = Mode::Value;
      }
      x.type = res;
      return true;
    }
    case BuiltinId::Make: {
      Type* T = varType(call->args[0]);
      if (!isValid(T)) {
        // The size arguments have not been evaluated yet, and this return skips the loop that
        // would do it.
        for (size_t i = 1; i < nargs; i++) useExpr(call->args[i]);
        return false;
      }
      Type* ct = coreType(T);
      size_t min = 1;
      std::string cause = "no core type";
      // Later releases get a more exact reason from commonUnderCause, which may also fill in ct.
      // Hence ct is tested again below instead of failing at once.
      if (!ct && goTypesRelease() > 19) cause = commonUnderCause(T, &ct);
      if (!ct) {
        error(call->args[0]->pos(), "invalid argument: cannot make " + exprString(call->args[0]) + ": " + cause);
        return false;
      }
      switch (ct->kind) {
        // The count includes the type argument. A slice needs a length, so make([]T, n) and
        // make([]T, n, c) are the valid forms with 2 or 3 arguments; maps and channels take 1 or
        // 2.
        case TypeKind::Slice: min = 2; break;
        case TypeKind::Map:
        case TypeKind::Chan: min = 1; break;
        default:
          error(call->args[0]->pos(), "invalid argument: cannot make " + exprString(call->args[0]) +
                                          (goTypesRelease() > 19 ? ": " : "; ") + "type must be slice, map, or channel");
          return false;
      }
      if (nargs < min || nargs > min + 1) {
        error(call->pos(), "invalid operation: " + exprString(call) + " expects " + std::to_string(min) + " or " +
                               std::to_string(min + 1) + " arguments; found " + std::to_string(nargs));
        return false;
      }
      // Constant length and capacity in that order; -1 marks a size that is absent or not
      // constant. The count check above limits nargs to 3, so i - 1 stays inside the array.
      int64_t sizes[2] = {-1, -1};
      for (size_t i = 1; i < nargs; i++) {
        Operand s;
        expr(s, call->args[i]);
        // A bad size is skipped, not fatal: the type of the result is known from T alone, and the
        // remaining sizes still get checked.
        if (s.invalid()) continue;
        convertUntyped(s, typ(BasicKind::Int));
        if (s.invalid() || !isValid(s.type)) continue;
        if (!allInteger(s.type)) {
          error(s.expr->pos(), "cannot convert " + opString(s) + " to type int");
          continue;
        }
        if (s.mode == Mode::Constant) {
          // A negative constant is reported yet still stored; being below zero, it keeps the
          // comparison after the loop from adding a second error.
          if (s.val.sign() < 0) error(s.expr->pos(), "invalid argument: index " + opString(s) + " must not be negative");
          bool exact = false;
          sizes[i - 1] = constant::toInt(s.val).int64Val(&exact);
        }
      }
      // make([]int, 10, 5) stores 10 and 5 and is reported. With a size that is not constant, the
      // -1 switches the comparison off. Three arguments are possible for slices alone.
      if (nargs == 3 && sizes[0] >= 0 && sizes[1] >= 0 && sizes[0] > sizes[1])
        error(call->args[1]->pos(), "invalid argument: length and capacity swapped");
      x.mode = Mode::Value;
      x.type = T;
      return true;
    }
    case BuiltinId::New: {
      // Before 26 the argument has to be a type, so it is read as one directly.
      if (!knowsLanguage(26)) {
        Type* T = varType(call->args[0]);
        if (!isValid(T)) return false;
        x.mode = Mode::Value;
        x.type = make<Pointer>(T);
        return true;
      }
      // new(T), or new(x) for a value x.
      Operand a;
      exprOrType(a, call->args[0], false);
      // A bare built-in, as in new(len), is neither a type nor a value. Marking it invalid makes
      // the next test end the check after this error.
      if (a.mode == Mode::BuiltinMode) {
        error(a.expr->pos(), exprString(a.expr) + " (built-in) must be called");
        a.mode = Mode::Invalid;
      }
      if (a.invalid()) return false;
      Type* T = a.type;
      if (a.mode == Mode::TypeExpr) {
        validVarType(call->args[0], T);
      } else {
        // An untyped value has to get its default type before a pointer to it can be formed:
        // new(1) is a *int.
        if (isUntyped(T)) {
          assignment(a, nullptr, "argument to new");
          if (a.invalid()) return false;
          T = a.type;
        }
        // The value form alone needs language version 26; new(T) takes the other branch and is
        // accepted without this check.
        verifyVersion(call->fun->pos(), 26, "new(" + exprString(call->args[0]) + ")");
      }
      x.mode = Mode::Value;
      x.type = make<Pointer>(T);
      return true;
    }
    case BuiltinId::Clear: {
      verifyVersion(call->fun->pos(), 21, "clear");
      Operand& a = args[0];
      // Looks at each term rather than at a core type, so a type parameter that allows both maps
      // and slices is accepted although the two share no core type.
      bool ok = forEachTerm(a.type, [&](Type* t, bool) {
        Type* u = t ? underlying(t) : nullptr;
        return u && (u->kind == TypeKind::Map || u->kind == TypeKind::Slice);
      });
      if (!ok) {
        error(a.expr->pos(), "invalid argument: cannot clear " + opString(a) +
                                 ": argument must be (or constrained by) map or slice");
        return false;
      }
      x.mode = Mode::NoValue;
      x.type = make<Tuple>();
      return true;
    }
    case BuiltinId::Max:
    case BuiltinId::Min: {
      verifyVersion(call->fun->pos(), 21, std::string("built-in ") + name);
      // The comparison that lets a later constant replace the best one so far.
      Token op = id == BuiltinId::Max ? Token::GTR : Token::LSS;
      // x holds the running result and begins as a copy of the first argument. The loop still
      // starts at 0, so that the first argument is tested for being ordered too, and then skips
      // comparing it with itself.
      x = args[0];
      for (size_t i = 0; i < args.size(); i++) {
        Operand& a = args[i];
        if (!allOrdered(a.type)) {
          error(a.expr->pos(), "invalid argument: " + opString(a) + " cannot be ordered");
          return false;
        }
        if (i == 0) continue;
        matchTypes(x, a);
        if (x.invalid() || a.invalid()) return false;
        if (!identical(x.type, a.type)) {
          error(a.expr->pos(), "invalid argument: mismatched types " + typeString(x.type) + " (previous argument) and " +
                                   typeString(a.type) + " (type of " + exprString(a.expr) + ")");
          return false;
        }
        if (x.mode == Mode::Constant && a.mode == Mode::Constant) {
          // A constant wins when it is strictly better. For max(1, 3, 2), x starts at 1, 3 > 1
          // makes it 3, and 2 > 3 leaves it there.
          if (constant::compare(a.val, constOp(op), x.val)) x = a;
        } else {
          // One non-constant argument makes the whole result non-constant. x then stays a value
          // for the rest of the loop, and later arguments are checked for their types alone.
          x.mode = Mode::Value;
        }
      }
      if (x.mode != Mode::Constant) {
        x.mode = Mode::Value;
        // Without a target type, the assignment gives a result that is still untyped its default
        // type. A constant result skips this and may stay untyped.
        assignment(x, nullptr, std::string("argument to built-in ") + name);
        if (x.invalid()) return false;
      }
      // Every argument takes the type of the result.
      for (Operand& a : args)
        if (isUntyped(a.type) && !isUntyped(x.type)) convertUntyped(a, x.type);
      // x was copied from an argument and still carries that argument's expression; later messages
      // must refer to the whole call.
      x.expr = call;
      return true;
    }
    case BuiltinId::Panic: {
      // The argument is converted to any, the parameter type of panic, which also settles the type
      // of an untyped constant.
      assignment(args[0], universeAnyType(), "argument to panic");
      if (args[0].invalid()) return false;
      x.mode = Mode::NoValue;
      x.type = make<Tuple>();
      return true;
    }
    case BuiltinId::Print:
    case BuiltinId::Println: {
      for (Operand& a : args) {
        // With no parameter type to assign to, an untyped argument takes its default type.
        assignment(a, nullptr, std::string("argument to ") + builtinWord() + name);
        if (a.invalid()) return false;
      }
      x.mode = Mode::NoValue;
      x.type = make<Tuple>();
      return true;
    }
    case BuiltinId::Recover:
      x.mode = Mode::Value;
      x.type = universeAnyType();
      return true;
    case BuiltinId::Add: {
      Operand& p = args[0];
      assignment(p, typ(BasicKind::UnsafePointer), "argument to unsafe.Add");
      if (p.invalid()) return false;
      Operand& n = args[1];
      // The offset may have any integer type; an untyped constant becomes an int first. Its sign
      // is not tested, unlike the length in unsafe.String.
      convertUntyped(n, typ(BasicKind::Int));
      if (n.invalid()) return false;
      if (!allInteger(n.type)) {
        error(n.expr->pos(), "cannot convert " + opString(n) + " to type int");
        return false;
      }
      x.mode = Mode::Value;
      x.type = typ(BasicKind::UnsafePointer);
      return true;
    }
    case BuiltinId::Alignof:
    case BuiltinId::Sizeof: {
      Operand a;
      expr(a, call->args[0]);
      // Gives an untyped operand its default type, since an untyped one has no size of its own:
      // Sizeof(1) measures an int and yields 8.
      if (!a.invalid()) assignment(a, nullptr, std::string("argument to unsafe.") + name);
      // Has to run before sizeof_ and alignof_, which recurse through fields and elements and
      // would not end on a type that contains itself.
      if (!a.invalid() && sizeCycle(a.type)) return false;
      if (a.invalid()) {
        // The result is a uintptr constant of unknown value even when the
        // operand is broken (in Go 1.19's go/types; later ones drop the
        // call).
        if (goTypesRelease() > 19) return false;
        x.mode = Mode::Constant;
        x.val = constant::Value();
        x.type = typ(BasicKind::Uintptr);
        return true;
      }
      if (hasTypeParam(a.type)) {
        // The size is not known until the type parameters are, so the result is a uintptr value
        // that cannot be used as a constant.
        x.mode = Mode::Value;
      } else {
        x.mode = Mode::Constant;
        x.val = constant::Value::makeInt64(id == BuiltinId::Sizeof ? sizeof_(a.type) : alignof_(a.type));
      }
      x.type = typ(BasicKind::Uintptr);
      return true;
    }
    case BuiltinId::Offsetof: {
      auto* sel = as<SelectorExpr>(unparen(call->args[0]));
      if (!sel) {
        error(call->args[0]->pos(), "invalid argument: " + exprString(call->args[0]) + " is not a selector expression");
        useExpr(call->args[0]);
        return false;
      }
      Operand base;
      // Just the part left of the dot is evaluated. The selector as a whole is resolved by hand
      // below, because the path to the field is needed, not its value.
      expr(base, sel->x);
      if (base.invalid()) return false;
      // A pointer to a struct selects from the struct: ((*T)(nil)).f is
      // no field reached through a pointer.
      if (Type* bu = underlying(base.type); bu && bu->kind == TypeKind::Pointer) {
        Type* elem = static_cast<Pointer*>(bu)->elem;
        Type* eu = underlying(elem);
        if (eu && eu->kind == TypeKind::Struct) base.type = elem;
      }
      LookupResult r = lookupFieldOrMethod(base.type, false, pkg, sel->sel->name);
      if (!r.obj) {
        error(sel->sel->pos(), "invalid argument: " + exprString(sel) + " has no single field " + std::string(sel->sel->name));
        return false;
      }
      if (r.obj->kind != ObjKind::Var) {
        error(sel->pos(), "invalid argument: " + exprString(sel) + " is a method value");
        return false;
      }
      // A field behind an embedded pointer lies in another block of memory and so has no fixed
      // distance from the start of base.
      if (r.indirect) {
        error(sel->pos(), "invalid argument: field " + std::string(sel->sel->name) + " is embedded via a pointer in " +
                              (goTypesRelease() > 19 ? typeString(base.type) : exprString(sel->x)));
        return false;
      }
      // The selector never went through expr, so its selection has to be recorded here.
      recordSelection(sel, Selection::FieldVal, base.type, r.obj, r.index, false);
      // Sum the offsets along the embedding path.
      int64_t off = 0;
      Type* t = base.type;
      bool generic = false;
      // r.index lists field numbers from the outer struct inwards. With E as struct{b, c int32}
      // embedded in struct{a int64; E}, the field c has the path 1, 1 and the sum is 8 + 4 = 12.
      for (int idx : r.index) {
        Type* u = underlying(t);
        if (!u || u->kind != TypeKind::Struct) break;
        auto* s = static_cast<Struct*>(u);
        // The whole struct is examined, so a field of parameterised type makes the result
        // non-constant even when it comes after the selected field.
        if (hasTypeParam(s)) generic = true;
        off += offsetof_(s, static_cast<size_t>(idx));
        t = s->fields[idx]->type;
      }
      x.mode = generic ? Mode::Value : Mode::Constant;
      if (!generic) x.val = constant::Value::makeInt64(off);
      x.type = typ(BasicKind::Uintptr);
      return true;
    }
    case BuiltinId::Slice: {
      Operand& p = args[0];
      // Since Go 1.22 a type parameter's core type counts.
      Type* pu = goTypesRelease() >= 22 ? coreType(p.type) : underlying(p.type);
      if (!pu || pu->kind != TypeKind::Pointer) {
        error(p.expr->pos(), "invalid argument: " + opString(p) + " is not a pointer");
        return false;
      }
      Operand& n = args[1];
      convertUntyped(n, typ(BasicKind::Int));
      if (n.invalid()) return false;
      x.mode = Mode::Value;
      // The element type comes from the pointer: a *T gives a []T.
      x.type = make<Slice>(static_cast<Pointer*>(pu)->elem);
      return true;
    }
    case BuiltinId::String: {
      verifyVersion(call->fun->pos(), 20, "unsafe.String");
      // The pointer must be assignable to *byte.
      assignment(args[0], make<Pointer>(universeByte), "argument to unsafe.String");
      if (args[0].invalid()) return false;
      Operand& n = args[1];
      convertUntyped(n, typ(BasicKind::Int));
      if (n.invalid()) return false;
      if (!allInteger(n.type)) {
        error(n.expr->pos(), "invalid argument: length " + opString(n) + " must be integer");
        return false;
      }
      // A length that is not constant has an unknown sign at this point and is accepted.
      if (n.mode == Mode::Constant && n.val.sign() < 0) {
        error(n.expr->pos(), "invalid argument: length " + opString(n) + " must not be negative");
        return false;
      }
      x.mode = Mode::Value;
      x.type = typ(BasicKind::String);
      return true;
    }
    case BuiltinId::StringData: {
      verifyVersion(call->fun->pos(), 20, "unsafe.StringData");
      // Assigning to string settles the type of an untyped constant and rejects what is no string.
      assignment(args[0], typ(BasicKind::String), "argument to unsafe.StringData");
      if (args[0].invalid()) return false;
      x.mode = Mode::Value;
      x.type = make<Pointer>(universeByte);
      return true;
    }
    case BuiltinId::SliceData: {
      verifyVersion(call->fun->pos(), 20, "unsafe.SliceData");
      // As with append, a type parameter whose core type is a slice is accepted.
      Type* ct = coreType(args[0].type);
      if (!ct || ct->kind != TypeKind::Slice) {
        error(args[0].expr->pos(), "invalid argument: " + opString(args[0]) + " is not a slice");
        return false;
      }
      x.mode = Mode::Value;
      x.type = make<Pointer>(static_cast<Slice*>(ct)->elem);
      return true;
    }
    // Reached by an id that has no case above. A new built-in needs a case here, a name in
    // builtinName and, unless it takes exactly one argument, an entry in the arity switch.
    default:
      error(call->pos(), std::string("unknown built-in ") + name);
      return false;
  }
}

}  // namespace gotypes
