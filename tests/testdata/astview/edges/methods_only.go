package m

type T int

func (T) A()               {}
func (*T) B(x int) (y int) { return }
