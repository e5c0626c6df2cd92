// go.mod and go.work files: their syntax (directives, blocks, comments,
// quoted paths) and the facts module resolution reads from them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace gobuild {

struct ModuleVersion {
  std::string path;
  std::string version;  // "" for a directory replacement or any version
};

struct ModRequire {
  ModuleVersion mod;
  bool indirect = false;  // marked "// indirect"
  int line = 0;
};

struct ModReplace {
  ModuleVersion old;
  ModuleVersion target;  // target.version "" means target.path is a directory
  int line = 0;
  bool toDir() const { return target.version.empty(); }
};

struct ModRetract {
  std::string low, high;  // equal for a single version
  std::string rationale;
};

struct ModFile {
  std::string file;
  std::string module;     // "" when the file has no module directive
  std::string goVersion;  // "" when the file has no go directive
  std::string deprecated;
  std::vector<ModRequire> require;
  std::vector<ModuleVersion> exclude;
  std::vector<ModReplace> replace;
  std::vector<ModRetract> retract;
};

struct WorkFile {
  std::string file;
  std::string goVersion;
  std::vector<std::string> use;  // directories as written
  std::vector<ModReplace> replace;
};

// file names the text in messages ("file:line: message"). A strict parse
// (a main module's go.mod) rejects unknown directives; a lax one (a
// dependency's) skips them, as the go command does.
base::Result<ModFile> parseModFile(const std::string& file, std::string_view text, bool strict = true);
base::Result<WorkFile> parseWorkFile(const std::string& file, std::string_view text);

// The module path of a go.mod text, without checking the rest; "" if none.
std::string modulePathOf(std::string_view text);

// Whether a replacement target is a directory: a path that begins with
// "./", "../" or "/".
bool isDirectoryPath(std::string_view p);

}  // namespace gobuild
