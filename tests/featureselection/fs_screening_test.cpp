// The screening path as the procedure uses it: create from settings, CheckForDeletion over the
// records, read the deleted predictors with their reasons and the status.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "featureselection/FSAlgorithm.h"
#include "featureselection/FSCatAccum.h"
#include "featureselection/FSContAccum.h"
#include "featureselection/FSFactory.h"
#include "featureselection/FSReporter.h"
#include "fs_test_support.h"
#include "host/Executor.h"

namespace {

using fs_test::kMissing;
using fs_test::Repeat;
using fs_test::Rows;
using fs_test::VectorRecordIterator;
using Reasons = std::vector<std::vector<int32_t>>;

// The result of one pass: the status, plus the deleted predictor indices alongside one list of
// reason codes for each, so both vectors run in step.
struct Outcome {
  FSStatus status;
  std::vector<int32_t> deleted;
  Reasons reasons;
};

// Builds the algorithm through the factory, as the procedure does, and runs one CheckForDeletion
// over rows, with maxRecords passed straight through (-1 by default). It also checks that the
// returned status matches GetStatus afterwards, that the pass leaves data accumulated, and that
// every deleted predictor has a reason list. The settings are taken by reference so that a test
// can change them between calls and see the change reach the next algorithm.
Outcome Screen(FSSettings& settings, std::vector<std::vector<double>> rows, int32_t maxRecords = -1) {
  FSFactory factory(&settings);
  EXPECT_TRUE(factory.GetStatus().IsOK());
  std::unique_ptr<IFSAlgorithm> algorithm = factory.TakeAlgorithm();
  EXPECT_NE(algorithm, nullptr);
  VectorRecordIterator records(std::move(rows));
  Outcome outcome;
  outcome.deleted = {42};  // both lists are cleared first
  outcome.reasons = {{42}};
  outcome.status = algorithm->CheckForDeletion(records, outcome.deleted, outcome.reasons, maxRecords);
  EXPECT_EQ(outcome.status, algorithm->GetStatus());
  EXPECT_TRUE(algorithm->IsDataAccumulated());
  EXPECT_EQ(outcome.deleted.size(), outcome.reasons.size());
  return outcome;
}

TEST(FSScreeningTest, DeletedPredictorsComeAscendingWithTheirReasonsInTestOrder) {
  // 0 categorical, fine; 1 continuous, constant; 2 categorical, 9 of 10 missing; 3 continuous,
  // fine; 4 categorical, every value distinct.
  FSSettings settings({true, false, true, false, true}, true);
  // Each inner list holds one predictor's values over the ten records; Rows turns these columns
  // into records.
  auto rows = Rows({
      {1, 2, 1, 2, 1, 2, 1, 2, 1, 2},
      Repeat(7.5, 10),
      {1, kMissing, kMissing, kMissing, kMissing, kMissing, kMissing, kMissing, kMissing, kMissing},
      {1, 5, 2, 8, 3, 9, 4, 7, 6, 0},
      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
  });
  Outcome outcome = Screen(settings, rows);
  EXPECT_TRUE(outcome.status.IsOK());
  // Predictor 0 stays: two categories over ten valid cases is neither dominant nor too many.
  // Predictor 3 stays: it varies.
  EXPECT_EQ(outcome.deleted, (std::vector<int32_t>{1, 2, 4}));
  // One valid case in one category: also one category per valid case.
  EXPECT_EQ(outcome.reasons, (Reasons{{7}, {3, 4, 5}, {5}}));
  EXPECT_EQ(settings.GetTargetPosition(), -1);  // screening never uses a target
}

// A pass long enough that categorical predictors are counted by a task of the run's executor
// while the continuous ones and the record counts stay with the reading thread: the same findings
// as the data call for, in the same order, on one thread or several.
TEST(FSScreeningTest, LongPassFindsWhatTheDataHold) {
  // The same data is screened with each executor size, so the findings must not depend on how the
  // work is split.
  for (const int threads : {1, 2, 3}) {
    SCOPED_TRACE(threads);
    host::Executor executor(threads);
    // The active executor is process-wide, so it is reset to null at the end of each round;
    // otherwise later tests would run on an executor this loop has destroyed.
    host::SetActiveExecutor(&executor);
    constexpr int kRecords = 30000;
    // 0 categorical, a category per case; 1 continuous, constant; 2 categorical, 99 % one
    // category; 3 continuous, fine; 4 categorical, three categories; 5 continuous, 80 % missing.
    std::vector<double> perCase, constant, dominant, fine, three, sparse;
    for (int r = 0; r < kRecords; ++r) {
      // 30,000 distinct categories for 30,000 valid cases is 100 %, above the default 90 % limit
      // on categories.
      perCase.push_back(r);
      constant.push_back(4.25);
      // One case in a hundred is category 2, so category 1 holds 99 % of cases, above the default
      // 95 % single-category limit.
      dominant.push_back(r % 100 == 0 ? 2 : 1);
      // Multiplying by 7919 modulo 1000 spreads the values over 0 to 99.9, so the coefficient of
      // variation is far above its minimum.
      fine.push_back((r * 7919) % 1000 / 10.0);
      // Three categories, each a third of the cases: neither dominant nor many.
      three.push_back(r % 3);
      // Four records in five are missing, so 80 % is missing, above the default 70 %.
      sparse.push_back(r % 5 == 0 ? r : kMissing);
    }
    FSSettings settings({true, false, true, false, true, false}, true);
    Outcome outcome = Screen(settings, Rows({perCase, constant, dominant, fine, three, sparse}));
    EXPECT_TRUE(outcome.status.IsOK());
    // Each deleted predictor has one reason, traced from the columns above: 0 too many categories
    // (5), 1 constant (7), 2 a dominant category (4), 5 too many missing (3).
    EXPECT_EQ(outcome.deleted, (std::vector<int32_t>{0, 1, 2, 5}));
    EXPECT_EQ(outcome.reasons, (Reasons{{5}, {7}, {4}, {3}}));

    // Cancelled in the middle: the pass ends as a short one does.
    fs_test::CountingCancel cancel(kRecords / 2);
    // The cancel query is set on the same settings before the second Screen call, so the new
    // algorithm the factory builds reads it during its pass.
    settings.SetCancelStatusCheck(&cancel);
    EXPECT_EQ(Screen(settings, Rows({perCase, constant, dominant, fine, three, sparse})).status.GetCode(), 1u);
    host::SetActiveExecutor(nullptr);
  }
}

TEST(FSScreeningTest, StatusCodesOfThePass) {
  FSSettings withWeight({true, false}, true);
  // Field 0 becomes the weight, so the two predictor types describe the second and third fields of
  // each record.
  withWeight.SetFrequencyWeightPosition(0);
  FSSettings minimumSd({true, false}, true);
  minimumSd.SetMinStandardDeviation(1.0);
  struct Case {
    const char* what;
    FSSettings settings;
    std::vector<std::vector<double>> rows;
    unsigned code;
    int severity;
    std::vector<int32_t> deleted;
    Reasons reasons;
  };
  // Every case ends with a warning (severity 1) rather than an error, and the lists are still
  // filled. With nothing counted, the continuous predictor has a standard deviation of 0, so it is
  // deleted with 7, and also with 6 once a minimum standard deviation is set. Weights of 0,
  // missing and -2 leave no record counted, so that case ends as an empty source does, under its
  // own code.
  const Case cases[] = {
      // Nothing seen: the categorical predictor stays, the continuous one has sd 0.
      {"empty data source", FSSettings({true, false}, true), {}, 80009, 1, {1}, {{7}}},
      {"empty data source, minimum sd", minimumSd, {}, 80009, 1, {1}, {{6, 7}}},
      {"every value missing",
       FSSettings({true, false}, true),
       Rows({Repeat(kMissing, 3), Repeat(kMissing, 3)}),
       80009,
       1,
       {0, 1},
       {{3}, {3}}},
      {"no valid weight", withWeight, Rows({{0, kMissing, -2}, {1, 2, 3}, {1.5, 2.5, 3.5}}), 80013, 1, {1}, {{7}}},
      {"every predictor deleted",
       FSSettings({true, false}, true),
       Rows({Repeat(4, 5), Repeat(2, 5)}),
       80011,
       1,
       {0, 1},
       {{4}, {7}}},
  };
  for (const auto& c : cases) {
    // A copy, because Screen takes the settings by non-const reference and the cases are const.
    FSSettings settings = c.settings;
    Outcome outcome = Screen(settings, c.rows);
    EXPECT_EQ(outcome.status.GetCode(), c.code) << c.what;
    EXPECT_EQ(outcome.status.GetSeverity(), c.severity) << c.what;
    EXPECT_EQ(outcome.deleted, c.deleted) << c.what;
    EXPECT_EQ(outcome.reasons, c.reasons) << c.what;
  }
}

// The weighted count that one record with this weight leaves in a categorical accumulator.
double CountedWeight(double weight, int32_t method) {
  FSSettings settings({true}, true);
  settings.SetFrequencyWeightPosition(0);
  settings.SetWeightConversionMethod(method);
  settings.SetDeleteManyCategories(false);
  FSAlgorithm algorithm(&settings);
  VectorRecordIterator records({{weight, 3.0}});
  std::vector<int32_t> deleted;
  Reasons reasons;
  algorithm.CheckForDeletion(records, deleted, reasons, -1);
  const auto* accum = dynamic_cast<const FSCatAccum*>(algorithm.GetPredictorSet().GetAccumulator(0));
  EXPECT_NE(accum, nullptr);
  double weightedValid = 0;
  double weightedExcluded = 0;
  int32_t valid = 0;
  int32_t excluded = 0;
  algorithm.GetRecordCounts(weightedValid, weightedExcluded, valid, excluded);
  // Skipped records are not counted; accepted ones land in the excluded pair.
  EXPECT_EQ(weightedExcluded, accum->GetWeightedProcessed());
  EXPECT_EQ(excluded, accum->GetWeightedProcessed() > 0 ? 1 : 0);
  return accum->GetWeightedProcessed();
}

TEST(FSScreeningTest, WeightsConvertedToFrequencies) {
  struct Case {
    double weight;
    int32_t method;
    double counted;
  };
  // Method 1 rounds to the nearest integer, with halves going up (2.5 gives 3). Method 2 drops the
  // fraction (2.6 gives 2). Method 0 keeps the weight as it is. Under every method a zero,
  // negative or missing weight counts nothing.
  const Case cases[] = {
      {0.0, 1, 0.0}, {0.4, 1, 0.0},  // floor(0.9) = 0: skipped
      {2.6, 1, 3.0}, {2.5, 1, 3.0}, {0.0, 2, 0.0}, {0.4, 2, 0.0},  {2.6, 2, 2.0},
      {0.4, 0, 0.4}, {2.6, 0, 2.6}, {0.0, 0, 0.0}, {-1.0, 0, 0.0}, {kMissing, 1, 0.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CountedWeight(c.weight, c.method), c.counted) << c.weight << " method " << c.method;
  }
}

TEST(FSScreeningTest, CategoriesWithAllLowBitsSetAreMissing) {
  FSSettings settings({true}, true);
  settings.SetDeleteManyCategories(false);
  settings.SetDeleteManySingleCategory(false);
  FSAlgorithm algorithm(&settings);
  // -1, 2^32 - 1 and -1 - 2^32 have all 32 low bits set; 2^32 has none (category 0). Values
  // beyond the 64-bit range saturate: 1e300 to 2^63 - 1 (low bits all set), -1e300 to -2^63
  // (category 0).
  VectorRecordIterator records(std::vector<std::vector<double>>{
      {-1.0}, {4294967295.0}, {-4294967297.0}, {4294967296.0}, {2.0}, {1e300}, {-1e300}});
  std::vector<int32_t> deleted;
  Reasons reasons;
  algorithm.CheckForDeletion(records, deleted, reasons, -1);
  const auto* accum = dynamic_cast<const FSCatAccum*>(algorithm.GetPredictorSet().GetAccumulator(0));
  ASSERT_NE(accum, nullptr);
  // Traced over the seven values: -1, 2^32 - 1, -1 - 2^32 and 1e300 are missing (4). 2^32 and
  // -1e300 fall in category 0 (count 2), and 2.0 in category 2, so there are three valid cases.
  EXPECT_EQ(accum->GetWeightedMissing(), 4.0);
  EXPECT_EQ(accum->GetUnweightedValid(), 3);
  ASSERT_EQ(accum->GetCategoryCounts().Size(), 2);
  EXPECT_EQ(accum->GetCategoryCounts().At(0).fCategory, 0);
  EXPECT_EQ(accum->GetCategoryCounts().At(0).fCount, 2.0);
  EXPECT_EQ(accum->GetCategoryCounts().At(1).fCategory, 2);
}

TEST(FSScreeningTest, CaseIdAndWeightFieldsAreSteppedOver) {
  // Fields: predictor 0, case id, predictor 1, weight, predictor 2.
  FSSettings settings({false, false, false}, true);
  settings.SetCaseIdPosition(1);
  settings.SetFrequencyWeightPosition(3);
  settings.SetWeightConversionMethod(0);
  FSAlgorithm algorithm(&settings);
  VectorRecordIterator records({{1.0, 100.0, 10.0, 2.0, 7.0}, {3.0, 200.0, 30.0, 1.0, 7.0}});
  std::vector<int32_t> deleted;
  Reasons reasons;
  algorithm.CheckForDeletion(records, deleted, reasons, -1);
  // With method 0 the weights 2 and 1 count as given, so each predictor's mean weights the first
  // record twice. For example, predictor 0 gives (2·1 + 3) / 3 = 5/3. The case id fields 100 and
  // 200 never enter a mean.
  const double expectedMeans[] = {(2 * 1.0 + 3.0) / 3, (2 * 10.0 + 30.0) / 3, 7.0};
  for (int32_t k = 0; k < 3; ++k) {
    const auto* accum = dynamic_cast<const FSContAccum*>(algorithm.GetPredictorSet().GetAccumulator(k));
    ASSERT_NE(accum, nullptr);
    EXPECT_DOUBLE_EQ(accum->GetMean(), expectedMeans[k]) << k;
    EXPECT_EQ(accum->GetWeightedProcessed(), 3.0) << k;
  }
  // Predictor 2 is 7 in both records, so only that constant one is deleted.
  EXPECT_EQ(deleted, (std::vector<int32_t>{2}));
}

TEST(FSScreeningTest, MaxRecordsLimitsTheAcceptedRecords) {
  FSSettings settings({false}, true);
  FSAlgorithm algorithm(&settings);
  VectorRecordIterator records({{1.0}, {2.0}, {3.0}, {4.0}});
  std::vector<int32_t> deleted;
  Reasons reasons;
  algorithm.CheckForDeletion(records, deleted, reasons, 2);
  // Only two records are read, not four, and the mean covers just those: (1 + 2) / 2 = 1.5.
  EXPECT_EQ(records.Served(), 2u);
  const auto* accum = dynamic_cast<const FSContAccum*>(algorithm.GetPredictorSet().GetAccumulator(0));
  EXPECT_DOUBLE_EQ(accum->GetMean(), 1.5);
}

TEST(FSScreeningTest, ProgressIsReportedAfterEverySkipPlusOneRecords) {
  FSSettings settings({false}, true);
  settings.SetRecordsToSkipForProgress(2);
  fs_test::RecordingListener listener;
  settings.SetProgressListener(&listener);
  FSAlgorithm algorithm(&settings);
  std::vector<std::vector<double>> rows;
  for (int k = 0; k < 10; ++k) {
    rows.push_back({static_cast<double>(k)});
  }
  VectorRecordIterator records(rows);
  std::vector<int32_t> deleted;
  Reasons reasons;
  algorithm.CheckForDeletion(records, deleted, reasons, -1);
  // With 2 records to skip, progress is reported on every third record: 3, 6 and 9 of the ten,
  // with no tenth report. The predictor count is -1 because this is a record pass.
  EXPECT_EQ(listener.fRecords, (std::vector<int32_t>{3, 6, 9}));
  EXPECT_EQ(listener.fPredictors, (std::vector<int32_t>{-1, -1, -1}));
  for (double seconds : listener.fSeconds) {
    EXPECT_GE(seconds, 0.0);
  }
}

TEST(FSScreeningTest, CancelDuringThePassEndsWithCodeOneAndEmptyLists) {
  FSSettings settings({false, true}, true);
  // The cancel query turns true partway through the ten records, so the pass stops before reading
  // them all.
  fs_test::CountingCancel cancel(3);
  settings.SetCancelStatusCheck(&cancel);
  auto algorithm = FSFactory(&settings).TakeAlgorithm();
  ASSERT_NE(algorithm, nullptr);
  VectorRecordIterator records(Rows({Repeat(1.0, 10), Repeat(2.0, 10)}));
  std::vector<int32_t> deleted;
  Reasons reasons;
  FSStatus status = algorithm->CheckForDeletion(records, deleted, reasons, -1);
  EXPECT_EQ(status.GetCode(), 1u);
  EXPECT_TRUE(status.IsError());
  EXPECT_TRUE(deleted.empty());
  EXPECT_TRUE(reasons.empty());
  EXPECT_LT(records.Served(), 10u);
  // Every later operation ends with code 1 too.
  VectorRecordIterator again(Rows({Repeat(1.0, 3), Repeat(2.0, 3)}));
  EXPECT_EQ(algorithm->CheckForDeletion(again, deleted, reasons, -1).GetCode(), 1u);
  EXPECT_EQ(algorithm->AccumulateData(again, -1).GetCode(), 1u);
  std::vector<int32_t> best;
  std::vector<FSPredSort> records2;
  EXPECT_EQ(algorithm->GetBest(0, 1, best, records2).GetCode(), 1u);
}

TEST(FSScreeningTest, ExplicitCancelBeforeThePass) {
  FSSettings settings({false}, true);
  FSAlgorithm algorithm(&settings);
  // Cancelling before any pass makes the next pass return code 1 without reading a record.
  algorithm.Cancel();
  VectorRecordIterator records(std::vector<std::vector<double>>{{1.0}});
  std::vector<int32_t> deleted;
  Reasons reasons;
  EXPECT_EQ(algorithm.CheckForDeletion(records, deleted, reasons, -1), FSStatus(1));
  EXPECT_EQ(records.Served(), 0u);
  EXPECT_EQ(algorithm.GetPredictorSet().GetNumberOfPredictors(), 0);  // the set was reset
}

}  // namespace

