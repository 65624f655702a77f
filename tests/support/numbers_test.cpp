// Number texts: the JSON layout of doubles, fixed decimals and the strict decimal reader.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "support/json/json.h"
#include "support/numbers.h"

namespace tv {
namespace {

TEST(Numbers, JsonLayoutOfDoubles) {
  struct Case {
    double v;
    const char* want;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {150.0, "150.0"},
      {1e6, "1000000.0"},
      {2e6, "2000000.0"},
      {1e7, "10000000.0"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {-2.5, "-2.5"},
      {0.1, "0.1"},
      {123.456, "123.456"},
      {999999999999999.0, "999999999999999.0"},
      {-6000.0, "-6000.0"},
      {1e15, "1000000000000000.0"},
      {1234567890123456.0, "1234567890123456.0"},
      {9007199254740993.0, "9007199254740992.0"},
      {1e16, "1e16"},
      {12345678901234567.0, "1.2345678901234568e16"},
      {1.5e300, "1.5e300"},
      {0.0001, "0.0001"},
      {0.00001, "0.00001"},
      {0.000012345, "0.000012345"},
      {1e-6, "1e-6"},
      {1e-7, "1e-7"},
      {1.2345e-7, "1.2345e-7"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e308"},
      {-1e-7, "-1e-7"},
      {inf, "null"},
      {-inf, "null"},
      {std::nan(""), "null"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_json_number(c.v), c.want) << c.v;
  }
}

TEST(Numbers, JsonLayoutReadsBackBitIdentical) {
  std::mt19937_64 gen(20240601);
  std::uniform_real_distribution<double> money(-1e7, 1e7);
  for (int i = 0; i < 200000; ++i) {
    double v = 0;
    if (i % 2 == 0) {
      const std::uint64_t bits = gen();
      std::memcpy(&v, &bits, sizeof v);
      if (!std::isfinite(v)) continue;
    } else {
      v = money(gen);
    }
    const std::string text = format_json_number(v);
    auto back = json::parse_text<double>(text);
    ASSERT_TRUE(back) << text << ": " << back.error();
    ASSERT_EQ(std::bit_cast<std::uint64_t>(*back), std::bit_cast<std::uint64_t>(v)) << text;
    auto decimal = parse_decimal(text);
    ASSERT_TRUE(decimal) << text;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(*decimal), std::bit_cast<std::uint64_t>(v)) << text;
  }
}

TEST(Numbers, FixedDecimalsRoundTheExactValueHalfToEven) {
  struct Case {
    double v;
    int decimals;
    const char* want;
  };
  const Case cases[] = {
      {2.675, 2, "2.67"},  // 2.67499999999999982236431605997495353221893310546875
      {0.125, 2, "0.12"},
      {0.375, 2, "0.38"},
      {1.25, 1, "1.2"},
      {1.75, 1, "1.8"},
      {0.05, 1, "0.1"},
      {0.35, 1, "0.3"},
      {2.5, 0, "2"},
      {3.5, 0, "4"},
      {999.995, 2, "1000.00"},  // 999.9950000000000045474735088646411895751953125
      {1234567.891, 2, "1234567.89"},
      {-1234.567, 2, "-1234.57"},
      {0.0, 2, "0.00"},
      {-0.0, 2, "-0.00"},
      {-0.001, 2, "-0.00"},
      {1e21, 2, "1000000000000000000000.00"},
      {1.7976931348623157e308, 0,
       "17976931348623157081452742373170435679807056752584499659891747680315726078002853876058955863276687817154045895"
       "35143824642343213268894641827684675467035375169860499105765512820762454900903893289440758685084551339423045832"
       "36903222948165808559332123348274797826204144723168738177180919299881250404026184124858368"},
      {150.0, 3, "150.000"},
      {std::numeric_limits<double>::infinity(), 2, "inf"},
      {-std::numeric_limits<double>::infinity(), 2, "-inf"},
      {std::nan(""), 2, "NaN"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_fixed(c.v, c.decimals), c.want) << c.v << " at " << c.decimals;
  }
}

TEST(Numbers, StrictDecimalGrammar) {
  struct Case {
    const char* text;
    std::optional<double> want;
  };
  const Case cases[] = {
      {"1.5", 1.5},   {"+1.5", 1.5},   {"-1.5", -1.5},    {"1.", 1.0},       {".5", 0.5},
      {"-.5", -0.5},  {"007", 7.0},    {"1e3", 1000.0},   {"1E3", 1000.0},   {"1e+3", 1000.0},
      {"2.5e-3", 0.0025}, {"-0", -0.0}, {"1e-400", 0.0},  {"-1e-400", -0.0}, {"0.1", 0.1},
      {"1e400", std::nullopt},  {"-1e400", std::nullopt}, {"inf", std::nullopt}, {"-inf", std::nullopt},
      {"infinity", std::nullopt}, {"nan", std::nullopt},  {"NaN", std::nullopt},  {" 1", std::nullopt},
      {"1 ", std::nullopt},  {"", std::nullopt},   {".", std::nullopt},   {"+", std::nullopt},
      {"-", std::nullopt},   {"e5", std::nullopt}, {"1e", std::nullopt},  {"1e+", std::nullopt},
      {"0x10", std::nullopt}, {"1,5", std::nullopt}, {"1_000", std::nullopt}, {"++1", std::nullopt},
      {"+-1", std::nullopt}, {"1.2.3", std::nullopt}, {"1e1.5", std::nullopt}, {"\xef\xbc\x91", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto got = parse_decimal(c.text);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) {
      EXPECT_EQ(*got, *c.want);
      EXPECT_EQ(std::signbit(*got), std::signbit(*c.want));
    }
  }
}

TEST(Numbers, ShortestDecimalAsWrittenInFixedNotation) {
  struct Case {
    double v;
    std::int64_t digits;
    int exponent;
    const char* fixed;  // at least two decimals
  };
  const Case cases[] = {
      {2499.975, 2499975, -3, "2499.975"}, {150, 15, 1, "150.00"},   {8.875, 8875, -3, "8.875"},
      {0.1, 1, -1, "0.10"},                {1e-7, 1, -7, "0.0000001"}, {-12.5, -125, -1, "-12.50"},
      {0, 0, 0, "0.00"},                   {1e21, 1, 21, "1000000000000000000000.00"},
      {2721.84778125, 272184778125, -8, "2721.84778125"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixed);
    const auto d = shortest_decimal(c.v);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->digits, c.digits);
    EXPECT_EQ(d->exponent, c.exponent);
    EXPECT_EQ(format_shortest_fixed(c.v, 2), c.fixed);
  }
  EXPECT_EQ(format_shortest_fixed(123.456, 0), "123.456");
  EXPECT_EQ(format_shortest_fixed(20, 0), "20");
  EXPECT_FALSE(shortest_decimal(std::numeric_limits<double>::infinity()));
}

TEST(Numbers, RoundScaledIsExactAtEveryHalf) {
  struct Case {
    Int128 n;
    int exp10;
    Int128 divisor;
    HalfRounding half;
    std::optional<Int128> want;
  };
  const Int128 big = Int128(1) << 126;
  const Case cases[] = {
      {25, -1, 1, HalfRounding::ToEven, 2},          {35, -1, 1, HalfRounding::ToEven, 4},
      {25, -1, 1, HalfRounding::AwayFromZero, 3},    {-25, -1, 1, HalfRounding::AwayFromZero, -3},
      {-25, -1, 1, HalfRounding::ToEven, -2},        {150, 0, 60, HalfRounding::ToEven, 2},  // 2.5
      {7, 2, 3, HalfRounding::ToEven, 233},          {1, 40, 1, HalfRounding::ToEven, std::nullopt},
      {0, 40, 1, HalfRounding::ToEven, 0},           {big, 1, 1, HalfRounding::ToEven, std::nullopt},
      {big, -60, 1, HalfRounding::AwayFromZero, 0},  // a denominator past the range
  };
  for (const Case& c : cases) {
    EXPECT_EQ(round_scaled(c.n, c.exp10, c.divisor, c.half), c.want)
        << static_cast<long long>(c.n) << " e" << c.exp10 << " / " << static_cast<long long>(c.divisor);
  }
}

}  // namespace
}  // namespace tv
