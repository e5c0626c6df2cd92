// Prints, for each name given, whether go/build's default context takes it
// as an operating system or an architecture in file-name suffixes, and
// whether a system of that name satisfies the "unix" build tag:
// "name os=BOOL arch=BOOL unix=BOOL".
package main

import (
	"fmt"
	"go/build"
	"os"
	"path/filepath"
)

func match(dir, name, goos, goarch string) bool {
	ctxt := build.Default
	ctxt.GOOS, ctxt.GOARCH = goos, goarch
	ok, err := ctxt.MatchFile(dir, name)
	return ok && err == nil
}

func main() {
	dir, err := os.MkdirTemp("", "syslist")
	if err != nil {
		panic(err)
	}
	defer os.RemoveAll(dir)
	write := func(name, text string) {
		if err := os.WriteFile(filepath.Join(dir, name), []byte(text), 0o644); err != nil {
			panic(err)
		}
	}
	write("unix.go", "//go:build unix\n\npackage p\n")
	for _, name := range os.Args[1:] {
		write("x_"+name+"_amd64.go", "package p\n")
		write("x_"+name+".go", "package p\n")
		// A known system is left out for another system (linux and
		// windows cannot both be it).
		isOS := !match(dir, "x_"+name+"_amd64.go", "linux", "amd64") ||
			!match(dir, "x_"+name+"_amd64.go", "windows", "amd64")
		isArch := !isOS && (!match(dir, "x_"+name+".go", "linux", "amd64") ||
			!match(dir, "x_"+name+".go", "linux", "386"))
		fmt.Printf("%s os=%v arch=%v unix=%v\n", name, isOS, isArch, match(dir, "unix.go", name, "amd64"))
	}
}
