// Command fs_probe answers file-system questions the way Go's os and
// path/filepath packages do, for tests/base/fs_test.cpp.  It reads lines
// "op argument" on standard input, works in the directory given as its
// argument, and prints one line per question.
package main

import (
	"bufio"
	"fmt"
	"io/fs"
	"os"
	"path/filepath"
	"strings"
)

func kind(m fs.FileMode) string {
	switch {
	case m.IsDir():
		return "d"
	case m&fs.ModeSymlink != 0:
		return "l"
	case m.IsRegular():
		return "f"
	}
	return "?"
}

func answer(op, arg string) string {
	switch op {
	case "readFile":
		b, err := os.ReadFile(arg)
		if err != nil {
			return "error: " + err.Error()
		}
		return fmt.Sprintf("%q", b)
	case "readDir":
		es, err := os.ReadDir(arg)
		if err != nil {
			return "error: " + err.Error()
		}
		var parts []string
		for _, e := range es {
			parts = append(parts, e.Name()+":"+kind(e.Type()))
		}
		return strings.Join(parts, " ")
	case "stat", "lstat":
		f := os.Stat
		if op == "lstat" {
			f = os.Lstat
		}
		fi, err := f(arg)
		if err != nil {
			return "error: " + err.Error()
		}
		size := fi.Size()
		if fi.IsDir() {
			size = 0 // directory sizes depend on the file system
		}
		return fmt.Sprintf("%s %d %s %o", fi.Name(), size, kind(fi.Mode()), fi.Mode().Perm())
	case "evalSymlinks":
		s, err := filepath.EvalSymlinks(arg)
		if err != nil {
			return "error: " + err.Error()
		}
		return s
	case "glob":
		m, err := filepath.Glob(arg)
		if err != nil {
			return "error: " + err.Error()
		}
		return fmt.Sprintf("%q", m)
	case "walk", "walkSkipB":
		var parts []string
		filepath.WalkDir(arg, func(p string, d fs.DirEntry, err error) error {
			if err != nil {
				parts = append(parts, p+" error: "+err.Error())
				return nil
			}
			parts = append(parts, p+":"+kind(d.Type()))
			if op == "walkSkipB" && d.Name() == "b" {
				return filepath.SkipDir
			}
			return nil
		})
		return strings.Join(parts, " ")
	case "mkdirAll":
		if err := os.MkdirAll(arg, 0777); err != nil {
			return "error: " + err.Error()
		}
		return "ok"
	case "writeFile":
		if err := os.WriteFile(arg, []byte("w"), 0644); err != nil {
			return "error: " + err.Error()
		}
		return "ok"
	}
	return "unknown op " + op
}

func main() {
	if err := os.Chdir(os.Args[1]); err != nil {
		fmt.Println(err)
		os.Exit(1)
	}
	sc := bufio.NewScanner(os.Stdin)
	for sc.Scan() {
		op, arg, _ := strings.Cut(sc.Text(), " ")
		fmt.Println(answer(op, arg))
	}
}
