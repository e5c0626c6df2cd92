// Command tmpl runs Go's text/template and html/template over the cases of
// a table and prints what they produce, as the recorded expectations of
// the tmpl unit tests.
//
// Usage: go run . cases.txt > expected.txt
//
// A case line is: name, data, flags and the quoted template, separated by
// single blanks. flags is
// "-" or a ";"-separated list of: html, funcs, delims=L,R, missingkey=X,
// exec=NAME (ExecuteTemplate), parse=QUOTED (a second text parsed first).
// An output line is: name TAB quoted-output TAB quoted-error.
package main

import (
	"bufio"
	"errors"
	"fmt"
	htmltemplate "html/template"
	"io"
	"os"
	"regexp"
	"strconv"
	"strings"
	texttemplate "text/template"
	"unicode"
	"unicode/utf8"
)

type Command struct {
	Run       bool
	UsageLine string
	Short     string
	Long      string
}

func (c *Command) Name() string {
	name := c.UsageLine
	if i := strings.Index(name, " "); i >= 0 {
		name = name[:i]
	}
	return name
}

func (c *Command) Runnable() bool { return c.Run }

type T struct {
	A     int
	B     string
	C     []int
	D     *T
	E     map[string]int
	L     []string
	Z     float64
	N     *T
	Empty []int
	Yes   bool
	Err   error
}

func (t T) M() string            { return "method" }
func (t T) Join(a, b string) string { return a + "+" + b }
func (t T) Fail() (string, error) { return "", errors.New("boom") }

type DirEntry struct {
	Depth    int
	Height   int
	Path     string
	Name     string
	Synopsis string
}

type DirList struct {
	MaxHeight int
	List      []DirEntry
}

type Info struct {
	Find string
	Best *DirEntry
	Dirs *DirList
}

func data(name string) any {
	switch name {
	case "nil":
		return nil
	case "m":
		return map[string]any{
			"a": 1, "b": "two", "c": []any{1, 2, 3}, "d": map[string]any{"x": "y", "n": 7},
			"t": true, "f": false, "z": 0, "s": "", "html": `<b>"x"&'y'</b>`, "fl": 1.5,
			"nilv": nil, "list": []any{"x", "y", "z"}, "big": 1234567.0, "small": 0.0001, "neg": -3,
			"url": "http://x.org/a b?q=1&r=é", "js": "it's \"q\" </script> \u2028", "empty": []any{},
			"words": []any{"alpha", "beta"}, "space": "  padded\t\n",
		}
	case "t":
		d := &T{A: 2, B: "inner"}
		return T{A: 1, B: "bee", C: []int{4, 5, 6}, D: d, E: map[string]int{"k": 9, "a": 1},
			L: []string{"p", "q"}, Z: 2.5, Yes: true, Err: errors.New("an error")}
	case "cmds":
		return []*Command{
			{Run: true, UsageLine: "version", Short: "print korvana_stub version", Long: "Version prints the korvana_stub version.\n"},
			{Run: true, UsageLine: "astview [-stdin] files...", Short: "print go files astview", Long: "\n  Astview prints.\n\n"},
			{Run: false, UsageLine: "documentation", Short: "", Long: "Docs.\n"},
			{Run: true, UsageLine: "averyveryverylongname x", Short: "long one", Long: "Long."},
		}
	case "dirs":
		return Info{Find: "http", Best: &DirEntry{0, 2, "net/http", "http", "Package http <provides>."},
			Dirs: &DirList{MaxHeight: 2, List: []DirEntry{
				{0, 2, "net", "net", "Package net & more."},
				{1, 1, "net/http/cgi", "cgi", ""},
			}}}
	case "nodirs":
		return Info{Find: "zzz"}
	case "safe":
		return map[string]any{
			"html": htmltemplate.HTML(`<b>bold</b>`), "attr": htmltemplate.HTMLAttr(`title="t"`),
			"url": htmltemplate.URL(`javascript:alert(1)`), "js": htmltemplate.JS(`alert("x")`),
			"css": htmltemplate.CSS(`color: red`), "str": `<a href="x">O'Reilly & co</a>`,
			"bad": "javascript:alert(1)", "good": "http://example.com/a b?x=1&y=<2>", "rel": "/path/to x",
			"n": 42, "fl": 1.5, "list": []any{"a", 1, true, nil}, "map": map[string]any{"k": "v<"},
			"neg": -1, "color": "red", "evil": "expression(alert(1))", "mailto": "mailto:a@b.c",
			"q": "a\"b'c", "nl": "line\nnext", "nilv": nil, "b": true,
		}
	}
	panic("unknown data " + name)
}

