#include "tmpl/format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "base/fmt.h"
#include "tmpl/utf.h"

namespace tmpl {
namespace {

struct Directive {
  bool minus = false, plus = false, sharp = false, space = false, zero = false;
  bool plusV = false;  // %+v: field names, and no sign flag on numbers
  int depth = 0;       // inside a list, map or record
  std::optional<int> width, prec;
  char verb = 'v';
};

// The text of a directive, for base's formatter.
std::string directiveText(const Directive& sp) {
  std::string d = "%";
  if (sp.minus) d += '-';
  if (sp.plus || sp.plusV) d += '+';
  if (sp.sharp) d += '#';
  if (sp.space) d += ' ';
  if (sp.zero) d += '0';
  if (sp.width) d += std::to_string(*sp.width);
  if (sp.prec) d += "." + std::to_string(*sp.prec);
  d += sp.verb;
  return d;
}

// Bools, numbers, strings, errors and untyped nils print through base's
// Go-exact formatter; only the type names in its error forms differ
// (Go's int is base's int64, marked strings have their own types).
void formatScalar(std::string& out, const Value& v, const Directive& sp) {
  base::Arg arg = [&]() -> base::Arg {
    switch (v.kind()) {
      case Kind::Bool: return base::Arg(v.asBool());
      case Kind::Int: return base::Arg(v.asInt());
      case Kind::Float: return base::Arg(v.asFloat());
      case Kind::String: return base::Arg(std::string_view(v.asString()));
      case Kind::Error: return base::Arg(std::string_view(v.asString()));
      default: return base::Arg(nullptr);
    }
  }();
  std::string text;
  base::vappendf(text, directiveText(sp), std::span<const base::Arg>(&arg, 1));
  std::string want = v.kind() == Kind::Nil || v.kind() == Kind::Invalid ? "" : v.typeName();
  std::string have = arg.typeName();
  std::string prefix = std::string("%!") + sp.verb + "(" + have + "=";
  if (!want.empty() && want != have && text.starts_with(prefix)) {
    text = std::string("%!") + sp.verb + "(" + want + "=" + text.substr(prefix.size());
  }
  out += text;
}

void formatOne(std::string& out, const Value& v, const Directive& sp);

// A nil of an interface type (untyped, error, interface {}), as opposed to
// a nil pointer, slice, map or function.
bool isNilInterface(const Value& v) {
  if (!v.isNil()) return false;
  std::string t = v.typeName();
  return !(t.starts_with("*") || t.starts_with("[]") || t.starts_with("map[") || t.starts_with("func"));
}

// An element of a list, map or record: a nil interface there prints as
// <nil> under any verb.
void formatElem(std::string& out, const Value& e, const Directive& outer) {
  Directive sp = outer;
  sp.depth++;
  if (sp.verb != 'T' && (!e.valid() || isNilInterface(e))) {
    Directive s = sp;
    s.verb = 's';
    s.prec.reset();
    s.plus = s.plusV = s.sharp = s.space = false;
    formatScalar(out, Value("<nil>"), s);
    return;
  }
  formatOne(out, e, sp);
}

// Verbs a Go pointer prints as its address (meaningless here) rather
// than as a bad verb.
bool addressVerb(char v) { return v == 'v' || v == 'p' || v == 'b' || v == 'o' || v == 'd' || v == 'x' || v == 'X'; }

void formatOne(std::string& out, const Value& v, const Directive& sp) {
  if (sp.verb == 'T') {
    // The type name is printed as a string under the width and precision.
    Directive s = sp;
    s.verb = 's';
    s.plus = s.plusV = s.sharp = s.space = false;
    formatScalar(out, Value(v.typeName()), s);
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
      } else if (v.isNil() && !isNilInterface(v) && !addressVerb(sp.verb)) {
        // A typed nil pointer under a verb it has no form for.
        out += std::string("%!") + sp.verb + "(" + t + "=<nil>)";
      } else {
        formatScalar(out, Value(), sp);
      }
      return;
    }
    case Kind::Bool:
    case Kind::Int:
    case Kind::Float:
    case Kind::String:
    case Kind::Error: formatScalar(out, v, sp); return;
    case Kind::List: {
      out += '[';
      bool first = true;
      for (const auto& e : v.asList()) {
        if (!first) out += ' ';
        first = false;
        formatElem(out, e, sp);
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
        formatElem(out, e, sp);
      }
      out += ']';
      return;
    }
    case Kind::Record: {
      bool pointer = v.typeName().starts_with("*");
      if (pointer && sp.depth > 0 && !addressVerb(sp.verb)) {
        // Below the top a pointer has only its address; other verbs fail
        // and show the pointed-to record.
        out += std::string("%!") + sp.verb + "(" + v.typeName() + "=";
        Directive s = sp;
        s.verb = 'v';
        s.depth = 0;
        formatOne(out, v, s);
        out += ')';
        return;
      }
      // A pointer to a struct prints with a leading &.
      if (pointer) out += '&';
      out += '{';
      bool first = true;
      for (const auto& [name, e] : v.asRecord().fields()) {
        if (!first) out += ' ';
        first = false;
        if (sp.plusV) {
          out += name;
          out += ':';
        }
        formatElem(out, e, sp);
      }
      out += '}';
      return;
    }
    case Kind::Func: out += "0x1"; return;
  }
}

bool isStringKind(const Value& v) { return v.kind() == Kind::String; }

}  // namespace

void appendValue(std::string& out, const Value& v) { formatOne(out, v, Directive{}); }

void appendPrinted(std::string& out, const Value& v) {
  if (v.kind() == Kind::Record && v.typeName().starts_with("*")) {
    // The pointed-to record, as the template's printing indirects first.
    Directive sp;
    out += '{';
    bool first = true;
    for (const auto& [name, e] : v.asRecord().fields()) {
      if (!first) out += ' ';
      first = false;
      formatElem(out, e, sp);
    }
    out += '}';
    return;
  }
  appendValue(out, v);
}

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
    Directive sp;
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
