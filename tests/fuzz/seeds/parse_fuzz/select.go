package p
func f() { L: select { case a, ok := <-ch: goto L; default: } }
