/*
 * Builds JSON text by appending to one string. Every key and value passes through beforeValue,
 * which uses a stack with one flag per open object or array to decide on commas and line breaks,
 * so callers never place them. A key must be followed by its value, and every begin call needs its
 * matching end call.
 */
#include "gobuild/json.h"

#include "base/utf8.h"

namespace gobuild {

namespace {

void appendQuoted(std::string& out, std::string_view s) {
  static const char hex[] = "0123456789abcdef";
  out += '"';
  for (size_t i = 0; i < s.size();) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      if (b >= 0x20 && b != '"' && b != '\\' && b != '<' && b != '>' && b != '&') {
        out += static_cast<char>(b);
      } else if (b == '"' || b == '\\') {
        out += '\\';
        out += static_cast<char>(b);
      } else if (b == '\n') {
        out += "\\n";
      } else if (b == '\r') {
        out += "\\r";
      } else if (b == '\t') {
        out += "\\t";
      } else {
        // Other control characters and the HTML specials.
        out += "\\u00";
        out += hex[b >> 4];
        out += hex[b & 0xF];
      }
      i++;
      continue;
    }
    auto [r, n] = base::utf8::decodeRune(s, i);
    // A width of 1 marks a bad byte; a properly encoded U+FFFD in the input takes three bytes and
    // is copied unchanged.
    if (r == base::utf8::RuneError && n == 1) {
      out += "\\ufffd";
    } else if (r == 0x2028 || r == 0x2029) {
      // Valid JSON, but they end lines in JavaScript.
      out += r == 0x2028 ? "\\u2028" : "\\u2029";
    } else {
      out.append(s.substr(i, static_cast<size_t>(n)));
    }
    i += static_cast<size_t>(n);
  }
  out += '"';
}

}  // namespace

std::string jsonQuote(std::string_view s) {
  std::string out;
  appendQuoted(out, s);
  return out;
}

void JsonWriter::newline() {
  out_ += '\n';
  out_ += prefix_;
  for (size_t i = 0; i < hasElem_.size(); i++) out_ += indent_;
}

// A value right after its key stays on the key's line; otherwise it is a new element, with a comma
// unless it is the first. At top level nothing is written.
void JsonWriter::beforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (!hasElem_.empty()) {
    if (hasElem_.back()) out_ += ',';
    hasElem_.back() = true;
    newline();
  }
}

void JsonWriter::beginObject() {
  beforeValue();
  out_ += '{';
  hasElem_.push_back(false);
}

void JsonWriter::endObject() {
  bool any = hasElem_.back();
  // Popped before newline so that the closing brace is indented like the line that opened it; an
  // empty object stays {}.
  hasElem_.pop_back();
  if (any) newline();
  out_ += '}';
}

void JsonWriter::beginArray() {
  beforeValue();
  out_ += '[';
  hasElem_.push_back(false);
}

void JsonWriter::endArray() {
  bool any = hasElem_.back();
  hasElem_.pop_back();
  if (any) newline();
  out_ += ']';
}

void JsonWriter::key(std::string_view k) {
  beforeValue();
  appendQuoted(out_, k);
  out_ += ": ";
  afterKey_ = true;
}

void JsonWriter::string(std::string_view s) {
  beforeValue();
  appendQuoted(out_, s);
}

void JsonWriter::boolean(bool b) {
  beforeValue();
  out_ += b ? "true" : "false";
}

void JsonWriter::field(std::string_view k, std::string_view s) {
  if (s.empty()) return;
  key(k);
  string(s);
}

void JsonWriter::field(std::string_view k, bool b) {
  if (!b) return;
  key(k);
  boolean(b);
}

void JsonWriter::field(std::string_view k, const std::vector<std::string>& list) {
  if (list.empty()) return;
  key(k);
  beginArray();
  for (const std::string& s : list) string(s);
  endArray();
}

}  // namespace gobuild
