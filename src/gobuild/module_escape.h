// Module paths and versions as the module cache spells them on disk, and
// the version order that picks one version of a module.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"

namespace gobuild {

// Each upper-case letter becomes '!' and its lower-case form, so that
// module paths differing only in case stay apart on case-folding file
// systems. Errors for a '!' in the input.
base::Result<std::string> escapeModulePath(std::string_view path);
base::Result<std::string> escapeModuleVersion(std::string_view version);
// The reverse; errors for an upper-case letter or a '!' not before a
// lower-case one.
base::Result<std::string> unescapeModulePath(std::string_view escaped);

// Whether v is a semantic version as go.mod writes it: "v" MAJOR[.MINOR[.PATCH]]
// with optional -prerelease and +build parts.
bool isSemver(std::string_view v);
// The semantic version order (build metadata ignored); -1, 0 or 1. Versions
// that are not semantic sort before all that are, and among themselves by
// bytes.
int compareSemver(std::string_view a, std::string_view b);

// The directory of module@version in the cache, or an error for a path or
// version that cannot be spelled there.
base::Result<std::string> moduleCacheDir(const std::string& cache, std::string_view path, std::string_view version);

// Whether the path's first element lacks a dot, which the go command takes
// as the mark of a standard package path.
bool isStandardImportPath(std::string_view path);

}  // namespace gobuild
