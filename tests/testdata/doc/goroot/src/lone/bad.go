package lone

// CircleBroken is in a file that does not parse.
func CircleBroken( {
