// Predictor-only accumulators: the deletion tests at and beyond each threshold, weights, and the
// accuracy of the one-pass moments.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "featureselection/FSBinaryReader.h"
#include "featureselection/FSBinaryWriter.h"
#include "featureselection/FSCatAccum.h"
#include "featureselection/FSContAccum.h"
#include "featureselection/FSMapICnt.h"
#include "featureselection/FSMapIPCnt.h"
#include "featureselection/FSMapIStat.h"
#include "featureselection/FSMapPiCnt.h"
#include "featureselection/FSSettings.h"
#include "fs_test_support.h"

namespace fmt_test {
// Four decimal places with leading zeros.
std::string Pad4(long long value) {
  std::string text = std::to_string(value);
  return std::string(4 - text.size(), '0') + text;
}
}  // namespace fmt_test

namespace {

using Reasons = std::vector<int32_t>;

struct Observation {
  double value;  // fs_test::kMissing for a missing value
  double weight;
};

template <class Accum>
Accum Feed(const std::vector<Observation>& observations) {
  Accum accum;
  for (const auto& o : observations) {
    if (o.value == fs_test::kMissing) {
      accum.AddMissing(o.weight);
    } else {
      accum.AddValid(o.value, o.weight, true);
    }
  }
  accum.Finalize();
  return accum;
}

std::vector<Observation> Values(const std::vector<double>& values, double weight = 1.0) {
  std::vector<Observation> observations;
  for (double value : values) {
    observations.push_back({value, weight});
  }
  return observations;
}

template <class Accum>
Reasons ReasonsOf(const std::vector<Observation>& observations, const FSSettings& settings = FSSettings()) {
  Accum accum = Feed<Accum>(observations);
  Reasons reasons = {99};  // cleared by the check
  int32_t count = accum.CheckForDeletion(settings, reasons);
  EXPECT_EQ(count, static_cast<int32_t>(reasons.size()));
  EXPECT_EQ(accum.FirstDeletionReason(settings), reasons.empty() ? 0 : reasons.front());
  return reasons;
}

// A two-pass reference in long double: the mean first, then the squared deviations from it.
struct TwoPass {
  long double mean = 0;
  long double variance = 0;
};

TwoPass Reference(const std::vector<double>& x, const std::vector<double>& w) {
  long double weightSum = 0;
  long double sum = 0;
  for (std::size_t k = 0; k < x.size(); ++k) {
    weightSum += w[k];
    sum += static_cast<long double>(w[k]) * x[k];
  }
  TwoPass result;
  result.mean = sum / weightSum;
  long double squares = 0;
  long double deviations = 0;
  for (std::size_t k = 0; k < x.size(); ++k) {
    long double d = x[k] - result.mean;
    squares += w[k] * d * d;
    deviations += w[k] * d;
  }
  squares -= deviations * deviations / weightSum;  // the rounding left in the mean
  result.variance = squares / (weightSum - 1);
  return result;
}

std::vector<double> Sequence(int n) {
  std::vector<double> values;
  for (int k = 0; k < n; ++k) {
    values.push_back(k);
  }
  return values;
}

TEST(FSCatAccumTest, DeletionTestsAtAndJustBeyondEachThreshold) {
  using fs_test::Concat;
  using fs_test::kMissing;
  using fs_test::Repeat;
  struct Case {
    const char* what;
    std::vector<double> values;
    Reasons expected;
  };
  const Case cases[] = {
      {"missing share exactly 70 percent keeps", Concat(Repeat(kMissing, 7), {1, 1, 2}), {}},
      {"missing share 70.1 percent deletes",
       Concat(Repeat(kMissing, 701), Concat(Repeat(1, 150), Repeat(2, 149))),
       {3}},
      {"10 distinct in 10 valid deletes", Sequence(10), {5}},
      {"9 distinct in 10 valid keeps", Concat(Sequence(9), {0}), {}},
      {"96 percent in one category deletes", Concat(Repeat(1, 96), Repeat(2, 4)), {4}},
      {"95 percent in one category keeps", Concat(Repeat(1, 95), Repeat(2, 5)), {}},
      {"a single category", Repeat(3, 20), {4}},
      {"all missing", Repeat(kMissing, 5), {3}},
      {"nothing at all", {}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReasonsOf<FSCatAccum>(Values(c.values)), c.expected) << c.what;
  }
}

TEST(FSCatAccumTest, AllThreeReasonsComeInTestOrder) {
  // Weighted: the largest category holds 100 of 101, two categories on two valid cases, and
  // 300 of 401 missing.
  std::vector<Observation> observations = {{1, 100.0}, {2, 1.0}, {fs_test::kMissing, 300.0}};
  EXPECT_EQ(ReasonsOf<FSCatAccum>(observations), (Reasons{3, 4, 5}));
}

TEST(FSCatAccumTest, SwitchesAndMaximaOfHundredPercentTurnTestsOff) {
  std::vector<Observation> observations = {{1, 100.0}, {2, 1.0}, {fs_test::kMissing, 300.0}};
  FSSettings settings;
  settings.SetDeleteManyMissing(false);
  EXPECT_EQ(ReasonsOf<FSCatAccum>(observations, settings), (Reasons{4, 5}));
  settings.SetMaxSingleCategoryPercent(100);
  EXPECT_EQ(ReasonsOf<FSCatAccum>(observations, settings), (Reasons{5}));
  settings.SetDeleteManyCategories(false);
  EXPECT_EQ(ReasonsOf<FSCatAccum>(observations, settings), (Reasons{}));
}

TEST(FSCatAccumTest, WeightsOfZeroOrBelowOrNotANumberChangeNothing) {
  FSCatAccum accum;
  for (double weight : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    accum.AddValid(4, weight, true);
    accum.AddMissing(weight);
  }
  EXPECT_EQ(accum.GetWeightedProcessed(), 0.0);
  EXPECT_EQ(accum.GetUnweightedValid(), 0);
  EXPECT_EQ(accum.GetCategoryCounts().Size(), 0);
  EXPECT_TRUE(accum.IsConstant());
  EXPECT_TRUE(accum.IsAllMissing());  // nothing processed, nothing valid
}

TEST(FSCatAccumTest, ConstancyOnceLostStaysLost) {
  FSCatAccum accum;
  accum.AddValid(2, 1, true);
  accum.AddValid(2, 1, true);
  EXPECT_TRUE(accum.IsConstant());
  accum.AddValid(3, 1, true);
  accum.AddValid(2, 1, true);
  EXPECT_FALSE(accum.IsConstant());
}

TEST(FSContAccumTest, DeletionTestsAtAndJustBeyondEachThreshold) {
  using fs_test::Concat;
  using fs_test::kMissing;
  using fs_test::Repeat;
  FSSettings withMinimumSd;
  withMinimumSd.SetMinStandardDeviation(0.5);
  FSSettings noCv;
  noCv.SetDeleteSmallVariation(false);
  FSSettings noCvMinimumSd = withMinimumSd;
  noCvMinimumSd.SetDeleteSmallVariation(false);
  struct Case {
    const char* what;
    std::vector<double> values;
    FSSettings settings;
    Reasons expected;
  };
  const Case cases[] = {
      {"missing share exactly 70 percent keeps", Concat(Repeat(kMissing, 7), {1, 2, 3}), FSSettings(), {}},
      {"missing share 70.1 percent deletes", Concat(Repeat(kMissing, 701), Sequence(299)), FSSettings(), {3}},
      {"one valid case: standard deviation 0 gives 7", {5}, FSSettings(), {7}},
      {"one valid case with a minimum standard deviation: 6 and 7", {5}, withMinimumSd, {6, 7}},
      {"one valid case, variation test off, no minimum: nothing", {5}, noCv, {}},
      {"mean 0 and a positive standard deviation never gives 7", {-1, 1, -1, 1}, FSSettings(), {}},
      {"mean 0 with a minimum standard deviation above it", {-0.1, 0.1}, noCvMinimumSd, {6}},
      {"all missing: 3 only", Repeat(kMissing, 4), withMinimumSd, {3}},
      {"coefficient of variation below 0.001", {1000, 1000.5}, FSSettings(), {7}},
      {"coefficient of variation above 0.001", {1000, 1002}, FSSettings(), {}},
      {"nothing at all: standard deviation 0", {}, FSSettings(), {7}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReasonsOf<FSContAccum>(Values(c.values), c.settings), c.expected) << c.what;
  }
}

TEST(FSContAccumTest, MinimaAreMetWithinOneRoundingStep) {
  FSContAccum accum = Feed<FSContAccum>(Values({1, 2, 3, 4, 5}));
  const double sd = std::sqrt(accum.GetVariance());
  const double cv = std::fabs(sd / accum.GetMean());
  struct Case {
    const char* what;
    double (*minimum)(double);
    bool deletes;
  };
  const Case cases[] = {
      {"equal", [](double v) { return v; }, false},
      {"short by one rounding step", [](double v) { return std::nextafter(v, 10.0); }, false},
      {"short by 1e-12 relative", [](double v) { return v * (1 + 1e-12); }, true},
      {"above by 1e-12 relative", [](double v) { return v * (1 - 1e-12); }, false},
  };
  for (const auto& c : cases) {
    FSSettings sdOnly;
    sdOnly.SetDeleteSmallVariation(false);
    sdOnly.SetMinStandardDeviation(c.minimum(sd));
    Reasons reasons;
    accum.CheckForDeletion(sdOnly, reasons);
    EXPECT_EQ(reasons == Reasons{6}, c.deletes) << "standard deviation " << c.what;

    FSSettings cvOnly;
    cvOnly.SetMinCoefficientOfVariation(c.minimum(cv));
    accum.CheckForDeletion(cvOnly, reasons);
    EXPECT_EQ(reasons == Reasons{7}, c.deletes) << "coefficient of variation " << c.what;
  }
}

// A variable whose standard deviation equals its threshold passes whatever the rounding; one
// whose standard deviation lies below it by more than the rounding can explain fails, however far
// from zero its mean. Values m - t, m, m + t written in decimals (up to 4 places) are read as a CSV
// cell is read: the doubles they become have a standard deviation a few units in the last place
// either side of the threshold read from t's text (1.1 1.2 1.3 at STDDEV=0.1: 1.25 eps below), or,
// where |m| / t is large, by much more (999.999 1000 1000.001 at STDDEV=0.001: 2.4e-11 relative
// below, since 999.999 and 1000.001 are each held 5.7e-14 off their decimals). The test compares
// with the held values' own standard deviation (long double two-pass): at or above the threshold,
// or within 2 eps below it, passes; more than 64 eps below fails. In between, the outcome rests on
// the bound of the computation's rounding, a few eps here, and either is right.
TEST(FSContAccumTest, FigureAtItsRoundThresholdPassesAndOneClearlyBelowFails) {
  const char* thresholds[] = {"0.001", "0.01", "0.03", "0.05", "0.1", "0.2", "0.25", "0.3",
                              "0.5",   "1",    "2",    "2.5",  "3",   "10",  "100"};
  const char* means[] = {"0", "0.12", "0.15", "1", "1.2", "3.7", "10", "1000"};
  constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
  int passing = 0;
  int failing = 0;
  for (const char* t_text : thresholds) {
    for (const char* m_text : means) {
      // The three values in decimals, exactly: the sum of two decimals of at most 4 places.
      const auto units = [](const char* text) { return std::llround(std::strtod(text, nullptr) * 10000); };
      const long long t = units(t_text);
      const long long m = units(m_text);
      std::vector<double> values;
      for (const long long v : {m - t, m, m + t}) {
        const std::string text =
            (v < 0 ? "-" : "") + std::to_string(std::llabs(v) / 10000) + "." + fmt_test::Pad4(std::llabs(v) % 10000);
        values.push_back(std::strtod(text.c_str(), nullptr));
      }
      const double threshold = std::strtod(t_text, nullptr);
      const long double heldSd = std::sqrt(Reference(values, std::vector<double>(3, 1.0)).variance);
      const long double shortfall = (threshold - heldSd) / threshold;
      FSSettings sdOnly;
      sdOnly.SetDeleteSmallVariation(false);
      sdOnly.SetMinStandardDeviation(threshold);
      const Reasons reasons = ReasonsOf<FSContAccum>(Values(values), sdOnly);
      if (shortfall <= 2 * kEpsilon) {
        EXPECT_EQ(reasons, Reasons{}) << "values " << values[0] << " " << values[1] << " " << values[2]
                                      << " at STDDEV=" << t_text << ", " << static_cast<double>(shortfall / kEpsilon)
                                      << " eps below";
        ++passing;
      } else if (shortfall > 64 * kEpsilon) {
        EXPECT_EQ(reasons, Reasons{6}) << "values " << values[0] << " " << values[1] << " " << values[2]
                                       << " at STDDEV=" << t_text << ", " << static_cast<double>(shortfall / kEpsilon)
                                       << " eps below";
        ++failing;
      }
    }
  }
  // Of the 120, 9 lie more than 64 eps below (t of 0.001 to 0.05 at means of 1 to 1000, and 0.3 at
  // 1000), and 4 in between (2.3 to 16.2 eps).
  EXPECT_EQ(passing, 107);
  EXPECT_EQ(failing, 9);

  // Earlier reports, and coefficients of variation equal to theirs: 0.1 / 1.2 is no round number,
  // so the threshold is the figure's own decimal text to 17 digits.
  struct Case {
    const char* what;
    std::vector<double> values;
    double minSd;
    double minCv;
  };
  const Case cases[] = {
      {"1.1 1.2 1.3 at STDDEV=0.1", {1.1, 1.2, 1.3}, 0.1, 0},
      {"0.12 0.15 0.18 at STDDEV=0.03", {0.12, 0.15, 0.18}, 0.03, 0},
      {"0.9 1.0 1.1 at CV=0.1", {0.9, 1.0, 1.1}, 0, 0.1},
      {"9 10 11 at CV=0.1", {9, 10, 11}, 0, 0.1},
      {"0.12 0.15 0.18 at CV=0.2", {0.12, 0.15, 0.18}, 0, 0.2},
      {"1e9 + {1, 2, 2, 2} at STDDEV=0.5 (exactly its standard deviation)",
       {1e9 + 1, 1e9 + 2, 1e9 + 2, 1e9 + 2},
       0.5,
       0},
  };
  for (const auto& c : cases) {
    FSSettings settings;
    settings.SetDeleteSmallVariation(c.minCv > 0);
    settings.SetMinCoefficientOfVariation(c.minCv > 0 ? c.minCv : 0.001);
    settings.SetMinStandardDeviation(c.minSd);
    EXPECT_EQ(ReasonsOf<FSContAccum>(Values(c.values), settings), Reasons{}) << c.what;
  }
}

// Near-constant variables at every magnitude, each flagged exactly when its true standard
// deviation or coefficient of variation (of the values as held, in long double two-pass, which
// resolves these to far below an eps) lies below the threshold: thresholds 64 eps above the true
// figure fail it, thresholds 64 eps below and the true figure rounded to a double pass it. The
// rounding tolerance used to grow with |mean| / sd, and let all of these pass at thresholds up to
// 1e300 (a CV of 1e-16 at CV=0.001, an SD of 0.5 at STDDEV=10).
TEST(FSContAccumTest, NearConstantVariablesAreFlaggedExactlyBelowTheirTrueFigures) {
  constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
  const double tiny = 1e-300;
  struct Case {
    const char* what;
    std::vector<double> values;
    std::vector<double> weights;  // empty: all 1
  };
  const Case cases[] = {
      {"1 and one value a unit in the last place above", {1, 1, 1, 1.0000000000000002}, {}},
      {"3.0 and one value 3.0000000000000004", {3.0, 3.0, 3.0000000000000004, 3.0}, {}},
      {"1e9 + {1, 2, 2, 2}: sd exactly 0.5", {1e9 + 1, 1e9 + 2, 1e9 + 2, 1e9 + 2}, {}},
      {"1e15 + {2, 2, 1, 2}", {1e15 + 2, 1e15 + 2, 1e15 + 1, 1e15 + 2}, {}},
      {"-1e15 - {2, 2, 1, 2}: a negative mean", {-1e15 - 2, -1e15 - 2, -1e15 - 1, -1e15 - 2}, {}},
      {"-7.5 and one value a unit below", {-7.5, -7.5, -7.500000000000001, -7.5}, {}},
      {"1e-300 scale, spread 1e-6 relative", {tiny, tiny * 1.000001, tiny * 1.000002, tiny}, {}},
      {"1e-300 scale, first value the outlier", {tiny * 1.000002, tiny, tiny, tiny}, {}},
      {"1e300 and one value 2^-50 relative above", {1e300, 1e300, 1e300 * (1 + 0x1p-50), 1e300}, {}},
      {"fractional weights at 1e9", {1e9 + 1, 1e9 + 2, 1e9 + 3, 1e9 + 4}, {1.5, 2.5, 3.5, 0.5}},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // A thousand values 1e12 + (k mod 3): more cases, a spread of sqrt(2/3).
  Case many{"1e12 + (k mod 3), 1000 values", {}, {}};
  for (int k = 0; k < 1000; ++k) many.values.push_back(1e12 + k % 3);
  all.push_back(many);

  for (const Case& c : all) {
    std::vector<double> weights = c.weights.empty() ? std::vector<double>(c.values.size(), 1.0) : c.weights;
    std::vector<Observation> observations;
    for (std::size_t k = 0; k < c.values.size(); ++k) observations.push_back({c.values[k], weights[k]});
    const TwoPass truth = Reference(c.values, weights);
    const long double trueSd = std::sqrt(truth.variance);
    const long double trueCv = trueSd / std::fabs(truth.mean);
    ASSERT_GT(trueSd, 0) << c.what;

    struct Threshold {
      const char* what;
      long double factor;  // of the true figure
      bool flagged;
    };
    const Threshold thresholds[] = {
        {"64 eps above", 1 + 64 * static_cast<long double>(kEpsilon), true},
        {"the true figure rounded", 1, false},
        {"64 eps below", 1 - 64 * static_cast<long double>(kEpsilon), false},
    };
    for (const Threshold& t : thresholds) {
      FSSettings sdOnly;
      sdOnly.SetDeleteSmallVariation(false);
      sdOnly.SetMinStandardDeviation(static_cast<double>(trueSd * t.factor));
      EXPECT_EQ(ReasonsOf<FSContAccum>(observations, sdOnly), t.flagged ? Reasons{6} : Reasons{})
          << c.what << ": STDDEV " << t.what << " its standard deviation " << static_cast<double>(trueSd);
      FSSettings cvOnly;
      cvOnly.SetMinCoefficientOfVariation(static_cast<double>(trueCv * t.factor));
      EXPECT_EQ(ReasonsOf<FSContAccum>(observations, cvOnly), t.flagged ? Reasons{7} : Reasons{})
          << c.what << ": CV " << t.what << " its coefficient of variation " << static_cast<double>(trueCv);
    }

    // The figures the report shows are the true ones to a few units in the last place.
    FSContAccum accum = Feed<FSContAccum>(observations);
    const FSScreeningFigures figures = accum.GetScreeningFigures();
    EXPECT_LE(fs_test::RelativeError(figures.fStandardDeviation, static_cast<double>(trueSd)), 8 * kEpsilon) << c.what;
    EXPECT_LE(fs_test::RelativeError(figures.fCoefficientOfVariation, static_cast<double>(trueCv)), 8 * kEpsilon)
        << c.what;
    // And any threshold up to 1e300 flags them all.
    FSSettings huge;
    huge.SetMinStandardDeviation(1e300);
    huge.SetMinCoefficientOfVariation(1e300);
    EXPECT_EQ(ReasonsOf<FSContAccum>(observations, huge), (Reasons{6, 7})) << c.what;
  }
}

TEST(FSContAccumTest, FinalizeNeedsMoreThanOneWeightedCase) {
  FSContAccum accum;
  accum.AddValid(3.0, 1.0, true);
  accum.Finalize();
  EXPECT_EQ(accum.GetVariance(), 0.0);
  accum.AddValid(5.0, 1.0, true);
  accum.Finalize();
  EXPECT_DOUBLE_EQ(accum.GetVariance(), 2.0);
  EXPECT_DOUBLE_EQ(accum.GetMean(), 4.0);
}

// Values near 1e9 with a spread of 1 over a million cases. The plain one-pass update (the mean as
// a single double) drifts by the rounding of a million updates of a mean near 1e9 and misses the
// variance by about 4e-8 relative here; keeping the mean's rounding error in a second double
// brings it within 1e-12.
TEST(FSContAccumTest, OnePassMomentsAgreeWithTwoPassOnLargeValuesWithSmallSpread) {
  std::mt19937_64 generator(20240917);
  std::uniform_real_distribution<double> spread(0.0, 1.0);
  std::uniform_real_distribution<double> weights(0.5, 2.5);
  for (bool weighted : {false, true}) {
    std::vector<double> x(1000000);
    std::vector<double> w(x.size(), 1.0);
    FSContAccum accum;
    for (std::size_t k = 0; k < x.size(); ++k) {
      x[k] = 1e9 + spread(generator);
      if (weighted) {
        w[k] = weights(generator);
      }
      accum.AddValid(x[k], w[k], true);
    }
    accum.Finalize();
    TwoPass reference = Reference(x, w);
    EXPECT_LE(fs_test::RelativeError(accum.GetMean(), static_cast<double>(reference.mean)), 1e-12) << weighted;
    EXPECT_LE(fs_test::RelativeError(accum.GetVariance(), static_cast<double>(reference.variance)), 1e-12) << weighted;
  }
}

TEST(FSMapsTest, CategoriesStaySortedAndCountsAdd) {
  FSMapICnt counts;
  for (int32_t category : {5, -3, 9, 5, 0, -3, 5}) {
    counts.Add(category, 1.5);
  }
  ASSERT_EQ(counts.Size(), 4);
  const std::pair<int32_t, double> expected[] = {{-3, 3.0}, {0, 1.5}, {5, 4.5}, {9, 1.5}};
  for (int32_t k = 0; k < counts.Size(); ++k) {
    EXPECT_EQ(counts.At(k).fCategory, expected[k].first);
    EXPECT_DOUBLE_EQ(counts.At(k).fCount, expected[k].second);
  }
  EXPECT_DOUBLE_EQ(counts.Sum(), 10.5);
  EXPECT_DOUBLE_EQ(counts.Max(), 4.5);
  EXPECT_DOUBLE_EQ(counts.CountOf(7), 0.0);

  FSMapIPCnt pairs;
  pairs.Add(2, 0.5);
  pairs.Add(1, 2.0);
  pairs.Add(2, 1.0);
  ASSERT_EQ(pairs.Size(), 2);
  EXPECT_EQ(pairs.At(1).fCategory, 2);
  EXPECT_EQ(pairs.At(1).fUnweighted, 2);
  EXPECT_DOUBLE_EQ(pairs.At(1).fWeighted, 1.5);
}

// The sum of the counts is the sum in ascending order of category, to the bit, whatever the order
// the categories came in: whole counts add exactly in any order, fractional ones are added in
// that order.
TEST(FSMapsTest, SumIsTheSumInCategoryOrder) {
  const struct Case {
    const char* what;
    std::vector<std::pair<int32_t, double>> adds;  // category, weight, in the order added
  } cases[] = {
      {"whole counts", {{9, 1}, {-4, 1}, {3, 2}, {9, 1}, {0, 5}}},
      {"fractions whose sum depends on the order", {{3, 1e16}, {1, 0.5}, {2, 0.5}, {-1, 0.5}, {0, 0.5}}},
      {"whole counts that reach 2^53", {{4, 9007199254740991.0}, {1, 1}, {2, 1}, {3, 1}}},
      {"whole counts beyond 2^53", {{1, 1}, {3, 1}, {2, 9007199254740992.0}}},
      {"large and small whole counts", {{5, 4503599627370496.0}, {7, 3}, {-2, 1}, {6, 4503599627370496.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FSMapICnt counts;
    std::map<int32_t, double> sorted;
    for (const auto& [category, weight] : c.adds) {
      counts.Add(category, weight);
      sorted[category] += weight;
    }
    double expected = 0.0;
    for (const auto& [category, count] : sorted) expected += count;
    EXPECT_EQ(counts.Sum(), expected);
  }
}

// The maps count through a hash index and sort only when read in order. Whatever the order of
// adding, with reads in between and after a save and restore, each hands out its keys ascending
// with the counts a plain sorted map gives.
TEST(FSMapsTest, EveryMapHandsOutAscendingKeysWhateverTheAddingOrder) {
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  std::vector<int32_t> many;
  for (int32_t k = 0; k < 3000; ++k) many.push_back(k * 7919 % 5003 - 2500);  // repeats, both signs
  std::vector<int32_t> shuffled = many;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
  std::vector<int32_t> ascending = many;
  std::sort(ascending.begin(), ascending.end());
  std::vector<int32_t> descending(ascending.rbegin(), ascending.rend());
  const struct {
    const char* fName;
    std::vector<int32_t> fCategories;
  } cases[] = {
      {"extremes", {kMax, 0, kMin, -1, kMax, kMin, 1}},
      {"ascending", ascending},
      {"descending", descending},
      {"shuffled", shuffled},
  };
  for (const auto& c : cases) {
    std::map<int32_t, std::pair<int32_t, double>> counts;
    std::map<std::pair<int32_t, int32_t>, double> pairCounts;
    FSMapICnt icnt;
    FSMapIPCnt ipcnt;
    FSMapIStat istat;
    FSMapPiCnt picnt;
    for (std::size_t k = 0; k < c.fCategories.size(); ++k) {
      const int32_t category = c.fCategories[k];
      const double weight = 0.5 + static_cast<double>(k % 3);
      const int32_t second = category % 2 == 0 ? category / 2 : 3;
      counts[category].first += 1;
      counts[category].second += weight;
      pairCounts[{category, second}] += weight;
      icnt.Add(category, weight);
      ipcnt.Add(category, weight);
      istat.Add(category, 1.0, weight);
      picnt.Add(category, second, weight);
      if (k == c.fCategories.size() / 2) {
        (void)icnt.At(0);  // an ordered read halfway: adding goes on after it
        (void)ipcnt.At(0);
        (void)istat.At(0);
        (void)picnt.At(0);
      }
    }
    // Through a save and a restore, which must leave a map that still counts.
    std::stringstream stream;
    FSBinaryWriter writer(stream);
    FSMapICnt::Transfer(std::as_const(icnt), writer);
    FSBinaryReader reader(stream);
    FSMapICnt restored;
    FSMapICnt::Transfer(restored, reader);
    restored.Add(c.fCategories.front(), 0.0);

    ASSERT_EQ(icnt.Size(), static_cast<int32_t>(counts.size())) << c.fName;
    ASSERT_EQ(restored.Size(), icnt.Size()) << c.fName;
    ASSERT_EQ(ipcnt.Size(), icnt.Size()) << c.fName;
    ASSERT_EQ(istat.Size(), icnt.Size()) << c.fName;
    int32_t k = 0;
    for (const auto& [category, count] : counts) {
      EXPECT_EQ(icnt.At(k).fCategory, category) << c.fName;
      EXPECT_EQ(icnt.At(k).fCount, count.second) << c.fName;
      EXPECT_EQ(icnt.CountOf(category), count.second) << c.fName;
      EXPECT_EQ(restored.At(k).fCategory, category) << c.fName;
      EXPECT_EQ(restored.At(k).fCount, count.second) << c.fName;
      EXPECT_EQ(ipcnt.At(k).fCategory, category) << c.fName;
      EXPECT_EQ(ipcnt.At(k).fUnweighted, count.first) << c.fName;
      EXPECT_EQ(ipcnt.At(k).fWeighted, count.second) << c.fName;
      EXPECT_EQ(istat.At(k).fCategory, category) << c.fName;
      EXPECT_EQ(istat.At(k).fCount, count.second) << c.fName;
      ++k;
    }
    ASSERT_EQ(picnt.Size(), static_cast<int32_t>(pairCounts.size())) << c.fName;
    k = 0;
    for (const auto& [pair, count] : pairCounts) {
      EXPECT_EQ(picnt.At(k).fFirst, pair.first) << c.fName;
      EXPECT_EQ(picnt.At(k).fSecond, pair.second) << c.fName;
      EXPECT_EQ(picnt.At(k).fCount, count) << c.fName;
      ++k;
    }
  }
}

}  // namespace
