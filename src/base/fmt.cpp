/*
 * Formats typed arguments by Go's printf rules and appends the result to a string. vappendf copies
 * literal text, reads each directive's flags, width, precision and verb into a Directive, and
 * hands one argument to fmtArg, which picks a formatter by the argument's kind. The formatters
 * build the bare text and leave filling with blanks to pad. When the verb does not suit the kind,
 * fmtArg returns false and vappendf or fmtList has badVerb write a notice that shows the value as
 * %v. vappendPrint takes the same route with a fixed %v.
 */
#include "base/fmt.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>

#include "base/quote.h"
#include "base/unicode.h"

namespace base {
namespace {

// One parsed directive. width and prec count only when hasWidth or hasPrec is set, since "%.0f"
// and "%f" differ. Formatters that place zeros themselves pass pad a copy with zero cleared.
struct Directive {
  bool minus = false, plus = false, sharp = false, space = false, zero = false;
  // For %v, '#' and '+' ask for Go syntax and field names instead.
  bool sharpV = false, plusV = false;
  bool hasWidth = false, hasPrec = false;
  int width = 0, prec = 0;
};

constexpr char kLowerHex[] = "0123456789abcdef";
constexpr char kUpperHex[] = "0123456789ABCDEF";

void padding(std::string& out, size_t n, char c) { out.append(n, c); }

// Appends text padded to the width, counted in runes.
void pad(std::string& out, std::string_view text, const Directive& sp) {
  // Counting runes is linear: only worth it when there is a width to fill.
  if (!sp.hasWidth || size_t(sp.width) <= text.size() / 4) {
    // A rune takes at most four bytes, so 40 bytes hold at least 10 runes and already fill a width
    // of 10.
    out += text;
    return;
  }
  size_t runes = utf8::runeCount(text);
  if (size_t(sp.width) <= runes) {
    out += text;
    return;
  }
  size_t n = size_t(sp.width) - runes;
  if (sp.minus) {
    out += text;
    padding(out, n, ' ');
  } else {
    padding(out, n, sp.zero ? '0' : ' ');
    out += text;
  }
}

// The first prec runes of s when a precision is given.
std::string_view truncate(std::string_view s, const Directive& sp) {
  if (!sp.hasPrec) return s;
  size_t i = 0;
  // Steps by whole runes, so the cut cannot fall inside a character, and stops early when s is
  // shorter than prec.
  for (int n = 0; n < sp.prec && i < s.size(); n++) i += size_t(utf8::decodeRune(s, i).size);
  return s.substr(0, i);
}

// Builds the number backwards in num, so that zeros, prefix and sign can simply be appended, and
// reverses it at the end. "%+06d" of 42 reserves one place for the sign, collects "24", "000" and
// "+", and gives "+00042".
void fmtInteger(std::string& out, uint64_t mag, bool negative, int base, char verb, const Directive& sp) {
  const char* digits = verb == 'X' ? kUpperHex : kLowerHex;
  if (sp.hasPrec && sp.prec == 0 && mag == 0) {  // nothing at all, not even a sign
    Directive noZero = sp;
    noZero.zero = false;
    pad(out, "", noZero);
    return;
  }
  std::string num;
  {
    do {
      num.push_back(digits[mag % unsigned(base)]);
      mag /= unsigned(base);
    } while (mag != 0);
  }
  // Minimum digits: the precision, or with '0' the width less the sign.
  size_t minDigits = 0;
  if (sp.hasPrec) {
    minDigits = size_t(sp.prec);
  } else if (sp.zero && sp.hasWidth && !sp.minus) {
    int w = sp.width;
    if (negative || sp.plus || sp.space) w--;
    if (w > 0) minDigits = size_t(w);
  }
  while (num.size() < minDigits) num.push_back('0');
  if (sp.sharp) {
    // Octal is marked by one leading zero, which 0 itself or padding may already supply: 8 becomes
    // "010", 0 stays "0".
    if (base == 8 && (num.empty() || num.back() != '0')) num.push_back('0');
    // Prefixes are stored reversed and do not count towards the width: "%#08x" of 1 gives
    // "0x00000001", ten characters.
    if (base == 16) num += verb == 'X' ? "X0" : "x0";
    if (base == 2) num += "b0";
  }
  if (verb == 'O') num += "o0";
  if (negative) {
    num.push_back('-');
  } else if (sp.plus) {
    num.push_back('+');
  } else if (sp.space) {
    num.push_back(' ');
  }
  std::string text(num.rbegin(), num.rend());
  Directive noZero = sp;
  noZero.zero = false;  // zeros already placed after the sign
  pad(out, text, noZero);
}

// The shortest digits that read back as v at its own precision.
std::to_chars_result shortest(char* buf, char* end, double v, bool f32, std::chars_format f) {
  // Printed as a double, 0.1f would need the digits 0.10000000149011612 to read back.
  if (f32) return std::to_chars(buf, end, static_cast<float>(v), f);
  return std::to_chars(buf, end, v, f);
}

// %b: an integer mantissa and a power-of-two exponent, "4503599627370496p-52".
std::string binaryFloat(double v, bool f32) {
  uint64_t mant;
  int exp;
  if (f32) {
    float f = static_cast<float>(v);
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    mant = bits & ((1u << 23) - 1);
    exp = int(bits >> 23) & 0xFF;
    if (exp == 0) {
      // Field 0 means a subnormal: it has the exponent of field 1 but no implicit leading 1.
      exp++;
    } else {
      mant |= 1u << 23;
    }
    // Takes off the bias of 127 and 23 more for reading the mantissa as an integer: 1.0f has field
    // 127 and prints as "8388608p-23".
    exp += -127 - 23;
  } else {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    mant = bits & ((1ull << 52) - 1);
    exp = int(bits >> 52) & 0x7FF;
    if (exp == 0) {
      exp++;
    } else {
      mant |= 1ull << 52;
    }
    exp += -1023 - 52;
  }
  return std::to_string(mant) + "p" + (exp >= 0 ? "+" : "") + std::to_string(exp);
}

// %x: "0x1.8p+01", the fraction in hex digits (all needed, or prec of them
// rounded half to even) and a power-of-two exponent of at least two digits.
std::string hexFloat(double v, int prec, bool upper) {
  const char* digits = upper ? kUpperHex : kLowerHex;
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  int exp = int(bits >> 52) & 0x7FF;
  uint64_t frac = bits & ((1ull << 52) - 1);  // 13 hex digits after the point
  bool zero = exp == 0 && frac == 0;
  if (zero) {
    exp = 0;
  } else if (exp == 0) {
    // Subnormal: shift the leading 1 up into the implicit place.
    exp = -1022;
    // Each shift doubles the fraction and the exponent drops by one to make up for it. Zero was
    // sorted out above, so a 1 bit arrives and the loop ends.
    while ((frac & (1ull << 52)) == 0) {
      frac <<= 1;
      exp--;
    }
    frac &= (1ull << 52) - 1;
  } else {
    exp -= 1023;
  }
  int lead = zero ? 0 : 1;
  std::string fracDigits;
  if (prec >= 0 && prec < 13) {
    int shift = (13 - prec) * 4;
    uint64_t keep = frac >> shift, rest = frac & ((1ull << shift) - 1), half = 1ull << (shift - 1);
    // With prec 1, 1.96875 has the fraction f8: keep is f and rest exactly half. keep is odd, so
    // it goes up to 10 in hex, which carries and gives "0x1.0p+01".
    if (rest > half || (rest == half && (keep & 1))) keep++;
    if (keep >> (prec * 4)) {  // carried into the leading digit: 2.0 is 1.0p+1
      keep = 0;
      exp++;
    }
    for (int k = prec - 1; k >= 0; k--) fracDigits.push_back(digits[(keep >> (k * 4)) & 0xF]);
  } else {
    for (int k = 12; k >= 0; k--) fracDigits.push_back(digits[(frac >> (k * 4)) & 0xF]);
    if (prec < 0) {
      while (!fracDigits.empty() && fracDigits.back() == '0') fracDigits.pop_back();
    } else {
      fracDigits.append(size_t(prec - 13), '0');
    }
  }
  std::string text = upper ? "0X" : "0x";
  text.push_back(char('0' + lead));
  if (!fracDigits.empty()) text += "." + fracDigits;
  text += upper ? "P" : "p";
  text += exp < 0 ? '-' : '+';
  int a = exp < 0 ? -exp : exp;
  if (a < 10) text.push_back('0');
  text += std::to_string(a);
  return text;
}

// With '#': a decimal point always, and for %g, %G, %v and %x (not %X, as
// in Go) trailing zeros up to the precision (six digits for the shortest).
void alternateForm(std::string& text, char verb, const Directive& sp) {
  char lower = static_cast<char>(verb | 0x20);
  int want = 0;
  if (lower == 'g' || lower == 'v' || verb == 'x') want = sp.hasPrec ? sp.prec : 6;
  std::string tail;
  // In hex 'e' is a digit, so the exponent is found by its 'p'. It is cut off so that the zeros go
  // before it.
  size_t cut = text.find_first_of(lower == 'x' ? "pP" : "eE");
  if (cut != std::string::npos) {
    tail = text.substr(cut);
    text.resize(cut);
  }
  bool point = false, nonzero = false;
  size_t start = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  for (size_t i = start; i < text.size(); i++) {
    char c = text[i];
    if (c == '.') {
      point = true;
      continue;
    }
    // Digits count from the first nonzero one: "%#g" of 1.5 wants six, finds two and adds four
    // zeros, giving "1.50000".
    if (c != '0') nonzero = true;
    if (nonzero) want--;
  }
  if (!point) {
    if (text.size() - start == 1 && text[start] == '0') want--;  // a lone 0 counts once
    text.push_back('.');
  }
  if (want > 0) text.append(size_t(want), '0');
  text += tail;
}

void fmtFloat(std::string& out, double v, bool f32, char verb, const Directive& sp) {
  std::string text;
  if (std::isnan(v)) {
    text = "NaN";
  } else if (std::isinf(v)) {
    // Positive infinity shows its '+' without being asked; a space flag alone turns it into a
    // blank.
    text = v < 0 ? "-Inf" : sp.space && !sp.plus ? " Inf" : "+Inf";
  }
  if (!text.empty()) {
    Directive noZero = sp;
    noZero.zero = false;
    pad(out, text, noZero);
    return;
  }
  char buf[1024];  // room for %.300f of the largest double
  std::to_chars_result r{};
  char* end = buf + sizeof buf;
  char lower = static_cast<char>(verb | 0x20);
  if (lower == 'v') lower = 'g';
  if (lower == 'b') {
    text = binaryFloat(v, f32);
    // signbit rather than v < 0, so that negative zero keeps its '-'.
    if (std::signbit(v)) text.insert(0, "-");
  } else if (lower == 'x') {
    text = hexFloat(v, sp.hasPrec ? sp.prec : -1, verb == 'X');
    if (std::signbit(v)) text.insert(0, "-");
  } else if (lower == 'g' && !sp.hasPrec) {
    // The shortest digits that read back as v, in exponent form when the
    // exponent is below -4 or from 6 up.
    r = shortest(buf, end, v, f32, std::chars_format::scientific);
    std::string_view sci(buf, size_t(r.ptr - buf));
    size_t e = sci.find('e');
    int exp = 0;
    // Starts after 'e' and the sign because from_chars takes no '+'; the sign is applied next.
    std::from_chars(sci.data() + e + 2, sci.data() + sci.size(), exp);
    if (sci[e + 1] == '-') exp = -exp;
    // 123456 has exponent 5 and stays "123456", while 1234567 becomes "1.234567e+06".
    if (exp < -4 || exp >= 6) {
      text.assign(sci);
    } else {
      r = shortest(buf, end, v, f32, std::chars_format::fixed);
      text.assign(buf, size_t(r.ptr - buf));
    }
  } else {
    int prec = sp.hasPrec ? sp.prec : 6;
    // Keeps fixed form within buf: the largest double has 309 digits before the point.
    if (prec > 300) prec = 300;
    std::chars_format f = lower == 'e'   ? std::chars_format::scientific
                          : lower == 'f' ? std::chars_format::fixed
                                         : std::chars_format::general;
    if (lower == 'g' && prec == 0) prec = 1;
    // A float needs no case of its own here, since widening it to double is exact and the digit
    // count is given.
    r = std::to_chars(buf, end, v, f, prec);
    if (r.ec != std::errc()) {
      r = std::to_chars(buf, end, v, std::chars_format::scientific, prec);
    }
    text.assign(buf, size_t(r.ptr - buf));
  }
  if (sp.sharp && lower != 'b') alternateForm(text, verb, sp);
  if (verb == 'E' || verb == 'G') {
    for (char& c : text) {
      if (c == 'e') c = 'E';
    }
  }
  // The '-' comes off so that zeros go between sign and digits: "%08.2f" of -3.14159 gives
  // "-0003.14".
  bool negative = !text.empty() && text[0] == '-';
  if (negative) text.erase(0, 1);
  std::string sign = negative ? "-" : sp.plus ? "+" : sp.space ? " " : "";
  if (sp.zero && sp.hasWidth && !sp.minus) {
    size_t n = sign.size() + text.size();
    if (size_t(sp.width) > n) text.insert(0, size_t(sp.width) - n, '0');
  }
  Directive noZero = sp;
  noZero.zero = false;
  pad(out, sign + text, noZero);
}

void fmtHexString(std::string& out, std::string_view s, char verb, const Directive& sp) {
  const char* digits = verb == 'X' ? kUpperHex : kLowerHex;
  std::string text;
  for (size_t i = 0; i < s.size(); i++) {
    if (sp.space && i > 0) text.push_back(' ');
    // With blanks between the bytes each byte gets its own prefix, otherwise the first alone: "%
    // #x" of "hi" gives "0x68 0x69", "%#x" gives "0x6869".
    if (sp.sharp && (sp.space || i == 0)) text += verb == 'X' ? "0X" : "0x";
    auto b = static_cast<unsigned char>(s[i]);
    text.push_back(digits[b >> 4]);
    text.push_back(digits[b & 0xF]);
  }
  pad(out, text, sp);
}

void fmtString(std::string& out, std::string_view s, char verb, const Directive& sp);

bool fmtArg(std::string& out, const Arg& a, rune verb, const Directive& sp);

// "%!verb(type=value)", the value as %v under the directive's flags.
void badVerb(std::string& out, const Arg& a, rune verb, const Directive& sp) {
  out += "%!";
  utf8::encodeRune(out, verb);
  out += '(';
  if (a.kind() == Arg::Kind::Nil) {
    out += "<nil>";
  } else {
    out += a.typeName();
    out += '=';
    // Every kind accepts 'v', so this cannot turn into another bad verb.
    fmtArg(out, a, 'v', sp);
  }
  out += ')';
}

void fmtString(std::string& out, std::string_view s, char verb, const Directive& sp) {
  switch (verb) {
    case 'v':
    case 's':
      pad(out, truncate(s, sp), sp);
      return;
    case 'q': {
      // Cut before quoting, so the quotes and escapes do not count: "%.2q" of "abc" gives the
      // quoted form of "ab".
      s = truncate(s, sp);
      std::string q = sp.sharp && canBackquote(s) ? "`" + std::string(s) + "`"
                      : sp.plus                   ? quoteToASCII(s)
                                                  : quote(s);
      pad(out, q, sp);
      return;
    }
    case 'x':
    case 'X':
      // The precision counts bytes here.
      if (sp.hasPrec && size_t(sp.prec) < s.size()) s = s.substr(0, size_t(sp.prec));
      fmtHexString(out, s, verb, sp);
      return;
  }
}

// %c, %q and %U of an integer: the bits as unsigned, and whether that is
// a valid rune.
void fmtRuneVerbs(std::string& out, uint64_t u, char verb, const Directive& sp) {
  // A negative integer arrives as a huge unsigned one. %c and %q then show the replacement rune,
  // while %U prints the bits: -1 gives "U+FFFFFFFFFFFFFFFF".
  bool valid = u <= uint64_t(utf8::MaxRune);
  rune r = valid ? rune(u) : utf8::RuneError;
  if (verb == 'c') {
    pad(out, utf8::encode(r), sp);
  } else if (verb == 'q') {
    pad(out, sp.plus ? quoteRuneToASCII(r) : quoteRune(r), sp);
  } else {  // 'U'
    std::string text = "U+";
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, u, 16);
    std::string hex(buf, res.ptr);
    for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    int minDigits = sp.hasPrec && sp.prec > 4 ? sp.prec : 4;
    if (int(hex.size()) < minDigits) text.append(size_t(minDigits) - hex.size(), '0');
    text += hex;
    if (sp.sharp && valid && unicode::isPrint(r)) {
      text += " '";
      utf8::encodeRune(text, r);
      text += '\'';
    }
    Directive noZero = sp;
    noZero.zero = false;
    pad(out, text, noZero);
  }
}

// Each element with the verb: "[e1 e2]", or "[]T{e1, e2}" for %#v.  A bad
// verb shows per element, as in Go.
void fmtList(std::string& out, const Arg& a, rune verb, const Directive& sp) {
  bool goSyntax = verb == 'v' && sp.sharpV;
  out += goSyntax ? a.typeName() + "{" : "[";
  for (size_t i = 0, n = a.listSize(); i < n; i++) {
    if (i > 0) out += goSyntax ? ", " : " ";
    // Width and flags apply to each element, not to the list: "%3d" of 1 and 2 gives "[  1   2]".
    Arg e = a.listAt(i);
    if (!fmtArg(out, e, verb, sp)) badVerb(out, e, verb, sp);
  }
  out += goSyntax ? "}" : "]";
}

// Returns false before anything is appended when the verb does not suit the kind, so the caller
// can write badVerb's text in its place. %T and the Go-syntax cases come first because they
// overrule the usual form of a kind.
bool fmtArg(std::string& out, const Arg& a, rune verb, const Directive& sp) {
  if (verb == 'T') {
    fmtString(out, a.typeName(), 's', sp);
    return true;
  }
  // A verb outside ASCII becomes 0, which no plain kind accepts. A bare cast would keep the low
  // byte and read U+0164 as 'd'.
  char v = verb < 0x80 ? static_cast<char>(verb) : 0;
  if (v == 'v' && sp.sharpV) {
    // Go syntax for the plain kinds: quoted strings, hex unsigned numbers.
    if (a.kind() == Arg::Kind::String) {
      pad(out, quote(truncate(a.str(), sp)), sp);
      return true;
    }
    if (a.kind() == Arg::Kind::Uint) {
      Directive hex = sp;
      hex.sharp = true;
      fmtInteger(out, a.u(), false, 16, 'x', hex);
      return true;
    }
  }
  switch (a.kind()) {
    case Arg::Kind::List:
      fmtList(out, a, verb, sp);
      return true;
    case Arg::Kind::Nil:
      if (v != 'v') return false;
      pad(out, "<nil>", sp);
      return true;
    case Arg::Kind::String:
      if (v != 'v' && v != 's' && v != 'q' && v != 'x' && v != 'X') return false;
      fmtString(out, a.str(), v, sp);
      return true;
    case Arg::Kind::Object: {
      if (v != 'v' && v != 's' && v != 'q' && v != 'x' && v != 'X') return false;
      if (a.isNilObject()) {
        if (v != 'v') return false;
        pad(out, "<nil>", sp);
        return true;
      }
      std::string s = v == 'v' && sp.sharpV ? a.objectGoString() : a.objectString();
      fmtString(out, s, v, sp);
      return true;
    }
    case Arg::Kind::Bool:
      if (v != 'v' && v != 't') return false;
      pad(out, a.u() ? "true" : "false", sp);
      return true;
    case Arg::Kind::Float:
      if (v == 0 || std::string_view("veEfFgGxXb").find(v) == std::string_view::npos) return false;
      fmtFloat(out, a.f(), a.isFloat32(), v, sp);
      return true;
    case Arg::Kind::Int:
    case Arg::Kind::Uint:
    case Arg::Kind::Rune: {
      bool isSigned = a.kind() != Arg::Kind::Uint;
      int64_t iv = isSigned ? a.i() : int64_t(a.u());
      if (v == 'c' || v == 'q' || v == 'U') {
        fmtRuneVerbs(out, isSigned ? uint64_t(iv) : a.u(), v, sp);
        return true;
      }
      int base = v == 'd' || v == 'v' ? 10 : v == 'x' || v == 'X' ? 16 : v == 'o' || v == 'O' ? 8 : v == 'b' ? 2 : 0;
      if (base == 0) return false;
      bool negative = isSigned && iv < 0;
      // Negation in unsigned arithmetic also holds for the smallest int64_t, whose magnitude 2^63
      // does not fit the signed type.
      uint64_t mag = !isSigned ? a.u() : negative ? uint64_t(0) - uint64_t(iv) : uint64_t(iv);
      fmtInteger(out, mag, negative, base, v, sp);
      return true;
    }
  }
  return false;
}

}  // namespace

