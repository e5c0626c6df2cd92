package p

/*
#cgo noescape a b
*/
import "C"
