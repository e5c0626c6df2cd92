// Tool is a command.
package main

import "os"

func main() { os.Exit(0) }
