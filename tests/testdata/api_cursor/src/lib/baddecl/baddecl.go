package baddecl

func F() {}

) bad top level

func G() int { return 1 }
