// Copyright line.

// Package comments has comments in every position.
package comments // line comment after the clause

import (
	// doc of fmt
	"fmt" // after fmt

	/* block before os */ "os"
)

//go:generate echo hi
// Doc with a directive above.
//
//	indented code
//
// Last line.   
type T struct {
	// field doc
	A int // field comment
	B, C string /* trailing block */
}

/*
Multi-line block
doc comment.
*/
func F() { // after brace
	// inside
	fmt.Println(os.Args) /* c1 */ /* c2 */
	// trailing in block
}
//line directive.go:1
var X = 1 //export not really
