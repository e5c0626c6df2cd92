package main

import (
	"io"
	"net/http"
)

func handle(w http.ResponseWriter, r *http.Request, resp *http.Response) {
	var rc io.ReadCloser = r.Body
	w.Header().Set("a", resp.Header.Get("b"))
	rc.Close()
	srv := http.Server{}
	srv.ListenAndServe()
}

func main() {}
