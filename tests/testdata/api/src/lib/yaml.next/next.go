package next

func Kept() {}
