// Prints the error texts of Go's regexp package for the invalid name
// patterns of the doc command's test (tests/cmd/doc_test.cpp).
package main

import (
	"fmt"
	"regexp"
)

func main() {
	for _, name := range []string{"(abc", "abc)", "[a", "*x", "a**", `\q`, "[z-a]", "x{2000}", `a\`, "(?P<>a)", "(?z)", "a))(", "[)]((", "(?i)x{2,1}"} {
		_, err := regexp.Compile("^(?i:" + name + ")$")
		fmt.Printf("{%q, %q},\n", name, err.Error())
	}
}
