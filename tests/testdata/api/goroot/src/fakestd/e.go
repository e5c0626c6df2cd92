// A package of a Go root whose exported interface embeds an unexported one,
// which the standard library never does.
package fakestd

type inner interface{ M() }

type Outer interface {
	inner
}
