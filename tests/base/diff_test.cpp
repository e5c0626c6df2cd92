// Random inputs answered by us and by Go's standard library (through
// tests/oracle/base_diff.go); every answer must agree.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "base/filepath.h"
#include "base/fmt.h"
#include "base/fs.h"
#include "base/path.h"
#include "base/quote.h"
#include "base/strings.h"
#include "base/utf8.h"
#include "go_oracle.h"

namespace base {
namespace {

using Args = const std::vector<std::string>&;

std::string str(bool b) { return b ? "true" : "false"; }

// Error messages become part of the answer, so a failing input must fail with Go's wording, not
// merely fail. The compile-time branch is needed because a bool cannot be returned as a string.
template <typename T>
std::string orError(const Result<T>& r) {
  if (!r.ok()) return "error: " + r.error().message();
  if constexpr (std::is_same_v<T, bool>) {
    return str(*r);
  } else {
    return *r;
  }
}

std::string joined(const std::vector<std::string_view>& v) {
  // The length is given explicitly: as a C string the separator would end at its NUL and be empty,
  // and lists split at different places would look alike.
  return join(v, std::string_view("\0", 1));
}

// The arity tells the generator how many random strings to make. Operations whose name starts with
// "fmt" get their arguments built separately and do not use it.
struct Op {
  int arity;
  std::function<std::string(Args)> run;
};

// The keys are written to the input file, so the Go side has to know the same names. The generator
// walks this map in key order with one random stream, so a new entry changes the inputs of those
// sorted after it.
const std::map<std::string, Op> kOps = {
    {"quote", {1, [](Args a) { return quote(a[0]); }}},
    {"quoteToASCII", {1, [](Args a) { return quoteToASCII(a[0]); }}},
    {"canBackquote", {1, [](Args a) { return str(canBackquote(a[0])); }}},
    {"unquote", {1, [](Args a) { return orError(unquote(a[0])); }}},
    {"clean", {1, [](Args a) { return path::clean(a[0]); }}},
    {"base", {1, [](Args a) { return path::base(a[0]); }}},
    {"dir", {1, [](Args a) { return path::dir(a[0]); }}},
    {"ext", {1, [](Args a) { return std::string(path::ext(a[0])); }}},
    {"match", {2, [](Args a) { return orError(path::match(a[0], a[1])); }}},
    {"filepathMatch", {2, [](Args a) { return orError(filepath::match(a[0], a[1])); }}},
    {"rel", {2, [](Args a) { return orError(filepath::rel(a[0], a[1])); }}},
    {"equalFold", {2, [](Args a) { return str(equalFold(a[0], a[1])); }}},
    {"toLower", {1, [](Args a) { return toLower(a[0]); }}},
    {"toUpper", {1, [](Args a) { return toUpper(a[0]); }}},
    {"trimSpace", {1, [](Args a) { return std::string(trimSpace(a[0])); }}},
    {"fields", {1, [](Args a) { return joined(fields(a[0])); }}},
    {"split", {2, [](Args a) { return joined(split(a[0], a[1])); }}},
    {"trim", {2, [](Args a) { return std::string(trim(a[0], a[1])); }}},
    {"trimLeft", {2, [](Args a) { return std::string(trimLeft(a[0], a[1])); }}},
    {"trimRight", {2, [](Args a) { return std::string(trimRight(a[0], a[1])); }}},
    {"splitN2", {2, [](Args a) { return joined(splitN(a[0], a[1], 2)); }}},
    {"splitAfter", {2, [](Args a) { return joined(splitAfter(a[0], a[1])); }}},
    {"replace", {3, [](Args a) { return replaceAll(a[0], a[1], a[2]); }}},
    {"replace1", {3, [](Args a) { return replace(a[0], a[1], a[2], 1); }}},
    {"count", {2, [](Args a) { return std::to_string(count(a[0], a[1])); }}},
    {"indexAny",
     {2, [](Args a) { return std::to_string(indexAny(a[0], a[1])) + " " + std::to_string(lastIndexAny(a[0], a[1])); }}},
    {"indexRune",
     {2,
      [](Args a) {
        // Only the first rune of the second argument is searched for.
        rune r = utf8::decodeRune(a[1]).r;
        return std::to_string(indexRune(a[0], r)) + " " + str(containsRune(a[0], r));
      }}},
    {"join", {3, [](Args a) { return path::join(a[0], a[1], a[2]); }}},
    {"split2",
     {1,
      [](Args a) {
        path::Split s = path::split(a[0]);
        return std::string(s.dir) + std::string("\0", 1) + std::string(s.file);
      }}},
    {"validString", {1, [](Args a) { return str(utf8::validString(a[0])); }}},
    {"runeCount", {1, [](Args a) { return std::to_string(utf8::runeCount(a[0])); }}},
    {"lastRune",
     {1,
      [](Args a) {
        utf8::Decoded d = utf8::decodeLastRune(a[0]);
        return std::to_string(d.r) + " " + std::to_string(d.size);
      }}},
    {"sprintfQ",
     {1,
      [](Args a) {
        return sprintf("%q|%#q|%+q|%x|%-6.3s|%8.2q|% X|%05s", a[0], a[0], a[0], a[0], a[0], a[0], a[0],
                       a[0]);
      }}},
    {"fmtInt", {2, [](Args a) { return sprintf(a[0], int64_t(std::stoll(a[1]))); }}},
    {"fmtUint", {2, [](Args a) { return sprintf(a[0], uint64_t(std::stoull(a[1]))); }}},
    {"fmtStr", {2, [](Args a) { return sprintf(a[0], a[1]); }}},
    {"fmtFloat", {2, [](Args a) { return sprintf(a[0], std::strtod(a[1].c_str(), nullptr)); }}},
    {"fmtBool", {2, [](Args a) { return sprintf(a[0], a[1] == "true"); }}},
    {"fmtList", {2, [](Args a) { return sprintf(a[0], std::vector<std::string>(a.begin() + 1, a.end())); }}},
    {"fmtInts",
     {2,
      [](Args a) {
        std::vector<int> ns;
        // Element 0 is the format, so the numbers start at 1; there may be none, which formats an
        // empty list.
        for (size_t i = 1; i < a.size(); i++) ns.push_back(std::stoi(a[i]));
        return sprintf(a[0], ns);
      }}},
    {"sprintfRune",
     {1,
      [](Args a) {
        Rune r{utf8::decodeRune(a[0]).r};
        return sprintf("%c|%q|%+q|%U|%#U|%d|%x", r, r, r, r, r, r, r);
      }}},
};

// Pieces that make the interesting cases likely.
const char* const kPieces[] = {
    "a", "b", "Z", "k", "K", "0", " ", "\t", "\n", "\r", "\"", "'", "`", "\\", "/", "//", ".", "..",
    "*", "?", "[", "]", "-", "^", "x", "u", "U", "n", "7", "\xc3\xa9", "\xc3\x89", "\xe2\x84\xaa",
    "\xe4\xb8\x96", "\xf0\x9f\x98\x80", "\xc2\xa0", "\xe2\x80\xa8", "\xe3\x80\x80", "\xef\xbb\xbf",
    "\xff", "\x80", "\xc3", "\xed\xa0\x80", "\x00", "\x7f", "\xc7\x85", "\xc3\x9f", "\xcf\x83",
    "\xcf\x82", "\xce\xa3",
};

// Hex keeps tabs and newlines inside an argument from breaking the tab-separated,
// one-case-per-line input.
std::string hexEncode(std::string_view s) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  // With a signed char, bytes from 0x80 up would give negative indexes. 0xc3 splits into 12 and 3,
  // giving "c3".
  for (unsigned char c : s) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

std::string hexDecode(std::string_view s) {
  std::string out;
  // Takes two digits at a time, so "c3a9" gives two bytes; a leftover single digit is ignored.
  for (size_t i = 0; i + 1 < s.size(); i += 2) {
    out.push_back(static_cast<char>(std::stoi(std::string(s.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

TEST(Differential, RandomInputsAgreeWithGo) {
  // KORVANA_DIFF_SEED explores other inputs; the default keeps runs repeatable.
  std::string seed = getenv("KORVANA_DIFF_SEED");
  // Inputs are drawn with plain remainders of this engine, whose sequence the C++ standard fixes.
  // The standard distributions may differ between libraries and would make a seed less portable.
  std::mt19937 rng(seed.empty() ? 20261221u : unsigned(std::stoul(seed)));
  auto randomString = [&](int maxPieces) {
    std::string s;
    // The count runs from 0 to maxPieces inclusive, so empty strings occur as well.
    int n = int(rng() % unsigned(maxPieces + 1));
    for (int i = 0; i < n; i++) s += kPieces[rng() % std::size(kPieces)];
    return s;
  };
  // A directive with random flags, width, precision and verb.
  auto randomDirective = [&] {
    std::string d = "%";
    for (char f : std::string_view("-+# 0")) {
      if (rng() % 4 == 0) d += f;
    }
    // Width is absent half the time and otherwise 0 to 12; precision is present a third of the
    // time, from 0 to 5.
    if (rng() % 2) d += std::to_string(rng() % 13);
    if (rng() % 3 == 0) d += "." + std::to_string(rng() % 6);
    const char* verbs = "dxXobcqUvtseEfgGT";
    // The 17 must equal the number of verbs in the string above, or some are never picked or the
    // index runs past the end.
    d += verbs[rng() % 17];
    // The brackets make padding at either end visible in a failure message.
    return "[" + d + "]";
  };
  auto randomValue = [&](const std::string& op) -> std::string {
    if (op == "fmtStr") return randomString(4);
    if (op == "fmtBool") return rng() % 2 ? "true" : "false";
    if (op == "fmtFloat") {
      const double special[] = {0.0, -0.0, 1.0, -2.5, 0.1, 1e6, 123456.789, 1e-7, 1e21, 5e-324, 1.7976931348623157e308};
      // Two draws in three are special values. The rest divide a 32-bit integer by a power of two
      // up to 2^29, which a double holds exactly.
      double v = rng() % 3 ? special[rng() % std::size(special)]
                           : double(int32_t(rng())) / double(1u << (rng() % 30));
      return sprintf("%v", v);
    }
    // Includes the last Unicode code point, the first number beyond it and a surrogate, which
    // matter when an integer is printed as a character.
    const int64_t special[] = {0, 1, -1, 7, 42, -42, 255, 0x10FFFF, 0x110000, 0xD800, 0x4E16, INT64_MIN, INT64_MAX};
    // The random shift of 0 to 30 bits varies the magnitude, so small numbers turn up as well as
    // large ones.
    int64_t v = rng() % 2 ? special[rng() % std::size(special)] : int64_t(int32_t(rng()) >> (rng() % 31));
    // Negative values wrap round, so -1 becomes 18446744073709551615 and the upper half of the
    // range is covered.
    if (op == "fmtUint") return std::to_string(uint64_t(v));
    return std::to_string(v);
  };
  struct Case {
    std::string op;
    std::vector<std::string> args;
  };
  std::vector<Case> cases;
  for (const auto& [name, op] : kOps) {
    for (int k = 0; k < 400; k++) {
      Case c{name, {}};
      if (name == "fmtList" || name == "fmtInts") {
        c.args = {randomDirective()};
        for (unsigned e = rng() % 4; e > 0; e--) {
          c.args.push_back(name == "fmtList" ? randomString(3) : std::to_string(int32_t(rng()) >> (rng() % 31)));
        }
        cases.push_back(c);
        continue;
      }
      // Must follow the list branch above, whose names share this prefix but take a varying number
      // of arguments.
      if (name.starts_with("fmt")) {
        c.args = {randomDirective(), randomValue(name)};
        cases.push_back(c);
        continue;
      }
      for (int i = 0; i < op.arity; i++) {
        // The first argument is longer than the others, which makes it likelier that a short
        // separator or pattern occurs in it.
        std::string s = randomString(i == 0 ? 8 : 2);
        // Literal-shaped inputs for unquote, about half the time.
        if (name == "unquote" && k % 2 == 0) {
          const char* q[] = {"\"", "'", "`"};
          // For even k this cycles through the quotes: 0 gives a double quote, 2 a single quote, 4
          // a backquote, 6 a double quote again.
          std::string qq = q[k / 2 % 3];
          s = qq + s + qq;
        }
        c.args.push_back(s);
      }
      cases.push_back(c);
    }
  }

  auto tmp = createTemp("", "diff_test*.in");
  ASSERT_TRUE(tmp.ok());
  std::string input;
  for (const Case& c : cases) {
    input += c.op;
    for (const auto& a : c.args) input += "\t" + hexEncode(a);
    input += "\n";
  }
  ASSERT_FALSE(writeFile(*tmp, input));
  std::optional<std::string> out = go_oracle::run("base_diff.go", "", *tmp);
  // Removed before the skip below, so the file does not stay behind when Go is absent.
  remove(*tmp);
  if (!out) GTEST_SKIP() << "no Go toolchain";
  // Just one newline is trimmed. An empty answer is an empty line, and trimming more would lose
  // such answers at the end.
  std::vector<std::string_view> lines = split(trimSuffix(*out, "\n"), "\n");
  // Answers are paired with cases by index, so a differing count has to stop the test here.
  ASSERT_EQ(lines.size(), cases.size());

  int failures = 0;
  // Stops after 20 mismatches to keep the report readable when one fault affects many cases.
  for (size_t i = 0; i < cases.size() && failures < 20; i++) {
    const Case& c = cases[i];
    std::string want = hexDecode(lines[i]);
    std::string got = kOps.at(c.op).run(c.args);
    if (got != want) {
      failures++;
      std::string args;
      for (const auto& a : c.args) args += " " + quote(a);
      ADD_FAILURE() << c.op << args << "\n  got:  " << quote(got) << "\n  want: " << quote(want);
    }
  }
}

}  // namespace
}  // namespace base

namespace base {
namespace {

// A 10 MB line of awkward bytes goes through every linear helper quickly
// and intact (a quadratic step would stall here).
TEST(LargeInput, TenMegabyteLine) {
  std::string line;
  line.reserve(10 << 20);
  std::mt19937 rng(7);
  while (line.size() < (10u << 20)) line += kPieces[rng() % std::size(kPieces)];

  // The line contains invalid UTF-8, so the round trip also shows that quoting preserves raw
  // bytes.
  Result<std::string> back = unquote(quote(line));
  ASSERT_TRUE(back.ok());
  EXPECT_TRUE(*back == line);
  // An empty separator splits into single runes, with an invalid byte counting as one, so both
  // counts must agree.
  EXPECT_EQ(utf8::runeCount(line), split(line, "").size());
  std::string spaced = "\t " + line + " \n";
  EXPECT_TRUE(trimSpace(spaced) == trimSpace(line));
  EXPECT_EQ(join(split(line, "/"), "/").size(), line.size());
  EXPECT_FALSE(fields(line).empty());
  // Length is not compared, because case mapping can change it: the three-byte Kelvin sign lowers
  // to a one-byte k.
  EXPECT_EQ(toLower(toUpper(line)).size() > 0, true);
  std::string p = path::clean(repeat("a/../", 1 << 20) + "x");
  EXPECT_EQ(p, "x");
  EXPECT_EQ(path::clean(repeat("/..", 1 << 20)), "/");
  // Leading parent steps of a relative path cannot cancel, so all 262144 remain and just the final
  // slash goes: 786431 bytes.
  EXPECT_EQ(path::clean(repeat("../", 1 << 18)).size(), (1u << 18) * 3 - 1);
  // The text has no b, so the match must fail. A matcher that retried every way of placing the
  // 1000 stars would not finish in reasonable time.
  Result<bool> m = path::match(repeat("*a", 1000) + "b", repeat("a", 100000));
  ASSERT_TRUE(m.ok());
  EXPECT_FALSE(*m);
  EXPECT_EQ(sprintf("%s|%q", line, line).size(), line.size() + 1 + quote(line).size());
}

}  // namespace
}  // namespace base
