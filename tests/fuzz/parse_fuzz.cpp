// The scanner and parser on arbitrary input: no crash, no hang, an error
// list in position order, and every node's span inside the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <tuple>

#include "gosrc/ast_walk.h"
#include "gosrc/parser.h"
#include "gosrc/scanner.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view src(reinterpret_cast<const char*>(data), size);

  // Scanner alone: it must reach EOF and make progress on every token.
  // Comments are left out of the order: from Go 1.20 on, a semicolon the
  // scanner inserts before a line-ending comment sits at the line's end,
  // after the comment that is returned next.
  {
    gosrc::FileSet fset;
    gosrc::TokenFile* f = fset.addFile("fuzz.go", -1, static_cast<int>(size));
    gosrc::Scanner s;
    s.init(f, src, nullptr, gosrc::Scanner::ScanComments);
    gosrc::Pos last = 0;
    for (size_t n = 0;; n++) {
      gosrc::Pos pos;
      std::string_view lit;
      gosrc::Token t = s.scan(&pos, &lit);
      check(n <= 2 * size + 2);
      if (t == gosrc::Token::COMMENT) continue;
      check(pos >= last);
      last = pos;
      if (t == gosrc::Token::EOF_) break;
    }
  }

  for (unsigned mode : {0u, unsigned{gosrc::ParseComments | gosrc::AllErrors}}) {
    gosrc::FileSet fset;
    gosrc::ParseResult r = gosrc::parseFile(fset, "fuzz.go", src, mode);
    check(r.file != nullptr && r.file->name != nullptr);
    // Sorted by reported file name (//line directives change it), line, column.
    for (size_t i = 1; i < r.errors.size(); i++) {
      const gosrc::Position& a = r.errors[i - 1].pos;
      const gosrc::Position& b = r.errors[i].pos;
      check(std::tie(a.filename, a.line, a.column) <= std::tie(b.filename, b.line, b.column));
    }
    gosrc::TokenFile* tf = fset.files().front();
    size_t count = 0;
    gosrc::inspect(r.file, [&](gosrc::Node* n) {
      if (n == nullptr) return true;
      for (gosrc::Pos p : {n->pos(), n->end()}) {
        if (gosrc::isValid(p)) check(p >= tf->base() && p <= tf->base() + tf->size() + 1);
      }
      if (count++ % 16 == 0) (void)gosrc::dumpNode(n);  // a sample: dumps are slow under sanitizers
      return true;
    });
  }
  gosrc::FileSet efset;
  gosrc::parseExprFrom(efset, "", src, 0);
  return 0;
}
