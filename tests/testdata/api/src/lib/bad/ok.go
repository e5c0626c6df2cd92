package bad

func Good() {}
