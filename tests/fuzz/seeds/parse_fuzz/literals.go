package p
var s = `a
b` + "\u00e9\x41\101" + string(0x1p-2i)
