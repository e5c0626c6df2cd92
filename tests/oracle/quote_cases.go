// Command quote_cases prints the C++ table rows of tests/base/quote_test.cpp:
// what strconv's quoting and unquoting functions answer for a set of inputs.
package main

import (
	"fmt"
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

var quoteInputs = []string{
	"", "abc", "a\"b\\c'", "\a\b\f\n\r\t\v", "\x00\x01\x1f\x7f",
	"héllo, 世界", "\u00a0\u2028\u3000", "\ufeff", "\U0001F600", "\U000E0001",
	"\xff", "a\xc0\x80b", "\xed\xa0\x80", "\ufffd", "\u0085", "`raw`", "tab\there",
	"\u00ad", "\U0010FFFF",
}

var runeInputs = []rune{'a', '\'', '"', '\\', '\n', 0, 0x7f, 0xa0, 0x4e16, 0x1F600, -1, 0xD800, 0x110000, 0xfeff}

var unquoteInputs = []string{
	`""`, `"abc"`, `"a\"b"`, `"\a\b\f\n\r\t\v\\"`, `"\x41\x4a\xff"`, `"\101\377"`,
	`"\400"`, `"\u4e16\U0001F600"`, `"\uD800"`, `"\U00110000"`, `"\'"`, `'\"'`,
	`'\''`, `'a'`, `'ab'`, `''`, `'世'`, `'\x80'`, `'\u00e9'`, "`a\\b`", "`a\r\nb`",
	"`a`b`", `"a`, `a"`, `"`, ``, `"\q"`, `"\x4"`, `"\x4g"`, `"\12"`, "\"a\nb\"",
	"\"a\"b\"", `"\"`, "\"\xff\"", "'\xff'", `"é"`, `'\377'`, `'\u12'`, `"\U0010ffff"`,
	"'\n'", "\"\\\n\"", `x`, `'`, "`\xff`", "\"\x00\"", "'\x00'", "`\r`", `"\u00e9\xe9"`,
	"'\u12345'", `'\U0001F600'`, `"\0"`, `"\08"`,
}

func main() {
	fmt.Println("// quote rows: input, Quote, QuoteToASCII, QuoteToGraphic, CanBackquote")
	for _, s := range quoteInputs {
		fmt.Printf("      {%s, %s, %s, %s, %v},\n", cpp(s), cpp(strconv.Quote(s)),
			cpp(strconv.QuoteToASCII(s)), cpp(strconv.QuoteToGraphic(s)), strconv.CanBackquote(s))
	}
	fmt.Println("// rune rows: rune, QuoteRune, QuoteRuneToASCII")
	for _, r := range runeInputs {
		fmt.Printf("      {%d, %s, %s},\n", r, cpp(strconv.QuoteRune(r)), cpp(strconv.QuoteRuneToASCII(r)))
	}
	fmt.Println("// unquote rows: input, ok, value")
	for _, s := range unquoteInputs {
		v, err := strconv.Unquote(s)
		fmt.Printf("      {%s, %v, %s},\n", cpp(s), err == nil, cpp(v))
	}
}
