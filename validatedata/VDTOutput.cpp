/*
 * Builds the procedure's pivot tables one split group at a time. CreateTables makes a shell for
 * each check the specifications enable, and the Add methods fill the RowTable members, whose
 * fNRows counts their rows. WriteSplitTables writes the variable and rule tables. WriteSplitNotes
 * then adds the summary findings, warns about row tables left empty and releases every shell.
 * fNoteAllowed is set in WriteSplitTables and cleared after the first omitted-output warning,
 * keeping that warning to one per split, so WriteSplitTables must run before WriteSplitNotes.
 */
#include "validatedata/VDTOutput.h"

#include <utility>

#include "host/output/BpComposite.h"
#include "host/output/BpDataValue.h"
#include "host/output/BpError.h"
#include "host/output/BpVariable.h"
#include "validatedata/VDTAssert.h"
#include "validatedata/VDTFactory.h"
#include "validatedata/VDTOutputInternal.h"
#include "validatedata/VDTProcAdapter.h"

using vdt_internal::kOutputSource;

// None of the four pointers is owned; they are asserted non-null because the methods dereference
// them without further checks.
VDTOutput::VDTOutput(const VDTValidSpecs* specs, VDTFactory* factory, ProcedureDataSource* dataSource,
                     BpProcedure* procedure)
    : fpValidSpecs(specs), fpFactory(factory), fpDataSource(dataSource), fpProcedure(procedure) {
  VDT_ASSERT(kOutputSource, specs != nullptr);
  VDT_ASSERT(kOutputSource, factory != nullptr);
  VDT_ASSERT(kOutputSource, dataSource != nullptr);
  VDT_ASSERT(kOutputSource, procedure != nullptr);
}

VDTOutput::~VDTOutput() = default;

bool VDTOutput::HasSplitFiles() const { return fpDataSource->GetNSplitFileVars() > 0; }

VORN_Variable VDTOutput::Variable(int vornIndex) const { return fpDataSource->GetVariable(vornIndex); }

// Which tables exist after this call depends only on the specifications; a table not made stays
// null and is skipped by the notes and summary.
void VDTOutput::CreateTables() {
  // Shells left over from a split that was never written must not receive this split's rows.
  ReleaseTables();
  const VDTValidSpecs& specs = *fpValidSpecs;

  // Both variable-check tables come and go together with the variable checks setting.
  if (specs.GetVarChecks()) {
    fpVarChecksTable = fpProcedure->PivotTable(BpString("Variable Checks", true), "VariableChecks", true);
    fpVarChecksTable->Caption(BpString("Each variable is reported with every check it fails.", true));
    fpVarChecksTable->MinDataColumnWidth(150);
    fpVarFiguresTable = fpProcedure->PivotTable(BpString("Variable Check Figures", true), "VariableCheckFigures", true);
    fpVarFiguresTable->Caption(
        BpString("The figure each failed check measured, next to the threshold it crossed.", true));
  }

  // The identifier tables are made under this heading; the heading is made even when neither
  // identifier check is on.
  std::unique_ptr<BpHeading> id_heading = fpProcedure->Heading(BpString("Identifier Checks", true));
  if (specs.GetIncompleteIdCheck()) {
    fIncompleteId =
        MakeRowTable(id_heading->PivotTable(BpString("Incomplete Identifiers", true), "IncompleteIdentifiers", true),
                     {"Case", /*fHideLabel=*/false}, {"Identifier", /*fHideLabel=*/false});
  }
  if (specs.GetDuplicIdCheck()) {
    fDuplicId =
        MakeRowTable(id_heading->PivotTable(BpString("Duplicate Identifiers", true), "DuplicateIdentifiers", true),
                     {"Duplicate Identifiers Group", /*fHideLabel=*/false}, {"Identifier", /*fHideLabel=*/true});
  }

  if (specs.GetReportEmpty()) {
    fCaseCheck =
        MakeRowTable(fpProcedure->PivotTable(BpString("Case Checks", true), "CaseChecks", true),
                     {"Number", /*fHideLabel=*/true, /*fHostOption=*/true}, {"Information", /*fHideLabel=*/true});
    // The caption follows the scope setting: all variables or only the analysis variables.
    fCaseCheck.fpTable->Caption(BpString(specs.GetScopeAllVars()
                                             ? "Cases with all variables with exceptions missing or blank..."
                                             : "Cases with analysis variables missing or blank...",
                                         true));
  }

  std::unique_ptr<BpHeading> rule_heading = fpProcedure->Heading(BpString("Single-Variable Rules", true));
  // Rule descriptions serve both summaries, so either one makes the table.
  if (specs.GetSummaryByVariable() || specs.GetSummaryByRule()) {
    fpRuleDescTable = rule_heading->PivotTable(BpString("Rule Descriptions", true), "RuleDescriptions", true);
    fpRuleDescTable->Caption(BpString("Rules violated at least once are displayed.", true));
    fpRuleDescTable->MinDataColumnWidth(151);
  }
  if (specs.GetSummaryByVariable()) {
    fpVarSummaryTable = rule_heading->PivotTable(BpString("Variable Summary", true), "VariableSummary", true);
  }
  if (specs.GetSummaryByRule()) {
    fpRuleSummaryTable = rule_heading->PivotTable(BpString("Rule Summary", true), "RuleSummary", true);
  }

  if (specs.GetCustRuleList() != nullptr) {
    fpCrossVarTable = fpProcedure->PivotTable(BpString("Cross-Variable Rules", true), "CrossVariableRules", true);
    fpCrossVarTable->MinDataColumnWidth(200);
  }

  // Without any rule the report could hold no row, so it is not made.
  if (specs.GetCaseReport() && (specs.GetNStandRules() > 0 || specs.GetNCustRules() > 0)) {
    fCaseReport = MakeRowTable(fpProcedure->PivotTable(BpString("Case Report", true), "CaseReport", true),
                               {"Case", /*fHideLabel=*/false}, {"Information", /*fHideLabel=*/true});
    fCaseReport.fpTable->MinDataColumnWidth(120);
  }
}

