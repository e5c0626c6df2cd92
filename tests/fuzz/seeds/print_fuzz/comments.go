// Package comments has comments in many places.
package comments

/*
   A block comment
   at the top.
*/

// Doc for F.
//   indented line becomes code
// text again
func F(a int /* inline */, b int) int {
	// leading comment
	x := a + /* mid */ b // trailing
	/* lone block */
	return x // done
}

type S struct {
	// doc of A
	A int // comment of A
	B string /* block after B */
}

var v = []int{
	1, // one
	2,
	// before three
	3,
}

func g() {
	// only a comment
}
