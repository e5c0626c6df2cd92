package oldtool

// Println is a library of the old command tree.
func Println() {}
