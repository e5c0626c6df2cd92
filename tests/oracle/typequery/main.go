// Command typequery prints, for a sample of the identifiers of a package,
// what the standard library's type checker says of them: the declaration
// position of the object, the positions where the package (with its test
// files) defines or uses that very object, and the object's text form.
//
//	typequery [-modules] <import path> <every Nth identifier>
//
// (built in GOPATH mode, GO111MODULE=off: it imports ../modimport)
//
// -modules locates the package and its dependencies (those of its test
// files included) by one go list run in the working directory's module, in
// place of go/build's run per import.
//
// One line per identifier: file<TAB>offset<TAB>def<TAB>uses (comma
// separated)<TAB>text. Package names, embedded fields and methods reached
// through interfaces are left out of the sample.
//
// Aliases are types of their own (the default of go/types since Go 1.23),
// whichever mode the oracle is built in: GOPATH mode would get the defaults
// of Go 1.20.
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
	"sort"
	"strconv"
	"strings"

	"../modimport"
)

func main() {
	modules := flag.Bool("modules", false, "locate the packages by one go list run in the working directory's module")
	flag.Parse()
	path := flag.Arg(0)
	every, _ := strconv.Atoi(flag.Arg(1))
	fset := token.NewFileSet()
	// TYPEQUERY_IMPORTER=gc imports dependencies from compiled export data.
	var src types.Importer = importer.ForCompiler(fset, "source", nil)
	if os.Getenv("TYPEQUERY_IMPORTER") == "gc" {
		src = importer.ForCompiler(fset, "gc", nil)
	}
	var bp *build.Package
	var err error
	if *modules {
		var mimp *modimport.Importer
		if mimp, err = modimport.New(fset, []string{path}, true); err == nil {
			src = mimp
			if bp = mimp.Find(path); bp == nil {
				err = fmt.Errorf("cannot find package %q", path)
			}
		}
	} else {
		bp, err = build.Default.Import(path, "", 0)
	}
	if err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(1)
	}
	parse := func(names []string) []*ast.File {
		var files []*ast.File
		for _, n := range names {
			f, err := parser.ParseFile(fset, filepath.Join(bp.Dir, n), nil, parser.AllErrors)
			if err != nil {
				fmt.Fprintln(os.Stderr, err)
				os.Exit(1)
			}
			files = append(files, f)
		}
		return files
	}
	pkgFiles := parse(append(append([]string{}, bp.GoFiles...), bp.CgoFiles...))
	testFiles := parse(bp.TestGoFiles)
	xtestFiles := parse(bp.XTestGoFiles)

	info := &types.Info{
		Defs:       map[*ast.Ident]types.Object{},
		Uses:       map[*ast.Ident]types.Object{},
		Selections: map[*ast.SelectorExpr]*types.Selection{},
	}
	conf := types.Config{Importer: src, Error: func(error) {}, FakeImportC: true}
	pkg, _ := conf.Check(path, fset, append(append([]*ast.File{}, pkgFiles...), testFiles...), info)
	if len(xtestFiles) > 0 {
		// As the type query loads them: the external tests of a standard
		// package import it, like every standard package, from the
		// toolchain's compiled export data where the root ships archives
		// (Go 1.19 and before); otherwise, and for a package of another
		// tree, it is the one just checked, and every other import is
		// shared with the package's own check.
		compiled := importer.ForCompiler(fset, "gc", nil)
		archives, err := os.Stat(filepath.Join(build.Default.GOROOT, "pkg", build.Default.GOOS+"_"+build.Default.GOARCH))
		shipsArchives := err == nil && archives.IsDir()
		xconf := types.Config{Importer: importerFunc(func(p string) (*types.Package, error) {
			if p == path && bp.Goroot && shipsArchives {
				return compiled.Import(p)
			}
			if p == path {
				return pkg, nil
			}
			return src.Import(p)
		}), Error: func(error) {}, FakeImportC: true}
		xconf.Check(path+"_test", fset, xtestFiles, info)
	}

	viaInterface := map[*ast.Ident]bool{}
	for sel, s := range info.Selections {
		if f, ok := s.Obj().(*types.Func); ok {
			if recv := f.Type().(*types.Signature).Recv(); recv != nil && types.IsInterface(recv.Type()) {
				viaInterface[sel.Sel] = true
			}
		}
	}
	positions := func(obj types.Object) string {
		var ps []int
		for id, o := range info.Defs {
			if o == obj {
				ps = append(ps, int(id.Pos()))
			}
		}
		for id, o := range info.Uses {
			if o == obj {
				ps = append(ps, int(id.Pos()))
			}
		}
		sort.Ints(ps)
		var out []string
		for _, p := range ps {
			out = append(out, fset.Position(token.Pos(p)).String())
		}
		return strings.Join(out, ",")
	}
	qualifier := func(p *types.Package) string { return p.Name() }

	n := 0
	for _, f := range pkgFiles {
		ast.Inspect(f, func(node ast.Node) bool {
			id, ok := node.(*ast.Ident)
			if !ok {
				return true
			}
			obj := info.Defs[id]
			if obj == nil {
				obj = info.Uses[id]
			}
			if obj == nil || viaInterface[id] {
				return true
			}
			if _, ok := obj.(*types.PkgName); ok {
				return true
			}
			if v, ok := obj.(*types.Var); ok && v.Embedded() {
				return true
			}
			n++
			if n%every != 0 {
				return true
			}
			pos := fset.Position(id.Pos())
			def := "-"
			if obj.Pos().IsValid() {
				def = fset.Position(obj.Pos()).String()
			}
			fmt.Printf("%s\t%d\t%s\t%s\t%s\n", filepath.Base(pos.Filename), pos.Offset, def, positions(obj),
				types.ObjectString(obj, qualifier))
			return true
		})
	}
}

type importerFunc func(path string) (*types.Package, error)

func (f importerFunc) Import(path string) (*types.Package, error) { return f(path) }
