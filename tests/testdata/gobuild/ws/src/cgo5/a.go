package cgo5

/*
#cgo LDFLAGS: -L${SRCDIR}/lib -Lrel
#cgo CFLAGS: -I /abs -I rel2 -Irel3
*/
import "C"
