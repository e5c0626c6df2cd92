package h

// CircleHidden lies below a dot directory.
func CircleHidden() {}
