// Command positions prints, for each Go file named on the command line, what
// go/parser and go/ast compute: every node in inspection order with its kind,
// start and end offsets and start position, the objects identifiers resolve
// to, the unresolved identifiers and the comment groups with their text.
// Tests compare this with the output of the same walk over our own trees.
package main

import (
	"bufio"
	"bytes"
	"flag"
	"fmt"
	"go/ast"
	"go/parser"
	"go/scanner"
	"go/token"
	"hash/fnv"
	"io"
	"os"
)

// With -hash, each file's listing is replaced by one line "name hash" with
// the 64-bit FNV-1a hash of the listing, for sweeps over large trees.
var hashOnly = flag.Bool("hash", false, "print one FNV-1a hash per file")

// With -partial, files with syntax errors are listed too: the error text,
// then the partial tree.
var partial = flag.Bool("partial", false, "list the partial trees of files with errors")

// With -declerrors, files are parsed with DeclarationErrors and AllErrors,
// and only their errors are printed, one per line.
var declErrors = flag.Bool("declerrors", false, "print every error with declaration errors on")

func main() {
	flag.Parse()
	out := bufio.NewWriter(os.Stdout)
	defer out.Flush()
	for _, name := range flag.Args() {
		var buf bytes.Buffer
		list(&buf, name)
		if *hashOnly {
			h := fnv.New64a()
			h.Write(buf.Bytes())
			fmt.Fprintf(out, "%s %016x\n", name, h.Sum64())
		} else {
			out.Write(buf.Bytes())
		}
	}
}

func list(w io.Writer, name string) {
	{
		fset := token.NewFileSet()
		if *declErrors {
			_, err := parser.ParseFile(fset, name, nil, parser.DeclarationErrors|parser.AllErrors)
			if list, ok := err.(scanner.ErrorList); ok {
				for _, e := range list {
					fmt.Fprintf(w, "%s\n", e)
				}
			}
			return
		}
		f, err := parser.ParseFile(fset, name, nil, parser.ParseComments)
		fmt.Fprintf(w, "file %s\n", name)
		if err != nil {
			fmt.Fprintf(w, "error %s\n", err)
			if !*partial {
				return
			}
		}
		base := 0
		fset.Iterate(func(tf *token.File) bool {
			base = tf.Base()
			return false
		})
		off := func(p token.Pos) int {
			if !p.IsValid() {
				return -1
			}
			return int(p) - base
		}
		ast.Inspect(f, func(n ast.Node) bool {
			if n == nil {
				return true
			}
			fmt.Fprintf(w, "%T %d %d %s\n", n, off(n.Pos()), off(n.End()), fset.Position(n.Pos()))
			if id, ok := n.(*ast.Ident); ok && id.Obj != nil {
				fmt.Fprintf(w, "obj %s %s %d\n", id.Obj.Kind, id.Obj.Name, off(id.Obj.Pos()))
			}
			return true
		})
		for _, id := range f.Unresolved {
			fmt.Fprintf(w, "unresolved %s %d\n", id.Name, off(id.Pos()))
		}
		for _, g := range f.Comments {
			fmt.Fprintf(w, "comment %d %d %q\n", off(g.Pos()), off(g.End()), g.Text())
		}
	}
}
