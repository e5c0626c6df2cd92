// Package decls exercises declarations.
package decls

import (
	"fmt"
	b "bytes" // renamed
	_ "embed"
)

// Kinds of things.
const (
	KindA Kind = iota // first
	KindBB            // second
	KindCCC           // third

	Other = 1 << 10 // after a blank line
)

var (
	x, y int = 1, 2
	longerName string // no value
	z = map[string]int{"a": 1, "bbb": 2}
)

type Kind int

// T has fields.
type T struct {
	A   int    `json:"a"`
	Bcd string `json:"bcd,omitempty"` // tagged
	*b.Buffer
	fmt.Stringer // embedded
	nested struct{ x, y int }
	f func(int) (string, error)
}

type (
	Pair[K comparable, V any] struct {
		Key K
		Val V
	}
	Number interface {
		~int | ~int64 | float64
	}
	Alias = T
)

type I interface {
	fmt.Stringer
	Do(x int) error
	// Undo undoes.
	Undo()
}

func (t *T) String() string { return t.Bcd }

func Map[T, U any](s []T, f func(T) U) (out []U) {
	for _, v := range s {
		out = append(out, f(v))
	}
	return
}

func empty() {}

func long(aaaaaaaaaa, bbbbbbbbbbbb int,
	ccccccccccc string) (int, error) {
	return aaaaaaaaaa + bbbbbbbbbbbb, nil
}
