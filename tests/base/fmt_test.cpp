/*
 * Pins down the text that sprintf, appendf, sprint and sprintln produce, which follows Go's fmt
 * package down to its error markers. The first test is a flat list of format, arguments and
 * expected string, moving from strings through integers, runes and floats to mismatches, star
 * widths and slices. Node and Plain then stand in for program objects, to show which member
 * function each verb draws on. The last test covers char arguments, appending to an existing
 * string and a few limits.
 */
#include "base/fmt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace base {
namespace {

using namespace std::string_literals;

constexpr double kInf = std::numeric_limits<double>::infinity();
// NaN is unequal even to itself, so the cases below compare its printed text.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Checks printed by tests/oracle/fmt_cases.go (Go 1.19's fmt.Sprintf).
TEST(Fmt, AgreesWithGo) {
  // The s suffix makes these std::string values, whose length is stored rather than found by a
  // terminator. Bytes outside ASCII are written as octal escapes, which end after three digits,
  // where a hex escape would run on into following hex digits.
  EXPECT_EQ(sprintf("plain"s), "plain"s);
  EXPECT_EQ(sprintf("100%%"s), "100%"s);
  EXPECT_EQ(sprintf("%s|%v"s, "x"s, "y"s), "x|y"s);
  EXPECT_EQ(sprintf("%q"s, "a\"b\012"s), "\"a\\\"b\\n\""s);
  // With '#', %q prefers backquotes. Text that itself holds a backquote falls back to double
  // quotes, while a tab may stay raw.
  EXPECT_EQ(sprintf("%#q"s, "a\"b"s), "`a\"b`"s);
  EXPECT_EQ(sprintf("%#q"s, "a`b"s), "\"a`b\""s);
  EXPECT_EQ(sprintf("%#q"s, "tab\011x"s), "`tab\011x`"s);
  EXPECT_EQ(sprintf("%+q"s, "h\303\251llo"s), "\"h\\u00e9llo\""s);
  EXPECT_EQ(sprintf("%x"s, "hi"s), "6869"s);
  EXPECT_EQ(sprintf("%X"s, "\377\001"s), "FF01"s);
  EXPECT_EQ(sprintf("% x"s, "abc"s), "61 62 63"s);
  EXPECT_EQ(sprintf("%#x"s, "ab"s), "0x6162"s);
  EXPECT_EQ(sprintf("% #x"s, "ab"s), "0x61 0x62"s);
  EXPECT_EQ(sprintf("[%5s]"s, "ab"s), "[   ab]"s);
  EXPECT_EQ(sprintf("[%-5s]"s, "ab"s), "[ab   ]"s);
  EXPECT_EQ(sprintf("[%-11s]"s, "func"s), "[func       ]"s);
  // The zero flag pads strings as well as numbers.
  EXPECT_EQ(sprintf("[%05s]"s, "ab"s), "[000ab]"s);
  // Precision and width count runes, not bytes: two runes of this text are the three bytes of
  // "h\303\251". In the next case one three-byte rune is padded to width 5 with four spaces.
  EXPECT_EQ(sprintf("[%.2s]"s, "h\303\251llo"s), "[h\303\251]"s);
  EXPECT_EQ(sprintf("[%5.1s]"s, "\344\270\226\347\225\214"s), "[    \344\270\226]"s);
  EXPECT_EQ(sprintf("[%3s]"s, "\344\270\226\347\225\214"s), "[ \344\270\226\347\225\214]"s);
  EXPECT_EQ(sprintf("[%-4q]"s, "a"s), "[\"a\" ]"s);
  EXPECT_EQ(sprintf("%d"s, 42), "42"s);
  EXPECT_EQ(sprintf("%d"s, -42), "-42"s);
  EXPECT_EQ(sprintf("%5d|%-5d|%05d"s, 42, 42, 42), "   42|42   |00042"s);
  EXPECT_EQ(sprintf("%+d|%+d"s, 5, -5), "+5|-5"s);
  EXPECT_EQ(sprintf("% d|% d"s, 5, -5), " 5|-5"s);
  // The sign counts towards a zero-padded width: "-0042" is five characters.
  EXPECT_EQ(sprintf("%05d"s, -42), "-0042"s);
  EXPECT_EQ(sprintf("%.3d"s, 7), "007"s);
  // Precision 0 with value 0 prints no digits at all.
  EXPECT_EQ(sprintf("%.0d"s, 0), ""s);
  // Precision is applied before width: -7 becomes "-007", then four spaces fill it to 8.
  EXPECT_EQ(sprintf("%8.3d"s, -7), "    -007"s);
  EXPECT_EQ(sprintf("%x|%X|%o|%b"s, 255, 255, 8, 5), "ff|FF|10|101"s);
  EXPECT_EQ(sprintf("%#x|%#X|%#o|%#b"s, 255, 255, 8, 5), "0xff|0XFF|010|0b101"s);
  EXPECT_EQ(sprintf("%x"s, -255), "-ff"s);
  EXPECT_EQ(sprintf("%08x"s, 48879), "0000beef"s);
  // The 0x prefix comes on top of the zero-padded width, so width 8 gives ten characters.
  EXPECT_EQ(sprintf("%#08x"s, 48879), "0x0000beef"s);
  EXPECT_EQ(sprintf("%O"s, 8), "0o10"s);
  // The magnitude of this value is one more than int64_t can hold, so it cannot be printed by
  // negating it as a signed number.
  EXPECT_EQ(sprintf("%d"s, std::numeric_limits<int64_t>::min()), "-9223372036854775808"s);
  EXPECT_EQ(sprintf("%d"s, uint64_t(18446744073709551615ULL)), "18446744073709551615"s);
  EXPECT_EQ(sprintf("%v"s, 7u), "7"s);
  EXPECT_EQ(sprintf("%v"s, uint8_t(200)), "200"s);
  // An invalid rune such as -1 prints as U+FFFD, the bytes \357\277\275.
  EXPECT_EQ(sprintf("%c|%c|%c"s, Rune{65}, Rune{19990}, Rune{-1}), "A|\344\270\226|\357\277\275"s);
  EXPECT_EQ(sprintf("%q|%q|%q"s, Rune{120}, Rune{39}, Rune{10}), "'x'|'\\''|'\\n'"s);
  EXPECT_EQ(sprintf("%+q"s, Rune{19990}), "'\\u4e16'"s);
  EXPECT_EQ(sprintf("%U|%#U|%U"s, Rune{65}, Rune{19990}, Rune{128512}), "U+0041|U+4E16 '\344\270\226'|U+1F600"s);
  EXPECT_EQ(sprintf("%d|%v"s, Rune{65}, Rune{65}), "65|65"s);
  EXPECT_EQ(sprintf("%q"s, 65), "'A'"s);
  EXPECT_EQ(sprintf("%t|%v"s, true, false), "true|false"s);
  EXPECT_EQ(sprintf("%5t|"s, true), " true|"s);
  // %v prints the shortest digits that read back to the same value. It changes to exponent form at
  // 1e+06 and above and below 0.0001, so 100000 and 0.0001 are still written out in the cases that
  // follow.
  EXPECT_EQ(sprintf("%v|%v|%v|%v"s, double(1), double(0.1), double(1e+06), double(1.23456789e+08)), "1|0.1|1e+06|1.23456789e+08"s);
  EXPECT_EQ(sprintf("%v|%v|%v"s, double(1e+20), double(1e+21), double(1e-05)), "1e+20|1e+21|1e-05"s);
  EXPECT_EQ(sprintf("%v|%v"s, double(0.0001), double(1.5e+300)), "0.0001|1.5e+300"s);
  // Shortest digits are chosen at float precision. Widened to double first, 0.1f would print as
  // 0.10000000149011612.
  EXPECT_EQ(sprintf("%v|%v|%.3f|%T"s, float(0.1), float(1e+07), float(2.5), float(1)), "0.1|1e+07|2.500|float32"s);
  EXPECT_EQ(sprintf("%g|%g|%g"s, double(1e+06), double(100000), double(2.5)), "1e+06|100000|2.5"s);
  EXPECT_EQ(sprintf("%.3g|%.3g"s, double(1234.5678), double(100)), "1.23e+03|100"s);
  // 2.5 lies exactly halfway and rounds to the even digit, giving 2.
  EXPECT_EQ(sprintf("%f|%.2f|%.0f"s, double(3.14159), double(3.14159), double(2.5)), "3.141590|3.14|2"s);
  EXPECT_EQ(sprintf("%e|%.2E"s, double(1234.5678), double(0.000123)), "1.234568e+03|1.23E-04"s);
  // The lowest finite double has 309 digits before the point. With 300 after it, the sign and the
  // point, the result is 611 characters, which a small fixed buffer would not hold.
  EXPECT_EQ(sprintf("%.300f"s, double(-1.7976931348623157e+308)), "-179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878171540458953514382464234321326889464182768467546703537516986049910576551282076245490090389328944075868508455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368.000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"s);
  EXPECT_EQ(sprintf("%.2v|%8.3v|%.0v"s, double(3.14159), double(1234.5678), double(2.5)), "3.1|1.23e+03|2"s);
  EXPECT_EQ(sprintf("%v|%.1e|%G"s, double(5e-324), double(0), double(1e-10)), "5e-324|0.0e+00|1E-10"s);
  EXPECT_EQ(sprintf("%8.3f|%-8.3f|%08.3f|%+.1f"s, double(3.14159), double(3.14159), double(-3.14159), double(2)), "   3.142|3.142   |-003.142|+2.0"s);
  EXPECT_EQ(sprintf("%v|%v|%v|%f"s, kInf, -kInf, kNaN, kInf), "+Inf|-Inf|NaN|+Inf"s);
  EXPECT_EQ(sprintf("%+v|%5.1f"s, kNaN, -kInf), "NaN| -Inf"s);
  // Infinity is padded with spaces even under the zero flag, since zeros in front of "Inf" would
  // make no number.
  EXPECT_EQ(sprintf("% f|%06.1f|%-6v|"s, kInf, kInf, kNaN), " Inf|  +Inf|NaN   |"s);
  EXPECT_EQ(sprintf("%v|%v|%v"s, double(1.234567e+06), double(0), double(5e-324)), "1.234567e+06|0|5e-324"s);
  EXPECT_EQ(sprintf("%T|%T|%T|%T|%T"s, "s"s, 1, true, double(2.5), Rune{120}), "string|int|bool|float64|int32"s);
  EXPECT_EQ(sprintf("%T|%T"s, int64_t(1LL), 1u), "int64|uint"s);
  // A verb that does not suit its argument yields %!verb(type=value) in the output instead of an
  // error to the caller.
  EXPECT_EQ(sprintf("%d"s, "x"s), "%!d(string=x)"s);
  EXPECT_EQ(sprintf("%s"s, 5), "%!s(int=5)"s);
  EXPECT_EQ(sprintf("%t"s, 1), "%!t(int=1)"s);
  EXPECT_EQ(sprintf("%z"s, "x"s), "%!z(string=x)"s);
  EXPECT_EQ(sprintf("%x"s, true), "%!x(bool=true)"s);
  EXPECT_EQ(sprintf("%d"s, double(1.5)), "%!d(float64=1.5)"s);
  // Too few arguments mark the verb as MISSING; too many are listed at the end as EXTRA with their
  // types.
  EXPECT_EQ(sprintf("%d %d"s, 1), "1 %!d(MISSING)"s);
  EXPECT_EQ(sprintf("%d"s, 1, "x"s, 2), "1%!(EXTRA string=x, int=2)"s);
  EXPECT_EQ(sprintf("%"s), "%!(NOVERB)"s);
  EXPECT_EQ(sprintf("%-"s), "%!(NOVERB)"s);
  EXPECT_EQ(sprintf("%v|%s"s, nullptr, nullptr), "<nil>|%!s(<nil>)"s);
  EXPECT_EQ(sprintf("%*d|%-*d|%.*f"s, 5, 42, 4, 7, 2, double(3.14159)), "   42|7   |3.14"s);
  // A width that is not an integer still uses up its argument, so the 5 goes to %d.
  EXPECT_EQ(sprintf("%*d"s, "x"s, 5), "%!(BADWIDTH)5"s);
  // A negative star precision is rejected, while the negative star width in the next case means
  // left-align: -4 gives "5" and three spaces.
  EXPECT_EQ(sprintf("%.*d"s, -1, 5), "%!(BADPREC)5"s);
  EXPECT_EQ(sprintf("%*d"s, -4, 5), "5   "s);
  // An oversized width ends the formatting there: the "d]" is dropped, and the 1 is left over as
  // EXTRA.
  EXPECT_EQ(sprintf("[%99999999999d]"s, 1), "[%!(NOVERB)%!(EXTRA int=1)"s);
  EXPECT_EQ(sprintf("%!"s, 1), "%!!(int=1)"s);
  EXPECT_EQ(sprintf("%#v|%#v|%#v|%#v|%#v"s, "a\"b"s, 42, 255u, true, Rune{120}), "\"a\\\"b\"|42|0xff|true|120"s);
  EXPECT_EQ(sprintf("%#v|%#v"s, nullptr, uint64_t(0ULL)), "<nil>|0x0"s);
  // The verb is applied to each element, with spaces between and brackets around the list.
  EXPECT_EQ(sprintf("%v|%s|%q|%d|%x"s, std::vector<std::string>{"a"s, "b c"s}, std::vector<std::string>{"x"s}, std::vector<std::string>{"a"s, "\012"s}, std::vector<int>{1, -2}, std::vector<int>{255, 16}), "[a b c]|[x]|[\"a\" \"\\n\"]|[1 -2]|[ff 10]"s);
  EXPECT_EQ(sprintf("%#v|%#v|%T|%T"s, std::vector<std::string>{"a"s, "b"s}, std::vector<int>{1}, std::vector<std::string>{}, std::vector<int>{3}), "[]string{\"a\", \"b\"}|[]int{1}|[]string|[]int"s);
  // Width applies to each element too, not to the list as a whole, and so does the mismatch
  // marker.
  EXPECT_EQ(sprintf("%v|%5d|%s"s, std::vector<std::string>{}, std::vector<int>{1, 22}, std::vector<int>{7}), "[]|[    1    22]|[%!s(int=7)]"s);
  // A verb may be a multi-byte rune, which the marker has to repeat whole.
  EXPECT_EQ(sprintf("%\303\244"s, 1), "%!\303\244(int=1)"s);
}

// An object with the full set of hooks: toString() feeds %v, %s and %q, typeName() feeds %T, and
// goString() feeds %#v. For the name x, %#v gives &ast.Ident{Name:"x"}.
struct Node {
  std::string name;
  std::string toString() const { return name; }
  std::string typeName() const { return "*ast.Ident"; }
  std::string goString() const { return "&ast.Ident{Name:" + quote() + "}"; }
  std::string quote() const { return "\"" + name + "\""; }
};

// Has toString() alone, so %#v falls back to that text and %T has no name to give and prints "?".
struct Plain {
  std::string toString() const { return "plain"; }
};

TEST(Fmt, ObjectsAndErrors) {
  Node n{"x"};
  const Node* p = &n;
  // A null object pointer prints as <nil>, for %T as well, so no member function may be called on
  // it.
  const Node* nil = nullptr;
  EXPECT_EQ(sprintf("%v|%s|%q|%-4v|", n, p, n, n), "x|x|\"x\"|x   |");
  EXPECT_EQ(sprintf("%T|%T", n, p), "*ast.Ident|*ast.Ident");
  EXPECT_EQ(sprintf("%#v", p), "&ast.Ident{Name:\"x\"}");
  EXPECT_EQ(sprintf("%v|%T", nil, nil), "<nil>|<nil>");
  std::vector<const Node*> nodes = {&n, nil};
  // The element type name comes from Node even though one element is null.
  EXPECT_EQ(sprintf("%v|%T|%#v", nodes, nodes, nodes), "[x <nil>]|[]*ast.Ident|[]*ast.Ident{&ast.Ident{Name:\"x\"}, <nil>}");
  EXPECT_EQ(sprintf("%d", n), "%!d(*ast.Ident=x)");
  EXPECT_EQ(sprintf("%v|%#v|%T", Plain{}, Plain{}, Plain{}), "plain|plain|?");

  Error e("open x: no such file or directory");
  EXPECT_EQ(sprintf("%v", e), "open x: no such file or directory");
  EXPECT_EQ(sprintf("read: %s.", e), "read: open x: no such file or directory.");
}

TEST(Fmt, CharsAppendAndPrint) {
  EXPECT_EQ(sprintf("%c%c|%d|%q", 'o', 'k', 'A', 'a'), "ok|65|'a'");
  std::string out = "head:";
  // appendf keeps what the string already holds and adds to its end.
  appendf(out, " %d-%s", 1, "x");
  appendf(out, "%s", "!");
  EXPECT_EQ(out, "head: 1-x!");

  // Appending a string to itself must not read moved memory.
  std::string self = "abcdefghijklmnop";
  // The result needs 16 + 16 + 1 + 3 = 36 characters. If the string grew while being written, the
  // view into its old buffer would dangle, as would a reference to its old contents.
  appendf(self, "%s|%s", self, std::string_view(self).substr(2, 3));
  EXPECT_EQ(self, "abcdefghijklmnopabcdefghijklmnop|cde");

  EXPECT_EQ(sprint("a", 1, 2, "b", "c", true), "a1 2bctrue");  // spaces only between non-strings
  EXPECT_EQ(sprint(), "");
  EXPECT_EQ(sprintln("a", 1, 2, "b"), "a 1 2 b\n");
  EXPECT_EQ(sprintf("%s", std::string_view("view")), "view");
  // A null C string counts as empty text, unlike nullptr itself, which gives %!s(<nil>).
  EXPECT_EQ(sprintf("%s", static_cast<const char*>(nullptr)), "");
  // 999999 spaces and one digit.
  EXPECT_EQ(sprintf("%1000000d", 1).size(), 1000000u);
}

}  // namespace
}  // namespace base
