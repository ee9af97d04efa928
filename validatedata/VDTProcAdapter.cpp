#include "validatedata/VDTProcAdapter.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "validatedata/VDTAssert.h"
#include "validatedata/VDTOutput.h"

namespace {

constexpr const char* kSource = "VDTProcAdapter";

// A violation is an outcome of exactly 1.0; 0.9999999999999999 or 1 + ulp are not.
bool IsExactlyOne(double value) { return std::bit_cast<uint64_t>(value) == std::bit_cast<uint64_t>(1.0); }

bool IsAllBlanks(const char* chars, int width) {
  for (int k = 0; k < width; ++k) {
    if (chars[k] != ' ') return false;
  }
  return true;
}

}  // namespace

VDTProcAdapter::VDTProcAdapter(const VDTValidSpecs* specs, ProcedureDataSource& dataSource, ObsVecMap* duplicIdMap,
                               DuplicGroups& duplicIdVec, int emptyCaseVar, int incompleteIdVar, int duplicIdVar,
                               int ruleViolVar)
    : UAInputAdapter(specs->GetVarValidSpecs(), dataSource),
      fpVDTValidSpecs(specs),
      fDuplicIdVec(duplicIdVec),
      fpDuplicIdMap(duplicIdMap),
      fEmptyCaseVar(emptyCaseVar),
      fIncompleteIdVar(incompleteIdVar),
      fDuplicIdVar(duplicIdVar),
      fRuleViolVar(ruleViolVar) {
  ConstructCommon(specs);
  if (fpDuplicIdMap != nullptr) {
    VDT_ASSERT(kSource, fpVDTValidSpecs->GetDuplicIdCheck() || fDuplicIdVar >= 0);
    fPass = 1;
  }

  const int nColumns = dataSource.ColumnCount();
  fAnalysVarPos.assign(static_cast<std::size_t>(nColumns), -1);
  if (const std::vector<int>* analysis = specs->GetAnalysVarList()) {
    for (std::size_t pos = 0; pos < analysis->size(); ++pos) {
      fAnalysVarPos[static_cast<std::size_t>((*analysis)[pos])] = static_cast<int>(pos);
    }
  }

  fMaxNStandRules = static_cast<int>(dataSource.GetAttributes().Values("$VD.SRule").size());
  const auto nStand = static_cast<std::size_t>(fMaxNStandRules);
  fStandCounts.assign(static_cast<std::size_t>(fNAnalysVars) * nStand, 0);
  fVarTotals.assign(static_cast<std::size_t>(fNAnalysVars), 0);
  fRuleTotals.assign(nStand, 0);
  fStandRules.assign(nStand, nullptr);
  if (const std::vector<VDTRuleSpecs>* all = specs->GetAllStandRuleList()) {
    for (const VDTRuleSpecs& rule : *all) {
      const int standRuleInd = rule.GetRuleNumber();
      VDT_ASSERT(kSource, standRuleInd >= 1 && standRuleInd <= fMaxNStandRules);
      fStandRules[static_cast<std::size_t>(standRuleInd - 1)] = &rule;
    }
  }
  fCaseStandRules.assign(nStand, nullptr);
  fCaseRuleCounts.assign(nStand, 0);

  fMaxNCustRules = static_cast<int>(dataSource.GetAttributes().Values("$VD.CRule").size());
  fCustCounts.assign(static_cast<std::size_t>(fMaxNCustRules), 0);
  fCustRules.assign(static_cast<std::size_t>(fMaxNCustRules), nullptr);
  std::size_t nCustRules = 0;
  if (const std::vector<VDTRuleSpecs>* custom = specs->GetCustRuleList()) {
    for (const VDTRuleSpecs& rule : *custom) {
      const int custRuleInd = rule.GetRuleNumber();
      VDT_ASSERT(kSource, custRuleInd >= 1 && custRuleInd <= fMaxNCustRules);
      fCustRules[static_cast<std::size_t>(custRuleInd - 1)] = &rule;
    }
    nCustRules = custom->size();
  }
  fCaseCustRules.assign(nCustRules, nullptr);

  if (fpDuplicIdMap != nullptr) {
    fpKeySpec = &fpDuplicIdMap->GetKeySpec();
    fNCaseIdObs = fpDuplicIdMap->CellSize() - 3;
    VDT_ASSERT(kSource, fNCaseIdObs > 1);
    fKeyBuf.assign(static_cast<std::size_t>(fNCaseIdObs), 0.0);
  }
}

