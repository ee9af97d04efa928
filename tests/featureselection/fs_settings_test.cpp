// Settings: constructors, predictor types, ranking criteria rules, thresholds and status values.
#include <limits>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "featureselection/FSSettings.h"
#include "featureselection/FSStatus.h"

namespace {

using Criteria = std::vector<int>;

// Collects the indices of the criteria that are switched on, ascending, so a whole criteria state
// compares as one vector.
Criteria On(const FSSettings& settings) {
  Criteria on;
  for (int criterion = 0; criterion < FSSettings::kNumberOfCriteria; ++criterion) {
    if (settings.IsCriterionOn(criterion)) {
      on.push_back(criterion);
    }
  }
  return on;
}

TEST(FSStatusTest, SeverityFollowsHowTheStatusWasBuilt) {
  EXPECT_TRUE(FSStatus().IsOK());
  EXPECT_EQ(FSStatus().GetCode(), 0u);
  // A code alone makes an error of severity -1; the second argument makes a warning of severity 1,
  // and a default status is OK with code 0.
  FSStatus error(80004);
  EXPECT_TRUE(error.IsError());
  EXPECT_EQ(error.GetSeverity(), -1);
  FSStatus warning(80011, /*warning=*/true);
  EXPECT_TRUE(warning.IsWarning());
  EXPECT_EQ(warning.GetSeverity(), 1);
  EXPECT_FALSE(warning.IsError());
}

TEST(FSStatusTest, EqualityComparesCodeSeverityAndAllSixParameters) {
  FSStatus a(80012, true);
  FSStatus b(80012, true);
  EXPECT_EQ(a, b);
  // Parameters take part in equality, so equal code and severity are not enough.
  b.SetIntParameter(0, 3);
  EXPECT_NE(a, b);
  a.SetIntParameter(0, 3);
  EXPECT_EQ(a, b);
  b.SetDoubleParameter(2, 0.5);
  EXPECT_NE(a, b);
  EXPECT_NE(FSStatus(80012, true), FSStatus(80012, false));
  a.SetIntParameter(7, 1);  // out of range: ignored
  EXPECT_EQ(a.GetIntParameter(7), 0);
}

TEST(FSSettingsTest, ConstructorsSetTypesCountsAndDefaultCriteria) {
  struct Case {
    FSSettings settings;
    int32_t predictors;
    int32_t categorical;
    int32_t setType;
    Criteria criteria;
  };
  // Set types: 0 all categorical, 1 all continuous, 2 mixed, 3 no predictors (only from the
  // default constructor). The default criteria depend on both set type and target. A categorical
  // set with a categorical target gets 0 to 3. A continuous set gets 4, or 5 with a continuous
  // target. A categorical set with a continuous target gets 4. A mixed set gets 0, 1 and 4, or 4
  // and 5.
  const Case cases[] = {
      {FSSettings(), 0, 0, 3, {}},
      {FSSettings(3, true, true), 3, 3, 0, {0, 1, 2, 3}},
      {FSSettings(3, false, true), 3, 0, 1, {4}},
      {FSSettings(3, true, false), 3, 3, 0, {4}},
      {FSSettings(3, false, false), 3, 0, 1, {5}},
      {FSSettings({true, false, true}, true), 3, 2, 2, {0, 1, 4}},
      {FSSettings({true, false}, false), 2, 1, 2, {4, 5}},
      // All of zero predictors are categorical.
      {FSSettings(std::vector<bool>{}, true), 0, 0, 0, {0, 1, 2, 3}},
      {FSSettings({false, false}, true), 2, 0, 1, {4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "set type " << c.setType << " predictors " << c.predictors);
    EXPECT_EQ(c.settings.GetNumberOfPredictors(), c.predictors);
    EXPECT_EQ(c.settings.GetNumberOfCategoricalPredictors(), c.categorical);
    EXPECT_EQ(c.settings.GetPredictorSetType(), c.setType);
    EXPECT_EQ(On(c.settings), c.criteria);
  }
}

TEST(FSSettingsTest, DefaultsOfEveryOtherField) {
  FSSettings settings({true, false}, true);
  EXPECT_DOUBLE_EQ(settings.GetMaxMissingPercent(), 70.0);
  EXPECT_DOUBLE_EQ(settings.GetMaxSingleCategoryPercent(), 95.0);
  EXPECT_DOUBLE_EQ(settings.GetMaxCategoriesPercent(), 90.0);
  EXPECT_DOUBLE_EQ(settings.GetMinCoefficientOfVariation(), 0.001);
  EXPECT_DOUBLE_EQ(settings.GetMinStandardDeviation(), 0.0);
  EXPECT_TRUE(settings.GetDeleteManyMissing() && settings.GetDeleteManySingleCategory() &&
              settings.GetDeleteManyCategories() && settings.GetDeleteSmallVariation() &&
              settings.GetDeleteSmallStdDev());
  // The default target position is 0; screening sets it to -1.
  EXPECT_EQ(settings.GetTargetPosition(), 0);
  EXPECT_EQ(settings.GetCaseIdPosition(), -1);
  EXPECT_EQ(settings.GetFrequencyWeightPosition(), -1);
  // Method 1 is the one shown as rounding to the nearest integer.
  EXPECT_EQ(settings.GetWeightConversionMethod(), 1);
  EXPECT_EQ(settings.GetRecordsToSkipForProgress(), 99);
  EXPECT_EQ(settings.GetPredictorsToSkipForProgress(), 99);
  EXPECT_FALSE(settings.GetInputIsTransactions());
  EXPECT_EQ(settings.GetProgressListener(), nullptr);
  EXPECT_EQ(settings.GetCancelStatusCheck(), nullptr);
}

TEST(FSSettingsTest, PercentThresholdsAcceptZeroToHundredAndIgnoreTheRest) {
  using Setter = void (FSSettings::*)(double);
  using Getter = double (FSSettings::*)() const;
  struct Threshold {
    Setter set;
    Getter get;
    Getter fraction;
  };
  const Threshold thresholds[] = {
      {&FSSettings::SetMaxMissingPercent, &FSSettings::GetMaxMissingPercent, &FSSettings::GetMaxMissingFraction},
      {&FSSettings::SetMaxSingleCategoryPercent, &FSSettings::GetMaxSingleCategoryPercent,
       &FSSettings::GetMaxSingleCategoryFraction},
      {&FSSettings::SetMaxCategoriesPercent, &FSSettings::GetMaxCategoriesPercent,
       &FSSettings::GetMaxCategoriesFraction},
  };
  for (const auto& t : thresholds) {
    FSSettings settings;
    (settings.*t.set)(100.0);
    // The fraction getter is the percent divided by 100, so 100 gives 1.0 and 42 gives 0.42.
    EXPECT_DOUBLE_EQ((settings.*t.fraction)(), 1.0);
    (settings.*t.set)(100.5);
    (settings.*t.set)(-1.0);
    (settings.*t.set)(std::numeric_limits<double>::quiet_NaN());
    // 100.5, -1 and NaN are all refused, so the earlier 100 is kept.
    EXPECT_DOUBLE_EQ((settings.*t.get)(), 100.0);
    (settings.*t.set)(0.0);
    EXPECT_DOUBLE_EQ((settings.*t.get)(), 0.0);
    (settings.*t.set)(42.0);
    EXPECT_DOUBLE_EQ((settings.*t.fraction)(), 0.42);
  }
  FSSettings settings;
  settings.SetMinCoefficientOfVariation(-0.5);
  settings.SetMinStandardDeviation(-2.0);
  // The negative minimums are refused, leaving the defaults 0.001 and 0, while 0 itself is
  // accepted.
  EXPECT_DOUBLE_EQ(settings.GetMinCoefficientOfVariation(), 0.001);
  EXPECT_DOUBLE_EQ(settings.GetMinStandardDeviation(), 0.0);
  settings.SetMinCoefficientOfVariation(0.0);
  settings.SetMinStandardDeviation(2.5);
  EXPECT_DOUBLE_EQ(settings.GetMinCoefficientOfVariation(), 0.0);
  EXPECT_DOUBLE_EQ(settings.GetMinStandardDeviation(), 2.5);
}

TEST(FSSettingsTest, PositionsAndProgressCountsIgnoreNegativeValues) {
  FSSettings settings;
  settings.SetTargetPosition(-5);
  // A negative target position is stored as -1, while the negative skip counts and the case id
  // below are refused and keep their previous values.
  EXPECT_EQ(settings.GetTargetPosition(), -1);
  settings.SetTargetPosition(4);
  EXPECT_EQ(settings.GetTargetPosition(), 4);
  settings.SetRecordsToSkipForProgress(-5);
  settings.SetPredictorsToSkipForProgress(-1);
  EXPECT_EQ(settings.GetRecordsToSkipForProgress(), 99);
  EXPECT_EQ(settings.GetPredictorsToSkipForProgress(), 99);
  settings.SetCaseIdPosition(2);
  settings.SetCaseIdPosition(-3);
  settings.SetFrequencyWeightPosition(-3);
  EXPECT_EQ(settings.GetCaseIdPosition(), 2);
  EXPECT_EQ(settings.GetFrequencyWeightPosition(), -1);
  settings.SetWeightConversionMethod(17);  // any value is stored
  EXPECT_EQ(settings.GetWeightConversionMethod(), 17);
}

TEST(FSSettingsTest, AddingPredictorsMovesTheSetTypeAndTheCriteria) {
  FSSettings settings;
  // Adding zero predictors leaves the set empty, so its type stays 3.
  settings.AddPredictors(0, true);
  EXPECT_EQ(settings.GetPredictorSetType(), 3);
  settings.AddPredictors(2, true);
  EXPECT_EQ(settings.GetPredictorSetType(), 0);
  EXPECT_EQ(On(settings), (Criteria{0, 1, 2, 3}));
  // A continuous predictor in an all-categorical set: mixed, and Cramer's V and lambda go.
  settings.AddPredictor(false);
  EXPECT_EQ(settings.GetPredictorSetType(), 2);
  EXPECT_EQ(settings.GetNumberOfCategoricalPredictors(), 2);
  EXPECT_EQ(On(settings), (Criteria{0, 1, 4}));

  FSSettings continuous;
  continuous.AddPredictor(false);
  EXPECT_EQ(continuous.GetPredictorSetType(), 1);
  EXPECT_EQ(On(continuous), (Criteria{4}));
}

TEST(FSSettingsTest, ChangingTypesRecomputesTheSetTypeAndTheCriteria) {
  FSSettings settings({true, true}, true);
  settings.SetPredictorType(5, false);  // out of range: ignored
  settings.SetPredictorType(-1, false);
  EXPECT_EQ(settings.GetPredictorSetType(), 0);
  // Changing one type recomputes both the set type and the criteria, in the same way as the
  // constructors.
  settings.SetPredictorType(1, false);
  EXPECT_EQ(settings.GetPredictorSetType(), 2);
  EXPECT_EQ(On(settings), (Criteria{0, 1, 4}));
  EXPECT_FALSE(settings.IsCategorical(1));
  EXPECT_FALSE(settings.IsCategorical(9));
  // The range is inclusive: 0 to 1 makes both predictors continuous, so the set type becomes 1.
  settings.SetPredictorTypes(0, 1, false);
  EXPECT_EQ(settings.GetPredictorSetType(), 1);
  EXPECT_EQ(On(settings), (Criteria{4}));
  settings.SetPredictorTypes(1, 0, true);  // first after last: nothing
  settings.SetPredictorTypes(0, 2, true);  // last out of range: nothing
  EXPECT_EQ(settings.GetNumberOfCategoricalPredictors(), 0);
  // Changing the target type alone also recomputes the criteria: continuous predictors with a
  // continuous target get 5 only.
  settings.SetTargetIsCategorical(false);
  EXPECT_EQ(On(settings), (Criteria{5}));
  settings.SetPredictorType(0, true);
  EXPECT_EQ(On(settings), (Criteria{4, 5}));
}

TEST(FSSettingsTest, RankingCriterionRequestsThatDoNotFitAreRefused) {
  struct Case {
    std::vector<bool> types;
    bool categoricalTarget;
    int criterion;
    bool on;
    bool accepted;
    Criteria after;
  };
  const Case cases[] = {
      {{true, true}, true, 2, true, true, {0, 1, 2, 3}},   // already on
      {{true, true}, true, 4, true, false, {0, 1, 2, 3}},  // F with an all-categorical set
      {{true, true}, true, 5, true, false, {0, 1, 2, 3}},  // t with a categorical target
      {{true, true}, true, 0, false, true, {1, 2, 3}},
      {{false}, false, 2, true, false, {5}},   // Cramer's V with a continuous target
      {{false}, false, 5, false, false, {5}},  // the last one the set needs
      {{false}, true, 4, false, false, {4}},
      {{true, false}, true, 3, true, false, {0, 1, 4}},  // lambda in a mixed set
      {{true, false}, true, 4, false, true, {0, 1}},
      {{true, false}, false, 4, false, false, {4, 5}},  // mixed, continuous target: F stays
      {{true, false}, false, 5, false, true, {4}},
      {{true}, true, 6, true, false, {0, 1, 2, 3}},  // no such criterion
  };
  for (const auto& c : cases) {
    FSSettings settings(c.types, c.categoricalTarget);
    SCOPED_TRACE(testing::Message() << "criterion " << c.criterion << " on " << c.on);
    // The return value tells whether the request was accepted. A refused request leaves the
    // criteria as they were, and so does a request that asks for no change.
    EXPECT_EQ(settings.SetRankingCriterion(c.criterion, c.on), c.accepted);
    EXPECT_EQ(On(settings), c.after);
  }
  FSSettings categorical({true}, true);
  for (int criterion : {0, 1, 2}) {
    // Each of the first three can be turned off while another chi-square-table criterion remains
    // on.
    EXPECT_TRUE(categorical.SetRankingCriterion(criterion, false));
  }
  EXPECT_FALSE(categorical.SetRankingCriterion(3, false));  // the last chi-square-table criterion
}

TEST(FSSettingsTest, DisplayNamesEveryField) {
  FSSettings settings({true, false}, true);
  std::ostringstream out;
  // Display writes a labelled line for each field, with predictor types as true or false and the
  // set type by name.
  settings.Display(out);
  const char* labels[] = {"Start of FSSettings display",
                          "Number of predictors = 2",
                          "Predictor types (if true, categorical) true false",
                          "Predictor set type = Mixed",
                          "Target type (if target is defined) = categorical",
                          "Ranking criteria (if true, compute)",
                          "Input is in the form of records",
                          "Case identifier position = undefined",
                          "Case weight converted to frequency by rounding to nearest integer",
                          "Maximum percent of missing values = 70",
                          "Variable with too small standard deviation is deleted"};
  for (const char* label : labels) {
    EXPECT_NE(out.str().find(label), std::string::npos) << label;
  }
}

}  // namespace
