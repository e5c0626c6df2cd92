//go:build go1.24

package aliases

import "aliases/other"

type Set[T comparable] = map[T]bool

type ByName[V any] = other.Pair[Name, V]

type Ints = Set[int]

var (
	seen  Set[string]
	entry ByName[Count]
	ints  Ints
)

func Has[T comparable](s Set[T], v T) bool { return s[v] }

func Generic() {
	ok := Has(seen, "x")
	e := entry.Val
	n := len(ints)
	println(ok, e, n)
}
