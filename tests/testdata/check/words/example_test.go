package words_test

import (
	"fmt"

	"words"
)

func ExampleTop() {
	fmt.Println(words.Top(words.Count("b a b"), 1))
	// Output: [b]
}
