// Prints go/ast's CommentGroup.Text for the comment lists of the godoc
// comment-text test, one quoted result per line, so the expected values in
// tests/godoc/comment_text_test.cpp can be regenerated: go run main.go
package main

import (
	"fmt"
	"go/ast"
)

var cases = [][]string{
	{"// hello"},
	{"//hello"},
	{"//  two spaces"},
	{"// a", "//", "//", "// b"},
	{"//", "// a", "//"},
	{"/* block */"},
	{"/*\n  indented\n\n\n  more\n*/"},
	{"// trailing   \t"},
	{"//go:generate stringer", "// doc"},
	{"//line foo.go:1", "// after"},
	{"//export F", "//extern g", "// real"},
	{"//Go:notdirective"},
	{"//go:"},
	{"// go:spaced"},
	{"/*go:block*/"},
	{"//"},
	{"/**/"},
	{"// a\r"},
	{"// x", "/* y\n\n\nz */", "// w"},
	{"//a:b"},
	{"//a1:b2 rest"},
	{"//:x"},
}

func main() {
	for _, c := range cases {
		g := &ast.CommentGroup{}
		for _, t := range c {
			g.List = append(g.List, &ast.Comment{Text: t})
		}
		fmt.Printf("%q\n", g.Text())
	}
}
