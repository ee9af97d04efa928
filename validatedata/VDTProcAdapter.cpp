/*
 * Runs once per case in each data pass. In the identifier pass it fills the shared identifier map
 * and the duplicate groups; in the validation pass it reads them back to number the groups, checks
 * empty cases and incomplete identifiers, counts rule violations into the current split group's
 * counts, and sends rows to the output. The constructor fixes which steps run through StepsOf,
 * builds one value reader per column and indexes the rules by number. ProcessCase calls
 * TakeCaseIds first, so every row handed to the output carries this case's identifiers.
 * PrepareNewSplit resets the counts between split groups but keeps the duplicate-group numbering
 * running.
 */
#include "validatedata/VDTProcAdapter.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "host/data/MissingValues.h"
#include "validatedata/VDTAssert.h"
#include "validatedata/VDTOutput.h"

namespace {

// Tag passed to every VDT_ASSERT in this file.
constexpr const char* kSource = "VDTProcAdapter";

// A violation is an outcome of exactly 1.0; 0.9999999999999999 or 1 + ulp are not.
bool IsExactlyOne(double value) { return std::bit_cast<uint64_t>(value) == std::bit_cast<uint64_t>(1.0); }

}  // namespace

// The steps are derived once, from the pass and the specs. For example, an identifier pass with a
// map gets fCheckDuplicates and fCheckIncomplete, but never fCheckEmpty or fCountRules, because
// both of those need the validation pass.
VDTProcAdapter::Steps VDTProcAdapter::StepsOf(VDTPass pass, const VDTValidSpecs& specs, bool haveDuplicIdMap) {
  const bool validation = pass == VDTPass::kValidation;
  const bool haveIds = specs.GetNCaseIdVars() > 0;
  Steps steps;
  // The map exists exactly when the run looks for duplicates; a case needs complete identifiers
  // to be looked up in it.
  steps.fCheckDuplicates = haveDuplicIdMap;
  // Incomplete identifiers are checked whenever duplicates are, because FindKey must skip
  // incomplete cases. Otherwise they are checked only when identifiers exist and either the check
  // or its saved variable is asked for.
  steps.fCheckIncomplete =
      haveDuplicIdMap || (haveIds && (specs.GetIncompleteIdCheck() || !specs.GetIncompleteIdVarName().empty()));
  steps.fCheckEmpty = validation && (specs.GetReportEmpty() || !specs.GetEmptyCaseVarName().empty());
  // Violations are counted only when rules exist and something uses the counts: a summary, the
  // case report or the saved variable.
  steps.fCountRules = validation && (specs.GetNStandRules() > 0 || specs.GetNCustRules() > 0) &&
                      (specs.GetSummaryByVariable() || specs.GetSummaryByRule() || specs.GetCaseReport() ||
                       !specs.GetRuleViolationVarName().empty());
  return steps;
}

