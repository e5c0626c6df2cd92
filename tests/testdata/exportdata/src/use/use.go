// Package use instantiates gen's generic types and re-exports them, so its
// export data refers to gen's declarations.
package use

import "gen"

type Strings = gen.List[string]

type Cache[K comparable] struct {
	m gen.Set[K]
	p *gen.Pair[K, gen.IntList]
}

func (c *Cache[K]) Has(k K) bool { _, ok := c.m[k]; return ok }

func Total(xs []float64) float64 { return gen.Sum(xs...) }

var Default Cache[string]

func Lengths[E any](ls ...*gen.List[E]) []int { return nil }
