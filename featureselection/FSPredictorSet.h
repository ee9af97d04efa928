#pragma once
// The predictors of one run: one accumulator per predictor, the data passes over the records,
// the deletion checks, and for ranking the criteria, the sorted lists and the ranks.
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "featureselection/FSMapIPCnt.h"
#include "featureselection/FSNumeric.h"
#include "featureselection/FSPredSort.h"
#include "featureselection/FSSettings.h"
#include "featureselection/FSStatus.h"
#include "featureselection/IFSPredTargetAccum.h"
#include "host/data/MCMissing.h"
#include "host/data/MCRecord.h"

class FSCancelHolder;

class FSPredictorSet {
 public:
  // Status values.
  static constexpr int32_t kReset = 0;
  static constexpr int32_t kInitial = 1;
  static constexpr int32_t kAccumulated = 2;
  static constexpr int32_t kChecked = 3;
  static constexpr int32_t kCriteriaComputed = 4;
  static constexpr int32_t kSortedAll = 5;
  static constexpr int32_t kSortedBest = 6;
  static constexpr int32_t kRanked = 7;
  // The rank of a predictor that has no place in a criterion's list (all 32 bits set).
  static constexpr int32_t kUnranked = -1;

  // The settings and the cancel holder are borrowed for the set's life.
  FSPredictorSet(FSSettings* settings, FSCancelHolder& cancel);
  ~FSPredictorSet();
  FSPredictorSet(const FSPredictorSet&) = delete;
  FSPredictorSet& operator=(const FSPredictorSet&) = delete;

  // Discards accumulators, lists and results: no predictors, set type 3, status 0.
  void Reset();

  // Screening: one pass over the records with predictor-only accumulators (the settings' target
  // is not used), then the deletion tests of every predictor. maxRecords < 0 means no limit.
  FSStatus AccumulateForScreening(MCCommon::RecordIterator& iterator, int32_t maxRecords);
  FSStatus CheckForDeletion(std::vector<int32_t>& deletedIndices, std::vector<std::vector<int32_t>>& reasons);

  // Ranking: the pass with the target (records or transactions, as the settings say), the
  // finalize step, the deletion check that removes accumulators, the criteria, sorting and ranks.
  FSStatus AccumulateData(MCCommon::RecordIterator& iterator, int32_t maxRecords);
  void FinishAccumulation();
  FSStatus CheckPredictors();
  FSStatus ComputeCriteria();
  void SortAll();
  // Sorts so that the best n come first and in order; n < 1 means every surviving predictor.
  void SortBest(int32_t numberOfBest);
  void Rank();
  // The first n entries of a criterion's sorted list; see FSAlgorithm::GetBest.
  FSStatus GetBest(int criterion, int32_t numberOfBest, std::vector<int32_t>& indices,
                   std::vector<FSPredSort>& sortRecords) const;

  int32_t GetStatus() const { return fStatus; }
  int32_t GetNumberOfPredictors() const { return fNumberOfPredictors; }
  int32_t GetPredictorSetType() const { return fPredictorSetType; }
  int32_t GetNumberOfBestSorted() const { return fNumberOfBestSorted; }
  double GetElapsedSeconds() const { return fElapsedSeconds; }
  bool IsMemoryAllocated() const { return fMemoryAllocated; }
  bool IsDataPassCompleted() const { return fDataPassCompleted; }
  bool GetNoValidData() const { return fNoValidData; }
  bool GetNoValidWeight() const { return fNoValidWeight; }
  void GetRecordCounts(double& weightedValid, double& weightedExcluded, int32_t& unweightedValid,
                       int32_t& unweightedExcluded) const;
  // The target categories with their counts; null without a target accumulation.
  const FSMapIPCnt* GetTargetCounts() const { return fpTargetAccum.get(); }
  // The ranking path's deleted predictors and their reasons, one code each.
  const std::vector<int32_t>& GetDeletedIndices() const { return fDeletedIndices; }
  const std::vector<int32_t>& GetDeletionReasons() const { return fDeletionReasons; }
  // Null for a deleted predictor or an index out of range.
  const IFSPredTargetAccum* GetAccumulator(int32_t predictor) const;
  const std::vector<FSPredSort>& GetSortRecords(int criterion) const;
  const std::vector<int32_t>& GetRanks(int criterion) const;
  const std::vector<double>& GetCriterionValues(int criterion) const;
  // kUnranked when the predictor has no rank for the criterion.
  int32_t GetRank(int criterion, int32_t predictor) const;
  // The criterion whose list stands for the given one: the t-statistic of a mixed set is computed
  // for no predictor, and the F-statistic's list serves instead.
  int ListCriterion(int criterion) const;