// The identifier pass gets a default VDTSavedVars with every index at -1, so it never writes a
// column.
VDTProcAdapter::VDTProcAdapter(VDTPass pass, const VDTValidSpecs* specs, ProcedureDataSource& dataSource,
                               ObsVecMap* duplicIdMap, DuplicGroups& duplicIdVec, const VDTSavedVars& savedVars)
    : UAInputAdapter(specs->GetVarValidSpecs(), dataSource),
      fPass(pass),
      fpVDTValidSpecs(specs),
      fSteps(StepsOf(pass, *specs, duplicIdMap != nullptr)),
      fSavedVars(pass == VDTPass::kValidation ? savedVars : VDTSavedVars{}),
      fNAnalysVars(specs->GetNAnalysVars()),
      fNCaseIdVars(specs->GetNCaseIdVars()),
      fMinViolations(specs->GetMinViolations()),
      fCaseLimit(specs->GetCaseLimit()),
      fDuplicIdVec(duplicIdVec),
      fpDuplicIdMap(duplicIdMap) {
  // Only the validation pass may run without a map, because the identifier pass exists to fill it.
  VDT_ASSERT(kSource, pass == VDTPass::kValidation || fpDuplicIdMap != nullptr);
  if (fpDuplicIdMap != nullptr) {
    VDT_ASSERT(kSource, fNCaseIdVars > 0);
    VDT_ASSERT(kSource, fpVDTValidSpecs->GetDuplicIdCheck() || !fpVDTValidSpecs->GetDuplicIdVarName().empty());
    // Each map row holds the key cells followed by the VDTDuplicIdEntry payload. At least one
    // identifier cell plus the split-group cell must remain, hence the count must be more than
    // one.
    const int keyCells = fpDuplicIdMap->CellSize() - VDTDuplicIdEntry::kCells;
    VDT_ASSERT(kSource, keyCells > 1);
    fKeyBuf.assign(static_cast<std::size_t>(keyCells), 0.0);
  }

  // 1. A value reader per column.
  const int nColumns = dataSource.ColumnCount();
  fReaders.reserve(static_cast<std::size_t>(nColumns));
  for (int column = 0; column < nColumns; ++column) {
    // The readers follow the shared case iterator, so their values change with each case. They are
    // kept in column order so they can be indexed directly by variable index.
    fReaders.push_back(std::make_unique<UACaseValueReader>(GetCaseIterator(), column, false));
  }
  // One slot per identifier variable, refilled by TakeCaseIds for each case.
  fCaseIdValues.assign(static_cast<std::size_t>(fNCaseIdVars), nullptr);

  // 2. The position of each analysis variable in the analysis list.
  fAnalysVarPos.assign(static_cast<std::size_t>(nColumns), -1);
  if (const std::vector<int>* analysis = specs->GetAnalysVarList()) {
    for (std::size_t pos = 0; pos < analysis->size(); ++pos) {
      // Maps a column index to its place in the analysis list, and -1 for other columns. For
      // example, the list {7, 3} gives fAnalysVarPos[7] = 0 and fAnalysVarPos[3] = 1.
      fAnalysVarPos[static_cast<std::size_t>((*analysis)[pos])] = static_cast<int>(pos);
    }
  }

  // 3. The rules by number, and the zeroed counts every split group starts from.
  IndexRules(*specs);
  fZeroCounts = VDTSplitCounts(fNAnalysVars, fMaxNStandRules, fMaxNCustRules);
  // fZeroCounts is kept as a template, so PrepareNewSplit can reset the counts by copying it.
  fSplit = fZeroCounts;
}

VDTProcAdapter::~VDTProcAdapter() = default;

void VDTProcAdapter::IndexRules(const VDTValidSpecs& specs) {
  ProcedureDataSource& dataSource = GetDataSource();
  // Counts every $VD.SRule value, empty ones included, so rule number r always lands at entry r-1.
  fMaxNStandRules = static_cast<int>(dataSource.GetAttributes().Values("$VD.SRule").size());
  const auto nStand = static_cast<std::size_t>(fMaxNStandRules);
  fStandRules.assign(nStand, nullptr);
  if (const std::vector<VDTRuleSpecs>* all = specs.GetAllStandRuleList()) {
    for (const VDTRuleSpecs& rule : *all) {
      const int standRuleInd = rule.GetRuleNumber();
      VDT_ASSERT(kSource, standRuleInd >= 1 && standRuleInd <= fMaxNStandRules);
      fStandRules[static_cast<std::size_t>(standRuleInd - 1)] = &rule;
    }
  }
  // The per-case standard scratch is indexed by rule number, like fStandRules.
  fCaseStandRules.assign(nStand, nullptr);
  fCaseRuleCounts.assign(nStand, 0);

  fMaxNCustRules = static_cast<int>(dataSource.GetAttributes().Values("$VD.CRule").size());
  fCustRules.assign(static_cast<std::size_t>(fMaxNCustRules), nullptr);
  std::size_t nCustRules = 0;
  if (const std::vector<VDTRuleSpecs>* custom = specs.GetCustRuleList()) {
    for (const VDTRuleSpecs& rule : *custom) {
      const int custRuleInd = rule.GetRuleNumber();
      VDT_ASSERT(kSource, custRuleInd >= 1 && custRuleInd <= fMaxNCustRules);
      fCustRules[static_cast<std::size_t>(custRuleInd - 1)] = &rule;
    }
    nCustRules = custom->size();
  }
  // The custom scratch, unlike the standard one, is indexed by position in the command's custom
  // list, not by rule number.
  fCaseCustRules.assign(nCustRules, nullptr);
}

