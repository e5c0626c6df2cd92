package badembed

type inner interface{ M() }

type Outer interface {
	inner
}
