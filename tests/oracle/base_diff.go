// Command base_diff answers what Go's strconv, strings, path and
// path/filepath make of arbitrary inputs, for the randomized comparison in
// tests/base/diff_test.cpp.  Each input line is an operation name and its
// arguments, tab-separated and hex-encoded; each output line is the
// hex-encoded answer (errors as "error: " and their text).
package main

import (
	"bufio"
	"encoding/hex"
	"fmt"
	"os"
	"path"
	"path/filepath"
	"strconv"
	"strings"
	"unicode/utf8"
)

func answer(op string, a []string) string {
	switch op {
	case "quote":
		return strconv.Quote(a[0])
	case "quoteToASCII":
		return strconv.QuoteToASCII(a[0])
	case "canBackquote":
		return fmt.Sprint(strconv.CanBackquote(a[0]))
	case "unquote":
		s, err := strconv.Unquote(a[0])
		if err != nil {
			return "error: " + err.Error()
		}
		return s
	case "clean":
		return path.Clean(a[0])
	case "base":
		return path.Base(a[0])
	case "dir":
		return path.Dir(a[0])
	case "ext":
		return path.Ext(a[0])
	case "match", "filepathMatch":
		f := path.Match
		if op == "filepathMatch" {
			f = filepath.Match
		}
		ok, err := f(a[0], a[1])
		if err != nil {
			return "error: " + err.Error()
		}
		return fmt.Sprint(ok)
	case "rel":
		s, err := filepath.Rel(a[0], a[1])
		if err != nil {
			return "error: " + err.Error()
		}
		return s
	case "equalFold":
		return fmt.Sprint(strings.EqualFold(a[0], a[1]))
	case "toLower":
		return strings.ToLower(a[0])
	case "toUpper":
		return strings.ToUpper(a[0])
	case "trimSpace":
		return strings.TrimSpace(a[0])
	case "fields":
		return strings.Join(strings.Fields(a[0]), "\x00")
	case "split":
		return strings.Join(strings.Split(a[0], a[1]), "\x00")
	case "trim":
		return strings.Trim(a[0], a[1])
	case "trimLeft":
		return strings.TrimLeft(a[0], a[1])
	case "trimRight":
		return strings.TrimRight(a[0], a[1])
	case "splitN2":
		return strings.Join(strings.SplitN(a[0], a[1], 2), "\x00")
	case "splitAfter":
		return strings.Join(strings.SplitAfter(a[0], a[1]), "\x00")
	case "replace":
		return strings.ReplaceAll(a[0], a[1], a[2])
	case "replace1":
		return strings.Replace(a[0], a[1], a[2], 1)
	case "count":
		return fmt.Sprint(strings.Count(a[0], a[1]))
	case "indexAny":
		return fmt.Sprint(strings.IndexAny(a[0], a[1]), strings.LastIndexAny(a[0], a[1]))
	case "indexRune":
		r, _ := utf8.DecodeRuneInString(a[1])
		return fmt.Sprint(strings.IndexRune(a[0], r), strings.ContainsRune(a[0], r))
	case "join":
		return path.Join(a[0], a[1], a[2])
	case "split2":
		d, f := path.Split(a[0])
		return d + "\x00" + f
	case "validString":
		return fmt.Sprint(utf8.ValidString(a[0]))
	case "runeCount":
		return fmt.Sprint(utf8.RuneCountInString(a[0]))
	case "lastRune":
		r, n := utf8.DecodeLastRuneInString(a[0])
		return fmt.Sprint(r, n)
	case "sprintfQ":
		return fmt.Sprintf("%q|%#q|%+q|%x|%-6.3s|%8.2q|% X|%05s", a[0], a[0], a[0], a[0], a[0], a[0], a[0], a[0])
	case "fmtInt":
		n, _ := strconv.ParseInt(a[1], 10, 64)
		return fmt.Sprintf(a[0], n)
	case "fmtUint":
		n, _ := strconv.ParseUint(a[1], 10, 64)
		return fmt.Sprintf(a[0], n)
	case "fmtStr":
		return fmt.Sprintf(a[0], a[1])
	case "fmtFloat":
		f, _ := strconv.ParseFloat(a[1], 64)
		return fmt.Sprintf(a[0], f)
	case "fmtList":
		return fmt.Sprintf(a[0], a[1:])
	case "fmtInts":
		ns := []int{} // a C++ vector is never nil
		for _, x := range a[1:] {
			n, _ := strconv.Atoi(x)
			ns = append(ns, n)
		}
		return fmt.Sprintf(a[0], ns)
	case "fmtBool":
		return fmt.Sprintf(a[0], a[1] == "true")
	case "sprintfRune":
		r, _ := utf8.DecodeRuneInString(a[0])
		return fmt.Sprintf("%c|%q|%+q|%U|%#U|%d|%x", r, r, r, r, r, r, r)
	}
	return "unknown op " + op
}

func main() {
	in := bufio.NewScanner(os.Stdin)
	in.Buffer(make([]byte, 1<<20), 1<<20)
	out := bufio.NewWriter(os.Stdout)
	defer out.Flush()
	for in.Scan() {
		fields := strings.Split(in.Text(), "\t")
		var args []string
		for _, f := range fields[1:] {
			b, err := hex.DecodeString(f)
			if err != nil {
				panic(err)
			}
			args = append(args, string(b))
		}
		fmt.Fprintln(out, hex.EncodeToString([]byte(answer(fields[0], args))))
	}
}
