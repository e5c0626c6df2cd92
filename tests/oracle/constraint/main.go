// Prints how go/build/constraint reads each line of standard input: the
// expression in //go:build form, or "error: " and the message.
package main

import (
	"bufio"
	"fmt"
	"go/build/constraint"
	"os"
)

func main() {
	sc := bufio.NewScanner(os.Stdin)
	for sc.Scan() {
		x, err := constraint.Parse(sc.Text())
		if err != nil {
			fmt.Printf("%s\t=> error: %v\n", sc.Text(), err)
			continue
		}
		fmt.Printf("%s\t=> %s\n", sc.Text(), x)
	}
}
