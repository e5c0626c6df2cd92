// Package geo is a workspace fixture.
package geo

// CircleArea is the area of a circle of radius r.
func CircleArea(r float64) float64 { return 3 * r * r }