VDTProcAdapter::VDTProcAdapter(const VDTValidSpecs* specs, ProcedureDataSource& dataSource, ObsVecMap* duplicIdMap,
                               DuplicGroups& duplicIdVec)
    : UAInputAdapter(specs->GetVarValidSpecs(), dataSource),
      fpVDTValidSpecs(specs),
      fDuplicIdVec(duplicIdVec),
      fpDuplicIdMap(duplicIdMap) {
  ConstructCommon(specs);
  VDT_ASSERT(kSource, fNCaseIdVars > 0);
  VDT_ASSERT(kSource, fpDuplicIdMap != 0);
  VDT_ASSERT(kSource, fpVDTValidSpecs->GetDuplicIdCheck() || fpVDTValidSpecs->GetDuplicIdVarName().size() > 0);
  fpKeySpec = &fpDuplicIdMap->GetKeySpec();
  fNCaseIdObs = fpDuplicIdMap->CellSize() - 3;
  VDT_ASSERT(kSource, fNCaseIdObs > 1);
  fKeyBuf.assign(static_cast<std::size_t>(fNCaseIdObs), 0.0);
}

VDTProcAdapter::~VDTProcAdapter() = default;

void VDTProcAdapter::ConstructCommon(const VDTValidSpecs* specs) {
  fNAnalysVars = specs->GetNAnalysVars();
  fNCaseIdVars = specs->GetNCaseIdVars();
  fCaseIdValues.assign(static_cast<std::size_t>(fNCaseIdVars), nullptr);
  fMinViolations = specs->GetMinViolations();
  fCaseLimit = specs->GetCaseLimit();
  fNReportedCases = 0;

  ProcedureDataSource& dataSource = GetDataSource();
  const int nColumns = dataSource.ColumnCount();
  fReaders.reserve(static_cast<std::size_t>(nColumns));
  for (int column = 0; column < nColumns; ++column) {
    fReaders.push_back(std::make_unique<UACaseValueReader>(GetCaseIterator(), column, false));
  }
}

void VDTProcAdapter::SetOutput(VDTOutput* output) {
  VDT_ASSERT(kSource, output != 0);
  fpOutput = output;
}

bool VDTProcAdapter::IsMissingOrBlank(int vornInd) const {
  VDT_ASSERT(kSource, vornInd >= 0);
  const UACaseValueReader& reader = *fReaders[static_cast<std::size_t>(vornInd)];
  if (reader.GetWidth() == 0) return !reader.IsValid();
  return IsAllBlanks(reader.GetChars(), reader.GetWidth());
}

