package shapes

// CircleForTest is exported from an internal test file.
func CircleForTest() Circle { return Circle{R: 1} }
