package c3
