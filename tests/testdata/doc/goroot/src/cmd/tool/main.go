// Tool is a command.
package main

// CircleMain is in a command and never searched.
func CircleMain() {}

func main() {}
