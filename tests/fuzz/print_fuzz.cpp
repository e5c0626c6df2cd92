// Printer fuzz target: any input parses to some tree that prints without a
// crash; a valid file formats to text that parses again and formats to the
// same text. gofmt itself needs a second round on a few odd inputs (a
// control character ending a "// +build" line makes it doc text, whose
// blank comment line then goes away), and the printer gives gofmt's bytes,
// so a third round must then agree with the second. A form feed in a
// comment becomes a line break in gofmt's output (which need not parse),
// and gofmt repeats // +build lines it cannot reconcile with a broken
// //go:build line on every round; such inputs are only printed (the corpus
// and unit tests cover build lines).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "gosrc/format.h"
#include "gosrc/parser.h"
#include "gosrc/printer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  std::string_view src(reinterpret_cast<const char*>(data), size);
  gosrc::FileSet fset;
  gosrc::ParseResult r = gosrc::parseFile(fset, "fuzz.go", src, gosrc::ParseComments);
  if (r.file == nullptr) return 0;
  if (!r.ok()) {
    // Partial trees must print too.
    (void)gosrc::printNode(fset, r.file, gosrc::gofmtConfig());
    return 0;
  }
  auto once = gosrc::formatFile(fset, r.file);
  if (!once.ok() || src.find('\f') != std::string_view::npos ||
      once->find("+build") != std::string::npos || once->find("go:build") != std::string::npos) {
    return 0;
  }
  auto twice = gosrc::formatSource(*once, "fuzz.go");
  if (!twice.ok()) {
    std::fprintf(stderr, "formatted text does not parse: %s\n---\n%s", twice.error().message().c_str(),
                 once->c_str());
    std::abort();
  }
  if (*twice != *once) {
    auto thrice = gosrc::formatSource(*twice, "fuzz.go");
    if (!thrice.ok() || *thrice != *twice) {
      std::fprintf(stderr, "not a fixed point:\n--- once\n%s--- twice\n%s", once->c_str(), twice->c_str());
      std::abort();
    }
  }
  return 0;
}
