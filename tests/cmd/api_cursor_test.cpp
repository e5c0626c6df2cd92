// api -cursor_info: what the identifier at a cursor is, from syntax alone,
// over a fixture workspace and the Go root's sources; the declaration
// positions checked against the type command's on the same files.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "base/fs.h"
#include "base/process.h"
#include "base/strings.h"
#include "run_tool.h"

namespace {

// The workspace root doubles as GOPATH, so a directory under its src such as lib/cur is imported
// as lib/cur, and the same relative name serves as package argument, file path and placeholder
// text.
const std::string kWs = std::string(KORVANA_TESTDATA) + "/api_cursor";
const std::string kSrc = kWs + "/src";

// Asks the go command once and keeps the answer for the whole run. Later calls, also those from
// the worker threads, share the static, whose initialisation the language runs exactly once even
// with several threads. The go command has to be on the PATH.
const std::string& goroot() {
  static const std::string root = [] {
    base::ProcessSpec spec;
    spec.path = *base::lookPath("go");
    spec.args = {"env", "GOROOT"};
    spec.captureStdout = true;
    // go env ends its output with a newline, which would otherwise sit in the middle of each path
    // built from the root.
    return std::string(base::trimSpace(base::runProcess(spec).stdoutText));
  }();
  return root;
}

// A file that can't be read becomes empty text, and the missing needle is then reported where
// expand or apiAt looks for it.
std::string readOrEmpty(const std::string& path) {
  auto r = base::readFile(path);
  return r.ok() ? *r : "";
}

// "path:line:col" of byte offset off (from 0) of text.
std::string positionText(const std::string& path, const std::string& text, size_t off) {
  int line = 1, col = 1;
  for (size_t i = 0; i < off && i < text.size(); i++) {
    if (text[i] == '\n')
      line++, col = 1;
    else
      col++;
  }
  return path + ":" + std::to_string(line) + ":" + std::to_string(col);
}

// Expected texts name positions as {{file|needle|delta}}: the file under the
// fixture workspace ("lib/...") or the Go root's src ("GOROOT/..."), and the
// delta-th byte of needle's first occurrence there.
std::string expand(std::string s) {
  // Each pass replaces the leftmost placeholder and searches again, ending when none is left.
  // Fields are cut at each | and the placeholder ends at the first }}, so a needle may hold
  // newlines and single braces but neither of those marks. With x, y int as needle and 3 as delta
  // the position is that of the y.
  for (size_t b; (b = s.find("{{")) != std::string::npos;) {
    size_t e = s.find("}}", b);
    std::vector<std::string_view> parts = base::split(std::string_view(s).substr(b + 2, e - b - 2), "|");
    std::string file(parts[0]);
    std::string path = base::hasPrefix(file, "GOROOT/") ? goroot() + "/src/" + file.substr(7) : kSrc + "/" + file;
    std::string text = readOrEmpty(path);
    size_t at = text.find(std::string(parts[1]));
    EXPECT_NE(at, std::string::npos) << parts[1] << " in " << path;
    // The length e + 2 - b takes in the closing braces, so nothing of the placeholder stays behind
    // for the next search.
    s.replace(b, e + 2 - b, positionText(path, text, at + std::stoul(std::string(parts[2]))));
  }
  return s;
}

// Switches module mode off, so import paths resolve through GOPATH's src and the Go root, and the
// fixtures need no go.mod.
cmdtest::Options workspace(std::string stdinText = "") {
  cmdtest::Options opt;
  opt.dir = kSrc;
  opt.env = {"GOPATH=" + kWs, "GOFLAGS=", "GO111MODULE=off", "GOROOT=" + goroot()};
  opt.stdinText = std::move(stdinText);
  return opt;
}

// The cursor at needle + delta in pkg's file: the api offset counts from 1.
cmdtest::Run apiAt(const std::string& pkg, const std::string& file, const std::string& text, const std::string& needle,
                   int delta, std::vector<std::string> extra = {}, const std::string& stdinText = "") {
  // A needle found at byte 40 with delta 4 means byte 44 from 0, so 45 is sent. The offset is
  // counted in text, which need not be what is on disk: for an edited buffer the caller passes the
  // same string again as stdinText.
  size_t at = text.find(needle);
  EXPECT_NE(at, std::string::npos) << needle;
  std::vector<std::string> args = {"api", "-cursor_info", file + ":" + std::to_string(at + delta + 1)};
  args.insert(args.end(), extra.begin(), extra.end());
  args.push_back(pkg);
  return cmdtest::runTool(args, workspace(stdinText));
}

struct Case {
  const char* name;
  const char* pkg;
  const char* file;  // under the package directory
  std::string needle;
  // Counted in bytes from the needle's start: 15 in "fmt.Println(i, v)" is the v, as 11 is the
  // parenthesis and 12 the i.
  int delta;
  std::string out;  // with {{...}} positions
  // Defaults for the common case: success, with nothing on standard error. Rows that expect
  // failure set both or, for a missing file, the status alone.
  int status = 0;
  std::string err = "";  // the whole standard error
};

// gtest finds this by argument-dependent lookup and prints the name when a case fails; without it
// the message would show the struct's raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const std::string kCur = "lib/cur/cur.go";

std::vector<Case> cases() {
  // Runs while the parameterised tests are registered, before any of them starts. cur.go has to
  // contain the long literal by then, as substr with npos throws std::out_of_range.
  std::string cur = readOrEmpty(kSrc + "/" + kCur);
  size_t lit = cur.find("\"a very long");
  // A long literal is reported by its first 128 bytes, the opening quote included, followed by
  // three dots. The expected text is cut from the fixture, so the literal can be reworded as long
  // as it stays longer than that and keeps its first words.
  std::string longName = cur.substr(lit, 128) + "...";
  // Needles are found by first occurrence, so text added higher up in a fixture can move a cursor
  // or an expected position. The kind words follow the syntax lookup: Max is a const inside its
  // package but a type when named as cur.Max, and p is a param in the signature but a var in the
  // body. The type argument int is predeclared and so has no pos line. The BadDecl row spells out
  // From:31 and To:74, so changing the length of baddecl.go's text up to the end of that
  // declaration needs new numbers.
  return {
      // Ranges over a slice, a map and a named slice type.
      {"range_slice_value_use", "lib/cur", "cur.go", "fmt.Println(i, v)", 15,
       "info, var, v, string\npos, {{" + kCur + "|i, v := range xs|3}}\n"},
      {"range_slice_key_use", "lib/cur", "cur.go", "fmt.Println(i, v)", 12,
       "info, var, i, int\npos, {{" + kCur + "|i, v := range xs|0}}\n"},
      {"range_key_itself", "lib/cur", "cur.go", "for i, v", 4, "info, builtin, i, int\n"},
      {"range_value_itself", "lib/cur", "cur.go", "for i, v", 7,
       "info, var, v, []string\npos, {{" + kCur + "|xs []string|0}}\n"},
      {"range_map_key", "lib/cur", "cur.go", "_ = k +", 4,
       "info, var, k, string\npos, {{" + kCur + "|k, v := range m|0}}\n"},
      {"range_map_value", "lib/cur", "cur.go", "fmt.Sprint(v)", 11,
       "info, var, v, int\npos, {{" + kCur + "|k, v := range m|3}}\n"},
      {"range_map_key_itself", "lib/cur", "cur.go", "for k, v", 4, "info, builtin, k, string\n"},
      {"range_named_slice", "lib/cur", "cur.go", "_ = n", 4,
       "info, var, n, string\npos, {{" + kCur + "|n := range ns|0}}\n"},
      // Definitions before the cursor are recorded, one result each.
      {"define_two_results_first", "lib/cur", "cur.go", "_, _, _, _ = a", 13,
       "info, var, a, int\npos, {{" + kCur + "|a, b := pair|0}}\n"},
      {"define_two_results_second", "lib/cur", "cur.go", "_, _, _, _ = a, b", 16,
       "info, var, b, string\npos, {{" + kCur + "|a, b := pair|3}}\n"},
      {"define_before_cursor", "lib/order", "order.go", "_, _ = y, err", 10,
       "info, var, err, error\npos, {{lib/order/order.go|y, err := f()|3}}\n"},
      // After the cursor nothing is recorded: the package's z is found.
      {"define_after_cursor", "lib/order", "order.go", "_ = z", 4,
       "info, var, z, string\npos, {{lib/order/order.go|z = \"pkg\"|0}}\n"},
      // Parameters, their names in the signature, receivers.
      {"param_use", "lib/cur", "cur.go", "p.X + dx", 0,
       "info, var, p, *Point\npos, {{" + kCur + "|p *Point) Move|0}}\n"},
      {"param_name", "lib/cur", "cur.go", "Move(dx int)", 5, "info, param, dx, int\n"},
      {"receiver_name", "lib/cur", "cur.go", "func (p *Point) Move", 6,
       "info, param, p, *Point\npos, {{" + kCur + "|Point struct {|6}}\n"},
      // Labels: the one a branch names, nested or not the first.
      {"goto_label", "lib/cur", "cur.go", "goto done", 5, "info, label, done, branch\npos, {{" + kCur + "|done:|0}}\n"},
      {"break_nested_label", "lib/cur", "cur.go", "break outer", 6,
       "info, label, outer, branch\npos, {{" + kCur + "|outer:|0}}\n"},
      {"break_second_label", "lib/cur", "cur.go", "break inner", 6,
       "info, label, inner, branch\npos, {{" + kCur + "|inner:|0}}\n"},
      {"label_itself", "lib/cur", "cur.go", "outer:", 0, "info, label, outer\npos, {{" + kCur + "|outer:|0}}\n"},
      {"long_string", "lib/cur", "cur.go", "\"a very long", 3,
       "info, builtin, " + longName + ", string\npos, {{" + kCur + "|\"a very long|0}}\n"},
      // Members of the standard library and of the walked package.
      {"error_method", "lib/cur", "cur.go", "err.Error()", 5, "info, builtin, error.Error, ()string\n"},
      {"fmt_println", "lib/cur", "cur.go", "fmt.Println(i, v)", 5,
       "info, func, fmt.Println, func(...any) (int, error)\nhelp, fmt.Println\npos, {{GOROOT/fmt/print.go|func "
       "Println(|0}}\n"},
      {"os_args", "lib/cur", "cur.go", "os.Args", 4,
       "info, type, os.Args, []string\nhelp, os.Args\npos, {{GOROOT/os/proc.go|Args []string|0}}\n"},
      {"url_parse", "lib/cur", "cur.go", "url.Parse", 5,
       "info, func, url.Parse, func(string) (*URL, error)\nhelp, net/url.Parse\npos, {{GOROOT/net/url/url.go|func "
       "Parse(|0}}\n"},
      {"url_type", "lib/cur", "cur.go", "*url.URL {", 6,
       "info, type, *url.URL\nhelp, net/url.URL\npos, {{GOROOT/net/url/url.go|type URL struct|9}}\n"},
      {"aliased_import_member", "lib/cur", "cur.go", "str.ToUpper", 5,
       "info, func, str.ToUpper, func(string) string\nhelp, strings.ToUpper\npos, {{GOROOT/strings/strings.go|func "
       "ToUpper(|0}}\n"},
      {"aliased_import_name", "lib/cur", "cur.go", "str.ToUpper", 1,
       "info, import, str, strings\nhelp, strings\npos, {{" + kCur + "|\"strings\"|0}}\n"},
      {"import_spec", "lib/cur", "cur.go", "\"lib/dep\"", 2,
       "info, import, dep, lib/dep\nhelp, lib/dep\npos, {{" + kCur + "|\"lib/dep\"|0}}\n"},
      {"method_on_pointer_local", "lib/cur", "cur.go", "pt.Move", 4,
       "info, method, Point.Move, func(int) int\npos, {{" + kCur + "|func (p *Point) Move|0}}\n"},
      {"embedded_field", "lib/cur", "cur.go", "pt.ID", 4,
       "info, field, Point.ID, int\npos, {{lib/dep/dep.go|ID int|0}}\n"},
      {"promoted_method", "lib/cur", "cur.go", "pt.Describe", 4,
       "info, method, dep.Base.Describe, func() string\nhelp, lib/dep.Base.Describe\npos, {{lib/dep/dep.go|func (b "
       "*Base)|0}}\n"},
      {"field_of_result", "lib/cur", "cur.go", "h.Key", 3,
       "info, field, dep.Header.Key, string\nhelp, lib/dep.Header.Key\npos, {{lib/dep/dep.go|Key   string|0}}\n"},
      {"interface_method", "lib/cur", "cur.go", "s.Area()", 3,
       "info, method, Shape.Area, func() float64\npos, {{" + kCur + "|Area() float64|0}}\n"},
      // Composite literal keys, also in elements without a type of their own.
      {"literal_key", "lib/cur", "cur.go", "Origin = Point{X", 15,
       "info, field, Point.X, int\npos, {{" + kCur + "|X, Y int|0}}\n"},
      {"elided_literal_key", "lib/cur", "cur.go", "{Next: nil}", 2,
       "info, field, Point.Next, *Point\npos, {{" + kCur + "|Next *Point|0}}\n"},
      // Function literals, type switches, select.
      {"func_literal_param", "lib/cur", "cur.go", "return n * Max", 7,
       "info, var, n, int\npos, {{" + kCur + "|n int) int|0}}\n"},
      {"package_const", "lib/cur", "cur.go", "return n * Max", 11,
       "info, const, Max, ideal-int\npos, {{" + kCur + "|Max = 3|0}}\n"},
      {"type_switch_guard", "lib/cur", "cur.go", "_ = v.X", 4,
       "info, var, v, Point\npos, {{" + kCur + "|v := s.(type)|0}}\n"},
      {"type_switch_field", "lib/cur", "cur.go", "_ = v.X", 6,
       "info, field, Point.X, int\npos, {{" + kCur + "|X, Y int|0}}\n"},
      {"type_switch_two_types", "lib/cur", "cur.go", "_ = w", 4,
       "info, var, w, interface{}\npos, {{" + kCur + "|w := any|0}}\n"},
      {"type_switch_one_type", "lib/cur", "cur.go", "return w", 7,
       "info, var, w, *url.URL\nhelp, net/url.URL\npos, {{" + kCur + "|w := any|0}}\n"},
      {"select_receive", "lib/cur", "cur.go", "<-ch", 2,
       "info, var, ch, chan int\npos, {{" + kCur + "|ch chan int|0}}\n"},
      {"received_value", "lib/cur", "cur.go", "_, _ = got, ok", 7,
       "info, var, got, int\npos, {{" + kCur + "|got, ok :=|0}}\n"},
      {"received_ok", "lib/cur", "cur.go", "_, _ = got, ok", 12,
       "info, var, ok, bool\npos, {{" + kCur + "|ok := <-ch|0}}\n"},
      // Declarations themselves.
      {"package_clause", "lib/cur", "cur.go", "package cur", 8,
       "info, package, cur\npos, {{" + kCur + "|package cur|8}}\n"},
      {"type_decl", "lib/cur", "cur.go", "type Names", 5,
       "info, type, Names, []string\npos, {{" + kCur + "|[]string\n|0}}\n"},
      {"struct_field_decl", "lib/cur", "cur.go", "X, Y int", 3,
       "info, field, Point.Y, int\npos, {{" + kCur + "|int\n\tdep.Base|0}}\n"},
      {"func_decl", "lib/order", "order.go", "func G", 5,
       "info, func, G, func()\npos, {{lib/order/order.go|func G|0}}\n"},
      // Generic code.
      {"receiver_type_param", "lib/cur", "cur.go", "Push(v T)", 7,
       "info, type, T\npos, {{" + kCur + "|List[T]) Push|5}}\n"},
      {"generic_field", "lib/cur", "cur.go", "l.items = append", 3,
       "info, field, List.items, []T\npos, {{" + kCur + "|items []T|0}}\n"},
      {"type_param_decl", "lib/cur", "cur.go", "func Map[T, U", 9,
       "info, type, T, any\npos, {{" + kCur + "|T, U any|0}}\n"},
      {"type_param_use", "lib/cur", "cur.go", "l.items = append(l.items, v)", 26,
       "info, var, v, T\npos, {{" + kCur + "|v T)|0}}\n"},
      {"generic_method_call", "lib/cur", "cur.go", "l.Push(1)", 3,
       "info, method, List.Push, func(T)\npos, {{" + kCur + "|func (l *List[T])|0}}\n"},
      {"instantiated_call", "lib/cur", "cur.go", "_ = Map[int", 5,
       "info, func, Map, func([]T, func(T) U) []U\npos, {{" + kCur + "|func Map|0}}\n"},
      {"type_argument", "lib/cur", "cur.go", "_ = Map[int", 9, "info, builtin, int\n"},
      {"instantiated_type", "lib/cur", "cur.go", "var l List[int]", 7,
       "info, struct, List, struct\npos, {{" + kCur + "|struct {\n\titems|0}}\n"},
      // Types declared in a function body; embedded fields named by their type.
      {"local_type_field", "lib/order", "order.go", "return p.y", 9,
       "info, field, point.y, int\npos, {{lib/order/order.go|x, y int|3}}\n"},
      {"local_type_literal_key", "lib/order", "order.go", "point{x", 6,
       "info, field, point.x, int\npos, {{lib/order/order.go|x, y int|0}}\n"},
      {"embedded_by_type_name", "lib/cur", "cur.go", "pt.Base.ID", 3,
       "info, field, Point.Base, dep.Base\nhelp, lib/dep.Base\npos, {{" + kCur + "|Base\n|0}}\n"},
      {"field_through_embedded", "lib/cur", "cur.go", "pt.Base.ID", 8,
       "info, field, dep.Base.ID, int\nhelp, lib/dep.Base.ID\npos, {{lib/dep/dep.go|ID int|0}}\n"},
      // Declared types keep their names: a named interface's methods, a variadic parameter.
      {"named_param_type", "lib/cur", "cur.go", "range ns", 6,
       "info, var, ns, Names\npos, {{" + kCur + "|ns Names|0}}\n"},
      {"case_named_interface", "lib/order", "order.go", "n.Name()", 2,
       "info, method, Namer.Name, func() string\npos, {{lib/order/order.go|Name() string|0}}\n"},
      {"variadic_param", "lib/order", "order.go", "len(args)", 4,
       "info, var, args, []any\npos, {{lib/order/order.go|args ...any|0}}\n"},
      {"type_keyword", "lib/cur", "cur.go", "type Names", 0,
       "info, type, Names, []string\npos, {{" + kCur + "|[]string\n|0}}\n"},
      // Unknown names and members end the run with status 1.
      {"unknown_ident", "lib/cur", "cur.go", "nosuch()", 1, "", 1, "lookup error, lookup unknown ident nosuch\n"},
      {"unknown_func_member", "lib/cur", "cur.go", "fmt.NoSuchFunc", 5, "", 1,
       "lookup error, not find pkg func0 fmt.NoSuchFunc\n"},
      {"unknown_var_member", "lib/cur", "cur.go", "os.NoSuchVar", 4, "", 1,
       "lookup error, unknown selector expr ident: os.NoSuchVar\n"},
      {"between_declarations", "lib/order", "order.go", "\n\nvar z", 1, "", 1,
       "lookup error, un find cursor {{lib/order/order.go|\n\nvar z|1}}\n"},
      {"file_not_in_package", "lib/order", "nosuch.go", "", 0, "", 1},
      // External test files read the package under test.
      {"xtest_literal_key", "lib/cur", "cur_x_test.go", "cur.Point{X", 10,
       "info, field, cur.Point.X, int\nhelp, lib/cur.Point.X\npos, {{" + kCur + "|X, Y int|0}}\n"},
      {"xtest_const", "lib/cur", "cur_x_test.go", "cur.Max", 4,
       "info, type, cur.Max, ideal-int\nhelp, lib/cur.Max\npos, {{" + kCur + "|Max = 3|0}}\n"},
      {"xtest_method", "lib/cur", "cur_x_test.go", "t.Log", 2,
       "info, method, testing.T.Log, func(...any)\nhelp, testing.T.Log\npos, {{GOROOT/testing/testing.go|func (c "
       "*common) Log(|0}}\n"},
      // Syntax errors: the rest of the file is still looked up; a
      // declaration the parser could not read stops the lookups after it.
      {"syntax_error_same_func", "lib/broken", "broken.go", "fmt.Println(x)", 12,
       "info, var, x, int\npos, {{lib/broken/broken.go|x := 1|0}}\n"},
      {"syntax_error_later_func", "lib/broken", "broken.go", "return y", 7,
       "info, var, y, int\npos, {{lib/broken/broken.go|y := 2|0}}\n"},
      {"bad_decl_before", "lib/baddecl", "baddecl.go", "return 1", 7, "", 1,
       "unhandled *ast.BadDecl, &ast.BadDecl{From:31, To:74}\nBadDecl\nlookup error, un parser decl *ast.BadDecl\n"},
  };
}

class Lookup : public ::testing::TestWithParam<Case> {};

// Runs one row. The text is read here only to turn the needle into an offset; the tool reads the
// file itself from disk. Exit status, standard output and standard error are compared in full, so
// an extra line fails the case as well.
TEST_P(Lookup, Report) {
  const Case& c = GetParam();
  std::string dir = kSrc + "/" + c.pkg;
  std::string text = readOrEmpty(dir + "/" + c.file);
  // An empty needle is found at 0, so the row for a file that does not exist asks about offset 1
  // without a needle failure.
  if (c.needle.empty()) text = " ";
  cmdtest::Run r = apiAt(c.pkg, c.file, text, c.needle, c.delta);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.out, expand(c.out));
  // Errors may name positions too, as the row with the cursor between two declarations shows, so
  // this text goes through the same expansion.
  EXPECT_EQ(r.err, expand(c.err));
}

