// The JSON writer against encoding/json (tests/oracle/json prints the same
// strings).
#include <gtest/gtest.h>

#include "gobuild/json.h"

namespace {

TEST(Json, StringEscapes) {
  struct Case {
    std::string in, want;
  };
  const Case cases[] = {
      {"plain", R"("plain")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"<a href=\"x\">&amp;</a>", R"("\u003ca href=\"x\"\u003e\u0026amp;\u003c/a\u003e")"},
      {"\x01\x1f\x7f", "\"\\u0001\\u001f\x7f\""},
      {"\b\f\n\r\t", R"("\u0008\u000c\n\r\t")"},
      {"\u2028\u2029", R"("\u2028\u2029")"},
      {"\xff", R"("\ufffd")"},
      {"\xe2\x82", R"("\ufffd\ufffd")"},
      {"\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},  // an encoded surrogate
      {"é€😀", "\"é€😀\""},
      {std::string("a\0b", 3), R"("a\u0000b")"},
      {"", R"("")"},
  };
  for (const Case& c : cases) EXPECT_EQ(gobuild::jsonQuote(c.in), c.want) << c.in;
}

TEST(Json, IndentedRecordLeavesOutEmptyFields) {
  gobuild::JsonWriter w;
  w.beginObject();
  // The explicit string_view matters beside bool values: a bare literal converts to bool in
  // preference to a class type.
  w.field("Name", std::string_view("n"));
  w.field("Doc", std::string_view(""));
  w.field("Flag", true);
  w.field("Off", false);
  w.field("List", std::vector<std::string>{"a", "b"});
  w.field("Empty", std::vector<std::string>{});
  w.endObject();
  // Skipped fields leave no stray comma or blank line behind.
  EXPECT_EQ(w.text(), "{\n\t\"Name\": \"n\",\n\t\"Flag\": true,\n\t\"List\": [\n\t\t\"a\",\n\t\t\"b\"\n\t]\n}");
}

TEST(Json, NestingEmptyContainersAndPrefix) {
  // The first argument is repeated once per nesting level; the second starts every line except the
  // first.
  gobuild::JsonWriter w("  ", ">");
  w.beginArray();
  w.beginObject();
  w.endObject();
  w.beginArray();
  w.endArray();
  w.beginObject();
  w.key("k");
  w.beginArray();
  w.string("v");
  w.endArray();
  w.endObject();
  w.endArray();
  // "v" sits three levels deep, hence ">" and six spaces. Empty containers stay on one line.
  EXPECT_EQ(w.text(), "[\n>  {},\n>  [],\n>  {\n>    \"k\": [\n>      \"v\"\n>    ]\n>  }\n>]");
}

}  // namespace
