// Command complete prints what the standard library's type checker says a
// selector may name, one "kind,name" line each, sorted:
//
//	complete scope <import path>
//	    the exported package-level objects of the package
//	complete members <import path> <type name> <addressable: true|false>
//	    the fields and methods that x.f selects for a value x of the
//	    package's type, from another package: every name of the method
//	    sets of T and *T and of the fields through embedding, kept when
//	    types.LookupFieldOrMethod finds it unambiguously
package main

import (
	"fmt"
	"go/importer"
	"go/token"
	"go/types"
	"os"
	"sort"
)

func kind(obj types.Object) string {
	switch o := obj.(type) {
	case *types.Const:
		return "const"
	case *types.TypeName:
		return "type"
	case *types.Var:
		if o.IsField() {
			return "field"
		}
		return "var"
	case *types.Func:
		if o.Type().(*types.Signature).Recv() != nil {
			return "method"
		}
		return "func"
	}
	return "?"
}

func fieldNames(t types.Type, names map[string]bool, seen map[*types.Struct]bool) {
	if p, ok := t.Underlying().(*types.Pointer); ok {
		t = p.Elem()
	}
	s, ok := t.Underlying().(*types.Struct)
	if !ok || seen[s] {
		return
	}
	seen[s] = true
	for i := 0; i < s.NumFields(); i++ {
		f := s.Field(i)
		names[f.Name()] = true
		if f.Embedded() {
			fieldNames(f.Type(), names, seen)
		}
	}
}

func main() {
	fset := token.NewFileSet()
	pkg, err := importer.ForCompiler(fset, "source", nil).Import(os.Args[2])
	if err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(1)
	}
	var lines []string
	switch os.Args[1] {
	case "scope":
		for _, name := range pkg.Scope().Names() {
			if obj := pkg.Scope().Lookup(name); obj.Exported() {
				lines = append(lines, kind(obj)+","+name)
			}
		}
	case "members":
		t := pkg.Scope().Lookup(os.Args[3]).Type()
		addressable := os.Args[4] == "true"
		names := map[string]bool{}
		fieldNames(t, names, map[*types.Struct]bool{})
		for _, mt := range []types.Type{t, types.NewPointer(t)} {
			ms := types.NewMethodSet(mt)
			for i := 0; i < ms.Len(); i++ {
				names[ms.At(i).Obj().Name()] = true
			}
		}
		from := types.NewPackage("example.com/from", "from")
		for name := range names {
			// A method outside the method set comes back without an index.
			obj, index, _ := types.LookupFieldOrMethod(t, addressable, from, name)
			if obj != nil && index != nil {
				lines = append(lines, kind(obj)+","+name)
			}
		}
	}
	sort.Strings(lines)
	for _, l := range lines {
		fmt.Println(l)
	}
}
