package stmts

func f(a, b, c int, ch chan<- int, r <-chan string) (res int) {
	x := a*b + c
	y := (a + b) * c
	z := a*b*c + a/b - c%a<<1
	if x > y && y < z || !(a == b) {
		res = -x
	} else if x == 0 {
		res++
	} else {
		res--
	}
	for i := 0; i < 10; i++ {
		if i%2 == 0 {
			continue
		}
	}
outer:
	for {
		select {
		case v := <-r:
			_ = v
			break outer
		case ch <- 1:
		default:
		}
	}
	switch {
	case a > b:
		fallthrough
	case a < b, a == c:
		res = 1
	default:
		res = 2
	}
	var i interface{} = a
	switch v := i.(type) {
	case int, int64:
		_ = v
	case nil:
	}
	go func() { ch <- 1 }()
	defer func() {
		recover()
	}()
	s := []int{1, 2, 3}
	s = s[1:len(s)-1]
	s = s[a:b:c]
	m := map[string]struct {
		a int
	}{
		"one":   {1},
		"three": {3},
	}
	_ = m
	p := &struct{ x, y int }{x: 1, y: 2}
	p.x, p.y = p.y, p.x
	res += len(s) +
		cap(s)
	fn := func(xs ...int) int { return len(xs) }
	res = fn(s...)
	goto done
done:
	return res
}
