/*
 * Coordinates one run of the procedure over the data. The constructor decides whether a
 * duplicate-identifier pass comes before validation, and StartPass gives each pass a fresh adapter
 * and iterator. Callers read each split with NewSplit and ReadCases and may screen it with
 * ScreenSplit. When the identifier pass ran first, they call PrepareValidationPass to make the
 * saved variables and switch to the validation pass. fStatus carries the run's error, and
 * ReadCases and ScreenSplit return false while it is set.
 */
#include "validatedata/VDTFactory.h"

#include <string>

#include "featureselection/FSFactory.h"
#include "featureselection/IFSAlgorithm.h"
#include "host/data/Dataset.h"
#include "host/syntax/VarSpecObj.h"
#include "validatedata/VDTAssert.h"
#include "validatedata/VDTOutput.h"

namespace {
constexpr const char* kSource = "VDTFactory";
}

// Example: two identifier variables, the duplicate check off and no duplicate-group variable name
// give false; naming that variable alone is enough to give true.
bool VDTFactory::NeedsDuplicIdPass(const VDTValidSpecs& specs) {
  return specs.GetNCaseIdVars() > 0 && (specs.GetDuplicIdCheck() || !specs.GetDuplicIdVarName().empty());
}

VDTFactory::VDTFactory(const VDTValidSpecs* specs, ProcedureDataSource& dataSource, BpProcedure* procedure)
    : fpValidSpecs(specs),
      fpVarValidSpecs(specs->GetVarValidSpecs()),
      fpDataSource(&dataSource),
      fMsg(dataSource),
      fpProcedure(procedure) {
  // 1. The identifier map when the run looks for duplicates; otherwise the validation pass comes
  //    first and its saved variables are made now.
  const bool duplicIdPass = NeedsDuplicIdPass(*specs);
  if (duplicIdPass) {
    ObsVecMap::KeySpec keySpec = ObsVecMap::MakeKeySpec(dataSource, *specs->GetCaseIdVarList());
    keySpec.push_back(0);  // the split-group number
    // At most one key per case: sized for that, the map never has to grow during the pass.
    fpDuplicIdMap = std::make_unique<ObsVecMap>(keySpec, VDTDuplicIdEntry::kCells, dataSource.CaseCount());
  } else if (!MakeSavedVariables()) {
    // Returning here leaves fpOutput and fpIter null: GetOutput gives null, NewSplit gives false,
    // and ReadCases returns false on the error before touching the iterator.
    fStatus = FSStatus(kSaveVarsFailed);
    return;
  }

  // 2. The output, then the first pass.
  fpOutput = std::make_unique<VDTOutput>(specs, this, &dataSource, procedure);
  StartPass(duplicIdPass ? VDTPass::kIdentifiers : VDTPass::kValidation);
  // No cases sets the status and issues the message, but the pass objects stay in place.
  if (fpIter->GetFailReason() == UAProcDataSourceIter::kNoCases) {
    fStatus = FSStatus(kNoCases);
    fMsg.NoValidCases();
  }
}

void VDTFactory::StartPass(VDTPass pass) {
  // The old iterator reads through the old adapter: both go before the new ones are made.
  fpIter.reset();
  fpAdapter.reset();
  fpAdapter = std::make_unique<VDTProcAdapter>(pass, fpValidSpecs, *fpDataSource, fpDuplicIdMap.get(), fDuplicIdVec,
                                               fSavedVars);
  fpAdapter->SetSplitFile(fpProcedure, true, true, false);
  // fpOutput must already exist here, which is why the constructor makes it before the first
  // StartPass.
  fpOutput->SetAdapter(fpAdapter.get());
  fpIter = std::make_unique<UAProcDataSourceIter>(fpAdapter.get(), true);
  // Only the validation pass writes to the output and is marked as the iterator's last pass; the
  // identifier pass gets neither.
  if (pass == VDTPass::kValidation) {
    fpAdapter->SetOutput(fpOutput.get());
    fpIter->SetLastPass();
  }
}

// The algorithm, iterator and adapter go first, before the output and the map whose raw pointers
// the adapter was given.
VDTFactory::~VDTFactory() {
  fpAlgorithm.reset();
  fpIter.reset();
  fpAdapter.reset();
  fpOutput.reset();
  fpDuplicIdMap.reset();
}

bool VDTFactory::NewSplit() { return fpIter != nullptr && fpIter->NewSplit(); }

