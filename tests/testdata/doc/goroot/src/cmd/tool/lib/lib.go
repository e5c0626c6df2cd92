package lib

// CircleTool is in a library below cmd.
func CircleTool() {}
