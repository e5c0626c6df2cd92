package osfiles

func OnLinux() {}
