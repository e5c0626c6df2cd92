// Template parser and executor on arbitrary text: no crash, no hang, and
// a template that parses renders or fails with an error.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tmpl/html_template.h"
#include "tmpl/template.h"

namespace {

tmpl::Value fuzzData() {
  using M = std::map<std::string, tmpl::Value, std::less<>>;
  return tmpl::Value::map(M{{"a", 1}, {"s", "<x>"}, {"l", tmpl::Value::list({1, "two", 3.5})},
                            {"m", tmpl::Value::map(M{{"k", "v"}})}});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  {
    tmpl::Template t("fuzz");
    if (!t.Parse(text)) {
      std::string out;
      (void)t.Execute(out, fuzzData());
    }
  }
  {
    tmpl::HTMLTemplate h("fuzz");
    if (!h.Parse(text)) {
      std::string out;
      (void)h.Execute(out, fuzzData());
    }
  }
  return 0;
}
