package inner

// Max is declared in a file of the module's own version, go 1.20.
const Max = max(1, 2)
