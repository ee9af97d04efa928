#pragma once
#include <cstdint>
#include <string>

#include "featureselection/ProgressReport.h"

// The component's progress report: records or predictors done, and the elapsed seconds.
class FSReporter : public ProgressReport {
 public:
  FSReporter(int32_t records, int32_t predictors) : fRecords(records), fPredictors(predictors) {}

  // "records", "predictors"; -1 for any other name.
  int32_t GetCount(const std::string& name) const override;
  // "elapsedTime"; the missing value for any other name.
  double GetValue(const std::string& name) const override;

  // Progress by records clears the predictors count, and the reverse.
  void SetRecords(int32_t records, double elapsedSeconds);
  void SetPredictors(int32_t predictors, double elapsedSeconds);

 private:
  int32_t fRecords;
  int32_t fPredictors;
  double fElapsedSeconds = 0.0;
};
