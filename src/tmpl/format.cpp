#include "tmpl/format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "tmpl/utf.h"

namespace tmpl {
namespace {

struct Spec {
  bool minus = false, plus = false, sharp = false, space = false, zero = false;
  bool plusV = false;  // %+v: field names, and no sign flag on numbers
  std::optional<int> width, prec;
  char verb = 'v';
};

size_t runeCount(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); n++) {
    int w;
    decodeRune(s, i, &w);
    i += w;
  }
  return n;
}

void pad(std::string& out, std::string_view s, const Spec& sp) {
  size_t n = runeCount(s);
  size_t width = sp.width && *sp.width > 0 ? size_t(*sp.width) : 0;
  if (n >= width) {
    out.append(s);
    return;
  }
  size_t fill = width - n;
  if (sp.minus) {
    out.append(s);
    out.append(fill, ' ');
  } else if (sp.zero) {
    // Zeros go after a sign.
    size_t signLen = (!s.empty() && (s[0] == '-' || s[0] == '+' || s[0] == ' ')) ? 1 : 0;
    out.append(s.substr(0, signLen));
    out.append(fill, '0');
    out.append(s.substr(signLen));
  } else {
    out.append(fill, ' ');
    out.append(s);
  }
}

std::string truncate(std::string_view s, const Spec& sp) {
  if (!sp.prec) return std::string(s);
  size_t i = 0;
  for (int n = 0; n < *sp.prec && i < s.size(); n++) {
    int w;
    decodeRune(s, i, &w);
    i += w;
  }
  return std::string(s.substr(0, i));
}

// The shortest text of a double in Go's %v/%g form.
std::string shortestFloat(double d, char verb, std::optional<int> prec) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "+Inf" : "-Inf";
  char buf[64];
  if (verb == 'v' || ((verb == 'g' || verb == 'G') && !prec)) {
    auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    std::string sci(buf, r.ptr);
    // sci: [-]d[.ddd]e[+-]xx
    size_t e = sci.find('e');
    std::string mant = sci.substr(0, e);
    int exp = std::stoi(sci.substr(e + 1));
    bool neg = mant[0] == '-';
    if (neg) mant.erase(0, 1);
    std::string digits;
    for (char c : mant) {
      if (c != '.') digits += c;
    }
    std::string out = neg ? "-" : "";
    if (exp < -4 || exp >= 6) {
      // Exponent form with at least two exponent digits.
      out += digits[0];
      if (digits.size() > 1) {
        out += '.';
        out += digits.substr(1);
      }
      char eb[16];
      std::snprintf(eb, sizeof eb, "%c%c%02d", verb == 'G' ? 'E' : 'e', exp < 0 ? '-' : '+', std::abs(exp));
      out += eb;
    } else if (exp < 0) {
      out += "0.";
      out.append(size_t(-exp - 1), '0');
      out += digits;
    } else {
      if (digits.size() <= size_t(exp) + 1) {
        out += digits;
        out.append(size_t(exp) + 1 - digits.size(), '0');
      } else {
        out += digits.substr(0, size_t(exp) + 1);
        out += '.';
        out += digits.substr(size_t(exp) + 1);
      }
    }
    return out;
  }
  std::string f = "%.";
  f += std::to_string(prec.value_or(6));
  f += verb == 'F' ? 'f' : verb;
  std::snprintf(buf, sizeof buf, f.c_str(), d);
  return buf;
}

std::string intText(int64_t v, int base, bool upper) {
  if (base == 10) return std::to_string(v);
  bool neg = v < 0;
  uint64_t u = neg ? uint64_t(0) - uint64_t(v) : uint64_t(v);
  const char* digs = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string s;
  do {
    s.insert(s.begin(), digs[u % unsigned(base)]);
    u /= unsigned(base);
  } while (u);
  return (neg ? "-" : "") + s;
}

void badVerb(std::string& out, const Value& v, const Spec& sp);

void formatOne(std::string& out, const Value& v, const Spec& sp);

void formatInt(std::string& out, int64_t v, const Spec& sp, const Value& orig) {
  std::string s;
  switch (sp.verb) {
    case 'v':
    case 'd': s = intText(v, 10, false); break;
    case 'x': s = intText(v, 16, false); if (sp.sharp) s.insert(v < 0 ? 1 : 0, "0x"); break;
    case 'X': s = intText(v, 16, true); if (sp.sharp) s.insert(v < 0 ? 1 : 0, "0X"); break;
    case 'o': s = intText(v, 8, false); if (sp.sharp) s.insert(v < 0 ? 1 : 0, "0"); break;
    case 'O': s = intText(v, 8, false); s.insert(v < 0 ? 1 : 0, "0o"); break;
    case 'b': s = intText(v, 2, false); break;
    case 'c': {
      std::string r;
      appendRune(r, char32_t(v));
      pad(out, r, sp);
      return;
    }
    case 'q': pad(out, quoteRune(char32_t(v)), sp); return;
    case 'U': {
      char buf[32];
      std::snprintf(buf, sizeof buf, "U+%04llX", static_cast<unsigned long long>(v));
      s = buf;
      if (sp.sharp && isPrintRune(char32_t(v))) {
        s += " '";
        appendRune(s, char32_t(v));
        s += "'";
      }
      pad(out, s, sp);
      return;
    }
    default: badVerb(out, orig, sp); return;
  }
  if (sp.prec) {
    // Precision is the minimum digit count.
    bool neg = s[0] == '-';
    std::string digits = s.substr(neg ? 1 : 0);
    if (int(digits.size()) < *sp.prec) digits.insert(0, size_t(*sp.prec) - digits.size(), '0');
    if (*sp.prec == 0 && v == 0) digits.clear();
    s = (neg ? "-" : "") + digits;
  }
  if (v >= 0 && sp.plus) s.insert(0, "+");
  else if (v >= 0 && sp.space) s.insert(0, " ");
  Spec p = sp;
  if (sp.prec) p.zero = false;
  pad(out, s, p);
}

