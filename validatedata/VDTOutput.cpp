#include "validatedata/VDTOutput.h"

#include "host/output/BpComposite.h"
#include "host/output/BpDataValue.h"
#include "host/output/BpError.h"
#include "host/output/BpVariable.h"
#include "validatedata/VDTAssert.h"
#include "validatedata/VDTFactory.h"
#include "validatedata/VDTOutputInternal.h"
#include "validatedata/VDTProcAdapter.h"

using vdt_internal::kOutputSource;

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

void VDTOutput::CreateTables() {
  // Shells left over from a split that was never written must not receive this split's rows.
  ReleaseTables();
  const VDTValidSpecs& specs = *fpValidSpecs;

  if (specs.GetVarChecks()) {
    fpVarChecksTable = fpProcedure->PivotTable(BpString("Variable Checks", true), "VariableChecks", true);
    fpVarChecksTable->Caption(BpString("Each variable is reported with every check it fails.", true));
    fpVarChecksTable->MinDataColumnWidth(150);
    fpVarFiguresTable =
        fpProcedure->PivotTable(BpString("Variable Check Figures", true), "VariableCheckFigures", true);
    fpVarFiguresTable->Caption(
        BpString("The figure each failed check measured, next to the threshold it crossed.", true));
  }

  std::unique_ptr<BpHeading> id_heading = fpProcedure->Heading(BpString("Identifier Checks", true));
  if (specs.GetIncompleteIdCheck()) {
    fpIncompleteIdTable = id_heading->PivotTable(BpString("Incomplete Identifiers", true), "IncompleteIdentifiers", true);
    fpIncompleteIdRows = fpIncompleteIdTable->Dimension(BpString("Case", true), BpGroup::kSortDefault);
    fpIncompleteIdRows->Position(BpDimension::kRows, BpDimension::kInner, /*hideLabel=*/false, false);
    fpIncompleteIdCols = fpIncompleteIdTable->Dimension(BpString("Identifier", true), BpGroup::kSortDefault);
    fpIncompleteIdCols->Position(BpDimension::kColumns, BpDimension::kInner, /*hideLabel=*/false, false);
  }
  if (specs.GetDuplicIdCheck()) {
    fpDuplicIdTable = id_heading->PivotTable(BpString("Duplicate Identifiers", true), "DuplicateIdentifiers", true);
    fpDuplicIdRows = fpDuplicIdTable->Dimension(BpString("Duplicate Identifiers Group", true), BpGroup::kSortDefault);
    fpDuplicIdRows->Position(BpDimension::kRows, BpDimension::kInner, /*hideLabel=*/false, false);
    fpDuplicIdCols = fpDuplicIdTable->Dimension(BpString("Identifier", true), BpGroup::kSortDefault);
    fpDuplicIdCols->Position(BpDimension::kColumns, BpDimension::kInner, /*hideLabel=*/true, false);
  }

  if (specs.GetReportEmpty()) {
    fpCaseCheckTable = fpProcedure->PivotTable(BpString("Case Checks", true), "CaseChecks", true);
    fpCaseCheckRows = fpCaseCheckTable->Dimension(BpString("Number", true), BpGroup::kSortDefault);
    fpCaseCheckRows->Position(BpDimension::kRows, BpDimension::kInner, /*hideLabel=*/true, true);
    fpCaseCheckCols = fpCaseCheckTable->Dimension(BpString("Information", true), BpGroup::kSortDefault);
    fpCaseCheckCols->Position(BpDimension::kColumns, BpDimension::kInner, /*hideLabel=*/true, false);
    fpCaseCheckTable->Caption(BpString(specs.GetScopeAllVars()
                                           ? "Cases with all variables with exceptions missing or blank..."
                                           : "Cases with analysis variables missing or blank...",
                                       true));
  }

  std::unique_ptr<BpHeading> rule_heading = fpProcedure->Heading(BpString("Single-Variable Rules", true));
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

  if (specs.GetCaseReport() && (specs.GetNStandRules() > 0 || specs.GetNCustRules() > 0)) {
    fpCaseReportTable = fpProcedure->PivotTable(BpString("Case Report", true), "CaseReport", true);
    fpCaseReportRows = fpCaseReportTable->Dimension(BpString("Case", true), BpGroup::kSortDefault);
    fpCaseReportRows->Position(BpDimension::kRows, BpDimension::kInner, /*hideLabel=*/false, false);
    fpCaseReportCols = fpCaseReportTable->Dimension(BpString("Information", true), BpGroup::kSortDefault);
    fpCaseReportCols->Position(BpDimension::kColumns, BpDimension::kInner, /*hideLabel=*/true, false);
    fpCaseReportTable->MinDataColumnWidth(120);
  }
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
  if (fpIncompleteIdTable) {
    fpProcedure->AddSummaryFindings("incompleteIdentifiers", BpString("Incomplete Identifiers", true), "cases",
                                    fNIncompleteIdRows);
  }
  if (fpDuplicIdTable) {
    fpProcedure->AddSummaryFindings("duplicateIdentifiers", BpString("Duplicate Identifiers", true), "groups",
                                    fNDuplicIdRows, fNDuplicIdCases);
  }
  if (fpCaseCheckTable) {
    fpProcedure->AddSummaryFindings("emptyCases", BpString("Empty Cases", true), "cases", fNCaseCheckRows);
  }
  if (fpAdapter == nullptr) return;
  const VDTProcAdapter& adapter = *fpAdapter;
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
  if (fpIncompleteIdTable && fNIncompleteIdRows == 0) IssueOmittedNote();
  if (fpDuplicIdTable && fNDuplicIdRows == 0) IssueOmittedNote();
  if (fpCaseCheckTable && fNCaseCheckRows == 0) IssueOmittedNote();

  if (fpCaseReportTable && fNCaseReportRows == 0) {
    const int32_t min_violations = fpValidSpecs->GetMinViolations();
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

  ReleaseTables();
}

void VDTOutput::ReleaseTables() {
  fpVarChecksTable.reset();
  fpVarFiguresTable.reset();
  fpRuleDescTable.reset();
  fpVarSummaryTable.reset();
  fpRuleSummaryTable.reset();
  fpCrossVarTable.reset();

  fpIncompleteIdRows.reset();
  fpIncompleteIdCols.reset();
  fpIncompleteIdTable.reset();
  fNIncompleteIdRows = 0;
  fpDuplicIdRows.reset();
  fpDuplicIdCols.reset();
  fpDuplicIdTable.reset();
  fNDuplicIdRows = 0;
  fNDuplicIdCases = 0;
  fpCaseCheckRows.reset();
  fpCaseCheckCols.reset();
  fpCaseCheckTable.reset();
  fNCaseCheckRows = 0;
  fpCaseReportRows.reset();
  fpCaseReportCols.reset();
  fpCaseReportTable.reset();
  fNCaseReportRows = 0;
}

void VDTOutput::AddSavedVariableNotes() {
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
  VDT_ASSERT(kOutputSource, idValues.size() == id_vars->size());
  for (std::size_t i = 0; i < id_vars->size(); ++i) {
    const VORN_Variable variable = Variable((*id_vars)[i]);
    BpCategory* category = parent.Category(BpVariable(variable, BpCellText::kShowName));
    if (const UACaseValueReader* value = idValues[i]) {
      category->Cell(BpDataValue(variable, *value, BpCellText::kShowName));
    } else if (variable.GetType() == 0) {
      category->Cell(BpNumber(vdt_internal::kSysMissingCell, BpProcedure::GeneralStat));
    } else {
      category->Cell(BpString(" ", false));
    }
  }
}
