package oldfmt

// Println is in a Go root of the old layout.
func Println() {}