// An error present on entry returns false at once. With no error but nothing left to read, the
// status becomes kNoCases. Otherwise the iterator advances until it is exhausted, and a read
// failure stops with kReadFailed.
bool VDTFactory::ReadCases() {
  const bool errorOnEntry = fStatus.IsError();
  if (!errorOnEntry && !fpIter->HasMore()) fStatus = FSStatus(kNoCases);
  if (fStatus.IsError()) return false;
  while (!fStatus.IsError() && fpIter->HasMore()) {
    fpIter->Next();
    if (fpIter->GetFailReason() == UAProcDataSourceIter::kReadFailed) {
      fStatus = FSStatus(kReadFailed);
      return false;
    }
  }
  return true;
}

bool VDTFactory::PrepareValidationPass() {
  // Without the duplicate-identifier map, that is without an identifier pass, it returns false and
  // changes nothing.
  if (fpDuplicIdMap == nullptr) return false;
  if (!MakeSavedVariables()) {
    fStatus = FSStatus(kSaveVarsFailed);
    return false;
  }
  // The algorithm screened through the old iterator, so it is dropped before StartPass replaces
  // that iterator.
  fpAlgorithm.reset();
  StartPass(VDTPass::kValidation);
  return true;
}

void VDTFactory::ClearScreeningResults() {
  fDeleteInds.clear();
  fDeleteCatVornInds.clear();
  fDeleteContVornInds.clear();
  fDeleteReasons.clear();
  fDeleteCatReasons.clear();
  fDeleteContReasons.clear();
  fDeleteCatFigures.clear();
  fDeleteContFigures.clear();
}

bool VDTFactory::ScreenSplit() {
  if (fStatus.IsError() || fpAdapter == nullptr || fpIter == nullptr || fpValidSpecs->GetFSSettings() == nullptr) {
    return false;
  }
  // Results of the previous split are cleared so the lists describe only this split.
  if (fpAlgorithm != nullptr) {
    fpAlgorithm.reset();
    ClearScreeningResults();
  }

  FSFactory factory(fpValidSpecs->GetFSSettings());
  fpAlgorithm = factory.TakeAlgorithm();
  if (fpAlgorithm == nullptr) {
    fStatus = factory.GetStatus();
    return false;
  }
  fStatus = fpAlgorithm->GetStatus();
  if (fStatus.IsError()) return false;

  bool result = true;
  fStatus = fpAlgorithm->CheckForDeletion(*fpIter, fDeleteInds, fDeleteReasons, -1);
  if (fStatus.IsError()) {
    result = false;
  } else {
    VDT_ASSERT(kSource, fDeleteInds.size() == fDeleteReasons.size());
    // Each deleted index is mapped to its VORN index and sorted into the categorical or continuous
    // lists, keeping reasons and figures parallel. Example: deletions 3 and 7, with 3 categorical,
    // give one entry in each group of lists.
    for (std::size_t k = 0; k < fDeleteInds.size(); ++k) {
      const int vornInd = fpVarValidSpecs->GetVORNVarIndex(fDeleteInds[k]);
      VDT_ASSERT(kSource, vornInd >= 0);
      if (fpVarValidSpecs->GetVORNCatVar(vornInd)) {
        fDeleteCatVornInds.push_back(vornInd);
        fDeleteCatReasons.push_back(fDeleteReasons[k]);
        fDeleteCatFigures.push_back(fpAlgorithm->GetScreeningFigures(fDeleteInds[k]));
      } else {
        fDeleteContVornInds.push_back(vornInd);
        fDeleteContReasons.push_back(fDeleteReasons[k]);
        fDeleteContFigures.push_back(fpAlgorithm->GetScreeningFigures(fDeleteInds[k]));
      }
    }
  }
  // A non-error result is replaced by the algorithm's status after the check; the return value
  // reflects only whether CheckForDeletion failed.
  if (!fStatus.IsError()) fStatus = fpAlgorithm->GetStatus();
  return result;
}

VornVarName VDTFactory::VarName(int index) const {
  // A negative index marks a variable that was not made.
  if (index < 0) return {};
  return fpDataSource->GetVariable(index).GetName();
}

