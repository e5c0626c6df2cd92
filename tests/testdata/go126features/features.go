// Package features uses the language changes from Go 1.20 to Go 1.26, one
// declaration or statement per change.
package features

import (
	"iter"
	"unsafe"
)

// Slice to array conversion and the unsafe functions of Go 1.20.
func Arrays(s []byte) ([4]byte, *[2]byte, string) {
	a := [4]byte(s)
	p := (*[2]byte)(s)
	d := unsafe.SliceData(s)
	str := unsafe.String(d, len(s))
	b := unsafe.StringData(str)
	_ = b
	return a, p, str
}

// Equal's constraint is satisfied by interfaces since Go 1.20.
func Equal[T comparable](x, y T) bool { return x == y }

func Interfaces(e error, v any) bool {
	return Equal(e, e) && Equal[any](v, 1)
}

// The built-ins of Go 1.21.
func Builtins(m map[string]int, s []float64, n int) int {
	lo := min(n, 3, len(s))
	hi := max(2.5, s[0])
	c := min("a", "b")
	clear(m)
	clear(s)
	_, _ = hi, c
	return lo
}

// Type inference of Go 1.21: untyped constants, generic functions as
// values and as arguments, and methods of interfaces.
func Pick[T any](x, y T) T { return x }

func Apply[T, U any](xs []T, f func(T) U) []U {
	var out []U
	for _, x := range xs {
		out = append(out, f(x))
	}
	return out
}

func Double[T ~int | ~float64](x T) T { return x * 2 }

type Getter[T any] interface{ Get() T }

type Box struct{ v int }

func (b Box) Get() int { return b.v }

func Unwrap[T any](g Getter[T]) T { return g.Get() }

func Inference() {
	f := Pick(1, 2.5)
	var g func(int, int) int = Pick
	ys := Apply([]int{1, 2}, Double)
	u := Unwrap(Box{3})
	_, _, _, _ = f, g, ys, u
}

// Range over integers (Go 1.22) and over functions (Go 1.23).
func Count(n int) (sum int) {
	for i := range n {
		sum += i
	}
	for range 3 {
		sum++
	}
	return sum
}

func Pairs(yield func(string, int) bool) {
	_ = yield("a", 1) && yield("b", 2)
}

func Keys(yield func(string) bool) { _ = yield("k") }

func Ticks(yield func() bool) { _ = yield() }

func Iterate(seq iter.Seq[float64]) {
	for k, v := range Pairs {
		_, _ = k, v
	}
	for k := range Keys {
		_ = k
	}
	for range Ticks {
	}
	for x := range seq {
		_ = x
	}
}

// Generic type aliases (Go 1.24).
type Set[K comparable] = map[K]struct{}

type Pair[A, B any] struct {
	First  A
	Second B
}

type Named[B any] = Pair[string, B]

func Aliases() (Set[int], Named[bool]) {
	s := Set[int]{1: {}}
	p := Named[bool]{First: "x", Second: true}
	return s, p
}

// Types written through an alias of a declared type are named by it.
type Word = Num

func Words(w Word, b Box) ([]Word, *Word) { return []Word{w}, &w }

// new with an expression (Go 1.26).
func Pointers(x float64) (*int, *float64, *string) {
	return new(42), new(x * 2), new("s")
}

// A generic type naming itself in its type parameter list (Go 1.26).
type Ordered[T Ordered[T]] interface {
	Less(T) bool
}

type Num int

func (a Num) Less(b Num) bool { return a < b }

func Smallest[T Ordered[T]](xs ...T) T {
	m := xs[0]
	for _, x := range xs {
		if x.Less(m) {
			m = x
		}
	}
	return m
}

var _ = Smallest[Num](3, 1, 2)
