package yaml

func Skipped() {}
