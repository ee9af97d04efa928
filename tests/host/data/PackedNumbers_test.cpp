#include "host/data/PackedNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "host/data/MCMissing.h"

namespace {

constexpr double kMissing = MCMV::gMissingValue;

// Every value packs and comes back bit for bit, in the narrowest width; or nothing is packed.
TEST(PackedNumbers, PacksWhatComesBackExactlyInTheNarrowestWidth) {
  const struct Case {
    const char* what;
    std::vector<double> values;
    int width;  // 0: not packed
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
      {"a fraction", {1, 2.5}, 0},
      {"minus zero keeps its sign", {1, -0.0}, 0},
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
    if (!ok) {
      EXPECT_TRUE(packed.IsEmpty());
      continue;
    }
    std::vector<double> back = {99.0, 98.0, 97.0, 96.0, 95.0, 94.0, 93.0};  // memory reused
    packed.Unpack(back);
    ASSERT_EQ(back.size(), c.values.size());
    if (!back.empty()) {
      EXPECT_EQ(std::memcmp(back.data(), c.values.data(), back.size() * sizeof(double)), 0);
    }
  }
}

TEST(PackedNumbers, PackingAgainReplacesWhatWasPacked) {
  host::PackedNumbers packed;
  ASSERT_TRUE(packed.Pack({100000, 1}));
  EXPECT_FALSE(packed.Pack({0.5}));
  EXPECT_TRUE(packed.IsEmpty());
  ASSERT_TRUE(packed.Pack({3}));
  std::vector<double> back;
  packed.Unpack(back);
  EXPECT_EQ(back, std::vector<double>{3});
}

}  // namespace
