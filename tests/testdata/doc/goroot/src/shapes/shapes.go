// Package shapes is a fixture of the doc command.
package shapes

import (
	"fmt"
	"paint"
)

// Color names a paint.
type Color int

// String names the color.
func (c Color) String() string { return fmt.Sprint(int(c)) }

// Two reds in one group: a search for "red" prints the group twice.
const (
	// RedLight is bright.
	RedLight Color = iota // light
	RedDark               // dark
	Blue                  // not red
)

// MaxSides is the most sides a shape has.
var MaxSides = 12

// Shape is anything with an area.
type Shape interface {
	// Area in square units.
	Area() float64
}

// Circle is round.
type Circle struct {
	R float64 // radius
	// hidden state
	seen bool
}

// Area of the circle.
func (c Circle) Area() float64 {
	// a comment inside the body never prints
	return 3 * c.R * c.R
}

// Scale grows the circle.
func (c *Circle) Scale(f float64) { c.R *= f }

func (c Circle) secret() {}

// NewCircle makes a circle.
func NewCircle(r float64) *Circle {
	type Inner struct{ X int }
	return &Circle{R: r}
}

// Square has only pointer methods.
type Square struct{ Side float64 }

// Grow makes it bigger.
func (s *Square) Grow() { s.Side++ }

func (s *Square) shrink() { fmt.Println(s) }

type (
	// Point is grouped.
	Point struct{ X, Y int }
	// Polygon is grouped too.
	Polygon []Point
)

// Tool embeds a type of another package: its value method set holds the
// promoted Stroke, so its own pointer methods are not shown.
type Tool struct{ paint.Brush }

// Use is a pointer method.
func (t *Tool) Use() {}
