package demo

import "fmt"
import "os"

var a, b int

const Max = 10

func Run() error { return nil }

type T struct {
	x, y int
	fmt.Stringer
}

func NewT() *T { return &T{} }

func (t *T) String() string { fmt.Println(); os.Exit(0); return "" }

type R interface {
	Read(p []byte) (n int, err error)
}
