// Prints the comment map go/ast builds for a file: one line per node with
// comments, "<kind> <offset>: <first line of each group>", by offset.
package main

import (
	"fmt"
	"go/ast"
	"go/parser"
	"go/token"
	"os"
	"sort"
	"strings"
)

func main() {
	fset := token.NewFileSet()
	f, err := parser.ParseFile(fset, os.Args[1], nil, parser.ParseComments)
	if err != nil {
		panic(err)
	}
	cmap := ast.NewCommentMap(fset, f, f.Comments)
	var lines []string
	for n, groups := range cmap {
		var texts []string
		for _, g := range groups {
			texts = append(texts, strings.SplitN(g.List[0].Text, "\n", 2)[0])
		}
		lines = append(lines, fmt.Sprintf("%06d %T: %s", fset.Position(n.Pos()).Offset, n, strings.Join(texts, " | ")))
	}
	sort.Strings(lines)
	for _, l := range lines {
		fmt.Println(l[7:] + " @" + strings.TrimLeft(l[:6], "0"))
	}
}
