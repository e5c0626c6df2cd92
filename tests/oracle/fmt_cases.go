// Command fmt_cases prints the C++ checks of tests/base/fmt_test.cpp: each
// format and arguments with what Go's fmt.Sprintf makes of them.
package main

import (
	"fmt"
	"math"
	"strconv"
	"strings"
)

// cpp writes s as a C++ std::string literal, non-printing bytes in octal.
func cpp(s string) string {
	var b strings.Builder
	b.WriteByte('"')
	for i := 0; i < len(s); i++ {
		c := s[i]
		switch {
		case c == '"' || c == '\\' || c == '?':
			b.WriteByte('\\')
			b.WriteByte(c)
		case c >= 0x20 && c < 0x7f:
			b.WriteByte(c)
		default:
			fmt.Fprintf(&b, "\\%03o", c)
		}
	}
	b.WriteString(`"s`)
	return b.String()
}

func cppArg(a interface{}) string {
	switch v := a.(type) {
	case string:
		return cpp(v)
	case int:
		return fmt.Sprintf("%d", v)
	case int64:
		if v == math.MinInt64 {
			return "std::numeric_limits<int64_t>::min()"
		}
		return fmt.Sprintf("int64_t(%dLL)", v)
	case uint:
		return fmt.Sprintf("%du", v)
	case uint64:
		return fmt.Sprintf("uint64_t(%dULL)", v)
	case uint8:
		return fmt.Sprintf("uint8_t(%d)", v)
	case bool:
		return fmt.Sprint(v)
	case rune:
		return fmt.Sprintf("Rune{%d}", v)
	case float64:
		switch {
		case math.IsInf(v, 1):
			return "kInf"
		case math.IsInf(v, -1):
			return "-kInf"
		case math.IsNaN(v):
			return "kNaN"
		}
		return "double(" + strconv.FormatFloat(v, 'g', -1, 64) + ")"
	case float32:
		return "float(" + strconv.FormatFloat(float64(v), 'g', -1, 32) + ")"
	case nil:
		return "nullptr"
	case []string:
		var e []string
		for _, x := range v {
			e = append(e, cpp(x))
		}
		return "std::vector<std::string>{" + strings.Join(e, ", ") + "}"
	case []int:
		var e []string
		for _, x := range v {
			e = append(e, fmt.Sprint(x))
		}
		return "std::vector<int>{" + strings.Join(e, ", ") + "}"
	}
	panic(fmt.Sprintf("no C++ form for %T", a))
}

type c struct {
	format string
	args   []interface{}
}

func a(x ...interface{}) []interface{} { return x }

