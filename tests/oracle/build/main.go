// Prints what go/build's default context says about packages: for each
// argument, "dir:PATH" imports a directory and "path:IMPORTPATH:SRCDIR"
// an import path. One block per argument, the error last (for
// tests/gobuild/import_test.cpp).
package main

import (
	"fmt"
	"go/build"
	"os"
	"strings"
)

func main() {
	for _, arg := range os.Args[1:] {
		var p *build.Package
		var err error
		switch {
		case strings.HasPrefix(arg, "dir:"):
			p, err = build.Default.ImportDir(arg[4:], 0)
		case strings.HasPrefix(arg, "find:"):
			p, err = build.Default.Import(arg[5:], "", build.FindOnly)
		case strings.HasPrefix(arg, "path:"):
			f := strings.SplitN(arg[5:], ":", 2)
			src := ""
			if len(f) > 1 {
				src = f[1]
			}
			p, err = build.Default.Import(f[0], src, 0)
		}
		fmt.Printf("== %s\n", arg)
		fmt.Printf("Name=%q ImportPath=%q Dir=%q Root=%q Goroot=%v Conflict=%q\n", p.Name, p.ImportPath, p.Dir, p.Root, p.Goroot, p.ConflictDir)
		fmt.Printf("Doc=%q\n", p.Doc)
		fmt.Printf("GoFiles=%q Cgo=%q Ignored=%q Invalid=%q\n", p.GoFiles, p.CgoFiles, p.IgnoredGoFiles, p.InvalidGoFiles)
		fmt.Printf("Imports=%q Test=%q XTest=%q\n", p.Imports, p.TestImports, p.XTestImports)
		fmt.Printf("C=%q H=%q S=%q IgnoredOther=%q\n", p.CFiles, p.HFiles, p.SFiles, p.IgnoredOtherFiles)
		fmt.Printf("CFLAGS=%q CPPFLAGS=%q CXXFLAGS=%q LDFLAGS=%q PkgConfig=%q\n", p.CgoCFLAGS, p.CgoCPPFLAGS, p.CgoCXXFLAGS, p.CgoLDFLAGS, p.CgoPkgConfig)
		fmt.Printf("err=%v\n", err)
	}
}