// The row dimension goes to the inner rows and the column dimension to the inner columns; the
// returned RowTable owns the table and holds both dimensions.
VDTOutput::RowTable VDTOutput::MakeRowTable(std::unique_ptr<BpPivotTable> table, const RowTableDimension& rows,
                                            const RowTableDimension& columns) {
  RowTable made;
  made.fpTable = std::move(table);
  made.fpRows = made.fpTable->Dimension(BpString(rows.fLabel, true), BpGroup::kSortDefault);
  made.fpRows->Position(BpDimension::kRows, BpDimension::kInner, rows.fHideLabel, rows.fHostOption);
  made.fpCols = made.fpTable->Dimension(BpString(columns.fLabel, true), BpGroup::kSortDefault);
  made.fpCols->Position(BpDimension::kColumns, BpDimension::kInner, columns.fHideLabel, columns.fHostOption);
  return made;
}

void VDTOutput::WriteSplitTables() {
  // When only rule output was asked for and the data hold no rule, the command has already
  // warned once; a note per split would only repeat it.
  fNoteAllowed = !fpValidSpecs->NoRuleTablesDisplayed();

  WriteVariableChecks();
  WriteRuleDescriptions();
  WriteVariableSummary();
  WriteRuleSummary();
  WriteCrossVariableRules();
}

// Example: with the incomplete-identifier and case-check tables both empty, only the first call
// warns, since the flag is cleared after it.
void VDTOutput::IssueOmittedNote() {
  if (!fNoteAllowed) return;
  if (HasSplitFiles()) {
    BpComposite text("Split [%1 = %2:,^1 = ^2:]1 output not displayed ...", true);
    text.Sublist();
    text.SplitList();
    text.EndSublist();
    text.Finish();
    BpError(text, BpError::kShowInOutput, BpError::kWarning);
  } else {
    BpError(BpString("Some output not displayed ...", true), BpError::kShowInOutput, BpError::kWarning);
  }
  fNoteAllowed = false;
}

void VDTOutput::AddSplitSummary() {
  // Findings are added only for tables that were made; with no adapter the rule findings are left
  // out.
  if (fIncompleteId.fpTable) {
    fpProcedure->AddSummaryFindings("incompleteIdentifiers", BpString("Incomplete Identifiers", true), "cases",
                                    fIncompleteId.fNRows);
  }
  if (fDuplicId.fpTable) {
    fpProcedure->AddSummaryFindings("duplicateIdentifiers", BpString("Duplicate Identifiers", true), "groups",
                                    fDuplicId.fNRows, fNDuplicIdCases);
  }
  if (fCaseCheck.fpTable) {
    fpProcedure->AddSummaryFindings("emptyCases", BpString("Empty Cases", true), "cases", fCaseCheck.fNRows);
  }
  if (fpAdapter == nullptr) return;
  const VDTProcAdapter& adapter = *fpAdapter;
  // Rule totals are looked up with the 0-based visiting position plus one, so position 0 asks for
  // total 1; cross-variable counts go by rule number.
  vdt_internal::VisitRulesByDomain(adapter.GetStandRules(), [&](std::size_t pos, const VDTRuleSpecs& rule) {
    fpProcedure->AddSummaryFindings("singleVariableRule", BpString(rule.GetLabel(), false), "violations",
                                    adapter.GetRuleViolationTotal(static_cast<int>(pos) + 1));
  });
  if (const std::vector<VDTRuleSpecs>* cust_rules = fpValidSpecs->GetCustRuleList()) {
    for (const VDTRuleSpecs& rule : *cust_rules) {
      fpProcedure->AddSummaryFindings("crossVariableRule", BpString(rule.GetLabel(), false), "violations",
                                      adapter.GetCustRuleViolationCount(rule.GetRuleNumber()));
    }
  }
}

