// A package whose path has a "-" and whose last element is its name.
package kit

type Engine struct{}

type Option func(*Engine)

func New(opts ...Option) *Engine { return &Engine{} }

func (e *Engine) Run(addr ...string) (err error) { return nil }
