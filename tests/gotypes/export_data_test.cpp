// The export data reader against the checker: every standard package with
// a compiled archive reads to the same exported objects, text forms and
// method sets as the same package checked from source. Broken, truncated
// and foreign archives are refused without leaving anything behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <stdlib.h>
#include <unistd.h>

#include "../base/go_oracle.h"
#include "gobuild/context.h"
#include "gosrc/position.h"
#include "gotypes/export_data.h"
#include "gotypes/importer.h"
#include "gotypes/methodset.h"
#include "gotypes/predicates.h"
#include "gotypes/typestring.h"

namespace gotypes {
namespace {

const gobuild::Context& ctxt() { return gobuild::Default(); }
std::string platform() { return ctxt().GOOS + "_" + ctxt().GOARCH; }
std::string archivePath(const std::string& path) {
  return ctxt().GOROOT + "/pkg/" + platform() + "/" + path + ".a";
}

// Roots up to Go 1.19 ship compiled archives of the standard library in
// pkg/<platform>; later ones ship none, and their compilers write export
// data in a later format that this reader does not take (such roots are
// checked from source). The tests of real archives need a root that ships
// them.
bool shipsArchives() { return std::filesystem::is_directory(ctxt().GOROOT + "/pkg/" + platform()); }
// Has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave the test running. Put it first in a test, before anything reads an archive.
#define REQUIRE_ARCHIVES() \
  if (!shipsArchives()) GTEST_SKIP() << "the Go root ships no compiled archives"

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string, not
// an error, so callers that need the content have to check for it.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Every object of the package's scope as "name: text form", with the
// method sets of its types; unexported ones only when asked.
std::map<std::string, std::string> describe(Package* pkg, bool unexported) {
  std::map<std::string, std::string> out;
  for (Object* o : pkg->scope->elems) {
    if (!unexported && !o->exported()) continue;
    std::string s = objectString(o);
    if (o->kind == ObjKind::TypeName && o->type) {
      // Both T and *T are listed because their method sets differ: a method with a pointer
      // receiver shows up under *T alone. A wrong receiver kind in the export data therefore
      // changes the text.
      for (Type* t : {o->type, static_cast<Type*>(make<Pointer>(o->type))})
        for (const Selection& sel : methodSet(t)) s += "\n  " + typeString(t) + ": " + selectionString(sel);
    }
    // Keyed by name in an ordered map, so two descriptions can be compared whatever order their
    // scopes hold the objects in.
    out[std::string(o->name)] = s;
  }
  return out;
}

// A minimal archive holding one __.PKGDEF member.
std::string archive(std::string_view member) {
  // An ar header has fixed columns padded with blanks: name 16, date 12, owner 6, group 6, mode 8,
  // size 10, then two closing bytes, 60 in all. A column of another width would shift the size
  // field away from where pkgdefOf looks for it.
  std::string hdr = "__.PKGDEF";
  hdr.resize(16, ' ');
  hdr += "0           0     0     644     ";
  std::string size = std::to_string(member.size());
  size.resize(10, ' ');
  hdr += size + "`\n";
  std::string out = "!<arch>\n" + hdr + std::string(member);
  // Members start at even offsets, so an odd one gets a padding byte. The size field does not
  // count it: a member of 5 bytes says 5 and takes up 6.
  if (member.size() & 1) out += '\n';
  return out;
}

// The reverse of archive: the size column starts 48 bytes into the header (16+12+6+6+8) and the
// member's bytes follow the 60-byte header. stoul stops at the blanks that pad the number. The
// archive must hold the member; without it substr or stoul throws.
std::string pkgdefOf(const std::string& ar) {
  size_t at = ar.find("__.PKGDEF");
  size_t size = std::stoul(ar.substr(at + 48, 10));
  return ar.substr(at + 60, size);
}

TEST(ExportData, ReadsPackageAndDependencies) {
  REQUIRE_ARCHIVES();
  PackageMap pkgs;
  // Reading io/fs also enters the packages it refers to into pkgs. time gets there that way, with
  // just the objects io/fs needs, which is why it is not complete yet.
  auto r = readExportData("io/fs", ctxt().GOROOT, platform(), pkgs);
  ASSERT_TRUE(r.ok()) << r.error().message();
  Package* fs = *r;
  EXPECT_TRUE(fs->complete);
  EXPECT_EQ(fs->name, "fs");
  EXPECT_EQ(pkgs["io/fs"], fs);
  ASSERT_TRUE(pkgs.count("time"));
  EXPECT_FALSE(pkgs["time"]->complete);
  Object* fi = fs->scope->lookup("FileInfo");
  ASSERT_TRUE(fi);
  // Objects from export data carry no position in a FileSet; their declaration place is asked for
  // through exportPosition instead.
  EXPECT_EQ(fi->pos, NoPos);
  EXPECT_EQ(objectString(fi),
            "type io/fs.FileInfo interface{IsDir() bool; ModTime() time.Time; Mode() io/fs.FileMode; Name() string; "
            "Size() int64; Sys() interface{}}");
  // Objects of a dependency are the ones its own read gives.
  Object* t = pkgs["time"]->scope->lookup("Time");
  ASSERT_TRUE(t);
  auto tr = readExportData("time", ctxt().GOROOT, platform(), pkgs);
  ASSERT_TRUE(tr.ok()) << tr.error().message();
  EXPECT_TRUE((*tr)->complete);
  // The same pointer, not merely an equal object: the types of io/fs already refer to this Time,
  // and a second one would make time.Time two different types.
  EXPECT_EQ((*tr)->scope->lookup("Time"), t);
  auto again = readExportData("io/fs", ctxt().GOROOT, platform(), pkgs);
  ASSERT_TRUE(again.ok());
  // A repeated read hands back the package already in the map instead of building another.
  EXPECT_EQ(*again, fs);
}

TEST(ExportData, ConstantsExactly) {
  REQUIRE_ARCHIVES();
  PackageMap pkgs;
  auto r = readExportData("math", ctxt().GOROOT, platform(), pkgs);
  ASSERT_TRUE(r.ok()) << r.error().message();
  struct Case {
    const char* name;
    const char* text;
  } cases[] = {
      {"MaxInt64", "const math.MaxInt64 untyped int"},
      {"MaxUint64", "const math.MaxUint64 untyped int"},
      {"MinInt64", "const math.MinInt64 untyped int"},
      {"SmallestNonzeroFloat64", "const math.SmallestNonzeroFloat64 untyped float"},
  };
  for (const Case& c : cases) {
    Object* o = (*r)->scope->lookup(c.name);
    ASSERT_TRUE(o) << c.name;
    EXPECT_EQ(objectString(o).substr(0, std::string(c.text).size()), c.text);
  }
  // The loop above has asserted that this name exists and checked that its text form starts with
  // const, which the unchecked cast relies on.
  auto* maxU = static_cast<Const*>((*r)->scope->lookup("MaxUint64"));
  // 2^64 - 1 fits neither a signed 64-bit integer nor a double, so a detour through either on the
  // way in would show here.
  EXPECT_EQ(maxU->val.exactString(), "18446744073709551615");
  auto* minI = static_cast<Const*>((*r)->scope->lookup("MinInt64"));
  EXPECT_EQ(minI->val.exactString(), "-9223372036854775808");
  // 4.9406564584124654e-324 is 2**-1074 exactly.
  auto* tiny = static_cast<Const*>((*r)->scope->lookup("SmallestNonzeroFloat64"));
  mpz_class den;
  mpz_ui_pow_ui(den.get_mpz_t(), 2, 1074);
  // mpq equality needs both sides in lowest terms. 1/2^1074 already is, so the fraction can be
  // built without canonicalizing it.
  EXPECT_EQ(tiny->val.realVal(), mpq_class(mpz_class(1), den));
  auto* maxF = static_cast<Const*>((*r)->scope->lookup("MaxFloat32"));
  EXPECT_EQ(maxF->val.toString(), "3.40282e+38");
}

TEST(ExportData, Generics) {
  REQUIRE_ARCHIVES();
  PackageMap pkgs;
  auto r = readExportData("sync/atomic", ctxt().GOROOT, platform(), pkgs);
  ASSERT_TRUE(r.ok()) << r.error().message();
  Object* p = (*r)->scope->lookup("Pointer");
  ASSERT_TRUE(p && p->type->kind == TypeKind::Named);
  auto* n = static_cast<Named*>(p->type);
  // The declared type itself has type parameters and no arguments; the instances checked below are
  // separate Named objects that point back to it through orig.
  ASSERT_EQ(n->tparams.size(), 1u);
  EXPECT_EQ(n->tparams[0]->obj->name, "T");
  EXPECT_EQ(objectString(n->tparams[0]->obj), "type parameter T interface{}");
  // Methods have the type's instance over their own type parameters as
  // receiver.
  ASSERT_EQ(n->methods.size(), 4u);
  for (Func* m : n->methods) {
    Signature* sig = m->sig();
    ASSERT_EQ(sig->rparams.size(), 1u) << m->name;
    EXPECT_TRUE(m->hasPtrRecv);
    Type* rt = sig->recv->type;
    ASSERT_EQ(rt->kind, TypeKind::Pointer);
    auto* inst = static_cast<Named*>(static_cast<Pointer*>(rt)->elem);
    ASSERT_EQ(inst->kind, TypeKind::Named);
    EXPECT_EQ(inst->orig, n);
    ASSERT_EQ(inst->targs.size(), 1u);
    // Compared by pointer: the receiver's type argument must be the very type parameter the method
    // declares, not another one of the same name. Otherwise uses of T in the method's signature
    // would not match its receiver.
    EXPECT_EQ(inst->targs[0], sig->rparams[0]);
  }
}

// XORs the bytes in [from, to) with x and keeps the length, so size fields around the data stay
// true. A range that runs past the end is clipped, and x = 0 would change nothing.
std::string corrupt(const std::string& good, size_t from, size_t to, uint8_t x) {
  std::string s = good;
  for (size_t i = from; i < to && i < s.size(); i++) s[i] = static_cast<char>(s[i] ^ x);
  return s;
}

TEST(ExportData, RefusesBrokenArchives) {
  REQUIRE_ARCHIVES();
  std::string good = readAll(archivePath("errors"));
  ASSERT_FALSE(good.empty());
  std::string def = pkgdefOf(good);
  // The marker is 5 bytes long, so bin is the index of the format letter right after it and bin +
  // 1 that of the version byte. The cases below replace one or the other.
  size_t bin = def.find("\n$$B\n") + 5;
  // The cuts follow the layout: 8 bytes of magic and a 60-byte header make 68, so 40 bytes end
  // inside the header and 200 inside the member. Replacing 9 bytes at offset 8 renames the member,
  // with a new name of the same length so that the columns stay put. Cases wrapped by archive get
  // a correct size field, so the refusal has to come from the contents.
  struct Case {
    const char* what;
    std::string data;
    const char* reason;
  } cases[] = {
      {"empty", "", "not an archive"},
      {"text", "package errors\n", "not an archive"},
      {"header cut", good.substr(0, 40), "truncated archive header"},
      {"member cut", good.substr(0, 200), "truncated archive member"},
      {"no pkgdef", archive("").replace(8, 9, "_go_.o   "), "no __.PKGDEF member"},
      {"no binary data", archive("go object linux amd64 go1.19\n\n"), "no binary export data"},
      {"old textual data", archive("go object\n$$\npackage errors\n$$\n"), "textual export data"},
      {"unified format", archive(def.substr(0, bin) + "u" + def.substr(bin + 1)), "unknown export data format 'u'"},
      {"version 1", archive(def.substr(0, bin + 1) + "\x01" + def.substr(bin + 2)), "unsupported export data version 1"},
      {"cut in the data", archive(def.substr(0, bin + 60)), "sections run past the end of the data"},
      {"cut in the index", archive(def.substr(0, def.size() - 40)), ""},
  };
  for (const Case& c : cases) {
    PackageMap pkgs;
    auto r = readExportArchive("errors", c.data, pkgs);
    ASSERT_FALSE(r.ok()) << c.what;
    // rfind with position 0 tests for a prefix: each refusal has to name the package first and
    // give its reason after that.
    EXPECT_EQ(r.error().message().rfind("cannot read export data for errors: ", 0), 0u) << r.error().message();
    // An empty reason accepts whatever the reader reports: a cut in the index may be noticed in
    // more than one way.
    if (*c.reason) {
      EXPECT_NE(r.error().message().find(c.reason), std::string::npos) << c.what << ": " << r.error().message();
    }
    // The map started empty and must be empty again, with neither the package nor a dependency
    // left half read.
    EXPECT_TRUE(pkgs.empty()) << c.what;
  }
  PackageMap pkgs;
  auto missing = readExportData("no/such/package", ctxt().GOROOT, platform(), pkgs);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message().rfind("cannot read export data for no/such/package: ", 0), 0u);
}

// The reader takes the leading __.PKGDEF member from the file without the
// object code behind it; an archive laid out otherwise is read whole.
TEST(ExportData, ArchiveFilesOnDisk) {
  REQUIRE_ARCHIVES();
  namespace fs = std::filesystem;
  std::string def = pkgdefOf(readAll(archivePath("errors")));
  // The process id keeps test processes that run at the same time out of each other's directories.
  fs::path root = fs::temp_directory_path() / ("korvana_archives_" + std::to_string(getpid()));
  fs::path dir = root / "pkg" / platform();
  // Creates a directory named dir.a, and with it the parent that the archive files below are
  // written to.
  fs::create_directories(dir / "dir.a");
  // The run of x is no member header, so this archive reads only if the reader stops after the
  // first member.
  std::string whole = archive(def) + std::string(100000, 'x');
  // Puts another member in front. archive starts its result with the 8-byte magic, which may stand
  // in a file once, so substr(8) drops it from the second part.
  std::string objFirst = archive("object code\n").replace(8, 9, "_go_.o   ") + archive(def).substr(8);
  struct Case {
    const char* name;
    std::string data;
    const char* reason;  // "" when it reads
  } cases[] = {
      {"first", whole, ""},
      {"second", objFirst, ""},
      {"cut", whole.substr(0, 60 + 8 + def.size() / 2), "truncated archive member"},
      {"tiny", "!<arch>\n__.PKG", "truncated archive header"},
      {"dir", "", "is a directory"},
  };
  for (const Case& c : cases) {
    // The dir case has its directory already, and opening that for writing would fail. For the
    // others the temporary stream closes at the end of the statement, so the data is in the file
    // before the read below.
    if (std::string(c.name) != "dir") std::ofstream(dir / (std::string(c.name) + ".a"), std::ios::binary) << c.data;
    PackageMap pkgs;
    auto r = readExportData(c.name, root.string(), platform(), pkgs);
    if (!*c.reason) {
      ASSERT_TRUE(r.ok()) << c.name << ": " << r.error().message();
      EXPECT_TRUE((*r)->complete);
      EXPECT_TRUE((*r)->scope->lookup("New")) << c.name;
      continue;
    }
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_NE(r.error().message().find(c.reason), std::string::npos) << c.name << ": " << r.error().message();
    EXPECT_TRUE(pkgs.empty()) << c.name;
  }
  fs::remove_all(root);
}

// Hand-made data for package p: strings "", "p", "X"; the data section
// given; an index declaring X at data offset 0.
std::string craft(std::string_view data) {
  // The length is passed explicitly because the string starts with a zero byte: without it the
  // constructor would stop there and give an empty string. The index further down and the data in
  // HandMadeData need the same.
  std::string strings("\x00\x01p\x01X", 5);
  std::string bin = "i\x02";
  // Each size is written as a single byte, so strings and data have to stay short; the longest
  // data used here has 13 bytes.
  bin += static_cast<char>(strings.size());
  bin += static_cast<char>(data.size());
  bin += strings;
  bin += data;
  bin += std::string("\x01\x00\x01\x00\x01\x03\x00", 7);
  return archive("go object linux amd64 go1.19\n\n$$B\n" + bin);
}

TEST(ExportData, HandMadeData) {
  // The lengths after the strings must match the bytes, as a wrong one drops data or reads past
  // the literal. Bad tags appear in the messages in decimal: 0x63 as 99, the letter Q as 81.
  struct Case {
    const char* what;
    std::string data;
    const char* result;  // text form of p.X, or the reason it cannot be read
  } cases[] = {
      {"var of a predeclared type", std::string("V\x00\x01", 3), "var p.X int"},
      {"var of a pointer type", std::string("V\x00\x24\x00\x01\x10", 6), "var p.X *string"},
      {"pointer to itself", std::string("V\x00\x24\x00\x01\x24", 6), "types nested too deeply"},
      {"type whose underlying is itself", std::string("T\x00\x24\x00\x00\x03\x00", 7), "no valid underlying type"},
      {"internal type", std::string("V\x00\x1d", 3), "reference to the compiler's internal type"},
      {"unknown type tag", std::string("V\x00\x24\x00\x63", 5), "unknown type tag 99"},
      {"unknown declaration tag", std::string("Q\x00\x01", 3), "unknown declaration tag 81"},
      {"type offset past the data", std::string("V\x00\x7f", 3), "data offset out of range"},
      {"string offset past the strings", std::string("V\x00\x24\x00\x00\x40", 6), "string offset out of range"},
      {"package missing from the index", std::string("V\x00\x24\x00\x00\x03\x03", 7), "missing from the index"},
      {"bad channel direction", std::string("V\x00\x24\x00\x04\x07\x01", 7), "bad channel direction"},
      {"constant of a non-basic type", std::string("C\x00\x24\x00\x01\x01\x00\x00", 8), "constant of no basic type"},
      {"integer constant", std::string("C\x00\x02\x04\x07", 5), "const p.X int8 = -4"},
      {"large integer constant", std::string("C\x00\x01\x04\xf0\x7f\xff\xff\xff\xff\xff\xff\xff", 13),
       "const p.X int = 9223372036854775807"},
      {"integer constant cut short", std::string("C\x00\x01\x04\xfe", 5), "unexpected end of data"},
      {"float constant", std::string("C\x00\x17\x06\x06\x03", 6), "const p.X untyped float = 3/4"},
  };
  for (const Case& c : cases) {
    PackageMap pkgs;
    auto r = readExportArchive("p", craft(c.data), pkgs);
    // A row does not say whether it expects success; the outcome picks the comparison. A bad row
    // that reads after all still fails, since the object's text then differs from the expected
    // reason.
    if (r.ok()) {
      Object* x = (*r)->scope->lookup("X");
      ASSERT_TRUE(x) << c.what;
      std::string text = objectString(x);
      // objectString leaves out the value of a constant, so it is added here: const p.X int8
      // becomes const p.X int8 = -4.
      if (x->kind == ObjKind::Const) text += " = " + static_cast<Const*>(x)->val.exactString();
      EXPECT_EQ(text, c.result) << c.what;
    } else {
      EXPECT_NE(r.error().message().find(c.result), std::string::npos) << c.what << ": " << r.error().message();
      EXPECT_TRUE(pkgs.empty()) << c.what;
    }
  }
}

// Flipping bytes anywhere in the binary part of time either still reads or
// is refused; the map then holds only what it held before, and time, known
// in part from io/fs before, loses the objects the failed read gave it.
TEST(ExportData, CorruptDataRollsBack) {
  REQUIRE_ARCHIVES();
  std::string def = pkgdefOf(readAll(archivePath("time")));
  size_t bin = def.find("\n$$B\n") + 5;
  size_t refused = 0, runs = 0;
  // Starts behind the format letter, which stays intact, and tries about 300 places spread over
  // the data. The max keeps the step at 1 or more; with less than 300 bytes the division gives 0
  // and the loop would not end.
  for (size_t at = bin + 1; at < def.size(); at += std::max<size_t>(1, (def.size() - bin) / 300)) {
    // One low bit, the top bit and all bits: small changes of a value as well as large ones. Each
    // mask gets a fresh map, so no run sees what an earlier one left.
    for (uint8_t x : {0x01, 0x80, 0xff}) {
      PackageMap pkgs;
      ASSERT_TRUE(readExportData("io/fs", ctxt().GOROOT, platform(), pkgs).ok());
      // This copies pointers, not packages, so comparing the maps later cannot show a change
      // inside time. Its list of objects is saved separately for that.
      PackageMap before = pkgs;
      Package* time = pkgs["time"];
      ASSERT_TRUE(time && !time->complete);
      std::vector<Object*> timeObjects = time->scope->elems;
      // archive wraps the damaged data in a sound header, so what is tested is the reader of the
      // binary part and not the archive checks.
      auto r = readExportArchive("time", archive(corrupt(def, at, at + 1, x)), pkgs);
      runs++;
      if (r.ok()) continue;
      refused++;
      EXPECT_EQ(r.error().message().rfind("cannot read export data for time: ", 0), 0u);
      EXPECT_EQ(pkgs, before);
      EXPECT_EQ(time->scope->elems, timeObjects);
      // The scope keeps its objects in a list and in an index by name. Both have to be rolled
      // back, or a lookup would still find objects of the failed read.
      EXPECT_EQ(time->scope->index.size(), timeObjects.size());
    }
  }
  // Most flips land in names, positions and the compiler's inline bodies
  // and go unnoticed; enough must be refused to exercise the rollback.
  EXPECT_GE(refused, 50u) << "of " << runs;
}

std::vector<std::string> stdArchives() {
  std::vector<std::string> out;
  std::string root = ctxt().GOROOT + "/pkg/" + platform();
  for (auto& e : std::filesystem::recursive_directory_iterator(root)) {
    std::string p = e.path().string();
    if (e.path().extension() != ".a") continue;
    // Takes off the root with its slash and the ending: the 3 is one slash plus the two characters
    // of .a. With root /r, /r/io/fs.a has 10 characters, and the 5 from index 3 on are io/fs.
    std::string rel = p.substr(root.size() + 1, p.size() - root.size() - 3);
    if (rel.rfind("cmd/", 0) == 0) continue;
    out.push_back(rel);
  }
  // Directory iteration has no fixed order. The tests read all packages into one map, so the order
  // decides what is partly known when a package's turn comes; sorting makes runs repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

// The compiler writes the embedded types of an interface sorted, so a
// declared interface embedding several reads back in another order: the
// same declaration with its source's embeddeds sorted must print alike.
bool embedOrderOnly(Object* fromData, Object* fromSource) {
  if (fromData->kind != ObjKind::TypeName || fromSource->kind != ObjKind::TypeName) return false;
  if (!fromSource->type || fromSource->type->kind != TypeKind::Named) return false;
  auto* n = static_cast<Named*>(fromSource->type);
  Type* u = underlying(n);
  if (!u || u->kind != TypeKind::Interface) return false;
  // Sorts a copy: the interface belongs to the checked package, and reordering it in place would
  // change the text of every later comparison that prints it.
  auto* it = make<Interface>();
  *it = *static_cast<Interface*>(u);
  std::stable_sort(it->embeddeds.begin(), it->embeddeds.end(),
                   [](Type* a, Type* b) { return typeString(a) < typeString(b); });
  if (!fromData->type || fromData->type->kind != TypeKind::Named) return false;
  // Compares the underlying interfaces and nothing else. If the source embeds Writer, Reader and
  // the data has Reader, Writer, the sorted copy prints like the data and the difference is
  // accepted; a missing or extra embedded type still shows.
  return typeString(it) == typeString(underlying(fromData->type));
}

TEST(ExportData, StandardLibraryMatchesSource) {
  REQUIRE_ARCHIVES();
  gosrc::FileSet fset;
  SourceImporter src(ctxt(), fset);
  // Errors inside dependencies are ignored here. A package whose own import fails is still
  // reported in the loop below.
  src.onDepError = [](const TypeError&) {};
  // One map for the whole run: many packages are first known in part through an earlier one and
  // completed when their turn comes, so this path is tested along with the plain read.
  PackageMap pkgs;
  std::vector<std::string> paths = stdArchives();
  ASSERT_GT(paths.size(), 150u);
  size_t same = 0, reordered = 0;
  std::string report;
  for (const std::string& path : paths) {
    auto r = readExportData(path, ctxt().GOROOT, platform(), pkgs);
    // Failures are collected instead of asserted, so one run lists every package that disagrees. A
    // package skipped here does not count as same, and the final comparison fails.
    if (!r.ok()) {
      report += r.error().message() + "\n";
      continue;
    }
    auto s = src.importPackage(path, ctxt().GOROOT + "/src");
    if (!s.ok()) {
      report += path + ": from source: " + s.error().message() + "\n";
      continue;
    }
    std::map<std::string, std::string> a = describe(*r, false), b = describe(*s, false);
    bool ok = true;
    // Walks the source's exported names to find what the data lacks or tells differently. The loop
    // after it goes the other way, to find what the data has and the source does not.
    for (auto& [name, text] : b) {
      auto it = a.find(name);
      if (it == a.end()) {
        report += path + "." + name + ": missing from export data\n";
        ok = false;
      } else if (it->second != text && embedOrderOnly((*r)->scope->lookup(name), (*s)->scope->lookup(name))) {
        reordered++;
      } else if (it->second != text) {
        report += path + "." + name + ":\n  data:   " + it->second + "\n  source: " + text + "\n";
        ok = false;
      }
    }
    // The data also holds the unexported objects that inlining and
    // exported types need; they must be the source's too.
    std::map<std::string, std::string> all = describe(*s, true);
    for (auto& [name, text] : describe(*r, true)) {
      // Compiler-made symbols (.inittask, dictionaries, shape instances)
      // are no Go names; go/importer lists them too.
      if (name.find('.') != std::string::npos) continue;
      auto it = all.find(name);
      if (it == all.end()) {
        report += path + "." + name + ": only in export data\n";
        ok = false;
      } else if (b.count(name) || it->second == text) {
        continue;
      } else if (embedOrderOnly((*r)->scope->lookup(name), (*s)->scope->lookup(name))) {
        reordered++;
      } else {
        report += path + "." + name + " (unexported):\n  data:   " + text + "\n  source: " + it->second + "\n";
        ok = false;
      }
    }
    // Adds 1 when ok held through both passes; an accepted reordering does not clear it.
    same += ok;
  }
  std::cout << "export data: " << same << " of " << paths.size() << " packages agree with their source ("
            << reordered << " interfaces with their embedded types in sorted order)\n";
  EXPECT_EQ(same, paths.size()) << report;
}

// The declaration places the compiler wrote are where the same objects sit
// in the source: package-level objects, methods, fields and interface
// methods.
TEST(ExportData, PositionsAreTheSources) {
  REQUIRE_ARCHIVES();
  gosrc::FileSet fset;
  SourceImporter src(ctxt(), fset);
  src.onDepError = [](const TypeError&) {};
  PackageMap pkgs;
  size_t compared = 0;
  std::string report;
  auto where = [&](Object* fromData) {
    // An object without a recorded place gives none, which equals no source position and so ends
    // up in the report.
    std::optional<ExportPosition> p = exportPosition(fromData);
    if (!p) return std::string("none");
    std::string file(p->file);
    if (file.rfind("$GOROOT/", 0) == 0) file = ctxt().GOROOT + file.substr(7);
    return file + ":" + std::to_string(p->line) + ":" + std::to_string(p->column);
  };
  auto at = [&](Object* fromSource) {
    gosrc::Position p = fset.position(fromSource->pos);
    return p.filename + ":" + std::to_string(p.line) + ":" + std::to_string(p.column);
  };
  auto compare = [&](const std::string& what, Object* a, Object* b) {
    // Counted so that the check at the end can tell agreement from having compared next to
    // nothing.
    compared++;
    if (where(a) != at(b)) report += what + ": data " + where(a) + ", source " + at(b) + "\n";
  };
  for (const char* path : {"io/fs", "bufio", "net/url", "strings", "time", "net/http", "go/ast"}) {
    auto r = readExportData(path, ctxt().GOROOT, platform(), pkgs);
    ASSERT_TRUE(r.ok()) << r.error().message();
    auto s = src.importPackage(path, ctxt().GOROOT + "/src");
    ASSERT_TRUE(s.ok()) << s.error().message();
    for (Object* b : (*s)->scope->elems) {
      Object* a = (*r)->scope->lookup(b->name);
      // A name missing from the data is passed over, as this test is about places;
      // StandardLibraryMatchesSource reports missing objects.
      if (!a || !b->exported()) continue;
      std::string name = std::string(path) + "." + std::string(b->name);
      compare(name, a, b);
      if (b->kind != ObjKind::TypeName || !b->type || b->type->kind != TypeKind::Named) continue;
      // An alias has its own place, compared above, but the methods and fields behind it belong to
      // the type it names.
      if (static_cast<TypeName*>(b)->isAlias()) continue;
      auto* na = static_cast<Named*>(a->type);
      auto* nb = static_cast<Named*>(b->type);
      // Methods are paired by name, so the two sides may list them in different orders. Fields
      // below are paired by index, because their order is part of a struct type.
      for (Func* mb : nb->methods)
        for (Func* ma : na->methods)
          if (ma->name == mb->name) compare(name + "." + std::string(mb->name), ma, mb);
      Type* ua = underlying(na);
      Type* ub = underlying(nb);
      if (ua->kind == TypeKind::Struct && ub->kind == TypeKind::Struct) {
        auto& fa = static_cast<Struct*>(ua)->fields;
        auto& fb = static_cast<Struct*>(ub)->fields;
        for (size_t i = 0; i < fa.size() && i < fb.size(); i++) compare(name + "." + std::string(fb[i]->name), fa[i], fb[i]);
      }
      if (ua->kind == TypeKind::Interface && ub->kind == TypeKind::Interface) {
        for (Func* mb : static_cast<Interface*>(ub)->methods)
          for (Func* ma : static_cast<Interface*>(ua)->methods)
            if (ma->name == mb->name) compare(name + "." + std::string(mb->name), ma, mb);
      }
    }
  }
  std::cout << "export data positions: " << compared << " compared\n";
  EXPECT_GT(compared, 1000u);
  EXPECT_EQ(report, "");
}

// The lines tests/oracle/exportdata prints, from this reader.
std::string oracleLines(Package* pkg) {
  std::string out;
  // The order matters: the result is compared as one text, each type followed directly by its
  // methods. An alias gets no method lines.
  for (std::string_view name : pkg->scope->names()) {
    Object* o = pkg->scope->lookup(name);
    out += std::string(name) + ": " + objectString(o) + "\n";
    if (o->kind == ObjKind::TypeName && o->type && o->type->kind == TypeKind::Named &&
        !static_cast<TypeName*>(o)->isAlias())
      for (Func* m : static_cast<Named*>(o->type)->methods)
        out += std::string(name) + "." + std::string(m->name) + ": " + objectString(m) + "\n";
  }
  return out;
}

// go/importer reading the same files: every object, unexported and
// compiler-made ones included, and every method. Its text forms write the
// empty interface "any" where ours always write "interface{}".
TEST(ExportData, StandardLibraryMatchesGoImporter) {
  REQUIRE_ARCHIVES();
  std::vector<std::string> paths = stdArchives();
  std::string args;
  // All paths go to a single oracle run, whose output is split up again by its package lines.
  for (const std::string& p : paths) args += " " + p;
  auto want = go_oracle::run("exportdata/main.go", args);
  if (!want) GTEST_SKIP() << "no Go toolchain";
  // Matches any as a whole word at the start of a line, after ... or after a character that is
  // neither a dot nor part of a word. So ...any becomes ...interface{}, while p.any and many stay.
  // $1 puts back what stood before the word.
  static const std::regex anyWord("(^|[^.\\w]|\\.\\.\\.)any\\b");
  std::map<std::string, std::string> expected;
  std::string cur;
  std::istringstream in(*want);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("package ", 0) == 0) {
      // Skips the 8 characters of the word package and its blank; the lines up to the next such
      // heading belong to this path.
      cur = line.substr(8);
      continue;
    }
    expected[cur] += std::regex_replace(line, anyWord, "$1interface{}") + "\n";
  }
  PackageMap pkgs;
  size_t same = 0;
  std::string report;
  for (const std::string& path : paths) {
    auto r = readExportData(path, ctxt().GOROOT, platform(), pkgs);
    std::string got = r.ok() ? oracleLines(*r) : "error: " + r.error().message() + "\n";
    // The full text decides, order included. The sets of lines built below serve to explain a
    // mismatch briefly, and if they agree, the order or the number of equal lines differs.
    if (got == expected[path]) {
      same++;
      continue;
    }
    std::istringstream g(got), w(expected[path]);
    std::set<std::string> gl, wl;
    for (std::string l; std::getline(g, l);) gl.insert(l);
    for (std::string l; std::getline(w, l);) wl.insert(l);
    for (const std::string& l : wl)
      if (!gl.count(l)) report += path + " want: " + l + "\n";
    for (const std::string& l : gl)
      if (!wl.count(l)) report += path + " got:  " + l + "\n";
    if (gl == wl) report += path + ": same lines in another order\n";
  }
  std::cout << "export data: " << same << " of " << paths.size() << " packages read as go/importer reads them\n";
  EXPECT_EQ(same, paths.size()) << report;
}

