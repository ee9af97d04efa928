/*
 * Holds one progress snapshot for the report interface: records or predictors done and the elapsed
 * seconds, with -1 or the missing value for unknown names.
 */
#include "featureselection/FSReporter.h"

#include "host/data/MCMissing.h"

int32_t FSReporter::GetCount(const std::string& name) const {
  if (name == "records") {
    return fRecords;
  }
  if (name == "predictors") {
    return fPredictors;
  }
  return -1;
}

double FSReporter::GetValue(const std::string& name) const {
  return name == "elapsedTime" ? fElapsedSeconds : MCMV::gMissingValue;
}

void FSReporter::SetRecords(int32_t records, double elapsedSeconds) {
  fRecords = records;
  fPredictors = -1;
  fElapsedSeconds = elapsedSeconds;
}

void FSReporter::SetPredictors(int32_t predictors, double elapsedSeconds) {
  fPredictors = predictors;
  fRecords = -1;
  fElapsedSeconds = elapsedSeconds;
}
