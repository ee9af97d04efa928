#pragma once
// The run coordinator: owns everything one run makes (adapters, iterator, output coordinator,
// duplicate-identifier map, screening algorithm and results, saved variables) and orders the
// passes over the data.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "featureselection/FSScreeningFigures.h"
#include "featureselection/FSStatus.h"
#include "host/data/ObsVecMap.h"
#include "host/data/ProcedureDataSource.h"
#include "host/data/UAInpAdaptMsg.h"
#include "host/data/UAProcDataSourceIter.h"
#include "host/data/VornVarName.h"
#include "host/output/BpProcedure.h"
#include "host/syntax/ParserMessage.h"
#include "validatedata/VDTProcAdapter.h"
#include "validatedata/VDTValidSpecs.h"

class IFSAlgorithm;
class VDTOutput;

class VDTFactory {
 public:
  static constexpr unsigned kSaveVarsFailed = 2;
  static constexpr unsigned kReadFailed = 80000;
  static constexpr unsigned kNoCases = 80002;

  VDTFactory(const VDTValidSpecs* specs, ProcedureDataSource& dataSource, BpProcedure* procedure);
  ~VDTFactory();
  VDTFactory(const VDTFactory&) = delete;
  VDTFactory& operator=(const VDTFactory&) = delete;

  // Whether the run needs the duplicate-identifier pass before the validation pass.
  static bool NeedsDuplicIdPass(const VDTValidSpecs& specs);

  VDTOutput* GetOutput() const { return fpOutput.get(); }
  FSStatus GetStatus() const { return fStatus; }

  // Counts of the split group the current pass read last, until the next split group starts;
  // null when no pass was started. What a part of the data hands back per split group, to be
  // merged with the other parts' counts of the same split group (VDTSplitCounts::Merge).
  const VDTSplitCounts* GetSplitCounts() const { return fpAdapter ? &fpAdapter->GetSplitCounts() : nullptr; }

  bool NewSplit();
  bool ReadCases();
  bool PrepareValidationPass();
  bool ScreenSplit();

  // Screening results of the current split.
  const std::vector<int>& GetDeleteCatVornInds() const { return fDeleteCatVornInds; }
  const std::vector<int>& GetDeleteContVornInds() const { return fDeleteContVornInds; }
  const std::vector<std::vector<int32_t>>& GetDeleteCatReasons() const { return fDeleteCatReasons; }
  const std::vector<std::vector<int32_t>>& GetDeleteContReasons() const { return fDeleteContReasons; }
  // What the screening tests measured for each deleted variable, parallel to the lists above.
  const std::vector<FSScreeningFigures>& GetDeleteCatFigures() const { return fDeleteCatFigures; }
  const std::vector<FSScreeningFigures>& GetDeleteContFigures() const { return fDeleteContFigures; }

  // Names of the saved variables as made; empty when a variable was not made.
  VornVarName GetEmptyCaseVarName() const { return VarName(fSavedVars.fEmptyCase); }
  VornVarName GetIncompleteIdVarName() const { return VarName(fSavedVars.fIncompleteId); }
  VornVarName GetDuplicIdVarName() const { return VarName(fSavedVars.fDuplicId); }
  VornVarName GetRuleViolVarName() const { return VarName(fSavedVars.fRuleViol); }

 private:
  // Makes the adapter and the iterator of a pass and wires them to the output.
  void StartPass(VDTPass pass);
  bool MakeSavedVariables();
  int MakeOneVariable(const VornVarName& root, const std::string& keyword, const std::string& label, bool isCount,
                      const char* zeroLabel, const char* oneLabel);
  VornVarName VarName(int index) const;
  void ClearScreeningResults();

  const VDTValidSpecs* fpValidSpecs;
  UAVarValidSpecs* fpVarValidSpecs;
  ProcedureDataSource* fpDataSource;
  std::unique_ptr<VDTProcAdapter> fpAdapter;
  std::unique_ptr<VDTOutput> fpOutput;
  std::unique_ptr<ObsVecMap> fpDuplicIdMap;
  VDTProcAdapter::DuplicGroups fDuplicIdVec;
  UAInpAdaptMsg fMsg;
  std::unique_ptr<UAProcDataSourceIter> fpIter;
  std::unique_ptr<IFSAlgorithm> fpAlgorithm;
  std::vector<int32_t> fDeleteInds;
  std::vector<int> fDeleteCatVornInds;
  std::vector<int> fDeleteContVornInds;
  std::vector<std::vector<int32_t>> fDeleteReasons;
  std::vector<std::vector<int32_t>> fDeleteCatReasons;
  std::vector<std::vector<int32_t>> fDeleteContReasons;
  std::vector<FSScreeningFigures> fDeleteCatFigures;
  std::vector<FSScreeningFigures> fDeleteContFigures;
  VDTSavedVars fSavedVars;
  ParserMessage fParserMessage{"VALIDATEDATA", "ValidateData"};
  BpProcedure* fpProcedure;
  FSStatus fStatus;
};
