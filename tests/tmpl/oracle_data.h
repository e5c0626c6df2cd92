// The data sets and functions of the oracle tables, built to mirror the
// Go values of tests/oracle/tmpl/main.go.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tmpl/utf.h"
#include "tmpl/value.h"

namespace tmpl::testing {

// Feeds the template engine tests with cases, data and functions. loadOracle pairs each line of a
// case table with its recorded output and error, and the test runner then passes a case's data
// name to oracleData and its text to the engine's parser, installing oracleFuncs when the flags
// ask for it. What the engine prints or reports is compared with wantOut and wantErr. Values and
// function maps are built afresh on every call, so cases share no state through them. The values
// decide the recorded output, so changing one here alone makes the recordings disagree.
struct OracleCase {
  std::string name, data, flags, text;
  std::string wantOut, wantErr;
};

// Makes at most maxParts pieces; the last one keeps the rest of the string, separators included.
// With a space and 4, "a b c d e" gives "a", "b", "c", "d e". An empty string gives one empty
// piece, so the result always has a first element.
inline std::vector<std::string> splitOn(const std::string& s, char sep, size_t maxParts) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (parts.size() + 1 < maxParts) {
    size_t i = s.find(sep, start);
    if (i == std::string::npos) break;
    parts.push_back(s.substr(start, i - start));
    start = i + 1;
  }
  parts.push_back(s.substr(start));
  return parts;
}

// Reads a case table and its recorded results; a case without a result
// keeps empty expectations and the name "<unrecorded>".
inline std::vector<OracleCase> loadOracle(const std::string& casesPath, const std::string& expectedPath) {
  std::vector<OracleCase> cases;
  std::ifstream in(casesPath);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // Name, data and flags cannot contain a space, but the quoted template text can, because the
    // fourth piece takes the whole remainder.
    auto p = splitOn(line, ' ', 4);
    if (p.size() != 4) continue;
    auto text = unquote(p[3]);
    // The wantErr marker stays until a recorded row overwrites it, which lets the test tell a case
    // without a recording from one that expects no error.
    cases.push_back({p[0], p[1], p[2], text.ok() ? *text : "<bad quoting>", "", "<unrecorded>"});
  }
  std::ifstream ex(expectedPath);
  size_t k = 0;
  while (std::getline(ex, line)) {
    auto p = splitOn(line, '\t', 3);
    // Rows are matched by position and confirmed by name. The first malformed, surplus or
    // out-of-order row ends the reading, so that case and all later ones stay unrecorded rather
    // than receive another case's results.
    if (p.size() != 3 || k >= cases.size() || cases[k].name != p[0]) break;
    auto out = unquote(p[1]);
    auto err = unquote(p[2]);
    cases[k].wantOut = out.ok() ? *out : "<bad quoting>";
    cases[k].wantErr = err.ok() ? *err : "<bad quoting>";
    k++;
  }
  return cases;
}

inline Value strList(std::vector<std::string> items, std::string type = "[]string") {
  std::vector<Value> v;
  for (auto& s : items) v.emplace_back(s);
  return Value::list(std::move(v), std::move(type));
}

inline Value intList(std::vector<int> items, std::string type = "[]int") {
  std::vector<Value> v;
  for (int i : items) v.emplace_back(i);
  return Value::list(std::move(v), std::move(type));
}

inline Value command(bool run, std::string usage, std::string shortText, std::string longText) {
  auto s = std::make_shared<Struct>("*main.Command");
  s->add("Run", run).add("UsageLine", usage).add("Short", shortText).add("Long", longText);
  // The name is the usage line up to its first space: "astview [-stdin] files..." gives "astview".
  // Without a space find returns npos and substr keeps the whole line, as for "documentation". The
  // lambda copies usage because it outlives this call.
  s->addMethod("Name", [usage]() -> Value { return usage.substr(0, usage.find(' ')); });
  s->addMethod("Runnable", [run]() -> Value { return run; });
  return record(s);
}

inline Value makeT(int a, std::string b, std::string type, bool full) {
  auto s = std::make_shared<Struct>(type);
  s->add("A", a).add("B", b);
  if (full) {
    s->add("C", intList({4, 5, 6}));
    // Passing false ends the recursion after one level: the inner value takes the other branch,
    // where D is nil.
    s->add("D", makeT(2, "inner", "*main.T", false));
    s->add("E", Value::map({{"k", 9}, {"a", 1}}, "map[string]int"));
    s->add("L", strList({"p", "q"}));
    s->add("Z", 2.5);
    s->add("N", Value::nil("*main.T"));
    s->add("Empty", Value::nil("[]int"));
    s->add("Yes", true);
    s->add("Err", Value::error("an error"));
  } else {
    // The same nine fields as in the full branch, holding nil or zero values, so a template can
    // name any of them on either form. A field added to one branch belongs in the other too.
    s->add("C", Value::nil("[]int")).add("D", Value::nil("*main.T")).add("E", Value::nil("map[string]int"));
    s->add("L", Value::nil("[]string")).add("Z", 0.0).add("N", Value::nil("*main.T"));
    s->add("Empty", Value::nil("[]int")).add("Yes", false).add("Err", Value::nil("error"));
  }
  s->addMethod("M", []() -> Value { return "method"; });
  Func join;
  // The body reads a[0] and a[1] without checking the size, so both bounds must stay at 2.
  join.minArgs = join.maxArgs = 2;
  join.params = {Kind::String, Kind::String};
  join.body = [](Args a) -> base::Result<Value> { return Value(a[0].asString() + "+" + a[1].asString()); };
  s->addMethod("Join", join);
  Func fail;
  fail.maxArgs = 0;
  fail.body = [](Args) -> base::Result<Value> { return base::Error("boom"); };
  s->addMethod("Fail", fail);
  return record(s);
}

