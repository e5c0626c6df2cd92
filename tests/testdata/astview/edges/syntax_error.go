package broken

var ok int

func F( {
}

type T struct {
	x int
}
