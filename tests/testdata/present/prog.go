package main

import "fmt"

func main() {
	greeting := "hello" // OMIT
	fmt.Println("<" + greeting + ">") // HL
	for i := 0; i < 3; i++ {
		fmt.Println(i) // HLloop
	}
}

func helper() {}
