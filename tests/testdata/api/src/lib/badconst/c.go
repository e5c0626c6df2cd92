package badconst

const A, B = 1
