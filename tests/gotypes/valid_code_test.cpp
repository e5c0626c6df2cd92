// Valid code that go/types accepts must check without errors: each case is
// a small package the toolchain compiles (go vet is clean on every one).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gobuild/context.h"
#include "gosrc/parser.h"
#include "gotypes/checker.h"
#include "gotypes/importer.h"
#include "gotypes/version.h"

namespace gotypes {
namespace {

struct Case {
  const char* name;
  const char* src;
  int since = 0;  // the first Go release (minor) whose checker accepts it; 0 for all
};

const Case kCases[] = {
    // Types that name each other through a pointer: no cycle, whether the
    // one behind the pointer is generic or reached through another name.
    {"defined_types_naming_one_behind_a_pointer",
     "package p\ntype Foo[P any] struct{ _ *Bar[P] }\ntype Bar[Q any] Foo[Q]\n"
     "func (v *Bar[R]) M() { _ = (*Foo[R])(v) }\n"
     "type (\n\tT6 T7\n\tT7 *T8\n\tT8 T6\n)\nvar _ = T6(T8(nil))\n"
     "type (\n\tU struct{ f *V }\n\tV W\n\tW U\n)\nvar _ = V{f: &V{}}.f\n", 18},
    // A partially instantiated function, and a generic function as the
    // only argument, take their type arguments from the function type.
    {"instantiation_by_the_target_function_type",
     "package p\nfunc g[P any](P) {}\nfunc h[P, Q any](P) Q { panic(0) }\n"
     "var _ func(int) string = h[int]\nfunc f1(func(int)) {}\nfunc _() { f1(g) }\n", 21},
    // unsafe.Slice of a type parameter whose core type is a pointer.
    {"unsafe_slice_of_a_type_parameter",
     "package p\nimport \"unsafe\"\nfunc slice[E any, S ~*E](s S) []E { return unsafe.Slice(s, 0) }\n", 22},
    // A known type argument's methods bind the type parameters its
    // constraint's methods mention.
    {"inference_through_the_constraints_methods",
     "package p\ntype X struct{}\nfunc (X) M() int { return 42 }\n"
     "func CallM1[T interface{ M() R }, R any](t T) R { return t.M() }\n"
     "func CallM2[T interface {\n\tX\n\tM() R\n}, R any](t T) R { return t.M() }\n"
     "type S struct{}\nfunc (*S) m(int) {}\n"
     "func f[A interface {\n\t~*B\n\tm(C)\n}, B, C any]() {}\n"
     "var _ = f[*S]\nvar _ int = CallM1(X{}) + CallM2(X{})\n", 21},
    // s is read on the right of a redeclaring := before it is assigned again.
    {"redeclaring_short_var_decl_reads_its_variable",
     "package p\nfunc g(s string) (int, string, bool) { return 0, s, true }\n"
     "func h(row string) int {\n\tx, s, ok := g(row)\n\ty, s, ok := g(s)\n\t_ = ok\n\treturn x + y\n}\n"},
    // A plain field reached through a nil pointer, as unsafe.Offsetof allows.
    {"offsetof_through_a_nil_pointer",
     "package p\nimport \"unsafe\"\ntype T struct{ f int }\nvar off = unsafe.Offsetof(((*T)(nil)).f)\n"},
    // An interface whose method returns a pointer to an alias of a struct
    // that mentions the interface again.
    {"interface_through_an_alias_of_a_struct",
     "package p\ntype I interface{ M() *methods }\ntype methods = struct{ i I }\n"
     "type impl struct{}\nfunc (impl) M() *methods { return nil }\nvar _ I = impl{}\n"
     "func f(x interface{}) bool { _, ok := x.(I); return ok }\n"},
    // The same with the aliases declared first, the interface reached
    // through a second alias.
    {"aliases_of_structs_declared_before_their_interface",
     "package p\ntype (\n\tmethods = struct{ size func(sizeInput) int }\n\tsizeInput = struct{ m Message }\n)\n"
     "type Message interface{ ProtoMethods() *methods }\n"
     "type impl struct{}\nfunc (impl) ProtoMethods() *methods { return nil }\nvar _ Message = impl{}\n"},
    // Generic functions as arguments whose type parameters are inferred
    // from a later argument (a map of the caller's type parameter) or from
    // a binding that mentions the caller's type parameter.
    {"generic_function_argument_inferred_from_a_later_argument",
     "package p\nfunc Partial[T1, T2, R any](f func(a T1, b T2) R, arg1 T1) func(T2) R { return nil }\n"
     "func HasKey[K comparable, V any](in map[K]V, key K) bool { return false }\n"
     "func Keyify[T comparable](s []T) map[T]struct{} { return nil }\n"
     "func Trim[T comparable](cutset ...T) func(T) bool { return Partial(HasKey, Keyify(cutset)) }\n",
     21},
    {"generic_function_argument_inferred_through_a_type_parameter_pointer",
     "package p\ntype Seq[V any] func(yield func(V) bool)\n"
     "func Map[T, R any](s Seq[T], f func(item T) R) Seq[R] { return nil }\n"
     "func FromPtr[T any](x *T) T { return *x }\n"
     "func FromSeqPtr[T any](s Seq[*T]) Seq[T] { return Map(s, FromPtr) }\n",
     21},
    // The element type comes from the slice's constraint before the
    // untyped rune could make it rune.
    {"core_type_before_untyped_constant",
     "package p\nfunc Index[S ~[]E, E comparable](s S, v E) int { return -1 }\n"
     "func f(b []byte) int { return Index(b, '&') }\n"},
    // A generic function assigned to a variable (a field) of a function type.
    {"generic_function_assigned_to_a_function_variable",
     "package p\nfunc defaultLabel[ID comparable](id ID) string { return \"\" }\n"
     "type Dot[ID comparable] struct{ Label func(ID) string }\n"
     "func (d Dot[ID]) label() func(ID) string {\n\tl := d.Label\n\tif l == nil {\n\t\tl = defaultLabel\n\t}\n\treturn l\n}\n",
     21},
    // A generic function instantiated in its own signature: its type
    // parameters are known before its parameters and results are.
    {"generic_function_instantiated_in_its_own_signature",
     "package p\nimport \"unsafe\"\nfunc F1[T any](_ [unsafe.Sizeof(F1[int])]T) (res T) { return }\n"
     "func F2[T any](_ T) (res [unsafe.Sizeof(F2[string])]int) { return }\n", 18},
    // Inference: an interface argument with more methods than the
    // parameter's interface; a generic function argument whose type
    // parameter's constraint has a single type; the caller's type parameter
    // passed by its core type; a constraint with a single type and a method
    // whose result is another type parameter.
    {"inference_through_interfaces_and_generic_arguments",
     "package p\ntype I1[T any] interface{ m1(T) }\ntype I2[T any] interface {\n\tI1[T]\n\tm2(T)\n}\n"
     "var V2 I2[int]\nfunc g[T any](I1[T]) {}\nfunc _() { g(V2) }\n"
     "func _() { f(h) }\nfunc f[P any](P) {}\nfunc h[Q int](Q) {}\n", 21},
    {"inference_through_core_types",
     "package p\nfunc f1[K1 comparable, E1 any](m1 map[K1]E1) {}\nfunc f2[M2 map[string]int](m2 M2) { f1(m2) }\n"
     "type Map3 map[string]int\nfunc f3[M3 Map3](m3 M3) { f1(m3) }\n"},
    {"inference_through_a_single_type_and_a_method",
     "package p\ntype X struct{}\nfunc (x X) M() int { return 42 }\n"
     "func CallM2[T interface {\n\tX\n\tM() R\n}, R any](t T) R { return t.M() }\nvar _ int = CallM2(X{})\n", 23},
    // A defined type an argument has wins over the literal of its structure
    // another argument has, in either order.
    {"inference_keeps_the_defined_type",
     "package p\nfunc f[T any](a, b T) {}\ntype F func(F)\n"
     "func _() {\n\tvar i F\n\tvar j func(F)\n\tf(i, j)\n\tf(j, i)\n}\n"
     "func g[T interface{ Equal(T) bool }](a, b T) {}\ntype I interface{ Equal(I) bool }\n"
     "func _() {\n\tvar i I\n\tvar j interface{ Equal(I) bool }\n\tg(i, j)\n\tg(j, i)\n}\n"},
    // A generic function calling itself with its type parameters swapped.
    {"recursive_call_with_swapped_type_parameters",
     "package p\nfunc intersects[K comparable, T1, T2 any](x map[K]T1, y map[K]T2) bool {\n"
     "\tif len(x) > len(y) {\n\t\treturn intersects(y, x)\n\t}\n\treturn false\n}\n"},
};

TEST(ValidCode, ChecksWithoutErrors) {
  for (const Case& c : kCases) {
    if (goTypesRelease() < c.since) continue;
    SCOPED_TRACE(c.name);
    gosrc::FileSet fset;
    gosrc::ParseResult r = gosrc::parseFile(fset, std::string(c.name) + ".go", c.src, 0);
    ASSERT_TRUE(r.file && r.errors.empty());
    SourceImporter imp(gobuild::Default(), fset);
    Config conf;
    conf.importer = [&](const std::string& path, const std::string& dir) { return imp.importPackage(path, dir); };
    std::vector<std::string> errors;
    conf.error = [&](const TypeError& e) { errors.push_back(fset.position(e.pos).String() + ": " + e.msg); };
    Info info;
    check("p", &fset, {r.file}, conf, &info);
    for (const std::string& e : errors) ADD_FAILURE() << e;
  }
}

}  // namespace
}  // namespace gotypes
