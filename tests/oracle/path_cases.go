// Command path_cases prints the C++ table rows of tests/base/path_test.cpp:
// an operation, its arguments and what Go's path and path/filepath answer
// (lists as %q prints a []string, errors as "error: " and their text).
package main

import (
	"fmt"
	"path"
	"path/filepath"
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

func row(op string, result interface{}, args ...string) {
	var res string
	switch v := result.(type) {
	case string:
		res = v
	case []string:
		res = fmt.Sprintf("%q", v)
	case error:
		res = "error: " + v.Error()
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

func orErr(v interface{}, err error) interface{} {
	if err != nil {
		return err
	}
	return v
}

func main() {
	paths := []string{"", ".", "..", "/", "//", "///a//b/", "a/b/c", "a/./b", "a/../b", "a/b/../..", "a/b/../../..",
		"/..", "/../a", "../../a/b/..", "./", "a/", "abc/def.go", "x.tar.gz", "dir.d/file", ".hidden", "a/b.",
		"/a/b/../c/./d/", "a//b", "..a/b..", "a/..b/../c", "/usr/lib/go-1.19/src/"}
	for _, p := range paths {
		row("clean", path.Clean(p), p)
		row("base", path.Base(p), p)
		row("dir", path.Dir(p), p)
		row("ext", path.Ext(p), p)
		d, f := path.Split(p)
		row("split", []string{d, f}, p)
		row("isAbs", path.IsAbs(p), p)
	}
	joins := [][2]string{{"", ""}, {"a", ""}, {"", "b"}, {"a", "b"}, {"a/", "/b"}, {"/", "a"}, {"a", "../b"}, {"a", ".."}, {"..", ".."}, {"/a", "/../.."}}
	for _, j := range joins {
		row("join", path.Join(j[0], j[1]), j[0], j[1])
	}
	matches := [][2]string{
		{"abc", "abc"}, {"*", "abc"}, {"*c", "abc"}, {"a*", "a"}, {"a*", "abc"}, {"a*", "ab/c"},
		{"a*/b", "abc/b"}, {"a*/b", "a/c/b"}, {"a*b*c*d*e*/f", "axbxcxdxe/f"}, {"a*b*c*d*e*/f", "axbxcxdxexxx/f"},
		{"a*b*c*d*e*/f", "axbxcxdxe/xxx/f"}, {"a*b*c*d*e*/f", "axbxcxdxexxx/fff"}, {"a*b?c*x", "abxbbxdbxebxczzx"},
		{"a*b?c*x", "abxbbxdbxebxczzy"}, {"ab[c]", "abc"}, {"ab[b-d]", "abc"}, {"ab[e-g]", "abc"}, {"ab[^c]", "abc"},
		{"ab[^b-d]", "abc"}, {"ab[^e-g]", "abc"}, {"a\\*b", "a*b"}, {"a\\*b", "ab"}, {"a?b", "a☺b"}, {"a[^a]b", "a☺b"},
		{"a???b", "a☺b"}, {"a[^a][^a][^a]b", "a☺b"}, {"[a-ζ]*", "α"}, {"*[a-ζ]", "A"}, {"a?b", "a/b"}, {"a*b", "a/b"},
		{"[\\]a]", "]"}, {"[\\-]", "-"}, {"[x\\-]", "x"}, {"[x\\-]", "-"}, {"[x\\-]", "z"}, {"[\\-x]", "x"},
		{"[]a]", "]"}, {"[-]", "-"}, {"[x-]", "x"}, {"[-x]", "x"}, {"\\", "a"}, {"[a-b-c]", "a"}, {"[", "a"},
		{"[^", "a"}, {"[^bc", "a"}, {"a[", "a"}, {"a[", "ab"}, {"a[", "x"}, {"a/b[", "x"}, {"*x", "xxx"},
		{"", ""}, {"", "a"}, {"*", ""}, {"**", "ab"}, {"a*", "b"}, {"[a", "b"}, {"x*[", "y"},
	}
	for _, m := range matches {
		row("match", orErr(path.Match(m[0], m[1])), m[0], m[1])
		row("filepathMatch", orErr(filepath.Match(m[0], m[1])), m[0], m[1])
	}
	rels := [][2]string{{"a/b", "a/b"}, {"a/b/.", "a/b"}, {"a/b", "a/b/."}, {"./a/b", "a/b"}, {"a/b", "./a/b"},
		{"ab/cd", "ab/cde"}, {"ab/cd", "ab/c"}, {"a/b", "a/b/c/d"}, {"a/b", "a/b/../c"}, {"a/b/../c", "a/b"},
		{"a/b/c", "a/c/d"}, {"a/b", "c/d"}, {"a/b", "a/../c"}, {"a/b/c/d", "a/b"}, {"../a/b", "../a/b/c"},
		{"../../a", "../b"}, {".", "a/b"}, {".", ".."}, {"/a/b", "/a/b"}, {"/", "/a/b"}, {"/a", "/b/c"},
		{"/../../a/b", "/a/b/c"}, {"a", "/a"}, {"/a", "a"}, {"..", "a"}, {"../a", "b"}, {"a/..", "../x"}, {"", "a"}}
	for _, r := range rels {
		row("rel", orErr(filepath.Rel(r[0], r[1])), r[0], r[1])
	}
	for _, l := range []string{"", "a", "a:b", "a::b:", ":", "/usr/share/gocode:/home/x/go"} {
		row("splitList", filepath.SplitList(l), l)
	}
}
