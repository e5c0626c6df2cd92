// Prints what go/parser makes of each file named on the command line, for
// the bad-input suite: the package name of the tree it returns and the
// errors, in the modes the commands parse with.  Each value is one line,
// its text %q-quoted:
//
//	file <name>
//	name <package name with the default mode>
//	nameAll <package name with AllErrors>
//	err <the error's text with the default mode, "" for none>
//	fix <one error line, as goimports reports it>   (zero or more)
package main

import (
	"fmt"
	"go/parser"
	"go/scanner"
	"go/token"
	"os"
	"strings"
)

func parse(src []byte, mode parser.Mode) (string, error) {
	f, err := parser.ParseFile(token.NewFileSet(), "bad.go", src, mode)
	name := ""
	if f != nil && f.Name != nil {
		name = f.Name.Name
	}
	return name, err
}

// goimports parses with comments and retries a text without a package
// clause as declarations, then as statements; the last attempt's error is
// the one reported.
func fixErr(src []byte) error {
	_, err := parse(src, parser.ParseComments)
	if err == nil || !strings.Contains(err.Error(), "expected 'package'") {
		return err
	}
	_, err = parse(append([]byte("package main;"), src...), parser.ParseComments)
	if err == nil || !strings.Contains(err.Error(), "expected declaration") {
		return err
	}
	wrapped := append(append([]byte("package p; func _() {"), src...), '}')
	_, err = parse(wrapped, parser.ParseComments)
	return err
}

func main() {
	for _, file := range os.Args[1:] {
		src, err := os.ReadFile(file)
		if err != nil {
			fmt.Fprintln(os.Stderr, err)
			os.Exit(1)
		}
		name, err := parse(src, 0)
		nameAll, _ := parse(src, parser.AllErrors)
		text := ""
		if err != nil {
			text = err.Error()
		}
		fmt.Printf("file %q\nname %q\nnameAll %q\nerr %q\n", file, name, nameAll, text)
		if err := fixErr(src); err != nil {
			if list, ok := err.(scanner.ErrorList); ok {
				for _, e := range list {
					fmt.Printf("fix %q\n", e.Error())
				}
			} else {
				fmt.Printf("fix %q\n", err.Error())
			}
		}
	}
}
