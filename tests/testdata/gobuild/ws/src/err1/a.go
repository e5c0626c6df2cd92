packag err1
