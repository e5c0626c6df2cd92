package gen

import "io"

type Number interface {
	~int | ~int64 | ~float64
}

type List[T any] struct {
	next *List[T]
	Val  T
}

func (l *List[T]) Push(v T) *List[T] { return &List[T]{l, v} }
func (l List[T]) Len() int           { return 0 }

type Pair[K comparable, V any] struct {
	Key K
	Val V
}

type Tree[T interface{ Less(T) bool }] struct{ root *node[T] }

type node[T interface{ Less(T) bool }] struct {
	left, right *node[T]
	v           T
}

func (t *Tree[T]) Insert(v T) { _ = v }

func Sum[T Number](xs ...T) T {
	var s T
	for _, x := range xs {
		s += x
	}
	return s
}

func Map[S ~[]E, E, R any](s S, f func(E) R) []R { return nil }

func Keys[M ~map[K]V, K comparable, V any](m M) []K { return nil }

type IntList = List[int]

var Ints List[int]
var Pairs []Pair[string, *List[float64]]

type Stringer interface {
	io.Reader
	String() string
}

type Set[T comparable] map[T]struct{}

func (s Set[T]) Add(v T) { s[v] = struct{}{} }

const (
	Big     = 1 << 100
	Neg     = -12345678901234567890
	Pi      = 3.14159265358979323846264338327950288419716939937510582097494459
	Third   = 1.0 / 3
	F32     float32 = 0.1
	C       = 2 + 3i
	R       = 'x'
	S       = "hello\n\x00"
	B       = Big > 0
	Tiny    = 1e-300
	Huge    = 1e300 * 1e300
	U8      uint8 = 255
	I8      int8  = -128
)

type Opt func(*List[int]) error

type Embeds struct {
	*List[string]
	Pair[int, int]
	io.Writer `json:"w"`
}
