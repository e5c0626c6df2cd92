package rangefunc

import "iter"

func Count(n int) iter.Seq[float64] {
	return func(yield func(float64) bool) {
		for i := 0; i < n; i++ {
			if !yield(float64(i)) {
				return
			}
		}
	}
}

func Sum() (total float64) {
	for v := range Count(3) {
		total += v
	}
	return
}
