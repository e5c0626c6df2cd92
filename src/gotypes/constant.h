// Exact constant values: untyped constants are arbitrary-precision integers,
// rationals and complex pairs of rationals, so arithmetic never rounds until
// a value is converted to a sized type.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include <gmpxx.h>

namespace gotypes::constant {

enum class Kind { Unknown, Bool, String, Int, Float, Complex };

// Operators, independent of the scanner's token set.
enum class Op {
  Add, Sub, Mul, Quo, QuoInt, Rem, And, Or, Xor, AndNot, Shl, Shr,
  Eql, Neq, Lss, Leq, Gtr, Geq, LAnd, LOr, Not, Neg, Pos, BitNot,
};

// Literal token kinds accepted by makeFromLiteral.
enum class LitKind { Int, Float, Imag, Char, String };

// A value is immutable once made: copies share its exact representation by
// a counted pointer, so operands (which carry a value, mostly unknown) copy
// at the cost of a pointer. The count is not atomic: the checker and every
// value it makes stay on one thread.
class Value {
 public:
  Value() = default;  // unknown
  Value(const Value& o) noexcept : kind_(o.kind_), b_(o.b_), rep_(o.rep_) {
    if (rep_) rep_->refs++;
  }
  Value(Value&& o) noexcept : kind_(o.kind_), b_(o.b_), rep_(o.rep_) {
    o.kind_ = Kind::Unknown;
    o.rep_ = nullptr;
  }
  Value& operator=(const Value& o) noexcept {
    Value t(o);
    swap(t);
    return *this;
  }
  Value& operator=(Value&& o) noexcept {
    Value t(std::move(o));
    swap(t);
    return *this;
  }
  ~Value() {
    if (rep_ && --rep_->refs == 0) destroy(rep_, kind_);
  }

  Kind kind() const { return kind_; }
  bool isUnknown() const { return kind_ == Kind::Unknown; }

  static Value makeBool(bool b);
  static Value makeString(std::string s);
  static Value makeInt64(int64_t v);
  static Value makeUint64(uint64_t v);
  static Value makeInt(const mpz_class& v);
  static Value makeRat(const mpq_class& v);  // normalised: integral rationals stay Float
  static Value makeFloat64(double v);        // unknown for NaN and infinities
  static Value makeComplex(const mpq_class& re, const mpq_class& im);
  static Value makeImag(const Value& x);

  // From literal source text; unknown when the text is malformed.
  static Value makeFromLiteral(std::string_view lit, LitKind k);

  // Parts a value of another kind does not have read as "" and 0.
  bool boolVal() const { return b_; }
  const std::string& stringVal() const {
    return kind_ == Kind::String ? static_cast<const StringRep*>(rep_)->s : emptyString();
  }
  const mpz_class& intVal() const {
    return kind_ == Kind::Int ? static_cast<const IntRep*>(rep_)->i : zeroInt();
  }
  const mpq_class& realVal() const {
    return kind_ == Kind::Float || kind_ == Kind::Complex ? static_cast<const RealRep*>(rep_)->re : zeroRat();
  }
  const mpq_class& imagVal() const {
    return kind_ == Kind::Complex ? static_cast<const ComplexRep*>(rep_)->im : zeroRat();
  }

  // Int64Val / Uint64Val: exact reports whether the value fits.
  int64_t int64Val(bool* exact) const;
  uint64_t uint64Val(bool* exact) const;
  double float64Val(bool* exact) const;
  int sign() const;           // of an int or float or complex (0 only when both parts are 0)
  size_t bitLen() const;      // of an int

  // Human form as go/constant prints it (floats in %.6g, strings shortened).
  std::string toString() const;
  // Exact form (rationals as a/b).
  std::string exactString() const;

 private:
  struct Rep {
    uint32_t refs = 1;
  };
  struct StringRep : Rep {
    std::string s;
  };
  struct IntRep : Rep {
    mpz_class i;
  };
  struct RealRep : Rep {
    mpq_class re;
  };
  struct ComplexRep : RealRep {
    mpq_class im;
  };

  static void destroy(Rep* r, Kind k);
  static const std::string& emptyString();
  static const mpz_class& zeroInt();
  static const mpq_class& zeroRat();
  void swap(Value& o) noexcept {
    std::swap(kind_, o.kind_);
    std::swap(b_, o.b_);
    std::swap(rep_, o.rep_);
  }

  Kind kind_ = Kind::Unknown;
  bool b_ = false;
  Rep* rep_ = nullptr;
};

// Conversions between numeric kinds; unknown when the value does not convert
// exactly (toInt of 1.5) or the kinds do not mix.
Value toInt(const Value& x);
Value toFloat(const Value& x);
Value toComplex(const Value& x);
Value real(const Value& x);
Value imag(const Value& x);

// Arithmetic on values of matching (or promotable) kinds. Division by zero
// is the caller's check; here it yields unknown.
Value binaryOp(const Value& x, Op op, const Value& y);
// prec is the bit size for ^x of unsigned values (0 = signed/untyped).
Value unaryOp(Op op, const Value& y, unsigned prec);
Value shift(const Value& x, Op op, unsigned s);
bool compare(const Value& x, Op op, const Value& y);

// Rounds a float value to float32/float64 precision; false on overflow.
bool roundFloat32(const mpq_class& x, mpq_class* out);
bool roundFloat64(const mpq_class& x, mpq_class* out);

}  // namespace gotypes::constant
