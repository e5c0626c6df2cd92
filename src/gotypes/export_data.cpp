/*
 * Turns the binary export data that a Go compiler stores in a package archive into Package, Object
 * and Type graphs. An entry point locates the indexed data, decodeIndexed splits it into strings,
 * data and index, and a Decoder reads the index and then declarations by offset. decl and typeAt
 * recurse into each other through readDecl and readType, with memo tables so that shared and
 * recursive references meet the same object. The first failure sticks, and when run fails its
 * additions to the shared package map are taken back. Names are views into the bytes, which must
 * therefore outlive the objects.
 */
#include "gotypes/export_data.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <gmpxx.h>

#include "base/fs.h"
#include "gotypes/predicates.h"
#include "gotypes/subst.h"

namespace gotypes {

namespace {

constexpr uint64_t kVersion = 2;     // the indexed format with type parameters (Go 1.18, 1.19)
constexpr uint64_t kPredeclared = 32;  // type offsets below this name predeclared types
constexpr int kMaxDepth = 2000;      // nesting of types and declarations; deeper is corrupt

// Type tags of the data section.
enum : uint64_t {
  // The values are the numbers stored in the data, so the order is part of the format: tagDefined
  // is 0 and tagUnion is 11. kAliasTag shares readType's switch with them and must stay distinct.
  tagDefined, tagPointer, tagSlice, tagArray, tagChan, tagMap, tagSignature, tagStruct, tagInterface,
  tagTypeParam, tagInstance, tagUnion,
};

base::Error cannotRead(const std::string& path, const std::string& why) {
  return base::Error("cannot read export data for " + path + ": " + why);
}

// Finds the __.PKGDEF member of an ar archive.
bool findPkgDef(std::string_view ar, std::string_view* member, std::string* why) {
  static constexpr std::string_view magic = "!<arch>\n";
  if (ar.substr(0, magic.size()) != magic) {
    *why = "not an archive";
    return false;
  }
  size_t off = magic.size();
  while (off < ar.size()) {
    // A remainder too short for a header is an error, not the end of the archive. Passing this
    // check also keeps off within the archive once the 60 header bytes are skipped.
    if (ar.size() - off < 60) {
      *why = "truncated archive header";
      return false;
    }
    std::string_view hdr = ar.substr(off, 60);
    if (hdr.substr(58, 2) != "`\n") {
      *why = "malformed archive header";
      return false;
    }
    // Names are padded with blanks to 16 bytes, so the padding goes before the comparison below.
    std::string_view name = hdr.substr(0, 16);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    uint64_t size = 0;
    std::string_view sz = hdr.substr(48, 10);
    bool digits = false;
    // The field has ten characters, so the largest size is 9999999999 and the sum cannot overflow.
    // A blank in the first place leaves digits false and is refused.
    for (char c : sz) {
      if (c == ' ') break;
      if (c < '0' || c > '9') {
        *why = "malformed archive member size";
        return false;
      }
      size = size * 10 + static_cast<uint64_t>(c - '0');
      digits = true;
    }
    if (!digits) {
      *why = "malformed archive member size";
      return false;
    }
    off += 60;
    // Comparing with the bytes that remain, rather than adding size to off, leaves no sum that
    // could wrap.
    if (size > ar.size() - off) {
      *why = "truncated archive member";
      return false;
    }
    if (name == "__.PKGDEF") {
      *member = ar.substr(off, size);
      return true;
    }
    // A member of 5 bytes moves off by 6. If the last member lacks its padding byte, off ends one
    // past the archive and the loop simply stops.
    off += size + (size & 1);  // members are padded to even offsets
  }
  *why = "no __.PKGDEF member";
  return false;
}

class Decoder;

// A bounds-checked cursor; past the end or after any failure it reads zeros
// and the decoder's error says why.
class Reader {
 public:
  Reader(Decoder* d, std::string_view s) : d_(d), s_(s) {}
  uint8_t byte();
  uint64_t uvarint();
  int64_t varint();
  bool boolean() { return uvarint() != 0; }
  std::string_view bytes(size_t n);
  size_t offset() const { return off_; }
  size_t size() const { return s_.size(); }

 private:
  Decoder* d_;
  std::string_view s_;
  size_t off_ = 0;
};

// Owns the memo tables and the error for one package's data. As a LazyObjects it can also stay
// attached to the package's scope and make declarations when names are looked up; decodeIndexed
// decides whether it is deleted or kept.
class Decoder : public LazyObjects {
 public:
  // strings and data are kept as views and packages as a reference, so the caller keeps them alive
  // while the decoder may still read.
  Decoder(std::string path, std::string_view strings, std::string_view data, PackageMap& packages)
      : path_(std::move(path)), strings_(strings), data_(data), packages_(packages) {}

  // With lazy set, run reads the index alone and leaves the package's
  // declarations to its scope's lookups.
  bool lazy = false;
  Object* resolve(std::string_view name) override;
  void resolveAll() override;
  std::vector<std::string_view> declaredNames() override;

  bool failed() const { return !err_.empty(); }
  const std::string& error() const { return err_; }
  // Keeps the first message, since later ones tend to be consequences of reading on with zeros and
  // nulls.
  void fail(const std::string& why) {
    if (err_.empty()) err_ = why;
  }

  Package* run(Reader& index);
  void rollback();

  std::string_view stringAt(uint64_t off);

 private:
  // What the index says of one package. pkg may have been in the package map before this decoder
  // started, perhaps already holding some of its objects.
  struct Entry {
    Package* pkg = nullptr;
    std::unordered_map<std::string_view, uint64_t> decls;  // name -> data offset
  };

  // Reads one declaration or one type at an offset of the data section.
  struct DeclReader {
    Decoder* d;
    Reader r;
    // Null in readers made by typeAt until a signature, struct or interface names its package.
    Package* pkg;  // package of parameters, fields and methods read here
    std::string_view string() { return d->stringAt(r.uvarint()); }
    // Reads the next position.
    ExportPosition pos();
    // The running state for position deltas. It belongs to one reader, so positions have to be
    // read in order, even unwanted ones: skipping one would misplace the cursor and shift those
    // after it.
    std::string_view prevFile;
    int64_t prevLine = 0, prevColumn = 0;
    Package* pkgRef();
    Type* typ() { return d->typeAt(r.uvarint(), nullptr); }
    Var* param();
    Tuple* paramList();
    Signature* signature(Var* recv);
    std::vector<TypeParam*> tparamList();
    constant::Value value(Type* t);
    mpz_class mpint(const Basic* b);
    mpq_class mpfloat(const Basic* b);
  };

  Entry* entryFor(std::string_view path, std::string_view name);
  Package* packageByRef(std::string_view path);
  Object* decl(Package* pkg, std::string_view name);
  Object* readDecl(Package* pkg, std::string_view name, uint64_t off);
  // base is the named type whose underlying type is being read, or null for a type met anywhere
  // else.
  Type* typeAt(uint64_t off, Named* base);
  Type* readType(DeclReader& r, Named* base);
  void declare(Package* pkg, Object* obj);
  DeclReader readerAt(uint64_t off, Package* pkg);

