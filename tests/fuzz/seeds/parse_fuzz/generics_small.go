package p
func f[T any, P *T](x ...T) (r []P) { for i := range x { r = append(r, &x[i]) }; return }