// Null is rejected. Until this is called, fpOutput stays null and every step that writes output is
// skipped.
void VDTProcAdapter::SetOutput(VDTOutput* output) {
  VDT_ASSERT(kSource, output != 0);
  fpOutput = output;
}

bool VDTProcAdapter::IsMissingOrBlank(int vornInd) const {
  VDT_ASSERT(kSource, vornInd >= 0);
  const UACaseValueReader& reader = *fReaders[static_cast<std::size_t>(vornInd)];
  // A numeric column (width 0) counts as missing when the reader reports no valid value; a text
  // column is judged by its characters.
  if (reader.GetWidth() == 0) return !reader.IsValid();
  // A text by its blanks alone: a user-missing text code is a value to these checks.
  return host::IsEmptyForCaseChecks(std::string_view(reader.GetChars(), static_cast<std::size_t>(reader.GetWidth())));
}

bool VDTProcAdapter::ProcessCase(int) {
  const bool validation = fPass == VDTPass::kValidation;
  // The tables are created at the first case of the validation pass, before any row is added.
  if (validation && GetNCasesTaken() == 0 && fpOutput != nullptr) fpOutput->CreateTables();
  // Must come before the checks, because their output rows and the duplicate report read
  // fCaseIdValues.
  TakeCaseIds();
  if (fSteps.fCheckEmpty) CheckEmptyCase();

  // Evaluated before the duplicate step, which uses it: incomplete cases are never looked up in
  // the map.
  const bool incomplete = fSteps.fCheckIncomplete && CheckIncompleteId();
  if (fSteps.fCheckDuplicates) {
    if (validation) {
      MarkDuplicateId(!incomplete);
    } else {
      CollectDuplicateId(!incomplete);
    }
  }

  if (fSteps.fCountRules) CountRuleViolations();
  // Always true, so no case stops the pass.
  return true;
}

void VDTProcAdapter::TakeCaseIds() {
  if (fNCaseIdVars == 0) return;
  const std::vector<int>& idVars = *fpVDTValidSpecs->GetCaseIdVarList();
  for (int i = 0; i < fNCaseIdVars; ++i) {
    const int vornInd = idVars[static_cast<std::size_t>(i)];
    // A missing or blank identifier is stored as null. The others point at the live reader, whose
    // value holds only until the next case.
    fCaseIdValues[static_cast<std::size_t>(i)] =
        IsMissingOrBlank(vornInd) ? nullptr : fReaders[static_cast<std::size_t>(vornInd)].get();
  }
}

bool VDTProcAdapter::CheckIncompleteId() {
  VORN_InputCaseIterator* caseIter = GetCaseIterator();
  const int32_t caseNumber = caseIter->GetCaseNumber();
  bool incomplete = false;
  const std::vector<int>* idVars = fpVDTValidSpecs->GetCaseIdVarList();
  // Stops at the first missing or blank identifier.
  for (int i = 0; i < fNCaseIdVars && !incomplete; ++i) {
    incomplete = IsMissingOrBlank((*idVars)[static_cast<std::size_t>(i)]);
  }
  // The identifier pass needs only the answer, for the map; counts, rows and saved variables
  // belong to the validation pass.
  if (fPass != VDTPass::kValidation) return incomplete;

  if (incomplete) fSplit.RecordIncompleteId();
  if (incomplete && fpVDTValidSpecs->GetIncompleteIdCheck() && fpOutput != nullptr) {
    fpOutput->AddIncompleteIdRow(fCaseIdValues, caseNumber);
  }
  // The saved variable gets 1 or 0 for every case, not only for incomplete ones.
  if (fSavedVars.fIncompleteId >= 0) caseIter->SetColumnValue(fSavedVars.fIncompleteId, incomplete ? 1.0 : 0.0);
  return incomplete;
}