func funcs() map[string]any {
	return map[string]any{
		"trim": strings.TrimSpace,
		"capitalize": func(s string) string {
			if s == "" {
				return s
			}
			r, n := utf8.DecodeRuneInString(s)
			return string(unicode.ToTitle(r)) + s[n:]
		},
		"repeat": strings.Repeat,
		"fail":   func() (string, error) { return "", errors.New("failed") },
		"pair":   func(a, b any) []any { return []any{a, b} },
		"fn":     func() any { return func() string { return "called" } },
		// Iterator functions, as iter.Seq[int] and iter.Seq2[int, string]
		// are, without naming the package older releases lack.
		"seq": func(n int) func(func(int) bool) {
			return func(yield func(int) bool) {
				for i := 0; i < n; i++ {
					if !yield(i * 10) {
						return
					}
				}
			}
		},
		"seq2": func(n int) func(func(int, string) bool) {
			return func(yield func(int, string) bool) {
				for i := 0; i < n; i++ {
					if !yield(i, string(rune('a'+i))) {
						return
					}
				}
			}
		},
		"seq0": func() func(func() bool) { return func(yield func() bool) { yield() } },
	}
}

type executor interface {
	Execute(io.Writer, any) error
}

func run(mode, flags, text, dataName string) (string, error) {
	var out strings.Builder
	var delimL, delimR, missing, execName string
	var pre []string
	useFuncs := false
	for _, f := range strings.Split(flags, ";") {
		switch {
		case f == "-" || f == "" || f == "html":
		case f == "funcs":
			useFuncs = true
		case strings.HasPrefix(f, "delims="):
			d := strings.SplitN(strings.TrimPrefix(f, "delims="), ",", 2)
			delimL, delimR = d[0], d[1]
		case strings.HasPrefix(f, "missingkey="):
			missing = f
		case strings.HasPrefix(f, "exec="):
			execName = strings.TrimPrefix(f, "exec=")
		case strings.HasPrefix(f, "parse="):
			s, err := strconv.Unquote(strings.TrimPrefix(f, "parse="))
			if err != nil {
				panic(err)
			}
			pre = append(pre, s)
		default:
			panic("bad flag " + f)
		}
	}
	d := data(dataName)
	if mode == "html" {
		t := htmltemplate.New("top")
		if useFuncs {
			t.Funcs(funcs())
		}
		t.Delims(delimL, delimR)
		if missing != "" {
			t.Option(missing)
		}
		for _, p := range pre {
			if _, err := t.Parse(p); err != nil {
				return "", err
			}
		}
		if _, err := t.Parse(text); err != nil {
			return "", err
		}
		var err error
		if execName != "" {
			err = t.ExecuteTemplate(&out, execName, d)
		} else {
			err = t.Execute(&out, d)
		}
		return out.String(), err
	}
	t := texttemplate.New("top")
	if useFuncs {
		t.Funcs(funcs())
	}
	t.Delims(delimL, delimR)
	if missing != "" {
		t.Option(missing)
	}
	for _, p := range pre {
		if _, err := t.Parse(p); err != nil {
			return "", err
		}
	}
	if _, err := t.Parse(text); err != nil {
		return "", err
	}
	var err error
	if execName != "" {
		err = t.ExecuteTemplate(&out, execName, d)
	} else {
		err = t.Execute(&out, d)
	}
	return out.String(), err
}

// Errors print a function value as its address, which changes from build
// to build; the recording writes 0x1 for it, as the engines print one.
var funcAddress = regexp.MustCompile(`(iterate over |can't use )0x[0-9a-f]+`)

func main() {
	f, err := os.Open(os.Args[1])
	if err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(1)
	}
	sc := bufio.NewScanner(f)
	sc.Buffer(make([]byte, 1<<20), 1<<20)
	w := bufio.NewWriter(os.Stdout)
	defer w.Flush()
	for sc.Scan() {
		line := sc.Text()
		if line == "" || strings.HasPrefix(line, "#") {
			continue
		}
		parts := strings.SplitN(line, " ", 4)
		if len(parts) != 4 {
			panic("bad case line: " + line)
		}
		text, err := strconv.Unquote(parts[3])
		if err != nil {
			panic("bad template in " + parts[0])
		}
		mode := "text"
		for _, fl := range strings.Split(parts[2], ";") {
			if fl == "html" {
				mode = "html"
			}
		}
		out, err := run(mode, parts[2], text, parts[1])
		msg := ""
		if err != nil {
			msg = funcAddress.ReplaceAllString(err.Error(), "${1}0x1")
		}
		fmt.Fprintf(w, "%s\t%q\t%q\n", parts[0], out, msg)
	}
}
