package g

type (
	A int
	B struct{ x int }
	C interface{ M() }
)

const (
	K A = iota
	L
	M
)

var (
	u, v = 1, 2
	w    B
)
