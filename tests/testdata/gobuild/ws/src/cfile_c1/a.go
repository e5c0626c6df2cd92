package c1