bool VDTProcAdapter::ProcessCase(int) {
  const VDTValidSpecs& specs = *fpVDTValidSpecs;
  const bool validationPass = fpDuplicIdMap == nullptr || fPass >= 1;

  if (validationPass && GetNCasesTaken() == 0 && fpOutput != nullptr) fpOutput->CreateTables();

  if (fNCaseIdVars > 0) {
    const std::vector<int>& idVars = *specs.GetCaseIdVarList();
    for (int i = 0; i < fNCaseIdVars; ++i) {
      const int vornInd = idVars[static_cast<std::size_t>(i)];
      fCaseIdValues[static_cast<std::size_t>(i)] =
          IsMissingOrBlank(vornInd) ? nullptr : fReaders[static_cast<std::size_t>(vornInd)].get();
    }
  }

  if (validationPass && (specs.GetReportEmpty() || !specs.GetEmptyCaseVarName().empty())) CheckEmptyCase();

  if (fPass == 1) {
    const bool incomplete = CheckIncompleteId();
    CheckDuplicateId(!incomplete);
  } else {
    const bool haveIds = fNCaseIdVars > 0;
    const bool duplicateStep = haveIds && (specs.GetDuplicIdCheck() || !specs.GetDuplicIdVarName().empty());
    const bool incompleteCheck =
        (haveIds && (specs.GetIncompleteIdCheck() || !specs.GetIncompleteIdVarName().empty())) || duplicateStep;
    bool incomplete = false;
    if (incompleteCheck) incomplete = CheckIncompleteId();
    if (duplicateStep) CheckDuplicateId(!incomplete);
  }

  if (validationPass && (specs.GetNStandRules() > 0 || specs.GetNCustRules() > 0) &&
      (specs.GetSummaryByVariable() || specs.GetSummaryByRule() || specs.GetCaseReport() ||
       !specs.GetRuleViolationVarName().empty())) {
    CountRuleViolations();
  }
  return true;
}

bool VDTProcAdapter::CheckIncompleteId() {
  VORN_InputCaseIterator* caseIter = GetCaseIterator();
  const int32_t caseNumber = caseIter->GetCaseNumber();
  bool incomplete = false;
  const std::vector<int>* idVars = fpVDTValidSpecs->GetCaseIdVarList();
  for (int i = 0; i < fNCaseIdVars && !incomplete; ++i) {
    incomplete = IsMissingOrBlank((*idVars)[static_cast<std::size_t>(i)]);
  }
  const bool validationPass = fpDuplicIdMap == nullptr || fPass >= 1;
  if (!validationPass) return incomplete;

  if (incomplete) {
    ++fNIncompleteIds;
    if (fpVDTValidSpecs->GetIncompleteIdCheck() && fpOutput != nullptr) {
      fpOutput->AddIncompleteIdRow(fCaseIdValues, caseNumber);
    }
  }
  if (fIncompleteIdVar >= 0) caseIter->SetColumnValue(fIncompleteIdVar, incomplete ? 1.0 : 0.0);
  return incomplete;
}

void VDTProcAdapter::BuildKey() {
  // Identifier cells as the readers hold them, then the split-group number, so that equal
  // identifiers in different split groups never meet.
  const std::vector<int>& idVars = *fpVDTValidSpecs->GetCaseIdVarList();
  auto* cells = reinterpret_cast<unsigned char*>(fKeyBuf.data());
  std::size_t offset = 0;
  for (int i = 0; i < fNCaseIdVars; ++i) {
    const UACaseValueReader& reader = *fReaders[static_cast<std::size_t>(idVars[static_cast<std::size_t>(i)])];
    const int width = (*fpKeySpec)[static_cast<std::size_t>(i)];
    const std::size_t bytes = static_cast<std::size_t>(ObsVecMap::KeyCells(width)) * sizeof(double);
    if (reader.GetWidth() == 0) {
      const double value = reader.GetNumber();
      std::memcpy(cells + offset, &value, sizeof(double));
    } else {
      std::memset(cells + offset, 0, bytes);
      std::memcpy(cells + offset, reader.GetChars(), static_cast<std::size_t>(reader.GetWidth()));
    }
    offset += bytes;
  }
  const double splitGroup = GetSplitGroupNumber();
  std::memcpy(cells + offset, &splitGroup, sizeof(double));
}

