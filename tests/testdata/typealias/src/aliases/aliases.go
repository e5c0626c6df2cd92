// Package aliases writes types through aliases of every kind: of basic
// types, of declared types, of other packages' types, of other aliases, and
// generic ones; byte and rune are the predeclared aliases. declaring.go
// names types through aliases inside their own declarations.
package aliases

import "aliases/other"

type Count = int

type Name = string

type Temp = other.Celsius

type Grid = [3][3]Count

type Local struct{ n Count }

type Ref = Local

type Again = Count

type Ptr = *Local

type Fn = func(Name) Count

type Spot = other.Coord

var (
	total  Count
	label  Name = "x"
	temp   Temp
	grid   Grid
	ref    Ref
	again  Again
	ptr    Ptr
	fn     Fn
	coord  other.Coord
	deg    other.Celsius
	raw    []byte
	letter rune
	both   map[Name]Count
	spot   Spot
	link   other.Link
)

const Limit Count = 10

func Add(a, b Count) Count { return a + b }

func Greet(n Name) (out Name, ok bool) {
	out = "hi " + n
	return out, true
}

func (l Local) Get() Count { return l.n }

func Use() {
	sum := Add(total, Limit)
	inferred := again
	t := temp * 2
	r := ref.Get()
	bs := raw[0]
	ch := letter
	c := coord.X
	g := grid[0]
	p := ptr
	k := both["a"]
	y := spot.Y
	l := link
	println(sum, inferred, t, r, bs, ch, c, g[0], p, k, deg, label, fn, y, l)
}