std::string Arg::typeName() const {
  if (kind_ == Kind::List) return "[]" + listElemType();
  if (kind_ == Kind::Object) {
    if (ops_->typeName && obj_) return ops_->typeName(obj_);
    if (ops_->typeName) return "<nil>";
    return "?";
  }
  return type_;
}

namespace {

// Whether v points into out's buffer, which appending may move.
bool aliases(const std::string& out, std::string_view v) {
  auto* lo = out.data();
  auto* hi = lo + out.capacity();
  // std::less orders pointers into unrelated memory, which plain < does not promise.
  return !v.empty() && std::less_equal<>()(lo, v.data()) && std::less<>()(v.data(), hi);
}

}  // namespace

void vappendf(std::string& out, std::string_view format, std::span<const Arg> args) {
  bool overlap = aliases(out, format);
  for (const Arg& a : args) overlap = overlap || (a.kind() == Arg::Kind::String && aliases(out, a.str()));
  // Appending may move out's buffer and leave format or a string argument dangling. An overlapping
  // call therefore formats into a new string, which nothing points into, and appends the result.
  if (overlap) {
    std::string tmp;
    vappendf(tmp, format, args);
    out += tmp;
    return;
  }
  size_t argi = 0;
  size_t i = 0, n = format.size();
  while (i < n) {
    size_t pct = format.find('%', i);
    if (pct == std::string_view::npos) pct = n;
    out += format.substr(i, pct - i);
    if (pct >= n) break;
    i = pct + 1;
    Directive sp;
    for (; i < n; i++) {
      char c = format[i];
      if (c == '-') {
        sp.minus = true;
        sp.zero = false;
      } else if (c == '+') {
        sp.plus = true;
      } else if (c == '#') {
        sp.sharp = true;
      } else if (c == ' ') {
        sp.space = true;
      } else if (c == '0') {
        // '-' beats '0' in either order, so "%-05d" and "%0-5d" mean the same.
        sp.zero = !sp.minus;
      } else {
        break;
      }
    }
    // Width and precision: digits or '*' taking an int argument.  A number
    // above a million ends the format, as in Go.
    constexpr int kTooLarge = 1000000;
    bool tooLarge = false;
    // Reads a width or a precision. '*' uses up its argument even when that is unsuitable, so
    // later directives keep theirs; value then stays as it was and a notice is written.
    auto number = [&](int& value, bool& has, bool isPrec) {
      const char* bad = isPrec ? "%!(BADPREC)" : "%!(BADWIDTH)";
      if (i < n && format[i] == '*') {
        i++;
        const Arg* a = argi < args.size() ? &args[argi++] : nullptr;
        bool isInt = a && (a->kind() == Arg::Kind::Int || a->kind() == Arg::Kind::Uint);
        int64_t w = !isInt ? 0 : a->kind() == Arg::Kind::Int ? a->i() : int64_t(a->u());
        if (!isInt || w > kTooLarge || w < -kTooLarge || (isPrec && w < 0)) {
          out += bad;
          return;
        }
        has = true;
        value = int(w);
        return;
      }
      while (i < n && format[i] >= '0' && format[i] <= '9') {
        has = true;
        value = value * 10 + (format[i] - '0');
        i++;
        // Tested after each digit, so value stays far below the int limit.
        if (value > kTooLarge) {
          tooLarge = true;
          return;
        }
      }
    };
    number(sp.width, sp.hasWidth, false);
    if (sp.hasWidth && sp.width < 0) {  // "*" with a negative value means '-'
      sp.minus = true;
      sp.zero = false;
      sp.width = -sp.width;
    }
    if (!tooLarge && i < n && format[i] == '.') {
      i++;
      // A '.' alone means precision 0: "%.f" of 2.7 gives "3". That is why number's own finding
      // goes to dummy.
      sp.hasPrec = true;
      bool dummy = false;
      number(sp.prec, dummy, true);
    }
    // Skips the rest of the format, which then ends in "%!(NOVERB)".
    if (tooLarge) i = n;
    if (i >= n) {
      out += "%!(NOVERB)";
      break;
    }
    utf8::Decoded d = utf8::decodeRune(format, i);
    i += size_t(d.size);
    rune verb = d.r;
    if (verb == 'v') {
      // '#' and '+' change meaning for %v, so they leave their usual fields; "%+v" of 5 gives "5",
      // not "+5".
      sp.sharpV = sp.sharp;
      sp.plusV = sp.plus;
      sp.sharp = sp.plus = false;
    }
    if (verb == '%') {
      out += '%';
      continue;
    }
    if (argi >= args.size()) {
      out += "%!";
      utf8::encodeRune(out, verb);
      out += "(MISSING)";
      continue;
    }
    const Arg& a = args[argi++];
    if (!fmtArg(out, a, verb, sp)) badVerb(out, a, verb, sp);
  }
  if (argi < args.size()) {
    out += "%!(EXTRA ";
    for (size_t k = argi; k < args.size(); k++) {
      if (k > argi) out += ", ";
      if (args[k].kind() == Arg::Kind::Nil) {
        out += "<nil>";
        continue;
      }
      out += args[k].typeName();
      out += '=';
      fmtArg(out, args[k], 'v', Directive());
    }
    out += ')';
  }
}

// A blank goes between two neighbours when neither is a string: 1, 2, "a", 3 gives "1 2a3".
// fmtArg's result can be ignored because every kind accepts 'v'.
void vappendPrint(std::string& out, std::span<const Arg> args) {
  for (size_t k = 0; k < args.size(); k++) {
    bool isString = args[k].kind() == Arg::Kind::String;
    if (k > 0 && !isString && args[k - 1].kind() != Arg::Kind::String) out += ' ';
    fmtArg(out, args[k], 'v', Directive());
  }
}

}  // namespace base
