/*
 * Tests PackedNumbers. It stores a column of doubles as integers of one, two or four bytes under a
 * decimal scale, and Unpack must return every value bit for bit. When no such packing exists, Pack
 * fails and leaves the object empty. The cases probe width edges, where the lowest value of a
 * width is kept for the missing value, decimal counts up to kMaxDecimals, and values no scaled
 * integer reproduces, such as minus zero, infinity and inexact sums. Random decimal texts parsed
 * with strtod check the round trip, and a last test shows that a new Pack replaces the old
 * contents.
 */
#include "host/data/PackedNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "host/data/MCMissing.h"

namespace {

constexpr double kMissing = MCMV::gMissingValue;

// Every value packs and comes back bit for bit, in the narrowest width; or nothing is packed.
TEST(PackedNumbers, PacksWhatComesBackExactlyInTheNarrowestWidth) {
  // Worked cases: {1.5, 2.25, 3} needs two decimals, giving 150, 225 and 300, which pass int8 and
  // fit two bytes. 999.928355 at six decimals is 999928355, which fits four bytes. 30013.483163 at
  // six decimals is 30013483163, past int32, so nothing is packed.
  const struct Case {
    const char* what;
    std::vector<double> values;
    int width;  // 0: not packed
    int decimals = 0;
  } cases[] = {
      {"no values", {}, 1},
      {"codes and missing", {1, 2, kMissing, 7, -3}, 1},
      {"every value missing", {kMissing, kMissing}, 1},
      {"int8 edges (its lowest is the missing value)", {-127, 127}, 1},
      {"just past int8", {-128, 0}, 2},
      {"int16 edges", {-32767, 32767}, 2},
      {"just past int16", {32768}, 4},
      {"int32 edges", {-2147483647.0, 2147483647.0}, 4},
      {"just past int32", {2147483648.0}, 0},
      {"lowest int32 is the missing value", {-2147483648.0}, 0},
      {"a fraction", {1, 2.5}, 1, 1},
      {"six decimals", {56.001405, -21.710996, kMissing, 999.928355}, 4, 6},
      {"a later value with more decimals rescales the earlier ones", {1.5, 2.25, 3}, 2, 2},
      {"nine decimals", {0.123456789}, 4, 9},
      {"ten decimals", {0.1234567891}, 0},
      {"scaled past int32", {30013.483163}, 0},
      {"a sum that is no short decimal", {0.1 + 0.2}, 0},
      {"a third", {1.0 / 3.0}, 0},
      {"minus zero keeps its sign", {1, -0.0}, 0},
      {"minus zero among decimals", {0.5, -0.0}, 0},
      {"plus zero", {0.0, 5}, 1},
      {"large whole numbers", {1e15}, 0},
      {"infinity", {std::numeric_limits<double>::infinity()}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host::PackedNumbers packed;
    const bool ok = packed.Pack(c.values);
    EXPECT_EQ(ok, c.width != 0);
    EXPECT_EQ(packed.Width(), c.width);
    EXPECT_EQ(packed.Decimals(), c.decimals);
    // A failed Pack reports width 0 and decimals 0 and holds nothing.
    if (!ok) {
      EXPECT_TRUE(packed.IsEmpty());
      continue;
    }
    // Prefilled with seven values, so Unpack must resize to the packed count and overwrite, not
    // append.
    host::NumberBuffer back = {99.0, 98.0, 97.0, 96.0, 95.0, 94.0, 93.0};  // memory reused
    packed.Unpack(back);
    ASSERT_EQ(back.size(), c.values.size());
    if (!back.empty()) {
      // Compares bytes rather than using ==, so a -0.0 returned as +0.0 would fail here.
      EXPECT_EQ(std::memcmp(back.data(), c.values.data(), back.size() * sizeof(double)), 0);
    }
  }
}

// Numbers as a CSV file writes them, read as the reader reads them: a row group of decimals with
// up to d places comes back bit for bit, whatever the digits.
TEST(PackedNumbers, DecimalTextsComeBackBitForBit) {
  // A fixed seed makes every run draw the same values.
  std::mt19937_64 random(11);
  for (int decimals = 1; decimals <= host::PackedNumbers::kMaxDecimals; ++decimals) {
    std::vector<double> values;
    const int64_t limit = 2147483647;
    for (int i = 0; i < 20000; ++i) {
      // The draw gives 0 to 2*limit, so whole spans every int32 except the lowest, which is kept
      // for missing.
      const int64_t whole = static_cast<int64_t>(random() % static_cast<uint64_t>(2 * limit + 1)) - limit;
      // whole / 10^decimals, written out
      std::string digits = std::to_string(whole < 0 ? -whole : whole);
      if (digits.size() <= static_cast<std::size_t>(decimals)) {
        digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
      }
      digits.insert(digits.size() - static_cast<std::size_t>(decimals), ".");
      values.push_back(std::strtod(((whole < 0 ? "-" : "") + digits).c_str(), nullptr));
    }
    SCOPED_TRACE(decimals);
    host::PackedNumbers packed;
    ASSERT_TRUE(packed.Pack(values));
    // The check allows the chosen scale to come out below the decimals written.
    EXPECT_LE(packed.Decimals(), decimals);
    host::NumberBuffer back;
    packed.Unpack(back);
    ASSERT_EQ(back.size(), values.size());
    EXPECT_EQ(std::memcmp(back.data(), values.data(), back.size() * sizeof(double)), 0);
  }
}

TEST(PackedNumbers, PackingAgainReplacesWhatWasPacked) {
  host::PackedNumbers packed;
  ASSERT_TRUE(packed.Pack(std::vector<double>{100000, 1}));
  // 0.1 + 0.2 has no short decimal form, and the failed Pack also discards the earlier {100000,
  // 1}.
  EXPECT_FALSE(packed.Pack(std::vector<double>{0.1 + 0.2}));
  EXPECT_TRUE(packed.IsEmpty());
  ASSERT_TRUE(packed.Pack(std::vector<double>{3}));
  host::NumberBuffer back;
  packed.Unpack(back);
  // Only the latest packing comes back.
  EXPECT_EQ(back, std::vector<double>{3});
}

}  // namespace
