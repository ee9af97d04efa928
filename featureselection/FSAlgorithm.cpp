/*
 * Drives one screening-and-ranking run over an FSPredictorSet: accumulate records, finish
 * accumulation, optionally check predictors, then compute criteria and rank, with results read
 * back from the set. Every data step first asks MayProceed, so a pending cancel resets the set,
 * and an error recorded in fStatus stops all later steps. The object also saves and restores its
 * settings, predictor set and two stage flags, in binary or document form, with one body template
 * per direction.
 */
#include "featureselection/FSAlgorithm.h"

#include <iostream>
#include <type_traits>
#include <utility>

#include "featureselection/FSArchives.h"
#include "featureselection/FSAssert.h"
#include "featureselection/FSOutputAll.h"
#include "featureselection/FSOutputOne.h"
#include "featureselection/IOException.h"

// Initialisation follows declaration order: the predictor set is built last, from the settings
// pointer and the cancel holder set up just before it.
FSAlgorithm::FSAlgorithm(FSSettings* settings)
    : fpSettings(settings),
      fCancel(settings->GetCancelStatusCheck()),
      fpPredictorSet(std::make_unique<FSPredictorSet>(settings, fCancel)) {}

// Starts from default owned settings, no cancel check and an empty set, so a failed restore still
// leaves a usable object whose status tells what failed.
FSAlgorithm::FSAlgorithm(std::istream& in, bool binary)
    : fpOwnedSettings(std::make_unique<FSSettings>()),
      fpSettings(fpOwnedSettings.get()),
      fCancel(nullptr),
      fpPredictorSet(std::make_unique<FSPredictorSet>(fpSettings, fCancel)) {
  if (!in.good()) {
    fStatus = FSStatus(FSStatus::kStreamNotGood);
    return;
  }
  // Both restore paths catch their own read failures and set fStatus instead of throwing out of
  // the constructor.
  if (binary) {
    RestoreBinary(in);
  } else {
    RestoreDocument(in);
  }
}

FSAlgorithm::~FSAlgorithm() = default;

template <class Archive>
void FSAlgorithm::RestoreBody(Archive& archive) {
  // Read into new objects, so that a failure leaves nothing half restored behind.
  auto settings = std::make_unique<FSSettings>();
  if constexpr (std::is_same_v<Archive, FSBinaryReader>) {
    settings->RestoreBinary(archive);
  } else {
    settings->RestoreDocument(archive);
  }
  // The new set is built against the new settings, not the current ones.
  auto predictorSet = std::make_unique<FSPredictorSet>(settings.get(), fCancel);
  if constexpr (std::is_same_v<Archive, FSBinaryReader>) {
    predictorSet->RestoreBinary(archive);
  } else {
    predictorSet->RestoreDocument(archive);
  }
  bool dataAccumulated = false;
  bool predictorsRanked = false;
  archive.Bool(dataAccumulated);
  archive.Bool(predictorsRanked);
  // Nothing is committed until every read above has succeeded. The old set is destroyed while the
  // settings it was built with still exist, and only then are those settings replaced.
  fpPredictorSet = std::move(predictorSet);
  fpOwnedSettings = std::move(settings);
  fpSettings = fpOwnedSettings.get();
  fDataAccumulated = dataAccumulated;
  fPredictorsRanked = predictorsRanked;
}

// Writes in exactly the order RestoreBody reads: settings, predictor set, then the two flags.
template <class Archive>
void FSAlgorithm::SaveBody(Archive& archive) const {
  if constexpr (std::is_same_v<Archive, FSBinaryWriter>) {
    fpSettings->SaveBinary(archive);
    fpPredictorSet->SaveBinary(archive);
  } else {
    fpSettings->SaveDocument(archive);
    fpPredictorSet->SaveDocument(archive);
  }
  archive.Bool(fDataAccumulated);
  archive.Bool(fPredictorsRanked);
}

