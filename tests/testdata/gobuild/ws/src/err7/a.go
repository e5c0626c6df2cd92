package 7
