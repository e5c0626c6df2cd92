package topdot
