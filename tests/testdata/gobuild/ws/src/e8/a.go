// only comments
