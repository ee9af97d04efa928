/*
 * Holds per-predictor accumulators and drives the screening and ranking steps over them. Data
 * passes feed records or transactions into the accumulators, and the deletion check drops
 * predictors whose accumulator gives a reason. Criteria are then computed into per-criterion sort
 * lists and value arrays, and the lists are sorted and turned into rank arrays. fStatus records
 * the last step reached, and each step reads what earlier ones left: CheckPredictors and
 * ComputeCriteria use the accumulators, Rank uses the sorted lists, and GetBest and the output
 * documents use the ranks. One Transfer template writes and reads the whole state, so its order of
 * calls is the stored format.
 */
#include "featureselection/FSPredictorSet.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "featureselection/FSArchives.h"
#include "featureselection/FSCancelHolder.h"
#include "featureselection/FSCatAccum.h"
#include "featureselection/FSCatPCatTAccum.h"
#include "featureselection/FSCatPContTAccum.h"
#include "featureselection/FSContAccum.h"
#include "featureselection/FSContPCatTAccum.h"
#include "featureselection/FSContPContTAccum.h"
#include "featureselection/FSNumeric.h"
#include "featureselection/FSRecordPipeline.h"
#include "featureselection/FSReporter.h"
#include "featureselection/FSSorting.h"
#include "featureselection/ProgressListener.h"
#include "host/Executor.h"
#include "host/data/MCMissing.h"

namespace {

constexpr int kCriteria = FSSettings::kNumberOfCriteria;

// Builds an empty accumulator for a kind code. An unknown code gives null, which a reading
// Transfer rejects through archive.Check.
std::unique_ptr<IFSPredTargetAccum> MakeAccumulator(int32_t kind) {
  switch (kind) {
    case IFSPredTargetAccum::kCatAccum: return std::make_unique<FSCatAccum>();
    case IFSPredTargetAccum::kCatPCatTAccum: return std::make_unique<FSCatPCatTAccum>();
    case IFSPredTargetAccum::kCatPContTAccum: return std::make_unique<FSCatPContTAccum>();
    case IFSPredTargetAccum::kContAccum: return std::make_unique<FSContAccum>();
    case IFSPredTargetAccum::kContPCatTAccum: return std::make_unique<FSContPCatTAccum>();
    case IFSPredTargetAccum::kContPContTAccum: return std::make_unique<FSContPContTAccum>();
    default: return nullptr;
  }
}

// The four kinds that pair a predictor with the target. kCatAccum and kContAccum hold the
// predictor alone, for screening.
bool IsTargetKind(int32_t kind) {
  return kind == IFSPredTargetAccum::kCatPCatTAccum || kind == IFSPredTargetAccum::kCatPContTAccum ||
         kind == IFSPredTargetAccum::kContPCatTAccum || kind == IFSPredTargetAccum::kContPContTAccum;
}

// Truncates toward zero into the 32-bit range (a position or an identifier read from a field).
int32_t TruncatedInt(double value) {
  // NaN becomes 0 and values beyond the 32-bit range saturate: 3.0e9 gives 2147483647, and -2.7
  // gives -2.
  if (std::isnan(value)) {
    return 0;
  }
  if (value >= 2147483647.0) {
    return std::numeric_limits<int32_t>::max();
  }
  if (value <= -2147483648.0) {
    return std::numeric_limits<int32_t>::min();
  }
  return static_cast<int32_t>(value);
}

// A negative field, such as an unset position of -1, or one past the record's end reads as the
// missing value.
double FieldOf(const MCCommon::Record& record, int32_t field) {
  return field >= 0 && field < record.Size() ? record[field] : MCMV::gMissingValue;
}

// The overload matching the archive type is picked at compile time, so Transfer can call one name
// for all four archive kinds.
void TransferAccumulator(const IFSPredTargetAccum& accum, FSBinaryWriter& out) { accum.SaveBinary(out); }
void TransferAccumulator(IFSPredTargetAccum& accum, FSBinaryReader& in) { accum.RestoreBinary(in); }
void TransferAccumulator(const IFSPredTargetAccum& accum, FSDocumentWriter& out) { accum.SaveDocument(out); }
void TransferAccumulator(IFSPredTargetAccum& accum, FSDocumentReader& in) { accum.RestoreDocument(in); }

const char* StatusText(int32_t status) {
  switch (status) {
    case FSPredictorSet::kInitial: return "Initial";
    case FSPredictorSet::kAccumulated: return "Counts and statistics accumulated";
    case FSPredictorSet::kChecked: return "Predictors checked for deletion";
    case FSPredictorSet::kCriteriaComputed: return "Ranking criteria computed";
    case FSPredictorSet::kSortedAll: return "Predictors sorted (all)";
    case FSPredictorSet::kSortedBest: return "Predictors sorted (best)";
    case FSPredictorSet::kRanked: return "Predictors ranked";
    default: return "Unrecognized";
  }
}

}  // namespace

// Rank and value arrays are sized only for criteria turned on. An off criterion keeps empty
// arrays, which GetRank treats as unranked for every predictor.
FSPredictorSet::FSPredictorSet(FSSettings* settings, FSCancelHolder& cancel)
    : fpSettings(settings),
      fCancel(cancel),
      fNumberOfPredictors(settings->GetNumberOfPredictors()),
      fPredictorSetType(settings->GetPredictorSetType()) {
  auto n = static_cast<std::size_t>(fNumberOfPredictors);
  for (int criterion = 0; criterion < kCriteria; ++criterion) {
    if (fpSettings->IsCriterionOn(criterion)) {
      fRanks[criterion].assign(n, kUnranked);
      fCriterionValues[criterion].assign(n, MCMV::gMissingValue);
    }
  }
}