// Float constants travel as 512-bit binary floats, so a decimal or a
// rational from source comes back rounded; everything else exactly.
bool sameValue(const constant::Value& data, const constant::Value& source) {
  if (data.kind() != source.kind()) return false;
  // Allows a difference of |b| / 2^500, with b the source value. Rounding to 512 bits stays well
  // below that, while an error in the leading 500 bits does not. For b = 0 the bound is 0, so a
  // must be exactly 0.
  auto close = [](const mpq_class& a, const mpq_class& b) {
    mpq_class d = a - b;
    if (d < 0) d = -d;
    mpq_class m = b < 0 ? mpq_class(-b) : b;
    mpz_class den;
    mpz_ui_pow_ui(den.get_mpz_t(), 2, 500);
    return d <= m / den;
  };
  switch (data.kind()) {
    case constant::Kind::Float: return close(data.realVal(), source.realVal());
    case constant::Kind::Complex:
      // Each part is measured against its own size, so a large real part cannot hide an error in a
      // small imaginary one.
      return close(data.realVal(), source.realVal()) && close(data.imagVal(), source.imagVal());
    default: return data.exactString() == source.exactString();
  }
}

// Generic declarations beyond the few of the Go root: a fixture workspace
// compiled now, read back and compared with the same code checked from
// source. use is read first, so gen is first known only in part.
TEST(ExportData, GenericWorkspaceMatchesSource) {
  REQUIRE_ARCHIVES();
  if (!go_oracle::available()) GTEST_SKIP() << "no Go toolchain";
  std::string work = KORVANA_TESTDATA "/exportdata";
  char tmpl[] = "/tmp/korvana_exportdata_XXXXXX";
  // mkdtemp writes the chosen name over the X characters, which is why tmpl is an array and not a
  // pointer to a literal.
  ASSERT_TRUE(mkdtemp(tmpl));
  std::string root = tmpl;
  // Laid out like the pkg directory of a Go root, so that readExportData finds the archives when
  // root is passed as the Go root.
  std::string out = root + "/pkg/" + platform();
  std::filesystem::create_directories(out);
  for (const char* p : {"gen", "use"}) {
    // Module mode is off and GOPATH names the fixture, so the import path gen is found under its
    // src. The empty GOFLAGS keeps settings of the surrounding environment out of the build.
    std::string cmd = "cd " + work + " && GO111MODULE=off GOFLAGS= GOPATH=" + work + " go build -o " + out + "/" +
                      p + ".a " + p;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  // Go 1.20 and later write the unified export format, which the reader
  // refuses by name.
  if (pkgdefOf(readAll(out + "/use.a")).find("\n$$B\nu") != std::string::npos) {
    // Removed before the skip, because GTEST_SKIP returns from the test and the cleanup further
    // down is not reached.
    std::filesystem::remove_all(root);
    GTEST_SKIP() << "the toolchain writes the unified export format";
  }
  PackageMap pkgs;
  auto u = readExportData("use", root, platform(), pkgs);
  ASSERT_TRUE(u.ok()) << u.error().message();
  ASSERT_TRUE(pkgs.count("gen"));
  Package* genPart = pkgs["gen"];
  EXPECT_FALSE(genPart->complete);
  Object* list = genPart->scope->lookup("List");
  ASSERT_TRUE(list);
  // use brings in List but not Keys, which proves that gen is known in part at this point and that
  // the next read has something to add.
  EXPECT_FALSE(genPart->scope->lookup("Keys"));
  auto g = readExportData("gen", root, platform(), pkgs);
  ASSERT_TRUE(g.ok()) << g.error().message();
  // The second read fills the existing package in place. List keeps its identity, so the types of
  // use that refer to it stay valid.
  EXPECT_EQ(*g, genPart);
  EXPECT_TRUE(genPart->complete);
  EXPECT_EQ(genPart->scope->lookup("List"), list);
  // Both packages are in memory by now; what follows checks the fixture's source, not these
  // archives.
  std::filesystem::remove_all(root);

  gobuild::Context ctx = ctxt();
  // Changed on a copy, since the default context is shared with the other tests.
  ctx.GOPATH = work;
  gosrc::FileSet fset;
  SourceImporter src(ctx, fset);
  for (Package* pkg : {*g, *u}) {
    auto s = src.importPackage(pkg->path, work + "/src");
    ASSERT_TRUE(s.ok()) << s.error().message();
    std::map<std::string, std::string> want = describe(*s, true), got = describe(pkg, true);
    // The compiler adds this symbol and no source declares it, so it is dropped on both sides
    // before names are compared.
    want.erase(".inittask");
    got.erase(".inittask");
    for (auto& [name, text] : want) {
      if (!got.count(name)) {
        ADD_FAILURE() << pkg->path << "." << name << " missing from export data";
      } else if (got[name] != text && !embedOrderOnly(pkg->scope->lookup(name), (*s)->scope->lookup(name))) {
        ADD_FAILURE() << pkg->path << "." << name << "\n  data:   " << got[name] << "\n  source: " << text;
      }
      Object* a = pkg->scope->lookup(name);
      Object* b = (*s)->scope->lookup(name);
      // Values need a comparison of their own, as objectString does not print them. The null
      // checks matter because a name reported missing above still gets here, with a null.
      if (a && b && a->kind == ObjKind::Const && b->kind == ObjKind::Const) {
        EXPECT_TRUE(sameValue(static_cast<Const*>(a)->val, static_cast<Const*>(b)->val))
            << name << ": " << static_cast<Const*>(a)->val.exactString() << " vs "
            << static_cast<Const*>(b)->val.exactString();
      }
    }
    for (auto& [name, text] : got)
      if (!want.count(name)) ADD_FAILURE() << pkg->path << "." << name << " only in export data";
  }
}

}  // namespace
}  // namespace gotypes
