// Prints what text/tabwriter makes of each case read from stdin: cases are
// separated by lines "== minwidth tabwidth padding padchar flags" and the
// text uses \t \v \f \n \xff escapes as Go string syntax on one line.
package main

import (
	"bufio"
	"fmt"
	"os"
	"strconv"
	"strings"
	"text/tabwriter"
)

func main() {
	sc := bufio.NewScanner(os.Stdin)
	for sc.Scan() {
		line := sc.Text()
		if !strings.HasPrefix(line, "== ") {
			continue
		}
		var minw, tabw, pad, flags int
		var padc string
		fmt.Sscanf(line, "== %d %d %d %s %d", &minw, &tabw, &pad, &padc, &flags)
		sc.Scan()
		text, err := strconv.Unquote(sc.Text())
		if err != nil {
			panic(err)
		}
		pc := byte(' ')
		if padc == "tab" {
			pc = '\t'
		} else if padc == "dot" {
			pc = '.'
		}
		var b strings.Builder
		w := tabwriter.NewWriter(&b, minw, tabw, pad, pc, uint(flags))
		w.Write([]byte(text))
		w.Flush()
		fmt.Printf("%q\n", b.String())
	}
}
