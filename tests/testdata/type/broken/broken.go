package broken

var count int = "not a number"

func use() int {
	total := count * 2
	_ = undefinedName
	return total
}
