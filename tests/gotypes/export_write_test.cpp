// The writer of indexed data against the checker: every package of the Go
// root checked from source, written and read back over its checked
// imports, has the same objects (exported or not), text forms, method sets
// and declaration positions. A fixture covers what the standard library
// may not: generics with methods, constants the compiler's form would
// round, aliases, embedded interfaces and constraints.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "base/fs.h"
#include "base/goroot.h"
#include "gobuild/context.h"
#include "gosrc/parser.h"
#include "gosrc/position.h"
#include "gotypes/checker.h"
#include "gotypes/export_data.h"
#include "gotypes/export_write.h"
#include "gotypes/importer.h"
#include "gotypes/methodset.h"
#include "gotypes/predicates.h"
#include "gotypes/typestring.h"

namespace gotypes {
namespace {

// Packages are checked from Go source, serialised with writeIndexedData, read back, and compared
// as text. describe flattens a package into a map from object name to one string, roundTrip does
// the write and both kinds of read, and compareBack turns differences into report lines, so an
// empty report means success. Positions pass through where, which uses the file set for objects
// that have a pos, the export position for the others, and "-" when there is neither. One test
// feeds this with the Go root's packages, the other with a source fixture held in a string.
std::string where(const gosrc::FileSet& fset, const Object* o) {
  if (o->pos != NoPos) return fset.position(o->pos).String();
  std::optional<ExportPosition> p = exportPosition(o);
  return p ? std::string(p->file) + ":" + std::to_string(p->line) + ":" + std::to_string(p->column) : "-";
}

// Every object as "text @ position", with the method sets of types and
// where their methods and fields are declared.
std::map<std::string, std::string> describe(const gosrc::FileSet& fset, Package* pkg) {
  std::map<std::string, std::string> out;
  for (Object* o : pkg->scope->all()) {
    std::string s = objectString(o) + " @ " + where(fset, o);
    // The exact string is compared because a rounded value could print the same type and name and
    // go unnoticed.
    if (o->kind == ObjKind::Const) s += " = " + static_cast<Const*>(o)->val.exactString();
    if (o->kind == ObjKind::TypeName && o->type) {
      // Both T and *T are listed since their method sets differ: a method with a pointer receiver,
      // such as Set of the fixture's Pair, belongs only to the pointer's set.
      for (Type* t : {o->type, static_cast<Type*>(make<Pointer>(o->type))})
        for (const Selection& sel : methodSet(t))
          s += "\n  " + typeString(t) + ": " + selectionString(sel) + " @ " + where(fset, sel.obj);
      if (Type* u = underlying(o->type); u && u->kind == TypeKind::Struct)
        for (Var* f : static_cast<Struct*>(u)->fields) s += "\n  field " + std::string(f->name) + " @ " + where(fset, f);
    }
    out[std::string(o->name)] = s;
  }
  return out;
}

std::string compareBack(const gosrc::FileSet& fset, Package* pkg, const base::Result<Package*>& back, const std::string& how);

// pkg written and read back into a map of the packages it was checked
// against, whole and lazily; the differences, one line each.
std::string roundTrip(const gosrc::FileSet& fset, Package* pkg, const PackageMap& others) {
  base::Result<std::string> data = writeIndexedData(pkg, fset);
  // Failures come back as report text, so a caller that expects "" fails with the reason shown.
  if (!data.ok()) return "write: " + data.error().message() + "\n";
  std::string report;
  for (bool lazily : {false, true}) {
    PackageMap pkgs = others;
    // Each pass starts from its own copy without pkg, so neither the checked package nor the one
    // read in the previous pass is in the map when the data is read.
    pkgs.erase(pkg->path);
    base::Result<Package*> back =
        lazily ? readIndexedDataLazily(pkg->path, *data, pkgs) : readIndexedData(pkg->path, *data, pkgs);
    report += compareBack(fset, pkg, back, lazily ? "lazily " : "");
  }
  return report;
}

std::string compareBack(const gosrc::FileSet& fset, Package* pkg, const base::Result<Package*>& back, const std::string& how) {
  if (!back.ok()) return how + "read: " + back.error().message() + "\n";
  // Getting the same pointer back would compare the package with itself and find no difference,
  // whatever the data held.
  if (*back == pkg || !(*back)->complete) return how + "read gave the checked package or an incomplete one\n";
  std::string report;
  std::map<std::string, std::string> a = describe(fset, pkg), b = describe(fset, *back);
  for (const auto& [name, text] : a) {
    auto it = b.find(name);
    if (it == b.end()) report += how + pkg->path + "." + name + ": missing\n";
    else if (it->second != text) report += how + pkg->path + "." + name + ":\n  source: " + text + "\n  read:   " + it->second + "\n";
  }
  // The loop walks only the checked names, so an extra object shows up here as a count. With A and
  // B checked but A and C read, B is reported missing and the equal counts add nothing.
  if (a.size() != b.size()) report += how + pkg->path + ": " + std::to_string(b.size()) + " objects read, " + std::to_string(a.size()) + " checked\n";
  return report;
}

TEST(ExportWrite, GoRootPackagesReadBackAsChecked) {
  const gobuild::Context& ctxt = gobuild::Default();
  gosrc::FileSet fset;
  SourceImporter src(ctxt, fset);
  src.onDepError = [](const TypeError&) {};
  std::string root = ctxt.GOROOT + "/src";
  PackageMap checked;
  std::string report;
  size_t n = 0;
  for (auto it = std::filesystem::recursive_directory_iterator(root); it != std::filesystem::end(it); ++it) {
    // Drops the root and the slash after it: with root "/go/src", "/go/src/net/http" gives
    // "net/http". The min keeps substr from throwing when the path is no longer than the root.
    std::string rel = it->path().string().substr(std::min(it->path().string().size(), root.size() + 1));
    std::string name = it->path().filename().string();
    if (it->is_directory() && (name == "testdata" || name == "vendor" || rel == "cmd" || name[0] == '.' || name[0] == '_')) {
      // Without this the iterator would still descend into the skipped directory; continue alone
      // passes over just the directory itself.
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_directory()) continue;
    base::Result<Package*> p = src.importPackage(rel, root);
    // Directories that don't import are passed over, which is why the test ends with a lower bound
    // on the packages compared.
    if (!p.ok() || *p == nullptr) continue;
    std::vector<Package*> work = {*p};
    while (!work.empty()) {
      Package* q = work.back();
      work.pop_back();
      // A path already in the map isn't expanded again, so shared imports are walked once and the
      // loop ends. Imports also bring in packages from directories the walk skips.
      if (!checked.emplace(q->path, q).second) continue;
      work.insert(work.end(), q->imports.begin(), q->imports.end());
    }
  }
  // Runs only after the walk is complete, so the map handed to roundTrip already holds the imports
  // of each package.
  for (const auto& [path, pkg] : checked) {
    if (pkg->name.empty() || pkg->fake || pkg == unsafePackage()) continue;  // no files for this system
    report += roundTrip(fset, pkg, checked);
    n++;
  }
  EXPECT_GT(n, 150u);
  EXPECT_EQ(report, "");
}

TEST(ExportWrite, FixtureReadsBackAsChecked) {
  // Values sit at the edges: -128 is the least int8, 1<<64 - 1 the greatest uint64, and 1<<500 + 1
  // needs 501 bits to keep its last one. List and Rec refer to themselves, and Set names its
  // second type parameter W where the type says V.
  const std::string text = R"(package fx

import "io"

type Number interface{ ~int | ~int64 | ~float64 }

type Pair[K comparable, V any] struct {
	Key K
	Val V
	io.Reader
	tag int "json:\"tag\""
}

func (p Pair[K, V]) Keys(m map[K]V) []K { return nil }
func (p *Pair[K, W]) Set(k K, w W)      {}

type List[T any] struct{ next *List[T] }

func Sum[T Number](xs ...T) (total T) { return }

type (
	Alias  = Pair[string, int]
	Reader interface {
		io.Reader
		Peek(n int) ([]byte, error)
	}
	Rec func(Rec) chan<- [3]*Rec
)

const (
	Third      = 1.0 / 3
	Huge       = 1<<500 + 1
	Big        = 1e300
	Cplx       = 1i / 3
	Small int8 = -128
	U     uint64 = 1<<64 - 1
	F32   float32 = 0.1
	S          = "text"
	B          = Third > 0.3
)

var (
	unexported = map[string][]Pair[int, error]{}
	Ch         <-chan struct{}
	Fn         = func(a, b int, rest ...string) (n int, err error) { return }
)

type embedsAny interface{ any; comparable }

type (
	Bytes    = []byte
	ReadIt   = io.Reader
	Uses     struct{ A Alias; B Bytes; R ReadIt; L []Alias }
	UseInMap = map[Alias]*Bytes
)

func TakesAliases(a Alias, r ReadIt) (*Alias, UseInMap) { return nil, nil }
)";
  // Generic aliases, from Go 1.24 on: declared, instantiated and used.
  const std::string generic = R"(
type GA[T comparable] = Pair[T, int]
type GI = GA[string]
type UsesGA struct{ G GA[bool]; I GI }

func TakesGA[T comparable](g GA[T]) GA[*T] { return GA[*T]{} }
)";
  gosrc::FileSet fset;
  std::string dir = base::tempDir();
  // The source is passed as a string, so fx.go serves as the name in positions. Generic aliases
  // are appended only from minor 24, as an older root's language lacks them.
  gosrc::ParseResult parsed = gosrc::parseFile(fset, dir + "/fx.go", base::goroot::minorInUse() >= 24 ? text + generic : text,
                                               gosrc::SkipObjectResolution);
  ASSERT_TRUE(parsed.ok()) << parsed.err().message();
  SourceImporter src(gobuild::Default(), fset);
  PackageMap checked;
  Config cfg;
  cfg.ignoreFuncBodies = true;
  cfg.importer = [&](const std::string& path, const std::string&) -> base::Result<Package*> {
    base::Result<Package*> r = src.importPackage(path, dir);
    // Keeps the packages the fixture imports, so that reading back resolves them to the same ones
    // the checker used.
    if (r.ok()) checked[(*r)->path] = *r;
    return r;
  };
  std::string errors;
  cfg.error = [&](const TypeError& e) { errors += e.msg + "\n"; };
  Info none;
  Package* pkg = check("example.com/fx", &fset, {parsed.file}, cfg, &none);
  // Stops here on a checker error, since comparing a badly checked package would say nothing about
  // the writer.
  ASSERT_EQ(errors, "");
  EXPECT_EQ(roundTrip(fset, pkg, checked), "");
  // A constant kept exactly: a third stays a third.
  base::Result<std::string> data = writeIndexedData(pkg, fset);
  ASSERT_TRUE(data.ok());
  PackageMap pkgs = checked;
  base::Result<Package*> back = readIndexedData("example.com/fx", *data, pkgs);
  ASSERT_TRUE(back.ok()) << back.error().message();
  // The round trip only shows that both sides agree; the literal also catches a checker that had
  // already rounded 1.0 / 3 before writing.
  EXPECT_EQ(static_cast<Const*>((*back)->scope->lookup("Third"))->val.exactString(), "1/3");
}

}  // namespace
}  // namespace gotypes