void FSAlgorithm::RestoreBinary(std::istream& in) {
  FSBinaryReader reader(in);
  // The 16-byte header is read raw, with no record around it; a short stream or any other bytes
  // stop the restore before the body is read.
  if (!reader.Matches(kHeader)) {
    std::cerr << "Error reading FSAlgorithm!" << std::endl;
    fStatus = FSStatus(FSStatus::kBinaryRestoreFailed);
    return;
  }
  // A reader failure throws after printing its own message; catching it here leaves the state from
  // before the restore.
  try {
    RestoreBody(reader);
  } catch (const MCFeature::IOException&) {
    std::cerr << "Error restoring from binary." << std::endl;
    fStatus = FSStatus(FSStatus::kBinaryRestoreFailed);
  }
}

void FSAlgorithm::RestoreDocument(std::istream& in) {
  FSDocumentReader reader(in);
  try {
    reader.BeginDocument();
    reader.Begin(kHeader, kHeader);
    RestoreBody(reader);
    reader.End();
    reader.EndDocument();
  } catch (const MCFeature::IOException&) {
    std::cerr << "Error restoring from document." << std::endl;
    fStatus = FSStatus(FSStatus::kDocumentRestoreFailed);
  }
}

// The returned count includes the 16 header bytes.
int64_t FSAlgorithm::SaveBinary(std::ostream& out) const {
  FSBinaryWriter writer(out);
  writer.Raw(kHeader);
  SaveBody(writer);
  return writer.Bytes();
}

int64_t FSAlgorithm::SaveDocument(std::ostream& out) const {
  FSDocumentWriter writer(out);
  writer.BeginDocument();
  writer.Begin(kHeader, kHeader);
  SaveBody(writer);
  writer.End();
  writer.EndDocument();
  return writer.Bytes();
}

std::string FSAlgorithm::GetVersionString() const { return "Predictor screening and ranking 1.00"; }

// On a pending cancel the set's data is reset, so no partial results remain readable.
bool FSAlgorithm::EndIfCancelled() {
  if (!fCancel.IsCancelled()) {
    return false;
  }
  fpPredictorSet->Reset();
  fStatus = FSStatus(FSStatus::kCancelled);
  return true;
}

// EndIfCancelled runs first in every case, so a cancel is handled even when fStatus already holds
// an error. A warning does not stop the step; only an error does.
bool FSAlgorithm::MayProceed() { return !EndIfCancelled() && !fStatus.IsError(); }

// Apart from a cancel, only the set's stage decides; a warning or error held in fStatus does not
// block results.
FSStatus FSAlgorithm::ResultStatus(int32_t minimumSetStatus) {
  if (EndIfCancelled()) {
    return fStatus;
  }
  return fpPredictorSet->GetStatus() >= minimumSetStatus ? FSStatus() : FSStatus(FSStatus::kNotRanked);
}

FSStatus FSAlgorithm::AccumulateData(MCCommon::RecordIterator& iterator, int32_t maxRecords) {
  if (!MayProceed()) {
    return fStatus;
  }
  // The set's status replaces fStatus, and the data counts as accumulated even if that status is
  // an error.
  fStatus = fpPredictorSet->AccumulateData(iterator, maxRecords);
  fDataAccumulated = true;
  EndIfCancelled();
  return fStatus;
}

void FSAlgorithm::GetRecordCounts(double& weightedValid, double& weightedExcluded, int32_t& unweightedValid,
                                  int32_t& unweightedExcluded) const {
  fpPredictorSet->GetRecordCounts(weightedValid, weightedExcluded, unweightedValid, unweightedExcluded);
}

int32_t FSAlgorithm::GetNumberOfTargetCategories() const {
  const FSMapIPCnt* counts = fpPredictorSet->GetTargetCounts();
  // -1 when the set has no target counts, as opposed to 0 categories.
  return counts == nullptr ? -1 : counts->Size();
}

