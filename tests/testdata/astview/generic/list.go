package generic

// Number is a type set of numeric kinds.
type Number interface {
	~int | ~int64 | ~float64
}

type Ordered interface {
	Number | ~string
	Less(other any) bool
}

type List[T any] struct {
	head *node[T]
	size int
}

type node[T any] struct {
	val  T
	next *node[T]
}

type Map[K comparable, V any] map[K]V

func NewList[T any]() *List[T] { return &List[T]{} }

func (l *List[T]) Push(v T) { l.head = &node[T]{v, l.head}; l.size++ }

func (l *List[T]) Len() int { return l.size }

func (m Map[K, V]) Len() int { return len(m) }

func (m Map[K, V]) Keys() []K { return nil }

func (n *node[_]) last() bool { return n.next == nil }

func Sum[N Number](xs ...N) (total N) { return }

var cache Map[string, *List[int]]

type Pair[A, B any] struct {
	First  A
	Second B
}
