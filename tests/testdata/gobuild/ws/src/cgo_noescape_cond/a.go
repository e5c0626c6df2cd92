package p

/*
#cgo linux noescape f
*/
import "C"
