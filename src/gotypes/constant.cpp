/*
 * Represents Go constants exactly, as booleans, strings, GMP integers, GMP rationals or pairs of
 * rationals, and evaluates literals and operators on them. Literal text goes through
 * makeFromLiteral and its parsers into a Value; binaryOp and compare then lift two numeric
 * operands to a common kind with match before computing. Failures such as a bad literal, a
 * mismatched operand or a zero divisor give an unknown Value, which further operations pass on, so
 * callers test the result instead of catching errors. Arithmetic loses no precision: rounding to a
 * float format happens in roundFloat32 and roundFloat64, which float64Val and the printed form of
 * floats rely on.
 */
#include "gotypes/constant.h"

#include <cmath>
#include <cstdio>

namespace gotypes::constant {

namespace {

// Beyond this decimal exponent a literal is not materialised as an exact
// rational (it would take megabytes); such literals become unknown.
constexpr long kMaxExp = 1000000;

// GMP takes an unsigned exponent, so the power is computed for |e| and inverted when e is
// negative: pow10q(-2) is 1/100.
mpq_class pow10q(long e) {
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(e < 0 ? -e : e));
  if (e >= 0) return mpq_class(p);
  mpq_class r(1, 1);
  r = mpq_class(mpz_class(1), p);
  r.canonicalize();
  return r;
}

// Works like pow10q but by shifting a single bit, which stays cheap for the large exponents of hex
// floats and of roundBinary.
mpq_class pow2q(long e) {
  mpz_class p = 1;
  mpz_mul_2exp(p.get_mpz_t(), p.get_mpz_t(), static_cast<mp_bitcnt_t>(e < 0 ? -e : e));
  if (e >= 0) return mpq_class(p);
  mpq_class r(mpz_class(1), p);
  r.canonicalize();
  return r;
}

// A character that is no digit gives 99, above every base in use, so callers need only the one
// test against their base.
int digitVal(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// Drops the separators wherever they stand, so 1_000 becomes 1000; their placement is not judged
// here.
std::string stripUnderscores(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (c != '_') out += c;
  return out;
}

// Reads an integer literal whose prefix sets the base; a bare leading 0 means octal, so 017 is 15
// and 08 fails. *out is written only on success.
bool parseInt(std::string_view lit, mpz_class* out) {
  std::string s = stripUnderscores(lit);
  int base = 10;
  size_t i = 0;
  if (s.size() >= 2 && s[0] == '0') {
    char p = s[1];
    if (p == 'x' || p == 'X') base = 16, i = 2;
    else if (p == 'o' || p == 'O') base = 8, i = 2;
    else if (p == 'b' || p == 'B') base = 2, i = 2;
    else base = 8, i = 1;
  }
  // A prefix with no digits, or an empty literal, is rejected. Base 8 is exempt because a plain
  // "0" has i = 1 and nothing left to read, and must give 0.
  if (i >= s.size() && base != 8) return false;
  mpz_class v = 0;
  for (; i < s.size(); i++) {
    int d = digitVal(s[i]);
    if (d >= base) return false;
    v = v * base + d;
  }
  *out = v;
  return true;
}

// Gathers all digits into one integer mantissa, counts those after the point in scale, and applies
// exponent and scale together as a single power. For 1.5e3 that is mant 15, scale 1, exp 3, so 15
// * 10^2 = 1500. *out is written only on success.
bool parseFloat(std::string_view lit, mpq_class* out) {
  std::string s = stripUnderscores(lit);
  bool hex = s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
  size_t i = hex ? 2 : 0;
  mpz_class mant = 0;
  long scale = 0;  // digits after the point
  bool seenPoint = false, seenDigit = false;
  int base = hex ? 16 : 10;
  for (; i < s.size(); i++) {
    char c = s[i];
    if (c == '.') {
      if (seenPoint) return false;
      seenPoint = true;
      continue;
    }
    int d = digitVal(c);
    // The first character that is no digit must start the exponent. In hex an 'e' is a digit,
    // which is why those literals mark the exponent with 'p'.
    if (d >= base) break;
    seenDigit = true;
    mant = mant * base + d;
    if (seenPoint) scale++;
  }
  if (!seenDigit) return false;
  long exp = 0;
  if (i < s.size()) {
    char e = s[i];
    if (hex ? (e != 'p' && e != 'P') : (e != 'e' && e != 'E')) return false;
    i++;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    if (i >= s.size()) return false;
    for (; i < s.size(); i++) {
      if (s[i] < '0' || s[i] > '9') return false;
      // Further digits are checked but no longer added once exp reaches 100000000, so exp stays
      // below 10^9 and cannot overflow a long; such an exponent is normally far outside the limits
      // below anyway.
      if (exp < 100000000) exp = exp * 10 + (s[i] - '0');
    }
    if (neg) exp = -exp;
  } else if (hex) {
    return false;  // hex floats need an exponent
  }
  mpq_class v(mant);
  if (hex) {
    // Each hex digit after the point is worth four bits, while the exponent counts powers of two:
    // 0x1.8p1 has mant 24 and e2 = 1 - 4 = -3, giving 24/8 = 3.
    long e2 = exp - 4 * scale;
    if (e2 > 4 * kMaxExp || e2 < -4 * kMaxExp) return false;
    v *= pow2q(e2);
  } else {
    long e10 = exp - scale;
    // Tested before pow10q runs, since building the power is the costly part.
    if (e10 > kMaxExp || e10 < -kMaxExp) return false;
    v *= pow10q(e10);
  }
  v.canonicalize();
  *out = v;
  return true;
}

// Decodes one character of an interpreted literal; false on bad escapes.
bool unquoteChar(std::string_view s, size_t* i, char quote, std::string* out, uint32_t* rune) {
  // Appends r as UTF-8 in one to four bytes. Surrogates and values above 0x10FFFF are refused
  // before it is called.
  auto encode = [&](uint32_t r) {
    if (r < 0x80) {
      *out += static_cast<char>(r);
    } else if (r < 0x800) {
      *out += static_cast<char>(0xC0 | (r >> 6));
      *out += static_cast<char>(0x80 | (r & 0x3F));
    } else if (r < 0x10000) {
      *out += static_cast<char>(0xE0 | (r >> 12));
      *out += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
      *out += static_cast<char>(0x80 | (r & 0x3F));
    } else {
      *out += static_cast<char>(0xF0 | (r >> 18));
      *out += static_cast<char>(0x80 | ((r >> 12) & 0x3F));
      *out += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
      *out += static_cast<char>(0x80 | (r & 0x3F));
    }
  };
  // *i must be inside s on entry; on success it is moved past the character just read.
  unsigned char c = static_cast<unsigned char>(s[*i]);
  if (c != '\\') {
    // Copy one UTF-8 sequence; the rune value is only needed for char literals.
    size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    // A sequence cut off by the end of the text is shortened so that the loop below does not read
    // past it.
    if (*i + n > s.size()) n = s.size() - *i;
    uint32_t r = c;
    if (n > 1) {
      // The mask strips the length bits of the lead byte, then each following byte adds six bits:
      // C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
      r = c & (0x7F >> n);
      for (size_t k = 1; k < n; k++) r = (r << 6) | (static_cast<unsigned char>(s[*i + k]) & 0x3F);
    }
    out->append(s.substr(*i, n));
    *rune = r;
    *i += n;
    return true;
  }
  if (*i + 1 >= s.size()) return false;
  char e = s[*i + 1];
  *i += 2;
  uint32_t r = 0;
  switch (e) {
    case 'a': r = 7; break;
    case 'b': r = 8; break;
    case 'f': r = 12; break;
    case 'n': r = 10; break;
    case 'r': r = 13; break;
    case 't': r = 9; break;
    case 'v': r = 11; break;
    case '\\': r = '\\'; break;
    case '\'':
    case '"':
      // Only the quote that delimits the literal may be escaped: \' is an error in a string and \"
      // is an error in a character.
      if (e != quote) return false;
      r = static_cast<uint32_t>(e);
      break;
    case 'x':
    case 'u':
    case 'U': {
      int n = e == 'x' ? 2 : e == 'u' ? 4 : 8;
      if (*i + n > s.size()) return false;
      for (int k = 0; k < n; k++) {
        int d = digitVal(s[*i + k]);
        if (d >= 16) return false;
        r = r * 16 + d;
      }
      *i += n;
      if (e == 'x') {
        *out += static_cast<char>(r);
        *rune = r;
        return true;
      }
      if (r > 0x10FFFF || (r >= 0xD800 && r < 0xE000)) return false;
      break;
    }
    default:
      if (e >= '0' && e <= '7') {
        r = e - '0';
        if (*i + 2 > s.size()) return false;
        for (int k = 0; k < 2; k++) {
          int d = s[*i + k] - '0';
          if (d < 0 || d > 7) return false;
          r = r * 8 + d;
        }
        *i += 2;
        // Three octal digits reach 511 (\777), but the value has to fit in one byte.
        if (r > 255) return false;
        *out += static_cast<char>(r);
        *rune = r;
        return true;
      }
      return false;
  }
  encode(r);
  *rune = r;
  return true;
}

// Strips the delimiters and decodes the body by the kind of quote. Text is appended to *out, so
// callers pass an empty string; *rune ends up as the last character decoded and is left alone for
// raw strings.
bool unquote(std::string_view lit, std::string* out, uint32_t* rune) {
  // Without this a lone quote character would count as both its own opening and closing delimiter.
  if (lit.size() < 2) return false;
  char q = lit[0];
  if (lit.back() != q) return false;
  std::string_view body = lit.substr(1, lit.size() - 2);
  // Raw strings have no escapes, and Go drops carriage returns from them.
  if (q == '`') {
    for (char c : body)
      if (c != '\r') *out += c;
    return true;
  }
  if (q != '"' && q != '\'') return false;
  size_t i = 0;
  int count = 0;
  while (i < body.size()) {
    if (!unquoteChar(body, &i, q, out, rune)) return false;
    count++;
  }
  // A character literal holds exactly one character, so both '' and 'ab' fail here.
  if (q == '\'' && count != 1) return false;
  return true;
}

// Go's strconv.Quote for the common case: printable ASCII kept, usual
// escapes, other bytes of valid UTF-8 kept as they are.
std::string quote(const std::string& s) {
  std::string out = "\"";
  // The loop variable is unsigned so that bytes from 0x80 up are not taken for negative control
  // characters and pass through unchanged.
  for (unsigned char c : s) {
    switch (c) {
      case '\a': out += "\\a"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\v': out += "\\v"; break;
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

// Prints six significant digits by way of a double when the value fits one, and otherwise scales
// the rational itself.
std::string floatString(const mpq_class& q) {
  bool exact = false;
  Value v = Value::makeRat(q);
  double d = v.float64Val(&exact);
  // The second test catches underflow: a tiny nonzero value such as 1e-400 rounds to 0 and must
  // not be printed as zero.
  if (std::isfinite(d) && (d != 0) == (sgn(q) != 0)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", d);
    return buf;
  }
  // Out of double range: decimal mantissa and exponent by hand.
  mpq_class a = abs(q);
  // Estimates log10 from the difference in bit lengths times log10(2); the loops below correct it.
  // For 1e400 the difference is 1329 - 1 = 1328, giving 399, so m starts at 10 and one step turns
  // it into 1 with exponent 400.
  long e10 = static_cast<long>(std::floor((mpz_sizeinbase(a.get_num_mpz_t(), 2) -
                                           static_cast<double>(mpz_sizeinbase(a.get_den_mpz_t(), 2))) *
                                          0.30102999566398));
  mpq_class m = a / pow10q(e10);
  while (m >= 10) m /= 10, e10++;
  while (m < 1 && sgn(m) != 0) m *= 10, e10--;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s%.6ge%+ld", sgn(q) < 0 ? "-" : "", m.get_d(), e10);
  return buf;
}

}  // namespace

Value Value::makeBool(bool b) {
  Value v;
  v.kind_ = Kind::Bool;
  v.b_ = b;
  return v;
}

Value Value::makeString(std::string s) {
  Value v;
  auto* r = new StringRep;
  r->s = std::move(s);
  v.kind_ = Kind::String;
  v.rep_ = r;
  return v;
}

Value Value::makeInt64(int64_t x) {
  Value v;
  auto* r = new IntRep;
  if (x >= LONG_MIN && x <= LONG_MAX) r->i = static_cast<long>(x);
  v.kind_ = Kind::Int;
  v.rep_ = r;
  return v;
}

// Imported as a raw 64-bit word because long, which the GMP class accepts directly, may be
// narrower than that.
Value Value::makeUint64(uint64_t x) {
  Value v;
  auto* r = new IntRep;
  mpz_import(r->i.get_mpz_t(), 1, 1, sizeof x, 0, 0, &x);
  v.kind_ = Kind::Int;
  v.rep_ = r;
  return v;
}

Value Value::makeInt(const mpz_class& x) {
  Value v;
  auto* r = new IntRep;
  r->i = x;
  v.kind_ = Kind::Int;
  v.rep_ = r;
  return v;
}

// Puts the fraction in lowest terms with a positive denominator. Comparisons and the tests for a
// denominator of 1, which decide whether a value is an integer, depend on that form.
Value Value::makeRat(const mpq_class& x) {
  Value v;
  auto* r = new RealRep;
  r->re = x;
  r->re.canonicalize();
  v.kind_ = Kind::Float;
  v.rep_ = r;
  return v;
}

// Takes the double at its exact binary value, so 0.1 does not become 1/10. Infinities and NaN have
// no rational form and become unknown.
Value Value::makeFloat64(double d) {
  if (!std::isfinite(d)) return Value();
  mpq_class q(d);
  return makeRat(q);
}

// Stores both parts as given, unlike makeRat, so callers must pass fractions already in lowest
// terms.
Value Value::makeComplex(const mpq_class& re, const mpq_class& im) {
  Value v;
  auto* r = new ComplexRep;
  r->re = re;
  r->im = im;
  v.kind_ = Kind::Complex;
  v.rep_ = r;
  return v;
}

// k must be the kind r was built for, since it alone selects the type that is deleted.
void Value::destroy(Rep* r, Kind k) {
  switch (k) {
    case Kind::String: delete static_cast<StringRep*>(r); break;
    case Kind::Int: delete static_cast<IntRep*>(r); break;
    case Kind::Float: delete static_cast<RealRep*>(r); break;
    case Kind::Complex: delete static_cast<ComplexRep*>(r); break;
    default: delete r; break;
  }
}

// Never destroyed: values in process-wide objects may outlive statics.
const std::string& Value::emptyString() {
  static const std::string* s = new std::string;
  return *s;
}
const mpz_class& Value::zeroInt() {
  static const mpz_class* z = new mpz_class(0);
  return *z;
}
const mpq_class& Value::zeroRat() {
  static const mpq_class* z = new mpq_class(0);
  return *z;
}

// Accepts whatever toFloat can convert, including a complex value with zero imaginary part;
// anything else gives unknown.
Value Value::makeImag(const Value& x) {
  Value f = toFloat(x);
  if (f.isUnknown()) return Value();
  return makeComplex(mpq_class(0), f.realVal());
}

Value Value::makeFromLiteral(std::string_view lit, LitKind k) {
  switch (k) {
    case LitKind::Int: {
      mpz_class z;
      if (!parseInt(lit, &z)) return Value();
      return makeInt(z);
    }
    case LitKind::Float: {
      mpq_class q;
      if (!parseFloat(lit, &q)) return Value();
      return makeRat(q);
    }
    case LitKind::Imag: {
      if (lit.empty() || lit.back() != 'i') return Value();
      std::string_view body = lit.substr(0, lit.size() - 1);
      mpz_class z;
      // Imaginary literals with leading zeros are decimal for compatibility.
      bool isHexOrBin = body.size() >= 2 && body[0] == '0' &&
                        (body[1] == 'x' || body[1] == 'X' || body[1] == 'b' || body[1] == 'B' ||
                         body[1] == 'o' || body[1] == 'O');
      // Prefixed integers are tried first, so 0x10i is 16i. If that fails, as for 0x1p2i,
      // parseFloat reads the hex float and gives 4i; 010i skips this step and is read as decimal
      // 10i.
      if (isHexOrBin && parseInt(body, &z)) return makeComplex(mpq_class(0), mpq_class(z));
      mpq_class q;
      if (!parseFloat(body, &q)) return Value();
      return makeComplex(mpq_class(0), q);
    }
    case LitKind::Char: {
      std::string s;
      uint32_t r = 0;
      // The quote is checked here because unquote accepts strings as well. The result is of Int
      // kind, with the code point or the escaped byte as its value.
      if (lit.empty() || lit[0] != '\'' || !unquote(lit, &s, &r)) return Value();
      return makeInt64(r);
    }
    case LitKind::String: {
      std::string s;
      uint32_t r = 0;
      if (!unquote(lit, &s, &r)) return Value();
      return makeString(std::move(s));
    }
  }
  return Value();
}

// exact must not be null. It is false, with result 0, for other kinds and for integers that do not
// fit.
int64_t Value::int64Val(bool* exact) const {
  if (kind_ != Kind::Int) {
    *exact = false;
    return 0;
  }
  *exact = intVal().fits_slong_p();
  return *exact ? intVal().get_si() : 0;
}

uint64_t Value::uint64Val(bool* exact) const {
  if (kind_ != Kind::Int || sgn(intVal()) < 0 || mpz_sizeinbase(intVal().get_mpz_t(), 2) > 64) {
    *exact = false;
    return 0;
  }
  *exact = true;
  // Must start at zero, because mpz_export writes no word at all for the value 0.
  uint64_t v = 0;
  mpz_export(&v, nullptr, -1, sizeof v, 0, 0, intVal().get_mpz_t());
  return v;
}

// Gives the nearest double, with *exact telling whether rounding changed the value: 1/2 is exact,
// 1/10 is not. Values too large become an infinity of the right sign, and kinds other than Int and
// Float give 0, both inexact.
double Value::float64Val(bool* exact) const {
  mpq_class q;
  if (kind_ == Kind::Int) q = mpq_class(intVal());
  else if (kind_ == Kind::Float) q = realVal();
  else {
    *exact = false;
    return 0;
  }
  mpq_class r;
  if (!roundFloat64(q, &r)) {
    *exact = false;
    return sgn(q) < 0 ? -HUGE_VAL : HUGE_VAL;
  }
  *exact = r == q;
  // r has at most 53 significant bits, so the conversion is exact.
  return r.get_d();
}

int Value::sign() const {
  switch (kind_) {
    case Kind::Int: return sgn(intVal());
    case Kind::Float: return sgn(realVal());
    // Zero only when both parts are zero; otherwise the result just means nonzero, as 1 | -1 is
    // -1.
    case Kind::Complex: return sgn(realVal()) | sgn(imagVal());
    // Values without a sign, unknown ones included, report 1 so that a test for zero does not
    // match them.
    default: return 1;
  }
}

// Counts the bits of the magnitude, so -8 gives 4. Zero is handled first because mpz_sizeinbase
// returns 1 for it.
size_t Value::bitLen() const {
  if (kind_ != Kind::Int || sgn(intVal()) == 0) return 0;
  return mpz_sizeinbase(intVal().get_mpz_t(), 2);
}

std::string Value::toString() const {
  switch (kind_) {
    case Kind::Unknown: return "unknown";
    case Kind::Bool: return b_ ? "true" : "false";
    case Kind::String: {
      const size_t maxLen = 72;
      std::string s = quote(stringVal());
      // Shorten by code points, keeping maxLen-3 of them before "...".
      size_t runes = 0;
      // Counts every byte that does not continue a UTF-8 sequence, which is one per code point.
      // The quotes and escapes added by quote count too.
      for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) runes++;
      if (runes > maxLen) {
        size_t i = 0, n = 0;
        while (i < s.size() && n < maxLen - 3) {
          i++;
          while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) i++;
          n++;
        }
        // The cut falls between code points and drops the closing quote: 100 letters are 102 code
        // points when quoted, and become the first 69 plus three dots.
        s = s.substr(0, i) + "...";
      }
      return s;
    }
    case Kind::Int: return intVal().get_str();
    case Kind::Float: return floatString(realVal());
    case Kind::Complex: return "(" + floatString(realVal()) + " + " + floatString(imagVal()) + "i)";
  }
  return "unknown";
}

std::string Value::exactString() const {
  switch (kind_) {
    case Kind::String: return quote(stringVal());
    // Whole values print without a denominator, 3 and not 3/1; others print as a fraction such as
    // 1/3.
    case Kind::Float: return realVal().get_den() == 1 ? realVal().get_num().get_str() : realVal().get_str();
    case Kind::Complex: {
      Value r = makeRat(realVal()), i = makeRat(imagVal());
      return "(" + r.exactString() + " + " + i.exactString() + "i)";
    }
    default: return toString();
  }
}

// Converts only when nothing is lost: 3.0 becomes 3, while 2.5 gives unknown and is not truncated.
Value toInt(const Value& x) {
  switch (x.kind()) {
    case Kind::Int: return x;
    case Kind::Float:
      if (x.realVal().get_den() == 1) return Value::makeInt(x.realVal().get_num());
      return Value();
    case Kind::Complex:
      if (sgn(x.imagVal()) == 0 && x.realVal().get_den() == 1) return Value::makeInt(x.realVal().get_num());
      return Value();
    default: return Value();
  }
}

Value toFloat(const Value& x) {
  switch (x.kind()) {
    case Kind::Int: return Value::makeRat(mpq_class(x.intVal()));
    case Kind::Float: return x;
    case Kind::Complex:
      if (sgn(x.imagVal()) == 0) return Value::makeRat(x.realVal());
      return Value();
    default: return Value();
  }
}

Value toComplex(const Value& x) {
  switch (x.kind()) {
    case Kind::Int: return Value::makeComplex(mpq_class(x.intVal()), mpq_class(0));
    case Kind::Float: return Value::makeComplex(x.realVal(), mpq_class(0));
    case Kind::Complex: return x;
    default: return Value();
  }
}

// An Int stays an Int here, and imag likewise returns an Int zero for it, so the parts of an
// integer constant keep its kind.
Value real(const Value& x) {
  switch (x.kind()) {
    case Kind::Int:
    case Kind::Float: return x;
    case Kind::Complex: return Value::makeRat(x.realVal());
    default: return Value();
  }
}

Value imag(const Value& x) {
  switch (x.kind()) {
    case Kind::Int: return Value::makeInt64(0);
    case Kind::Float: return Value::makeRat(mpq_class(0));
    case Kind::Complex: return Value::makeRat(x.imagVal());
    default: return Value();
  }
}

namespace {

// Brings two numeric values to the larger of their kinds.
bool match(const Value& x, const Value& y, Value* a, Value* b) {
  Kind kx = x.kind(), ky = y.kind();
  auto rank = [](Kind k) { return k == Kind::Int ? 1 : k == Kind::Float ? 2 : k == Kind::Complex ? 3 : 0; };
  int rx = rank(kx), ry = rank(ky);
  // Rank 0 covers unknown, boolean and string values, which have no numeric form; *a and *b are
  // then left untouched.
  if (rx == 0 || ry == 0) return false;
  int r = rx > ry ? rx : ry;
  // Lifting never goes below a value's own rank, so the conversions cannot fail: 1 and 1/2 both
  // become Float, and adding an imaginary value makes both Complex.
  auto lift = [r](const Value& v) { return r == 1 ? v : r == 2 ? toFloat(v) : toComplex(v); };
  *a = lift(x);
  *b = lift(y);
  return true;
}

}  // namespace

// The kind of the operands decides which operators exist: remainder and bit operations need two
// Ints, for example. Comparisons are left to compare.
Value binaryOp(const Value& x, Op op, const Value& y) {
  if (x.isUnknown() || y.isUnknown()) return Value();
  if (x.kind() == Kind::Bool && y.kind() == Kind::Bool) {
    if (op == Op::LAnd) return Value::makeBool(x.boolVal() && y.boolVal());
    if (op == Op::LOr) return Value::makeBool(x.boolVal() || y.boolVal());
    return Value();
  }
  if (x.kind() == Kind::String && y.kind() == Kind::String) {
    if (op == Op::Add) return Value::makeString(x.stringVal() + y.stringVal());
    return Value();
  }
  Value a, b;
  if (!match(x, y, &a, &b)) return Value();
  switch (a.kind()) {
    case Kind::Int: {
      const mpz_class &p = a.intVal(), &q = b.intVal();
      mpz_class r;
      switch (op) {
        case Op::Add: r = p + q; break;
        case Op::Sub: r = p - q; break;
        case Op::Mul: r = p * q; break;
        case Op::Quo:
          if (sgn(q) == 0) return Value();
          // Quo on integers yields a Float even when it divides evenly: 7 / 2 is 7/2 and 6 / 3 is
          // a Float 2. Callers wanting Go's integer division pass QuoInt.
          return Value::makeRat(mpq_class(p, q));
        case Op::QuoInt:
          if (sgn(q) == 0) return Value();
          // Truncates toward zero as Go does, and Rem matches it: -7 and 2 give quotient -3 and
          // remainder -1. The zero tests are needed because GMP aborts the process on a zero
          // divisor.
          mpz_tdiv_q(r.get_mpz_t(), p.get_mpz_t(), q.get_mpz_t());
          break;
        case Op::Rem:
          if (sgn(q) == 0) return Value();
          mpz_tdiv_r(r.get_mpz_t(), p.get_mpz_t(), q.get_mpz_t());
          break;
        case Op::And: r = p & q; break;
        case Op::Or: r = p | q; break;
        case Op::Xor: r = p ^ q; break;
        case Op::AndNot: r = p & ~q; break;
        default: return Value();
      }
      return Value::makeInt(r);
    }
    case Kind::Float: {
      const mpq_class &p = a.realVal(), &q = b.realVal();
      switch (op) {
        case Op::Add: return Value::makeRat(p + q);
        case Op::Sub: return Value::makeRat(p - q);
        case Op::Mul: return Value::makeRat(p * q);
        case Op::Quo:
          if (sgn(q) == 0) return Value();
          return Value::makeRat(p / q);
        default: return Value();
      }
    }
    case Kind::Complex: {
      const mpq_class &ar = a.realVal(), &ai = a.imagVal(), &br = b.realVal(), &bi = b.imagVal();
      switch (op) {
        case Op::Add: return Value::makeComplex(ar + br, ai + bi);
        case Op::Sub: return Value::makeComplex(ar - br, ai - bi);
        case Op::Mul: return Value::makeComplex(ar * br - ai * bi, ar * bi + ai * br);
        case Op::Quo: {
          // Multiplies through by the conjugate of the divisor; d is zero only if both of its
          // parts are. (1+2i)/(3+4i) has d = 25 and gives 11/25 + 2/25i.
          mpq_class d = br * br + bi * bi;
          if (sgn(d) == 0) return Value();
          return Value::makeComplex((ar * br + ai * bi) / d, (ai * br - ar * bi) / d);
        }
        default: return Value();
      }
    }
    default: return Value();
  }
}

// prec matters only for BitNot: 0 means a signed or untyped operand, otherwise it is the width of
// the unsigned type.
Value unaryOp(Op op, const Value& y, unsigned prec) {
  switch (op) {
    case Op::Pos:
      if (y.kind() == Kind::Int || y.kind() == Kind::Float || y.kind() == Kind::Complex) return y;
      return Value();
    case Op::Neg:
      switch (y.kind()) {
        case Kind::Int: return Value::makeInt(-y.intVal());
        case Kind::Float: return Value::makeRat(-y.realVal());
        case Kind::Complex: return Value::makeComplex(-y.realVal(), -y.imagVal());
        default: return Value();
      }
    case Op::BitNot: {
      if (y.kind() != Kind::Int) return Value();
      // GMP treats integers as two's complement of unlimited width, so ~5 is -6; with prec 8 the
      // mask 255 turns that into 250.
      mpz_class r = ~y.intVal();
      if (prec > 0) {
        // Unsigned: keep the low prec bits.
        mpz_class mask = 1;
        mpz_mul_2exp(mask.get_mpz_t(), mask.get_mpz_t(), prec);
        mask -= 1;
        r &= mask;
      }
      return Value::makeInt(r);
    }
    case Op::Not:
      if (y.kind() != Kind::Bool) return Value();
      return Value::makeBool(!y.boolVal());
    default: return Value();
  }
}

// Only Int kind is accepted, so a whole Float has to go through toInt first. Shr rounds down as an
// arithmetic shift does: -5 >> 1 is -3.
Value shift(const Value& x, Op op, unsigned s) {
  if (x.kind() != Kind::Int) return Value();
  mpz_class r;
  if (op == Op::Shl) mpz_mul_2exp(r.get_mpz_t(), x.intVal().get_mpz_t(), s);
  else if (op == Op::Shr) mpz_fdiv_q_2exp(r.get_mpz_t(), x.intVal().get_mpz_t(), s);
  else return Value();
  return Value::makeInt(r);
}

// Operands that cannot be compared, unknown ones included, give false for every operator, so a
// false Eql does not imply a true Neq.
bool compare(const Value& x, Op op, const Value& y) {
  auto cmpResult = [op](int c) {
    switch (op) {
      case Op::Eql: return c == 0;
      case Op::Neq: return c != 0;
      case Op::Lss: return c < 0;
      case Op::Leq: return c <= 0;
      case Op::Gtr: return c > 0;
      case Op::Geq: return c >= 0;
      default: return false;
    }
  };
  if (x.kind() == Kind::Bool && y.kind() == Kind::Bool) {
    if (op == Op::Eql) return x.boolVal() == y.boolVal();
    if (op == Op::Neq) return x.boolVal() != y.boolVal();
    return false;
  }
  if (x.kind() == Kind::String && y.kind() == Kind::String)
    return cmpResult(x.stringVal().compare(y.stringVal()));
  Value a, b;
  if (!match(x, y, &a, &b)) return false;
  switch (a.kind()) {
    case Kind::Int: return cmpResult(cmp(a.intVal(), b.intVal()));
    case Kind::Float: return cmpResult(cmp(a.realVal(), b.realVal()));
    case Kind::Complex: {
      // Complex numbers have no order, so anything but equality and inequality is false.
      bool eq = a.realVal() == b.realVal() && a.imagVal() == b.imagVal();
      if (op == Op::Eql) return eq;
      if (op == Op::Neq) return !eq;
      return false;
    }
    default: return false;
  }
}

namespace {

// Rounds |x| to mant significant bits (nearest, ties to even) with the
// smallest normal exponent minExp and overflow at 2^maxExp.
bool roundBinary(const mpq_class& x, int mant, long minExp, long maxExp, mpq_class* out) {
  if (sgn(x) == 0) {
    *out = 0;
    return true;
  }
  mpq_class a = abs(x);
  // The difference in bit lengths is within one of the true exponent. For 1/3 it is 1 - 2 = -1,
  // and since 1/3 < 1/2 it drops to -2.
  long e = static_cast<long>(mpz_sizeinbase(a.get_num_mpz_t(), 2)) -
           static_cast<long>(mpz_sizeinbase(a.get_den_mpz_t(), 2));
  // Adjust so that 2^e <= a < 2^(e+1).
  if (a < pow2q(e)) e--;
  else if (a >= pow2q(e + 1)) e++;
  // Below the normal range the exponent is held fixed, so fewer significant bits remain, as in
  // subnormal numbers; the tiniest values round to 0 and still count as success.
  if (e < minExp) e = minExp;
  // Scales so that the bits to keep form the integer part, and what is cut off is left as the
  // remainder.
  long shiftBy = (mant - 1) - e;
  mpq_class scaled = a * pow2q(shiftBy);
  mpz_class q, r;
  mpz_fdiv_qr(q.get_mpz_t(), r.get_mpz_t(), scaled.get_num_mpz_t(), scaled.get_den_mpz_t());
  // Compare the remainder with half of the denominator.
  mpz_class twice = r * 2;
  int c = cmp(twice, scaled.get_den());
  // As a float32, 16777217 scales to 8388608 remainder 1 over 2, a tie; the quotient is even and
  // stays, giving 16777216. 16777219 has the odd quotient 8388609, which goes up and gives
  // 16777220.
  if (c > 0 || (c == 0 && mpz_odd_p(q.get_mpz_t()))) q += 1;
  mpq_class res = mpq_class(q) * pow2q(-shiftBy);
  res.canonicalize();
  // Checked after rounding, since rounding up can itself carry a value to 2^maxExp. *out is not
  // written on overflow.
  if (res >= pow2q(maxExp)) return false;
  *out = sgn(x) < 0 ? mpq_class(-res) : res;
  return true;
}

}  // namespace

// The precision counts the implicit leading bit: 24 bits for float32 and 53 for float64.
bool roundFloat32(const mpq_class& x, mpq_class* out) { return roundBinary(x, 24, -126, 128, out); }
bool roundFloat64(const mpq_class& x, mpq_class* out) { return roundBinary(x, 53, -1022, 1024, out); }

}  // namespace gotypes::constant