// gtest joins the case name to the test name, as in Cases/Lookup.Report/goto_label, so names must
// be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Lookup, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

// The editor's unsaved buffer: offsets and positions are the buffer's.
TEST(ApiCursor, UnsavedBuffer) {
  std::string disk = readOrEmpty(kSrc + "/" + kCur);
  std::string buffer = disk;
  // The + 1 steps past the newline, so the two comment lines go in at the start of the const line.
  // They add 26 bytes, and all that follows sits two lines further down than on disk.
  buffer.insert(buffer.find("\nconst Max") + 1, "// two lines\n// not saved\n");
  // Edited exists in the buffer alone, so finding q.Y proves that the declarations as well as the
  // offset came from standard input.
  buffer += "\nfunc Edited() {\n\tq := Origin\n\t_ = q.Y\n}\n";
  std::string path = kSrc + "/" + kCur;
  // The buffer is passed twice: once to work out the offset and once as the standard input that
  // -cursor_std makes the tool read in place of cur.go. The path in the report stays that of the
  // file on disk.
  cmdtest::Run r = apiAt("lib/cur", "cur.go", buffer, "Max = 3", 0, {"-cursor_std"}, buffer);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "info, const, Max, ideal-int\npos, " + positionText(path, buffer, buffer.find("Max = 3")) + "\n");
  r = apiAt("lib/cur", "cur.go", buffer, "q.Y", 2, {"-cursor_std"}, buffer);
  EXPECT_EQ(r.out, "info, field, Point.Y, int\npos, " + positionText(path, buffer, buffer.find("Y int")) + "\n");
  // An external test file's buffer; a variable of the package under test.
  std::string xtest = readOrEmpty(kSrc + "/lib/cur/cur_x_test.go") +
                      "\nfunc TestMore(t *testing.T) {\n\tq := cur.Origin\n\t_ = q.Next\n}\n";
  r = apiAt("lib/cur", "cur_x_test.go", xtest, "q.Next", 2, {"-cursor_std"}, xtest);
  // expand fits here although the test file is edited, because the reported position lies in
  // cur.go, which is read from disk.
  EXPECT_EQ(r.out, expand("info, field, cur.Point.Next, *cur.Point\nhelp, lib/cur.Point.Next\npos, {{" + kCur +
                          "|Next *Point|0}}\n"));
  // The same offset without the buffer reads the file on disk.
  r = apiAt("lib/cur", "cur.go", buffer, "Max = 3", 0);
  // On disk that offset falls 26 bytes after Max, on whatever stands there, so the check is only
  // that the buffer's answer does not come back.
  EXPECT_NE(r.out, "info, const, Max, ideal-int\npos, " + positionText(path, buffer, buffer.find("Max = 3")) + "\n");
}