namespace {

TEST(FSReporterTest, CountsAndValuesByName) {
  FSReporter report(0, -1);
  report.SetRecords(250, 1.5);
  EXPECT_EQ(report.GetCount("records"), 250);
  EXPECT_EQ(report.GetCount("predictors"), -1);
  EXPECT_EQ(report.GetValue("elapsedTime"), 1.5);
  report.SetPredictors(7, 2.0);
  // SetPredictors replaces the record count rather than adding to it, so "records" reads -1 again.
  // Unknown names read -1 as counts and kMissing as values.
  EXPECT_EQ(report.GetCount("records"), -1);
  EXPECT_EQ(report.GetCount("predictors"), 7);
  EXPECT_EQ(report.GetCount("cases"), -1);
  EXPECT_EQ(report.GetValue("seconds"), fs_test::kMissing);
}

TEST(FSScreeningTest, CancelQuerySetThroughTheAlgorithmReachesThePass) {
  FSSettings settings({false}, true);
  FSAlgorithm algorithm(&settings);
  // Cancels at its first check, so the pass ends with code 1 only if the query set on the
  // algorithm has reached the settings that the pass reads.
  fs_test::CountingCancel cancel(1);
  algorithm.SetCancelStatusCheck(&cancel);
  EXPECT_EQ(settings.GetCancelStatusCheck(), &cancel);
  fs_test::RecordingListener listener;
  algorithm.SetProgressListener(&listener);
  EXPECT_EQ(settings.GetProgressListener(), &listener);
  VectorRecordIterator records(std::vector<std::vector<double>>{{1.0}, {2.0}});
  std::vector<int32_t> deleted;
  Reasons reasons;
  EXPECT_EQ(algorithm.CheckForDeletion(records, deleted, reasons, -1).GetCode(), 1u);
  EXPECT_GE(cancel.Calls(), 1);
}

TEST(FSScreeningTest, DisplayAndVersion) {
  FSSettings settings({true, false}, true);
  FSAlgorithm algorithm(&settings);
  VectorRecordIterator records(Rows({{1, 2, 1}, {0.5, 1.5, 2.5}}));
  std::vector<int32_t> deleted;
  Reasons reasons;
  algorithm.CheckForDeletion(records, deleted, reasons, -1);
  std::ostringstream out;
  algorithm.Display(out);
  const std::string text = out.str();
  // rfind starting at 0 only matches at the start, so this checks a prefix. The 27 characters at
  // the end are the closing line including its newline.
  EXPECT_EQ(text.rfind("Start of FSAlgorithm display\n", 0), 0u);
  EXPECT_EQ(text.substr(text.size() - 27), "End of FSAlgorithm display\n");
  for (const char* part :
       {"Start of FSSettings display", "Start of FSPredictorSet display", "Counts and statistics accumulated",
        "Start of FSCatAccum display", "Start of FSContAccum display", "Data pass completed"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
  EXPECT_FALSE(algorithm.GetVersionString().empty());
}

}  // namespace