void formatFloat(std::string& out, double d, const Spec& sp, const Value& orig) {
  switch (sp.verb) {
    case 'v': case 'g': case 'G': case 'e': case 'E': case 'f': case 'F': break;
    default: badVerb(out, orig, sp); return;
  }
  std::string s = shortestFloat(d, sp.verb, sp.prec);
  if (s[0] != '-' && s[0] != '+') {
    if (sp.plus) s.insert(0, "+");
    else if (sp.space) s.insert(0, " ");
  } else if (s == "+Inf" && !sp.plus) {
    s.erase(0, 1);
  }
  pad(out, s, sp);
}

void formatString(std::string& out, const std::string& s, const Spec& sp, const Value& orig) {
  switch (sp.verb) {
    case 'v':
    case 's': pad(out, truncate(s, sp), sp); return;
    case 'q': {
      std::string t = truncate(s, sp);
      if (sp.sharp && canBackquote(t)) {
        pad(out, "`" + t + "`", sp);
        return;
      }
      pad(out, quote(t), sp);
      return;
    }
    case 'x':
    case 'X': {
      std::string h;
      const char* digs = sp.verb == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
      std::string t = s;
      if (sp.prec && size_t(*sp.prec) < t.size()) t.resize(size_t(*sp.prec));
      for (size_t i = 0; i < t.size(); i++) {
        if (sp.space && i > 0) h += ' ';
        if (sp.sharp && (sp.space || i == 0)) h += sp.verb == 'x' ? "0x" : "0X";
        unsigned char c = static_cast<unsigned char>(t[i]);
        h += digs[c >> 4];
        h += digs[c & 15];
      }
      pad(out, h, sp);
      return;
    }
    default: badVerb(out, orig, sp); return;
  }
}

void badVerb(std::string& out, const Value& v, const Spec& sp) {
  out += "%!";
  out += sp.verb;
  out += '(';
  if (v.kind() == Kind::Invalid || (v.kind() == Kind::Nil && v.typeName() == "<nil>")) {
    out += "<nil>";
  } else {
    out += v.typeName();
    out += '=';
    Spec plain;
    formatOne(out, v, plain);
  }
  out += ')';
}

void formatOne(std::string& out, const Value& v, const Spec& sp) {
  if (sp.verb == 'T') {
    pad(out, v.typeName(), sp);
    return;
  }
  switch (v.kind()) {
    case Kind::Invalid:
    case Kind::Nil: {
      // Nil slices and maps print empty; other nils as <nil>.
      std::string t = v.typeName();
      if (t.starts_with("[]")) {
        out += "[]";
      } else if (t.starts_with("map[")) {
        out += "map[]";
      } else if (sp.verb == 'v') {
        pad(out, "<nil>", sp);
      } else {
        badVerb(out, v, sp);
      }
      return;
    }
    case Kind::Bool:
      if (sp.verb == 'v' || sp.verb == 't') pad(out, v.asBool() ? "true" : "false", sp);
      else badVerb(out, v, sp);
      return;
    case Kind::Int: formatInt(out, v.asInt(), sp, v); return;
    case Kind::Float: formatFloat(out, v.asFloat(), sp, v); return;
    case Kind::String:
    case Kind::Error: formatString(out, v.asString(), sp, v); return;
    case Kind::List: {
      out += '[';
      bool first = true;
      for (const auto& e : v.asList()) {
        if (!first) out += ' ';
        first = false;
        formatOne(out, e, sp);
      }
      out += ']';
      return;
    }
    case Kind::Map: {
      out += "map[";
      bool first = true;
      for (const auto& [k, e] : v.asMap()) {
        if (!first) out += ' ';
        first = false;
        formatOne(out, Value(k), sp);
        out += ':';
        formatOne(out, e, sp);
      }
      out += ']';
      return;
    }
    case Kind::Record: {
      // A pointer to a struct prints with a leading &.
      if (v.typeName().starts_with("*")) out += '&';
      out += '{';
      bool first = true;
      for (const auto& [name, e] : v.asRecord().fields()) {
        if (!first) out += ' ';
        first = false;
        if (sp.plusV) {
          out += name;
          out += ':';
        }
        formatOne(out, e, sp);
      }
      out += '}';
      return;
    }
    case Kind::Func:
      if (sp.verb == 'v' || sp.verb == 'p') pad(out, "0x1", sp);
      else badVerb(out, v, sp);
      return;
  }
}

