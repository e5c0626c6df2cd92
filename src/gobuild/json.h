// An indented JSON writer with the escaping of Go's encoding/json: HTML
// characters and the line and paragraph separators as \u escapes, invalid
// UTF-8 as U+FFFD.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gobuild {

class JsonWriter {
 public:
  // indent is written once per nesting level, prefix at each line start.
  explicit JsonWriter(std::string indent = "\t", std::string prefix = "")
      : indent_(std::move(indent)), prefix_(std::move(prefix)) {}

  void beginObject();
  void endObject();
  void beginArray();
  void endArray();
  void key(std::string_view k);
  void string(std::string_view s);
  void boolean(bool b);

  // Helpers for records whose empty fields are left out.
  void field(std::string_view k, std::string_view s);
  void field(std::string_view k, bool b);
  void field(std::string_view k, const std::vector<std::string>& list);

  const std::string& text() const { return out_; }

 private:
  void beforeValue();
  void newline();

  std::string indent_, prefix_;
  std::string out_;
  // Per open level: whether it has an element yet.
  std::vector<bool> hasElem_;
  bool afterKey_ = false;
};

// s as a JSON string literal.
std::string jsonQuote(std::string_view s);

}  // namespace gobuild
