package lone

// CircleLone survives its broken neighbour.
func CircleLone() {}
