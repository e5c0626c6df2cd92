// Oracle for the type checker tests: checks packages with the standard
// library's go/types (dependencies from source without function bodies, as
// go/importer's "source" importer does) and prints, in the format of
// tests/corpus/types_driver, either the errors or (-dump) the definitions,
// uses and selections with positions and object text forms.
//
// The text forms are brought to the forms the type query prints: the empty
// interface is written interface{} where go/types 1.19 writes any, and the
// predeclared basic type names print as "type int int".
//
// Usage: go run main.go [-dump] [-lang go1.N] [-tests|-xtests] package...
// (built in GOPATH mode, GO111MODULE=off: it imports ../modimport)
//
// A package is an import path or an absolute directory; -lang sets the
// package's language version (types.Config.GoVersion); -failing prints
// only "failing PATH" for each package with errors; -modules locates the
// packages (import paths) by one go list run in the working directory's
// module, in place of go/build's run per import.
//
//	go run main.go -src file.go   (first error of one file, as file:line:col)
//	go run main.go -mset file.go  (method sets of the file's types T and *T)
//
// Aliases are types of their own (the default of go/types since Go 1.23),
// whichever mode the oracle is built in.
//
//go:debug gotypesalias=1
package main

import (
	"flag"
	"fmt"
	"go/ast"
	"go/build"
	"go/importer"
	"go/parser"
	"go/token"
	"go/types"
	"os"
	"path/filepath"
	"regexp"
	"sort"
	"strings"

	"../modimport"
)

var anyWord = regexp.MustCompile(`\bany\b`)

// inQuotes reports whether the end of s lies inside a double-quoted string.
func inQuotes(s string) bool {
	in := false
	for i := 0; i < len(s); i++ {
		switch {
		case s[i] == '\\' && in:
			i++
		case s[i] == '"':
			in = !in
		}
	}
	return in
}

// noAny writes the empty interface as interface{} where go/types 1.19
// writes any: only where a type can end (not a name such as "any bool",
// not inside a quoted tag).
func noAny(s string) string {
	var b strings.Builder
	last := 0
	for _, m := range anyWord.FindAllStringIndex(s, -1) {
		end := m[1]
		if inQuotes(s[:m[0]]) {
			continue
		}
		if end < len(s) && !strings.ContainsRune(",)]};|\n", rune(s[end])) && !strings.HasPrefix(s[end:], " =") && !strings.HasPrefix(s[end:], " \"") {
			continue
		}
		b.WriteString(s[last:m[0]])
		b.WriteString("interface{}")
		last = end
	}
	b.WriteString(s[last:])
	return b.String()
}

func objString(obj types.Object) string {
	s := types.ObjectString(obj, nil)
	if tn, ok := obj.(*types.TypeName); ok && (tn.Pkg() == nil || tn.Pkg() == types.Unsafe) {
		if b, ok := tn.Type().(*types.Basic); ok {
			name := types.TypeString(b, nil)
			s = "type " + name + " " + name
		}
	}
	if obj == types.Universe.Lookup("any") {
		return s
	}
	if obj.Name() == "any" {
		// A variable called any keeps its name.
		i := strings.Index(s, " any ")
		if i >= 0 {
			return s[:i+5] + noAny(s[i+5:])
		}
	}
	return noAny(s)
}

func posString(fset *token.FileSet, p token.Pos) string {
	if !p.IsValid() {
		return "-"
	}
	pos := fset.Position(p)
	return fmt.Sprintf("%s:%d:%d", pos.Filename, pos.Line, pos.Column)
}