inline Value dirEntry(int depth, int height, std::string path, std::string name, std::string syn, std::string type) {
  auto s = std::make_shared<Struct>(type);
  s->add("Depth", depth).add("Height", height).add("Path", path).add("Name", name).add("Synopsis", syn);
  return record(s);
}

inline Value oracleData(const std::string& name) {
  using M = std::map<std::string, Value, std::less<>>;
  if (name == "nil") return Value();
  if (name == "m") {
    return Value::map(M{
        {"a", 1}, {"b", "two"}, {"c", Value::list({1, 2, 3})}, {"d", Value::map(M{{"x", "y"}, {"n", 7}})},
        {"t", true}, {"f", false}, {"z", 0}, {"s", ""}, {"html", "<b>\"x\"&'y'</b>"}, {"fl", 1.5},
        {"nilv", Value::nil()}, {"list", Value::list({"x", "y", "z"})}, {"big", 1234567.0}, {"small", 0.0001},
        {"neg", -3}, {"url", "http://x.org/a b?q=1&r=\xc3\xa9"}, {"js", "it's \"q\" </script> \xe2\x80\xa8"},
        {"empty", Value::list({})}, {"words", Value::list({"alpha", "beta"})}, {"space", "  padded\t\n"},
    });
  }
  if (name == "t") return makeT(1, "bee", "main.T", true);
  if (name == "cmds") {
    return Value::list(
        {command(true, "version", "print korvana_stub version", "Version prints the korvana_stub version.\n"),
         command(true, "astview [-stdin] files...", "print go files astview", "\n  Astview prints.\n\n"),
         command(false, "documentation", "", "Docs.\n"), command(true, "averyveryverylongname x", "long one", "Long.")},
        "[]*main.Command");
  }
  if (name == "dirs" || name == "nodirs") {
    auto info = std::make_shared<Struct>("main.Info");
    // Find is still set here, but Best and Dirs are typed nils, which gives templates the no-match
    // case of the same struct.
    if (name == "nodirs") {
      info->add("Find", "zzz").add("Best", Value::nil("*main.DirEntry")).add("Dirs", Value::nil("*main.DirList"));
      return record(info);
    }
    auto dirs = std::make_shared<Struct>("*main.DirList");
    dirs->add("MaxHeight", 2);
    dirs->add("List", Value::list({dirEntry(0, 2, "net", "net", "Package net & more.", "main.DirEntry"),
                                   dirEntry(1, 1, "net/http/cgi", "cgi", "", "main.DirEntry")},
                                  "[]main.DirEntry"));
    info->add("Find", "http");
    info->add("Best", dirEntry(0, 2, "net/http", "http", "Package http <provides>.", "*main.DirEntry"));
    info->add("Dirs", record(dirs));
    return record(info);
  }
  if (name == "safe") {
    // Some strings come both marked and plain, so that their escaping can be compared: "url" and
    // "bad" hold the same text, but only "url" carries a Safe kind.
    return Value::map(M{
        {"html", Value::safe(Safe::HTML, "<b>bold</b>")}, {"attr", Value::safe(Safe::HTMLAttr, "title=\"t\"")},
        {"url", Value::safe(Safe::URL, "javascript:alert(1)")}, {"js", Value::safe(Safe::JS, "alert(\"x\")")},
        {"css", Value::safe(Safe::CSS, "color: red")}, {"str", "<a href=\"x\">O'Reilly & co</a>"},
        {"bad", "javascript:alert(1)"}, {"good", "http://example.com/a b?x=1&y=<2>"}, {"rel", "/path/to x"},
        {"n", 42}, {"fl", 1.5}, {"list", Value::list({"a", 1, true, Value::nil()})},
        {"map", Value::map(M{{"k", "v<"}})}, {"neg", -1}, {"color", "red"}, {"evil", "expression(alert(1))"},
        {"mailto", "mailto:a@b.c"}, {"q", "a\"b'c"}, {"nl", "line\nnext"}, {"nilv", Value::nil()}, {"b", true},
    });
  }
  // An unknown name does not stop the run; the template is executed with this error value as its
  // data.
  return Value::error("unknown data set " + name);
}

inline std::string trimSpace(std::string s) {
  auto sp = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!s.empty() && sp(s.back())) s.pop_back();
  // For an all-blank string the loop above has already emptied s, so i stays 0 and substr returns
  // an empty string.
  size_t i = 0;
  while (i < s.size() && sp(s[i])) i++;
  return s.substr(i);
}

