package f

type T struct{}

func Make() (T, error) { return T{}, nil }
