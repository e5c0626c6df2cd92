package osfiles

func Common() {}
