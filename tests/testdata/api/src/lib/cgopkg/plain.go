package cgopkg

func Plain() {}
