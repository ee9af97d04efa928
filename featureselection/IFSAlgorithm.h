#pragma once
// The entry object of the feature selection component. Every operation reports through an
// FSStatus; nothing is thrown to the caller.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "featureselection/FSCriterionValues.h"
#include "featureselection/FSPredSort.h"
#include "featureselection/FSScreeningFigures.h"
#include "featureselection/FSStatus.h"
#include "host/data/MCRecord.h"

class CancelStatusCheck;
class FSSettings;
class ProgressListener;

class IFSAlgorithm {
 public:
  virtual ~IFSAlgorithm() = default;
  virtual std::string GetVersionString() const = 0;
  virtual FSStatus GetStatus() const = 0;
  // Ranking path: the pass over records with a target, or over transactions.
  virtual FSStatus AccumulateData(MCCommon::RecordIterator& iterator, int32_t maxRecords) = 0;
  virtual void GetRecordCounts(double& weightedValid, double& weightedExcluded, int32_t& unweightedValid,
                               int32_t& unweightedExcluded) const = 0;
  // -1 when there is no target accumulation.
  virtual int32_t GetNumberOfTargetCategories() const = 0;
  // The category at a position with its counts; -1, -1 and -1.0 when absent.
  virtual void GetTargetCategoryAt(int32_t position, int32_t& category, int32_t& unweightedCount,
                                   double& weightedCount) const = 0;
  // False for a position outside the categories.
  virtual bool GetTargetCategory(int32_t position, int32_t& category, int32_t& unweightedCount,
                                 double& weightedCount) const = 0;
  virtual FSStatus FinishAccumulation() = 0;
  virtual FSStatus CheckPredictors() = 0;
  virtual int32_t GetNumberOfDeletedPredictors() const = 0;
  virtual const std::vector<int32_t>& GetDeletedPredictors() const = 0;
  virtual const std::vector<int32_t>& GetDeletionReasons() const = 0;
  // Criteria, sorting (the best n when n > 0, else all) and ranks.
  virtual FSStatus ComputeAndRank(int32_t numberOfBest) = 0;
  virtual FSStatus RunAll(MCCommon::RecordIterator& iterator, int32_t maxRecords, bool checkPredictors,
                          int32_t numberOfBest) = 0;
  // Screening path: one pass over the records, then the deletion tests. deletedIndices ascending,
  // reasons[k] the non-empty reasons of deletedIndices[k] in test order. maxRecords < 0: no limit.
  virtual FSStatus CheckForDeletion(MCCommon::RecordIterator& iterator, std::vector<int32_t>& deletedIndices,
                                    std::vector<std::vector<int32_t>>& reasons, int32_t maxRecords) = 0;
  // The measured figures of a predictor's screening tests; all missing for a predictor out of range.
  virtual FSScreeningFigures GetScreeningFigures(int32_t predictor) const = 0;
  virtual FSStatus WriteOutputOne(std::ostream& out, int criterion, int32_t numberOfBest) = 0;
  // Missing values (and false) for a criterion or predictor out of range or a deleted predictor.
  virtual bool GetCriterionValues(int criterion, int32_t predictor, FSCriterionValues& values) const = 0;
  virtual FSStatus WriteOutputAll(std::ostream& out) = 0;
  // Each returns the number of bytes written.
  virtual int64_t SaveBinary(std::ostream& out) const = 0;
  virtual int64_t SaveDocument(std::ostream& out) const = 0;
  virtual void Cancel() = 0;
  virtual void SetProgressListener(ProgressListener* listener) = 0;
  virtual void SetCancelStatusCheck(CancelStatusCheck* check) = 0;
  virtual FSSettings* GetSettings() = 0;
  virtual const FSSettings* GetSettings() const = 0;
  virtual const std::vector<FSPredSort>& GetSortRecords(int criterion) const = 0;
  virtual const std::vector<int32_t>& GetRanks(int criterion) const = 0;
  virtual FSStatus GetBest(int criterion, int32_t numberOfBest, std::vector<int32_t>& indices,
                           std::vector<FSPredSort>& sortRecords) = 0;
  virtual bool IsDataAccumulated() const = 0;
  virtual bool IsRanked() const = 0;
  virtual void Display(std::ostream& out) const = 0;
};
