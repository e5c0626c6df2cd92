package usever

import "lib/ver/v2"

var V = ver.New()

var Vs = []*ver.T{ver.New()}

func Of(t *ver.T) *ver.T { return t.Next() }