func main() {
	dump := flag.Bool("dump", false, "print definitions, uses and selections")
	src := flag.String("src", "", "check one file (importing from source) and print its first error position")
	tests := flag.Bool("tests", false, "add the in-package test files")
	xtests := flag.Bool("xtests", false, "check the external test package instead")
	lang := flag.String("lang", "", "the package's language version, as go1.N")
	failing := flag.Bool("failing", false, "print only the packages that have errors")
	mset := flag.String("mset", "", "check one file and print the method sets of its package-level types and their pointers")
	modules := flag.Bool("modules", false, "locate the packages by one go list run in the working directory's module")
	flag.Parse()
	fset := token.NewFileSet()
	imp := importer.ForCompiler(fset, "source", nil)
	var mimp *modimport.Importer
	if *modules {
		var err error
		if mimp, err = modimport.New(fset, flag.Args(), *tests || *xtests); err != nil {
			fmt.Fprintln(os.Stderr, err)
			os.Exit(1)
		}
		imp = mimp
	}
	if *mset != "" {
		f, err := parser.ParseFile(fset, *mset, nil, 0)
		if err != nil {
			fmt.Println("syntax", err)
			return
		}
		conf := types.Config{Importer: imp, Error: func(error) {}}
		pkg, _ := conf.Check("p", fset, []*ast.File{f}, nil)
		for _, name := range pkg.Scope().Names() {
			tn, ok := pkg.Scope().Lookup(name).(*types.TypeName)
			if !ok {
				continue
			}
			for _, t := range []types.Type{tn.Type(), types.NewPointer(tn.Type())} {
				ms := types.NewMethodSet(t)
				for i := 0; i < ms.Len(); i++ {
					fmt.Println(noAny(types.TypeString(t, nil) + ": " + ms.At(i).String()))
				}
			}
		}
		return
	}
	if *src != "" {
		f, err := parser.ParseFile(fset, *src, nil, 0)
		if err != nil {
			fmt.Println("syntax", err)
			return
		}
		var first error
		conf := types.Config{Importer: imp, Error: func(err error) {
			if first == nil {
				first = err
			}
		}}
		conf.Check("p", fset, []*ast.File{f}, nil)
		if first != nil {
			te := first.(types.Error)
			fmt.Printf("%s\t%s\n", posString(fset, te.Pos), te.Msg)
		}
		return
	}
	for _, path := range flag.Args() {
		nerr := 0
		report := func(format string, args ...interface{}) {
			nerr++
			if !*failing {
				fmt.Printf(format, args...)
			}
		}
		var bp *build.Package
		var err error
		if mimp != nil {
			if bp = mimp.Find(path); bp == nil {
				err = fmt.Errorf("cannot find package %q", path)
			}
		} else if filepath.IsAbs(path) {
			bp, err = build.Default.ImportDir(path, 0)
		} else {
			bp, err = build.Default.Import(path, "", 0)
		}
		if err != nil {
			report("%s: import error: %v\n", path, err)
			if *failing {
				fmt.Printf("failing %s\n", path)
			}
			continue
		}
		var files []*ast.File
		names := append(append([]string{}, bp.GoFiles...), bp.CgoFiles...)
		importPath := bp.ImportPath
		if importPath == "." || importPath == "" {
			// A directory outside the workspaces: checked under its package name.
			importPath = bp.Name
		}
		if *tests {
			names = append(names, bp.TestGoFiles...)
		}
		if *xtests {
			if len(bp.XTestGoFiles) == 0 {
				fmt.Printf("%s: import error: no external test files in %s\n", path, bp.Dir)
				continue
			}
			names = bp.XTestGoFiles
			importPath += "_test"
		}
		for _, name := range names {
			f, err := parser.ParseFile(fset, bp.Dir+"/"+name, nil, 0)
			if err != nil {
				report("%s: %v\n", path, err)
			}
			if f != nil {
				files = append(files, f)
			}
		}
		info := &types.Info{Defs: map[*ast.Ident]types.Object{}, Uses: map[*ast.Ident]types.Object{}, Selections: map[*ast.SelectorExpr]*types.Selection{}}
		conf := types.Config{Importer: imp, FakeImportC: true, GoVersion: *lang, Error: func(err error) {
			if te, ok := err.(types.Error); ok {
				report("%s: %s\n", posString(fset, te.Pos), te.Msg)
			}
		}}
		conf.Check(importPath, fset, files, info)
		if *failing && nerr > 0 {
			fmt.Printf("failing %s\n", path)
		}
		if !*dump {
			continue
		}
		var lines []string
		for id, obj := range info.Defs {
			if obj != nil {
				lines = append(lines, fmt.Sprintf("def %s %s %s @ %s", posString(fset, id.Pos()), id.Name, objString(obj), posString(fset, obj.Pos())))
			}
		}
		for id, obj := range info.Uses {
			lines = append(lines, fmt.Sprintf("use %s %s %s @ %s", posString(fset, id.Pos()), id.Name, objString(obj), posString(fset, obj.Pos())))
		}
		for e, sel := range info.Selections {
			lines = append(lines, fmt.Sprintf("sel %s %s", posString(fset, e.Sel.Pos()), noAny(sel.String())))
		}
		sort.Strings(lines)
		for _, l := range lines {
			fmt.Println(l)
		}
	}
	os.Exit(0)
}
