// Screening accumulators read in parts and merged: a dataset cut at random points into k parts,
// each part read by its own accumulator, the accumulators merged in order, must give what one
// accumulator reading the whole gives.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "featureselection/FSCatAccum.h"
#include "featureselection/FSContAccum.h"
#include "featureselection/FSMapICnt.h"
#include "featureselection/FSSettings.h"
#include "fs_test_support.h"
#include "tests/support/CutPoints.h"

namespace {

struct Observation {
  double value;  // fs_test::kMissing for a missing value
  double weight;
};
using Data = std::vector<Observation>;

template <class Accum>
void Feed(Accum& accum, Data::const_iterator first, Data::const_iterator last) {
  for (auto it = first; it != last; ++it) {
    if (it->value == fs_test::kMissing) {
      accum.AddMissing(it->weight);
    } else {
      accum.AddValid(it->value, it->weight, true);
    }
  }
}

using test_support::CutPoints;

// One accumulator over the whole data, and one per part merged in order; both finalized.
template <class Accum>
std::pair<Accum, Accum> WholeAndMerged(const Data& data, int k, uint32_t seed) {
  Accum whole;
  Feed(whole, data.begin(), data.end());
  whole.Finalize();

  const std::vector<std::size_t> cuts = CutPoints(data.size(), k, seed);
  Accum merged;
  for (int part = 0; part < k; ++part) {
    Accum piece;
    Feed(piece, data.begin() + static_cast<std::ptrdiff_t>(cuts[static_cast<std::size_t>(part)]),
         data.begin() + static_cast<std::ptrdiff_t>(cuts[static_cast<std::size_t>(part) + 1]));
    merged.Merge(piece);
  }
  merged.Finalize();
  return {whole, merged};
}

// Values drawn around centre with the given spread, a share of them missing; weights drawn from
// 1..maxWeight (whole numbers, so that every sum of weights is exact).
Data MakeData(std::size_t n, double centre, double spread, double missingShare, int maxWeight, uint32_t seed,
              bool wholeValues) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> weight(1, maxWeight);
  Data data;
  for (std::size_t i = 0; i < n; ++i) {
    double value = centre + spread * (unit(random) - 0.5);
    if (wholeValues) value = std::floor(value);
    data.push_back({unit(random) < missingShare ? fs_test::kMissing : value, static_cast<double>(weight(random))});
  }
  return data;
}

struct MergeCase {
  std::string name;
  Data data;
};

std::vector<MergeCase> Cases() {
  return {
      {"unit weights", MakeData(1000, 50.0, 40.0, 0.1, 1, 11, false)},
      {"whole weights", MakeData(1000, -3.0, 10.0, 0.2, 5, 12, false)},
      {"far from zero, small spread", MakeData(1000, 1e9, 2.0, 0.05, 3, 13, false)},
      {"few categories", MakeData(1000, 5.0, 8.0, 0.1, 4, 14, true)},
      {"constant", Data(300, Observation{7.0, 2.0})},
      {"constant with missing", MakeData(300, 7.0, 0.0, 0.5, 2, 15, false)},
      {"all missing", Data(200, Observation{fs_test::kMissing, 1.0})},
      {"one valid value",
       [] {
         Data data(200, Observation{fs_test::kMissing, 1.0});
         data[137] = {4.5, 3.0};
         return data;
       }()},
      {"constant but the last",
       [] {
         Data data(400, Observation{2.0, 1.0});
         data.back().value = 2.5;
         return data;
       }()},
  };
}

struct Split {
  int k;
  uint32_t seed;
};
constexpr Split kSplits[] = {{2, 101}, {3, 202}, {7, 303}, {7, 404}};

// Floating point keeps the moments from agreeing bit for bit: merging combines the parts' means
// and second moments in another order than one pass adds the values, so the two round
// differently. Each of the k - 1 merges and each one-pass update errs by a few units in the last
// place relative to the spread (Chan, Golub and LeVeque), well inside this bound for 1000 values,
// also at 1e9 +- 1. Counts, weights (whole numbers) and constancy agree bit for bit.
constexpr double kMomentTolerance = 1e-12;

