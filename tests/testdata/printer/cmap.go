// Package doc.
package cmap

import "fmt" // after import

// Doc of T.
type T struct {
	A int // field A
	// doc of B
	B string
}

// free-floating comment

// Doc of F.
func F(x int) int {
	y := x + 1 // trailing y
	// before return
	return y
	/* after return */
}

var v = fmt.Sprint(
	1, // one
	2,
)
// at the end
