// Package modimport imports packages from source in module mode, as the
// "source" importer of go/importer does (dependencies without function
// bodies, a failed check an import error), but locates every package from
// one go list run over the packages and their dependencies in the working
// directory's module: go/build would run go list once per import. Shared
// by the oracles of tests/oracle (imported as "../modimport").
package modimport

import (
	"fmt"
	"go/ast"
	"go/build"
	"go/parser"
	"go/token"
	"go/types"
	"os/exec"
	"path/filepath"
	"strings"
)

// Importer locates and checks the packages one go list run listed.
type Importer struct {
	fset *token.FileSet
	pkgs map[string]*build.Package
	done map[string]*types.Package
	errs map[string]error
}

// New lists the packages of patterns and their dependencies (with tests,
// those of their test files as well) by one go list run in the working
// directory.
func New(fset *token.FileSet, patterns []string, tests bool) (*Importer, error) {
	args := []string{"list", "-e", "-deps", "-f",
		"{{.ImportPath}}\t{{.Dir}}\t{{.Name}}\t{{join .GoFiles \" \"}}\t{{join .CgoFiles \" \"}}\t" +
			"{{join .TestGoFiles \" \"}}\t{{join .XTestGoFiles \" \"}}\t{{.Goroot}}"}
	if tests {
		args = append(args, "-test")
	}
	out, err := exec.Command(filepath.Join(build.Default.GOROOT, "bin", "go"), append(args, patterns...)...).Output()
	if err != nil {
		return nil, fmt.Errorf("go list: %v", err)
	}
	m := &Importer{fset: fset, pkgs: map[string]*build.Package{}, done: map[string]*types.Package{}, errs: map[string]error{}}
	for _, line := range strings.Split(strings.TrimRight(string(out), "\n"), "\n") {
		f := strings.Split(line, "\t")
		if len(f) != 8 || f[1] == "" {
			continue
		}
		// A package rebuilt for a test ("p [q.test]") has the files of p.
		path := f[0]
		if i := strings.Index(path, " ["); i >= 0 {
			path = path[:i]
		}
		if m.pkgs[path] != nil {
			continue
		}
		m.pkgs[path] = &build.Package{Dir: f[1], ImportPath: path, Name: f[2], GoFiles: strings.Fields(f[3]),
			CgoFiles: strings.Fields(f[4]), TestGoFiles: strings.Fields(f[5]), XTestGoFiles: strings.Fields(f[6]),
			Goroot: f[7] == "true"}
	}
	return m, nil
}

// Find locates an import path; the standard library's vendored packages
// are listed under their vendor paths.
func (m *Importer) Find(path string) *build.Package {
	for _, p := range []string{path, "vendor/" + path, "cmd/vendor/" + path} {
		if bp := m.pkgs[p]; bp != nil {
			return bp
		}
	}
	return nil
}

func (m *Importer) Import(path string) (*types.Package, error) { return m.ImportFrom(path, "", 0) }

func (m *Importer) ImportFrom(path, dir string, mode types.ImportMode) (*types.Package, error) {
	if path == "unsafe" {
		return types.Unsafe, nil
	}
	if p, ok := m.done[path]; ok {
		if p == nil && m.errs[path] == nil {
			return nil, fmt.Errorf("import cycle through %q", path)
		}
		return p, m.errs[path]
	}
	bp := m.Find(path)
	if bp == nil {
		return nil, fmt.Errorf("cannot find package %q", path)
	}
	m.done[path] = nil
	var files []*ast.File
	var failed error
	for _, name := range append(append([]string{}, bp.GoFiles...), bp.CgoFiles...) {
		f, err := parser.ParseFile(m.fset, filepath.Join(bp.Dir, name), nil, 0)
		if err != nil && failed == nil {
			failed = err
		}
		if f != nil {
			files = append(files, f)
		}
	}
	conf := types.Config{Importer: m, IgnoreFuncBodies: true, FakeImportC: true, Error: func(err error) {
		if failed == nil {
			failed = err
		}
	}}
	pkg, _ := conf.Check(bp.ImportPath, m.fset, files, nil)
	m.done[path] = pkg
	if failed != nil {
		m.errs[path] = fmt.Errorf("type-checking package %q failed (%v)", path, failed)
	}
	return pkg, m.errs[path]
}
