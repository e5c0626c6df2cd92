package shapes_test

// CircleExternal is in an external test package and never searched.
func CircleExternal() {}
