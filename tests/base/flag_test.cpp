// Option parsing with the Go toolchain's flag rules.
#include <gtest/gtest.h>

#include "base/flag.h"

namespace {

// The starting values of i and s differ from the defaults that parse() registers (0 against 7,
// empty against "dflt"), so a case without arguments shows that the FlagSet itself stored the
// defaults.
struct Parsed {
  bool b = false;
  int64_t i = 0;
  std::string s;
  std::vector<std::string> rest;
  std::string error;
  int usageCalls = 0;
};

// Runs one argument list through a fresh FlagSet, so cases cannot affect each other. The set
// writes through pointers into p and its usage callback refers to p, so p is declared first and
// outlives fs.
Parsed parse(const std::vector<std::string>& args) {
  Parsed p;
  base::FlagSet fs;
  fs.boolVar(&p.b, "b", false, "a bool");
  fs.intVar(&p.i, "i", 7, "an int");
  fs.stringVar(&p.s, "s", "dflt", "a string");
  fs.usage = [&p] { p.usageCalls++; };
  // An Error converts to true when it holds a failure. On success p.error stays empty, which is
  // what the Values test compares with.
  if (base::Error err = fs.parse(args)) p.error = err.message();
  p.rest = fs.args();
  return p;
}

TEST(FlagSet, Values) {
  struct Case {
    std::vector<std::string> args;
    bool b;
    int64_t i;
    std::string s;
    std::vector<std::string> rest;
  };
  // Integers follow Go's literal syntax: 010 is octal 8, -0b101 is -5 and 1_000 is 1000. A boolean
  // takes a value only after "=", so "-b=T" leaves "x" as an argument. Parsing ends at the first
  // non-flag: "x" and "-" stay in rest, while the first "--" is consumed, so "-b -- --" leaves one
  // "--".
  const Case cases[] = {
      {{}, false, 7, "dflt", {}},
      {{"-b"}, true, 7, "dflt", {}},
      {{"--b"}, true, 7, "dflt", {}},
      {{"-b=false"}, false, 7, "dflt", {}},
      {{"-b=T", "x"}, true, 7, "dflt", {"x"}},
      {{"-i", "0x10"}, false, 16, "dflt", {}},
      {{"-i=-0b101"}, false, -5, "dflt", {}},
      {{"-i=1_000"}, false, 1000, "dflt", {}},
      {{"-i=010"}, false, 8, "dflt", {}},
      {{"-s", "-b"}, false, 7, "-b", {}},  // a non-boolean takes the next argument whatever it is
      {{"-s="}, false, 7, "", {}},
      {{"-s=a", "-s=b"}, false, 7, "b", {}},  // the last value wins
      {{"x", "-b"}, false, 7, "dflt", {"x", "-b"}},
      {{"-", "-b"}, false, 7, "dflt", {"-", "-b"}},
      {{"--", "-b"}, false, 7, "dflt", {"-b"}},
      {{"-b", "--", "--"}, true, 7, "dflt", {"--"}},
  };
  for (const Case& c : cases) {
    Parsed p = parse(c.args);
    // Names the argument list in a failure of the checks below.
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(p.error, "");
    EXPECT_EQ(p.b, c.b);
    EXPECT_EQ(p.i, c.i);
    EXPECT_EQ(p.s, c.s);
    EXPECT_EQ(p.rest, c.rest);
  }
}

TEST(FlagSet, Errors) {
  // Messages give the flag with one dash however it was typed, so "--x=1" reports -x. Bad syntax
  // is the exception: it repeats the whole argument.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"-x"}, "flag provided but not defined: -x"},
      {{"--x=1"}, "flag provided but not defined: -x"},
      {{"-i"}, "flag needs an argument: -i"},
      {{"-s"}, "flag needs an argument: -s"},
      {{"---b"}, "bad flag syntax: ---b"},
      {{"-=b"}, "bad flag syntax: -=b"},
      {{"--=b"}, "bad flag syntax: --=b"},
      {{"-b=yes"}, "invalid boolean value \"yes\" for -b: parse error"},
      {{"-i=x"}, "invalid value \"x\" for flag -i: parse error"},
      {{"-i=1__0"}, "invalid value \"1__0\" for flag -i: parse error"},
      {{"-i=99999999999999999999"}, "invalid value \"99999999999999999999\" for flag -i: value out of range"},
  };
  for (const auto& [args, message] : cases) {
    Parsed p = parse(args);
    EXPECT_EQ(p.error, message) << ::testing::PrintToString(args);
    EXPECT_EQ(p.usageCalls, 1);
  }
}

TEST(FlagSet, HelpCallsUsage) {
  for (const char* arg : {"-h", "-help", "--help"}) {
    Parsed p = parse({arg});
    EXPECT_EQ(p.usageCalls, 1) << arg;
    // The wording of the help error is left open; it only has to be there.
    EXPECT_FALSE(p.error.empty());
  }
}

TEST(FlagSet, DefaultsListedByNameWithStringsQuoted) {
  base::FlagSet fs;
  bool b;
  // A plain int here and an int64_t in parse(): intVar has to accept both.
  int n;
  std::string s, t;
  // Registered as sep, a, tabwidth, q, an order that differs from the sorted one expected below.
  fs.stringVar(&s, "sep", ", ", "setup separators");
  fs.boolVar(&b, "a", true, "all");
  fs.intVar(&n, "tabwidth", 8, "tab width");
  fs.stringVar(&t, "q", "say \"hi\"\n", "quoted");
  EXPECT_EQ(fs.defaultsText(),
            "  -a=true: all\n"
            "  -q=\"say \\\"hi\\\"\\n\": quoted\n"
            "  -sep=\", \": setup separators\n"
            "  -tabwidth=8: tab width\n");
}

}  // namespace