void VDTProcAdapter::CheckDuplicateId(bool complete) {
  VORN_InputCaseIterator* caseIter = GetCaseIterator();
  const int32_t globalCaseCount = caseIter->GetCaseNumber();
  double* pValueObs = nullptr;
  if (complete) {
    BuildKey();
    pValueObs = fpDuplicIdMap->Contains(fKeyBuf.data());
  }

  if (fPass == 0) {
    if (!complete) return;
    if (pValueObs == nullptr) {
      double* payload = fpDuplicIdMap->Insert(fKeyBuf.data());
      payload[0] = 0;
      payload[1] = globalCaseCount;
      payload[2] = 0;
      return;
    }
    const auto nDuplicGroups = static_cast<int32_t>(fDuplicIdVec.size());
    const auto origLocalGroupInd = static_cast<int32_t>(pValueObs[0]);
    const auto origCaseCount = static_cast<int32_t>(pValueObs[1]);
    VDT_ASSERT(kSource, origLocalGroupInd <= nDuplicGroups);
    VDT_ASSERT(kSource, origCaseCount < globalCaseCount);
    if (origLocalGroupInd > 0) {
      fDuplicIdVec[static_cast<std::size_t>(origLocalGroupInd - 1)].push_back(globalCaseCount);
    } else {
      fDuplicIdVec.push_back({origCaseCount, globalCaseCount});
      pValueObs[0] = static_cast<double>(fDuplicIdVec.size());
      ++fNDuplicGroups;
    }
    return;
  }

  int32_t groupId = 0;
  if (complete) {
    VDT_ASSERT(kSource, pValueObs != 0);
    groupId = static_cast<int32_t>(pValueObs[0]);
  }
  VDT_ASSERT(kSource, groupId <= static_cast<int32_t>(fDuplicIdVec.size()));
  int32_t globalGroupId = 0;
  if (groupId > 0) {
    const bool firstMember = static_cast<int32_t>(pValueObs[1]) == globalCaseCount;
    if (firstMember) {
      ++fNDuplicGroups;
      pValueObs[2] = fNDuplicGroupsBefore + fNDuplicGroups;
    }
    globalGroupId = static_cast<int32_t>(pValueObs[2]);
    VDT_ASSERT(kSource, globalGroupId > 0);
    if (firstMember && fpVDTValidSpecs->GetDuplicIdCheck()) {
      VDT_ASSERT(kSource, fpOutput != 0);
      fpOutput->AddDuplicateIdGroup(fCaseIdValues, fDuplicIdVec[static_cast<std::size_t>(groupId - 1)],
                                    globalGroupId);
    }
  }
  if (fDuplicIdVar >= 0) caseIter->SetColumnValue(fDuplicIdVar, globalGroupId);
}

bool VDTProcAdapter::CheckEmptyCase() {
  const VDTValidSpecs& specs = *fpVDTValidSpecs;
  VORN_InputCaseIterator* caseIter = GetCaseIterator();
  const int32_t caseNumber = caseIter->GetCaseNumber();
  const std::vector<int>* caseVars = specs.GetAllVarList() != nullptr ? specs.GetAllVarList()
                                                                        : specs.GetAnalysVarList();
  // A run whose only variables are identifiers (or otherwise excluded) has nothing to test:
  // no case is empty then.
  bool empty = caseVars != nullptr && !caseVars->empty();
  if (empty) {
    for (int vornInd : *caseVars) {
      if (!IsMissingOrBlank(vornInd)) {
        empty = false;
        break;
      }
    }
  }
  if (empty) {
    ++fNEmptyCases;
    if (specs.GetReportEmpty() && fpOutput != nullptr) fpOutput->AddEmptyCaseRow(fCaseIdValues, caseNumber);
  }
  if (fEmptyCaseVar >= 0) caseIter->SetColumnValue(fEmptyCaseVar, empty ? 1.0 : 0.0);
  return empty;
}

int32_t VDTProcAdapter::RecordViolation(int ruleNumber, int analysisPos) {
  if (ruleNumber < 1 || ruleNumber > fMaxNStandRules || analysisPos < 0 || analysisPos >= fNAnalysVars) return 0;
  const std::size_t cell = static_cast<std::size_t>(analysisPos) * static_cast<std::size_t>(fMaxNStandRules) +
                           static_cast<std::size_t>(ruleNumber - 1);
  ++fVarTotals[static_cast<std::size_t>(analysisPos)];
  ++fRuleTotals[static_cast<std::size_t>(ruleNumber - 1)];
  ++fNStandViolations;
  return ++fStandCounts[cell];
}