  std::string path_;
  std::string_view strings_, data_;
  PackageMap& packages_;
  std::string err_;
  // Counts decl and typeAt frames together, because they recurse through each other. Hitting the
  // limit leaves it raised, which does no harm as the failure ends further reading.
  int depth_ = 0;

  std::vector<Entry*> entries_;  // index order; the first is the package read
  // The package being read is filed here twice, under its import path and under the empty path.
  std::unordered_map<std::string_view, Entry*> byPath_;
  std::unordered_map<Package*, Entry*> byPkg_;
  std::vector<std::string> added_;                        // paths filed in packages here
  std::vector<std::pair<Scope*, Object*>> inserted_;      // objects given to packages known before
  // Packages created by this decoder. Objects put in them need no entry in inserted_, as rollback
  // drops such packages from the map whole.
  std::unordered_set<Package*> fresh_;
  // Catches what a scope lookup cannot find: type parameters are filed here under names like
  // "Owner.Name" and are not declared in a scope.
  std::map<std::pair<Package*, std::string_view>, Object*> done_;
  // Keyed by the offset as stored, with kPredeclared still included.
  std::unordered_map<uint64_t, Type*> types_;
};

uint8_t Reader::byte() {
  if (off_ >= s_.size()) {
    d_->fail("unexpected end of data");
    return 0;
  }
  return static_cast<uint8_t>(s_[off_++]);
}

// Seven bits a byte, lowest group first, with the high bit set on bytes that have a successor. The
// bytes 0xAC 0x02 give 0x2C + (2 << 7) = 300.
uint64_t Reader::uvarint() {
  uint64_t x = 0;
  for (unsigned shift = 0; shift < 70; shift += 7) {
    if (off_ >= s_.size()) {
      d_->fail("unexpected end of data");
      return 0;
    }
    uint8_t b = static_cast<uint8_t>(s_[off_++]);
    // The tenth byte has room for bit 63 alone, so a value above 1, or a continuation bit, does
    // not fit 64 bits.
    if (shift == 63 && b > 1) break;
    x |= static_cast<uint64_t>(b & 0x7f) << shift;
    if (b < 0x80) return x;
  }
  d_->fail("varint overflows 64 bits");
  return 0;
}

// The sign is in the lowest bit, which keeps small negative numbers short: 0, 1, 2, 3 decode to 0,
// -1, 1, -2.
int64_t Reader::varint() {
  uint64_t u = uvarint();
  int64_t x = static_cast<int64_t>(u >> 1);
  if (u & 1) x = ~x;
  return x;
}

std::string_view Reader::bytes(size_t n) {
  // off_ does not pass the size of s_, so the subtraction cannot wrap, and n, which comes from the
  // data, is not added to anything before it is checked. On failure the cursor jumps to the end so
  // that later reads fail too.
  if (n > s_.size() - off_) {
    d_->fail("unexpected end of data");
    off_ = s_.size();
    return {};
  }
  std::string_view v = s_.substr(off_, n);
  off_ += n;
  return v;
}

// A string is a varint length followed by its bytes, and off points at the length. The result is a
// view into the string section, not a copy, and is empty on failure.
std::string_view Decoder::stringAt(uint64_t off) {
  if (off >= strings_.size()) {
    fail("string offset out of range");
    return {};
  }
  Reader r(this, strings_.substr(off));
  uint64_t n = r.uvarint();
  return r.bytes(n);
}

Decoder::DeclReader Decoder::readerAt(uint64_t off, Package* pkg) {
  // substr throws when its start is past the end, so a bad offset is recorded as a failure and
  // clamped. An offset equal to the size passes here and fails at the first read instead.
  if (off > data_.size()) {
    fail("data offset out of range");
    off = data_.size();
  }
  return DeclReader{this, Reader(this, data_.substr(off)), pkg, {}, 0, 0};
}

// One table for the whole process, shared by all decoders and not freed at exit. Objects hold an
// index into it, so entries must not be removed or reordered; those of a read that was rolled back
// just stay.
std::vector<ExportPosition>& positions() {
  static auto* all = new std::vector<ExportPosition>;
  return *all;
}

// Positions are deltas against the previous one of the same reader: the
// column's, with a flag for a line delta, which has a flag for a new file.
ExportPosition Decoder::DeclReader::pos() {
  int64_t delta = r.varint();
  prevColumn += delta >> 1;
  if (delta & 1) {
    delta = r.varint();
    prevLine += delta >> 1;
    if (delta & 1) prevFile = string();
  }
  // A position out of range is returned empty, but the running state has already moved on, so the
  // deltas that follow still apply correctly.
  if (prevLine <= 0 || prevLine > INT32_MAX || prevColumn <= 0 || prevColumn > INT32_MAX) return {};
  return ExportPosition{prevFile, static_cast<int>(prevLine), static_cast<int>(prevColumn)};
}

void place(Object* obj, const ExportPosition& p) {
  if (!obj || p.line == 0) return;
  positions().push_back(p);
  // The index is stored plus one, taken after the push, so that 0 can mean no position.
  // exportPosition undoes this.
  obj->exportPos = static_cast<uint32_t>(positions().size());
}

Package* Decoder::DeclReader::pkgRef() { return d->packageByRef(string()); }

Var* Decoder::DeclReader::param() {
  // The position is not kept, but it has to be read to reach the name behind it.
  pos();
  std::string_view name = string();
  Type* t = typ();
  auto* v = make<Var>(NoPos, pkg, name, t);
  v->isParam = true;
  return v;
}

Tuple* Decoder::DeclReader::paramList() {
  auto* t = make<Tuple>();
  uint64_t n = r.uvarint();
  // The count is taken from the data and not used to reserve memory. A false one runs into the end
  // of the data, which sets the failure and ends the loop.
  for (uint64_t i = 0; i < n && !d->failed(); i++) t->vars.push_back(param());
  return t;
}

// The data holds parameters, results and then the variadic flag, which is present only when there
// are parameters. The receiver is not part of it; the caller passes one or null.
Signature* Decoder::DeclReader::signature(Var* recv) {
  auto* sig = make<Signature>();
  sig->recv = recv;
  sig->params = paramList();
  sig->results = paramList();
  if (!sig->params->vars.empty()) sig->variadic = r.boolean();
  if (sig->variadic) {
    // The final parameter of f(xs ...int) is stored with type []int, so anything but a slice here
    // means corrupt data.
    Type* last = sig->params->vars.back()->type;
    if (!last || last->kind != TypeKind::Slice) d->fail("variadic parameter is no slice");
  }
  return sig;
}

std::vector<TypeParam*> Decoder::DeclReader::tparamList() {
  std::vector<TypeParam*> out;
  uint64_t n = r.uvarint();
  for (uint64_t i = 0; i < n && !d->failed(); i++) {
    Type* t = typ();
    if (!t || t->kind != TypeKind::TypeParam) {
      d->fail("type parameter list holds no type parameter");
      break;
    }
    auto* tp = static_cast<TypeParam*>(t);
    // A type parameter's own declaration does not say where it stands in its owner's list, so its
    // index is set here.
    tp->index = static_cast<int>(i);
    out.push_back(tp);
  }
  return out;
}

// Integers are written in the fewest bytes their type allows: small values
// in one byte, others as a length byte and big-endian magnitude.
mpz_class Decoder::DeclReader::mpint(const Basic* b) {
  auto [isSigned, maxBytes, maxSmall] = constantIntForm(b);
  unsigned n = r.byte();
  // A first byte below maxSmall is the value itself. For int64, whose maxSmall is 240, the byte 5
  // has its low bit set and gives ~2 = -3; for uint64 it would be plain 5.
  if (n < maxSmall) {
    int64_t v = n;
    if (isSigned) {
      v >>= 1;
      if (n & 1) v = ~v;
    }
    return mpz_class(static_cast<long>(v));
  }
  // Larger first bytes count down from 256. Unsigned 254 announces 2 bytes. Signed forms use two
  // codes for a length, the low bit being the sign: 252 and 253 both announce 2 bytes, and 253
  // makes the number negative.
  unsigned len = isSigned ? ((256 - (n & ~1u)) & 0xff) >> 1 : (256 - n) & 0xff;
  if (len < 1 || len > maxBytes) {
    d->fail("malformed integer constant");
    return 0;
  }
  std::string_view mag = r.bytes(len);
  mpz_class x;
  // Imports the bytes with the most significant first. After a failed read mag is empty and x
  // stays 0.
  if (!mag.empty()) mpz_import(x.get_mpz_t(), mag.size(), 1, 1, 1, 0, mag.data());
  if (isSigned && (n & 1)) x = -x;
  return x;
}

// A float is an integer mantissa times a power of two: mantissa 3 with exponent -1 is 3/2. A zero
// mantissa has no exponent after it, so none may be read.
mpq_class Decoder::DeclReader::mpfloat(const Basic* b) {
  mpz_class mant = mpint(b);
  mpq_class q(mant);
  if (mant != 0) {
    int64_t exp = r.varint();
    // The power of two is built in full, so the limit keeps a corrupt exponent from asking for
    // more than about a million bits.
    if (exp > 1 << 20 || exp < -(1 << 20)) {
      d->fail("float constant exponent out of range");
      return 0;
    }
    mpz_class scale;
    mpz_ui_pow_ui(scale.get_mpz_t(), 2, static_cast<unsigned long>(exp < 0 ? -exp : exp));
    if (exp >= 0) q *= scale;
    else q /= scale;
    q.canonicalize();
  }
  return q;
}

constant::Value Decoder::DeclReader::value(Type* t) {
  int64_t kind = r.varint();  // the value's kind, implied by the type unless exact
  Basic* b = t ? asBasic(t) : nullptr;
  if (!b) {
    d->fail("constant of no basic type");
    return {};
  }
  // No payload is read for such a constant, and the unknown value returned is not a failure.
  if (b->bkind == BasicKind::Invalid) return {};  // a constant whose declaration has errors
  if (kind >= kExactConstant) {
    // Reads a numerator and a denominator, both hexadecimal text from the string section: "a" and
    // "4" are 10/4, which becomes 5/2.
    auto rat = [this]() {
      mpq_class q;
      std::string num(string()), den(string());
      // A zero denominator must be caught before canonicalize, which would divide by it.
      if (num.empty() || den.empty() || q.get_num().set_str(num, 16) != 0 || q.get_den().set_str(den, 16) != 0 ||
          q.get_den() == 0) {
        d->fail("malformed exact constant");
        return mpq_class(0);
      }
      // Setting the two parts separately does not reduce the fraction, and GMP expects reduced
      // operands. The integer case also relies on it: "6" over "3" has denominator 1 only after
      // this.
      q.canonicalize();
      return q;
    };
    switch (kind - kExactConstant) {
      case static_cast<int64_t>(constant::Kind::Int): {
        mpq_class q = rat();
        if (q.get_den() != 1) d->fail("integer constant with a fraction");
        return constant::Value::makeInt(q.get_num());
      }
      case static_cast<int64_t>(constant::Kind::Float): return constant::Value::makeRat(rat());
      case static_cast<int64_t>(constant::Kind::Complex): {
        // The parts are read in separate statements because C++ leaves the order in which call
        // arguments are evaluated open, and the real part comes first in the data.
        mpq_class re = rat();
        mpq_class im = rat();
        return constant::Value::makeComplex(re, im);
      }
      default: d->fail("malformed exact constant"); return {};
    }
  }
  // From here the type alone decides the encoding. Untyped constants take the same branches and
  // differ in the widths constantIntForm gives them.
  if (b->info & IsBoolean) return constant::Value::makeBool(r.boolean());
  if (b->info & IsString) return constant::Value::makeString(std::string(string()));
  if (b->info & IsInteger) return constant::Value::makeInt(mpint(b));
  if (b->info & IsFloat) return constant::Value::makeRat(mpfloat(b));
  if (b->info & IsComplex) {
    mpq_class re = mpfloat(b);
    mpq_class im = mpfloat(b);
    return constant::Value::makeComplex(re, im);
  }
  d->fail("constant of type " + std::string(b->name));
  return {};
}

}  // namespace

Type* predeclaredType(uint64_t i) {
  // The position in this table is the number stored in the data, from 0 for bool to 16 for string,
  // so entries must not be moved.
  static const BasicKind basics[] = {
      BasicKind::Bool, BasicKind::Int, BasicKind::Int8, BasicKind::Int16, BasicKind::Int32, BasicKind::Int64,
      BasicKind::Uint, BasicKind::Uint8, BasicKind::Uint16, BasicKind::Uint32, BasicKind::Uint64,
      BasicKind::Uintptr, BasicKind::Float32, BasicKind::Float64, BasicKind::Complex64, BasicKind::Complex128,
      BasicKind::String,
  };
  static const BasicKind untyped[] = {
      BasicKind::UntypedBool, BasicKind::UntypedInt, BasicKind::UntypedRune, BasicKind::UntypedFloat,
      BasicKind::UntypedComplex, BasicKind::UntypedString, BasicKind::UntypedNil,
  };
  if (i < 17) return typ(basics[i]);
  switch (i) {
    case 17: return universeByte;
    case 18: return universeRune;
    case 19: return universeError();
    case 27: return typ(BasicKind::UnsafePointer);
    case 28: return typ(BasicKind::Invalid);
    case 30: return universeComparable();
    case 31: return universeAnyType();
    default: break;
  }
  // Numbers 20 to 26 map onto the seven untyped kinds; 23 is entry 3, untyped float.
  if (i >= 20 && i < 27) return typ(untyped[i - 20]);
  return nullptr;  // 29: the compiler's internal "any type", never in a package
}

namespace {

Type* namedByAlias(Type* t, TypeName* alias, std::vector<Type*> targs, const Type* rhs = nullptr);

// The empty path finds the package being read, because run files it under that key as well. A
// package that the index does not list cannot be referred to.
Package* Decoder::packageByRef(std::string_view path) {
  if (failed()) return nullptr;
  auto it = byPath_.find(path);
  if (it == byPath_.end()) {
    fail("reference to package \"" + std::string(path) + "\" missing from the index");
    return nullptr;
  }
  return it->second->pkg;
}

void Decoder::declare(Package* pkg, Object* obj) {
  if (pkg->scope->insert(obj)) {
    fail("object " + std::string(obj->name) + " declared twice");
    return;
  }
  // Remembered so that rollback can take the object out again. A fresh package needs no record,
  // since it leaves the map as a whole.
  if (!fresh_.count(pkg)) inserted_.push_back({pkg->scope, obj});
}

Object* Decoder::resolve(std::string_view name) {
  Package* pkg = entries_.empty() ? nullptr : entries_[0]->pkg;
  // A name the index does not have is an ordinary miss and sets no failure. Once a declaration has
  // failed to read, though, later names that reach here also give null.
  if (failed() || !pkg || !entries_[0]->decls.count(name)) return nullptr;
  return decl(pkg, name);
}

std::vector<std::string_view> Decoder::declaredNames() {
  std::vector<std::string_view> names;
  if (entries_.empty()) return names;
  for (auto& [n, off] : entries_[0]->decls) names.push_back(n);
  // Hash map order is arbitrary; sorting makes the order repeatable for callers.
  std::sort(names.begin(), names.end());
  return names;
}

void Decoder::resolveAll() {
  if (entries_.empty()) return;
  Package* pkg = entries_[0]->pkg;
  for (std::string_view n : declaredNames())
    if (!failed()) decl(pkg, n);
  // With the declarations read, the scope need not ask this decoder again. The hook is cleared
  // after a failure as well.
  pkg->scope->lazy = nullptr;
}

Object* Decoder::decl(Package* pkg, std::string_view name) {
  if (failed() || !pkg) return nullptr;
  // This package's own objects are made here; another's lookup may make
  // them in their own reader.
  bool own = !entries_.empty() && pkg == entries_[0]->pkg;
  // For the package's own names the index is searched directly, since lookup could come back
  // through resolve into this method.
  if (Object* o = own ? pkg->scope->index.find(name) : pkg->scope->lookup(name)) return o;
  auto key = std::make_pair(pkg, name);
  if (auto it = done_.find(key); it != done_.end()) return it->second;
  auto e = byPkg_.find(pkg);
  uint64_t off = 0;
  if (e == byPkg_.end() || !e->second->decls.count(name)) {
    fail("no declaration of " + pkg->path + "." + std::string(name));
    return nullptr;
  }
  off = e->second->decls[name];
  // Corrupt data could nest declarations without end, so the limit is there to fail before the
  // native stack runs out.
  if (++depth_ > kMaxDepth) {
    fail("declarations nested too deeply");
    return nullptr;
  }
  Object* o = readDecl(pkg, name, off);
  depth_--;
  if (o) done_[key] = o;
  // After a failure somewhere below, o may be only partly filled, so callers get null instead.
  return failed() ? nullptr : o;
}

// A declaration starts with a tag byte and its position, which is also the base for the position
// deltas after it. Aliases, defined types and type parameters are filed before their parts are
// read, as types can refer back to them; constants, functions and variables cannot be named by a
// type and are declared once complete.
Object* Decoder::readDecl(Package* pkg, std::string_view name, uint64_t off) {
  DeclReader r = readerAt(off, pkg);
  uint8_t tag = r.r.byte();
  ExportPosition at = r.pos();
  if (failed()) return nullptr;
  switch (tag) {
    case 'A': {
      Type* t = r.typ();
      if (failed()) return nullptr;
      auto* tn = make<TypeName>(NoPos, pkg, name, t);
      place(tn, at);
      declare(pkg, tn);
      return tn;
    }
    case kNamedAliasTag:
    case kGenericAliasTag: {
      // Declared before its type is read, which may name it.
      auto* tn = make<TypeName>(NoPos, pkg, name, nullptr);
      place(tn, at);
      declare(pkg, tn);
      // Set before the type is read, because a use of this alias inside that type has its argument
      // count checked against this list.
      if (tag == kGenericAliasTag) tn->aliasTparams = r.tparamList();
      Type* t = r.typ();
      if (failed()) return nullptr;
      if (tag == kGenericAliasTag && tn->aliasTparams.empty()) {
        fail("generic alias " + std::string(name) + " without type parameters");
        return nullptr;
      }
      if (tag == kNamedAliasTag) {
        Type* rhs = nullptr;
        // A flag byte says whether the right-hand side follows as a type of its own.
        if (r.r.byte() != 0) rhs = r.typ();
        if (failed()) return nullptr;
        tn->type = namedByAlias(t, tn, {}, rhs);
      } else {
        tn->type = t;
      }
      return tn;
    }
    case 'C': {
      Type* t = r.typ();
      if (failed()) return nullptr;
      // The type has to be read first, as it determines how the value is encoded.
      constant::Value v = r.value(t);
      if (failed()) return nullptr;
      auto* c = make<Const>(NoPos, pkg, name, t, std::move(v));
      place(c, at);
      declare(pkg, c);
      return c;
    }
    case 'F':
    case 'G': {
      std::vector<TypeParam*> tps;
      if (tag == 'G') tps = r.tparamList();
      Signature* sig = r.signature(nullptr);
      if (failed()) return nullptr;
      sig->tparams = std::move(tps);
      auto* f = make<Func>(NoPos, pkg, name, sig);
      place(f, at);
      declare(pkg, f);
      return f;
    }
    case 'T':
    case 'U': {
      // Declared before its parts are read: they may refer back to it.
      auto* tn = make<TypeName>(NoPos, pkg, name, nullptr);
      auto* named = make<Named>();
      named->obj = tn;
      // A declared type is its own origin. Instances point back to it through orig, which the
      // receiver check below and the tagInstance case rely on.
      named->orig = named;
      tn->type = named;
      place(tn, at);
      declare(pkg, tn);
      // The type parameters are filled in before the underlying type, so that a body mentioning
      // its own instance, such as a List[T] with a *List[T] field, passes the arity check in
      // readType.
      if (tag == 'U') named->tparams = r.tparamList();
      if (failed()) return nullptr;
      // Passing named makes it the receiver of the methods if the underlying type is an interface.
      Type* u = typeAt(r.r.uvarint(), named);
      if (failed()) return nullptr;
      if (!u || u->kind == TypeKind::Named || u->kind == TypeKind::TypeParam || u->kind == TypeKind::Tuple ||
          u->kind == TypeKind::Union) {
        fail("type " + std::string(name) + " has no valid underlying type");
        return nullptr;
      }
      named->underlying = u;
      named->fromRHS = u;
      // An interface carries its methods in its own type, so no method list follows in the data.
      if (u->kind == TypeKind::Interface) return tn;
      uint64_t n = r.r.uvarint();
      for (uint64_t i = 0; i < n && !failed(); i++) {
        ExportPosition mpos = r.pos();
        std::string_view mname = r.string();
        Var* recv = r.param();
        if (failed()) return nullptr;
        recv->isParam = true;
        Type* base = recv->type;
        bool ptr = base && base->kind == TypeKind::Pointer;
        if (ptr) base = static_cast<Pointer*>(base)->elem;
        // The comparison goes through orig because the receiver of a generic type's method is an
        // instance, such as T[P], rather than T itself.
        if (!base || base->kind != TypeKind::Named || static_cast<Named*>(base)->orig != named) {
          fail("method " + std::string(mname) + " has a receiver of another type");
          return nullptr;
        }
        Signature* sig = r.signature(recv);
        if (failed()) return nullptr;
        // The receiver's type arguments are the method's own type parameters.
        for (Type* a : static_cast<Named*>(base)->targs) {
          if (a->kind != TypeKind::TypeParam) {
            fail("method " + std::string(mname) + " has a receiver type argument that is no type parameter");
            return nullptr;
          }
          sig->rparams.push_back(static_cast<TypeParam*>(a));
        }
        auto* m = make<Func>(NoPos, pkg, mname, sig);
        place(m, mpos);
        m->hasPtrRecv = ptr;
        // Methods get the package scope as parent but are not declared in it; they are reached
        // through the named type.
        m->parent = pkg->scope;
        named->methods.push_back(m);
      }
      return tn;
    }
    case 'P': {
      // A type parameter, named "Owner.Name" (blank ones "Owner._3"); the
      // object exists before its bound so the bound can mention it.
      size_t dot = name.rfind('.');
      // The owner part may contain dots too, so the last one separates: "List.Push.T" gives "T".
      if (dot == std::string_view::npos) {
        fail("malformed type parameter name " + std::string(name));
        return nullptr;
      }
      std::string_view real = name.substr(dot + 1);
      if (!real.empty() && real[0] == '_') real = "_";
      // Static, so that ids stay distinct across decoders; they count up from 2^30.
      static uint32_t nextId = 1u << 30;
      auto* tp = make<TypeParam>();
      tp->id = nextId++;
      auto* tn = make<TypeName>(NoPos, pkg, real, tp);
      tp->obj = tn;
      // Stands in while the real bound is being read, so that a bound which mentions this
      // parameter finds one that is not null.
      tp->bound = universeAnyType();
      // decl would file the object only after readDecl returns. Doing it here stops a bound that
      // mentions the parameter from reading the declaration again without end.
      done_[std::make_pair(pkg, name)] = tn;
      bool implicit = r.r.boolean();
      Type* bound = r.typ();
      if (failed()) return nullptr;
      if (!bound || underlying(bound) == nullptr || underlying(bound)->kind != TypeKind::Interface) {
        fail("type parameter " + std::string(name) + " has a bound that is no interface");
        return nullptr;
      }
      // Marks a bound written without the interface keyword, as in [T ~int]. The mark goes on the
      // interface itself, so a named interface is refused.
      if (implicit) {
        if (bound->kind != TypeKind::Interface) {
          fail("implicit bound of " + std::string(name) + " is no interface literal");
          return nullptr;
        }
        static_cast<Interface*>(bound)->implicit = true;
      }
      tp->bound = bound;
      return tn;
    }
    case 'V': {
      Type* t = r.typ();
      if (failed()) return nullptr;
      auto* v = make<Var>(NoPos, pkg, name, t);
      place(v, at);
      declare(pkg, v);
      return v;
    }
    default:
      fail("unknown declaration tag " + std::to_string(tag));
      return nullptr;
  }
}

// A copy of t named by the alias with these arguments; t itself where no
// copy can carry a name (a basic type, a type parameter).
Type* namedByAlias(Type* t, TypeName* alias, std::vector<Type*> targs, const Type* rhs) {
  // The copy keeps the alias name off t, which types_ may share with uses that do not go through
  // the alias.
  Type* c = aliasableCopy(t);
  if (!c) return t;
  c->alias = make<AliasRef>(AliasRef{alias, std::move(targs), rhs});
  return c;
}

Type* Decoder::typeAt(uint64_t off, Named* base) {
  if (failed()) return nullptr;
  if (off < kPredeclared) {
    Type* t = predeclaredType(off);
    if (!t) fail("reference to the compiler's internal type");
    return t;
  }
  // With a base the memo is passed over: an interface found there has itself as the receiver of
  // its methods, not base.
  if (!base) {
    if (auto it = types_.find(off); it != types_.end()) return it->second;
  }
  if (++depth_ > kMaxDepth) {
    fail("types nested too deeply");
    return nullptr;
  }
  // Stored offsets are raised by kPredeclared, so 40 means byte 8 of the data section.
  DeclReader r = readerAt(off - kPredeclared, nullptr);
  // Filing the type only after it is read is enough, because a Go type contains itself only by way
  // of a declared name, and decl already finds that.
  Type* t = readType(r, base);
  depth_--;
  if (failed()) return nullptr;
  // An interface read for a named type has that type as its methods'
  // receiver, so it is not shared.
  if (!base || t->kind != TypeKind::Interface) types_[off] = t;
  return t;
}

// Reads a tag and then the parts in the order stored, so the order of the reads below is fixed. A
// null result goes with a recorded failure, which is why parts are checked through failed() rather
// than one by one.
Type* Decoder::readType(DeclReader& r, Named* base) {
  uint64_t kind = r.r.uvarint();
  if (failed()) return nullptr;
  switch (kind) {
    case tagDefined: {
      std::string_view name = r.string();
      Package* pkg = r.pkgRef();
      Object* o = decl(pkg, name);
      if (!o) return nullptr;
      // An alias whose type is still being read has a null type and is refused here.
      if (o->kind != ObjKind::TypeName || !o->type) {
        fail(std::string(name) + " is not a type");
        return nullptr;
      }
      return o->type;
    }
    case tagPointer: {
      Type* e = r.typ();
      return failed() ? nullptr : make<Pointer>(e);
    }
    case tagSlice: {
      Type* e = r.typ();
      return failed() ? nullptr : make<Slice>(e);
    }
    case tagArray: {
      uint64_t n = r.r.uvarint();
      Type* e = r.typ();
      if (failed()) return nullptr;
      // A length of kUnknownLength is kept as -1, so code that uses Array lengths must expect a
      // negative one.
      if (n == kUnknownLength) return make<Array>(e, -1);
      if (n > static_cast<uint64_t>(INT64_MAX)) {
        fail("array length out of range");
        return nullptr;
      }
      return make<Array>(e, static_cast<int64_t>(n));
    }
    case tagChan: {
      uint64_t dir = r.r.uvarint();
      Type* e = r.typ();
      if (failed()) return nullptr;
      switch (dir) {
        case 1: return make<Chan>(ChanDir::RecvOnly, e);
        case 2: return make<Chan>(ChanDir::SendOnly, e);
        case 3: return make<Chan>(ChanDir::SendRecv, e);
        default: fail("bad channel direction"); return nullptr;
      }
    }
    case tagMap: {
      Type* k = r.typ();
      Type* e = r.typ();
      return failed() ? nullptr : make<Map>(k, e);
    }
    case tagSignature: {
      // A reader made by typeAt starts without a package; the parameters read next take this one.
      r.pkg = r.pkgRef();
      Signature* s = r.signature(nullptr);
      return failed() ? nullptr : s;
    }
    case tagStruct: {
      r.pkg = r.pkgRef();
      auto* s = make<Struct>();
      std::vector<std::string> tags;
      bool anyTag = false;
      uint64_t n = r.r.uvarint();
      for (uint64_t i = 0; i < n && !failed(); i++) {
        ExportPosition fpos = r.pos();
        std::string_view name = r.string();
        Type* t = r.typ();
        bool embedded = r.r.boolean();
        std::string_view tag = r.string();
        auto* f = make<Var>(NoPos, r.pkg, name, t);
        place(f, fpos);
        f->isField = true;
        f->embedded = embedded;
        s->fields.push_back(f);
        tags.emplace_back(tag);
        anyTag |= !tag.empty();
      }
      if (failed()) return nullptr;
      // tags is either empty or as long as fields, so an index into one fits the other whenever
      // tags are present.
      if (anyTag) s->tags = std::move(tags);
      return s;
    }
    case tagInterface: {
      r.pkg = r.pkgRef();
      auto* it = make<Interface>();
      uint64_t ne = r.r.uvarint();
      for (uint64_t i = 0; i < ne && !failed(); i++) {
        // Read only to step past it; embedded types get NoPos.
        r.pos();
        Type* t = r.typ();
        if (failed()) return nullptr;
        it->embeddeds.push_back(t);
        it->embedPos.push_back(NoPos);
      }
      uint64_t nm = r.r.uvarint();
      for (uint64_t i = 0; i < nm && !failed(); i++) {
        ExportPosition mpos = r.pos();
        std::string_view name = r.string();
        // The receiver is the named type being defined, or the interface itself for a literal.
        auto* recv = make<Var>(NoPos, r.pkg, "", base ? static_cast<Type*>(base) : static_cast<Type*>(it));
        recv->isParam = true;
        Signature* sig = r.signature(recv);
        if (failed()) return nullptr;
        auto* m = make<Func>(NoPos, r.pkg, name, sig);
        place(m, mpos);
        it->methods.push_back(m);
      }
      if (failed()) return nullptr;
      // Puts the methods in order of id whatever order the data has them in.
      std::stable_sort(it->methods.begin(), it->methods.end(), [](Func* a, Func* b) { return a->id() < b->id(); });
      return it;
    }
    case tagTypeParam: {
      std::string_view name = r.string();
      Package* pkg = r.pkgRef();
      Object* o = decl(pkg, name);
      if (!o) return nullptr;
      if (!o->type || o->type->kind != TypeKind::TypeParam) {
        fail(std::string(name) + " is not a type parameter");
        return nullptr;
      }
      return o->type;
    }
    case tagInstance: {
      r.pos();
      std::vector<Type*> targs;
      uint64_t n = r.r.uvarint();
      for (uint64_t i = 0; i < n && !failed(); i++) targs.push_back(r.typ());
      Type* g = r.typ();
      if (failed()) return nullptr;
      // The generic type must be an origin and not itself an instance. An empty argument list is
      // refused even where the counts agree at zero, since that type would not be generic.
      if (!g || g->kind != TypeKind::Named || static_cast<Named*>(g)->orig != g ||
          static_cast<Named*>(g)->tparams.size() != targs.size() || targs.empty()) {
        fail("instance of a type that is not generic or of the wrong arity");
        return nullptr;
      }
      return instantiateNamed(static_cast<Named*>(g), targs);
    }
    case kAliasTag: {
      std::string_view name = r.string();
      Package* pkg = r.pkgRef();
      Object* o = decl(pkg, name);
      if (!o) return nullptr;
      auto* tn = static_cast<TypeName*>(o);
      // A null type is accepted here, unlike for tagDefined: the alias may be used within the type
      // it is still reading.
      if (o->kind != ObjKind::TypeName || (o->type && !tn->isAlias())) {
        fail(std::string(name) + " is not an alias");
        return nullptr;
      }
      std::vector<Type*> targs;
      uint64_t n = r.r.uvarint();
      for (uint64_t i = 0; i < n && !failed(); i++) targs.push_back(r.typ());
      Type* t = r.typ();
      if (failed()) return nullptr;
      if (targs.size() != tn->aliasTparams.size()) {
        fail("alias " + std::string(name) + " with the wrong number of type arguments");
        return nullptr;
      }
      // The alias's own type where it is complete: the one its uses share.
      if (targs.empty() && o->type && o->type->alias && o->type->alias->obj == tn) return o->type;
      return namedByAlias(t, tn, std::move(targs));
    }
    case tagUnion: {
      auto* u = make<Union>();
      uint64_t n = r.r.uvarint();
      for (uint64_t i = 0; i < n && !failed(); i++) {
        // The terms of ~int | string are {true, int} and {false, string}.
        bool tilde = r.r.boolean();
        Type* t = r.typ();
        u->terms.push_back(Term{tilde, t});
      }
      if (failed()) return nullptr;
      if (u->terms.empty()) {
        fail("empty union");
        return nullptr;
      }
      return u;
    }
    default:
      fail("unknown type tag " + std::to_string(kind));
      return nullptr;
  }
}

// The empty path stands for the package being read. A package already in the map is reused, so
// that types from different export data refer to the same objects; a null entry counts as absent.
Decoder::Entry* Decoder::entryFor(std::string_view path, std::string_view name) {
  auto* e = make<Entry>();
  std::string full = path.empty() ? path_ : std::string(path);
  auto it = packages_.find(full);
  if (it != packages_.end() && it->second) {
    e->pkg = it->second;
  } else {
    e->pkg = newPackage(full, std::string(name));
    packages_[full] = e->pkg;
    added_.push_back(full);
    fresh_.insert(e->pkg);
  }
  return e;
}

// The index is a package count and then, for each package, its path, name, height and list of
// names with data offsets. Declarations are read only after the whole index, since they may refer
// to a package listed later.
Package* Decoder::run(Reader& index) {
  uint64_t npkgs = index.uvarint();
  // A package takes at least one byte of index, so a larger count is certainly corrupt.
  if (npkgs == 0 || npkgs > index.size()) {
    fail("malformed package index");
    return nullptr;
  }
  for (uint64_t i = 0; i < npkgs && !failed(); i++) {
    std::string_view path = stringAt(index.uvarint());
    std::string_view name = stringAt(index.uvarint());
    index.uvarint();  // the package's height, of no use here
    if (failed()) break;
    // The first entry is the package itself, written with an empty path or with the path it was
    // asked for.
    if (i == 0 && !path.empty() && path != path_) {
      fail("data is of package \"" + std::string(path) + "\"");
      break;
    }
    if (i > 0 && path.empty()) {
      fail("malformed package index");
      break;
    }
    if (byPath_.count(path)) {
      fail("package \"" + std::string(path) + "\" listed twice");
      break;
    }
    if (name.empty() && !path.empty()) {
      fail("package \"" + std::string(path) + "\" without a name");
      break;
    }
    Entry* e = entryFor(path, name);
    byPath_[path] = e;
    // References inside the data may use either spelling of the package's own path. Filing both
    // also makes a later entry with the other spelling count as a duplicate.
    if (path.empty() || path == path_) byPath_[path.empty() ? std::string_view(path_) : std::string_view()] = e;
    byPkg_[e->pkg] = e;
    entries_.push_back(e);
    uint64_t nnames = index.uvarint();
    for (uint64_t k = 0; k < nnames && !failed(); k++) {
      std::string_view n = stringAt(index.uvarint());
      uint64_t off = index.uvarint();
      if (off >= data_.size()) fail("declaration offset out of range");
      e->decls[n] = off;
    }
  }
  if (failed()) return nullptr;
  Entry* self = entries_[0];
  Package* pkg = self->pkg;
  if (pkg->complete) return pkg;
  if (lazy) {
    // The scope now points to this decoder, so decodeIndexed must not delete it.
    pkg->scope->lazy = this;
  } else {
    std::vector<std::string_view> names;
    for (auto& [n, off] : self->decls) names.push_back(n);
    // Sorted, so that type parameter ids and position entries are handed out in the same order on
    // every run.
    std::sort(names.begin(), names.end());
    for (std::string_view n : names) {
      // Many names have been read by then as parts of earlier ones; decl just returns those.
      decl(pkg, n);
      if (failed()) return nullptr;
    }
  }
  std::vector<Package*> imports;
  // Lists the index's other packages, whether the source imports them directly or they are only
  // mentioned by its types.
  for (size_t i = 1; i < entries_.size(); i++) imports.push_back(entries_[i]->pkg);
  std::sort(imports.begin(), imports.end(), [](Package* a, Package* b) { return a->path < b->path; });
  pkg->imports = std::move(imports);
  // Set after the failure checks, so a package that failed is not taken for a finished one by the
  // next call. A lazy package is marked complete before its declarations are read.
  pkg->complete = true;
  return pkg;
}

// Leaves the package map and the scopes of packages known before as they were. The objects are
// unlinked, not freed, and their positions stay in the table.
void Decoder::rollback() {
  for (auto it = inserted_.rbegin(); it != inserted_.rend(); ++it) {
    Scope* s = it->first;
    Object* o = it->second;
    s->index.erase(o->name);
    s->elems.erase(std::remove(s->elems.begin(), s->elems.end(), o), s->elems.end());
  }
  for (const std::string& p : added_) packages_.erase(p);
  inserted_.clear();
  added_.clear();
}

// The compiler writes __.PKGDEF as the first member, ahead of megabytes of
// object code: read the archive header and that member only, straight into
// the arena, where the names of the objects read from it will point. An
// archive laid out otherwise is read whole.
base::Result<std::string_view> readArchiveHead(const std::string& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return base::pathError("open", file, errno);
  // pread may return fewer bytes than asked for, so this loops until n are read. A short count
  // means the end of the file, and -1 an error in errno.
  auto readAt = [fd](char* buf, size_t off, size_t n) -> ssize_t {
    size_t done = 0;
    while (done < n) {
      ssize_t k = ::pread(fd, buf + done, n - done, static_cast<off_t>(off + done));
      if (k < 0 && errno == EINTR) continue;
      if (k < 0) return -1;
      if (k == 0) break;
      done += static_cast<size_t>(k);
    }
    return static_cast<ssize_t>(done);
  };
  constexpr size_t kHead = 8 + 60;  // "!<arch>\n" and one member header
  char head[kHead];
  ssize_t got = readAt(head, 0, kHead);
  if (got < 0) {
    // errno is saved first because close may change it.
    int e = errno;
    ::close(fd);
    return base::pathError("read", file, e);
  }
  std::string_view h(head, static_cast<size_t>(got));
  uint64_t size = 0;
  // The length test comes first and guards the substr calls, which throw when they start past the
  // end of a short read.
  bool first = h.size() == kHead && h.substr(0, 8) == "!<arch>\n" && h.substr(8, 16) == "__.PKGDEF       " &&
               h.substr(66, 2) == "`\n";
  // The size field lies at bytes 56 to 65. A bad character only gives up the short path; the file
  // is then read whole and findPkgDef reports what is wrong.
  for (size_t i = 8 + 48; first && i < 8 + 58 && h[i] != ' '; i++) {
    if (h[i] < '0' || h[i] > '9' || size > (uint64_t(1) << 40)) first = false;
    else size = size * 10 + static_cast<uint64_t>(h[i] - '0');
  }
  struct stat st;
  // first implies that 68 bytes were read, so the subtraction does not wrap for a file that keeps
  // its size. The comparison stops a corrupt size from allocating more than the file holds.
  if (first && ::fstat(fd, &st) == 0 && size <= static_cast<uint64_t>(st.st_size) - kHead) {
    // The headers are kept in front of the member, so the result is still a valid start of an
    // archive for findPkgDef.
    char* buf = static_cast<char*>(arena().allocate(kHead + size, 1));
    std::memcpy(buf, head, kHead);
    got = readAt(buf + kHead, kHead, size);
    int e = errno;
    ::close(fd);
    if (got < 0) return base::pathError("read", file, e);
    // If the file shrank meanwhile the view is shorter than the header promises, and findPkgDef
    // reports a truncated member.
    return std::string_view(buf, kHead + static_cast<size_t>(got));
  }
  ::close(fd);
  base::Result<std::string> whole = base::readFile(file);
  if (!whole.ok()) return whole.error();
  // The string dies on return, while the names of the objects need the bytes afterwards, hence the
  // copy.
  return arena().copy(*whole);
}

// archive must live as long as the objects read from it when inArena.
base::Result<Package*> decodeArchive(const std::string& importPath, std::string_view archive, PackageMap& packages,
                                     bool inArena);
// bin (from the version number on) must live as long as the objects.
base::Result<Package*> decodeIndexed(const std::string& importPath, std::string_view bin, PackageMap& packages,
                                     bool lazy = false);

}  // namespace

// Gives the form mpint decodes: whether there is a sign, the longest magnitude, and the first byte
// value at which length codes begin. Floats use it for their mantissa, and complex types for the
// mantissas of both parts.
ConstantIntForm constantIntForm(const Basic* b) {
  bool isSigned = true;
  unsigned maxBytes = 8;
  if (b->info & IsUntyped) {
    maxBytes = 64;
  } else if (b->bkind == BasicKind::Float32 || b->bkind == BasicKind::Complex64) {
    // A float32 mantissa has 24 bits, which fill 3 bytes; the 53 bits of a float64 need 7.
    maxBytes = 3;
  } else if (b->bkind == BasicKind::Float64 || b->bkind == BasicKind::Complex128) {
    maxBytes = 7;
  } else {
    isSigned = (b->info & IsUnsigned) == 0;
    switch (b->bkind) {
      case BasicKind::Int8: case BasicKind::Uint8: maxBytes = 1; break;
      case BasicKind::Int16: case BasicKind::Uint16: maxBytes = 2; break;
      case BasicKind::Int32: case BasicKind::Uint32: maxBytes = 4; break;
      default: maxBytes = 8; break;
    }
  }
  // The codes from maxSmall up to 255 stand for lengths, one for each length if unsigned and two
  // if signed. That gives 240 for int64, 248 for uint64 and 128 for untyped constants.
  unsigned maxSmall = isSigned ? 256 - 2 * maxBytes : 256 - maxBytes;
  // One-byte types need no length codes, so the first byte is the value in full: 255 is -128 as an
  // int8 and 255 as a uint8.
  if (maxBytes == 1) maxSmall = 256;
  return {isSigned, maxBytes, maxSmall};
}

std::optional<ExportPosition> exportPosition(const Object* obj) {
  // Positions are numbered from 1 by place, and 0 marks an object without one.
  if (!obj || obj->exportPos == 0 || obj->exportPos > positions().size()) return std::nullopt;
  return positions()[obj->exportPos - 1];
}

base::Result<Package*> readExportArchive(const std::string& importPath, std::string_view archive,
                                         PackageMap& packages) {
  // The caller's buffer may go away after the call, so the data is copied to the arena.
  return decodeArchive(importPath, archive, packages, false);
}

base::Result<Package*> readIndexedData(const std::string& importPath, std::string_view data, PackageMap& packages) {
  if (auto it = packages.find(importPath); it != packages.end() && it->second && it->second->complete)
    return it->second;
  // data starts at the version number, without the leading format byte of an archive. It is copied
  // because object names will point into it.
  return decodeIndexed(importPath, arena().copy(data), packages);
}

base::Result<Package*> readIndexedDataLazily(const std::string& importPath, std::string_view data,
                                             PackageMap& packages) {
  if (auto it = packages.find(importPath); it != packages.end() && it->second && it->second->complete)
    return it->second;
  // A success here covers the index alone. Corrupt declarations show up later, as lookups that
  // find nothing.
  return decodeIndexed(importPath, arena().copy(data), packages, true);
}

namespace {

base::Result<Package*> decodeArchive(const std::string& importPath, std::string_view archive, PackageMap& packages,
                                     bool inArena) {
  if (auto it = packages.find(importPath); it != packages.end() && it->second && it->second->complete)
    return it->second;
  std::string why;
  std::string_view def;
  if (!findPkgDef(archive, &def, &why)) return cannotRead(importPath, why);
  // The header's text lines end at "$$B"; the binary data follows.
  size_t at = def.find("\n$$B\n");
  if (at == std::string_view::npos) {
    if (def.find("\n$$\n") != std::string_view::npos) return cannotRead(importPath, "textual export data");
    return cannotRead(importPath, "no binary export data");
  }
  // The marker "\n$$B\n" is 5 bytes long.
  std::string_view bin = def.substr(at + 5);
  if (bin.empty()) return cannotRead(importPath, "empty export data");
  if (bin[0] != 'i') return cannotRead(importPath, "unknown export data format '" + std::string(1, bin[0]) + "'");
  // Names are views into the data, which lives as long as the objects.
  return decodeIndexed(importPath, inArena ? bin.substr(1) : arena().copy(bin.substr(1)), packages);
}

base::Result<Package*> decodeIndexed(const std::string& importPath, std::string_view bin, PackageMap& packages,
                                     bool lazy) {
  // This decoder only collects errors while the version and section sizes are read; the scratch
  // map keeps it apart from the caller's packages.
  PackageMap scratch;
  Decoder header(importPath, {}, {}, scratch);
  Reader r(&header, bin);
  uint64_t version = r.uvarint();
  if (header.failed()) return cannotRead(importPath, header.error());
  if (version != kVersion) return cannotRead(importPath, "unsupported export data version " + std::to_string(version));
  uint64_t slen = r.uvarint();
  uint64_t dlen = r.uvarint();
  if (header.failed()) return cannotRead(importPath, header.error());
  size_t start = r.offset();
  // The first test makes the second subtraction unable to wrap, so the order matters.
  if (slen > bin.size() - start || dlen > bin.size() - start - slen)
    return cannotRead(importPath, "sections run past the end of the data");
  std::string_view strings = bin.substr(start, slen);
  std::string_view data = bin.substr(start + slen, dlen);

  // A lazy reader lives as long as its package: never freed, as the
  // package is not.
  Decoder* d = new Decoder(importPath, strings, data, packages);
  d->lazy = lazy;
  Reader index(d, bin.substr(start + slen + dlen));
  Package* pkg = d->run(index);
  if (d->failed() || !pkg) {
    d->rollback();
    // The message belongs to d and is copied out before d is deleted.
    std::string why = d->failed() ? d->error() : "no package";
    delete d;
    return cannotRead(importPath, why);
  }
  // The decoder survives only if the scope holds it for later lookups; otherwise nothing needs it
  // once run is done.
  if (!lazy || pkg->scope->lazy != d) delete d;
  return pkg;
}

}  // namespace

base::Result<Package*> readExportData(const std::string& importPath, const std::string& goroot,
                                      const std::string& goosGoarch, PackageMap& packages) {
  if (auto it = packages.find(importPath); it != packages.end() && it->second && it->second->complete)
    return it->second;
  // These have no archive to open, so they are refused before a path is built.
  if (importPath.empty() || importPath == "unsafe" || importPath == "C")
    return cannotRead(importPath, "no compiled package");
  // With goroot /usr/local/go and linux_amd64, net/http is looked for at
  // /usr/local/go/pkg/linux_amd64/net/http.a.
  std::string file = goroot + "/pkg/" + goosGoarch + "/" + importPath + ".a";
  base::Result<std::string_view> content = readArchiveHead(file);
  if (!content.ok()) return cannotRead(importPath, content.error().message());
  // readArchiveHead has already put the bytes in the arena, so decodeArchive need not copy them
  // again.
  return decodeArchive(importPath, *content, packages, true);
}

}  // namespace gotypes
