/*
 * Turns a checked package into one string of indexed export data: a string table, a data section
 * of records and an index by name. Encoder::run first names the type parameters that declarations
 * own, then writes a record for each scope object, then builds the index. Writing a record
 * recurses into the types it mentions; these are committed to the data section before it, so the
 * outer record holds only their offsets. Offsets are remembered per string and per type pointer,
 * so a repeat costs just a number. The first error is kept while encoding unwinds, and run then
 * returns it in place of the bytes.
 */
#include "gotypes/export_write.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <vector>

#include <gmpxx.h>

#include "gotypes/export_data.h"
#include "gotypes/predicates.h"

namespace gotypes {

namespace {

constexpr uint64_t kVersion = 2;
// Type offsets below this name predeclared types; a type record at data offset n is referred to as
// n + 32. Declaration offsets in the index are not shifted.
constexpr uint64_t kPredeclared = 32;
// Bounds the recursion through nested types, so a very deep one gives an error and not a stack
// overflow.
constexpr int kMaxDepth = 2000;

// Written as numbers, from 0 for tagDefined to 11 for tagUnion. The order is part of the format,
// so a new tag can only go at the end.
enum : uint64_t {
  tagDefined, tagPointer, tagSlice, tagArray, tagChan, tagMap, tagSignature, tagStruct, tagInterface,
  tagTypeParam, tagInstance, tagUnion,
};

class Buf {
 public:
  void byte(uint8_t b) { s.push_back(static_cast<char>(b)); }
  // Seven bits at a time, lowest first, with the top bit set on each byte but the last: 300
  // becomes 0xAC 0x02.
  void uvarint(uint64_t x) {
    while (x >= 0x80) {
      byte(static_cast<uint8_t>(x | 0x80));
      x >>= 7;
    }
    byte(static_cast<uint8_t>(x));
  }
  // Zigzag form, which keeps small negative numbers short: 3 becomes 6, -3 becomes 5. The shift is
  // done unsigned, where overflow is defined.
  void varint(int64_t x) {
    uint64_t u = static_cast<uint64_t>(x) << 1;
    if (x < 0) u = ~u;
    uvarint(u);
  }
  std::string s;
};

// Strings looked up by view, without a copy.
struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Good for one run: the buffers and offset maps fill up and are not reset. The package and the
// file set are borrowed and must outlive it.
class Encoder {
 public:
  Encoder(const Package* pkg, const gosrc::FileSet& fset) : pkg_(pkg), fset_(fset) {}
  base::Result<std::string> run();

 private:
  // One record of the data section: a declaration or a type, with the
  // position state its reader keeps.
  struct Record {
    Buf b;
    std::string file;
    int64_t line = 0, col = 0;
  };

  // Keeps the first reason. Callers often go on with a dummy offset of 0, which does no harm
  // because run drops all output once err_ is set.
  void fail(const std::string& why) {
    if (err_.empty()) err_ = why;
  }
  uint64_t str(std::string_view s);
  void string(Record& r, std::string_view s) { r.b.uvarint(str(s)); }
  void pos(Record& r, const Object* obj);
  void pkgRef(Record& r, const Package* p);
  // The tag and a package-level object by name and package; false (and
  // the error) when o is not one.
  bool objectRef(Record& r, uint64_t tag, const Object* o, std::string_view what);
  // Appends a finished record to the data section and returns its offset there, not yet shifted by
  // kPredeclared.
  uint64_t commit(Record& r);
  void typ(Record& r, Type* t) { r.b.uvarint(typeOff(t)); }
  uint64_t typeOff(Type* t);
  // The offset of t as a type of its own, leaving out the alias that
  // names it.
  uint64_t aliasedOff(Type* t);
  void writeAlias(Record& r, Type* t);
  // t's offset in offs, else a new record that write fills.
  uint64_t recorded(Type* t, std::unordered_map<const Type*, uint64_t>& offs, void (Encoder::*write)(Record&, Type*));
  void writeType(Record& r, Type* t);
  void param(Record& r, const Var* v);
  void paramList(Record& r, const Tuple* t);
  void signature(Record& r, const Signature* s);
  void tparamList(Record& r, const std::vector<TypeParam*>& tps);
  void value(Record& r, Type* t, const constant::Value& v);
  void mpint(Record& r, const Basic* b, const mpz_class& x, bool* fits);
  void declare(const Object* obj);
  uint64_t typeParamDecl(TypeParam* tp);
  void nameTypeParams(const std::string& owner, const std::vector<TypeParam*>& tps);

