package w

const W = 2