void VDTProcAdapter::BuildKey() {
  // Identifier cells as the readers hold them, then the split-group number, so that equal
  // identifiers in different split groups never meet.
  const ObsVecMap::KeySpec& keySpec = fpDuplicIdMap->GetKeySpec();
  const std::vector<int>& idVars = *fpVDTValidSpecs->GetCaseIdVarList();
  // The key is filled byte by byte. Text is zero-padded to the span set by the key-spec width, so
  // equal text always gives equal bytes.
  auto* cells = reinterpret_cast<unsigned char*>(fKeyBuf.data());
  std::size_t offset = 0;
  for (int i = 0; i < fNCaseIdVars; ++i) {
    const UACaseValueReader& reader = *fReaders[static_cast<std::size_t>(idVars[static_cast<std::size_t>(i)])];
    const int width = keySpec[static_cast<std::size_t>(i)];
    const std::size_t bytes = static_cast<std::size_t>(ObsVecMap::KeyCells(width)) * sizeof(double);
    if (reader.GetWidth() == 0) {
      // A numeric identifier's double is copied into the first cell of its span.
      const double value = reader.GetNumber();
      std::memcpy(cells + offset, &value, sizeof(double));
    } else {
      std::memset(cells + offset, 0, bytes);
      std::memcpy(cells + offset, reader.GetChars(), static_cast<std::size_t>(reader.GetWidth()));
    }
    // The offset advances by the span the key spec gives, not by the number of bytes copied.
    offset += bytes;
  }
  const double splitGroup = GetSplitGroupNumber();
  std::memcpy(cells + offset, &splitGroup, sizeof(double));
}

double* VDTProcAdapter::FindKey(bool complete) {
  // An incomplete case has no key and is reported as not found, without building one.
  if (!complete) return nullptr;
  BuildKey();
  // Returns the payload cells of a stored key, or null when the key is new.
  return fpDuplicIdMap->Contains(fKeyBuf.data());
}

// Runs in the identifier pass. For example, if cases 4, 9 and 12 share a key, case 4 inserts an
// entry with fFirstCase 4. Case 9 then opens the group {4, 9} and stores its 1-based index in
// fLocalGroup, and case 12 is appended to that group.
void VDTProcAdapter::CollectDuplicateId(bool complete) {
  if (!complete) return;
  const int32_t caseNumber = GetCaseIterator()->GetCaseNumber();
  double* cells = FindKey(complete);
  if (cells == nullptr) {
    VDTDuplicIdEntry{.fFirstCase = caseNumber}.Store(fpDuplicIdMap->Insert(fKeyBuf.data()));
    return;
  }
  VDTDuplicIdEntry entry = VDTDuplicIdEntry::Load(cells);
  VDT_ASSERT(kSource, entry.fLocalGroup <= static_cast<int32_t>(fDuplicIdVec.size()));
  // Cases arrive in rising case-number order, so the first holder always comes earlier.
  VDT_ASSERT(kSource, entry.fFirstCase < caseNumber);
  if (entry.fLocalGroup > 0) {
    fDuplicIdVec[static_cast<std::size_t>(entry.fLocalGroup - 1)].push_back(caseNumber);
    return;
  }
  // Second holder of the key: a new group starts with the first case and this one.
  fDuplicIdVec.push_back({entry.fFirstCase, caseNumber});
  entry.fLocalGroup = static_cast<int32_t>(fDuplicIdVec.size());
  entry.Store(cells);
  // Counted once per group, when the group is opened.
  fSplit.RecordDuplicGroup();
}

