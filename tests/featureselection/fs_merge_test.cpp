// Screening accumulators read in parts and merged: a dataset cut at random points into k parts,
// each part read by its own accumulator, the accumulators merged in order, must give what one
// accumulator reading the whole gives.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "featureselection/FSCatAccum.h"
#include "featureselection/FSCatPCatTAccum.h"
#include "featureselection/FSCatPContTAccum.h"
#include "featureselection/FSContAccum.h"
#include "featureselection/FSContPCatTAccum.h"
#include "featureselection/FSContPContTAccum.h"
#include "featureselection/FSCriterionValues.h"
#include "featureselection/FSMapICnt.h"
#include "featureselection/FSMapIPCnt.h"
#include "featureselection/FSMapIStat.h"
#include "featureselection/FSMapPiCnt.h"
#include "featureselection/FSNumeric.h"
#include "featureselection/FSSettings.h"
#include "fs_test_support.h"
#include "tests/support/CutPoints.h"

namespace {

struct Observation {
  double value;  // fs_test::kMissing for a missing value
  double weight;
};
using Data = std::vector<Observation>;

// A predictor value with its target (never missing: the predictor set leaves out cases without
// one) and weight.
struct PairObservation {
  double predictor;  // fs_test::kMissing for a missing value
  double target;
  double weight;
};
using PairData = std::vector<PairObservation>;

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

template <class Accum>
void Feed(Accum& accum, PairData::const_iterator first, PairData::const_iterator last) {
  for (auto it = first; it != last; ++it) {
    if (it->predictor == fs_test::kMissing) {
      accum.AddMissing(it->weight);
    } else {
      accum.AddPair(it->predictor, it->target, it->weight, true);
    }
  }
}

using test_support::CutPoints;

// One accumulator over the whole data, and one per part merged in order; both finalized.
template <class Accum, class Rows>
std::pair<Accum, Accum> WholeAndMerged(const Rows& data, int k, uint32_t seed) {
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

// Predictor values drawn around pCentre, targets around tCentre, the target following the
// predictor with the given slope (0 for none) plus noise; a share of the predictor values missing,
// weights from 1..maxWeight. With wholeValues both are whole numbers: few categories of each.
struct PairShape {
  double pCentre;
  double pSpread;
  double tCentre;
  double tSpread;
  double slope;
  double missingShare;
  int maxWeight;
  bool wholeValues;
};

PairData MakePairData(std::size_t n, const PairShape& shape, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> weight(1, shape.maxWeight);
  PairData data;
  for (std::size_t i = 0; i < n; ++i) {
    const double x = unit(random) - 0.5;
    double predictor = shape.pCentre + shape.pSpread * x;
    double target = shape.tCentre + shape.tSpread * (shape.slope * x + (unit(random) - 0.5));
    if (shape.wholeValues) {
      predictor = std::floor(predictor);
      target = std::floor(target);
    }
    if (unit(random) < shape.missingShare) predictor = fs_test::kMissing;
    data.push_back({predictor, target, static_cast<double>(weight(random))});
  }
  return data;
}

struct PairCase {
  std::string name;
  PairData data;
};

std::vector<PairCase> PairCases() {
  return {
      {"unit weights", MakePairData(1000, {50.0, 40.0, 10.0, 6.0, 1.0, 0.1, 1, false}, 21)},
      {"whole weights, no relation", MakePairData(1000, {-3.0, 10.0, 100.0, 30.0, 0.0, 0.2, 5, false}, 22)},
      {"few categories of both", MakePairData(1000, {5.0, 8.0, 3.0, 5.0, 2.0, 0.1, 4, true}, 23)},
      {"far from zero, small spread", MakePairData(1000, {1e9, 2.0, -1e9, 3.0, 1.0, 0.05, 3, false}, 24)},
      {"far from zero, few categories", MakePairData(1000, {1e9, 3.0, 1e9, 4.0, 1.0, 0.05, 2, true}, 25)},
      {"constant target", MakePairData(500, {20.0, 10.0, 4.0, 0.0, 0.0, 0.1, 2, true}, 26)},
      {"constant predictor", MakePairData(500, {7.0, 0.0, 4.0, 6.0, 0.0, 0.1, 2, true}, 27)},
      {"all missing", PairData(200, PairObservation{fs_test::kMissing, 1.0, 1.0})},
      {"one valid value",
       [] {
         PairData data(200, PairObservation{fs_test::kMissing, 1.0, 1.0});
         data[91] = {4.0, 2.0, 3.0};
         return data;
       }()},
  };
}

// Runs check(whole, merged, name) for every pair case and split.
template <class Accum, class Check>
void ForEveryPairSplit(Check check) {
  for (const PairCase& c : PairCases()) {
    for (const Split& split : kSplits) {
      SCOPED_TRACE(c.name + ", k = " + std::to_string(split.k) + ", seed " + std::to_string(split.seed));
      auto [whole, merged] = WholeAndMerged<Accum>(c.data, split.k, split.seed);
      check(whole, merged);
    }
  }
}

// The figures a criterion yields. The statistic and the counts beside it compare like the moments;
// a p-value is a steep function of its statistic (the relative error of a tail probability
// exp(-F) is F times that of F), so it gets a thousand times the statistic's tolerance. On
// these data the p-values agree to 2e-11 relative, the smallest near 1e-276; the moments to 1e-14.
constexpr double kPValueTolerance = 1e-9;

void ExpectCriteriaClose(const IFSPredTargetAccum& whole, const IFSPredTargetAccum& merged,
                         std::initializer_list<int> criteria, bool bitForBit) {
  for (int criterion : criteria) {
    SCOPED_TRACE("criterion " + std::to_string(criterion));
    FSCriterionValues w;
    FSCriterionValues m;
    ASSERT_TRUE(whole.GetCriterion(criterion, w));
    ASSERT_TRUE(merged.GetCriterion(criterion, m));
    const double wholeFigures[] = {w.fStatistic, w.fThird, w.fFourth, w.fFifth};
    const double mergedFigures[] = {m.fStatistic, m.fThird, m.fFourth, m.fFifth};
    for (std::size_t i = 0; i < std::size(wholeFigures); ++i) {
      if (bitForBit || wholeFigures[i] == fs_test::kMissing) {
        EXPECT_EQ(wholeFigures[i], mergedFigures[i]) << "figure " << i;
      } else {
        ExpectClose(wholeFigures[i], mergedFigures[i], std::fabs(wholeFigures[i]), "figure " + std::to_string(i));
      }
    }
    if (bitForBit || w.fValue == fs_test::kMissing) {
      EXPECT_EQ(w.fValue, m.fValue) << "p-value";
    } else {
      EXPECT_LE(std::fabs(w.fValue - m.fValue), kPValueTolerance * w.fValue)
          << "p-value: " << w.fValue << " vs " << m.fValue;
    }
  }
}

template <class Map>
void ExpectSameCategoryCounts(const Map& whole, const Map& merged) {
  ASSERT_EQ(whole.Size(), merged.Size());
  for (int32_t i = 0; i < whole.Size(); ++i) {
    EXPECT_EQ(whole.At(i).fCategory, merged.At(i).fCategory);
    EXPECT_EQ(whole.At(i).fCount, merged.At(i).fCount);
  }
}

void ExpectSameCategoryStatistics(const FSMapIStat& whole, const FSMapIStat& merged) {
  ASSERT_EQ(whole.Size(), merged.Size());
  for (int32_t i = 0; i < whole.Size(); ++i) {
    const auto& w = whole.At(i);
    const auto& m = merged.At(i);
    EXPECT_EQ(w.fCategory, m.fCategory);
    EXPECT_EQ(w.fCount, m.fCount);
    ExpectClose(w.fMean, m.fMean, std::fabs(w.fMean), "category mean");
    ExpectClose(w.fSecondMoment, m.fSecondMoment, w.fSecondMoment, "category second moment");
    ExpectClose(w.fVariance, m.fVariance, w.fVariance, "category variance");
  }
}

template <class Accum>
void ExpectSameCategoricalPredictor(const Accum& whole, const Accum& merged) {
  EXPECT_EQ(whole.GetWeightedProcessed(), merged.GetWeightedProcessed());
  EXPECT_EQ(whole.GetWeightedMissing(), merged.GetWeightedMissing());
  EXPECT_EQ(whole.GetUnweightedValid(), merged.GetUnweightedValid());
  EXPECT_EQ(whole.IsConstant(), merged.IsConstant());
  EXPECT_EQ(whole.IsAllMissing(), merged.IsAllMissing());
  ExpectSameCategoryCounts(whole.GetCategoryCounts(), merged.GetCategoryCounts());
}

template <class Accum>
void ExpectSameContinuousPredictor(const Accum& whole, const Accum& merged) {
  EXPECT_EQ(whole.GetWeightedProcessed(), merged.GetWeightedProcessed());
  EXPECT_EQ(whole.GetWeightedMissing(), merged.GetWeightedMissing());
  EXPECT_EQ(whole.IsConstant(), merged.IsConstant());
  EXPECT_EQ(whole.IsAllMissing(), merged.IsAllMissing());
  ExpectClose(whole.GetMean(), merged.GetMean(), std::fabs(whole.GetMean()), "mean");
  ExpectClose(whole.GetSecondMoment(), merged.GetSecondMoment(), whole.GetSecondMoment(), "second moment");
  ExpectClose(whole.GetVariance(), merged.GetVariance(), whole.GetVariance(), "variance");
}

// Every figure here comes from whole-number counts, added in the same (sorted) order.
TEST(FSMergeTest, CategoricalPredictorCategoricalTargetBitForBit) {
  ForEveryPairSplit<FSCatPCatTAccum>([](const FSCatPCatTAccum& whole, const FSCatPCatTAccum& merged) {
    ExpectSameCategoricalPredictor(whole, merged);
    ExpectSameCategoryCounts(whole.GetTargetCounts(), merged.GetTargetCounts());
    const FSMapPiCnt& wholePairs = whole.GetPairCounts();
    const FSMapPiCnt& mergedPairs = merged.GetPairCounts();
    ASSERT_EQ(wholePairs.Size(), mergedPairs.Size());
    for (int32_t i = 0; i < wholePairs.Size(); ++i) {
      EXPECT_EQ(wholePairs.At(i).fFirst, mergedPairs.At(i).fFirst);
      EXPECT_EQ(wholePairs.At(i).fSecond, mergedPairs.At(i).fSecond);
      EXPECT_EQ(wholePairs.At(i).fCount, mergedPairs.At(i).fCount);
    }
    ExpectCriteriaClose(whole, merged,
                        {FSSettings::kPearson, FSSettings::kLikelihood, FSSettings::kCramer, FSSettings::kLambda},
                        /*bitForBit=*/true);
  });
}

TEST(FSMergeTest, CategoricalPredictorContinuousTarget) {
  ForEveryPairSplit<FSCatPContTAccum>([](const FSCatPContTAccum& whole, const FSCatPContTAccum& merged) {
    ExpectSameCategoricalPredictor(whole, merged);
    ExpectClose(whole.GetTargetGrandMean(), merged.GetTargetGrandMean(), std::fabs(whole.GetTargetGrandMean()),
                "grand mean");
    ExpectSameCategoryStatistics(whole.GetTargetStats(), merged.GetTargetStats());
    ExpectCriteriaClose(whole, merged, {FSSettings::kFStatistic, FSSettings::kTStatistic}, /*bitForBit=*/false);
  });
}

TEST(FSMergeTest, ContinuousPredictorCategoricalTarget) {
  ForEveryPairSplit<FSContPCatTAccum>([](const FSContPCatTAccum& whole, const FSContPCatTAccum& merged) {
    ExpectSameContinuousPredictor(whole, merged);
    ExpectSameCategoryStatistics(whole.GetStatsByTarget(), merged.GetStatsByTarget());
    ExpectCriteriaClose(whole, merged, {FSSettings::kPearson, FSSettings::kLikelihood, FSSettings::kFStatistic},
                        /*bitForBit=*/false);
  });
}

TEST(FSMergeTest, ContinuousPredictorContinuousTarget) {
  ForEveryPairSplit<FSContPContTAccum>([](const FSContPContTAccum& whole, const FSContPContTAccum& merged) {
    ExpectSameContinuousPredictor(whole, merged);
    ExpectClose(whole.GetTargetMean(), merged.GetTargetMean(), std::fabs(whole.GetTargetMean()), "target mean");
    ExpectClose(whole.GetTargetSecondMoment(), merged.GetTargetSecondMoment(), whole.GetTargetSecondMoment(),
                "target second moment");
    // The cross-product is compared on its own scale, sqrt(Mxx * Myy), which it never exceeds:
    // with no relation it is near 0 and a relative comparison would ask for digits it has not.
    ExpectClose(whole.GetCrossProduct(), merged.GetCrossProduct(),
                std::sqrt(whole.GetSecondMoment() * whole.GetTargetSecondMoment()), "cross-product");
    if (whole.GetCorrelation() == fs_test::kMissing) {
      EXPECT_EQ(merged.GetCorrelation(), fs_test::kMissing);
    } else {
      ExpectClose(whole.GetCorrelation(), merged.GetCorrelation(), 1.0, "correlation");
    }
    ExpectCriteriaClose(whole, merged, {FSSettings::kFStatistic, FSSettings::kTStatistic}, /*bitForBit=*/false);
  });
}

// The predictor set's counts of target categories, read in parts.
TEST(FSMergeTest, TargetCategoryCountsBitForBit) {
  for (const PairCase& c : PairCases()) {
    for (const Split& split : kSplits) {
      SCOPED_TRACE(c.name + ", k = " + std::to_string(split.k) + ", seed " + std::to_string(split.seed));
      auto count = [&c](std::size_t first, std::size_t last) {
        FSMapIPCnt counts;
        for (std::size_t i = first; i < last; ++i) {
          counts.Add(fs_internal::CategoryOf(c.data[i].target), c.data[i].weight);
        }
        return counts;
      };
      const FSMapIPCnt whole = count(0, c.data.size());
      const std::vector<std::size_t> cuts = CutPoints(c.data.size(), split.k, split.seed);
      FSMapIPCnt merged;
      for (int part = 0; part < split.k; ++part) {
        merged.Merge(count(cuts[static_cast<std::size_t>(part)], cuts[static_cast<std::size_t>(part) + 1]));
      }
      ASSERT_EQ(whole.Size(), merged.Size());
      for (int32_t i = 0; i < whole.Size(); ++i) {
        EXPECT_EQ(whole.At(i).fCategory, merged.At(i).fCategory);
        EXPECT_EQ(whole.At(i).fUnweighted, merged.At(i).fUnweighted);
        EXPECT_EQ(whole.At(i).fWeighted, merged.At(i).fWeighted);
      }
    }
  }
}

}  // namespace
