/*
 * Supplies in-memory records, a cancel check and a progress listener for the feature selection
 * tests. Rows turns columns into rows, Repeat and Concat build the columns, and
 * VectorRecordIterator serves the rows one at a time. CountingCancel returns true from a chosen
 * poll on, and RecordingListener keeps what each report carried. RelativeError is used to compare
 * the results.
 */
#pragma once
// Record sources and callbacks for the feature selection tests.
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "featureselection/CancelStatusCheck.h"
#include "featureselection/ProgressListener.h"
#include "host/data/MCMissing.h"
#include "host/data/MCRecord.h"

namespace fs_test {

inline constexpr double kMissing = MCMV::gMissingValue;

// Hands out rows of doubles as records.
class VectorRecordIterator : public MCCommon::RecordIterator {
 public:
  explicit VectorRecordIterator(std::vector<std::vector<double>> rows) : fRows(std::move(rows)) {}
  bool HasMore() override { return fNext < fRows.size(); }
  const MCCommon::Record* Next() override {
    if (fNext >= fRows.size()) {
      return nullptr;
    }
    // fRows is never changed after construction, so the row storage handed to Record stays in
    // place while the iterator lives; the one fRecord is reassigned on each call.
    const auto& row = fRows[fNext++];
    fRecord = MCCommon::Record(row.data(), static_cast<int>(row.size()));
    return &fRecord;
  }
  std::size_t Served() const { return fNext; }

 private:
  std::vector<std::vector<double>> fRows;
  std::size_t fNext = 0;
  MCCommon::Record fRecord;
};

// Asks to cancel from the given call on (0: never).
class CountingCancel : public CancelStatusCheck {
 public:
  explicit CountingCancel(int cancelAtCall) : fCancelAt(cancelAtCall) {}
  // The short-circuit means no poll is counted when cancelAtCall is 0. With 3, the polls return
  // false, false, true, true and so on.
  bool IsCancelRequested() override { return fCancelAt > 0 && ++fCalls >= fCancelAt; }
  int Calls() const { return fCalls; }

 private:
  int fCancelAt;
  int fCalls = 0;
};

// Each report adds one entry to each vector, so the same index in all three belongs to the same
// report.
class RecordingListener : public ProgressListener {
 public:
  void ReportProgress(const ProgressReport& report) override {
    fRecords.push_back(report.GetCount("records"));
    fPredictors.push_back(report.GetCount("predictors"));
    fSeconds.push_back(report.GetValue("elapsedTime"));
  }
  std::vector<int32_t> fRecords;
  std::vector<int32_t> fPredictors;
  std::vector<double> fSeconds;
};

// One column per predictor; rows are built by column for readability.
inline std::vector<std::vector<double>> Rows(const std::vector<std::vector<double>>& columns) {
  // The row count comes from the first column, and every other column must be at least that long.
  // No columns gives no rows. Example: {{1,2},{3,4}} becomes {{1,3},{2,4}}.
  std::size_t n = columns.empty() ? 0 : columns[0].size();
  std::vector<std::vector<double>> rows(n);
  for (const auto& column : columns) {
    for (std::size_t r = 0; r < n; ++r) {
      rows[r].push_back(column[r]);
    }
  }
  return rows;
}

inline std::vector<double> Repeat(double value, int times) {
  return std::vector<double>(static_cast<std::size_t>(times), value);
}

inline std::vector<double> Concat(std::vector<double> a, const std::vector<double>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline double RelativeError(double actual, double expected) {
  // When expected is 0 this returns the absolute error. Example: actual 1.1 against expected 1.0
  // gives 0.1.
  return expected == 0.0 ? std::fabs(actual) : std::fabs((actual - expected) / expected);
}

}  // namespace fs_test
