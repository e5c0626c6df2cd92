// Package cur holds the declarations the cursor tests look at.
package cur

import (
	"errors"
	"fmt"
	"lib/dep"
	"net/url"
	"os"
	str "strings"
)

const Max = 3

type Names []string

type Point struct {
	X, Y int
	dep.Base
	Tag  dep.Header
	Next *Point
}

type Shape interface {
	Area() float64
}

func (p *Point) Move(dx int) int { return p.X + dx }

func (p Point) Area() float64 { return 0 }

var Origin = Point{X: 1}

func pair() (int, string) { return 0, "" }

func Walk(xs []string, m map[string]int, ns Names) error {
	for i, v := range xs {
		fmt.Println(i, v)
	}
	for k, v := range m {
		_ = k + fmt.Sprint(v)
	}
	for _, n := range ns {
		_ = n
	}
	before := pair
	a, b := pair()
	c, d := Max, "x"
	_, _, _, _ = a, b, c, d
	_ = before
	err := errors.New("x")
	_ = err.Error()
	_ = os.Args
	pt := &Point{X: 1, Y: 2}
	pt.Move(1)
	_ = pt.ID
	_ = pt.Describe()
	h, _ := dep.Open("n")
	_ = h.Key
	_ = str.ToUpper("a")
	_ = "a very long string literal that goes on and on and on, well past the one hundred and twenty-seven bytes of a report line, so it is cut"
	after := 1.5
	_ = after
	goto done
done:
	return nil
}

func Loops() {
outer:
	for i := 0; i < 3; i++ {
		for {
			if i > 1 {
				break outer
			}
			continue outer
		}
	}
inner:
	for {
		break inner
	}
}

func Unknown() {
	nosuch()
	fmt.NoSuchFunc()
	_ = os.NoSuchVar
}

func Literals() []Point {
	var s Shape = Point{}
	_ = s.Area()
	f := func(n int) int { return n * Max }
	_ = f(2)
	switch v := s.(type) {
	case Point:
		_ = v.X
	}
	return []Point{{X: 1}, {Next: nil}}
}

type List[T any] struct {
	items []T
}

func (l *List[T]) Push(v T) {
	l.items = append(l.items, v)
}

func Map[T, U any](xs []T, f func(T) U) []U {
	var out []U
	for _, x := range xs {
		out = append(out, f(x))
	}
	return out
}

func Channels(ch chan int, any interface{}) *url.URL {
	select {
	case got, ok := <-ch:
		_, _ = got, ok
	default:
	}
	switch w := any.(type) {
	case int, string:
		_ = w
	case *url.URL:
		return w
	}
	u, _ := url.Parse("x")
	return u
}

func Generic() {
	var l List[int]
	l.Push(1)
	_ = Map[int, string](nil, nil)
	_ = Map([]int{1}, func(i int) string { return "" })
}

func Embedded(pt Point) int {
	return pt.Base.ID
}
