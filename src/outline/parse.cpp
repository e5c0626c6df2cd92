#include "outline/parse.h"

#include "gosrc/parser.h"

namespace outline {

base::Result<ParsedFile> parseFileForOutline(gosrc::FileSet& fset, const std::string& filename,
                                             const std::string_view* src, unsigned mode) {
  // No comments; identifiers are resolved as the toolchain's parser does by
  // default, which also bounds how deeply scopes may nest.
  unsigned m = 0;
  if (mode & kParseAllErrors) m |= gosrc::AllErrors;
  gosrc::ParseResult r = src != nullptr ? gosrc::parseFile(fset, filename, *src, m)
                                        : gosrc::parseFile(fset, filename, m);
  if (r.readError) return r.readError;
  if (r.file == nullptr) return base::Error("parse " + filename + ": no syntax tree");
  ParsedFile out;
  out.file = r.file;
  // A file whose package clause failed has a name without a position.
  if (r.file->name != nullptr && gosrc::isValid(r.file->name->namePos))
    out.packageName = std::string(r.file->name->name);
  if (!r.errors.empty()) out.errors = r.errors.err();
  return out;
}

}  // namespace outline
