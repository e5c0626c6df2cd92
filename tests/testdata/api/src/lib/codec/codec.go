package codec

type Header struct{ N int }
type Coder interface {
	Encode(b []byte) (int, error)
}
type Duration int64

const Second Duration = 1

func NewHeader() *Header { return nil }
func (h Header) Name() string { return "" }

type Reader struct{}

func Readers() []*Reader { return nil }

type Stream interface {
	Coder
	Close() error
}
