// Prints a file with go/printer under one of the configurations the
// printer tests check: nocomments, spaces2, spaces4, raw1 (raw format with
// one level of extra indentation).
package main

import (
	"go/parser"
	"go/printer"
	"go/token"
	"os"
)

func main() {
	mode, file := os.Args[1], os.Args[2]
	fset := token.NewFileSet()
	pmode := parser.ParseComments
	if mode == "nocomments" {
		pmode = 0
	}
	f, err := parser.ParseFile(fset, file, nil, pmode)
	if err != nil {
		panic(err)
	}
	cfg := printer.Config{Mode: printer.UseSpaces | printer.TabIndent, Tabwidth: 8}
	switch mode {
	case "spaces2":
		cfg = printer.Config{Mode: printer.UseSpaces, Tabwidth: 2}
	case "spaces4":
		cfg = printer.Config{Mode: printer.UseSpaces, Tabwidth: 4}
	case "raw1":
		cfg = printer.Config{Mode: printer.RawFormat, Tabwidth: 8, Indent: 1}
	}
	if err := cfg.Fprint(os.Stdout, fset, f); err != nil {
		panic(err)
	}
}
