// Prints the objects of compiled packages as go/importer reads them from
// export data: one "name: text form" line per object of the package scope,
// then one per method of each named type, under a "package PATH" line.
// With -archives DIR the archives are DIR/PATH.a.
package main

import (
	"flag"
	"fmt"
	"go/importer"
	"go/token"
	"go/types"
	"io"
	"os"
	"path/filepath"
)

func main() {
	dir := flag.String("archives", "", "read PATH.a below this directory instead of the Go root")
	flag.Parse()
	imp := importer.Default()
	if *dir != "" {
		imp = importer.ForCompiler(token.NewFileSet(), "gc", func(path string) (io.ReadCloser, error) {
			return os.Open(filepath.Join(*dir, path+".a"))
		})
	}
	for _, path := range flag.Args() {
		fmt.Printf("package %s\n", path)
		pkg, err := imp.Import(path)
		if err != nil {
			fmt.Println("error:", err)
			continue
		}
		for _, name := range pkg.Scope().Names() {
			obj := pkg.Scope().Lookup(name)
			fmt.Printf("%s: %s\n", name, types.ObjectString(obj, nil))
			if tn, ok := obj.(*types.TypeName); ok && !tn.IsAlias() {
				if n, ok := tn.Type().(*types.Named); ok {
					for i := 0; i < n.NumMethods(); i++ {
						m := n.Method(i)
						fmt.Printf("%s.%s: %s\n", name, m.Name(), types.ObjectString(m, nil))
					}
				}
			}
		}
	}
}