bool FSAlgorithm::GetTargetCategory(int32_t position, int32_t& category, int32_t& unweightedCount,
                                    double& weightedCount) const {
  const FSMapIPCnt* counts = fpPredictorSet->GetTargetCounts();
  if (counts == nullptr || position < 0 || position >= counts->Size()) {
    return false;
  }
  const FSMapIPCnt::Entry& entry = counts->At(position);
  category = entry.fCategory;
  unweightedCount = entry.fUnweighted;
  weightedCount = entry.fWeighted;
  return true;
}

// Failure is reported through -1 in all three outputs rather than a return value.
void FSAlgorithm::GetTargetCategoryAt(int32_t position, int32_t& category, int32_t& unweightedCount,
                                      double& weightedCount) const {
  if (!GetTargetCategory(position, category, unweightedCount, weightedCount)) {
    category = -1;
    unweightedCount = -1;
    weightedCount = -1.0;
  }
}

FSStatus FSAlgorithm::FinishAccumulation() {
  if (MayProceed()) {
    fpPredictorSet->FinishAccumulation();
  }
  return fStatus;
}

FSStatus FSAlgorithm::CheckPredictors() {
  if (!MayProceed()) {
    return fStatus;
  }
  FSStatus status = fpPredictorSet->CheckPredictors();
  // Only a non-OK check result replaces fStatus, so an OK check keeps an earlier warning, and a
  // cancel takes precedence over both.
  if (!EndIfCancelled() && !status.IsOK()) {
    fStatus = status;
  }
  return fStatus;
}

int32_t FSAlgorithm::GetNumberOfDeletedPredictors() const {
  return static_cast<int32_t>(fpPredictorSet->GetDeletedIndices().size());
}

const std::vector<int32_t>& FSAlgorithm::GetDeletedPredictors() const { return fpPredictorSet->GetDeletedIndices(); }

const std::vector<int32_t>& FSAlgorithm::GetDeletionReasons() const { return fpPredictorSet->GetDeletionReasons(); }

FSStatus FSAlgorithm::ComputeAndRank(int32_t numberOfBest) {
  if (!MayProceed()) {
    return fStatus;
  }
  fpPredictorSet->ComputeCriteria();
  if (EndIfCancelled()) {
    return fStatus;
  }
  // A positive number asks for a partial sort of that many best predictors; zero or a negative
  // number sorts all of them.
  if (numberOfBest > 0) {
    fpPredictorSet->SortBest(numberOfBest);
  } else {
    fpPredictorSet->SortAll();
  }
  fpPredictorSet->Rank();
  fPredictorsRanked = true;
  return fStatus;
}

FSStatus FSAlgorithm::RunAll(MCCommon::RecordIterator& iterator, int32_t maxRecords, bool checkPredictors,
                             int32_t numberOfBest) {
  // Each step runs only while the status is fully OK, so a warning from one step skips the rest.
  // This is stricter than the single steps, which proceed past warnings.
  if (fStatus.IsOK()) {
    AccumulateData(iterator, maxRecords);
  }
  if (fStatus.IsOK()) {
    FinishAccumulation();
  }
  if (fStatus.IsOK() && checkPredictors) {
    CheckPredictors();
  }
  if (fStatus.IsOK()) {
    ComputeAndRank(numberOfBest);
  }
  return fStatus;
}

FSStatus FSAlgorithm::CheckForDeletion(MCCommon::RecordIterator& iterator, std::vector<int32_t>& deletedIndices,
                                       std::vector<std::vector<int32_t>>& reasons, int32_t maxRecords) {
  FSStatus status = fStatus;
  deletedIndices.clear();
  reasons.clear();
  // Screening runs with no target, and this position stays set in the settings afterwards.
  fpSettings->SetTargetPosition(-1);
  // The cancel is only polled here; the reset happens once, below, through EndIfCancelled.
  if (!status.IsError() && !fCancel.IsCancelled()) {
    status = fpPredictorSet->AccumulateForScreening(iterator, maxRecords);
    fDataAccumulated = true;
    if (!status.IsError() && !fCancel.IsCancelled()) {
      FSStatus checked = fpPredictorSet->CheckForDeletion(deletedIndices, reasons);
      // The first warning stands: an empty pass explains why everything is deleted.
      if (status.IsOK()) {
        status = checked;
      }
    }
  }
  // The outcome is stored even when it is an error.
  fStatus = status;
  // On a cancel both outputs are emptied, so the caller never sees a partial deletion list.
  if (EndIfCancelled()) {
    deletedIndices.clear();
    reasons.clear();
  }
  return fStatus;
}

