// A reader of the Go toolchain's compiled-package export data: the indexed
// binary format ("$$B", then 'i', version 2 with type parameters) that the
// compiler leaves in the __.PKGDEF member of GOROOT/pkg/<goos_goarch>/*.a.
// Standard packages are imported from it without parsing their sources.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/error.h"
#include "gotypes/types.h"

namespace gotypes {

// Packages by import path, shared between reads (and with the checker's own
// imports) so that an object read twice is the same object.
using PackageMap = std::unordered_map<std::string, Package*>;

// Where the compiler saw an object read from export data declared: the
// file as it wrote it ("$GOROOT/src/net/http/server.go" for the standard
// library), line and byte column from 1. Objects read this way carry no
// position of the file set; this is how to find their source.
struct ExportPosition {
  std::string_view file;
  int line = 0;
  int column = 0;
};
// Known for package-level objects, methods and struct fields.
std::optional<ExportPosition> exportPosition(const Object* obj);

// Reads goroot/pkg/goosGoarch/importPath.a. The package comes back complete
// (every object of its export data in its scope, exported or not, without
// source positions) and is filed in packages; so is every package its data
// refers to, created incomplete when not known yet and holding the objects
// the data declares for it. A package already complete in packages is
// returned as it is.
//
// When the file is missing, is no Go archive, holds another format or
// version, or is corrupt, the error reads "cannot read export data for
// PATH: REASON" and packages is left as it was.
base::Result<Package*> readExportData(const std::string& importPath, const std::string& goroot,
                                      const std::string& goosGoarch, PackageMap& packages);

// The same over the bytes of an archive already in memory; file names the
// archive in nothing but error messages.
base::Result<Package*> readExportArchive(const std::string& importPath, std::string_view archive,
                                         PackageMap& packages);

// The same over indexed data alone, from its version number on: what
// follows the "$$B\ni" of an archive's __.PKGDEF, or what writeIndexedData
// (export_write.h) wrote. The bytes are copied.
base::Result<Package*> readIndexedData(const std::string& importPath, std::string_view data, PackageMap& packages);
// The same, but the package's declarations are read when its scope is
// first asked for them (Scope::lookup, Scope::all), with what they refer
// to: a query needs a few declarations of most of its dependencies. Data
// that turns out damaged then leaves the objects out. packages must live
// as long as the package.
base::Result<Package*> readIndexedDataLazily(const std::string& importPath, std::string_view data,
                                             PackageMap& packages);

// The types that type offsets below 32 name (nullptr for 29, the
// compiler's own, and beyond).
Type* predeclaredType(uint64_t i);

// How an integer (or a float's mantissa) of type b is written: values
// below maxSmall in one byte (zigzagged when signed), others as a length
// byte and at most maxBytes of big-endian magnitude.
struct ConstantIntForm {
  bool isSigned;
  unsigned maxBytes;
  unsigned maxSmall;
};
ConstantIntForm constantIntForm(const Basic* b);

// An array length of this marks one the checker could not tell, which
// the compiler never writes.
constexpr uint64_t kUnknownLength = UINT64_MAX;

// What this tool's own data adds to the compiler's, for the names that
// aliases give types (the compiler writes the aliased types alone):
//  - the type tag kAliasTag: a type written through an alias, followed by
//    the alias's name and package, its type arguments and the aliased type;
//  - the declaration tag kNamedAliasTag: an alias whose type is named by
//    the alias itself, followed by its position, the aliased type, and a
//    byte 1 and its right-hand side as written (or a byte 0);
//  - the declaration tag kGenericAliasTag: a generic alias, followed by its
//    position, its type parameters and its right-hand side.
constexpr uint64_t kAliasTag = 64;
constexpr char kNamedAliasTag = 'a';
constexpr char kGenericAliasTag = 'B';

// A constant's value kind plus this marks its exact form, which the
// compiler never writes: numerator and denominator of each part as
// hexadecimal strings.
constexpr int64_t kExactConstant = 64;

}  // namespace gotypes