// Runs in the validation pass, after the identifier pass has stored every complete key, so a
// complete key must be found.
void VDTProcAdapter::MarkDuplicateId(bool complete) {
  VORN_InputCaseIterator* caseIter = GetCaseIterator();
  const int32_t caseNumber = caseIter->GetCaseNumber();
  double* cells = FindKey(complete);
  VDT_ASSERT(kSource, !complete || cells != nullptr);
  // An incomplete case gets a default entry, so its saved value is 0.
  VDTDuplicIdEntry entry = cells != nullptr ? VDTDuplicIdEntry::Load(cells) : VDTDuplicIdEntry{};
  VDT_ASSERT(kSource, entry.fLocalGroup <= static_cast<int32_t>(fDuplicIdVec.size()));
  if (entry.fLocalGroup > 0) {
    // The group is handled at its first member: it is counted, numbered and reported whole there,
    // because fDuplicIdVec already holds every member.
    const bool firstMember = entry.fFirstCase == caseNumber;
    if (firstMember) {
      fSplit.RecordDuplicGroup();
      // Shown numbers run across split groups. For example, with 3 groups in earlier splits, this
      // split's first group becomes 4. Later members load the stored number.
      entry.fShownGroup = fNDuplicGroupsBefore + fSplit.GetNDuplicGroups();
      entry.Store(cells);
    }
    VDT_ASSERT(kSource, entry.fShownGroup > 0);
    if (firstMember && fpVDTValidSpecs->GetDuplicIdCheck()) {
      VDT_ASSERT(kSource, fpOutput != 0);
      // The row carries the current case's identifiers, which are the first member's, together
      // with the full member list.
      fpOutput->AddDuplicateIdGroup(fCaseIdValues, fDuplicIdVec[static_cast<std::size_t>(entry.fLocalGroup - 1)],
                                    entry.fShownGroup);
    }
  }
  // Unique and incomplete cases get 0; members of a group get its shown number.
  if (fSavedVars.fDuplicId >= 0) caseIter->SetColumnValue(fSavedVars.fDuplicId, entry.fShownGroup);
}

bool VDTProcAdapter::CheckEmptyCase() {
  const VDTValidSpecs& specs = *fpVDTValidSpecs;
  VORN_InputCaseIterator* caseIter = GetCaseIterator();
  const int32_t caseNumber = caseIter->GetCaseNumber();
  // The all-variables list is preferred, with the analysis list as the fallback.
  const std::vector<int>* caseVars =
      specs.GetAllVarList() != nullptr ? specs.GetAllVarList() : specs.GetAnalysVarList();
  // A run whose only variables are identifiers (or otherwise excluded) has nothing to test:
  // no case is empty then.
  bool empty = caseVars != nullptr && !caseVars->empty();
  if (empty) {
    for (int vornInd : *caseVars) {
      // Any value that is present makes the case non-empty and ends the scan.
      if (!IsMissingOrBlank(vornInd)) {
        empty = false;
        break;
      }
    }
  }
  if (empty) fSplit.RecordEmptyCase();
  if (empty && specs.GetReportEmpty() && fpOutput != nullptr) fpOutput->AddEmptyCaseRow(fCaseIdValues, caseNumber);
  // The saved variable gets 1 or 0 for every case.
  if (fSavedVars.fEmptyCase >= 0) caseIter->SetColumnValue(fSavedVars.fEmptyCase, empty ? 1.0 : 0.0);
  return empty;
}