FSPredictorSet::~FSPredictorSet() = default;

// Leaves a set with no predictors and status kReset. IsConsistent accepts this state even when the
// settings name a nonzero predictor count.
void FSPredictorSet::Reset() {
  fvpAccum.clear();
  fpTargetAccum.reset();
  fDeletedIndices.clear();
  fDeletionReasons.clear();
  for (int criterion = 0; criterion < kCriteria; ++criterion) {
    fvpSort[criterion].clear();
    fRanks[criterion].clear();
    fCriterionValues[criterion].clear();
  }
  fNumberOfPredictors = 0;
  fPredictorSetType = FSSettings::kNoPredictors;
  fStatus = kReset;
  fNumberOfBestSorted = 0;
  fMemoryAllocated = false;
  fDataPassCompleted = false;
}

bool FSPredictorSet::IsCancelled() { return fCancel.IsCancelled(); }

double FSPredictorSet::SecondsSince(Clock::time_point start) const {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void FSPredictorSet::ResetRecordCounts() {
  fWeightedValid = 0.0;
  fWeightedExcluded = 0.0;
  fUnweightedValid = 0;
  fUnweightedExcluded = 0;
}

void FSPredictorSet::AllocateAccumulators(bool withTarget) {
  // A second call reuses the accumulators only if every non-null one belongs to the requested
  // family and the count still matches; null entries pass the family test. Otherwise all are
  // rebuilt empty, one per predictor, including predictors whose accumulator had been dropped.
  if (fMemoryAllocated) {
    // Accumulators of the other family (predictor-only versus with target) cannot serve this pass.
    bool fits = std::all_of(fvpAccum.begin(), fvpAccum.end(), [withTarget](const auto& accum) {
      return accum == nullptr || IsTargetKind(accum->GetKindCode()) == withTarget;
    });
    if (fits && fvpAccum.size() == static_cast<std::size_t>(fNumberOfPredictors)) {
      return;
    }
  }
  bool targetIsCategorical = fpSettings->GetTargetIsCategorical();
  fvpAccum.clear();
  fvpAccum.reserve(static_cast<std::size_t>(fNumberOfPredictors));
  for (int32_t k = 0; k < fNumberOfPredictors; ++k) {
    bool categorical = fpSettings->IsCategorical(k);
    int32_t kind = 0;
    if (!withTarget) {
      kind = categorical ? IFSPredTargetAccum::kCatAccum : IFSPredTargetAccum::kContAccum;
    } else if (categorical) {
      kind = targetIsCategorical ? IFSPredTargetAccum::kCatPCatTAccum : IFSPredTargetAccum::kCatPContTAccum;
    } else {
      kind = targetIsCategorical ? IFSPredTargetAccum::kContPCatTAccum : IFSPredTargetAccum::kContPContTAccum;
    }
    fvpAccum.push_back(MakeAccumulator(kind));
  }
  // The target's category counts are kept only in a pass with a categorical target.
  if (withTarget && targetIsCategorical) {
    fpTargetAccum = std::make_unique<FSMapIPCnt>();
  } else {
    fpTargetAccum.reset();
  }
  fMemoryAllocated = true;
}

// Gives the predictors consecutive fields, stepping over the target, case-id and weight positions.
// With the target at 1 and the weight at 3, predictors 0, 1 and 2 take fields 0, 2 and 4.
void FSPredictorSet::MapFields(bool withTarget) {
  int32_t target = withTarget ? fpSettings->GetTargetPosition() : -1;
  int32_t caseId = fpSettings->GetCaseIdPosition();
  int32_t weight = fpSettings->GetFrequencyWeightPosition();
  auto special = [&](int32_t field) {
    return (target >= 0 && field == target) || (caseId >= 0 && field == caseId) || (weight >= 0 && field == weight);
  };
  fFieldOf.assign(static_cast<std::size_t>(fNumberOfPredictors), 0);
  fIsCategorical.assign(static_cast<std::size_t>(fNumberOfPredictors), 0);
  int32_t field = 0;
  for (int32_t k = 0; k < fNumberOfPredictors; ++k) {
    while (special(field)) {
      ++field;
    }
    fFieldOf[static_cast<std::size_t>(k)] = field++;
    fIsCategorical[static_cast<std::size_t>(k)] = fpSettings->IsCategorical(k) ? 1 : 0;
  }
}

// A record count of 0 or more is reported as records, otherwise the predictor count is reported.
// The seconds add the time of earlier steps to the current step's time.
void FSPredictorSet::ReportProgress(int32_t records, int32_t predictors, Clock::time_point start) {
  ProgressListener* listener = fpSettings->GetProgressListener();
  if (listener == nullptr) {
    return;
  }
  FSReporter report(records, predictors);
  double seconds = SecondsSince(start) + fElapsedSeconds;
  if (records >= 0) {
    report.SetRecords(records, seconds);
  } else {
    report.SetPredictors(predictors, seconds);
  }
  listener->ReportProgress(report);
}

template <class PerBlock>
void FSPredictorSet::RecordLoop(MCCommon::RecordIterator& iterator, int32_t maxRecords, PerBlock&& perBlock) {
  // A negative maxRecords means no limit. Records dropped for their weight do not count toward the
  // limit.
  const int32_t limit = maxRecords < 0 ? std::numeric_limits<int32_t>::max() : maxRecords;
  const int32_t weightField = fpSettings->GetFrequencyWeightPosition();
  const int32_t method = fpSettings->GetWeightConversionMethod();
  const int32_t skip = fpSettings->GetRecordsToSkipForProgress();
  const bool reporting = fpSettings->GetProgressListener() != nullptr;
  const Clock::time_point start = Clock::now();
  int32_t countdown = skip;
  int32_t accepted = 0;
  FSRecordPipeline pipeline(perBlock, host::ActiveExecutor());
  // Kept here and written once at the end: the consuming task writes members next to it.
  bool validWeight = false;
  while (accepted < limit && iterator.HasMore()) {
    if (IsCancelled()) {
      break;
    }
    const MCCommon::Record* record = iterator.Next();
    if (record == nullptr) {
      break;
    }
    double weight = 1.0;
    if (weightField >= 0) {
      weight = FieldOf(*record, weightField);
      // A missing weight, or one not above 0 after conversion, drops the record. Rounding turns
      // 0.4 into 0 and drops it, truncation turns 1.9 into 1, and a NaN weight fails the > 0 test.
      if (weight == MCMV::gMissingValue) {
        continue;
      }
      if (method == FSSettings::kWeightRounded) {
        weight = std::floor(weight + 0.5);
      } else if (method == FSSettings::kWeightTruncated) {
        weight = std::floor(weight);
      }
      if (!(weight > 0.0)) {
        continue;
      }
      // Only a record with a weight field can set this, so the callers consult fNoValidWeight only
      // when a weight position exists.
      validWeight = true;
    }
    ++accepted;
    pipeline.Add(record->GetAll(), record->Size(), weight);
    // The countdown reports every skip + 1 accepted records: with skip 2 the reports come at
    // records 3, 6 and 9.
    if (reporting) {
      if (countdown == 0) {
        ReportProgress(accepted, -1, start);
        countdown = skip;
      } else {
        --countdown;
      }
    }
  }
  if (validWeight) {
    fNoValidWeight = false;
  }
  pipeline.Finish();
}

// Every pass starts from fresh flags and counts and clears fDataPassCompleted, so the next
// FinalizeOnce finalizes this pass's accumulators.
void FSPredictorSet::BeginDataPass(bool withTarget) {
  fDataPassCompleted = false;
  AllocateAccumulators(withTarget);
  MapFields(withTarget);
  fNoValidData = true;
  fNoValidWeight = true;
  ResetRecordCounts();
}

FSStatus FSPredictorSet::AccumulateForScreening(MCCommon::RecordIterator& iterator, int32_t maxRecords) {
  BeginDataPass(/*withTarget=*/false);
  Clock::time_point start = Clock::now();
  const int32_t n = fNumberOfPredictors;
  // A few predictors at a time through a block: their accumulators stay in the cache, and the
  // running sums of different predictors, each a chain of dependent steps, interleave.
  constexpr int32_t kGroup = 4;
  RecordLoop(iterator, maxRecords, [&](const double* fields, int32_t size, const double* weights, int32_t count) {
    bool anyValid = false;
    for (int32_t first = 0; first < n; first += kGroup) {
      // The group's predictors, read once per block rather than once per value.
      int32_t group[kGroup];
      IFSPredTargetAccum* accums[kGroup];
      int32_t members = 0;
      // A group holds fewer than four members at the end of the list or where accumulators are
      // null; members counts those present.
      for (int32_t k = first; k < std::min(n, first + kGroup); ++k) {
        if (fvpAccum[static_cast<std::size_t>(k)] == nullptr) {
          continue;
        }
        group[members] = k;
        accums[members++] = fvpAccum[static_cast<std::size_t>(k)].get();
      }
      const double* record = fields;
      for (int32_t r = 0; r < count; ++r, record += size) {
        for (int32_t m = 0; m < members; ++m) {
          // A missing value (the missing marker or NaN) only adds its weight to the missing tally.
          double value = PredictorValue(group[m], record, size);
          if (fs_internal::IsMissing(value)) {
            accums[m]->AddMissing(weights[r]);
          } else {
            accums[m]->AddValid(value, weights[r], /*countCategories=*/true);
            anyValid = true;
          }
        }
      }
    }
    // Written once per block: the reading thread works beside these members.
    if (anyValid) {
      fNoValidData = false;
    }
    // Screening has no target, so it tells valid from excluded records by nothing: every record
    // that passed the weight test is counted as excluded.
    for (int32_t r = 0; r < count; ++r) {
      ++fUnweightedExcluded;
      fWeightedExcluded += weights[r];
    }
  });
  fStatus = kAccumulated;
  FSStatus status;
  // Both findings are returned as warnings here, whereas the record pass returns them as plain
  // statuses. Weight is tested first because a pass with no valid weight accepts no records and so
  // also finds no data.
  if (fpSettings->GetFrequencyWeightPosition() >= 0 && fNoValidWeight) {
    status = FSStatus(FSStatus::kNoValidWeight, /*warning=*/true);
  } else if (fNoValidData) {
    status = FSStatus(FSStatus::kNoValidData, /*warning=*/true);
  }
  fElapsedSeconds += SecondsSince(start);
  return status;
}

// Guarded by fDataPassCompleted, so CheckForDeletion, FinishAccumulation and CheckPredictors
// together finalize a pass at most once.
void FSPredictorSet::FinalizeOnce() {
  if (fDataPassCompleted) {
    return;
  }
  // Categorical accumulators with a categorical target have nothing to finalize.
  if (!(fPredictorSetType == FSSettings::kAllCategorical && fpSettings->GetTargetIsCategorical())) {
    for (auto& accum : fvpAccum) {
      if (accum != nullptr) {
        accum->Finalize();
      }
    }
  }
  fDataPassCompleted = true;
}

// Reports reasons without changing the set: the accumulators, fDeletedIndices and fStatus stay as
// they are, and CheckPredictors is the step that drops predictors. deletedIndices is appended to,
// not cleared, and each flagged predictor adds its full reason list to reasons.
FSStatus FSPredictorSet::CheckForDeletion(std::vector<int32_t>& deletedIndices,
                                          std::vector<std::vector<int32_t>>& reasons) {
  Clock::time_point start = Clock::now();
  for (auto& list : reasons) {
    list.clear();
  }
  reasons.clear();
  FinalizeOnce();
  int32_t deleted = 0;
  std::vector<int32_t> found;
  for (int32_t k = 0; k < fNumberOfPredictors; ++k) {
    if (IsCancelled()) {
      break;
    }
    const IFSPredTargetAccum* accum = GetAccumulator(k);
    if (accum == nullptr) {
      // A predictor already dropped counts toward the all-deleted test but is not listed again.
      ++deleted;
      continue;
    }
    if (accum->CheckForDeletion(*fpSettings, found) > 0) {
      ++deleted;
      deletedIndices.push_back(k);
      reasons.push_back(found);
    }
  }
  FSStatus status;
  // With zero predictors both counts are 0, so the warning is returned as well. After a cancel the
  // count usually falls short and no warning is given.
  if (deleted == fNumberOfPredictors) {
    status = FSStatus(FSStatus::kAllDeleted, /*warning=*/true);
  }
  fElapsedSeconds += SecondsSince(start);
  return status;
}

// Transaction input ignores maxRecords and reads to the end or to a cancel.
FSStatus FSPredictorSet::AccumulateData(MCCommon::RecordIterator& iterator, int32_t maxRecords) {
  return fpSettings->GetInputIsTransactions() ? AccumulateTransactions(iterator)
                                              : AccumulateRecords(iterator, maxRecords);
}

FSStatus FSPredictorSet::AccumulateRecords(MCCommon::RecordIterator& iterator, int32_t maxRecords) {
  BeginDataPass(/*withTarget=*/true);
  Clock::time_point start = Clock::now();
  const int32_t n = fNumberOfPredictors;
  const int32_t targetField = fpSettings->GetTargetPosition();
  const bool targetIsCategorical = fpSettings->GetTargetIsCategorical();
  auto perRecord = [&](const double* fields, int32_t size, double weight) {
    // A target field beyond this record's size reads as missing and excludes the record.
    double target = targetField >= 0 && targetField < size ? fields[targetField] : MCMV::gMissingValue;
    int32_t targetCategory = 0;
    // A categorical target is cut to its category code, and code -1 stands for missing. A target
    // of -1.0 therefore excludes the record, while 3.7 becomes category 3.
    if (!fs_internal::IsMissing(target) && targetIsCategorical) {
      targetCategory = fs_internal::CategoryOf(target);
      target = targetCategory == -1 ? MCMV::gMissingValue : targetCategory;
    }
    if (fs_internal::IsMissing(target)) {
      ++fUnweightedExcluded;
      fWeightedExcluded += weight;
      return;
    }
    bool allMissing = true;
    for (int32_t k = 0; k < n; ++k) {
      IFSPredTargetAccum* accum = fvpAccum[static_cast<std::size_t>(k)].get();
      if (accum == nullptr) {
        continue;
      }
      double value = PredictorValue(k, fields, size);
      if (fs_internal::IsMissing(value)) {
        accum->AddMissing(weight);
      } else {
        accum->AddPair(value, target, weight, /*countStatistics=*/true);
        allMissing = false;
        fNoValidData = false;
      }
    }
    // A record whose predictors are all missing is excluded from the counts, though each
    // accumulator has already tallied it as missing.
    if (allMissing) {
      ++fUnweightedExcluded;
      fWeightedExcluded += weight;
      return;
    }
    ++fUnweightedValid;
    fWeightedValid += weight;
    // Only valid records add to the target's category counts, each with the same weight it adds to
    // fWeightedValid.
    if (fpTargetAccum != nullptr) {
      fpTargetAccum->Add(targetCategory, weight);
    }
  };
  // Steps through the block's count records, size fields apart, passing each one with its own
  // weight.
  RecordLoop(iterator, maxRecords, [&](const double* fields, int32_t size, const double* weights, int32_t count) {
    for (int32_t r = 0; r < count; ++r, fields += size) perRecord(fields, size, weights[r]);
  });
  fStatus = kAccumulated;
  FSStatus status;
  // These are the same two findings as in screening, but not flagged as warnings.
  if (fpSettings->GetFrequencyWeightPosition() >= 0 && fNoValidWeight) {
    status = FSStatus(FSStatus::kNoValidWeight);
  } else if (fNoValidData) {
    status = FSStatus(FSStatus::kNoValidData);
  }
  fElapsedSeconds += SecondsSince(start);
  return status;
}

// One transaction is the run of records with the same identifier: field 0 the identifier,
// field 1 an item's predictor position, field 2 its value, field 3 the target.
FSStatus FSPredictorSet::AccumulateTransactions(MCCommon::RecordIterator& iterator) {
  BeginDataPass(/*withTarget=*/true);
  const Clock::time_point start = Clock::now();
  const int32_t skip = fpSettings->GetRecordsToSkipForProgress();
  const bool reporting = fpSettings->GetProgressListener() != nullptr;
  int32_t countdown = skip;
  int32_t begun = 0;
  Transaction transaction;

  // Records must arrive grouped by identifier: an identifier that returns after another one opens
  // a new transaction rather than continuing the old one.
  while (iterator.HasMore() && !IsCancelled()) {
    const MCCommon::Record* record = iterator.Next();
    if (record == nullptr) {
      break;
    }
    // 1. A new identifier closes the open transaction and begins the next; progress moves at
    //    the first record of each accepted transaction.
    const double identifier = FieldOf(*record, 0);
    // A NaN identifier never equals itself, so every such record opens its own transaction.
    if (!transaction.fOpen || identifier != transaction.fIdentifier) {
      CloseTransaction(transaction);
      ++begun;
      // begun counts every transaction started, excluded ones too, and is the number reported; the
      // countdown moves only for accepted ones.
      if (!BeginTransaction(transaction, identifier, FieldOf(*record, 3))) {
        continue;
      }
      if (reporting) {
        if (countdown == 0) {
          ReportProgress(begun, -1, start);
          countdown = skip;
        } else {
          --countdown;
        }
      }
    } else if (transaction.fExcluded) {
      continue;
    }
    // 2. The record's item; one out of order or out of range ends the pass.
    const FSStatus item = AddTransactionItem(transaction, *record);
    if (!item.IsOK()) {
      // An error returns before the open transaction is closed and before fStatus moves to
      // kAccumulated.
      fElapsedSeconds += SecondsSince(start);
      return item;
    }
  }
  // 3. The last transaction.
  CloseTransaction(transaction);
  fStatus = kAccumulated;
  fElapsedSeconds += SecondsSince(start);
  // There is no weight check here, because each transaction weighs 1.
  return fNoValidData ? FSStatus(FSStatus::kNoValidData) : FSStatus();
}

// Replaces the transaction state wholesale. The transaction is excluded when its target is missing
// or, for a categorical target, truncates to -1, as -1.0 and -1.9 both do. An excluded transaction
// is counted once, with weight 1.
bool FSPredictorSet::BeginTransaction(Transaction& transaction, double identifier, double target) {
  const bool targetIsCategorical = fpSettings->GetTargetIsCategorical();
  transaction = Transaction{};
  transaction.fOpen = true;
  transaction.fIdentifier = identifier;
  transaction.fTarget = target;
  transaction.fExcluded = fs_internal::IsMissing(target) || (targetIsCategorical && TruncatedInt(target) == -1);
  if (transaction.fExcluded) {
    ++fUnweightedExcluded;
    fWeightedExcluded += 1.0;
  }
  return !transaction.fExcluded;
}

FSStatus FSPredictorSet::AddTransactionItem(Transaction& transaction, const MCCommon::Record& record) {
  auto failure = [&](unsigned code, int32_t first, int32_t second) {
    FSStatus status(code);
    status.SetIntParameter(0, first);
    status.SetIntParameter(1, second);
    status.SetIntParameter(2, TruncatedInt(transaction.fIdentifier));
    return status;
  };
  // Positions are rounded half up from the field, so 2.6 gives 3 and 2.4 gives 2, and they must
  // rise strictly within a transaction. Each predictor skipped over gets a missing entry.
  const int32_t position = TruncatedInt(FieldOf(record, 1) + 0.5);
  if (position <= transaction.fLastPosition) {
    return failure(FSStatus::kTransactionOrder, transaction.fLastPosition, position);
  }
  // A position beyond the end first fills the remaining predictors with missing entries, then
  // fails the range test below.
  AddMissingBetween(transaction.fLastPosition, position);
  transaction.fLastPosition = position;
  if (position < 0 || position >= fNumberOfPredictors) {
    return failure(FSStatus::kTransactionPosition, position, fNumberOfPredictors);
  }
  IFSPredTargetAccum* accum = fvpAccum[static_cast<std::size_t>(position)].get();
  if (accum == nullptr) {
    return FSStatus();
  }
  const double value = FieldOf(record, 2);
  // For a categorical predictor the value -1 counts as missing, matching the category code that
  // stands for missing.
  if (fs_internal::IsMissing(value) || (fIsCategorical[static_cast<std::size_t>(position)] != 0 && value == -1.0)) {
    accum->AddMissing(1.0);
  } else {
    accum->AddPair(value, transaction.fTarget, 1.0, /*countStatistics=*/true);
    fNoValidData = false;
    transaction.fAllMissing = false;
  }
  return FSStatus();
}

// Closing fills every predictor after the last item with a missing entry. Each non-null
// accumulator thus sees a normally ended transaction exactly once, as a value or as missing.
void FSPredictorSet::CloseTransaction(const Transaction& transaction) {
  if (!transaction.fOpen || transaction.fExcluded) {
    return;
  }
  AddMissingBetween(transaction.fLastPosition, fNumberOfPredictors);
  if (transaction.fAllMissing) {
    ++fUnweightedExcluded;
    fWeightedExcluded += 1.0;
  } else {
    ++fUnweightedValid;
    fWeightedValid += 1.0;
    if (fpTargetAccum != nullptr) {
      // The target category comes from truncation here, where record input uses CategoryOf; both
      // give 3 for 3.7.
      fpTargetAccum->Add(TruncatedInt(transaction.fTarget), 1.0);
    }
  }
}

// Adds a missing entry to each predictor strictly between last and stop, with stop capped at the
// predictor count: last 1 and stop 4 touch predictors 2 and 3.
void FSPredictorSet::AddMissingBetween(int32_t last, int32_t stop) {
  for (int32_t k = last + 1; k < std::min(stop, fNumberOfPredictors); ++k) {
    if (IFSPredTargetAccum* accum = fvpAccum[static_cast<std::size_t>(k)].get()) {
      accum->AddMissing(1.0);
    }
  }
}

void FSPredictorSet::FinishAccumulation() { FinalizeOnce(); }

// Drops each predictor whose accumulator gives a nonzero first reason. The accumulator is freed
// and the index and reason code are appended in step, so fDeletedIndices and fDeletionReasons stay
// parallel. The status moves to kChecked even after a cancel.
FSStatus FSPredictorSet::CheckPredictors() {
  Clock::time_point start = Clock::now();
  FinalizeOnce();
  for (int32_t k = 0; k < static_cast<int32_t>(fvpAccum.size()); ++k) {
    if (IsCancelled()) {
      break;
    }
    auto& accum = fvpAccum[static_cast<std::size_t>(k)];
    if (accum == nullptr) {
      continue;
    }
    int32_t reason = accum->FirstDeletionReason(*fpSettings);
    if (reason != 0) {
      accum.reset();
      fDeletedIndices.push_back(k);
      fDeletionReasons.push_back(reason);
    }
  }
  // Predictors dropped earlier also count as gone, so remaining is the number surviving every
  // check so far. Zero survivors, or zero predictors, gives the all-deleted warning.
  int32_t remaining = 0;
  for (int32_t k = 0; k < fNumberOfPredictors; ++k) {
    remaining += GetAccumulator(k) != nullptr ? 1 : 0;
  }
  fStatus = kChecked;
  fElapsedSeconds += SecondsSince(start);
  return remaining == 0 ? FSStatus(FSStatus::kAllDeleted, /*warning=*/true) : FSStatus();
}

FSStatus FSPredictorSet::ComputeCriteria() {
  Clock::time_point start = Clock::now();
  const auto n = static_cast<std::size_t>(fNumberOfPredictors);
  const bool targetIsCategorical = fpSettings->GetTargetIsCategorical();
  // The t-statistic is computed only for a continuous target with every predictor continuous; in a
  // mixed set its list is the F-statistic list (ListCriterion).
  const bool computeT = !targetIsCategorical && fPredictorSetType == FSSettings::kAllContinuous;
  for (int criterion = 0; criterion < kCriteria; ++criterion) {
    // Each call rebuilds the sort lists and values from scratch, so calling it twice does not
    // duplicate entries.
    fvpSort[criterion].clear();
    fCriterionValues[criterion].clear();
    if (fpSettings->IsCriterionOn(criterion)) {
      fCriterionValues[criterion].assign(n, 0.0);
    }
  }
  const int32_t skip = fpSettings->GetPredictorsToSkipForProgress();
  int32_t countdown = skip;
  for (int32_t k = 0; k < fNumberOfPredictors; ++k) {
    if (IsCancelled()) {
      // A cancel returns with the lists half built and the status unchanged.
      return FSStatus(FSStatus::kCancelled);
    }
    const IFSPredTargetAccum* accum = GetAccumulator(k);
    for (int criterion = 0; criterion < kCriteria; ++criterion) {
      if (!fpSettings->IsCriterionOn(criterion)) {
        continue;
      }
      double& stored = fCriterionValues[criterion][static_cast<std::size_t>(k)];
      // Every value of an on-criterion starts as missing. Only a predictor with an accumulator, a
      // criterion that applies and a value from GetCriterion enters the sort list.
      stored = MCMV::gMissingValue;
      if (accum == nullptr) {
        continue;
      }
      if (criterion == FSSettings::kFStatistic && targetIsCategorical && accum->IsCategoricalPredictor()) {
        continue;
      }
      if (criterion == FSSettings::kTStatistic && !computeT) {
        continue;
      }
      FSCriterionValues values;
      if (!accum->GetCriterion(criterion, values)) {
        continue;
      }
      // The criterion's statistic and third value go along as the two tie-breaking values for
      // sorting.
      fvpSort[criterion].emplace_back(values.fValue, values.fStatistic, values.fThird, k);
      stored = values.fValue;
    }
    // Reports every skip + 1 predictors with the number done so far; ReportProgress does nothing
    // without a listener.
    if (countdown == 0) {
      ReportProgress(-1, k + 1, start);
      countdown = skip;
    } else {
      --countdown;
    }
  }
  fStatus = kCriteriaComputed;
  fElapsedSeconds += SecondsSince(start);
  return FSStatus();
}

void FSPredictorSet::SortAll() {
  for (int criterion = 0; criterion < kCriteria; ++criterion) {
    fs_internal::SortPredictors(criterion, fvpSort[criterion]);
  }
  // Zero best-sorted marks the whole list as in order, which GetBest and FSOutputOne read as a
  // full sort.
  fNumberOfBestSorted = 0;
  fStatus = kSortedAll;
}

void FSPredictorSet::SortBest(int32_t numberOfBest) {
  // The stable sort of the whole list also puts the best n first and in order; what follows them
  // is not promised to anyone.
  for (int criterion = 0; criterion < kCriteria; ++criterion) {
    fs_internal::SortPredictors(criterion, fvpSort[criterion]);
  }
  // A request below 1 keeps all survivors: with 10 predictors and 3 deleted, SortBest(0) records
  // 7.
  fNumberOfBestSorted = numberOfBest < 1 ? fNumberOfPredictors - NumberOfDeleted() : numberOfBest;
  fStatus = kSortedBest;
}

// A predictor's rank is its position in the criterion's sorted list. After SortBest(2) only
// positions 0 and 1 are ranked, and every other predictor keeps kUnranked, as do predictors absent
// from the list.
void FSPredictorSet::Rank() {
  for (int criterion = 0; criterion < kCriteria; ++criterion) {
    auto& ranks = fRanks[criterion];
    ranks.clear();
    // An off criterion ends with an empty rank array.
    if (!fpSettings->IsCriterionOn(criterion)) {
      continue;
    }
    ranks.assign(static_cast<std::size_t>(fNumberOfPredictors), kUnranked);
    const auto& records = fvpSort[criterion];
    std::size_t limit = records.size();
    if (fStatus == kSortedBest) {
      limit = std::min(limit, static_cast<std::size_t>(std::max(fNumberOfBestSorted, 0)));
    }
    for (std::size_t position = 0; position < limit; ++position) {
      int32_t predictor = records[position].GetPredictorIndex();
      if (predictor >= 0 && predictor < fNumberOfPredictors) {
        ranks[static_cast<std::size_t>(predictor)] = static_cast<int32_t>(position);
      }
    }
  }
  fStatus = kRanked;
}

// The t-statistic of a mixed set reads the F-statistic list, since ComputeCriteria builds no t
// list for it.
int FSPredictorSet::ListCriterion(int criterion) const {
  return criterion == FSSettings::kTStatistic && fPredictorSetType == FSSettings::kMixed ? FSSettings::kFStatistic
                                                                                         : criterion;
}

FSStatus FSPredictorSet::GetBest(int criterion, int32_t numberOfBest, std::vector<int32_t>& indices,
                                 std::vector<FSPredSort>& sortRecords) const {
  // Both out lists are cleared first, so an early failure returns them empty.
  indices.clear();
  sortRecords.clear();
  if (fStatus != kRanked) {
    return FSStatus(FSStatus::kNotRanked);
  }
  if (!fpSettings->IsCriterionOn(criterion)) {
    return FSStatus(FSStatus::kCriterionOff);
  }
  const auto& records = fvpSort[ListCriterion(criterion)];
  int32_t surviving = fNumberOfPredictors - NumberOfDeleted();
  // A request of 0 takes the best-sorted number, and a request above the best-sorted number is cut
  // to it. Then any result at or below 0, or above the survivors, becomes the survivor count, and
  // the list length caps the rest. With 7 survivors and no best sort, a request of 10 gives 7
  // entries and a fewer-survivors warning carrying 7.
  int32_t n = std::max(numberOfBest, 0);
  if (n == 0) {
    n = fNumberOfBestSorted;
  } else if (fNumberOfBestSorted >= 1 && n > fNumberOfBestSorted) {
    n = fNumberOfBestSorted;
  }
  if (n > surviving || n <= 0) {
    n = surviving;
  }
  n = std::min(n, static_cast<int32_t>(records.size()));
  for (int32_t position = 0; position < n; ++position) {
    indices.push_back(records[static_cast<std::size_t>(position)].GetPredictorIndex());
    sortRecords.push_back(records[static_cast<std::size_t>(position)]);
  }
  if (numberOfBest > surviving) {
    FSStatus status(FSStatus::kFewerSurvivors, /*warning=*/true);
    status.SetIntParameter(0, surviving);
    return status;
  }
  return FSStatus();
}

void FSPredictorSet::GetRecordCounts(double& weightedValid, double& weightedExcluded, int32_t& unweightedValid,
                                     int32_t& unweightedExcluded) const {
  weightedValid = fWeightedValid;
  weightedExcluded = fWeightedExcluded;
  unweightedValid = fUnweightedValid;
  unweightedExcluded = fUnweightedExcluded;
}

// Returns null for an index out of range as well as for a dropped predictor.
const IFSPredTargetAccum* FSPredictorSet::GetAccumulator(int32_t predictor) const {
  if (predictor < 0 || static_cast<std::size_t>(predictor) >= fvpAccum.size()) {
    return nullptr;
  }
  return fvpAccum[static_cast<std::size_t>(predictor)].get();
}

namespace {
template <class T>
const std::vector<T>& EmptyVector() {
  // A shared empty vector lets the getters return a reference for an out-of-range criterion.
  static const std::vector<T> empty;
  return empty;
}
bool ValidCriterion(int criterion) { return criterion >= 0 && criterion < kCriteria; }
}  // namespace

const std::vector<FSPredSort>& FSPredictorSet::GetSortRecords(int criterion) const {
  return ValidCriterion(criterion) ? fvpSort[criterion] : EmptyVector<FSPredSort>();
}

const std::vector<int32_t>& FSPredictorSet::GetRanks(int criterion) const {
  return ValidCriterion(criterion) ? fRanks[criterion] : EmptyVector<int32_t>();
}

const std::vector<double>& FSPredictorSet::GetCriterionValues(int criterion) const {
  return ValidCriterion(criterion) ? fCriterionValues[criterion] : EmptyVector<double>();
}

// An out-of-range predictor and an off criterion, whose rank array is empty, both yield kUnranked.
int32_t FSPredictorSet::GetRank(int criterion, int32_t predictor) const {
  const auto& ranks = GetRanks(criterion);
  if (predictor < 0 || static_cast<std::size_t>(predictor) >= ranks.size()) {
    return kUnranked;
  }
  return ranks[static_cast<std::size_t>(predictor)];
}

// Structural checks for a state read from an archive. Every non-empty array must match the
// predictor count, and every stored predictor index must be in range. A reset set passes whatever
// count the settings hold.
bool FSPredictorSet::IsConsistent() const {
  bool resetSet = fNumberOfPredictors == 0 && fStatus == kReset;
  if (fNumberOfPredictors != fpSettings->GetNumberOfPredictors() && !resetSet) {
    return false;
  }
  auto n = static_cast<std::size_t>(fNumberOfPredictors);
  auto inRange = [this](int32_t predictor) { return predictor >= 0 && predictor < fNumberOfPredictors; };
  if (!fvpAccum.empty() && fvpAccum.size() != n) {
    return false;
  }
  if (!std::all_of(fDeletedIndices.begin(), fDeletedIndices.end(), inRange)) {
    return false;
  }
  for (int criterion = 0; criterion < kCriteria; ++criterion) {
    for (const FSPredSort& record : fvpSort[criterion]) {
      if (!inRange(record.GetPredictorIndex())) {
        return false;
      }
    }
    if (fvpSort[criterion].size() > n || (!fRanks[criterion].empty() && fRanks[criterion].size() != n) ||
        (!fCriterionValues[criterion].empty() && fCriterionValues[criterion].size() != n)) {
      return false;
    }
  }
  return true;
}

template <class Self, class Archive>
void FSPredictorSet::Transfer(Self& self, Archive& archive) {
  // The order of the calls below is the stored format; a field moved here moves for writing and
  // reading at once.
  archive.Begin("PRSET", "FSPredictorSet");
  archive.Int(self.fNumberOfPredictors);
  archive.Int(self.fNumberOfBestSorted);
  archive.Double(self.fElapsedSeconds);
  archive.Int(self.fPredictorSetType);
  archive.Int(self.fStatus);
  archive.Bool(self.fMemoryAllocated);
  archive.Bool(self.fDataPassCompleted);
  archive.Bool(self.fNoValidData);
  archive.Bool(self.fNoValidWeight);
  archive.Double(self.fWeightedValid);
  archive.Double(self.fWeightedExcluded);
  archive.Int(self.fUnweightedValid);
  archive.Int(self.fUnweightedExcluded);
  // The deleted count is stored once, then all indices, then all reasons, and reading rebuilds
  // both lists at that length.
  int32_t deleted = archive.Count(static_cast<int32_t>(self.fDeletedIndices.size()), 2);
  if constexpr (Archive::kReading) {
    self.fDeletedIndices.clear();
    self.fDeletionReasons.clear();
    for (int32_t k = 0; k < deleted; ++k) {
      int32_t index = 0;
      archive.Int(index);
      self.fDeletedIndices.push_back(index);
    }
    for (int32_t k = 0; k < deleted; ++k) {
      int32_t reason = 0;
      archive.Int(reason);
      self.fDeletionReasons.push_back(reason);
    }
  } else {
    for (int32_t index : self.fDeletedIndices) {
      archive.Int(index);
    }
    for (int32_t reason : self.fDeletionReasons) {
      archive.Int(reason);
    }
  }
  fs_internal::TransferEntries(archive, self.fvpAccum, 1, [&archive](auto& accum) {
    // Each accumulator is stored as its kind code followed by its contents. kNone marks a dropped
    // predictor, which reads back as null.
    int32_t kind = accum != nullptr ? accum->GetKindCode() : IFSPredTargetAccum::kNone;
    archive.Int(kind);
    if constexpr (Archive::kReading) {
      if (kind != IFSPredTargetAccum::kNone) {
        accum = MakeAccumulator(kind);
        archive.Check(accum != nullptr);
      }
    }
    if (accum != nullptr) {
      TransferAccumulator(*accum, archive);
    }
  });
  // A presence flag comes before the target counts, which exist only after a pass with a
  // categorical target.
  bool targetPresent = self.fpTargetAccum != nullptr;
  archive.Bool(targetPresent);
  if constexpr (Archive::kReading) {
    self.fpTargetAccum.reset();
    if (targetPresent) {
      self.fpTargetAccum = std::make_unique<FSMapIPCnt>();
    }
  }
  if (targetPresent) {
    // The counts are bound as const when writing and as mutable when reading, matching Self.
    std::conditional_t<std::is_const_v<Self>, const FSMapIPCnt, FSMapIPCnt>& targetCounts = *self.fpTargetAccum;
    FSMapIPCnt::Transfer(targetCounts, archive);
  }
  for (auto& records : self.fvpSort) {
    fs_internal::TransferEntries(archive, records, 4,
                                 [&archive](auto& record) { FSPredSort::Transfer(record, archive); });
  }
  for (auto& ranks : self.fRanks) {
    fs_internal::TransferEntries(archive, ranks, 1, [&archive](auto& rank) { archive.Int(rank); });
  }
  for (auto& values : self.fCriterionValues) {
    fs_internal::TransferEntries(archive, values, 1, [&archive](auto& value) { archive.Double(value); });
  }
  if constexpr (Archive::kReading) {
    // A state that fails IsConsistent makes the read fail through archive.Check.
    archive.Check(self.IsConsistent());
  }
  archive.End();
}

FS_DEFINE_PERSISTENCE(FSPredictorSet)

void FSPredictorSet::Display(std::ostream& out) const {
  out << "Start of FSPredictorSet display\n"
      << "Number of predictors = " << fNumberOfPredictors << '\n'
      << "Predictor set status = " << StatusText(fStatus) << '\n'
      << "Total elapsed time (seconds) = " << fElapsedSeconds << '\n';
  if (fMemoryAllocated) {
    out << "Memory for accumulation allocated\n";
  }
  if (fDataPassCompleted) {
    out << "Data pass completed\n";
  }
  if (fNoValidData) {
    out << "No valid data found\n";
  }
  if (fNoValidWeight) {
    out << "No records with valid weight found\n";
  }
  out << "Weighted number of valid records = " << fWeightedValid << '\n'
      << "Weighted number of excluded records = " << fWeightedExcluded << '\n'
      << "Unweighted number of valid records = " << fUnweightedValid << '\n'
      << "Unweighted number of excluded records = " << fUnweightedExcluded << '\n'
      << "Number of deleted predictors = " << fDeletedIndices.size() << '\n';
  // Dropped predictors are left out, so the printed indices can skip numbers.
  for (std::size_t k = 0; k < fvpAccum.size(); ++k) {
    if (fvpAccum[k] != nullptr) {
      out << "Predictor " << k << ":\n";
      fvpAccum[k]->Display(out);
    }
  }
  out << "End of FSPredictorSet display\n";
}

FS_INSTANTIATE_TRANSFER(FSPredictorSet)
