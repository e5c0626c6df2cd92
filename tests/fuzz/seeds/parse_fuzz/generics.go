package generics

import "fmt"

type Number interface {
	~int | ~int64 | float64
}

type Pair[K comparable, V any] struct {
	Key K
	Val V
}

type List[T any] []T

type Tree[T interface{ Less(T) bool }] struct {
	Left, Right *Tree[T]
	Value       T
}

type A[P *int] struct{}

type B[P *C, Q any] struct{}

type C int

func Map[T, U any](s []T, f func(T) U) []U {
	r := make([]U, 0, len(s))
	for _, v := range s {
		r = append(r, f(v))
	}
	return r
}

func (p Pair[K, V]) String() string { return fmt.Sprint(p.Key, p.Val) }

func (t *Tree[T]) Insert(v T) *Tree[T] {
	if t == nil {
		return &Tree[T]{Value: v}
	}
	switch {
	case v.Less(t.Value):
		t.Left = t.Left.Insert(v)
	default:
		t.Right = t.Right.Insert(v)
	}
	return t
}

func Sum[N Number](xs ...N) (total N) {
	for i := range xs {
		total += xs[i]
	}
	return
}

var _ = Map[int, string]
var m = map[string]Pair[string, int]{"a": {Key: "a", Val: 1}}

func use() {
	var x interface{} = 1
	switch y := x.(type) {
	case int, string:
		_ = y
	}
	ch := make(chan<- int, 1)
	select {
	case ch <- 1:
	default:
	}
	goto end
end:
	for i := 0; i < 3; i++ {
		if i%2 == 0 {
			continue
		} else if i == 1 {
			break
		}
	}
	a := [...]int{1, 2, 3}
	_ = a[1:2:3]
	defer func() { recover() }()
	go fmt.Println(<-make(chan int))
	var p *int
	*p++
}