void VDTProcAdapter::CountRuleViolations() {
  const VDTValidSpecs& specs = *fpVDTValidSpecs;
  VORN_InputCaseIterator* caseIter = GetCaseIterator();
  const int32_t caseNumber = caseIter->GetCaseNumber();
  const bool caseReport = specs.GetCaseReport();
  int32_t caseTotal = 0;
  // The per-case scratch is cleared, so the case report sees only this case's rules.
  std::fill(fCaseStandRules.begin(), fCaseStandRules.end(), nullptr);
  std::fill(fCaseRuleCounts.begin(), fCaseRuleCounts.end(), 0);

  if (const std::vector<VDTRuleSpecs>* linked = specs.GetStandRuleList()) {
    for (const VDTRuleSpecs& rule : *linked) {
      const UACaseValueReader& outcome = *fReaders[static_cast<std::size_t>(rule.GetOutcomeVarIndex())];
      // A violation needs a valid outcome of exactly 1.0; missing outcomes and every other value
      // are skipped.
      if (!outcome.IsValid() || !IsExactlyOne(outcome.GetNumber())) continue;
      const int position = fAnalysVarPos[static_cast<std::size_t>(rule.GetAnalysVarIndex())];
      // The linked rule's analysis variable must be in the analysis list.
      VDT_ASSERT(kSource, position >= 0);
      const int number = rule.GetRuleNumber();
      // Counted in the split-group counts by rule number and analysis position.
      fSplit.RecordStandViolation(number, position);
      ++caseTotal;
      if (caseReport && number >= 1 && number <= fMaxNStandRules) {
        fCaseStandRules[static_cast<std::size_t>(number - 1)] = fStandRules[static_cast<std::size_t>(number - 1)];
        // One standard rule can fire for several analysis variables, so its per-case count can
        // exceed 1.
        ++fCaseRuleCounts[static_cast<std::size_t>(number - 1)];
      }
    }
  }

  std::fill(fCaseCustRules.begin(), fCaseCustRules.end(), nullptr);
  if (const std::vector<VDTRuleSpecs>* custom = specs.GetCustRuleList()) {
    for (std::size_t k = 0; k < custom->size(); ++k) {
      const VDTRuleSpecs& rule = (*custom)[k];
      const UACaseValueReader& outcome = *fReaders[static_cast<std::size_t>(rule.GetOutcomeVarIndex())];
      if (!outcome.IsValid() || !IsExactlyOne(outcome.GetNumber())) continue;
      fSplit.RecordCustViolation(rule.GetRuleNumber());
      ++caseTotal;
      // Indexed by position k, matching how fCaseCustRules is sized.
      if (caseReport) fCaseCustRules[k] = &rule;
    }
  }

  // A case is reported when it has at least one violation, reaches fMinViolations and the case
  // limit allows it, where a limit of 0 means none. For example, with fMinViolations 3, a case
  // with 2 violations sends no row.
  if (caseReport && caseTotal >= 1 && caseTotal >= fMinViolations &&
      (fCaseLimit == 0 || fSplit.GetNReportedCases() <= fCaseLimit)) {
    if (fpOutput != nullptr) {
      fpOutput->AddCaseReportRow(fCaseStandRules, fCaseRuleCounts, fCaseCustRules, fCaseIdValues, caseNumber);
    }
    // Counted even when no output is set, so the limit still applies.
    fSplit.RecordReportedCase();
  }

  // The total is written for every case, 0 included.
  if (fSavedVars.fRuleViol >= 0) caseIter->SetColumnValue(fSavedVars.fRuleViol, caseTotal);
}

const std::vector<int>* VDTProcAdapter::VariablesRead() const {
  // Only the identifier pass names the variables it reads; the validation pass returns null.
  return fPass == VDTPass::kIdentifiers ? fpVDTValidSpecs->GetCaseIdVarList() : nullptr;
}

void VDTProcAdapter::PrepareNewSplit() {
  // The finished split group's groups are added before the counts reset, so MarkDuplicateId keeps
  // numbering onward.
  fNDuplicGroupsBefore += fSplit.GetNDuplicGroups();
  fSplit = fZeroCounts;
}
