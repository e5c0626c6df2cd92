// Prints the objects of compiled standard packages as go/importer reads
// them from export data: one "path.name: text form" line per object.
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
		pkg, err := imp.Import(path)
		if err != nil {
			fmt.Println("error:", err)
			continue
		}
		for _, name := range pkg.Scope().Names() {
			obj := pkg.Scope().Lookup(name)
			fmt.Printf("%s.%s: %s\n", path, name, types.ObjectString(obj, nil))
		}
	}
}
