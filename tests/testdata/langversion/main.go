// Package main is checked as go 1.20 (its go.mod): min, max and clear need
// go1.21, ranging over an integer go1.22.
package main

import (
	"example.com/app/inner"
	"example.com/dep"
)

func main() {
	n := max(inner.Min, dep.X)
	for i := range n {
		println(i)
	}
	var fs []func() int
	for i := 0; i < 3; i++ {
		fs = append(fs, func() int { return i })
	}
	println(len(fs), inner.Max)
}
