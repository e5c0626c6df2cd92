package main

import (
	"fmt"
	"lib/v"
	"other/w"
)

func main() { fmt.Println(v.V, w.W) }
