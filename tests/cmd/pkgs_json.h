// A small JSON reader for the package records that pkgs and go list print:
// a stream of objects, keys kept in order.
#pragma once

#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pkgstest {

// Parses a run of concatenated JSON values into Json trees and looks up object members by key.
// JsonReader::stream() drives a recursive descent through value() and string(), which all advance
// the one cursor i_. The first failure sets error and moves the cursor to the end, so the loops
// unwind and stream() returns what it has, its last value possibly partial; check error before
// using the records. The Json accessors answer a missing key with an empty or false value, so a
// field that one record omits compares equal to an empty one.
struct Json {
  enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
  bool b = false;
  std::string s;  // String, or the text of a Number
  std::vector<Json> items;
  std::vector<std::pair<std::string, Json>> fields;

  // Declared here and defined below, where Json is complete: a pair holding
  // Json cannot be destroyed while Json is still being defined.
  Json() = default;
  Json(const Json&);
  Json(Json&&) noexcept;
  Json& operator=(const Json&);
  Json& operator=(Json&&) noexcept;
  ~Json();

  // Scans in source order, so the first of duplicate keys wins. The pointer refers into fields and
  // lasts only as long as that vector is unchanged.
  const Json* get(const std::string& key) const {
    for (const auto& [k, v] : fields)
      if (k == key) return &v;
    return nullptr;
  }
  // A Number also yields "", although its text is held in s.
  std::string str(const std::string& key) const {
    const Json* v = get(key);
    return v != nullptr && v->kind == String ? v->s : "";
  }
  bool flag(const std::string& key) const {
    const Json* v = get(key);
    return v != nullptr && v->kind == Bool && v->b;
  }
  // Takes each element's s whatever its kind: a number gives its text, a nested object or array
  // gives "".
  std::vector<std::string> list(const std::string& key) const {
    std::vector<std::string> out;
    if (const Json* v = get(key))
      for (const Json& e : v->items) out.push_back(e.s);
    return out;
  }
};

inline Json::Json(const Json&) = default;
inline Json::Json(Json&&) noexcept = default;
inline Json& Json::operator=(const Json&) = default;
inline Json& Json::operator=(Json&&) noexcept = default;
inline Json::~Json() = default;

class JsonReader {
 public:
  // Only a reference to text is kept, so the string must outlive the reader.
  explicit JsonReader(const std::string& text) : t_(text) {}

  // Every top-level value; sets error on malformed input.
  std::vector<Json> stream() {
    std::vector<Json> out;
    while (true) {
      skip();
      if (i_ >= t_.size() || !error.empty()) return out;
      out.push_back(value());
    }
  }

  std::string error;

 private:
  void skip() {
    while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r')) i_++;
  }
  void fail(const std::string& m) {
    // The position is recorded before the cursor jumps to the end, and later failures while
    // unwinding keep the first message.
    if (error.empty()) error = m + " at byte " + std::to_string(i_);
    i_ = t_.size();
  }
  // Blanks are consumed even when c does not follow.
  bool eat(char c) {
    skip();
    if (i_ < t_.size() && t_[i_] == c) {
      i_++;
      return true;
    }
    return false;
  }

  // Appends code point r as UTF-8; 0x2028 takes the three-byte branch and becomes E2 80 A8.
  static void put(std::string& out, unsigned r) {
    if (r < 0x80) {
      out += char(r);
    } else if (r < 0x800) {
      out += char(0xC0 | (r >> 6));
      out += char(0x80 | (r & 0x3F));
    } else if (r < 0x10000) {
      out += char(0xE0 | (r >> 12));
      out += char(0x80 | ((r >> 6) & 0x3F));
      out += char(0x80 | (r & 0x3F));
    } else {
      out += char(0xF0 | (r >> 18));
      out += char(0x80 | ((r >> 12) & 0x3F));
      out += char(0x80 | ((r >> 6) & 0x3F));
      out += char(0x80 | (r & 0x3F));
    }
  }

  unsigned hex4() {
    if (i_ + 4 > t_.size()) {
      fail("short \\u escape");
      return 0;
    }
    unsigned v = std::stoul(t_.substr(i_, 4), nullptr, 16);
    i_ += 4;
    return v;
  }

  // Expects the cursor on the opening quote and leaves it past the closing one.
  std::string string() {
    std::string out;
    i_++;  // opening quote
    while (i_ < t_.size() && t_[i_] != '"') {
      char c = t_[i_++];
      if (c != '\\') {
        out += c;
        continue;
      }
      if (i_ >= t_.size()) break;
      char e = t_[i_++];
      switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u': {
          unsigned r = hex4();
          // A high surrogate joins with the escape after it: D83D DE00 gives 0x10000 + (0x3D <<
          // 10) + 0x200 = 0x1F600.
          if (r >= 0xD800 && r < 0xDC00 && t_.compare(i_, 2, "\\u") == 0) {
            i_ += 2;
            unsigned lo = hex4();
            r = 0x10000 + ((r - 0xD800) << 10) + (lo - 0xDC00);
          }
          put(out, r);
          break;
        }
        // Quote, backslash and slash stand for themselves.
        default: out += e;
      }
    }
    if (i_ >= t_.size()) fail("unterminated string");
    i_++;
    return out;
  }

  Json value() {
    Json v;
    skip();
    if (i_ >= t_.size()) {
      fail("unexpected end");
      return v;
    }
    char c = t_[i_];
    if (c == '{') {
      i_++;
      v.kind = Json::Object;
      // The empty object is handled first because the loop demands a key on each pass, which also
      // rejects a trailing comma.
      if (eat('}')) return v;
      do {
        skip();
        if (i_ >= t_.size() || t_[i_] != '"') {
          fail("expected key");
          return v;
        }
        std::string k = string();
        if (!eat(':')) {
          fail("expected colon");
          return v;
        }
        v.fields.emplace_back(k, value());
      } while (eat(','));
      if (!eat('}')) fail("expected }");
    } else if (c == '[') {
      i_++;
      v.kind = Json::Array;
      if (eat(']')) return v;
      do v.items.push_back(value());
      while (eat(','));
      if (!eat(']')) fail("expected ]");
    } else if (c == '"') {
      v.kind = Json::String;
      v.s = string();
    } else if (t_.compare(i_, 4, "true") == 0) {
      v.kind = Json::Bool;
      v.b = true;
      i_ += 4;
    } else if (t_.compare(i_, 5, "false") == 0) {
      v.kind = Json::Bool;
      i_ += 5;
    } else if (t_.compare(i_, 4, "null") == 0) {
      i_ += 4;
    } else {
      size_t start = i_;
      while (i_ < t_.size() && (isdigit(static_cast<unsigned char>(t_[i_])) || strchr("+-.eE", t_[i_]))) i_++;
      // Nothing consumed means no value starts here, as at the ] after a trailing comma.
      if (i_ == start) fail("unexpected character");
      v.kind = Json::Number;
      v.s = t_.substr(start, i_ - start);
    }
    return v;
  }

  const std::string& t_;
  size_t i_ = 0;
};

}  // namespace pkgstest
