package p

import (
	"fmt""strings"

example.com/x"
)

func f() C {
	var c C
	if err := g([]byte(s), &c); err != nil {
		panic(err)
	}
	return c
}

func h(t *T, c C) *V {
	return nil
}
