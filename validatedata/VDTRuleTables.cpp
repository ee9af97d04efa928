// The rule tables written at the end of a split: Rule Descriptions, Variable Summary, Rule
// Summary and Cross-Variable Rules.
#include "validatedata/VDTOutput.h"

#include "host/data/CommonArea.h"
#include "host/output/BpComposite.h"
#include "host/output/BpVariable.h"
#include "validatedata/VDTAssert.h"
#include "validatedata/VDTOutputInternal.h"
#include "validatedata/VDTProcAdapter.h"

using vdt_internal::kOutputSource;

// Every label and fixed word in DescribeRule goes through this translation; rule values such as
// names and limits are shown as written.
std::string VDTOutput::Translate(const std::string& text) const { return fParserMessage.GetTranslatedText(text); }

// Works on a copy, so the rule's stored minimum, maximum or list item keeps its text; the variable
// validation specs must exist by the time tables are written.
std::string VDTOutput::NumericText(const std::string& text) const {
  const UAVarValidSpecs* var_specs = fpValidSpecs->GetVarValidSpecs();
  VDT_ASSERT(kOutputSource, var_specs != nullptr);
  std::string adjusted = text;
  var_specs->AdjustDecimalCharacter(adjusted);
  return adjusted;
}

// Runs when either summary is requested, since both show rules only by label, and when the table
// exists. The table gets nothing when no single-variable rule was violated, and only rules with at
// least one violation get a row.
void VDTOutput::WriteRuleDescriptions() {
  const VDTValidSpecs& specs = *fpValidSpecs;
  if (!(specs.GetSummaryByVariable() || specs.GetSummaryByRule()) || fpRuleDescTable == nullptr) return;
  VDT_ASSERT(kOutputSource, fpAdapter != nullptr);
  const VDTProcAdapter& adapter = *fpAdapter;
  if (adapter.GetNStandViolations() <= 0) return;

  // One column holds the description, with its dimension label hidden; rules run down the rows
  // with their label shown.
  std::unique_ptr<BpDimension> columns =
      fpRuleDescTable->Dimension(BpString("DescriptionColumn", false), BpGroup::kSortDefault);
  columns->Position(BpDimension::kColumns, BpDimension::kInner, /*hideLabel=*/true, false);
  BpCategory* description = columns->Category(BpString("Description", true));
  std::unique_ptr<BpDimension> rows = fpRuleDescTable->Dimension(BpString("Rule", true), BpGroup::kSortDefault);
  rows->Position(BpDimension::kRows, BpDimension::kInner, /*hideLabel=*/false, false);

  vdt_internal::VisitRulesByDomain(adapter.GetStandRules(), [&](std::size_t pos, const VDTRuleSpecs& rule) {
    // The visitor hands a 0-based position while violation totals are numbered from 1, hence pos +
    // 1. Each row added gets exactly one Description cell: the rule's own text, or else text built
    // from its properties.
    if (adapter.GetRuleViolationTotal(static_cast<int>(pos) + 1) <= 0) return;
    rows->Category(BpString(rule.GetLabel(), false));
    if (!rule.GetDescription().empty()) {
      description->Cell(BpString(rule.GetDescription(), false));
    } else {
      DescribeRule(*description, rule);
    }
  });
}