bool VDTFactory::MakeSavedVariables() {
  const VDTValidSpecs& specs = *fpValidSpecs;
  const bool haveIds = specs.GetNCaseIdVars() > 0;
  const bool haveRules = specs.GetNStandRules() > 0 || specs.GetNCustRules() > 0;

  struct Kind {
    const VornVarName& fName;
    bool fIsDefault;
    bool fAllowed;
    const char* fKeyword;
    const char* fLabel;
    bool fIsCount;
    const char* fZeroLabel;
    const char* fOneLabel;
    // fIndex refers into fSavedVars, so storing through a Kind records the made variable's index
    // there.
    int& fIndex;
  };
  Kind kinds[] = {
      {specs.GetEmptyCaseVarName(), specs.GetEmptyCaseVarDefault(), true, "EMPTYCASE", "Empty Case Indicator ...",
       false, "Non-empty ...", "Empty ...", fSavedVars.fEmptyCase},
      {specs.GetIncompleteIdVarName(), specs.GetIncompleteIdVarDefault(), haveIds, "INCOMPLETEID",
       "Incomplete Identifiers Indicator ...", false, "Complete ...", "Incomplete ...", fSavedVars.fIncompleteId},
      {specs.GetDuplicIdVarName(), specs.GetDuplicIdVarDefault(), haveIds, "DUPLICATEID",
       "Duplicate Identifiers Group ...", false, nullptr, nullptr, fSavedVars.fDuplicId},
      {specs.GetRuleViolationVarName(), specs.GetRuleViolationVarDefault(), haveRules, "RULEVIOLATIONS",
       "Total Count of Validation Rule Violations ...", true, nullptr, nullptr, fSavedVars.fRuleViol},
  };

  // Explicitly named variables first, so that they take their names before a default name is
  // turned into a new one.
  for (bool defaults : {false, true}) {
    for (Kind& kind : kinds) {
      // Identifier kinds need identifier variables, and the violation count needs a rule.
      if (kind.fName.empty() || kind.fIsDefault != defaults || !kind.fAllowed) continue;
      kind.fIndex =
          MakeOneVariable(kind.fName, kind.fKeyword, kind.fLabel, kind.fIsCount, kind.fZeroLabel, kind.fOneLabel);
      // A failure stops at once; variables made earlier are kept.
      if (kind.fIndex < 0) return false;
    }
  }

  if (fSavedVars.fDuplicId >= 0) {
    VORN_ValueLabelMap labels(0);
    labels.AddPair(0.0, fParserMessage.GetTranslatedText("Unique ..."));
    const auto nGroups = static_cast<int>(fDuplicIdVec.size());
    // Example: three duplicate groups give labels for 0 and for 1, 2 and 3.
    for (int group = 1; group <= nGroups; ++group) {
      labels.AddPair(group, fParserMessage.GetTranslatedText("Group ^1 ...", std::to_string(group)));
    }
    fpDataSource->GetVariable(fSavedVars.fDuplicId).SetValueLabels(labels);
  }
  return true;
}

int VDTFactory::MakeOneVariable(const VornVarName& root, const std::string& keyword, const std::string& label,
                                bool isCount, const char* zeroLabel, const char* oneLabel) {
  VarSpecObj names(keyword, "SAVE", "VALIDATEDATA", *fpDataSource, false);
  const VornVarName name = names.NewVarNameByRoot(root);
  // An empty name returns -1 before any variable is made.
  if (name.empty()) return -1;

  int index = -1;
  if (!fpDataSource->MakeVariable(ProcedureDataSource::kNumericWidth, index)) return -1;
  VORN_Variable variable = fpDataSource->GetVariable(index);
  variable.SetName(name);
  variable.SetFormat(host::kFormatNumeric, /*width=*/8, /*decimals=*/0);
  variable.SetWriteFormat(host::kFormatNumeric, /*width=*/8, /*decimals=*/0);
  // Counts are scale, while indicators and group numbers are nominal; all are whole numbers of
  // width 8.
  variable.SetMeasurementLevel(isCount ? host::kScale : host::kNominal);
  variable.SetLabel(fParserMessage.GetTranslatedText(label));
  // Value labels are set only when a zero label is given; the one label is optional.
  if (zeroLabel != nullptr) {
    VORN_ValueLabelMap labels(0);
    labels.AddPair(0.0, fParserMessage.GetTranslatedText(zeroLabel));
    if (oneLabel != nullptr) labels.AddPair(1.0, fParserMessage.GetTranslatedText(oneLabel));
    variable.SetValueLabels(labels);
  }
  return index;
}
