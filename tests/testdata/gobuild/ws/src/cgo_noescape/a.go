package p

/*
#cgo noescape f
#cgo nocallback g
#cgo CFLAGS: -DX
void f(void) {}
void g(void) {}
*/
import "C"
