package p

import (
	"bytes"
	"strings"
)

type Inner struct {
	Depth  int
	hidden bool
}

func (Inner) Probe() string { return "" }
func (*Inner) Reset()       {}

type Outer struct {
	Inner
	Name string
}

type List[T any] struct {
	items []T
}

func (l *List[T]) Push(v T)  { l.items = append(l.items, v) }
func (l List[T]) At(i int) T { return l.items[i] }

func use(param int) (result string) {
	var b bytes.Buffer
	b.Reset()
	var o Outer
	o.Name = ""
	var l List[int]
	l.Push(1)
	_ = strings.ToUpper("")
	_ = Inner.Probe
	early := 1
	_ = early
	late := 2
	_ = late
	_ = Outer{Name: ""}
	return
}
