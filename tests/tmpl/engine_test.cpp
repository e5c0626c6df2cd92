// Engine behaviour the oracle tables cannot show: the C++ value model and
// function tables, re-entrant execution, partial output and bad input.
#include <gtest/gtest.h>

#include "tmpl/format.h"
#include "tmpl/html_template.h"
#include "tmpl/template.h"

namespace tmpl {
namespace {

using M = std::map<std::string, Value, std::less<>>;

// A parse error returns an empty string, while an execution error returns the output written so
// far. err is assigned on failure and never cleared, so a test that reuses one string must check
// for "" before its first failing call. Funcs comes before Parse because names are resolved during
// parsing.
std::string render(std::string_view text, const Value& data, const FuncMap& funcs = {}, std::string* err = nullptr) {
  Template t("t");
  t.Funcs(funcs);
  if (auto e = t.Parse(text)) {
    if (err) *err = e.message();
    return "";
  }
  std::string out;
  if (auto e = t.Execute(out, data); e && err) *err = e.message();
  return out;
}

// Equal limits demand exactly n arguments. The engine checks the count before the call, so bodies
// may index a[0] without a test of their own.
Func fixed(int n, std::function<base::Result<Value>(Args)> body) {
  Func f;
  f.minArgs = f.maxArgs = n;
  f.body = std::move(body);
  return f;
}

// A method is called by naming it, with arguments after it or piped in: {{.Greet .Name}} and
// {{.Name | .Greet}} both pass "build".
TEST(Records, FieldsMethodsAndArguments) {
  auto s = std::make_shared<Struct>("*main.Cmd");
  s->add("Name", "build").add("Flags", Value::list({"-a", "-v"}));
  s->addMethod("Runnable", [] { return Value(true); });
  s->addMethod("Greet", fixed(1, [](Args a) -> base::Result<Value> { return Value("hi " + a[0].asString()); }));
  Value v = record(s);
  std::string err;
  EXPECT_EQ(render("{{.Name}} {{.Flags}} {{if .Runnable}}run{{end}} {{.Greet .Name}} {{.Name | .Greet}}", v, {}, &err),
            "build [-a -v] run hi build hi build");
  EXPECT_EQ(err, "");
  // An action prints the record a pointer points to; printf shows the pointer.
  EXPECT_EQ(render("{{.}} {{printf \"%+v\" .}}", v), "{build [-a -v]} &{Name:build Flags:[-a -v]}");
  Value none{std::shared_ptr<const Record>()};
  // Without a type a null record is a nil interface: no value at all.
  EXPECT_EQ(render("{{.}}|{{if .}}x{{else}}nil{{end}}", none), "<no value>|nil");
  // The column in these messages counts from 0: ".Greet" follows the two braces, hence 1:2, and in
  // the next case ".X" comes after "{{.Name", hence 1:7.
  render("{{.Greet}}", v, {}, &err);
  EXPECT_EQ(err, "template: t:1:2: executing \"t\" at <.Greet>: wrong number of args for Greet: want 1 got 0");
  render("{{.Name.X}}", v, {}, &err);
  EXPECT_EQ(err, "template: t:1:7: executing \"t\" at <.Name.X>: can't evaluate field X in type string");
}

TEST(Functions, UserTablesAndErrors) {
  FuncMap f;
  f["upper"] = fixed(1, [](Args a) -> base::Result<Value> {
    std::string s = a[0].asString();
    // toupper is defined for unsigned char values, so a negative char has to be converted first.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return Value(s);
  });
  f["boom"] = fixed(0, [](Args) -> base::Result<Value> { return base::Error("it broke"); });
  // With maxArgs left at its default there is no upper limit, and the error says "at least". A
  // piped value is added as the last argument, so {{3 | count 1}} counts two.
  Func many;
  many.minArgs = 1;
  many.body = [](Args a) -> base::Result<Value> { return Value(int64_t(a.size())); };
  f["count"] = many;
  std::string err;
  EXPECT_EQ(render("{{upper \"go\"}} {{\"x\" | upper}} {{count 1 2 3}} {{3 | count 1}}", Value(), f, &err), "GO X 3 2");
  EXPECT_EQ(err, "");
  // Output written before the failing action stays written.
  EXPECT_EQ(render("before {{boom}} after", Value(), f, &err), "before ");
  EXPECT_EQ(err, "template: t:1:9: executing \"t\" at <boom>: error calling boom: it broke");
  render("{{count}}", Value(), f, &err);
  EXPECT_EQ(err, "template: t:1:2: executing \"t\" at <count>: wrong number of args for count: want at least 1 got 0");
  // Functions must exist when the text is parsed.
  render("{{upper 1}}", Value(), {}, &err);
  EXPECT_EQ(err, "template: t:1: function \"upper\" not defined");
}

// While the set executes its main text, sub executes "item" from the same set into a string of its
// own. The range over 1 and "a" therefore gives "<1><a>" with nothing mixed. The function holds a
// reference to set, which must outlive its use.
TEST(Sets, ReentrantExecutionAndLookup) {
  Template set("root");
  FuncMap f;
  f["sub"] = fixed(1, [&set](Args a) -> base::Result<Value> {
    std::string out;
    if (auto err = set.ExecuteTemplate(out, "item", a[0])) return err;
    return Value(out);
  });
  set.Funcs(f);
  ASSERT_FALSE(set.Parse("{{define \"item\"}}<{{.}}>{{end}}{{range .}}{{sub .}}{{end}}"));
  std::string out;
  EXPECT_FALSE(set.Execute(out, Value::list({1, "a"})));
  EXPECT_EQ(out, "<1><a>");
  EXPECT_NE(set.Lookup("item"), nullptr);
  EXPECT_EQ(set.Lookup("nope"), nullptr);
  EXPECT_EQ(set.DefinedTemplates(), "; defined templates are: \"item\", \"root\"");
  Template empty("e");
  auto err = empty.Execute(out, Value());
  EXPECT_EQ(err.message(), "template: e: \"e\" is an incomplete or empty template");
}

// The same action needs different escaping inside the title attribute and in the text. Escaping
// takes place once per set, so a second Execute must work on the finished templates, and Parse is
// refused from then on.
TEST(HTMLSets, SafeValuesFromFunctionsAndEscapeOnce) {
  HTMLTemplate h("page");
  FuncMap f;
  f["bold"] = fixed(1, [](Args a) -> base::Result<Value> { return Value::safe(Safe::HTML, "<b>" + a[0].asString() + "</b>"); });
  h.Funcs(f);
  ASSERT_FALSE(h.Parse("<p title=\"{{bold .}}\">{{bold .}} {{.}}</p>"));
  std::string out;
  EXPECT_FALSE(h.Execute(out, Value("a&b")));
  // A safe HTML value passes in text and loses its tags in an attribute
  // (its entities are taken as already written); plain text is escaped.
  EXPECT_EQ(out, "<p title=\"a&b\"><b>a&b</b> a&amp;b</p>");
  out.clear();
  EXPECT_FALSE(h.Execute(out, Value("x")));
  EXPECT_EQ(out, "<p title=\"x\"><b>x</b> x</p>");
  EXPECT_EQ(h.Parse("more").message(), "html/template: cannot Parse after Execute");

  // The attribute is never closed. Parse accepts that, since the HTML context is examined at
  // Execute, and a second Execute must report the same error as the first.
  HTMLTemplate bad("bad");
  ASSERT_FALSE(bad.Parse("<a href=\"{{.}}"));
  auto e1 = bad.Execute(out, Value());
  auto e2 = bad.Execute(out, Value());
  EXPECT_TRUE(e1);
  EXPECT_EQ(e1.message(), e2.message());
}

// "v" is used both as a URL and as text, so one body needs two kinds of escaping. As a link target
// the javascript: value is replaced by #ZgotmplZ; as text it is just escaped. Executing "v"
// directly afterwards must still escape for text.
TEST(HTMLSets, DerivedTemplatesKeepTheOriginal) {
  HTMLTemplate h("top");
  ASSERT_FALSE(h.Parse("{{define \"v\"}}{{.}}{{end}}<a href=\"{{template \"v\" .}}\">{{template \"v\" .}}</a>"));
  std::string out;
  ASSERT_FALSE(h.Execute(out, Value("javascript:x<")));
  EXPECT_EQ(out, "<a href=\"#ZgotmplZ\">javascript:x&lt;</a>");
  out.clear();
  ASSERT_FALSE(h.ExecuteTemplate(out, "v", Value("<i>")));
  EXPECT_EQ(out, "&lt;i&gt;");
}

// Deep nesting and endless recursion must end in an error before the stack runs out. Strings with
// a zero byte are built with an explicit length, as "a\0b{{1}}" would otherwise stop after one
// byte.
TEST(BadInput, ClearErrorsNoCrash) {
  // An empty wantErrPrefix means the text must render without error; otherwise just the start of
  // the message is compared.
  struct Case {
    std::string text, wantErrPrefix;
  };
  std::vector<Case> cases = {
      {"{{" + std::string(100000, '(') + "1" + std::string(100000, ')') + "}}", "template: t:1: max nesting depth exceeded"},
      {[] {
         std::string s;
         for (int i = 0; i < 100000; i++) s += "{{if 1}}";
         return s;
       }(),
       "template: t:1: max nesting depth exceeded"},
      {"{{define \"a\"}}{{template \"a\"}}{{end}}{{template \"a\"}}", "template: t:1:25: executing \"a\" at <{{template \"a\"}}>: exceeded maximum template depth"},
      {std::string("a\0b{{1}}", 8), ""},
      {"\xff\xfe{{\"\xff\"}}", ""},
      {"{{\xff}}", "template: t:1: unrecognized character in action: U+FFFD"},
      {std::string("{{.a\0}}", 7), "template: t:1: bad character U+0000"},
      {std::string(10 << 20, 'x') + "{{1}}", ""},
  };
  for (const auto& c : cases) {
    // The trace is cut to 40 bytes because one input is over 10 MiB long.
    SCOPED_TRACE(c.text.substr(0, 40));
    std::string err;
    render(c.text, Value::map(M{{"a", 1}}), {}, &err);
    if (c.wantErrPrefix.empty()) {
      EXPECT_EQ(err, "");
    } else {
      EXPECT_EQ(err.substr(0, c.wantErrPrefix.size()), c.wantErrPrefix);
    }
    // The HTML engine gets the same inputs, and its result is ignored: the point is that it
    // returns.
    HTMLTemplate h("t");
    if (!h.Parse(c.text)) {
      std::string out;
      (void)h.Execute(out, Value());
    }
  }
  EXPECT_EQ(render(std::string("a\0b{{1}}", 8), Value()), std::string("a\0b1", 4));
  // Text passes byte for byte; a quoted literal reads bad bytes as U+FFFD.
  EXPECT_EQ(render("\xff{{\"\xff\"}}", Value()), "\xff\xef\xbf\xbd");
}

// In sprint a blank separates these operands, as Go does when neither neighbour is a string. In
// sprintf, %5.1f pads 3.14159 to "  3.1", %-4s pads on the right, and %T names the type of a safe
// value.
TEST(Format, ValuesPrintLikeGo) {
  std::vector<Value> args = {Value::list({1, "a", Value::map(M{{"k", 2.5}})}), Value::nil("*main.T"), Value::error("bad")};
  EXPECT_EQ(sprint(args), "[1 a map[k:2.5]] <nil> bad");
  EXPECT_EQ(sprintf("%5.1f|%-4s|%q|%T", std::vector<Value>{3.14159, "ab", "\"", Value::safe(Safe::HTML, "")}),
            "  3.1|ab  |\"\\\"\"|template.HTML");
}

}  // namespace
}  // namespace tmpl
