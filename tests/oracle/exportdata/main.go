// Prints the objects of compiled packages as go/importer reads them from
// export data: one "name: text form" line per object of the package scope,
// then one per method of each named type, under a "package PATH" line.
package main

import (
	"fmt"
	"go/importer"
	"go/types"
	"os"
)

func main() {
	imp := importer.Default()
	for _, path := range os.Args[1:] {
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
