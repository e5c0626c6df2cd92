package loops

const X = Y
const Y = X

var A = B
var B = A

var F = G()
var G = F

type I interface{ J }
type J interface{ I }
