// Prints go/doc's grouping of the declarations of each package in the
// directories named on the command line (all declarations, no comments),
// in the summary form of tests/corpus/astview_docmodel_test.cpp:
//
//	package DIR NAME
//	const A B        (one line per value declaration: its names)
//	var x
//	func F
//	type T
//	  const ...
//	  func NewT      (factories)
//	  method M
//
// Usage: go run main.go dir...
package main

import (
	"bufio"
	"fmt"
	"go/ast"
	"go/doc"
	"go/parser"
	"go/token"
	"os"
	"sort"
	"strings"
)

func values(w *bufio.Writer, indent string, list []*doc.Value) {
	for _, v := range list {
		var names []string
		for _, s := range v.Decl.Specs {
			for _, n := range s.(*ast.ValueSpec).Names {
				names = append(names, n.Name)
			}
		}
		fmt.Fprintf(w, "%s%s %s\n", indent, v.Decl.Tok, strings.Join(names, " "))
	}
}

func funcs(w *bufio.Writer, indent, word string, list []*doc.Func) {
	for _, f := range list {
		if f.Level > 0 {
			continue // promoted from an embedded type
		}
		kind := word
		if word == "func" && f.Recv != "" {
			kind = "method"
		}
		fmt.Fprintf(w, "%s%s %s\n", indent, kind, f.Name)
	}
}

func main() {
	w := bufio.NewWriter(os.Stdout)
	defer w.Flush()
	for _, dir := range os.Args[1:] {
		fset := token.NewFileSet()
		pkgs, err := parser.ParseDir(fset, dir, nil, 0)
		if err != nil {
			fmt.Fprintf(w, "error %s\n", dir)
			continue
		}
		var names []string
		for name := range pkgs {
			names = append(names, name)
		}
		sort.Strings(names)
		for _, name := range names {
			d := doc.New(pkgs[name], name, doc.AllDecls)
			fmt.Fprintf(w, "package %s %s\n", dir, name)
			values(w, "", d.Consts)
			values(w, "", d.Vars)
			funcs(w, "", "func", d.Funcs)
			for _, t := range d.Types {
				fmt.Fprintf(w, "type %s\n", t.Name)
				values(w, "  ", t.Consts)
				values(w, "  ", t.Vars)
				funcs(w, "  ", "func", t.Funcs)
				funcs(w, "  ", "method", t.Methods)
			}
		}
	}
}
