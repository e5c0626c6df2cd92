// Types that aliases name inside their own declarations: each alias is
// declared after the type it names and written in its fields, its methods
// and the interface it declares.
package aliases

type Tree struct {
	kids []Kids
	up   *Up
	top  *Root
	next Chain
}

type Kids = *Tree

type Up = Tree

type Root = Up

type Chain = map[string]*Up

func (t *Tree) Parent() *Up { return t.up }

type Visitor interface {
	Visit(Up) Walker
}

type Walker = Visitor

type Pair struct {
	left, right *Twin
}

type Twin = Pair

func (p Pair) Left() *Twin { return p.left }

func Climb(t *Tree) (*Up, Root) {
	var w Walker
	if w != nil {
		w = w.Visit(*t)
	}
	p := Pair{}
	q := p.Left().right
	_ = q
	return t.Parent().up.top, *t.next["a"]
}
