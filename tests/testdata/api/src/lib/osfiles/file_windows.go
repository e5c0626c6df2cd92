package osfiles

func OnWindows() {}