  int64_t SaveBinary(FSBinaryWriter& out) const;
  void RestoreBinary(FSBinaryReader& in);
  int64_t SaveDocument(FSDocumentWriter& out) const;
  void RestoreDocument(FSDocumentReader& in);

  void Display(std::ostream& out) const;

 private:
  using Clock = std::chrono::steady_clock;

  template <class Self, class Archive>
  static void Transfer(Self& self, Archive& archive);
  // Whether a restored set fits its settings: every index and list size in range.
  bool IsConsistent() const;

  void AllocateAccumulators(bool withTarget);
  // The record field of every predictor, stepping over the special fields.
  void MapFields(bool withTarget);
  // Common start of every data pass: accumulators ready, marks and record counts cleared.
  void BeginDataPass(bool withTarget);
  void FinalizeOnce();
  bool IsCancelled();
  double SecondsSince(Clock::time_point start) const;
  void ResetRecordCounts();
  // The record loop shared by the record passes: limit, cancel, weights and progress. The
  // accepted records go in blocks to perBlock(fields, size, weights, count), in order, as tasks
  // of the run's executor (see FSRecordPipeline).
  template <class PerBlock>
  void RecordLoop(MCCommon::RecordIterator& iterator, int32_t maxRecords, PerBlock&& perBlock);
  FSStatus AccumulateRecords(MCCommon::RecordIterator& iterator, int32_t maxRecords);
  FSStatus AccumulateTransactions(MCCommon::RecordIterator& iterator);
  // The transaction that a transaction pass is reading.
  struct Transaction {
    bool fOpen = false;       // one has begun
    bool fExcluded = false;   // its target is missing: its items are skipped
    bool fAllMissing = true;  // none of its items was valid so far
    double fIdentifier = 0.0;
    double fTarget = 0.0;
    int32_t fLastPosition = -1;  // of its last item
  };
  // Begins the transaction of `identifier`; false, counting it excluded, when its target is missing.
  bool BeginTransaction(Transaction& transaction, double identifier, double target);
  // Adds one item of the open transaction; an error status when it is out of order or its
  // position out of range.
  FSStatus AddTransactionItem(Transaction& transaction, const MCCommon::Record& record);
  // Counts the open transaction valid or excluded; the predictors after its last item are missing.
  void CloseTransaction(const Transaction& transaction);
  // AddMissing(1.0) for the predictors after `last` and before `stop`.
  void AddMissingBetween(int32_t last, int32_t stop);
  void ReportProgress(int32_t records, int32_t predictors, Clock::time_point start);
  // Predictor k's value in a record: the missing value for a missing or absent field, and for a
  // categorical predictor the category, missing when its low 32 bits are all set.
  double PredictorValue(int32_t k, const double* fields, int32_t size) const {
    int32_t field = fFieldOf[static_cast<std::size_t>(k)];
    double value = field < size ? fields[field] : MCMV::gMissingValue;
    if (fIsCategorical[static_cast<std::size_t>(k)] != 0 && !fs_internal::IsMissing(value)) {
      int32_t category = fs_internal::CategoryOf(value);
      value = category == -1 ? MCMV::gMissingValue : category;
    }
    return value;
  }
  int32_t NumberOfDeleted() const { return static_cast<int32_t>(fDeletedIndices.size()); }

  FSSettings* fpSettings;
  FSCancelHolder& fCancel;
  int32_t fNumberOfPredictors = 0;
  int32_t fPredictorSetType = FSSettings::kNoPredictors;
  int32_t fStatus = kInitial;
  int32_t fNumberOfBestSorted = 0;
  double fElapsedSeconds = 0.0;
  bool fMemoryAllocated = false;
  bool fDataPassCompleted = false;
  bool fNoValidData = true;
  bool fNoValidWeight = true;
  double fWeightedValid = 0.0;
  double fWeightedExcluded = 0.0;
  int32_t fUnweightedValid = 0;
  int32_t fUnweightedExcluded = 0;
  std::vector<int32_t> fDeletedIndices;
  std::vector<int32_t> fDeletionReasons;
  std::vector<std::unique_ptr<IFSPredTargetAccum>> fvpAccum;
  std::unique_ptr<FSMapIPCnt> fpTargetAccum;
  // Per criterion, by index: the lists fvpSortPearson, fvpSortLikelihood, fvpSortCramer,
  // fvpSortLambda, fvpSortFStat and fvpSortTStat, the ranks and the criterion values.
  std::array<std::vector<FSPredSort>, FSSettings::kNumberOfCriteria> fvpSort;
  std::array<std::vector<int32_t>, FSSettings::kNumberOfCriteria> fRanks;
  std::array<std::vector<double>, FSSettings::kNumberOfCriteria> fCriterionValues;
  // Working state of a pass, built once per pass.
  std::vector<int32_t> fFieldOf;
  std::vector<char> fIsCategorical;
};
