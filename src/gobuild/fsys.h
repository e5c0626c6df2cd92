// The file-system access of the build context: sorted directory reads,
// stat, reading a file's first bytes, and slash-path cleaning. Errors read
// as the toolchain's ("open /x: no such file or directory").
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace gobuild {

struct DirEntry {
  enum class Type : unsigned char { File, Dir, Symlink, Other };
  std::string name;
  Type type;
  bool isDir() const { return type == Type::Dir; }
};

// All entries of dir except "." and "..", sorted by name; types as lstat
// gives them (links are not followed).
base::Result<std::vector<DirEntry>> readDirEntries(const std::string& dir);

// stat follows links.
bool isDirPath(const std::string& path);
bool existsPath(const std::string& path);

// Up to max bytes from the start of the file (all of it when max is 0).
// *whole is set when the file ended within them.
base::Result<std::string> readFileHead(const std::string& path, size_t max, bool* whole);

// The path with every link resolved, "" when that fails.
std::string evalSymlinks(const std::string& path);

// Go's filepath.Clean and filepath.Join for slash-separated paths.
std::string cleanPath(std::string_view path);
std::string joinPath(std::string_view a, std::string_view b);
std::string joinPath(std::string_view a, std::string_view b, std::string_view c);
bool isAbsPath(std::string_view path);

}  // namespace gobuild
