package lit