FSStatus FSAlgorithm::WriteOutputOne(std::ostream& out, int criterion, int32_t numberOfBest) {
  // Single-criterion output needs the ranked stage. A criterion that is switched off is reported
  // without touching fStatus.
  FSStatus status = ResultStatus(FSPredictorSet::kRanked);
  if (!status.IsOK()) {
    return status;
  }
  if (!fpSettings->IsCriterionOn(criterion)) {
    return FSStatus(FSStatus::kCriterionOff);
  }
  FSOutputOne(*fpSettings, *fpPredictorSet).Write(out, criterion, numberOfBest);
  return status;
}

bool FSAlgorithm::GetCriterionValues(int criterion, int32_t predictor, FSCriterionValues& values) const {
  // Cleared first, so a missing accumulator or unknown criterion leaves default values.
  values = FSCriterionValues();
  const IFSPredTargetAccum* accum = fpPredictorSet->GetAccumulator(predictor);
  return accum != nullptr && accum->GetCriterion(criterion, values);
}

FSScreeningFigures FSAlgorithm::GetScreeningFigures(int32_t predictor) const {
  const IFSPredTargetAccum* accum = fpPredictorSet->GetAccumulator(predictor);
  return accum != nullptr ? accum->GetScreeningFigures() : FSScreeningFigures();
}

FSStatus FSAlgorithm::WriteOutputAll(std::ostream& out) {
  // The full output needs only the checked stage, not ranking.
  FSStatus status = ResultStatus(FSPredictorSet::kChecked);
  if (status.IsOK()) {
    FSOutputAll(*fpSettings, *fpPredictorSet).Write(out);
  }
  return status;
}

void FSAlgorithm::SetProgressListener(ProgressListener* listener) { fpSettings->SetProgressListener(listener); }

// The settings and the holder that EndIfCancelled asks are given the same check.
void FSAlgorithm::SetCancelStatusCheck(CancelStatusCheck* check) {
  fpSettings->SetCancelStatusCheck(check);
  fCancel.SetCheck(check);
}

const std::vector<FSPredSort>& FSAlgorithm::GetSortRecords(int criterion) const {
  return fpPredictorSet->GetSortRecords(criterion);
}

const std::vector<int32_t>& FSAlgorithm::GetRanks(int criterion) const { return fpPredictorSet->GetRanks(criterion); }

FSStatus FSAlgorithm::GetBest(int criterion, int32_t numberOfBest, std::vector<int32_t>& indices,
                              std::vector<FSPredSort>& sortRecords) {
  // The outputs are emptied even when a cancel ends the call early.
  indices.clear();
  sortRecords.clear();
  if (EndIfCancelled()) {
    return fStatus;
  }
  return fpPredictorSet->GetBest(criterion, numberOfBest, indices, sortRecords);
}

void FSAlgorithm::Display(std::ostream& out) const {
  out << "Start of FSAlgorithm display\n"
      << GetVersionString() << '\n'
      << "Status code = " << fStatus.GetCode() << ", severity = " << fStatus.GetSeverity() << '\n'
      << (fDataAccumulated ? "Data accumulated\n" : "Data not accumulated\n")
      << (fPredictorsRanked ? "Predictors ranked\n" : "Predictors not ranked\n");
  fpSettings->Display(out);
  fpPredictorSet->Display(out);
  out << "End of FSAlgorithm display\n";
}
