package geom

import "lib/codec"

const (
	A = iota
	B
	C
)

const Pi = 3.14
const a, b = 1, "x"
const X = Y
const Y = 2.0 * A
const Big = 1 << 3

type Vec struct {
	X, Y float64
	f    func(a, b int) error
	F    func(a int)
	codec.Header
	*Inner
}

type Inner struct{ Z int }

func (i *Inner) Norm() float64 { return 0 }
func (Inner) Val() int        { return 0 }

type Fn func(a int) string

type Shape interface {
	Area() float64
	error
	codec.Coder
}

type hidden interface {
	Area() float64
	x()
}

var V = 1.5
var S = []string{}
var P = &Vec{}
var M = make(map[string]int)
var L = len("abc")
var R = recover()
var H = codec.NewHeader()
var mm map[string]int
var Mv, Mok = mm["a"]
var D = 2 * V

func Scale(v Vec, f float64) Vec { return v }
func NewVec() *Vec            { return nil }
func (v Vec) Len() float64    { return 0 }
func (v *Vec) Set(x, y float64) (a, b int, err error) { return }
func unexp()                  {}
