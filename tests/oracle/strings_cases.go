// Command strings_cases prints the C++ table rows of
// tests/base/strings_test.cpp: an operation, its arguments and what Go's
// strings package answers (lists as %q prints a []string).
package main

import (
	"fmt"
	"strconv"
	"strings"
	"unicode"
	"unicode/utf8"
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

func capitalize(s string) string {
	if s == "" {
		return s
	}
	r, n := utf8.DecodeRuneInString(s)
	if r == utf8.RuneError && n == 1 {
		return s
	}
	return string(unicode.ToTitle(r)) + s[n:]
}

func row(op string, result interface{}, args ...string) {
	var res string
	switch v := result.(type) {
	case string:
		res = v
	case []string:
		res = fmt.Sprintf("%q", v)
	default:
		res = fmt.Sprint(v)
	}
	fmt.Printf("      {%q, {", op)
	for i, a := range args {
		if i > 0 {
			fmt.Print(", ")
		}
		fmt.Print(cpp(a))
	}
	fmt.Printf("}, %s},\n", cpp(res))
}

func main() {
	for _, s := range []string{"", "  a b  ", "\t\n\v\f\r x \u0085\u00a0", "\u3000世界\u2028", "\xffa\xff", "   ", "a"} {
		row("trimSpace", strings.TrimSpace(s), s)
		row("fields", strings.Fields(s), s)
	}
	for _, c := range [][2]string{{"xxhixx", "x"}, {"abcba", "ab"}, {"", "x"}, {"aaa", ""}, {"é世é", "é"}, {"\xffa\xff", "\xff"}} {
		row("trim", strings.Trim(c[0], c[1]), c[0], c[1])
		row("trimLeft", strings.TrimLeft(c[0], c[1]), c[0], c[1])
		row("trimRight", strings.TrimRight(c[0], c[1]), c[0], c[1])
	}
	for _, c := range [][2]string{{"a,b,c", ","}, {"", ","}, {"abc", ""}, {"a世\xffb", ""}, {",a,,", ","}, {"a--b--", "--"}, {"abc", "abcd"}, {"", ""}} {
		row("split", strings.Split(c[0], c[1]), c[0], c[1])
		row("splitAfter", strings.SplitAfter(c[0], c[1]), c[0], c[1])
		for _, n := range []int{-1, 0, 1, 2} {
			row("splitN", strings.SplitN(c[0], c[1], n), c[0], c[1], strconv.Itoa(n))
		}
		row("index", strings.Index(c[0], c[1]), c[0], c[1])
		row("lastIndex", strings.LastIndex(c[0], c[1]), c[0], c[1])
		row("count", strings.Count(c[0], c[1]), c[0], c[1])
		row("indexAny", strings.IndexAny(c[0], c[1]), c[0], c[1])
		row("lastIndexAny", strings.LastIndexAny(c[0], c[1]), c[0], c[1])
	}
	for _, s := range []string{"", "Hello, World", "ÀÉÎõü", "ǅungla", "ß", "İstanbul ıi", "\xffA", "ΣΑΣ", "ｆｕｌｌ"} {
		row("toLower", strings.ToLower(s), s)
		row("toUpper", strings.ToUpper(s), s)
		row("toTitle", strings.ToTitle(s), s)
		row("capitalize", capitalize(s), s)
	}
	row("capitalize", capitalize("ǆx"), "ǆx")
	row("capitalize", capitalize("hello world"), "hello world")
	for _, c := range [][2]string{{"Go", "GO"}, {"go", "goo"}, {"k", "\u212a"}, {"ǅ", "ǆ"}, {"σ", "ς"}, {"ß", "SS"},
		{"", ""}, {"a", ""}, {"\xff", "\xff"}, {"\xff", "\ufffd"}, {"@", "`"}, {"résumé", "RÉSUMÉ"}} {
		row("equalFold", strings.EqualFold(c[0], c[1]), c[0], c[1])
	}
	for _, c := range [][3]string{{"aaaa", "a", "b"}, {"abc", "", "-"}, {"", "", "x"}, {"世界", "", "|"}, {"banana", "ana", "o"}, {"xyz", "q", "r"}} {
		row("replaceAll", strings.ReplaceAll(c[0], c[1], c[2]), c[0], c[1], c[2])
		for _, n := range []int{0, 1, 2} {
			row("replace", strings.Replace(c[0], c[1], c[2], n), c[0], c[1], c[2], strconv.Itoa(n))
		}
	}
	for _, c := range [][2]string{{"a世b", "世"}, {"a\xffb", "\ufffd"}, {"abc", "d"}} {
		r, _ := utf8.DecodeRuneInString(c[1])
		row("indexRune", strings.IndexRune(c[0], r), c[0], c[1])
	}
}
