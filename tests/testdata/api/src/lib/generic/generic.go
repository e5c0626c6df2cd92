package generic

type Number interface {
	~int | ~int64 | float64
}

type Stringish interface {
	~string
	String() string
}

type Pointer[T any] struct {
	v *T
}

func (p *Pointer[T]) Load() *T { return p.v }

func (p *Pointer[T]) Store(v *T) { p.v = v }

type Pair[K comparable, V any] struct {
	Key K
	Val V
}

func (p Pair[K, V]) Swap() Pair[V, K] { return Pair[V, K]{} }

type List[T any] []T

func (l List[T]) Len() int { return len(l) }

func Keys[M ~map[K]V, K comparable, V any](m M) []K { return nil }

func Sum[T Number](xs ...T) T { var s T; return s }

type Holder struct {
	*Pointer[int]
	Pair[string, int]
}

// Constraint elements and non-interface types add no methods.
type Set interface {
	~int | ~string
	point
	int
	comparable
}

type point struct{}
