// Ranking against a target: the criteria of every accumulator kind, sorting with its
// tie-breaks, ranks and the best predictors. Reference values come from fs_references.py in this
// folder (exact rational sums, mpmath at 50 digits for the distributions).
#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "featureselection/FSAlgorithm.h"
#include "featureselection/FSSorting.h"
#include "fs_test_support.h"

namespace {

using fs_test::kMissing;
using fs_test::RelativeError;
using fs_test::VectorRecordIterator;

// Bound on RelativeError wherever a computed criterion is compared with a reference value. Counts
// such as degrees of freedom and numbers of categories are compared exactly instead.
constexpr double kTolerance = 1e-10;

// Settings and the algorithm that borrows them.
struct Ranking {
  // Members are initialized in declaration order, so settings exists before its address goes to
  // the algorithm. The algorithm keeps the address of this member, so a moved Ranking would leave
  // it pointing at the source object.
  explicit Ranking(FSSettings s) : settings(std::move(s)), algorithm(std::make_unique<FSAlgorithm>(&settings)) {}
  // Runs the whole pipeline on rows laid out as the settings describe. check switches the
  // predictor deletion check, and best limits how many predictors are sorted, with 0 sorting all
  // of them, as the best-predictor tests show.
  FSStatus Run(std::vector<std::vector<double>> rows, bool check = true, int32_t best = 0) {
    VectorRecordIterator records(std::move(rows));
    return algorithm->RunAll(records, -1, check, best);
  }
  // The bool from GetCriterionValues is dropped, so a lookup that fails returns whatever it left
  // in values. The deletion test shows that fValue is then kMissing.
  FSCriterionValues Values(int criterion, int32_t predictor = 0) const {
    FSCriterionValues values;
    algorithm->GetCriterionValues(criterion, predictor, values);
    return values;
  }
  FSSettings settings;
  std::unique_ptr<FSAlgorithm> algorithm;
};

// Records of (target, weight, predictor) with the weight used as is.
FSSettings WeightedSettings(const std::vector<bool>& types, bool categoricalTarget) {
  // Column 0 is the target, column 1 the frequency weight and the rest are predictors, so every
  // test using these settings writes rows as target, weight, predictor.
  FSSettings settings(types, categoricalTarget);
  settings.SetFrequencyWeightPosition(1);
  // Weights enter unchanged, so fractional weights such as 3.5 and 1.25 add to the cell totals as
  // given.
  settings.SetWeightConversionMethod(FSSettings::kWeightAsIs);
  settings.SetDeleteManyCategories(false);
  settings.SetDeleteManySingleCategory(false);
  return settings;
}

// The first three values of an FSCriterionValues for one criterion. value is the p-value for the
// chi-square criteria and the coefficient for Cramer's V and lambda. third is the degrees of
// freedom for the chi-square criteria.
struct Expected {
  double value;
  double statistic;
  double third;
};

// Each value is checked by relative error, so a reference of 1e-158 is held to the same digits as
// one near 1. what labels each failure with its case.
void ExpectValues(const FSCriterionValues& actual, const Expected& expected, const char* what) {
  EXPECT_LE(RelativeError(actual.fValue, expected.value), kTolerance) << what << " value " << actual.fValue;
  EXPECT_LE(RelativeError(actual.fStatistic, expected.statistic), kTolerance) << what << " statistic";
  EXPECT_LE(RelativeError(actual.fThird, expected.third), kTolerance) << what << " third";
}

// One weighted contingency table, where a cell not listed has weight zero. The third Pearson and
// likelihood value is (rows - 1)(columns - 1): 1 for 2 x 2 and 2 * 3 = 6 for 3 x 4.
struct TableCase {
  const char* what;
  std::vector<std::vector<double>> cells;  // predictor category, target category, weight
  Expected pearson;
  Expected likelihood;
  Expected cramer;  // third unused
  Expected lambda;  // value and statistic (the number of predictor categories)
};

// First case worked: predictor rows (10, 5) and (7, 0), target totals 17 and 5, N = 22. The
// expected counts 15*17/22, 15*5/22, 7*17/22 and 7*5/22 give a Pearson statistic of 3.0196.
// Cramer's V is then sqrt(3.0196 / 22) = 0.3705. Lambda is (10 + 7 - 17) / (22 - 17) = 0, because
// both rows peak in the target's mode.
TEST(FSRankingTest, ChiSquareTableCriteria) {
  // Third case worked: every expected count is 500, so chi-square is 4 * 300^2 / 500 = 720. V =
  // sqrt(720 / 2000) = 0.6, and lambda = (1600 - 1000) / (2000 - 1000) = 0.6.
  const TableCase cases[] = {
      {"2 x 2 with an empty cell (nothing to the likelihood ratio from it)",
       {{0, 0, 10}, {0, 1, 5}, {1, 0, 7}},
       {0.08226335631338109, 3.0196078431372549, 1},
       {0.034157357147042114, 4.4868100766691625, 1},
       {0.3704792868174742, 3.0196078431372549, 0},
       {0.0, 2, 0}},
      {"3 x 4, weighted",
       {{0, 0, 3.5},
        {0, 1, 1},
        {0, 3, 2},
        {1, 0, 0.5},
        {1, 1, 4},
        {1, 2, 6},
        {1, 3, 1.25},
        {2, 0, 2},
        {2, 1, 2},
        {2, 2, 2},
        {2, 3, 8}},
       {0.010950926372191567, 16.581477337252413, 6},
       {0.0091806478253073556, 17.028066379980393, 6},
       {0.50702777835086833, 16.581477337252413, 0},
       {0.29761904761904762, 3, 0}},
      {"2 x 2 far in the tail",
       {{0, 0, 800}, {0, 1, 200}, {1, 0, 200}, {1, 1, 800}},
       {1.3386258936576192e-158, 720.0, 1},
       {1.1012565662054875e-169, 770.97902808702972, 1},
       {0.6, 720.0, 0},
       {0.6, 2, 0}},
  };
  for (const auto& c : cases) {
    Ranking ranking(WeightedSettings({true}, true));
    std::vector<std::vector<double>> rows;
    for (const auto& cell : c.cells) {
      // Cells are stored as predictor, target, weight, but records are target, weight, predictor,
      // hence the reordering.
      rows.push_back({cell[1], cell[2], cell[0]});
    }
    ASSERT_TRUE(ranking.Run(rows).IsOK()) << c.what;
    ExpectValues(ranking.Values(FSSettings::kPearson), c.pearson, c.what);
    ExpectValues(ranking.Values(FSSettings::kLikelihood), c.likelihood, c.what);
    FSCriterionValues cramer = ranking.Values(FSSettings::kCramer);
    EXPECT_LE(RelativeError(cramer.fValue, c.cramer.value), kTolerance) << c.what;
    EXPECT_LE(RelativeError(cramer.fStatistic, c.cramer.statistic), kTolerance) << c.what;
    FSCriterionValues lambda = ranking.Values(FSSettings::kLambda);
    EXPECT_LE(RelativeError(lambda.fValue, c.lambda.value), kTolerance) << c.what;
    // The lambda statistic is a count of predictor categories, so it is compared exactly.
    EXPECT_EQ(lambda.fStatistic, c.lambda.statistic) << c.what;
  }
}

TEST(FSRankingTest, OneCategoryPredictorHasPValueOneAndNoCramersV) {
  Ranking ranking(WeightedSettings({true}, true));
  // The predictor is always 4 and the target totals are 3 and 3. With one predictor category there
  // are no degrees of freedom, so the p-value is 1, the statistic is 0 and Cramer's V has no
  // value. Lambda is (3 - 3) / (6 - 3) = 0, with one category counted.
  ASSERT_TRUE(ranking.Run({{0, 3, 4}, {1, 2, 4}, {1, 1, 4}}).IsOK());
  for (int criterion : {FSSettings::kPearson, FSSettings::kLikelihood}) {
    FSCriterionValues values = ranking.Values(criterion);
    EXPECT_EQ(values.fValue, 1.0);
    EXPECT_EQ(values.fStatistic, 0.0);
    EXPECT_EQ(values.fThird, 0.0);
  }
  FSCriterionValues cramer = ranking.Values(FSSettings::kCramer);
  EXPECT_EQ(cramer.fValue, kMissing);
  EXPECT_EQ(cramer.fStatistic, kMissing);
  FSCriterionValues lambda = ranking.Values(FSSettings::kLambda);
  EXPECT_EQ(lambda.fValue, 0.0);  // the one row's largest cell is the target's mode
  EXPECT_EQ(lambda.fStatistic, 1.0);
}

// Groups are the categories of the categorical variable. n is the total weight, df1 is the number
// of groups less one, and df2 is n less the number of groups, e.g. 11.5 - 3 = 8.5 in the weighted
// case.
struct AnovaCase {
  const char* what;
  std::vector<std::vector<double>> groups;  // per group: value, weight, value, weight, ...
  double p;
  double f;
  double n;
  double df1;
  double df2;
};

std::vector<AnovaCase> AnovaCases() {
  // df2 = 1 worked: group means 1.5, 5 and 3 around the grand mean 2.75 give a between sum of
  // squares of 2*1.25^2 + 2.25^2 + 0.25^2 = 8.25. The within sum of squares is 0.5, so F =
  // (8.25/2) / (0.5/1) = 8.25.
  std::vector<AnovaCase> cases = {
      {"df2 = 1", {{1, 1, 2, 1}, {5, 1}, {3, 1}}, 0.23904572186687873, 8.25, 4.0, 2, 1.0},
      {"weighted",
       {{1, 1.5, 2, 1, 4, 2.5}, {5, 2, 6, 0.5}, {3, 1, 3.5, 3}},
       0.043799549996773172,
       4.6224412113009643,
       11.5,
       2,
       8.5},
  };
  // Three groups of 30 unit-weight values. Within a group, (k*31) % 17 spreads values over [0, 5),
  // and each group is shifted by 3, so the groups overlap yet differ enough to put p near 1e-25.
  AnovaCase tail{"far in the tail", {{}, {}, {}}, 1.8573977804057133e-25, 117.57204710772428, 90.0, 2, 87.0};
  for (int group = 0; group < 3; ++group) {
    for (int k = 0; k < 30; ++k) {
      tail.groups[group].push_back(group * 3 + ((k * 31) % 17) * 5.0 / 17.0);
      tail.groups[group].push_back(1.0);
    }
  }
  cases.push_back(tail);
  return cases;
}

// df1 is an integer and is compared exactly. The third value is passed in because it is N for the
// F criterion and -N for the chi-square criteria of a continuous predictor.
void ExpectAnova(const FSCriterionValues& values, const AnovaCase& c, double third) {
  EXPECT_LE(RelativeError(values.fValue, c.p), kTolerance) << c.what;
  EXPECT_LE(RelativeError(values.fStatistic, c.f), kTolerance) << c.what;
  EXPECT_LE(RelativeError(values.fThird, third), kTolerance) << c.what;
  EXPECT_EQ(values.fFourth, c.df1) << c.what;
  EXPECT_LE(RelativeError(values.fFifth, c.df2), kTolerance) << c.what;
}

TEST(FSRankingTest, AnalysisOfVarianceOfAContinuousTargetOverPredictorCategories) {
  for (const auto& c : AnovaCases()) {
    // The predictor is categorical and the target continuous, so each group is a predictor
    // category and its values are target values.
    Ranking ranking(WeightedSettings({true}, false));
    std::vector<std::vector<double>> rows;
    for (std::size_t group = 0; group < c.groups.size(); ++group) {
      for (std::size_t k = 0; k < c.groups[group].size(); k += 2) {
        rows.push_back({c.groups[group][k], c.groups[group][k + 1], static_cast<double>(group)});
      }
    }
    ASSERT_TRUE(ranking.Run(rows).IsOK()) << c.what;
    ExpectAnova(ranking.Values(FSSettings::kFStatistic), c, c.n);
  }
}

TEST(FSRankingTest, AnalysisOfVarianceOfAContinuousPredictorOverTargetCategories) {
  for (const auto& c : AnovaCases()) {
    // The roles are swapped: the group becomes a categorical target and the values a continuous
    // predictor, yet the same F test must come out.
    Ranking ranking(WeightedSettings({false}, true));
    std::vector<std::vector<double>> rows;
    for (std::size_t group = 0; group < c.groups.size(); ++group) {
      for (std::size_t k = 0; k < c.groups[group].size(); k += 2) {
        rows.push_back({static_cast<double>(group), c.groups[group][k + 1], c.groups[group][k]});
      }
    }
    ASSERT_TRUE(ranking.Run(rows).IsOK()) << c.what;
    ExpectAnova(ranking.Values(FSSettings::kFStatistic), c, c.n);
    // The chi-square criteria of a continuous predictor are the same test with -N third.
    ExpectAnova(ranking.Values(FSSettings::kPearson), c, -c.n);
    ExpectAnova(ranking.Values(FSSettings::kLikelihood), c, -c.n);
  }
}

TEST(FSRankingTest, CorrelationOfTwoContinuousVariables) {
  struct Case {
    const char* what;
    std::vector<double> x;
    std::vector<double> y;
    double p;
    double rSquared;
    double w;
    double r;
    double t;  // the missing value when no t is computed
  };
  // Six cases worked: Sxx = 17.5, Sxy = 16 and Syy = 23.33, so r = 16 / sqrt(17.5 * 23.33) =
  // 0.7918 and r² = 0.6269. Then t = r * sqrt(6 - 2) / sqrt(1 - r²) = 2.593, and w is the number
  // of cases. With perfect correlation, 1 - r² is 0, so no t is computed and p is 0.
  std::vector<Case> cases = {
      {"six cases",
       {1, 2, 3, 4, 5, 6},
       {2, 1, 4, 3, 7, 5},
       0.06051140336275661,
       0.62693877551020408,
       6,
       0.79179465488862962,
       2.5927014206142485},
      {"perfect correlation", {1, 2, 3}, {2, 4, 6}, 0.0, 1.0, 3, 1.0, kMissing},
  };
  Case tail{"far in the tail", {}, {}, 3.7475365342433983e-93, 0.88012744960301437, 200, 0.93815108037192729,
            38.12812997307085};
  for (int k = 0; k < 200; ++k) {
    tail.x.push_back(k);
    // (k * 7919) % 101 lies in 0..100, so the noise term lies in [-37, 37] and r stays near 0.94.
    tail.y.push_back(k + 37.0 * (((k * 7919) % 101) - 50) / 50.0);
  }
  cases.push_back(tail);
  for (const auto& c : cases) {
    // Target and predictor are both continuous and there is no weight column, so rows are target
    // then predictor.
    Ranking ranking(FSSettings({false}, false));
    std::vector<std::vector<double>> rows;
    for (std::size_t k = 0; k < c.x.size(); ++k) {
      rows.push_back({c.y[k], c.x[k]});
    }
    ASSERT_TRUE(ranking.Run(rows).IsOK()) << c.what;
    // Both criteria give the same values for two continuous variables, so one reference set serves
    // both.
    for (int criterion : {FSSettings::kTStatistic, FSSettings::kFStatistic}) {
      FSCriterionValues values = ranking.Values(criterion);
      EXPECT_LE(RelativeError(values.fValue, c.p), kTolerance) << c.what;
      EXPECT_LE(RelativeError(values.fStatistic, c.rSquared), kTolerance) << c.what;
      EXPECT_EQ(values.fThird, c.w) << c.what;
      EXPECT_LE(RelativeError(values.fFourth, c.r), kTolerance) << c.what;
      if (c.t == kMissing) {
        EXPECT_EQ(values.fFifth, kMissing) << c.what;
      } else {
        EXPECT_LE(RelativeError(values.fFifth, c.t), kTolerance) << c.what;
      }
    }
  }
}

TEST(FSRankingTest, SortOrdersAndTieBreaks) {
  struct Case {
    int criterion;
    FSPredSort first;
    FSPredSort second;
    bool firstPrecedes;
  };
  // Each pair holds value, statistic, third value and a fourth field that is 0 in first and 1 in
  // second. The full-tie case shows that this fourth field breaks no tie: Precedes is strict and
  // gives false on equality, which a stable merge sort needs to keep input order.
  const Case cases[] = {
      // Pearson and likelihood ratio: value up, statistic down, third value up.
      {0, {0.01, 5, 1, 0}, {0.02, 9, 1, 1}, true},
      {0, {0.01, 5, 1, 0}, {0.01, 9, 1, 1}, false},  // equal p-values: the larger statistic first
      {1, {0.01, 9, 2, 0}, {0.01, 9, 1, 1}, false},
      {0, {0.01, 9, 1, 0}, {0.01, 9, 1, 1}, false},  // a full tie: neither precedes
      // Cramer's V: value down, statistic down.
      {2, {0.5, 1, 0, 0}, {0.4, 9, 0, 1}, true},
      {2, {0.5, 1, 0, 0}, {0.5, 2, 0, 1}, false},
      // Lambda: value down, number of categories up.
      {3, {0.5, 3, 0, 0}, {0.5, 2, 0, 1}, false},
      {3, {0.5, 2, 0, 0}, {0.5, 3, 0, 1}, true},
      // F and t: value up, statistic down, third value down.
      {4, {0.01, 3, 10, 0}, {0.01, 3, 20, 1}, false},
      {5, {0.01, 4, 10, 0}, {0.01, 3, 20, 1}, true},
      // A missing value sorts last, whatever the order of the criterion.
      {2, {kMissing, 0, 0, 0}, {0.0, 0, 0, 1}, false},
      {0, {1.0, 0, 0, 0}, {kMissing, 0, 0, 1}, true},
      {0, {kMissing, 0, 0, 0}, {kMissing, 0, 0, 1}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fs_internal::Precedes(c.criterion, c.first, c.second), c.firstPrecedes)
        << "criterion " << c.criterion << " " << c.first.GetCriterionValue();
  }
}

TEST(FSRankingTest, MergeSortIsStableAcrossRuns) {
  // A fixed seed repeats the same sequence on every run, and keys 0 to 9 give many equal keys.
  std::mt19937 generator(7);
  std::uniform_int_distribution<int> key(0, 9);
  // Sizes cover empty, one item, and each side of 32 and 64.
  for (std::size_t size : {0u, 1u, 31u, 32u, 33u, 64u, 65u, 1000u}) {
    std::vector<std::pair<int, int>> items;
    for (std::size_t k = 0; k < size; ++k) {
      // The second member is the input position, so equality with std::stable_sort shows that
      // equal keys keep their input order.
      items.emplace_back(key(generator), static_cast<int>(k));
    }
    auto expected = items;
    auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::stable_sort(expected.begin(), expected.end(), byKey);
    fs_internal::MergeSort(items, byKey);
    EXPECT_EQ(items, expected) << size;
  }
}

// Four categorical predictors of decreasing strength against a categorical target.
std::vector<std::vector<double>> GradedRows() {
  // Columns are target, weak, none, strong, medium, so predictor indices are 0 weak, 1 none, 2
  // strong, 3 medium.
  std::vector<std::vector<double>> rows;
  for (int k = 0; k < 40; ++k) {
    double target = k % 2;
    double strong = k < 36 ? target : 1 - target;  // 36 of 40 agree
    double medium = k < 30 ? target : 1 - target;  // 30 of 40
    double weak = k < 24 ? target : 1 - target;    // 24 of 40
    // Along k the target runs 0,1,0,1 and none runs 0,0,1,1, so each value of none meets each
    // target equally often.
    double none = (k / 2) % 2;                     // independent of the target
    rows.push_back({target, weak, none, strong, medium});
  }
  return rows;
}

TEST(FSRankingTest, RanksFollowTheSortedLists) {
  Ranking ranking(FSSettings(4, true, true));
  ASSERT_TRUE(ranking.Run(GradedRows()).IsOK());
  EXPECT_TRUE(ranking.algorithm->IsRanked());
  // Ranks are indexed by predictor and hold its position in the sorted list: strong (2) is 0,
  // medium (3) is 1, weak (0) is 2 and none (1) is 3.
  EXPECT_EQ(ranking.algorithm->GetRanks(FSSettings::kPearson), (std::vector<int32_t>{2, 3, 0, 1}));
  EXPECT_EQ(ranking.algorithm->GetRanks(FSSettings::kCramer), (std::vector<int32_t>{2, 3, 0, 1}));
  EXPECT_TRUE(ranking.algorithm->GetRanks(FSSettings::kFStatistic).empty());  // not on
  const auto& sorted = ranking.algorithm->GetSortRecords(FSSettings::kPearson);
  ASSERT_EQ(sorted.size(), 4u);
  EXPECT_EQ(sorted[0].GetPredictorIndex(), 2);
  EXPECT_EQ(ranking.algorithm->GetNumberOfTargetCategories(), 2);
  int32_t category = 0;
  int32_t count = 0;
  double weighted = 0;
  // Target category index 1 is category 1, held by the 20 odd k. Index 2 is past the two
  // categories and returns false.
  ASSERT_TRUE(ranking.algorithm->GetTargetCategory(1, category, count, weighted));
  EXPECT_EQ(category, 1);
  EXPECT_EQ(count, 20);
  EXPECT_FALSE(ranking.algorithm->GetTargetCategory(2, category, count, weighted));
  // The At form returns no bool; it signals an index out of range with -1 in the category and the
  // weighted count.
  ranking.algorithm->GetTargetCategoryAt(5, category, count, weighted);
  EXPECT_EQ(category, -1);
  EXPECT_EQ(weighted, -1.0);
}

TEST(FSRankingTest, BestPredictors) {
  struct Case {
    int32_t sortedBest;  // numberOfBest of the ranking run
    int criterion;
    int32_t request;
    std::vector<int32_t> indices;
    unsigned code;
  };
  // sortedBest limits the sort during the run, and a request of 0 asks for every sorted predictor.
  // The returned records always match the indices in number.
  const Case cases[] = {
      {0, 0, 2, {2, 3}, 0}, {0, 0, 0, {2, 3, 0, 1}, 0},
      {0, 3, 1, {2}, 0},    {0, 0, 9, {2, 3, 0, 1}, 80012},  // more than survive: all, with the count in parameter 0
      {0, 4, 1, {}, 80006},                                  // not computed
      {2, 0, 0, {2, 3}, 0},                                  // 0: as many as were sorted
      {2, 0, 3, {2, 3}, 0},                                  // capped by the number sorted
      {2, 0, 1, {2}, 0},
  };
  for (const auto& c : cases) {
    // Each case builds a fresh ranking, since sortedBest is fixed by the run.
    Ranking ranking(FSSettings(4, true, true));
    ASSERT_TRUE(ranking.Run(GradedRows(), true, c.sortedBest).IsOK());
    std::vector<int32_t> indices;
    std::vector<FSPredSort> records;
    FSStatus status = ranking.algorithm->GetBest(c.criterion, c.request, indices, records);
    EXPECT_EQ(status.GetCode(), c.code) << c.request;
    EXPECT_EQ(indices, c.indices) << c.request;
    EXPECT_EQ(records.size(), indices.size());
    // 80012 is a warning, yet every surviving predictor is still returned, and parameter 0 holds
    // the four that survived.
    if (c.code == 80012) {
      EXPECT_TRUE(status.IsWarning());
      EXPECT_EQ(status.GetIntParameter(0), 4);
    }
  }
}

TEST(FSRankingTest, ProgressOfTheCriteriaByPredictors) {
  FSSettings settings(4, true, true);
  // Skipping 1 predictor and 15 records between reports gives a report on every second predictor
  // and every sixteenth record. That means records 16 and 32 of 40, and predictors 2 and 4 of 4.
  settings.SetPredictorsToSkipForProgress(1);
  settings.SetRecordsToSkipForProgress(15);
  fs_test::RecordingListener listener;
  settings.SetProgressListener(&listener);
  Ranking ranking(settings);
  ASSERT_TRUE(ranking.Run(GradedRows()).IsOK());
  // Records 16 and 32 of the pass, then predictors 2 and 4 of the criteria.
  EXPECT_EQ(listener.fRecords, (std::vector<int32_t>{16, 32, -1, -1}));
  // Each report fills one list and puts -1 in the other, so both lists hold four entries in call
  // order, records first.
  EXPECT_EQ(listener.fPredictors, (std::vector<int32_t>{-1, -1, 2, 4}));
}

TEST(FSRankingTest, SortingTheBestRanksOnlyThem) {
  Ranking ranking(FSSettings(4, true, true));
  // Only the two best, strong and medium, are sorted, so the other two keep rank -1.
  ASSERT_TRUE(ranking.Run(GradedRows(), true, 2).IsOK());
  EXPECT_EQ(ranking.algorithm->GetRanks(FSSettings::kPearson), (std::vector<int32_t>{-1, -1, 0, 1}));
}

TEST(FSRankingTest, RequestsBeforeRankingGiveStatusSix) {
  FSSettings settings(2, true, true);
  // The algorithm has never run, so each request returns status 6 and the writers put nothing on
  // the stream.
  FSAlgorithm algorithm(&settings);
  std::vector<int32_t> indices;
  std::vector<FSPredSort> records;
  EXPECT_EQ(algorithm.GetBest(0, 1, indices, records), FSStatus(6));
  std::ostringstream out;
  EXPECT_EQ(algorithm.WriteOutputOne(out, 0, 0), FSStatus(6));
  EXPECT_EQ(algorithm.WriteOutputAll(out), FSStatus(6));
  EXPECT_TRUE(out.str().empty());
}

TEST(FSRankingTest, TStatisticOfAMixedSetUsesTheFList) {
  // Predictor 0 is categorical (k % 2), predictors 1 and 2 are continuous, and the target is
  // continuous. No t list is built for this mix, and GetBest for t returns the F list's order.
  Ranking ranking(FSSettings({true, false, false}, false));
  std::vector<std::vector<double>> rows;
  for (int k = 0; k < 30; ++k) {
    double y = k * 0.5 + (k % 3);
    // Predictor 1 is the target plus k % 5, so it ranks first.
    rows.push_back({y, static_cast<double>(k % 2), y + (k % 5), static_cast<double>((k * 7) % 11)});
  }
  ASSERT_TRUE(ranking.Run(rows).IsOK());
  EXPECT_TRUE(ranking.algorithm->GetSortRecords(FSSettings::kTStatistic).empty());
  std::vector<int32_t> viaT;
  std::vector<int32_t> viaF;
  std::vector<FSPredSort> records;
  EXPECT_TRUE(ranking.algorithm->GetBest(FSSettings::kTStatistic, 0, viaT, records).IsOK());
  EXPECT_TRUE(ranking.algorithm->GetBest(FSSettings::kFStatistic, 0, viaF, records).IsOK());
  EXPECT_EQ(viaT, viaF);
  EXPECT_EQ(viaF.size(), 3u);
  EXPECT_EQ(viaF.front(), 1);  // the predictor that tracks the target
}

TEST(FSRankingTest, DeletionCheckRemovesPredictorsWithOneReasonEach) {
  // Predictor 0 is constant at 5, and predictor 1 is continuous and varies. Predictor 2 is
  // categorical, with a new category on each of the 20 records.
  Ranking ranking(FSSettings({false, false, true}, true));
  std::vector<std::vector<double>> rows;
  for (int k = 0; k < 20; ++k) {
    rows.push_back({static_cast<double>(k % 2), 5.0, k + 0.5 * (k % 2), static_cast<double>(k)});
  }
  ASSERT_TRUE(ranking.Run(rows).IsOK());
  // Reasons follow the deleted predictors in order, one each: 7 for the constant predictor and 5
  // for the categorical one. Only predictor 1 is left, so it ranks 0.
  EXPECT_EQ(ranking.algorithm->GetDeletedPredictors(), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(ranking.algorithm->GetDeletionReasons(), (std::vector<int32_t>{7, 5}));
  EXPECT_EQ(ranking.algorithm->GetNumberOfDeletedPredictors(), 2);
  EXPECT_EQ(ranking.algorithm->GetRanks(FSSettings::kFStatistic), (std::vector<int32_t>{-1, 0, -1}));
  FSCriterionValues values;
  // A deleted predictor and an index past the last one, 7, both give false.
  EXPECT_FALSE(ranking.algorithm->GetCriterionValues(FSSettings::kFStatistic, 0, values));
  EXPECT_EQ(values.fValue, kMissing);
  EXPECT_FALSE(ranking.algorithm->GetCriterionValues(FSSettings::kFStatistic, 7, values));
}

TEST(FSRankingTest, EveryPredictorDeletedStopsBeforeRanking) {
  Ranking ranking(FSSettings({false}, true));
  // The only predictor is constant, so the deletion check removes every predictor and the run
  // stops with 80011 before ranking.
  FSStatus status = ranking.Run({{0, 5}, {1, 5}, {0, 5}});
  EXPECT_EQ(status, FSStatus(80011, true));
  EXPECT_FALSE(ranking.algorithm->IsRanked());
}

TEST(FSRankingTest, PassStatusesAndRecordCounts) {
  {
    Ranking ranking(FSSettings({false}, true));
    EXPECT_EQ(ranking.Run({{1, kMissing}, {kMissing, 2}}), FSStatus(80009));  // an error on this path
  }
  {
    FSSettings settings({false}, true);
    settings.SetFrequencyWeightPosition(1);
    Ranking ranking(settings);
    // A weight of 0 on the first record and a missing weight on the second end this run with
    // 80013.
    EXPECT_EQ(ranking.Run({{1, 0, 2}, {0, kMissing, 3}}), FSStatus(80013));
  }
  {
    // Excluded: a missing target, a target category -1, all predictors missing.
    Ranking ranking(FSSettings({false, true}, true));
    // check is false, so the deletion check removes nothing. Three of the six records are
    // excluded, and with no weight column each record weighs 1, so the weighted counts equal the
    // plain ones.
    ASSERT_TRUE(
        ranking.Run({{kMissing, 1, 1}, {-1, 2, 2}, {1, kMissing, -1}, {0, 3, 1}, {1, 4, 2}, {0, 5, 1}}, false).IsOK());
    double weightedValid = 0;
    double weightedExcluded = 0;
    int32_t valid = 0;
    int32_t excluded = 0;
    ranking.algorithm->GetRecordCounts(weightedValid, weightedExcluded, valid, excluded);
    EXPECT_EQ(valid, 3);
    EXPECT_EQ(excluded, 3);
    EXPECT_EQ(weightedValid, 3.0);
    EXPECT_EQ(weightedExcluded, 3.0);
  }
}

// Items (transaction, predictor position, value, target) in the transactions form.
TEST(FSRankingTest, TransactionsGiveTheSameCriteriaAsRecords) {
  // Both runs share types and target, and only SetInputIsTransactions differs, so any difference
  // in the criteria comes from reading items.
  FSSettings recordSettings({false, true, false}, true);
  Ranking byRecords(recordSettings);
  FSSettings transactionSettings({false, true, false}, true);
  transactionSettings.SetInputIsTransactions(true);
  Ranking byTransactions(transactionSettings);
  std::vector<std::vector<double>> records;
  std::vector<std::vector<double>> items;
  // Transaction ids 100 + k rise with k, and positions rise within each transaction, as the pass
  // requires.
  for (int k = 0; k < 24; ++k) {
    double target = k % 3;
    // Every fourth record lacks predictor 2, so its item is left out.
    double values[3] = {k * 0.25 + target, static_cast<double>((k + static_cast<int>(target)) % 2),
                        k % 4 == 0 ? kMissing : 10.0 - k};
    records.push_back({target, values[0], values[1], values[2]});
    for (int position = 0; position < 3; ++position) {
      if (values[position] != kMissing) {  // an absent item counts as missing
        items.push_back({100.0 + k, static_cast<double>(position), values[position], target});
      }
    }
  }
  // Both runs pass check as false, so neither form deletes a predictor.
  ASSERT_TRUE(byRecords.Run(records, false).IsOK());
  ASSERT_TRUE(byTransactions.Run(items, false).IsOK());
  for (int32_t predictor = 0; predictor < 3; ++predictor) {
    for (int criterion : {0, 1, 4}) {
      FSCriterionValues a = byRecords.Values(criterion, predictor);
      FSCriterionValues b = byTransactions.Values(criterion, predictor);
      EXPECT_DOUBLE_EQ(a.fValue, b.fValue) << predictor << " " << criterion;
      EXPECT_DOUBLE_EQ(a.fStatistic, b.fStatistic) << predictor << " " << criterion;
    }
  }
  EXPECT_EQ(byTransactions.algorithm->GetNumberOfTargetCategories(), 3);
}

TEST(FSRankingTest, TransactionItemsOutOfOrderOrOutOfRangeEndThePass) {
  struct Case {
    std::vector<std::vector<double>> items;
    unsigned code;
    int32_t parameters[3];
  };
  // For 80007 the parameters are the last position, the current position and the transaction, e.g.
  // {1, 1, 7} for a repeated position 1. Position 2 is past the two predictors and gives 80008.
  // Positions are rounded by adding 0.5 and truncating, so -2 becomes -1, which is not above the
  // starting -1.
  const Case cases[] = {
      {{{7, 1, 2.0, 1}, {7, 0, 3.0, 1}}, 80007, {1, 0, 7}},
      {{{7, 1, 2.0, 1}, {7, 1, 3.0, 1}}, 80007, {1, 1, 7}},
      {{{8, 0, 2.0, 1}, {8, 2, 3.0, 1}}, 80008, {2, 2, 8}},
      // A position below 0 is never above the last one (-1 at the start): out of order.
      {{{9, -2, 2.0, 1}}, 80007, {-1, -1, 9}},
      {{{9, -1, 2.0, 1}, {9, 0, 2.0, 1}}, 80007, {0, 0, 9}},  // -1 + 0.5 truncates to 0
  };
  for (const auto& c : cases) {
    FSSettings settings({false, false}, true);
    settings.SetInputIsTransactions(true);
    FSAlgorithm algorithm(&settings);
    VectorRecordIterator records(c.items);
    // Only the accumulation pass runs, so the status comes from reading the items alone.
    FSStatus status = algorithm.AccumulateData(records, -1);
    EXPECT_EQ(status.GetCode(), c.code);
    EXPECT_TRUE(status.IsError());
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(status.GetIntParameter(k), c.parameters[k]) << k;
    }
  }
}

}  // namespace
