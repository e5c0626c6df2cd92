package lit3
