package broken

import "fmt"

func Good() {
	fmt.Println("ok")
}

func Bad() {
	x := 1
	fmt.Println("a" "b")
	fmt.Println(x)
}

func After() int {
	y := 2
	return y
}
