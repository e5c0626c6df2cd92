/*
 * Checks the string functions of base against recorded answers of Go's strings package. Each table
 * row names an operation, its arguments and the expected result, all as text; a map from names to
 * lambdas turns the arguments into a call and the result back into text, so a single loop can
 * compare functions of different signatures. Rows tied to certain Go releases are passed over when
 * the release in use is outside their range. Two more tests call functions directly, among them
 * those that take a predicate. List results are rendered with quote, so a quoting error shows up
 * here too.
 */
#include "base/strings.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/goroot.h"
#include "base/quote.h"

namespace base {
namespace {

using namespace std::string_literals;

// An aggregate, so a row may leave out the trailing release bounds and then holds for minor
// releases 0 to 1000. Splitting a string with an invalid byte by an empty separator has two rows:
// one bounded 0 to 19 that expects U+FFFD for that byte, and one from 20 on that expects the byte
// itself.
struct Row {
  // Key into kOps. A name without an entry there ends the test at that row.
  std::string op;
  // Positional, and passed as text whatever the real type: the limits of splitN and replace are
  // decimal numbers such as "-1", and the rune for indexRune is its UTF-8 encoding. A row must
  // give as many arguments as its lambda reads, since the lambdas index the vector without a
  // bounds check.
  std::vector<std::string> args;
  // The result as text: true or false, a decimal number, a plain string, or a bracketed list. An
  // empty list is [] while a list of one empty string is [""], which tells splitting "" by an
  // empty separator from splitting it by a comma.
  std::string want;
  // Rows whose answer changed after Go 1.19 hold for these releases only.
  int fromMinor = 0, toMinor = 1000;
};

// Rows printed by tests/oracle/strings_cases.go (Go 1.19's strings), and
// the later releases' answers where they changed (Go 1.26's).
const Row kRows[] = {
      {"trimSpace", {""s}, ""s},
      {"fields", {""s}, "[]"s},
      {"trimSpace", {"  a b  "s}, "a b"s},
      {"fields", {"  a b  "s}, "[\"a\" \"b\"]"s},
      {"trimSpace", {"\011\012\013\014\015 x \302\205\302\240"s}, "x"s},
      {"fields", {"\011\012\013\014\015 x \302\205\302\240"s}, "[\"x\"]"s},
      {"trimSpace", {"\343\200\200\344\270\226\347\225\214\342\200\250"s}, "\344\270\226\347\225\214"s},
      {"fields", {"\343\200\200\344\270\226\347\225\214\342\200\250"s}, "[\"\344\270\226\347\225\214\"]"s},
      {"trimSpace", {"\377a\377"s}, "\377a\377"s},
      {"fields", {"\377a\377"s}, "[\"\\xffa\\xff\"]"s},
      {"trimSpace", {"   "s}, ""s},
      {"fields", {"   "s}, "[]"s},
      {"trimSpace", {"a"s}, "a"s},
      {"fields", {"a"s}, "[\"a\"]"s},
      {"trim", {"xxhixx"s, "x"s}, "hi"s},
      {"trimLeft", {"xxhixx"s, "x"s}, "hixx"s},
      {"trimRight", {"xxhixx"s, "x"s}, "xxhi"s},
      {"trim", {"abcba"s, "ab"s}, "c"s},
      {"trimLeft", {"abcba"s, "ab"s}, "cba"s},
      {"trimRight", {"abcba"s, "ab"s}, "abc"s},
      {"trim", {""s, "x"s}, ""s},
      {"trimLeft", {""s, "x"s}, ""s},
      {"trimRight", {""s, "x"s}, ""s},
      {"trim", {"aaa"s, ""s}, "aaa"s},
      {"trimLeft", {"aaa"s, ""s}, "aaa"s},
      {"trimRight", {"aaa"s, ""s}, "aaa"s},
      {"trim", {"\303\251\344\270\226\303\251"s, "\303\251"s}, "\344\270\226"s},
      {"trimLeft", {"\303\251\344\270\226\303\251"s, "\303\251"s}, "\344\270\226\303\251"s},
      {"trimRight", {"\303\251\344\270\226\303\251"s, "\303\251"s}, "\303\251\344\270\226"s},
      {"trim", {"\377a\377"s, "\377"s}, "a"s},
      {"trimLeft", {"\377a\377"s, "\377"s}, "a\377"s},
      {"trimRight", {"\377a\377"s, "\377"s}, "\377a"s},
      {"split", {"a,b,c"s, ","s}, "[\"a\" \"b\" \"c\"]"s},
      {"splitAfter", {"a,b,c"s, ","s}, "[\"a,\" \"b,\" \"c\"]"s},
      {"splitN", {"a,b,c"s, ","s, "-1"s}, "[\"a\" \"b\" \"c\"]"s},
      {"splitN", {"a,b,c"s, ","s, "0"s}, "[]"s},
      {"splitN", {"a,b,c"s, ","s, "1"s}, "[\"a,b,c\"]"s},
      {"splitN", {"a,b,c"s, ","s, "2"s}, "[\"a\" \"b,c\"]"s},
      {"index", {"a,b,c"s, ","s}, "1"s},
      {"lastIndex", {"a,b,c"s, ","s}, "3"s},
      {"count", {"a,b,c"s, ","s}, "2"s},
      {"indexAny", {"a,b,c"s, ","s}, "1"s},
      {"lastIndexAny", {"a,b,c"s, ","s}, "3"s},
      {"split", {""s, ","s}, "[\"\"]"s},
      {"splitAfter", {""s, ","s}, "[\"\"]"s},
      {"splitN", {""s, ","s, "-1"s}, "[\"\"]"s},
      {"splitN", {""s, ","s, "0"s}, "[]"s},
      {"splitN", {""s, ","s, "1"s}, "[\"\"]"s},
      {"splitN", {""s, ","s, "2"s}, "[\"\"]"s},
      {"index", {""s, ","s}, "-1"s},
      {"lastIndex", {""s, ","s}, "-1"s},
      {"count", {""s, ","s}, "0"s},
      {"indexAny", {""s, ","s}, "-1"s},
      {"lastIndexAny", {""s, ","s}, "-1"s},
      {"split", {"abc"s, ""s}, "[\"a\" \"b\" \"c\"]"s},
      {"splitAfter", {"abc"s, ""s}, "[\"a\" \"b\" \"c\"]"s},
      {"splitN", {"abc"s, ""s, "-1"s}, "[\"a\" \"b\" \"c\"]"s},
      {"splitN", {"abc"s, ""s, "0"s}, "[]"s},
      {"splitN", {"abc"s, ""s, "1"s}, "[\"abc\"]"s},
      {"splitN", {"abc"s, ""s, "2"s}, "[\"a\" \"bc\"]"s},
      {"index", {"abc"s, ""s}, "0"s},
      {"lastIndex", {"abc"s, ""s}, "3"s},
      {"count", {"abc"s, ""s}, "4"s},
      {"indexAny", {"abc"s, ""s}, "-1"s},
      {"lastIndexAny", {"abc"s, ""s}, "-1"s},
      {"split", {"a\344\270\226\377b"s, ""s}, "[\"a\" \"\344\270\226\" \"\357\277\275\" \"b\"]"s, 0, 19},
      {"split", {"a\344\270\226\377b"s, ""s}, "[\"a\" \"\344\270\226\" \"\\xff\" \"b\"]"s, 20},
      {"splitAfter", {"a\344\270\226\377b"s, ""s}, "[\"a\" \"\344\270\226\" \"\357\277\275\" \"b\"]"s, 0, 19},
      {"splitAfter", {"a\344\270\226\377b"s, ""s}, "[\"a\" \"\344\270\226\" \"\\xff\" \"b\"]"s, 20},
      {"splitN", {"a\344\270\226\377b"s, ""s, "-1"s}, "[\"a\" \"\344\270\226\" \"\357\277\275\" \"b\"]"s, 0, 19},
      {"splitN", {"a\344\270\226\377b"s, ""s, "-1"s}, "[\"a\" \"\344\270\226\" \"\\xff\" \"b\"]"s, 20},
      {"splitN", {"a\344\270\226\377b"s, ""s, "0"s}, "[]"s},
      {"splitN", {"a\344\270\226\377b"s, ""s, "1"s}, "[\"a\344\270\226\\xffb\"]"s},
      {"splitN", {"a\344\270\226\377b"s, ""s, "2"s}, "[\"a\" \"\344\270\226\\xffb\"]"s},
      {"index", {"a\344\270\226\377b"s, ""s}, "0"s},
      {"lastIndex", {"a\344\270\226\377b"s, ""s}, "6"s},
      {"count", {"a\344\270\226\377b"s, ""s}, "5"s},
      {"indexAny", {"a\344\270\226\377b"s, ""s}, "-1"s},
      {"lastIndexAny", {"a\344\270\226\377b"s, ""s}, "-1"s},
      {"split", {",a,,"s, ","s}, "[\"\" \"a\" \"\" \"\"]"s},
      {"splitAfter", {",a,,"s, ","s}, "[\",\" \"a,\" \",\" \"\"]"s},
      {"splitN", {",a,,"s, ","s, "-1"s}, "[\"\" \"a\" \"\" \"\"]"s},
      {"splitN", {",a,,"s, ","s, "0"s}, "[]"s},
      {"splitN", {",a,,"s, ","s, "1"s}, "[\",a,,\"]"s},
      {"splitN", {",a,,"s, ","s, "2"s}, "[\"\" \"a,,\"]"s},
      {"index", {",a,,"s, ","s}, "0"s},
      {"lastIndex", {",a,,"s, ","s}, "3"s},
      {"count", {",a,,"s, ","s}, "3"s},
      {"indexAny", {",a,,"s, ","s}, "0"s},
      {"lastIndexAny", {",a,,"s, ","s}, "3"s},
      {"split", {"a--b--"s, "--"s}, "[\"a\" \"b\" \"\"]"s},
      {"splitAfter", {"a--b--"s, "--"s}, "[\"a--\" \"b--\" \"\"]"s},
      {"splitN", {"a--b--"s, "--"s, "-1"s}, "[\"a\" \"b\" \"\"]"s},
      {"splitN", {"a--b--"s, "--"s, "0"s}, "[]"s},
      {"splitN", {"a--b--"s, "--"s, "1"s}, "[\"a--b--\"]"s},
      {"splitN", {"a--b--"s, "--"s, "2"s}, "[\"a\" \"b--\"]"s},
      {"index", {"a--b--"s, "--"s}, "1"s},
      {"lastIndex", {"a--b--"s, "--"s}, "4"s},
      {"count", {"a--b--"s, "--"s}, "2"s},
      {"indexAny", {"a--b--"s, "--"s}, "1"s},
      {"lastIndexAny", {"a--b--"s, "--"s}, "5"s},
      {"split", {"abc"s, "abcd"s}, "[\"abc\"]"s},
      {"splitAfter", {"abc"s, "abcd"s}, "[\"abc\"]"s},
      {"splitN", {"abc"s, "abcd"s, "-1"s}, "[\"abc\"]"s},
      {"splitN", {"abc"s, "abcd"s, "0"s}, "[]"s},
      {"splitN", {"abc"s, "abcd"s, "1"s}, "[\"abc\"]"s},
      {"splitN", {"abc"s, "abcd"s, "2"s}, "[\"abc\"]"s},
      {"index", {"abc"s, "abcd"s}, "-1"s},
      {"lastIndex", {"abc"s, "abcd"s}, "-1"s},
      {"count", {"abc"s, "abcd"s}, "0"s},
      {"indexAny", {"abc"s, "abcd"s}, "0"s},
      {"lastIndexAny", {"abc"s, "abcd"s}, "2"s},
      {"split", {""s, ""s}, "[]"s},
      {"splitAfter", {""s, ""s}, "[]"s},
      {"splitN", {""s, ""s, "-1"s}, "[]"s},
      {"splitN", {""s, ""s, "0"s}, "[]"s},
      {"splitN", {""s, ""s, "1"s}, "[]"s},
      {"splitN", {""s, ""s, "2"s}, "[]"s},
      {"index", {""s, ""s}, "0"s},
      {"lastIndex", {""s, ""s}, "0"s},
      {"count", {""s, ""s}, "1"s},
      {"indexAny", {""s, ""s}, "-1"s},
      {"lastIndexAny", {""s, ""s}, "-1"s},
      {"toLower", {""s}, ""s},
      {"toUpper", {""s}, ""s},
      {"toTitle", {""s}, ""s},
      {"capitalize", {""s}, ""s},
      {"toLower", {"Hello, World"s}, "hello, world"s},
      {"toUpper", {"Hello, World"s}, "HELLO, WORLD"s},
      {"toTitle", {"Hello, World"s}, "HELLO, WORLD"s},
      {"capitalize", {"Hello, World"s}, "Hello, World"s},
      {"toLower", {"\303\200\303\211\303\216\303\265\303\274"s}, "\303\240\303\251\303\256\303\265\303\274"s},
      {"toUpper", {"\303\200\303\211\303\216\303\265\303\274"s}, "\303\200\303\211\303\216\303\225\303\234"s},
      {"toTitle", {"\303\200\303\211\303\216\303\265\303\274"s}, "\303\200\303\211\303\216\303\225\303\234"s},
      {"capitalize", {"\303\200\303\211\303\216\303\265\303\274"s}, "\303\200\303\211\303\216\303\265\303\274"s},
      {"toLower", {"\307\205ungla"s}, "\307\206ungla"s},
      {"toUpper", {"\307\205ungla"s}, "\307\204UNGLA"s},
      {"toTitle", {"\307\205ungla"s}, "\307\205UNGLA"s},
      {"capitalize", {"\307\205ungla"s}, "\307\205ungla"s},
      {"toLower", {"\303\237"s}, "\303\237"s},
      {"toUpper", {"\303\237"s}, "\303\237"s},
      {"toTitle", {"\303\237"s}, "\303\237"s},
      {"capitalize", {"\303\237"s}, "\303\237"s},
      {"toLower", {"\304\260stanbul \304\261i"s}, "istanbul \304\261i"s},
      {"toUpper", {"\304\260stanbul \304\261i"s}, "\304\260STANBUL II"s},
      {"toTitle", {"\304\260stanbul \304\261i"s}, "\304\260STANBUL II"s},
      {"capitalize", {"\304\260stanbul \304\261i"s}, "\304\260stanbul \304\261i"s},
      {"toLower", {"\377A"s}, "\357\277\275a"s},
      {"toUpper", {"\377A"s}, "\357\277\275A"s},
      {"toTitle", {"\377A"s}, "\357\277\275A"s},
      {"capitalize", {"\377A"s}, "\377A"s},
      {"toLower", {"\316\243\316\221\316\243"s}, "\317\203\316\261\317\203"s},
      {"toUpper", {"\316\243\316\221\316\243"s}, "\316\243\316\221\316\243"s},
      {"toTitle", {"\316\243\316\221\316\243"s}, "\316\243\316\221\316\243"s},
      {"capitalize", {"\316\243\316\221\316\243"s}, "\316\243\316\221\316\243"s},
      {"toLower", {"\357\275\206\357\275\225\357\275\214\357\275\214"s}, "\357\275\206\357\275\225\357\275\214\357\275\214"s},
      {"toUpper", {"\357\275\206\357\275\225\357\275\214\357\275\214"s}, "\357\274\246\357\274\265\357\274\254\357\274\254"s},
      {"toTitle", {"\357\275\206\357\275\225\357\275\214\357\275\214"s}, "\357\274\246\357\274\265\357\274\254\357\274\254"s},
      {"capitalize", {"\357\275\206\357\275\225\357\275\214\357\275\214"s}, "\357\274\246\357\275\225\357\275\214\357\275\214"s},
      {"capitalize", {"\307\206x"s}, "\307\205x"s},
      {"capitalize", {"hello world"s}, "Hello world"s},
      {"equalFold", {"Go"s, "GO"s}, "true"s},
      {"equalFold", {"go"s, "goo"s}, "false"s},
      {"equalFold", {"k"s, "\342\204\252"s}, "true"s},
      {"equalFold", {"\307\205"s, "\307\206"s}, "true"s},
      {"equalFold", {"\317\203"s, "\317\202"s}, "true"s},
      {"equalFold", {"\303\237"s, "SS"s}, "false"s},
      {"equalFold", {""s, ""s}, "true"s},
      {"equalFold", {"a"s, ""s}, "false"s},
      {"equalFold", {"\377"s, "\377"s}, "true"s},
      {"equalFold", {"\377"s, "\357\277\275"s}, "true"s},
      {"equalFold", {"@"s, "`"s}, "false"s},
      {"equalFold", {"r\303\251sum\303\251"s, "R\303\211SUM\303\211"s}, "true"s},
      {"replaceAll", {"aaaa"s, "a"s, "b"s}, "bbbb"s},
      {"replace", {"aaaa"s, "a"s, "b"s, "0"s}, "aaaa"s},
      {"replace", {"aaaa"s, "a"s, "b"s, "1"s}, "baaa"s},
      {"replace", {"aaaa"s, "a"s, "b"s, "2"s}, "bbaa"s},
      {"replaceAll", {"abc"s, ""s, "-"s}, "-a-b-c-"s},
      {"replace", {"abc"s, ""s, "-"s, "0"s}, "abc"s},
      {"replace", {"abc"s, ""s, "-"s, "1"s}, "-abc"s},
      {"replace", {"abc"s, ""s, "-"s, "2"s}, "-a-bc"s},
      {"replaceAll", {""s, ""s, "x"s}, "x"s},
      {"replace", {""s, ""s, "x"s, "0"s}, ""s},
      {"replace", {""s, ""s, "x"s, "1"s}, "x"s},
      {"replace", {""s, ""s, "x"s, "2"s}, "x"s},
      {"replaceAll", {"\344\270\226\347\225\214"s, ""s, "|"s}, "|\344\270\226|\347\225\214|"s},
      {"replace", {"\344\270\226\347\225\214"s, ""s, "|"s, "0"s}, "\344\270\226\347\225\214"s},
      {"replace", {"\344\270\226\347\225\214"s, ""s, "|"s, "1"s}, "|\344\270\226\347\225\214"s},
      {"replace", {"\344\270\226\347\225\214"s, ""s, "|"s, "2"s}, "|\344\270\226|\347\225\214"s},
      {"replaceAll", {"banana"s, "ana"s, "o"s}, "bona"s},
      {"replace", {"banana"s, "ana"s, "o"s, "0"s}, "banana"s},
      {"replace", {"banana"s, "ana"s, "o"s, "1"s}, "bona"s},
      {"replace", {"banana"s, "ana"s, "o"s, "2"s}, "bona"s},
      {"replaceAll", {"xyz"s, "q"s, "r"s}, "xyz"s},
      {"replace", {"xyz"s, "q"s, "r"s, "0"s}, "xyz"s},
      {"replace", {"xyz"s, "q"s, "r"s, "1"s}, "xyz"s},
      {"replace", {"xyz"s, "q"s, "r"s, "2"s}, "xyz"s},
      {"indexRune", {"a\344\270\226b"s, "\344\270\226"s}, "1"s},
      {"indexRune", {"a\377b"s, "\357\277\275"s}, "1"s},
      {"indexRune", {"abc"s, "d"s}, "-1"s},
};

// A list as Go's %q prints a []string.
std::string list(const std::vector<std::string_view>& v) {
  // Elements are quoted and separated by one space, so {"a", "b"} becomes ["a" "b"] and the single
  // element "a b" becomes ["a b"]. The elements are views, so the text they refer to must stay
  // alive until the loop has ended.
  std::string out = "[";
  for (size_t i = 0; i < v.size(); i++) {
    if (i > 0) out += " ";
    // Quoting also keeps an invalid byte apart from the replacement character: byte 0377 is
    // written as \xff, U+FFFD as itself. The rows that depend on the release differ in just this.
    out += quote(v[i]);
  }
  return out + "]";
}

// A bool picks this overload by exact match. Without it the value would convert to ptrdiff_t and
// print as 1 or 0, which matches no equalFold row.
std::string str(bool b) { return b ? "true" : "false"; }
// Signed, because the index functions report a missing match as -1. An integer of another type,
// such as int or size_t, converts equally well to bool and to ptrdiff_t and so would not compile;
// the count entry uses std::to_string directly.
std::string str(ptrdiff_t n) { return std::to_string(n); }

using Args = const std::vector<std::string>&;
// Adapters from text arguments to the real signatures. Each returns an owned std::string, so no
// view into the arguments leaves the call. The entry for indexRune decodes the first character of
// its second argument, so the UTF-8 text for U+4E16 becomes that code point. std::stoi throws on
// text that does not start with a number, so limits in the table have to be numeric. A new
// operation needs an entry here before a row can name it.
const std::map<std::string, std::function<std::string(Args)>> kOps = {
    {"trimSpace", [](Args a) { return std::string(trimSpace(a[0])); }},
    {"fields", [](Args a) { return list(fields(a[0])); }},
    {"trim", [](Args a) { return std::string(trim(a[0], a[1])); }},
    {"trimLeft", [](Args a) { return std::string(trimLeft(a[0], a[1])); }},
    {"trimRight", [](Args a) { return std::string(trimRight(a[0], a[1])); }},
    {"split", [](Args a) { return list(split(a[0], a[1])); }},
    {"splitAfter", [](Args a) { return list(splitAfter(a[0], a[1])); }},
    {"splitN", [](Args a) { return list(splitN(a[0], a[1], std::stoi(a[2]))); }},
    {"index", [](Args a) { return str(index(a[0], a[1])); }},
    {"lastIndex", [](Args a) { return str(lastIndex(a[0], a[1])); }},
    {"count", [](Args a) { return std::to_string(count(a[0], a[1])); }},
    {"indexAny", [](Args a) { return str(indexAny(a[0], a[1])); }},
    {"lastIndexAny", [](Args a) { return str(lastIndexAny(a[0], a[1])); }},
    {"indexRune", [](Args a) { return str(indexRune(a[0], utf8::decodeRune(a[1]).r)); }},
    {"toLower", [](Args a) { return toLower(a[0]); }},
    {"toUpper", [](Args a) { return toUpper(a[0]); }},
    {"toTitle", [](Args a) { return toTitle(a[0]); }},
    {"capitalize", [](Args a) { return capitalize(a[0]); }},
    {"equalFold", [](Args a) { return str(equalFold(a[0], a[1])); }},
    {"replaceAll", [](Args a) { return replaceAll(a[0], a[1], a[2]); }},
    {"replace", [](Args a) { return replace(a[0], a[1], a[2], std::stoi(a[3])); }},
};

// Positions in the rows are byte offsets, while counting by an empty separator goes by characters.
// For the six bytes of a, U+4E16 (three bytes), 0377 and b, the last index of "" is 6, but its
// count is 5: four characters, the invalid byte being one of them, plus one.
TEST(Strings, AgreeWithGo) {
  // Read once, so that one release decides for the whole table.
  int minor = goroot::minorInUse();
  for (const Row& r : kRows) {
    // Both bounds are inclusive: with minor release 19 a row bounded 0 to 19 runs and one starting
    // at 20 does not, and with 20 it is the other way round.
    if (minor < r.fromMinor || minor > r.toMinor) continue;
    auto op = kOps.find(r.op);
    // Has to stop the test, since the iterator is dereferenced below and end() must not be.
    ASSERT_NE(op, kOps.end()) << r.op;
    std::string args;
    // Quoted so that spaces, empty arguments and invalid bytes can be told apart in the failure
    // message, as in trim "xxhixx" "x".
    for (const auto& a : r.args) args += " " + quote(a);
    // EXPECT lets the loop go on, so one run reports each row that disagrees. When reading a
    // failure, mind that the Any functions treat their second argument as a set: in "a--b--" the
    // last "--" starts at 4, but the last character out of that set is at 5.
    EXPECT_EQ(op->second(r.args), r.want) << r.op << args;
  }
}

TEST(Strings, PrefixSuffixCutJoinRepeat) {
  EXPECT_TRUE(hasPrefix("golang", "go"));
  // A prefix longer than the string is simply not a prefix.
  EXPECT_FALSE(hasPrefix("go", "golang"));
  EXPECT_TRUE(hasSuffix("main.go", ".go"));
  EXPECT_EQ(trimPrefix("golang", "go"), "lang");
  // Without a match the string comes back unchanged.
  EXPECT_EQ(trimPrefix("golang", "x"), "golang");
  EXPECT_EQ(trimSuffix("main.go", ".go"), "main");
  EXPECT_EQ(trimSuffix(".go", ".go"), "");

  // Only the first separator counts, so the second equals sign stays in the part after it.
  Cut c = cut("key=value=x", "=");
  EXPECT_TRUE(c.found);
  EXPECT_EQ(c.before, "key");
  EXPECT_EQ(c.after, "value=x");
  // When the separator is missing, the whole input is in before and after is empty. An empty after
  // can also mean that the separator came last, so found is what tells the two apart.
  c = cut("novalue", "=");
  EXPECT_FALSE(c.found);
  EXPECT_EQ(c.before, "novalue");
  EXPECT_EQ(c.after, "");

  // The vector type is spelled out because join is used with vectors of std::string and of
  // std::string_view, and a bare brace list would not say which is meant.
  EXPECT_EQ(join(std::vector<std::string>{}, ", "), "");
  EXPECT_EQ(join(std::vector<std::string>{"a"}, ", "), "a");
  // An empty element still gets its separators: "a", ", ", "", ", " and "b" give "a, , b".
  EXPECT_EQ(join(std::vector<std::string_view>{"a", "", "b"}, ", "), "a, , b");
  EXPECT_EQ(repeat("ab", 3), "ababab");
  EXPECT_EQ(repeat("ab", 0), "");

  EXPECT_TRUE(contains("seafood", "foo"));
  // The empty string is found in any string, in line with the index rows, which expect 0 for it.
  EXPECT_TRUE(contains("seafood", ""));
  EXPECT_TRUE(containsRune("a世", 0x4e16));
  // -1 is no code point and must not count as found.
  EXPECT_FALSE(containsRune("abc", -1));
  EXPECT_TRUE(containsAny("failure", "ui"));
  // An empty set has no character that could match, unlike the empty substring above.
  EXPECT_FALSE(containsAny("foo", ""));
  EXPECT_EQ(indexByte("chicken", 'k'), 4);
  // The offsets are g 0, o 1, space 2, g 3, o 4, so the later o wins.
  EXPECT_EQ(lastIndexByte("go gopher", 'o'), 4);
  EXPECT_EQ(lastIndexByte("abc", 'z'), -1);
}

TEST(Strings, TrimFuncAndFieldsFunc) {
  // Only the ASCII digits count, which keeps the expected results below independent of the Unicode
  // tables.
  auto digit = [](rune r) { return r >= '0' && r <= '9'; };
  EXPECT_EQ(trimFunc("123abc456", digit), "abc");
  EXPECT_EQ(trimLeftFunc("123abc456", digit), "abc456");
  EXPECT_EQ(trimRightFunc("123abc456", digit), "123abc");
  // When each character matches, nothing is left, and the two ends must not cross.
  EXPECT_EQ(trimFunc("123", digit), "");
  // A run of matching characters is one separator, so 22 leaves no empty field between b and c.
  EXPECT_EQ(list(fieldsFunc("a1b22c", digit)), "[\"a\" \"b\" \"c\"]");
  // Input made up of separators alone gives no fields at all, not one empty field.
  EXPECT_EQ(list(fieldsFunc("12", digit)), "[]");
  // The literal is in two pieces because a hex escape takes every hex digit that follows, so \x96
  // directly before 7 would be read as one longer escape. The offsets are a 0, b 1, the three-byte
  // character 2 to 4, 7 at 5, x 6 and 8 at 7.
  EXPECT_EQ(indexFunc("ab\xe4\xb8\x96" "7x8", digit), 5);
  EXPECT_EQ(lastIndexFunc("ab\xe4\xb8\x96" "7x8", digit), 7);
  // The search from the end has to step back over a whole three-byte character to reach the digit
  // at offset 0.
  EXPECT_EQ(lastIndexFunc("7\xe4\xb8\x96", digit), 0);
  EXPECT_EQ(indexFunc("abc", digit), -1);
  EXPECT_EQ(lastIndexFunc("", digit), -1);
}

}  // namespace
}  // namespace base
