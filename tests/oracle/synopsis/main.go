// Prints go/doc's synopsis of "Package x ARG y" for each argument, one
// quoted line each (doc links are rendered as the toolchain renders them).
package main

import (
	"fmt"
	"go/doc"
	"os"
)

func main() {
	for _, s := range os.Args[1:] {
		fmt.Printf("%q\n", doc.Synopsis("Package x "+s+" y"))
	}
}