inline FuncMap oracleFuncs() {
  FuncMap m;
  // Wraps a body that takes exactly n arguments. Parameter kinds are not set here, so entries that
  // need them assign params afterwards.
  auto one = [](std::function<base::Result<Value>(Args)> f, int n) {
    Func fn;
    fn.body = std::move(f);
    fn.minArgs = fn.maxArgs = n;
    return fn;
  };
  m["trim"] = one([](Args a) -> base::Result<Value> { return Value(trimSpace(a[0].asString())); }, 1);
  m["trim"].params = {Kind::String};
  m["capitalize"] = one(
      [](Args a) -> base::Result<Value> {
        std::string s = a[0].asString();
        // Returns early because there is no first rune to decode.
        if (s.empty()) return Value(s);
        int w;
        // w receives the byte length of the first rune, so the tail can be appended unchanged.
        // Lower case lies 0x20 above upper case in both ranges: é, 0xE9, becomes 0xC9. 0xF7 is
        // left out because it is the division sign, not a letter.
        char32_t r = decodeRune(s, 0, &w);
        // Enough of title case for the tables: ASCII and Latin-1 letters.
        if ((r >= 'a' && r <= 'z') || (r >= 0xE0 && r <= 0xFE && r != 0xF7)) r -= 0x20;
        std::string out;
        appendRune(out, r);
        return Value(out + s.substr(size_t(w)));
      },
      1);
  m["capitalize"].params = {Kind::String};
  m["repeat"] = one(
      [](Args a) -> base::Result<Value> {
        std::string out;
        // A zero or negative count never enters the loop and gives an empty string.
        for (int64_t i = 0; i < a[1].asInt(); i++) out += a[0].asString();
        return Value(out);
      },
      2);
  m["repeat"].params = {Kind::String, Kind::Int};
  m["fail"] = one([](Args) -> base::Result<Value> { return base::Error("failed"); }, 0);
  m["pair"] = one([](Args a) -> base::Result<Value> { return Value::list({a[0], a[1]}); }, 2);
  m["fn"] = one(
      [](Args) -> base::Result<Value> {
        // The result is itself a function value, so a template gets "called" only by calling what
        // fn returns.
        Func f;
        f.maxArgs = 0;
        f.typeName = "func() string";
        f.body = [](Args) -> base::Result<Value> { return Value("called"); };
        return Value::func(f);
      },
      0);
  m["fn"].typeName = "func() interface {}";
  // Iterator functions: seq n yields 0, 10, ...; seq2 n the pairs (i, "a"+i);
  // seq0 is a func(func() bool), which range does not take.
  auto iterator = [](int yields, std::string type, std::function<void(const Func&)> steps) {
    Func it;
    it.yields = yields;
    it.minArgs = it.maxArgs = 1;
    it.typeName = std::move(type);
    // steps is captured by copy because the iterator value outlives the call that made it.
    it.body = [steps](Args a) -> base::Result<Value> {
      // The kind is tested before asFunc is used, and a wrong argument becomes an execution error.
      if (a.empty() || a[0].kind() != Kind::Func) return base::Error("an iterator takes a yield function");
      steps(a[0].asFunc());
      return Value();
    };
    return Value::func(it);
  };
  auto yielded = [](const Func& yield, std::vector<Value> values) {
    // Only a successful call returning the boolean true continues the iteration; an error, another
    // kind or false ends it. ok() must be tested before r is dereferenced.
    auto r = yield.body(values);
    return r.ok() && r->kind() == Kind::Bool && r->asBool();
  };
  m["seq"] = one(
      [=](Args a) -> base::Result<Value> {
        // The outer lambda copies iterator and yielded, which are locals of oracleFuncs and gone
        // by the time a template calls seq.
        int64_t n = a[0].asInt();
        // With n = 3 it yields 0, 10 and 20, fewer if yield stops it. The bound is tested first,
        // so zero or negative n never calls yield.
        return iterator(1, "func(func(int) bool)", [=](const Func& yield) {
          for (int64_t i = 0; i < n && yielded(yield, {Value(i * 10)}); i++) {
          }
        });
      },
      1);
  m["seq"].params = {Kind::Int};
  m["seq2"] = one(
      [=](Args a) -> base::Result<Value> {
        int64_t n = a[0].asInt();
        // With n = 2 the pairs are (0, "a") and (1, "b"); the second value is a letter only for i
        // up to 25.
        return iterator(2, "func(func(int, string) bool)", [=](const Func& yield) {
          for (int64_t i = 0; i < n && yielded(yield, {Value(i), Value(std::string(1, char('a' + i)))}); i++) {
          }
        });
      },
      1);
  m["seq2"].params = {Kind::Int};
  m["seq0"] = one(
      [=](Args) -> base::Result<Value> {
        // Calls yield once without arguments and ignores its answer, since there is no further
        // step to stop.
        return iterator(0, "func(func() bool)", [=](const Func& yield) { yielded(yield, {}); });
      },
      0);
  return m;
}

}  // namespace tmpl::testing