  const Package* pkg_;
  const gosrc::FileSet& fset_;
  std::string err_;
  int depth_ = 0;
  // The string table and the data section. Both only grow, so an offset handed out stays valid.
  Buf strings_, data_;
  std::unordered_map<std::string, uint64_t, StringHash, std::equal_to<>> strOff_;
  // Both hold shifted offsets. A type with an alias can be in both: in typeOff_ as the alias
  // record, in aliasedOff_ as the type that record wraps.
  std::unordered_map<const Type*, uint64_t> typeOff_, aliasedOff_;
  std::vector<const Package*> refs_;                 // packages referred to, in first-use order
  // Also holds type parameters, whose dotted names cannot clash with Go identifiers. Being sorted,
  // it gives the index an order that does not depend on hashing.
  std::map<std::string, uint64_t> decls_;            // this package's declarations by name
  // Filled by run before any declaration is written; a type parameter not in it cannot be encoded.
  std::unordered_map<const TypeParam*, std::string> tparamName_;
  std::unordered_map<const TypeParam*, uint64_t> tparamOff_;
};

// The offset is that of the length prefix. If "int" comes first it takes offset 0 as the bytes 3,
// i, n, t, and the next new string gets offset 4.
uint64_t Encoder::str(std::string_view s) {
  auto it = strOff_.find(s);
  if (it != strOff_.end()) return it->second;
  uint64_t off = strings_.s.size();
  strings_.uvarint(s.size());
  strings_.s.append(s);
  strOff_.emplace(std::string(s), off);
  return off;
}

// The same delta form the reader undoes: the column's delta with a flag for
// a line delta, which carries a flag for a new file name.
void Encoder::pos(Record& r, const Object* obj) {
  std::string_view file;
  std::string named;  // a file name that is not the token file's own
  int64_t line = 0, col = 0;
  if (obj && obj->pos != NoPos) {
    const gosrc::TokenFile* tf = fset_.file(obj->pos);
    if (tf && tf->lineInfos().empty()) {
      // The common case without a Position and its copy of the name.
      const std::vector<int>& lines = tf->lines();
      int off = tf->offset(obj->pos);
      auto it = std::upper_bound(lines.begin(), lines.end(), off);
      file = tf->name();
      if (it != lines.begin()) {
        line = it - lines.begin();
        col = off - *(it - 1) + 1;
      }
    } else if (tf) {
      gosrc::Position p = tf->position(obj->pos);
      // The name moves to a string of the whole function, since file is a view that is still read
      // after p is gone.
      named = std::move(p.filename);
      file = named;
      line = p.line;
      col = p.column;
    }
  } else if (std::optional<ExportPosition> e = exportPosition(obj)) {
    named = std::string(e->file);
    file = named;
    line = e->line;
    col = e->column;
  }
  if (line <= 0 || col <= 0) {
    // Unknown: a column delta back to 0 with the line kept makes the
    // reader see no position when the line is still 0, and is skipped
    // otherwise by writing a zero line.
    if (r.line == 0) {
      r.b.varint(0);
      return;
    }
    line = 0;
    col = 0;
  }
  // A new file forces the line delta out even when the line number is the same, because the file
  // flag travels in that delta.
  bool newFile = file != r.file;
  bool newLine = newFile || line != r.line;
  r.b.varint(((col - r.col) << 1) | (newLine ? 1 : 0));
  if (newLine) {
    r.b.varint(((line - r.line) << 1) | (newFile ? 1 : 0));
    if (newFile) string(r, file);
  }
  // The record's state must match what the reader has after these deltas, or each later position
  // in the record shifts.
  if (newFile) r.file = file;
  r.line = line;
  r.col = col;
}

// A null package stands for the one being written. Just the path goes into the record; refs_ makes
// sure the index has an entry with that path and the package's name.
void Encoder::pkgRef(Record& r, const Package* p) {
  if (!p) p = pkg_;
  if (p != pkg_ && std::find(refs_.begin(), refs_.end(), p) == refs_.end()) refs_.push_back(p);
  string(r, p->path);
}

uint64_t Encoder::commit(Record& r) {
  uint64_t off = data_.s.size();
  data_.s.append(r.b.s);
  return off;
}

// Returns kPredeclared when t is not a predeclared type.
uint64_t predeclaredIndex(const Type* t) {
  static const std::unordered_map<const Type*, uint64_t> index = [] {
    std::unordered_map<const Type*, uint64_t> m;
    for (uint64_t i = 0; i < kPredeclared; i++)
      if (Type* p = predeclaredType(i)) m.emplace(p, i);
    return m;
  }();
  auto it = index.find(t);
  if (it != index.end()) return it->second;
  // A basic type written through an alias is a copy of the predeclared one.
  if (t->kind == TypeKind::Basic) {
    auto* b = static_cast<const Basic*>(t);
    for (uint64_t i = 0; i < kPredeclared; i++)
      if (Type* p = predeclaredType(i); p && p->kind == TypeKind::Basic &&
                                        static_cast<Basic*>(p)->bkind == b->bkind && static_cast<Basic*>(p)->name == b->name)
        return i;
  }
  return kPredeclared;
}

// A type that carries an alias becomes an alias record around the type itself; others are written
// directly.
uint64_t Encoder::typeOff(Type* t) {
  if (!t) {
    fail("missing type");
    return 0;
  }
  return t->alias ? recorded(t, typeOff_, &Encoder::writeAlias) : aliasedOff(t);
}

// Types are matched by pointer, so two identical types held in separate objects get two records.
// Cycles through defined types end because those are written by name, without their underlying
// type.
uint64_t Encoder::recorded(Type* t, std::unordered_map<const Type*, uint64_t>& offs, void (Encoder::*write)(Record&, Type*)) {
  if (auto it = offs.find(t); it != offs.end()) return it->second;
  if (++depth_ > kMaxDepth) {
    fail("types nested too deeply");
    return 0;
  }
  Record r;
  (this->*write)(r, t);
  depth_--;
  // The offset is taken after write returns, since nested types have appended their own records to
  // data_ by then.
  uint64_t off = commit(r) + kPredeclared;
  offs[t] = off;
  return off;
}

uint64_t Encoder::aliasedOff(Type* t) {
  if (!t) {
    fail("missing type");
    return 0;
  }
  if (uint64_t i = predeclaredIndex(t); i < kPredeclared) return i;
  // A copy of a basic type that an alias names stands for the basic type.
  if (t->kind == TypeKind::Basic) {
    auto* b = static_cast<Basic*>(t);
    for (uint64_t i = 0; i < kPredeclared; i++)
      if (Type* p = predeclaredType(i); p && p->kind == TypeKind::Basic && static_cast<Basic*>(p)->bkind == b->bkind &&
                                        static_cast<Basic*>(p)->name == b->name)
        return i;
  }
  return recorded(t, aliasedOff_, &Encoder::writeType);
}

// A reader finds the object by package and name, so the scope must give back this very object. A
// type declared inside a function fails here. Nothing is written to the record on failure.
bool Encoder::objectRef(Record& r, uint64_t tag, const Object* o, std::string_view what) {
  if (!o || !o->pkg || !o->pkg->scope || o->pkg->scope->lookup(o->name) != o) {
    fail(std::string(what) + " " + std::string(o ? o->name : "?") + " is not declared at package level");
    return false;
  }
  r.b.uvarint(tag);
  string(r, o->name);
  pkgRef(r, o->pkg);
  return true;
}

void Encoder::writeAlias(Record& r, Type* t) {
  if (!objectRef(r, kAliasTag, t->alias->obj, "alias")) return;
  r.b.uvarint(t->alias->targs.size());
  for (Type* a : t->alias->targs) typ(r, a);
  // Must not be typeOff: t still carries its alias, so that would come straight back to this
  // method.
  r.b.uvarint(aliasedOff(t));
}

void Encoder::param(Record& r, const Var* v) {
  pos(r, v);
  string(r, v->name);
  typ(r, v->type);
}

void Encoder::paramList(Record& r, const Tuple* t) {
  if (!t) {
    r.b.uvarint(0);
    return;
  }
  r.b.uvarint(t->vars.size());
  for (const Var* v : t->vars) param(r, v);
}

// The receiver is left out; declare writes it for methods. The variadic flag exists only when
// there are parameters, and a reader has to apply the same condition to stay in step.
void Encoder::signature(Record& r, const Signature* s) {
  paramList(r, s->params);
  paramList(r, s->results);
  if (s->params && !s->params->vars.empty()) r.b.uvarint(s->variadic ? 1 : 0);
}

// Writing the reference to a type parameter also commits its declaration, through writeType and
// typeParamDecl.
void Encoder::tparamList(Record& r, const std::vector<TypeParam*>& tps) {
  r.b.uvarint(tps.size());
  for (TypeParam* tp : tps) typ(r, tp);
}

// Ignores an alias on t itself, which writeAlias has dealt with, but writes component types with
// typ, so aliases inside them survive.
void Encoder::writeType(Record& r, Type* t) {
  switch (t->kind) {
    case TypeKind::Basic:
      fail("basic type " + std::string(static_cast<Basic*>(t)->name) + " outside the universe");
      return;
    case TypeKind::Named: {
      auto* n = static_cast<Named*>(t);
      // An instance is its type arguments and the generic type. Its underlying type and methods
      // are not written, as they follow from those two.
      if (!n->targs.empty()) {
        r.b.uvarint(tagInstance);
        pos(r, nullptr);
        r.b.uvarint(n->targs.size());
        for (Type* a : n->targs) typ(r, a);
        typ(r, n->orig);
        return;
      }
      objectRef(r, tagDefined, n->obj, "type");
      return;
    }
    case TypeKind::TypeParam: {
      auto* tp = static_cast<TypeParam*>(t);
      // Called so that the declaration exists. The reference below goes by name, so the offset is
      // not needed, and it may still be 0 when a bound mentions its own parameter.
      uint64_t off = typeParamDecl(tp);
      if (!err_.empty()) return;
      (void)off;
      r.b.uvarint(tagTypeParam);
      string(r, tparamName_[tp]);
      pkgRef(r, pkg_);
      return;
    }
    case TypeKind::Pointer:
      r.b.uvarint(tagPointer);
      typ(r, static_cast<Pointer*>(t)->elem);
      return;
    case TypeKind::Slice:
      r.b.uvarint(tagSlice);
      typ(r, static_cast<Slice*>(t)->elem);
      return;
    case TypeKind::Array: {
      auto* a = static_cast<Array*>(t);
      r.b.uvarint(tagArray);
      r.b.uvarint(a->len < 0 ? kUnknownLength : static_cast<uint64_t>(a->len));
      typ(r, a->elem);
      return;
    }
    case TypeKind::Chan: {
      auto* c = static_cast<Chan*>(t);
      r.b.uvarint(tagChan);
      // Directions are written as 1 for receive, 2 for send and 3 for both.
      r.b.uvarint(c->dir == ChanDir::RecvOnly ? 1 : c->dir == ChanDir::SendOnly ? 2 : 3);
      typ(r, c->elem);
      return;
    }
    case TypeKind::Map:
      r.b.uvarint(tagMap);
      typ(r, static_cast<Map*>(t)->key);
      typ(r, static_cast<Map*>(t)->elem);
      return;
    case TypeKind::Signature: {
      auto* s = static_cast<Signature*>(t);
      // Type parameters have a place only in a function declaration, where declare writes them
      // ahead of the signature.
      if (!s->tparams.empty()) {
        fail("generic function type outside a declaration");
        return;
      }
      // The record has one package for all its names: that of the first parameter, else of the
      // first result, else the package being written.
      const Package* p = pkg_;
      if (s->params && !s->params->vars.empty()) p = s->params->vars[0]->pkg;
      else if (s->results && !s->results->vars.empty()) p = s->results->vars[0]->pkg;
      r.b.uvarint(tagSignature);
      pkgRef(r, p);
      signature(r, s);
      return;
    }
    case TypeKind::Struct: {
      auto* s = static_cast<Struct*>(t);
      r.b.uvarint(tagStruct);
      pkgRef(r, s->fields.empty() ? pkg_ : s->fields[0]->pkg);
      r.b.uvarint(s->fields.size());
      for (size_t i = 0; i < s->fields.size(); i++) {
        const Var* f = s->fields[i];
        // The record stores a single package, taken from the first field, so fields of another one
        // could not be told apart.
        if (f->pkg != s->fields[0]->pkg) fail("struct with fields of several packages");
        pos(r, f);
        string(r, f->name);
        typ(r, f->type);
        r.b.uvarint(f->embedded ? 1 : 0);
        string(r, s->tag(i));
      }
      return;
    }
    case TypeKind::Interface: {
      auto* it = static_cast<Interface*>(t);
      const Package* p = it->methods.empty() ? pkg_ : it->methods[0]->pkg;
      r.b.uvarint(tagInterface);
      pkgRef(r, p);
      r.b.uvarint(it->embeddeds.size());
      for (Type* e : it->embeddeds) {
        // Embedded types get an unknown position. They come before the methods, while the record's
        // line is still 0, so nothing has to be reset.
        pos(r, nullptr);
        typ(r, e);
      }
      r.b.uvarint(it->methods.size());
      for (const Func* m : it->methods) {
        if (m->pkg != p) fail("interface with methods of several packages");
        pos(r, m);
        string(r, m->name);
        signature(r, m->sig());
      }
      return;
    }
    case TypeKind::Union: {
      auto* u = static_cast<Union*>(t);
      r.b.uvarint(tagUnion);
      r.b.uvarint(u->terms.size());
      // For ~int | string the count is 2, followed by 1 and the offset of int, then 0 and the
      // offset of string.
      for (const Term& term : u->terms) {
        r.b.uvarint(term.tilde ? 1 : 0);
        typ(r, term.type);
      }
      return;
    }
    case TypeKind::Tuple:
      fail("tuple as a type");
      return;
  }
}

// Type parameters are declarations of their own, named after their owner
// ("Pair.K", "Map.Keys.K" for a method's receiver); blank ones by index.
void Encoder::nameTypeParams(const std::string& owner, const std::vector<TypeParam*>& tps) {
  for (size_t i = 0; i < tps.size(); i++) {
    std::string_view n = tps[i]->obj ? tps[i]->obj->name : std::string_view("_");
    // The index keeps two blank parameters of one owner apart: they become "Pair._0" and
    // "Pair._1".
    tparamName_[tps[i]] = owner + "." + (n == "_" ? "_" + std::to_string(i) : std::string(n));
  }
}

// Writes the 'P' record of a type parameter once: position, a flag for an implicit interface, and
// the bound. The name must have been given by nameTypeParams.
uint64_t Encoder::typeParamDecl(TypeParam* tp) {
  if (auto it = tparamOff_.find(tp); it != tparamOff_.end()) return it->second;
  auto name = tparamName_.find(tp);
  if (name == tparamName_.end()) {
    fail("type parameter " + std::string(tp->obj ? tp->obj->name : "?") + " of no declaration");
    return 0;
  }
  tparamOff_[tp] = 0;  // declared: a bound that mentions it refers back by name
  Record r;
  r.b.byte('P');
  pos(r, tp->obj);
  Type* bound = tp->bound ? tp->bound : universeAnyType();
  bool implicit = bound->kind == TypeKind::Interface && static_cast<Interface*>(bound)->implicit;
  r.b.uvarint(implicit ? 1 : 0);
  typ(r, bound);
  uint64_t off = commit(r);
  tparamOff_[tp] = off;
  // References give only the dotted name, so the index must list it next to the package's ordinary
  // declarations.
  decls_[name->second] = off;
  return off;
}

// Integers in the fewest bytes their type allows, as the reader expects.
void Encoder::mpint(Record& r, const Basic* b, const mpz_class& x, bool* fits) {
  // Clears *fits, writing nothing, when the type's form cannot hold x; value then falls back to
  // the exact form.
  auto [isSigned, maxBytes, maxSmall] = constantIntForm(b);
  bool neg = sgn(x) < 0;
  if (!isSigned && neg) {
    *fits = false;
    return;
  }
  mpz_class mag = abs(x);
  if (mag < 256) {
    unsigned long m = mag.get_ui();
    // Signed values are zigzagged into the single byte: 3 gives 6 and -3 gives 5. For 0, neg is
    // false, so m - 1 cannot wrap.
    unsigned long n = isSigned ? (neg ? ((m - 1) << 1) | 1 : m << 1) : m;
    if (n < maxSmall) {
      r.b.byte(static_cast<uint8_t>(n));
      return;
    }
  }
  size_t len = (mpz_sizeinbase(mag.get_mpz_t(), 2) + 7) / 8;
  if (len < 1 || len > maxBytes) {
    *fits = false;
    return;
  }
  // The length byte counts down from 256, and for signed types its low bit is the sign. Signed
  // 1000 needs two bytes: 252, 0x03, 0xE8; -1000 starts with 253.
  unsigned n = isSigned ? (256 - 2 * static_cast<unsigned>(len)) | (neg ? 1u : 0u) : 256 - static_cast<unsigned>(len);
  r.b.byte(static_cast<uint8_t>(n));
  std::string bytes(len, '\0');
  size_t count = 0;
  // Most significant byte first. The buffer has exactly the bytes the magnitude needs, so no
  // leading zero is written.
  mpz_export(bytes.data(), &count, 1, 1, 1, 0, mag.get_mpz_t());
  r.b.s.append(bytes.data(), count);
}

// Constants in the exact form (kExactConstant) when the
// compiler's dyadic form would round them, which a dependent's constant
// arithmetic could tell.
void Encoder::value(Record& r, Type* t, const constant::Value& v) {
  // The type picks the compact form and the value's kind picks the exact one. The compact form is
  // tried first and rolled back if some part does not fit.
  Basic* b = t ? asBasic(t) : nullptr;
  if (!b) {
    fail("constant of no basic type");
    return;
  }
  // Splits q into an odd mantissa and a power of two, possible only if the denominator is itself a
  // power of two. 3/4 gives 3 and -2; 12 gives 3 and 2; 1/10 fails, since 10 has two bits set.
  auto dyadic = [](const mpq_class& q, mpz_class* mant, int64_t* exp) {
    mpz_class den = q.get_den();
    if (mpz_popcount(den.get_mpz_t()) != 1) return false;
    *mant = q.get_num();
    *exp = -static_cast<int64_t>(mpz_scan1(den.get_mpz_t(), 0));
    // Zero has no set bit to scan for, so it keeps mantissa 0.
    if (*mant != 0) {
      mp_bitcnt_t tz = mpz_scan1(mant->get_mpz_t(), 0);
      *mant >>= tz;
      *exp += static_cast<int64_t>(tz);
    }
    return true;
  };
  if (b->bkind == BasicKind::Invalid) {
    r.b.varint(0);  // a constant whose declaration has errors: no value
    return;
  }
  // Taken before the kind is written, because the exact form replaces the kind as well. Booleans
  // and strings return early and never need it.
  Buf save = r.b;
  bool fits = true;
  int64_t kind = static_cast<int64_t>(v.kind());
  if (b->info & IsBoolean) {
    r.b.varint(kind);
    r.b.uvarint(v.boolVal() ? 1 : 0);
    return;
  }
  if (b->info & IsString) {
    r.b.varint(kind);
    string(r, v.stringVal());
    return;
  }
  auto floatPart = [&](const mpq_class& q) {
    mpz_class mant;
    int64_t exp = 0;
    if (!dyadic(q, &mant, &exp)) {
      fits = false;
      return;
    }
    mpint(r, b, mant, &fits);
    // A zero mantissa stands alone, without an exponent, so a reader must check it before reading
    // on.
    if (mant != 0) r.b.varint(exp);
  };
  r.b.varint(kind);
  if (b->info & IsInteger) {
    if (v.kind() != constant::Kind::Int) fits = false;
    else mpint(r, b, v.intVal(), &fits);
  } else if (b->info & IsFloat) {
    mpq_class q = v.kind() == constant::Kind::Int ? mpq_class(v.intVal()) : v.realVal();
    if (v.kind() != constant::Kind::Int && v.kind() != constant::Kind::Float) fits = false;
    else floatPart(q);
  } else if (b->info & IsComplex) {
    mpq_class re = v.kind() == constant::Kind::Int ? mpq_class(v.intVal()) : v.realVal();
    floatPart(re);
    if (fits) floatPart(v.imagVal());
  } else {
    fail("constant of type " + std::string(b->name));
    return;
  }
  if (fits) return;
  // Drops the kind and any part already written, such as the real half of a complex constant whose
  // imaginary half did not fit.
  r.b = save;
  r.b.varint(kExactConstant + kind);
  // 1/10 becomes the strings "1" and "a"; the integer 255 becomes "ff" and "1".
  auto rat = [&](const mpq_class& q) {
    string(r, q.get_num().get_str(16));
    string(r, q.get_den().get_str(16));
  };
  switch (v.kind()) {
    case constant::Kind::Int: rat(mpq_class(v.intVal())); break;
    case constant::Kind::Float: rat(v.realVal()); break;
    case constant::Kind::Complex:
      rat(v.realVal());
      rat(v.imagVal());
      break;
    default: fail("constant of unknown value"); break;
  }
}

// Writes one package-level object as a record with a leading kind byte and enters it in decls_.
// The returns on error leave it out, and run then reports the error.
void Encoder::declare(const Object* obj) {
  Record r;
  switch (obj->kind) {
    case ObjKind::Const: {
      r.b.byte('C');
      pos(r, obj);
      typ(r, obj->type);
      value(r, obj->type, static_cast<const Const*>(obj)->val);
      break;
    }
    case ObjKind::Var:
      r.b.byte('V');
      pos(r, obj);
      typ(r, obj->type);
      break;
    case ObjKind::Func: {
      auto* f = static_cast<const Func*>(obj);
      Signature* sig = f->sig();
      if (!sig) {
        fail("function " + std::string(obj->name) + " without a signature");
        return;
      }
      r.b.byte(sig->tparams.empty() ? 'F' : 'G');
      pos(r, obj);
      // Listed ahead of the signature, whose types refer to them by name.
      if (!sig->tparams.empty()) tparamList(r, sig->tparams);
      signature(r, sig);
      break;
    }
    case ObjKind::TypeName: {
      auto* tn = static_cast<const TypeName*>(obj);
      if (!tn->aliasTparams.empty()) {
        r.b.byte(kGenericAliasTag);
        pos(r, obj);
        tparamList(r, tn->aliasTparams);
        typ(r, obj->type);
        break;
      }
      if (tn->isAlias()) {
        // The type an alias declares is named by the alias from then on.
        bool named = obj->type && obj->type->alias && obj->type->alias->obj == tn && obj->type->alias->targs.empty();
        r.b.byte(named ? kNamedAliasTag : 'A');
        pos(r, obj);
        // A named alias points past itself to the bare type. typeOff would give an alias record
        // that names the very declaration being written.
        r.b.uvarint(named ? aliasedOff(obj->type) : typeOff(obj->type));
        if (named) {
          // The right-hand side as written, which may be an alias itself.
          const Type* rhs = obj->type->alias->rhs;
          r.b.byte(rhs ? 1 : 0);
          if (rhs) typ(r, const_cast<Type*>(rhs));
        }
        break;
      }
      if (!obj->type || obj->type->kind != TypeKind::Named) {
        fail("type " + std::string(obj->name) + " is not a defined type");
        return;
      }
      auto* n = static_cast<Named*>(obj->type);
      Type* u = underlying(n);
      r.b.byte(n->tparams.empty() ? 'T' : 'U');
      pos(r, obj);
      if (!n->tparams.empty()) tparamList(r, n->tparams);
      // An interface read for a named type gets that type as its methods'
      // receiver; written once per named type, so it is not shared.
      if (u && u->kind == TypeKind::Interface) {
        // Calls writeType directly, without the lookup in aliasedOff_, so another use of the same
        // interface gets its own record. The offset is shifted by hand, as recorded does.
        Record ur;
        writeType(ur, u);
        r.b.uvarint(commit(ur) + kPredeclared);
        // The record ends here without a method count, unlike other defined types; an interface's
        // methods are in its own record.
        break;
      }
      typ(r, u);
      r.b.uvarint(n->methods.size());
      for (const Func* m : n->methods) {
        Signature* sig = m->sig();
        if (!sig || !sig->recv) {
          fail("method " + std::string(m->name) + " without a receiver");
          return;
        }
        pos(r, m);
        string(r, m->name);
        // Writing the receiver's type also declares the receiver's type parameters, under the
        // names run gave them.
        param(r, sig->recv);
        signature(r, sig);
      }
      break;
    }
    default:
      fail("object " + std::string(obj->name) + " of no kind a package declares");
      return;
  }
  // Committed last, after the records it refers to.
  decls_[std::string(obj->name)] = commit(r);
}

base::Result<std::string> Encoder::run() {
  if (!pkg_ || !pkg_->scope) return base::Error("no package to write");
  if (pkg_->name.empty()) return base::Error("cannot write " + pkg_->path + ": package without a name");
  // Names for every type parameter a declaration of the package owns.
  for (const Object* o : pkg_->scope->all()) {
    if (o->kind == ObjKind::Func && static_cast<const Func*>(o)->sig())
      nameTypeParams(std::string(o->name), static_cast<const Func*>(o)->sig()->tparams);
    if (o->kind == ObjKind::TypeName)
      nameTypeParams(std::string(o->name), static_cast<const TypeName*>(o)->aliasTparams);
    // Aliases are passed over because their type belongs to another declaration; naming its
    // parameters after the alias would overwrite their proper names.
    if (o->kind == ObjKind::TypeName && o->type && o->type->kind == TypeKind::Named &&
        !static_cast<const TypeName*>(o)->isAlias()) {
      auto* n = static_cast<Named*>(o->type);
      nameTypeParams(std::string(o->name), n->tparams);
      for (const Func* m : n->methods)
        if (m->sig()) nameTypeParams(std::string(o->name) + "." + std::string(m->name), m->sig()->rparams);
    }
  }
  for (const Object* o : pkg_->scope->all()) {
    declare(o);
    if (!err_.empty()) break;
  }
  if (!err_.empty()) return base::Error("cannot write " + pkg_->path + ": " + err_);
  // Imports that no record mentions get an index entry too.
  for (const Package* p : pkg_->imports)
    if (std::find(refs_.begin(), refs_.end(), p) == refs_.end()) refs_.push_back(p);

  // Built before the output is put together, because str can still add package names and paths to
  // the string table, whose length comes early in the output.
  Buf index;
  index.uvarint(1 + refs_.size());
  index.uvarint(str(pkg_->path));
  index.uvarint(str(pkg_->name));
  index.uvarint(0);
  index.uvarint(decls_.size());
  // Each entry is a name and an unshifted offset into the data section.
  for (const auto& [name, off] : decls_) {
    index.uvarint(str(name));
    index.uvarint(off);
  }
  for (const Package* p : refs_) {
    index.uvarint(str(p->path));
    index.uvarint(str(p->name));
    index.uvarint(0);
    index.uvarint(0);  // their objects are found in their own scopes
  }
  // Version, the two section lengths, then strings, data and index. The index has no length of its
  // own and runs to the end.
  Buf out;
  out.uvarint(kVersion);
  out.uvarint(strings_.s.size());
  out.uvarint(data_.s.size());
  out.s += strings_.s;
  out.s += data_.s;
  out.s += index.s;
  return std::move(out.s);
}

}  // namespace

// A fresh Encoder for each call, so no offsets carry over from one package to the next.
base::Result<std::string> writeIndexedData(const Package* pkg, const gosrc::FileSet& fset) {
  Encoder e(pkg, fset);
  return e.run();
}

}  // namespace gotypes