void ExpectClose(double whole, double merged, double scale, const std::string& what) {
  EXPECT_LE(std::fabs(whole - merged), kMomentTolerance * std::max(scale, 1e-300))
      << what << ": " << whole << " vs " << merged;
}

TEST(FSMergeTest, ContinuousPartsMergeToTheWhole) {
  for (const MergeCase& c : Cases()) {
    for (const Split& split : kSplits) {
      SCOPED_TRACE(c.name + ", k = " + std::to_string(split.k) + ", seed " + std::to_string(split.seed));
      auto [whole, merged] = WholeAndMerged<FSContAccum>(c.data, split.k, split.seed);
      EXPECT_EQ(whole.GetWeightedProcessed(), merged.GetWeightedProcessed());
      EXPECT_EQ(whole.GetWeightedMissing(), merged.GetWeightedMissing());
      EXPECT_EQ(whole.IsConstant(), merged.IsConstant());
      EXPECT_EQ(whole.IsAllMissing(), merged.IsAllMissing());
      // The mean is compared relative to its size, the moments relative to the spread.
      ExpectClose(whole.GetMean(), merged.GetMean(), std::fabs(whole.GetMean()), "mean");
      ExpectClose(whole.GetSecondMoment(), merged.GetSecondMoment(), whole.GetSecondMoment(), "second moment");
      ExpectClose(whole.GetVariance(), merged.GetVariance(), whole.GetVariance(), "variance");
      // The screening outcome the tables show.
      FSSettings settings;
      settings.SetDeleteSmallStdDev(true);
      settings.SetMinStandardDeviation(std::sqrt(whole.GetVariance()) * 0.5);
      std::vector<int32_t> wholeReasons;
      std::vector<int32_t> mergedReasons;
      whole.CheckForDeletion(settings, wholeReasons);
      merged.CheckForDeletion(settings, mergedReasons);
      EXPECT_EQ(wholeReasons, mergedReasons);
    }
  }
}

TEST(FSMergeTest, CategoricalPartsMergeToTheWholeBitForBit) {
  for (const MergeCase& c : Cases()) {
    for (const Split& split : kSplits) {
      SCOPED_TRACE(c.name + ", k = " + std::to_string(split.k) + ", seed " + std::to_string(split.seed));
      auto [whole, merged] = WholeAndMerged<FSCatAccum>(c.data, split.k, split.seed);
      EXPECT_EQ(whole.GetWeightedProcessed(), merged.GetWeightedProcessed());
      EXPECT_EQ(whole.GetWeightedMissing(), merged.GetWeightedMissing());
      EXPECT_EQ(whole.GetUnweightedValid(), merged.GetUnweightedValid());
      EXPECT_EQ(whole.IsConstant(), merged.IsConstant());
      const FSMapICnt& wholeCounts = whole.GetCategoryCounts();
      const FSMapICnt& mergedCounts = merged.GetCategoryCounts();
      ASSERT_EQ(wholeCounts.Size(), mergedCounts.Size());
      for (int32_t i = 0; i < wholeCounts.Size(); ++i) {
        EXPECT_EQ(wholeCounts.At(i).fCategory, mergedCounts.At(i).fCategory);
        EXPECT_EQ(wholeCounts.At(i).fCount, mergedCounts.At(i).fCount);
      }
      const FSScreeningFigures wholeFigures = whole.GetScreeningFigures();
      const FSScreeningFigures mergedFigures = merged.GetScreeningFigures();
      EXPECT_EQ(wholeFigures.fMissingFraction, mergedFigures.fMissingFraction);
      EXPECT_EQ(wholeFigures.fLargestCategoryFraction, mergedFigures.fLargestCategoryFraction);
      EXPECT_EQ(wholeFigures.fCategoriesPerValidCase, mergedFigures.fCategoriesPerValidCase);
    }
  }
}

}  // namespace
