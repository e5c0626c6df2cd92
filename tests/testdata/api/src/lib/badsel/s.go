package badsel

type I interface {
	nowhere.Reader
}
