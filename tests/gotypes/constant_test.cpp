/*
 * Holds exact constant arithmetic to fixed expected results. Literal text goes through
 * Value::makeFromLiteral and is read back in a short form and an exact one; computed values come
 * from binaryOp, unaryOp and shift and are checked by text, kind or compare. Bad input and
 * division by zero surface as an unknown value, not as an exception. Rounding to float64 and
 * float32 works on GMP rationals and reports overflow through its return value.
 */
#include "gotypes/constant.h"

#include <gtest/gtest.h>

using namespace gotypes::constant;

namespace {

// Expected forms are what go/constant prints for the same literals
// (tests/oracle/types/constants/main.go).
TEST(Constant, LiteralForms) {
  struct Case {
    const char* lit;
    LitKind kind;
    const char* str;
    const char* exact;
  } cases[] = {
      {"0x1p-2", LitKind::Float, "0.25", "1/4"},
      {"1_000_000", LitKind::Int, "1000000", "1000000"},
      {"0o17", LitKind::Int, "15", "15"},
      {"017", LitKind::Int, "15", "15"},
      {"0b101", LitKind::Int, "5", "5"},
      {"'\\n'", LitKind::Char, "10", "10"},
      {"'\xe4\xb8\x96'", LitKind::Char, "19990", "19990"},
      {"\"a\\tb\"", LitKind::String, "\"a\\tb\"", "\"a\\tb\""},
      {"`raw\\n`", LitKind::String, "\"raw\\\\n\"", "\"raw\\\\n\""},
      {"1e3", LitKind::Float, "1000", "1000"},
      {"3.25i", LitKind::Imag, "(0 + 3.25i)", "(0 + 13/4i)"},
      {"0123i", LitKind::Imag, "(0 + 123i)", "(0 + 123i)"},
      {"1.5", LitKind::Float, "1.5", "3/2"},
      {"0x1.8p1", LitKind::Float, "3", "3"},
      {".5", LitKind::Float, "0.5", "1/2"},
      {"1e-400", LitKind::Float, "1e-400", nullptr},
      {"123456789.5", LitKind::Float, "1.23457e+08", "246913579/2"},
  };
  for (const Case& c : cases) {
    Value v = Value::makeFromLiteral(c.lit, c.kind);
    EXPECT_EQ(v.toString(), c.str) << c.lit;
    // A null exact means the row checks the short form alone, as for 1e-400.
    if (c.exact) {
      EXPECT_EQ(v.exactString(), c.exact) << c.lit;
    }
  }
}

TEST(Constant, MalformedLiteralsAreUnknown) {
  struct Case {
    const char* lit;
    LitKind kind;
  } cases[] = {{"0x", LitKind::Int},   {"09", LitKind::Int},       {"1e", LitKind::Float},
               {"0x1.8", LitKind::Float}, {"'ab'", LitKind::Char}, {"\"\\q\"", LitKind::String},
               {"'", LitKind::Char},    {"1e9999999", LitKind::Float}};
  // 09 has a digit outside octal and 0x1.8 lacks the p exponent a hexadecimal float needs.
  // 1e9999999 is well formed, yet it must come out unknown as well.
  for (const Case& c : cases) {
    EXPECT_TRUE(Value::makeFromLiteral(c.lit, c.kind).isUnknown()) << c.lit;
  }
}

TEST(Constant, ExactArithmetic) {
  Value one = Value::makeInt64(1), three = Value::makeInt64(3);
  Value third = binaryOp(one, Op::Quo, three);
  EXPECT_EQ(third.kind(), Kind::Float);
  EXPECT_EQ(third.toString(), "0.333333");
  EXPECT_EQ(binaryOp(one, Op::QuoInt, three).toString(), "0");
  // (1/3)*3 is exactly 1: no rounding in between.
  EXPECT_TRUE(compare(binaryOp(third, Op::Mul, three), Op::Eql, one));
  Value big = shift(one, Op::Shl, 100);
  EXPECT_EQ(big.toString(), "1267650600228229401496703205376");
  EXPECT_EQ(big.bitLen(), 101u);
  // Rem truncates toward zero, so the sign follows the dividend: -7 = -2*3 - 1. The shift below
  // rounds down instead: -3.5 becomes -4.
  EXPECT_EQ(binaryOp(Value::makeInt64(-7), Op::Rem, three).toString(), "-1");
  EXPECT_EQ(shift(Value::makeInt64(-7), Op::Shr, 1).toString(), "-4");
  // The last argument is a width in bits: with 8 the complement of 0 is cut to 255, with 0 it is
  // unlimited and stays -1.
  EXPECT_EQ(unaryOp(Op::BitNot, Value::makeInt64(0), 8).toString(), "255");
  EXPECT_EQ(unaryOp(Op::BitNot, Value::makeInt64(0), 0).toString(), "-1");
  EXPECT_TRUE(binaryOp(one, Op::Quo, Value::makeInt64(0)).isUnknown());
  Value c = binaryOp(Value::makeFromLiteral("2i", LitKind::Imag), Op::Mul, Value::makeFromLiteral("2i", LitKind::Imag));
  // The product keeps its complex form though the imaginary part is zero; toInt still accepts it
  // for that reason.
  EXPECT_EQ(c.toString(), "(-4 + 0i)");
  EXPECT_EQ(toInt(c).toString(), "-4");
  EXPECT_EQ(binaryOp(Value::makeString("a"), Op::Add, Value::makeString("b")).stringVal(), "ab");
}

TEST(Constant, Float64Rounding) {
  bool exact = false;
  EXPECT_DOUBLE_EQ(Value::makeFromLiteral("0.1", LitKind::Float).float64Val(&exact), 0.1);
  EXPECT_FALSE(exact);
  EXPECT_EQ(Value::makeFromLiteral("0.5", LitKind::Float).float64Val(&exact), 0.5);
  EXPECT_TRUE(exact);
  mpq_class out;
  // False means the value overflows: 1e309 lies above the largest float64, while
  // 1.7976931348623157e308 is that largest value.
  EXPECT_FALSE(roundFloat64(Value::makeFromLiteral("1e309", LitKind::Float).realVal(), &out));
  EXPECT_TRUE(roundFloat64(Value::makeFromLiteral("1.7976931348623157e308", LitKind::Float).realVal(), &out));
  EXPECT_FALSE(roundFloat32(Value::makeFromLiteral("3.5e38", LitKind::Float).realVal(), &out));
  // Ties go to even: 2^53+1 rounds down to 2^53.
  mpz_class z = 1;
  mpz_mul_2exp(z.get_mpz_t(), z.get_mpz_t(), 53);
  ASSERT_TRUE(roundFloat64(mpq_class(z + 1), &out));
  EXPECT_EQ(out, mpq_class(z));
  // The smallest subnormal survives, half of it rounds to zero.
  ASSERT_TRUE(roundFloat64(Value::makeFromLiteral("0x1p-1074", LitKind::Float).realVal(), &out));
  EXPECT_NE(sgn(out), 0);
  // Underflow is no failure: the call still returns true and leaves zero in out.
  ASSERT_TRUE(roundFloat64(Value::makeFromLiteral("0x1p-1076", LitKind::Float).realVal(), &out));
  EXPECT_EQ(sgn(out), 0);
}

TEST(Constant, LongStringsAreShortened) {
  Value v = Value::makeString(std::string(100, '\0'));
  // One opening quote and 17 escapes of four characters make 69; the dots bring it to 72. The
  // closing quote is cut away.
  EXPECT_EQ(v.toString(), "\"" + [] {
    std::string s;
    for (int i = 0; i < 17; i++) s += "\\x00";
    return s;
  }() + "...");
}

}  // namespace
