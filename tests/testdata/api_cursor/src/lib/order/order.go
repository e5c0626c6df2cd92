package order

func f() (int, error) { return 0, nil }

var z = "pkg"

func G() {
	y, err := f()
	_, _ = y, err
}

func H() {
	_ = z
	z := 1.5
	_ = z
}

func Local() int {
	type point struct{ x, y int }
	p := point{x: 1}
	return p.y
}

type Namer interface{ Name() string }

func Switch(x interface{}, args ...any) string {
	switch n := x.(type) {
	case Namer:
		return n.Name()
	}
	_ = len(args)
	return ""
}
