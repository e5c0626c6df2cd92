// Command langversion checks a package and its dependencies outside the
// standard library with go/types, each with the language version the go
// command gives it: the go directive of its module (go 1.16 where there is
// none; the toolchain's own in GOPATH mode), and each file its //go:build
// version. Dependencies are checked without function bodies, as the type
// command checks them; standard packages come from source.
//
//	langversion <package pattern>   (run in the package's module or workspace)
//
// It prints each error as file:line:col: message, one per line.
package main

import (
	"bytes"
	"encoding/json"
	"fmt"
	"go/ast"
	"go/importer"
	"go/parser"
	"go/token"
	"go/types"
	"io"
	"os"
	"os/exec"
	"path/filepath"
)

type listed struct {
	ImportPath string
	Dir        string
	Standard   bool
	DepOnly    bool
	GoFiles    []string
	CgoFiles   []string
	Module     *struct {
		GoVersion string
	}
}

func main() {
	cmd := exec.Command("go", "list", "-e", "-deps", "-json", os.Args[1])
	cmd.Stderr = os.Stderr
	out, err := cmd.Output()
	if err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(1)
	}
	fset := token.NewFileSet()
	std := importer.ForCompiler(fset, "source", nil)
	checked := map[string]*types.Package{}
	imp := importerFunc(func(path string) (*types.Package, error) {
		if p, ok := checked[path]; ok {
			return p, nil
		}
		return std.Import(path)
	})
	// Dependencies come first in go list's order.
	dec := json.NewDecoder(bytes.NewReader(out))
	for {
		var p listed
		if err := dec.Decode(&p); err == io.EOF {
			break
		} else if err != nil {
			fmt.Fprintln(os.Stderr, err)
			os.Exit(1)
		}
		if p.Standard {
			continue
		}
		var files []*ast.File
		for _, name := range append(p.GoFiles, p.CgoFiles...) {
			f, err := parser.ParseFile(fset, filepath.Join(p.Dir, name), nil, 0)
			if err != nil {
				fmt.Println(err)
			}
			if f != nil {
				files = append(files, f)
			}
		}
		version := ""
		if p.Module != nil {
			version = "go1.16"
			if p.Module.GoVersion != "" {
				version = "go" + p.Module.GoVersion
			}
		}
		conf := types.Config{
			Importer:         imp,
			FakeImportC:      true,
			GoVersion:        version,
			IgnoreFuncBodies: p.DepOnly,
			Error: func(err error) {
				if te, ok := err.(types.Error); ok {
					fmt.Printf("%s: %s\n", fset.Position(te.Pos), te.Msg)
				}
			},
		}
		checked[p.ImportPath], _ = conf.Check(p.ImportPath, fset, files, nil)
	}
}

type importerFunc func(path string) (*types.Package, error)

func (f importerFunc) Import(path string) (*types.Package, error) { return f(path) }