bool isStringKind(const Value& v) { return v.kind() == Kind::String; }

}  // namespace

void appendValue(std::string& out, const Value& v) { formatOne(out, v, Spec{}); }

std::string sprint(Args args) {
  std::string out;
  for (size_t i = 0; i < args.size(); i++) {
    if (i > 0 && !isStringKind(args[i]) && !isStringKind(args[i - 1])) out += ' ';
    appendValue(out, args[i]);
  }
  return out;
}

std::string sprintln(Args args) {
  std::string out;
  for (size_t i = 0; i < args.size(); i++) {
    if (i > 0) out += ' ';
    appendValue(out, args[i]);
  }
  out += '\n';
  return out;
}

std::string sprintf(std::string_view format, Args args) {
  std::string out;
  size_t argNum = 0;
  bool reordered = false;
  auto readNum = [&](size_t& i, int* n) {
    size_t start = i;
    int v = 0;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
      if (v < 1000000) v = v * 10 + (format[i] - '0');
      i++;
    }
    *n = v;
    return i > start;
  };
  // An explicit [n] argument index; false with a bad index.
  auto argIndex = [&](size_t& i, bool* ok) {
    if (i >= format.size() || format[i] != '[') return;
    reordered = true;
    size_t close = format.find(']', i);
    if (close == std::string_view::npos) {
      *ok = false;
      i = format.size();
      return;
    }
    size_t j = i + 1;
    int n;
    if (!readNum(j, &n) || j != close || n < 1) {
      *ok = false;
      i = close + 1;
      return;
    }
    argNum = size_t(n - 1);
    i = close + 1;
  };
  for (size_t i = 0; i < format.size();) {
    char c = format[i];
    if (c != '%') {
      size_t next = format.find('%', i);
      if (next == std::string_view::npos) next = format.size();
      out.append(format.substr(i, next - i));
      i = next;
      continue;
    }
    i++;
    Spec sp;
    for (; i < format.size(); i++) {
      char f = format[i];
      if (f == '-') sp.minus = true, sp.zero = false;
      else if (f == '+') sp.plus = true;
      else if (f == '#') sp.sharp = true;
      else if (f == ' ') sp.space = true;
      else if (f == '0') sp.zero = !sp.minus;
      else break;
    }
    bool goodIndex = true;
    argIndex(i, &goodIndex);
    if (i < format.size() && format[i] == '*') {
      i++;
      // Go refuses widths beyond a million either way.
      if (argNum < args.size() && args[argNum].kind() == Kind::Int && args[argNum].asInt() <= 1000000 &&
          args[argNum].asInt() >= -1000000) {
        int64_t w = args[argNum].asInt();
        if (w < 0) sp.minus = true, sp.zero = false, w = -w;
        sp.width = int(w);
      } else {
        out += "%!(BADWIDTH)";
      }
      argNum++;
      reordered = false;
    } else {
      int n;
      if (readNum(i, &n)) sp.width = n;
    }
    if (i < format.size() && format[i] == '.') {
      i++;
      argIndex(i, &goodIndex);
      if (i < format.size() && format[i] == '*') {
        i++;
        if (argNum < args.size() && args[argNum].kind() == Kind::Int && args[argNum].asInt() >= 0 &&
            args[argNum].asInt() <= 1000000) {
          sp.prec = int(args[argNum].asInt());
        } else {
          out += "%!(BADPREC)";
        }
        argNum++;
        reordered = false;
      } else {
        int n = 0;
        readNum(i, &n);
        sp.prec = n;
      }
    }
    argIndex(i, &goodIndex);
    if (i >= format.size()) {
      out += "%!(NOVERB)";
      break;
    }
    int w;
    char32_t verb = decodeRune(format, i, &w);
    i += size_t(w);
    if (verb == '%') {
      out += '%';
      continue;
    }
    if (!goodIndex) {
      out += "%!";
      appendRune(out, verb);
      out += "(BADINDEX)";
      continue;
    }
    if (argNum >= args.size()) {
      out += "%!";
      appendRune(out, verb);
      out += "(MISSING)";
      continue;
    }
    sp.verb = verb < 0x80 ? char(verb) : '?';
    if (sp.verb == 'v' && sp.plus) {
      sp.plus = false;
      sp.plusV = true;
    }
    formatOne(out, args[argNum], sp);
    argNum++;
  }
  if (!reordered && argNum < args.size()) {
    out += "%!(EXTRA ";
    for (size_t k = argNum; k < args.size(); k++) {
      if (k > argNum) out += ", ";
      if (args[k].kind() == Kind::Invalid || (args[k].kind() == Kind::Nil && args[k].typeName() == "<nil>")) {
        out += "<nil>";
      } else {
        out += args[k].typeName();
        out += '=';
        appendValue(out, args[k]);
      }
    }
    out += ')';
  }
  return out;
}

}  // namespace tmpl
