#pragma once
// The output coordinator: the table shells of each split group, their rows as the pass finds
// them, the summary tables at the end of the split, the notes for tables that stayed empty, and
// the notes on saved variables.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/data/ProcedureDataSource.h"
#include "host/data/UACaseValueReader.h"
#include "host/output/BpPivotTable.h"
#include "host/output/BpProcedure.h"
#include "host/syntax/ParserMessage.h"
#include "validatedata/VDTRuleSpecs.h"
#include "validatedata/VDTValidSpecs.h"

class VDTFactory;
class VDTProcAdapter;

class VDTOutput {
 public:
  using CaseIdValues = std::vector<const UACaseValueReader*>;  // null where no value is held

  VDTOutput(const VDTValidSpecs* specs, VDTFactory* factory, ProcedureDataSource* dataSource, BpProcedure* procedure);
  ~VDTOutput();

  void SetAdapter(VDTProcAdapter* adapter) { fpAdapter = adapter; }

  void CreateTables();
  void AddIncompleteIdRow(const CaseIdValues& idValues, int32_t caseNumber);
  void AddDuplicateIdGroup(const CaseIdValues& idValues, const std::vector<int32_t>& caseNumbers, int32_t groupNumber);
  void AddEmptyCaseRow(const CaseIdValues& idValues, int32_t caseNumber);
  void AddCaseReportRow(const std::vector<const VDTRuleSpecs*>& standRules, const std::vector<int32_t>& counts,
                        const std::vector<const VDTRuleSpecs*>& custRules, const CaseIdValues& idValues,
                        int32_t caseNumber);

  void WriteSplitTables();
  void WriteSplitNotes();
  void ReleaseTables();
  void AddSavedVariableNotes();

 private:
  struct RowTable {
    std::unique_ptr<BpPivotTable> fpTable;
    std::unique_ptr<BpDimension> fpRows;
    std::unique_ptr<BpDimension> fpCols;
    int32_t fNRows = 0;

    void Release() {
      fpRows.reset();
      fpCols.reset();
      fpTable.reset();
      fNRows = 0;
    }
  };
  // One dimension of a row table: its label, whether the label is hidden, and the host's last
  // Position argument.
  struct RowTableDimension {
    const char* fLabel;
    bool fHideLabel;
    bool fHostOption = false;
  };
  // The table with its case or group rows and its columns.
  static RowTable MakeRowTable(std::unique_ptr<BpPivotTable> table, const RowTableDimension& rows,
                               const RowTableDimension& columns);

  void IssueOmittedNote();
  // The split's findings of the identifier, case and rule checks, for the command's summary.
  void AddSplitSummary();
  void AddIdentifierCells(BpGroup& parent, const CaseIdValues& idValues);
  void WriteVariableChecks();
  void WriteRuleDescriptions();
  void DescribeRule(BpCategory& category, const VDTRuleSpecs& rule);
  void WriteVariableSummary();
  void WriteRuleSummary();
  void WriteCrossVariableRules();
  bool HasSplitFiles() const;
  // The translated text of a fixed English word or label of a composed rule description.
  std::string Translate(const std::string& text) const;
  // A numeric text of a rule with the locale's decimal character.
  std::string NumericText(const std::string& text) const;
  VORN_Variable Variable(int vornIndex) const;

  const VDTValidSpecs* fpValidSpecs;
  VDTFactory* fpFactory;
  VDTProcAdapter* fpAdapter = nullptr;
  ProcedureDataSource* fpDataSource;
  BpProcedure* fpProcedure;

  std::unique_ptr<BpPivotTable> fpVarChecksTable;
  std::unique_ptr<BpPivotTable> fpVarFiguresTable;
  std::unique_ptr<BpPivotTable> fpRuleDescTable;
  std::unique_ptr<BpPivotTable> fpVarSummaryTable;
  std::unique_ptr<BpPivotTable> fpRuleSummaryTable;
  std::unique_ptr<BpPivotTable> fpCrossVarTable;

  // The tables of one row per case or group: their shells, made per split group, and the rows
  // written in the split so far.
  RowTable fIncompleteId;
  RowTable fDuplicId;
  int64_t fNDuplicIdCases = 0;  // cases in the split's duplicate groups
  RowTable fCaseCheck;
  RowTable fCaseReport;

  bool fNoteAllowed = true;
  ParserMessage fParserMessage{"VALIDATEDATA", "ValidateData"};
};