// The whole description becomes one composite cell. Every line adds exactly two items, a
// translated label and then its value, between the Sublist and EndSublist calls, so labels and
// values stay paired.
void VDTOutput::DescribeRule(BpCategory& category, const VDTRuleSpecs& rule) {
  // One "label: value" line per property.
  BpComposite text("[:^1\\: ^2\\n:$1\\: $2]1", false);
  text.Sublist();
  auto add_pair = [&](const char* label, const std::string& value) {
    text.Add(BpString(Translate(label), false));
    text.Add(BpString(value, false));
  };
  // add_word translates the value as well, since it is a fixed word; add_pair leaves the value as
  // given.
  auto add_word = [&](const char* label, const char* word) { add_pair(label, Translate(word)); };
  auto add_yes_no = [&](const char* label, bool flag) { add_word(label, flag ? "Yes" : "No"); };

  const int value_type = rule.GetValueType();
  const bool numeric = value_type == 1;
  const bool is_string = value_type == 2;
  // A value type other than 1, 2 or 3 gives no Type line; likewise a domain other than 1 or 2
  // gives no Domain line.
  switch (value_type) {
    case 1: add_word("Type", "Numeric"); break;
    case 2: add_word("Type", "String"); break;
    case 3: add_word("Type", "Date"); break;
    default: break;
  }
  const int domain = rule.GetDomainType();
  if (domain == 1) add_word("Domain", "Range");
  if (domain == 2) add_word("Domain", "List");

  // The user-missing flag is always listed. String rules list the blank flag, and every other
  // value type, including none, lists the system-missing flag.
  add_yes_no("Flag user-missing values", rule.GetFlagUserMissing());
  if (is_string) {
    add_yes_no("Flag blank values", rule.GetFlagBlank());
  } else {
    add_yes_no("Flag system-missing values", rule.GetFlagSystemMissing());
  }

  // Range: an empty limit is left out, and numeric limits go through NumericText. The unlabeled
  // flag shows only when the rule named FlagUnlabeled, so an unset default never shows as No; the
  // noninteger flag works the same way, for numeric rules only.
  if (domain == 1) {
    if (!rule.GetMinimum().empty()) add_pair("Minimum", numeric ? NumericText(rule.GetMinimum()) : rule.GetMinimum());
    if (!rule.GetMaximum().empty()) add_pair("Maximum", numeric ? NumericText(rule.GetMaximum()) : rule.GetMaximum());
    if (rule.HasFlagUnlabeled()) add_yes_no("Flag unlabeled values within range", rule.GetFlagUnlabeled());
    if (numeric && rule.HasFlagNoninteger()) {
      add_yes_no("Flag noninteger values within range", rule.GetFlagNoninteger());
    }
  } else if (domain == 2) {
    // List: non-empty items are joined by the locale's list separator and a space. For example,
    // numeric items "1", "", "2.5" with separator ';' give "1; 2.5" when NumericText leaves them
    // unchanged. If every item is empty there is no List line.
    const std::string separator = std::string(1, pvGetCmnLoc()->fListSeparator) + " ";
    std::string joined;
    bool any = false;
    for (const std::string& value : rule.GetList()) {
      if (value.empty()) continue;
      if (any) joined += separator;
      joined += numeric ? NumericText(value) : value;
      any = true;
    }
    if (any) add_pair("List", joined);
    if (is_string) add_yes_no("Case sensitive", rule.GetCaseSensitive());
  }

  if (!rule.GetRuleName().empty()) add_pair("Rule", rule.GetRuleName());
  if (!rule.GetOutcomeVarName().empty()) add_pair("Outcome variable", rule.GetOutcomeVarName().str());

  // Closes the sublist and finishes the composite before it becomes the category's single cell.
  text.EndSublist();
  text.Finish();
  category.Cell(text);
}

// Rules nest within each analysis variable, with one Number of Violations column; with no
// single-variable violations only the omitted note is issued. For example, counts [2, 0, 1] over
// three rules give rows for rules 1 and 3, showing 2 and 1, then Total 3.
void VDTOutput::WriteVariableSummary() {
  const VDTValidSpecs& specs = *fpValidSpecs;
  if (!specs.GetSummaryByVariable() || fpVarSummaryTable == nullptr) return;
  VDT_ASSERT(kOutputSource, fpAdapter != nullptr);
  const VDTProcAdapter& adapter = *fpAdapter;
  if (adapter.GetNStandViolations() <= 0) {
    IssueOmittedNote();
    return;
  }

  std::unique_ptr<BpDimension> rule_dim = fpVarSummaryTable->Dimension(BpString("Rule", true), BpGroup::kSortDefault);
  rule_dim->Position(BpDimension::kRows, BpDimension::kInner, /*hideLabel=*/false, false);
  std::unique_ptr<BpDimension> var_dim =
      fpVarSummaryTable->Dimension(BpString("Variable", true), BpGroup::kSortDefault);
  var_dim->Position(BpDimension::kRows, BpDimension::kOuter, /*hideLabel=*/true, false);
  std::unique_ptr<BpDimension> summary_dim =
      fpVarSummaryTable->Dimension(BpString("Summary", true), BpGroup::kSortDefault);
  summary_dim->Position(BpDimension::kColumns, BpDimension::kInner, /*hideLabel=*/true, false);
  BpCategory* violations = summary_dim->Category(BpString("Number of Violations", true));

  const std::vector<int>* analysis_vars = specs.GetAnalysVarList();
  if (analysis_vars == nullptr) return;
  const std::vector<const VDTRuleSpecs*>& rules = adapter.GetStandRules();
  std::vector<int32_t> counts;
  for (std::size_t pos = 0; pos < analysis_vars->size(); ++pos) {
    var_dim->Category(BpVariable(Variable((*analysis_vars)[pos]), BpCellText::kShowName));
    BpGroup* rule_group = rule_dim->Group(BpString("Rule", false), false, BpGroup::kSortDefault);
    // counts receives one entry per single-variable rule, index 0 for rule 1, and sum is the
    // variable's stored total; a variable with no violations gets no rule rows or Total.
    const int32_t sum = adapter.GetVarViolationCounts(static_cast<int>(pos), counts);
    if (sum <= 0) continue;
    vdt_internal::VisitRulesByDomain(rules, [&](std::size_t rule_pos, const VDTRuleSpecs& rule) {
      // counts is indexed by the same 0-based position the visitor hands over.
      if (rule_pos >= counts.size() || counts[rule_pos] <= 0) return;
      rule_group->Category(BpString(rule.GetLabel(), false));
      violations->Cell(BpNumber(counts[rule_pos], BpProcedure::Count));
    });
    // The Total row shows the stored variable total rather than a sum of the rows added here.
    rule_dim->Category(BpString("Total", true));
    violations->Cell(BpNumber(sum, BpProcedure::Count));
  }
}

