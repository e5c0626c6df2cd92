// Prints every top-level declaration of the files named on the command
// line the way a documentation lookup shows it: function bodies dropped,
// the comments the file's comment map gives the declaration, printed with
// gofmt's settings, each followed by a blank line. A line
// "@@ package shown" comes before each: shown is 1 for a declaration of an
// exported name that a lookup prints whole (not a parenthesised type
// group, whose specs print one by one). Used by tests/cmd/doc_oracle_test.cpp.
package main

import (
	"bytes"
	"fmt"
	"go/ast"
	"go/parser"
	"go/printer"
	"go/token"
	"os"
)

func main() {
	for _, name := range os.Args[1:] {
		fset := token.NewFileSet()
		f, err := parser.ParseFile(fset, name, nil, parser.ParseComments)
		if err != nil {
			fmt.Fprintln(os.Stderr, err)
			os.Exit(1)
		}
		cmap := ast.NewCommentMap(fset, f, f.Comments)
		for _, d := range f.Decls {
			if fd, ok := d.(*ast.FuncDecl); ok {
				fd.Body = nil
			}
			fmt.Printf("@@ %s %d\n", f.Name.Name, shown(d))
			var b bytes.Buffer
			cfg := printer.Config{Mode: printer.UseSpaces | printer.TabIndent, Tabwidth: 8}
			cfg.Fprint(&b, fset, &printer.CommentedNode{Node: d, Comments: cmap.Filter(d).Comments()})
			fmt.Printf("%s\n\n", b.Bytes())
		}
	}
}

func shown(d ast.Decl) int {
	switch d := d.(type) {
	case *ast.FuncDecl:
		if d.Name.IsExported() {
			return 1
		}
	case *ast.GenDecl:
		if d.Tok == token.IMPORT || (d.Tok == token.TYPE && d.Lparen.IsValid()) {
			return 0
		}
		for _, s := range d.Specs {
			switch s := s.(type) {
			case *ast.ValueSpec:
				for _, n := range s.Names {
					if n.IsExported() {
						return 1
					}
				}
			case *ast.TypeSpec:
				if s.Name.IsExported() {
					return 1
				}
			}
		}
	}
	return 0
}
