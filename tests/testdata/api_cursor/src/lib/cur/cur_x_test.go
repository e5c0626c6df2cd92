package cur_test

import (
	"lib/cur"
	"testing"
)

func TestWalk(t *testing.T) {
	p := cur.Point{X: 1}
	t.Log(p.X, cur.Max)
}
