// Aliases as current toolchains check them, whatever release the go
// command assumes for a program built outside a module.
//go:debug gotypesalias=1

// Oracle of the check command: parses each package directory's files with
// go/parser (every error) and checks them with go/types (imports from
// source, as our loader reads them where the Go root ships no archives, and
// as the standard packages read the same either way), then prints every
// error the way check prints them: "file:line:column: message", sorted by
// file, line and column, an error's follow-up lines ("\tx refers to y")
// kept after it.
//
// Usage: go run main.go [-tests] [-kind] [-modules] dir...
// (built in GOPATH mode, GO111MODULE=off: it imports ../modimport)
//
// Each directory is one package, its files as go/build selects them;
// -modules takes import paths in place of directories and locates them
// and their dependencies by one go list run in the working directory's
// module (the files named in the package's directory);
// -tests adds the in-package test files and checks the external test
// package too. -kind starts each error with its kind (syntax, type,
// import) and a tab. A directory that cannot be loaded prints
// "dir: load error: ..." instead. Packages are separated by a line
// "== dir".
package main

import (
	"flag"
	"fmt"
	"go/ast"
	"go/build"
	"go/importer"
	"go/parser"
	"go/scanner"
	"go/token"
	"go/types"
	"os"
	"path/filepath"
	"sort"
	"strings"

	"../modimport"
)

type diag struct {
	pos      token.Position
	kind     string
	msg      string
	followUp []string
}

func main() {
	tests := flag.Bool("tests", false, "add test files and the external test package")
	kind := flag.Bool("kind", false, "print each error's kind first")
	modules := flag.Bool("modules", false, "import paths located by one go list run in the working directory's module")
	flag.Parse()
	fset := token.NewFileSet()
	var imp types.Importer = importer.ForCompiler(fset, "source", nil)
	var mimp *modimport.Importer
	if *modules {
		var err error
		if mimp, err = modimport.New(fset, flag.Args(), *tests); err != nil {
			fmt.Fprintln(os.Stderr, err)
			os.Exit(1)
		}
		imp = mimp
	}
	ctxt := build.Default
	for _, arg := range flag.Args() {
		fmt.Println("== " + arg)
		dir := arg
		var bp *build.Package
		var err error
		if mimp != nil {
			if bp = mimp.Find(arg); bp == nil {
				fmt.Printf("%s: load error: cannot find package %q\n", arg, arg)
				continue
			}
			dir = bp.Dir
		} else {
			abs, aerr := filepath.Abs(dir)
			if aerr != nil {
				fmt.Printf("%s: load error: %v\n", dir, aerr)
				continue
			}
			bp, err = ctxt.ImportDir(abs, 0)
		}
		if err != nil {
			if _, ok := err.(*build.NoGoError); ok || bp == nil || len(bp.GoFiles)+len(bp.CgoFiles) == 0 {
				fmt.Printf("%s: load error: %v\n", dir, err)
				continue
			}
			if _, ok := err.(*build.MultiplePackageError); ok {
				fmt.Printf("%s: load error: %v\n", dir, err)
				continue
			}
		}
		names := append(append([]string{}, bp.GoFiles...), bp.CgoFiles...)
		if *tests {
			names = append(names, bp.TestGoFiles...)
		}
		path := bp.ImportPath
		if path == "." || path == "" {
			path = bp.Name
		}
		var diags []*diag
		diags = append(diags, checkFiles(fset, imp, dir, names, path)...)
		if *tests && len(bp.XTestGoFiles) > 0 {
			diags = append(diags, checkFiles(fset, imp, dir, bp.XTestGoFiles, path+"_test")...)
		}
		sort.SliceStable(diags, func(i, j int) bool {
			a, b := diags[i].pos, diags[j].pos
			if a.Filename != b.Filename {
				return a.Filename < b.Filename
			}
			if a.Line != b.Line {
				return a.Line < b.Line
			}
			return a.Column < b.Column
		})
		for _, d := range diags {
			prefix := ""
			if *kind {
				prefix = d.kind + "\t"
			}
			fmt.Printf("%s%s: %s\n", prefix, posText(d.pos), d.msg)
			for _, f := range d.followUp {
				fmt.Println(f)
			}
		}
	}
}

func posText(p token.Position) string {
	if !p.IsValid() {
		return "-"
	}
	return fmt.Sprintf("%s:%d:%d", p.Filename, p.Line, p.Column)
}

// checkFiles parses and checks one package's files; the file names are
// dir joined with each name, as check prints them.
func checkFiles(fset *token.FileSet, imp types.Importer, dir string, names []string, path string) []*diag {
	var diags []*diag
	var files []*ast.File
	for _, name := range names {
		f, err := parser.ParseFile(fset, filepath.Join(dir, name), nil, parser.AllErrors|parser.SkipObjectResolution)
		if list, ok := err.(scanner.ErrorList); ok {
			for _, e := range list {
				diags = append(diags, &diag{pos: e.Pos, kind: "syntax", msg: e.Msg})
			}
		} else if err != nil {
			fmt.Fprintln(os.Stderr, err)
		}
		if f != nil {
			files = append(files, f)
		}
	}
	var last *diag
	conf := types.Config{Importer: imp, FakeImportC: true, Error: func(err error) {
		te, ok := err.(types.Error)
		if !ok {
			return
		}
		// A follow-up part of one error comes as an error of its own whose
		// text starts with a tab.
		if strings.HasPrefix(te.Msg, "\t") && last != nil {
			last.followUp = append(last.followUp, posText(fset.Position(te.Pos))+": "+te.Msg)
			return
		}
		k := "type"
		if strings.HasPrefix(te.Msg, "could not import ") {
			k = "import"
		}
		last = &diag{pos: fset.Position(te.Pos), kind: k, msg: te.Msg}
		diags = append(diags, last)
	}}
	conf.Check(path, fset, files, nil)
	return diags
}