var cases = []c{
	{"plain", nil}, {"100%%", nil}, {"%s|%v", a("x", "y")}, {"%q", a("a\"b\n")},
	{"%#q", a("a\"b")}, {"%#q", a("a`b")}, {"%#q", a("tab\tx")}, {"%+q", a("héllo")},
	{"%x", a("hi")}, {"%X", a("\xff\x01")}, {"% x", a("abc")}, {"%#x", a("ab")}, {"% #x", a("ab")},
	{"[%5s]", a("ab")}, {"[%-5s]", a("ab")}, {"[%-11s]", a("func")}, {"[%05s]", a("ab")},
	{"[%.2s]", a("héllo")}, {"[%5.1s]", a("世界")}, {"[%3s]", a("世界")}, {"[%-4q]", a("a")},
	{"%d", a(42)}, {"%d", a(-42)}, {"%5d|%-5d|%05d", a(42, 42, 42)}, {"%+d|%+d", a(5, -5)},
	{"% d|% d", a(5, -5)}, {"%05d", a(-42)}, {"%.3d", a(7)}, {"%.0d", a(0)}, {"%8.3d", a(-7)},
	{"%x|%X|%o|%b", a(255, 255, 8, 5)}, {"%#x|%#X|%#o|%#b", a(255, 255, 8, 5)}, {"%x", a(-255)},
	{"%08x", a(48879)}, {"%#08x", a(48879)}, {"%O", a(8)},
	{"%d", a(int64(-9223372036854775808))}, {"%d", a(uint64(18446744073709551615))},
	{"%v", a(uint(7))}, {"%v", a(uint8(200))},
	{"%c|%c|%c", a('A', '世', rune(-1))}, {"%q|%q|%q", a('x', '\'', '\n')}, {"%+q", a('世')},
	{"%U|%#U|%U", a('A', '世', rune(0x1F600))}, {"%d|%v", a('A', 'A')}, {"%q", a(65)},
	{"%t|%v", a(true, false)}, {"%5t|", a(true)},
	{"%v|%v|%v|%v", a(1.0, 0.1, 1e6, 123456789.0)}, {"%v|%v|%v", a(1e20, 1e21, 1e-5)},
	{"%v|%v", a(0.0001, 1.5e300)}, {"%v|%v|%.3f|%T", a(float32(0.1), float32(1e7), float32(2.5), float32(1))}, {"%g|%g|%g", a(1e6, 100000.0, 2.5)}, {"%.3g|%.3g", a(1234.5678, 100.0)},
	{"%f|%.2f|%.0f", a(3.14159, 3.14159, 2.5)}, {"%e|%.2E", a(1234.5678, 0.000123)}, {"%.300f", a(-1.7976931348623157e308)}, {"%.2v|%8.3v|%.0v", a(3.14159, 1234.5678, 2.5)}, {"%v|%.1e|%G", a(5e-324, 0.0, 1e-10)},
	{"%8.3f|%-8.3f|%08.3f|%+.1f", a(3.14159, 3.14159, -3.14159, 2.0)},
	{"%v|%v|%v|%f", a(math.Inf(1), math.Inf(-1), math.NaN(), math.Inf(1))}, {"%+v|%5.1f", a(math.NaN(), math.Inf(-1))},
	{"% f|%06.1f|%-6v|", a(math.Inf(1), math.Inf(1), math.NaN())}, {"%v|%v|%v", a(1234567.0, -0.0, 5e-324)},
	{"%T|%T|%T|%T|%T", a("s", 1, true, 2.5, 'x')}, {"%T|%T", a(int64(1), uint(1))},
	{"%d", a("x")}, {"%s", a(5)}, {"%t", a(1)}, {"%z", a("x")}, {"%x", a(true)}, {"%d", a(1.5)},
	{"%d %d", a(1)}, {"%d", a(1, "x", 2)}, {"%", nil}, {"%-", nil}, {"%v|%s", a(nil, nil)},
	{"%*d|%-*d|%.*f", a(5, 42, 4, 7, 2, 3.14159)}, {"%*d", a("x", 5)}, {"%.*d", a(-1, 5)}, {"%*d", a(-4, 5)},
	{"[%99999999999d]", a(1)}, {"%!", a(1)},
	{"%#v|%#v|%#v|%#v|%#v", a("a\"b", 42, uint(255), true, 'x')}, {"%#v|%#v", a(nil, uint64(0))},
	{"%v|%s|%q|%d|%x", a([]string{"a", "b c"}, []string{"x"}, []string{"a", "\n"}, []int{1, -2}, []int{255, 16})},
	{"%#v|%#v|%T|%T", a([]string{"a", "b"}, []int{1}, []string{}, []int{3})}, {"%v|%5d|%s", a([]string{}, []int{1, 22}, []int{7})}, {"%ä", a(1)},
}

func main() {
	for _, k := range cases {
		var args []string
		args = append(args, cpp(k.format))
		for _, x := range k.args {
			args = append(args, cppArg(x))
		}
		fmt.Printf("  EXPECT_EQ(sprintf(%s), %s);\n", strings.Join(args, ", "), cpp(fmt.Sprintf(k.format, k.args...)))
	}
}
