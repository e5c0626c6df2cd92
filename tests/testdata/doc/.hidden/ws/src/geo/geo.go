package geo

// CircleInHiddenRoot is in a root inside a dot directory.
func CircleInHiddenRoot() {}