// Mirrors the variable summary, with variables nested within each rule. Here the Total is summed
// from the cells added, not read from a stored total.
void VDTOutput::WriteRuleSummary() {
  const VDTValidSpecs& specs = *fpValidSpecs;
  if (!specs.GetSummaryByRule() || fpRuleSummaryTable == nullptr) return;
  VDT_ASSERT(kOutputSource, fpAdapter != nullptr);
  const VDTProcAdapter& adapter = *fpAdapter;
  if (adapter.GetNStandViolations() <= 0) {
    IssueOmittedNote();
    return;
  }

  std::unique_ptr<BpDimension> var_dim =
      fpRuleSummaryTable->Dimension(BpString("Variable", true), BpGroup::kSortDefault);
  var_dim->Position(BpDimension::kRows, BpDimension::kInner, /*hideLabel=*/true, false);
  std::unique_ptr<BpDimension> rule_dim = fpRuleSummaryTable->Dimension(BpString("Rule", true), BpGroup::kSortDefault);
  rule_dim->Position(BpDimension::kRows, BpDimension::kOuter, /*hideLabel=*/false, false);
  std::unique_ptr<BpDimension> summary_dim =
      fpRuleSummaryTable->Dimension(BpString("Summary", true), BpGroup::kSortDefault);
  summary_dim->Position(BpDimension::kColumns, BpDimension::kInner, /*hideLabel=*/true, false);
  BpCategory* violations = summary_dim->Category(BpString("Number of Violations", true));

  const std::vector<int>* analysis_vars = specs.GetAnalysVarList();
  // With no analysis variable list the count is 0, so a violated rule gets its row but no variable
  // rows or Total.
  const std::size_t n_analysis_vars = analysis_vars != nullptr ? analysis_vars->size() : 0;
  vdt_internal::VisitRulesByDomain(adapter.GetStandRules(), [&](std::size_t pos, const VDTRuleSpecs& rule) {
    const int rule_number = static_cast<int>(pos) + 1;
    if (adapter.GetRuleViolationTotal(rule_number) <= 0) return;
    rule_dim->Category(BpString(rule.GetLabel(), false));
    BpGroup* var_group = var_dim->Group(BpString("Variable", false), false, BpGroup::kSortDefault);
    int32_t sum = 0;
    for (std::size_t var_pos = 0; var_pos < n_analysis_vars; ++var_pos) {
      const int32_t count = adapter.GetViolationCount(rule_number, static_cast<int>(var_pos));
      if (count <= 0) continue;
      var_group->Category(BpVariable(Variable((*analysis_vars)[var_pos]), BpCellText::kShowName));
      violations->Cell(BpNumber(count, BpProcedure::Count));
      sum += count;
    }
    // Total only when at least one variable row was added.
    if (sum > 0) {
      var_dim->Category(BpString("Total", true));
      violations->Cell(BpNumber(sum, BpProcedure::Count));
    }
  });
}

// One row per custom rule violated at least once, in list order, with its count and expression. A
// rule's count is looked up by its own rule number, not by its position in the list, and with no
// custom violations only the omitted note is issued.
void VDTOutput::WriteCrossVariableRules() {
  const std::vector<VDTRuleSpecs>* cust_rules = fpValidSpecs->GetCustRuleList();
  if (cust_rules == nullptr || fpCrossVarTable == nullptr) return;
  VDT_ASSERT(kOutputSource, fpAdapter != nullptr);
  const VDTProcAdapter& adapter = *fpAdapter;
  if (adapter.GetNCustViolations() <= 0) {
    IssueOmittedNote();
    return;
  }

  std::unique_ptr<BpDimension> summary_dim =
      fpCrossVarTable->Dimension(BpString("Summary", true), BpGroup::kSortDefault);
  summary_dim->Position(BpDimension::kColumns, BpDimension::kInner, /*hideLabel=*/true, false);
  BpCategory* violations = summary_dim->Category(BpString("Number of Violations", true));
  BpCategory* expression = summary_dim->Category(BpString("Rule Expression", true));
  std::unique_ptr<BpDimension> rule_dim = fpCrossVarTable->Dimension(BpString("Rule", true), BpGroup::kSortDefault);
  rule_dim->Position(BpDimension::kRows, BpDimension::kInner, /*hideLabel=*/false, false);

  // Each row gets exactly two cells, the count and then the expression, matching the order the
  // columns were created.
  for (const VDTRuleSpecs& rule : *cust_rules) {
    const int32_t count = adapter.GetCustRuleViolationCount(rule.GetRuleNumber());
    if (count <= 0) continue;
    rule_dim->Category(BpString(rule.GetLabel(), false));
    violations->Cell(BpNumber(count, BpProcedure::Count));
    expression->Cell(BpString(rule.GetExpression(), false));
  }
}
