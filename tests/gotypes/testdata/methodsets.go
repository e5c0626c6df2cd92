package p

import "io"

type Inner struct{}

func (Inner) V()  {}
func (*Inner) P() {}

type Outer struct {
	Inner
	*io.PipeReader
}

func (Outer) Own() {}

type Shadow struct {
	Inner
	V int
}

type A struct{}

func (A) M() {}

type B struct{}

func (B) M() {}

type Ambig struct {
	A
	B
}

type Deep struct {
	Ambig
	Inner
}

type I interface {
	io.Reader
	Close() error
}

type G[T any] struct{ v T }

func (g G[T]) Get() T     { return g.v }
func (g *G[T]) Set(v T)   { g.v = v }

type GI struct{ G[int] }