void VDTOutput::WriteSplitNotes() {
  AddSplitSummary();
  // Each empty row table asks for the omitted-output note, which appears at most once per split.
  if (fIncompleteId.fpTable && fIncompleteId.fNRows == 0) IssueOmittedNote();
  if (fDuplicId.fpTable && fDuplicId.fNRows == 0) IssueOmittedNote();
  if (fCaseCheck.fpTable && fCaseCheck.fNRows == 0) IssueOmittedNote();

  if (fCaseReport.fpTable && fCaseReport.fNRows == 0) {
    const int32_t min_violations = fpValidSpecs->GetMinViolations();
    // With a minimum above 1 the warning names the minimum; otherwise the general omitted-output
    // note is used.
    if (min_violations > 1) {
      // Tells why the report is empty, so it is issued whatever other note came before.
      if (HasSplitFiles()) {
        BpComposite text("Split [%1 = %2:,^1 = ^2:]1 violations less ^2 ...", true);
        text.Sublist();
        text.SplitList();
        text.EndSublist();
        text.Add(BpNumber(min_violations, BpProcedure::Count));
        text.Finish();
        BpError(text, BpError::kShowInOutput, BpError::kWarning);
      } else {
        BpComposite text("Case Report not displayed violations less than ^1 ...", true);
        text.Add(BpNumber(min_violations, BpProcedure::Count));
        text.Finish();
        BpError(text, BpError::kShowInOutput, BpError::kWarning);
      }
    } else {
      IssueOmittedNote();
    }
  }

  // Released here so the next split's CreateTables starts from no shells and a zero duplicate-case
  // total.
  ReleaseTables();
}

void VDTOutput::ReleaseTables() {
  fpVarChecksTable.reset();
  fpVarFiguresTable.reset();
  fpRuleDescTable.reset();
  fpVarSummaryTable.reset();
  fpRuleSummaryTable.reset();
  fpCrossVarTable.reset();

  fIncompleteId.Release();
  fDuplicId.Release();
  // The duplicate-case total is per split, so it is cleared with the duplicate table.
  fNDuplicIdCases = 0;
  fCaseCheck.Release();
  fCaseReport.Release();
}

void VDTOutput::AddSavedVariableNotes() {
  // Names and labels are parallel arrays of four, one pair per saved variable; a variable that was
  // not made has an empty name and gets no note.
  const VornVarName names[] = {fpFactory->GetEmptyCaseVarName(), fpFactory->GetIncompleteIdVarName(),
                               fpFactory->GetDuplicIdVarName(), fpFactory->GetRuleViolVarName()};
  const char* const labels[] = {"Empty Case Indicator", "Incomplete Identifiers Indicator", "DuplicateId Group ...",
                                "Total Count of Validation Rule Violations"};
  for (std::size_t k = 0; k < 4; ++k) {
    if (names[k].empty()) continue;
    fpProcedure->AddNotes(BpProcedure::kNoteAddedVariable, BpString(names[k].str(), false), BpString(labels[k], true));
  }
}

void VDTOutput::AddIdentifierCells(BpGroup& parent, const CaseIdValues& idValues) {
  const std::vector<int>* id_vars = fpValidSpecs->GetCaseIdVarList();
  if (id_vars == nullptr) return;
  // idValues is parallel to the identifier variable list: entry i belongs to variable i.
  VDT_ASSERT(kOutputSource, idValues.size() == id_vars->size());
  for (std::size_t i = 0; i < id_vars->size(); ++i) {
    const VORN_Variable variable = Variable((*id_vars)[i]);
    BpCategory* category = parent.Category(BpVariable(variable, BpCellText::kShowName));
    // A null reader gives no data value: type 0 variables get the system-missing cell, others a
    // single space.
    if (const UACaseValueReader* value = idValues[i]) {
      category->Cell(BpDataValue(variable, *value, BpCellText::kShowName));
    } else if (variable.GetType() == 0) {
      category->Cell(BpNumber(vdt_internal::kSysMissingCell, BpProcedure::GeneralStat));
    } else {
      category->Cell(BpString(" ", false));
    }
  }
}
