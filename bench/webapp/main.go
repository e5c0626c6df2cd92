package main

import (
	"fmt"
	"net/http"
)

func hello(w http.ResponseWriter, r *http.Request) {
	fmt.Fprintf(w, "hello %s\n", r.URL.Path)
}

func main() {
	http.HandleFunc("/", hello)
	srv := &http.Server{Addr: ":8080"}
	fmt.Println(srv.ListenAndServe())
}
