// The present markup parser on arbitrary input: no crash, no hang, and the
// document it accepts is well formed; inline styling and code addresses get
// the same treatment through the lines of the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "present/address.h"
#include "present/parse.h"
#include "present/style.h"

namespace {

// Directive files: the input itself, so addresses run over fuzzed data.
std::string_view input;

void checkSection(const present::Section& s, size_t depth) {
  if (s.Number.size() != depth) std::abort();
  for (const present::Element& e : s.Elem) {
    if (const auto* sub = std::get_if<present::Section>(&e)) checkSection(*sub, depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  input = std::string_view(reinterpret_cast<const char*>(data), size);
  present::Context ctx;
  ctx.ReadFile = [](const std::string& name) -> base::Result<std::string> {
    if (name.find("missing") != std::string::npos) return base::Error("open " + name + ": no such file");
    return std::string(input);
  };
  ctx.Log = [](const std::string&) {};
  auto doc = present::Parse(ctx, input, "fuzz.slide");
  if (doc.ok()) {
    for (const present::Section& s : doc->Sections) checkSection(s, 1);
  }
  // The first line as an address and every line through the styler.
  std::string_view first = input.substr(0, input.find('\n'));
  if (first.size() < 256) {
    auto r = present::AddrToByteRange(first, 0, input);
    if (r.ok() && (r->lo > input.size() || r->hi > input.size())) std::abort();
  }
  size_t start = 0;
  while (start <= input.size()) {
    size_t nl = input.find('\n', start);
    if (nl == std::string_view::npos) nl = input.size();
    present::Style(input.substr(start, nl - start));
    start = nl + 1;
  }
  return 0;
}