int32_t VDTProcAdapter::GetViolationCount(int ruleNumber, int analysisPos) const {
  if (ruleNumber < 1 || ruleNumber > fMaxNStandRules || analysisPos < 0 || analysisPos >= fNAnalysVars) return 0;
  return fStandCounts[static_cast<std::size_t>(analysisPos) * static_cast<std::size_t>(fMaxNStandRules) +
                      static_cast<std::size_t>(ruleNumber - 1)];
}

int32_t VDTProcAdapter::GetVarViolationCounts(int iVar, std::vector<int32_t>& counts) const {
  VDT_ASSERT(kSource, iVar >= 0 && iVar < fNAnalysVars);
  const auto first = fStandCounts.begin() + static_cast<std::ptrdiff_t>(iVar) * fMaxNStandRules;
  counts.assign(first, first + fMaxNStandRules);
  return fVarTotals[static_cast<std::size_t>(iVar)];
}

void VDTProcAdapter::CountRuleViolations() {
  const VDTValidSpecs& specs = *fpVDTValidSpecs;
  VORN_InputCaseIterator* caseIter = GetCaseIterator();
  const int32_t caseNumber = caseIter->GetCaseNumber();
  const bool caseReport = specs.GetCaseReport();
  int32_t caseTotal = 0;
  std::fill(fCaseStandRules.begin(), fCaseStandRules.end(), nullptr);
  std::fill(fCaseRuleCounts.begin(), fCaseRuleCounts.end(), 0);

  if (const std::vector<VDTRuleSpecs>* linked = specs.GetStandRuleList()) {
    for (const VDTRuleSpecs& rule : *linked) {
      const UACaseValueReader& outcome = *fReaders[static_cast<std::size_t>(rule.GetOutcomeVarIndex())];
      if (!outcome.IsValid() || !IsExactlyOne(outcome.GetNumber())) continue;
      const int position = fAnalysVarPos[static_cast<std::size_t>(rule.GetAnalysVarIndex())];
      VDT_ASSERT(kSource, position >= 0);
      const int number = rule.GetRuleNumber();
      RecordViolation(number, position);
      ++caseTotal;
      if (caseReport && number >= 1 && number <= fMaxNStandRules) {
        fCaseStandRules[static_cast<std::size_t>(number - 1)] = fStandRules[static_cast<std::size_t>(number - 1)];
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
      ++fCustCounts[static_cast<std::size_t>(rule.GetRuleNumber() - 1)];
      ++fNCustViolations;
      ++caseTotal;
      if (caseReport) fCaseCustRules[k] = &rule;
    }
  }

  if (caseReport && caseTotal >= 1 && caseTotal >= fMinViolations &&
      (fCaseLimit == 0 || fNReportedCases <= fCaseLimit)) {
    if (fpOutput != nullptr) {
      fpOutput->AddCaseReportRow(fCaseStandRules, fCaseRuleCounts, fCaseCustRules, fCaseIdValues, caseNumber);
    }
    ++fNReportedCases;
  }

  if (fRuleViolVar >= 0) caseIter->SetColumnValue(fRuleViolVar, caseTotal);
}

void VDTProcAdapter::PrepareNewSplit() {
  std::fill(fCaseStandRules.begin(), fCaseStandRules.end(), nullptr);
  std::fill(fCaseCustRules.begin(), fCaseCustRules.end(), nullptr);
  fNDuplicGroupsBefore += fNDuplicGroups;
  fNIncompleteIds = 0;
  fNDuplicGroups = 0;
  fNEmptyCases = 0;
  fNStandViolations = 0;
  fNCustViolations = 0;
  fNReportedCases = 0;
  std::fill(fStandCounts.begin(), fStandCounts.end(), 0);
  std::fill(fVarTotals.begin(), fVarTotals.end(), 0);
  std::fill(fRuleTotals.begin(), fRuleTotals.end(), 0);
  std::fill(fCustCounts.begin(), fCustCounts.end(), 0);
}