// Offsets outside the file find nothing; 0 is no cursor at all.
TEST(ApiCursor, OffsetsOutsideTheFile) {
  // The first two are the limits of a signed 64-bit integer, where turning a count from 1 into an
  // index from 0 could wrap around.
  for (std::string off : {"9223372036854775807", "-9223372036854775808", "-1", "100000"}) {
    cmdtest::Run r = cmdtest::runTool({"api", "-cursor_info", "order.go:" + off, "lib/order"}, workspace());
    EXPECT_EQ(r.status, 1) << off;
    EXPECT_EQ(r.out, "") << off;
    // The - stands where a position would be printed: unlike the cursor between two declarations,
    // these offsets have none.
    EXPECT_EQ(r.err, "lookup error, un find cursor -\n") << off;
  }
  cmdtest::Run r = cmdtest::runTool({"api", "-cursor_info", "order.go:0", "lib/order"}, workspace());
  EXPECT_EQ(r.status, 0);
  // With no cursor the command lists the package's API, so the check looks for one line of that
  // listing.
  EXPECT_NE(r.out.find("pkg lib/order, func G()\n"), std::string::npos) << r.out;
}

// Several contexts: the first one that finds the cursor answers.
TEST(ApiCursor, ContextList) {
  std::string cur = readOrEmpty(kSrc + "/" + kCur);
  cmdtest::Run r = apiAt("lib/cur", "cur.go", cur, "pt.Move", 4, {"-custom_ctx", "linux-amd64,windows-386"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The whole output is compared, so a second report from the later context would fail the test.
  EXPECT_EQ(r.out, expand("info, method, Point.Move, func(int) int\npos, {{" + kCur + "|func (p *Point) Move|0}}\n"));
}

// ---------------------------------------------------------------- the type command

// Runs f(0) ... f(n-1) on a few threads: each call starts processes.
void parallelFor(size_t n, const std::function<void(size_t)>& f) {
  // The counter hands out each index once. A thread stops when it draws n or more, so the counter
  // ends at n + 8. f runs on several threads without a lock, which is why the callers let f(i)
  // write to work[i] alone.
  std::atomic<size_t> next{0};
  std::vector<std::thread> pool;
  for (int t = 0; t < 8; t++)
    pool.emplace_back([&] {
      for (size_t i; (i = next++) < n;) f(i);
    });
  // Joining before the return keeps next and f alive while the threads use them, and makes the
  // results visible to the caller's checks.
  for (std::thread& t : pool) t.join();
}

// Identifiers of a Go source text, by offset: comments, strings and keywords left out.
std::vector<std::pair<size_t, std::string>> identifiers(const std::string& s) {
  static const std::set<std::string> keywords = {
      "break", "case",   "chan",   "const",  "continue", "default", "defer",     "else", "fallthrough",
      "for",   "func",   "go",     "goto",   "if",       "import",  "interface", "map",  "package",
      "range", "return", "select", "struct", "switch",   "type",    "var"};
  // The scan steps over strings and numbers whole, so text inside a string is not taken for a
  // name. Numbers are swallowed with their letters: 0x1f does not yield x1f.
  std::vector<std::pair<size_t, std::string>> out;
  // The cast matters for non-ASCII text: where char is signed its bytes are negative, which
  // std::isalnum does not accept.
  auto isId = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  for (size_t i = 0; i < s.size();) {
    char c = s[i];
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
      // A comment on a last line without a newline gives npos, which ends the scan.
      i = s.find('\n', i);
    } else if (c == '"' || c == '\'' || c == '`') {
      // A backslash skips the next byte too, so an escaped quote does not end the literal, except
      // between backquotes, where Go has no escapes. In "a\"b" j goes 1, 2, 4, 5 and the scan
      // resumes at 6.
      size_t j = i + 1;
      while (j < s.size() && s[j] != c) j += (s[j] == '\\' && c != '`') ? 2 : 1;
      i = j + 1;
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t j = i;
      while (j < s.size() && isId(s[j])) j++;
      std::string w = s.substr(i, j - i);
      if (!keywords.count(w) && w != "_") out.push_back({i, w});
      i = j;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      while (i < s.size() && isId(s[i])) i++;
    } else {
      i++;
    }
    if (i == std::string::npos) break;
  }
  return out;
}

// The type command's -info line by the api command's kind names.
std::string typeKind(const std::string& info) {
  for (const char* k : {"package", "const", "type", "var", "label", "builtin"})
    if (base::hasPrefix(info, std::string(k) + " ")) return k;
  // Has to come before the plain func test, which a method's line, func followed by its receiver,
  // would match as well.
  if (base::hasPrefix(info, "func (")) return "method";
  if (base::hasPrefix(info, "func ")) return "func";
  if (base::hasPrefix(info, "field ") || info.find(" field ") != std::string::npos) return "field";
  // An empty kind equals no kind word of the api command, so a line that fits nothing is left out
  // of the comparison.
  return "";
}

// Folds the api's finer kinds into the words typeKind returns, so that both sides can be compared.
// The folded word is not stored: the rules below still need to tell param and import from var and
// package.
std::string apiKind(const std::string& kind) {
  if (kind == "param") return "var";
  if (kind == "struct" || kind == "interface") return "type";
  if (kind == "import") return "package";
  return kind;
}

// One identifier and what both commands said of it. The worker fills in the last three fields only
// when both runs succeed with the same kind; an empty kind marks an entry to pass over.
struct Both {
  std::string file, ident;
  // Counted from 0, as the type command takes it; the api command gets one more.
  size_t offset = 0;
  std::string kind;             // the api kind
  std::string apiPos, typePos;  // "" when none is printed
};

std::string lineOf(const std::string& pos, int* line, int* col) {
  // path:line:col, the path itself free of colons here.
  std::vector<std::string_view> p = base::split(pos, ":");
  // An empty position or a bare - has no numbers to split off; it gives an empty path and leaves
  // line and col as they were.
  if (p.size() < 3) return "";
  *line = std::stoi(std::string(p[p.size() - 2]));
  *col = std::stoi(std::string(p[p.size() - 1]));
  // Cuts off both numbers and their two colons: /w/a.go:12:5 has 12 bytes, and taking away 1, 2
  // and 2 leaves the 7 of /w/a.go.
  return std::string(pos.substr(0, pos.size() - p[p.size() - 1].size() - p[p.size() - 2].size() - 2));
}

// The text of file path from line and column on.
std::string textAt(const std::string& path, int line, int col) {
  std::string text = readOrEmpty(path);
  size_t off = 0;
  for (int l = 1; l < line && off != std::string::npos; l++)
    off = text.find('\n', off) == std::string::npos ? std::string::npos : text.find('\n', off) + 1;
  if (off == std::string::npos || off + col - 1 > text.size()) return "";
  return text.substr(off + col - 1);
}

// Where the syntax-only rules put another declaration position than the
// type checker does; each rule says why.
struct Rule {
  const char* reason;
  // A plain function pointer, so the rules' lambdas capture nothing and work from the two
  // arguments. src is the text of b.file.
  bool (*applies)(const Both& b, const std::string& src);
};

// Tried in order, and the first rule that applies takes the difference. The test demands that each
// rule takes at least one, so a wide rule placed early can starve a narrow one after it.
const Rule kRules[] = {
    {"a function or method is shown by its signature, which begins at func on the line of its name",
     [](const Both& b, const std::string&) {
       int al, ac, tl, tc;
       std::string af = lineOf(b.apiPos, &al, &ac), tf = lineOf(b.typePos, &tl, &tc);
       // In func Map at the start of a line the api points at column 1 and the type command at
       // column 6, so the api column must be the smaller one.
       if ((b.kind != "func" && b.kind != "method") || af != tf || al != tl || ac >= tc) return false;
       // Looks at the text itself, so an earlier column on the line is accepted only where func
       // really stands.
       return textAt(af, al, ac).substr(0, 4) == "func";
     }},
    {"a type is shown by its type expression, which follows its name",
     [](const Both& b, const std::string&) {
       int al, ac, tl, tc;
       // In type Names []string the name stands at column 6 and the expression at column 12.
       // apiKind lets struct and interface count as types here.
       return apiKind(b.kind) == "type" && lineOf(b.apiPos, &al, &ac) == lineOf(b.typePos, &tl, &tc) && al == tl &&
              ac > tc;
     }},
    {"a declaring name is shown by the type or value expression that follows it in its declaration",
     [](const Both& b, const std::string& src) {
       int al, ac, tl, tc;
       // Equality with typePos means the cursor is on the declaring name itself: in X, Y int, with
       // the cursor on Y, the type command answers with Y and the api with int.
       std::string own = positionText(kSrc + "/" + b.file, src, b.offset);
       return own == b.typePos && lineOf(b.apiPos, &al, &ac) == lineOf(b.typePos, &tl, &tc) && al == tl && ac > tc;
     }},
    {"a parameter's name in its signature is shown by its type's declaration, none for a predeclared type",
     [](const Both& b, const std::string& src) {
       // No column is compared, since the parameter's type may be declared anywhere and, for a
       // predeclared one, apiPos is empty.
       return b.kind == "param" && positionText(kSrc + "/" + b.file, src, b.offset) == b.typePos;
     }},
    {"a range clause's value is shown by the ranged expression",
     [](const Both& b, const std::string& src) {
       // Recognised from the source around the name: a comma and a space before it, := range after
       // it. The key of the same clause is followed by the comma and so does not match. Asking for
       // an offset of at least 2 keeps the subtraction from wrapping around.
       size_t after = b.offset + b.ident.size();
       return src.compare(after, 10, " := range ") == 0 && b.offset >= 2 && src.compare(b.offset - 2, 2, ", ") == 0;
     }},
    {"an import with a local name is shown by its path, which follows the name",
     [](const Both& b, const std::string&) {
       int al, ac, tl, tc;
       return b.kind == "import" && lineOf(b.apiPos, &al, &ac) == lineOf(b.typePos, &tl, &tc) && al == tl && ac > tc;
     }},
    {"predeclared types and constants have no declaration in the syntax-only lookup",
     [](const Both& b, const std::string&) { return b.apiPos.empty() && (b.typePos == "-" || b.kind == "builtin"); }},
};

// Looks up the identifiers of three fixtures with both commands and compares the declaration
// positions. The lookups run in parallel and fill work; the comparison starts after they have
// ended, so the tallies and sources need no lock. A difference passes only if a rule in kRules
// explains it.
TEST(ApiCursor, AgreesWithTypeCommand) {
  const char* files[] = {"lib/cur/cur.go", "lib/cur/cur_x_test.go", "lib/order/order.go"};
  std::vector<Both> work;
  std::map<std::string, std::string> sources;
  for (const char* f : files) {
    sources[f] = readOrEmpty(kSrc + "/" + f);
    for (auto& [off, id] : identifiers(sources[f])) work.push_back(Both{f, id, off, "", "", ""});
  }
  // Guards against fixtures that could not be read, which would leave nothing to compare.
  ASSERT_GT(work.size(), 200u);
  parallelFor(work.size(), [&](size_t i) {
    Both& b = work[i];
    std::string pkg = b.file.substr(0, b.file.rfind('/')), base = b.file.substr(b.file.rfind('/') + 1);
    cmdtest::Run a =
        cmdtest::runTool({"api", "-cursor_info", base + ":" + std::to_string(b.offset + 1), pkg}, workspace());
    cmdtest::Run t =
        cmdtest::runTool({"type", "-cursor", base + ":" + std::to_string(b.offset), "-def", "-info", pkg}, workspace());
    std::vector<std::string_view> al = base::split(base::trimRight(a.out, "\n"), "\n");
    std::vector<std::string_view> tl = base::split(base::trimRight(t.out, "\n"), "\n");
    // The type command has to print the position for -def on its first line and the text for -info
    // on its second. Returning early leaves kind empty, which takes the identifier out of the
    // comparison.
    if (a.status != 0 || t.status != 0 || tl.size() < 2 || al.empty()) return;
    std::vector<std::string_view> info = base::split(al[0], ", ");
    // The second field is the kind: "info, var, v, string" gives var. Where the two commands
    // disagree on the kind, their positions are not compared.
    if (info.size() < 2 || typeKind(std::string(tl[1])) != apiKind(std::string(info[1]))) return;
    b.kind = std::string(info[1]);
    // The pos line comes last if there is one; 5 is the length of its prefix, the space included.
    if (base::hasPrefix(al.back(), "pos, ")) b.apiPos = std::string(al.back().substr(5));
    b.typePos = std::string(tl[0]);
  });

  int agree = 0, compared = 0;
  std::map<std::string, int> byReason;
  for (const Both& b : work) {
    if (b.kind.empty()) continue;
    compared++;
    if (b.apiPos == b.typePos) {
      agree++;
      continue;
    }
    const Rule* rule = nullptr;
    for (const Rule& r : kRules)
      if (r.applies(b, sources[b.file])) {
        rule = &r;
        break;
      }
    if (rule)
      byReason[rule->reason]++;
    else
      ADD_FAILURE() << b.file << " offset " << b.offset << " " << b.ident << " (" << b.kind << "): api " << b.apiPos
                    << ", type " << b.typePos;
  }
  std::cout << "api/type cursor agreement: " << agree << " of " << compared << " identifiers of the same kind ("
            << work.size() << " looked up)\n";
  for (const auto& [reason, n] : byReason) std::cout << "  " << n << " differ: " << reason << "\n";
  // A floor on plain agreement, so that the rules cannot explain away almost everything.
  EXPECT_GT(agree, 100);
  // Each rule explains some difference, so none of them is dead.
  EXPECT_EQ(byReason.size(), std::size(kRules));
}

// Identifiers all over real packages: every lookup ends with a report in
// the line protocol or one "lookup error," line, never a crash.
// net/http imports golang.org/x/net/http/httpguts, which the Go root
// vendors: the import resolves from net/http's directory, as the go command
// resolves it.
TEST(ApiCursor, VendoredImportOfTheGoRoot) {
  std::string path = goroot() + "/src/net/http/server.go";
  std::string text = readOrEmpty(path);
  size_t at = text.find("httpguts.ValidTrailerHeader");
  ASSERT_NE(at, std::string::npos);
  cmdtest::Options opt = workspace();
  // Points GOPATH at nothing, so the import can be resolved only inside the Go root, where the
  // package lies under src/vendor.
  opt.env = {"GOPATH=/nonexistent", "GOFLAGS=", "GO111MODULE=off", "GOROOT=" + goroot()};
  // The qualifier and its dot take bytes 0 to 8 of the needle, so at + 9 is the V, and at + 10 is
  // the same byte counted from 1.
  cmdtest::Run r =
      cmdtest::runTool({"api", "-cursor_info", "server.go:" + std::to_string(at + 10), "net/http"}, opt);
  EXPECT_EQ(r.status, 0) << r.err;
  std::string guts = goroot() + "/src/vendor/golang.org/x/net/http/httpguts/guts.go";
  std::string gutsText = readOrEmpty(guts);
  // The help line has the plain import path; only the position shows the vendor directory.
  EXPECT_EQ(r.out, "info, func, httpguts.ValidTrailerHeader, func(string) bool\n"
                   "help, golang.org/x/net/http/httpguts.ValidTrailerHeader\n"
                   "pos, " + positionText(guts, gutsText, gutsText.find("func ValidTrailerHeader")) + "\n");
}

TEST(ApiCursor, StandardLibraryFiles) {
  const std::pair<const char*, const char*> files[] = {{"strings", "strings.go"}, {"net/url", "url.go"}};
  struct One {
    std::string pkg, file;
    size_t offset;
    cmdtest::Run run;
  };
  std::vector<One> work;
  for (auto [pkg, file] : files) {
    std::string text = readOrEmpty(goroot() + "/src/" + pkg + "/" + file);
    std::vector<std::pair<size_t, std::string>> ids = identifiers(text);
    // Takes every 13th identifier, at indexes 0, 13, 26 and so on, which spreads the lookups over
    // the file while limiting the number of processes.
    for (size_t i = 0; i < ids.size(); i += 13) work.push_back(One{pkg, file, ids[i].first, {}});
  }
  ASSERT_GT(work.size(), 150u);
  parallelFor(work.size(), [&](size_t i) {
    One& o = work[i];
    cmdtest::Options opt = workspace();
    opt.env = {"GOPATH=/nonexistent", "GOFLAGS=", "GO111MODULE=off", "GOROOT=" + goroot()};
    o.run = cmdtest::runTool({"api", "-cursor_info", o.file + ":" + std::to_string(o.offset + 1), o.pkg}, opt);
  });
  int found = 0, failed = 0;
  for (const One& o : work) {
    std::string where = o.pkg + "/" + o.file + ":" + std::to_string(o.offset + 1) + ": ";
    if (o.run.status == 0) {
      found++;
      std::vector<std::string_view> lines = base::split(base::trimRight(o.run.out, "\n"), "\n");
      EXPECT_TRUE(base::hasPrefix(lines[0], "info, ")) << where << o.run.out;
      for (size_t l = 1; l < lines.size(); l++)
        EXPECT_TRUE(base::hasPrefix(lines[l], "help, ") || base::hasPrefix(lines[l], "pos, ")) << where << o.run.out;
      EXPECT_EQ(o.run.err, "") << where;
    } else {
      failed++;
      EXPECT_EQ(o.run.status, 1) << where << o.run.err;
      EXPECT_EQ(o.run.out, "") << where;
      // One message means one newline, so a second line in the error text fails. A failed run with
      // no error text is accepted as well.
      bool oneError = base::hasPrefix(o.run.err, "lookup error, ") && base::count(o.run.err, "\n") == 1;
      EXPECT_TRUE(o.run.err.empty() || oneError) << where << o.run.err;
    }
  }
  std::cout << "api cursor over standard files: " << found << " found, " << failed << " not, of " << work.size()
            << "\n";
  // Asks for more than four fifths found: of 200 lookups, 161 with 39 failures passes, as 161 is
  // above 156, but 160 with 40 does not.
  EXPECT_GT(found, failed * 4);
}

}  // namespace
