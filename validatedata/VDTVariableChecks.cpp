// The Variable Checks table: the analysis variables that screening deleted, by measurement level
// and by the check they failed.
#include "validatedata/VDTOutput.h"

#include <string>

#include "featureselection/FSScreeningFigures.h"
#include "host/data/CommonArea.h"
#include "host/data/MCMissing.h"

#include "host/output/BpComposite.h"
#include "host/output/BpVariable.h"
#include "validatedata/VDTAssert.h"
#include "validatedata/VDTFactory.h"
#include "validatedata/VDTOutputInternal.h"

using vdt_internal::kOutputSource;

namespace {

// One row of the table: the deletion reason it collects and how its threshold is shown.
struct CheckRow {
  int fReason = 0;
  const char* fLabel = "";
  const char* fCheckName = "";   // the check without its threshold, in the figures table
  const char* fComparator = "";  // how a failing figure compares with the threshold
  double fThreshold = 0.0;
  const std::string* fpThresholdText = nullptr;  // as the user typed it; empty when not given
  BpNumberFormat fFormat = BpProcedure::Percent;
  bool fActive = false;  // a threshold that can fail no variable leaves its row without a cell
};

// Appends each deleted variable to the bucket of every row whose reason code it carries; the
// order within a bucket is the order of the deleted list.
void SortIntoBuckets(const std::vector<int>& vorn_inds, const std::vector<std::vector<int32_t>>& reasons,
                     const CheckRow (&rows)[3], std::vector<int> (&buckets)[3]) {
  VDT_ASSERT(kOutputSource, vorn_inds.size() == reasons.size());
  for (std::size_t k = 0; k < vorn_inds.size(); ++k) {
    for (int32_t reason : reasons[k]) {
      for (int b = 0; b < 3; ++b) {
        if (reason == rows[b].fReason) buckets[b].push_back(vorn_inds[k]);
      }
    }
  }
}

// The rows of both measurement levels, in table order.
void MakeCheckRows(const VDTValidSpecs& specs, CheckRow (&cat_rows)[3], CheckRow (&cont_rows)[3]) {
  const CheckRow missing{3,
                         "Cases Missing > ^1",
                         "Cases Missing",
                         "> ^1",
                         specs.GetPctMissing(),
                         &specs.GetPctMissingText(),
                         BpProcedure::Percent,
                         specs.GetPctMissing() < 100.0};
  cat_rows[0] = missing;
  cat_rows[1] = {4,
                 "Cases Constant > ^1",
                 "Cases Constant",
                 "> ^1",
                 specs.GetPctEqual(),
                 &specs.GetPctEqualText(),
                 BpProcedure::Percent,
                 specs.GetPctEqual() < 100.0};
  cat_rows[2] = {5,
                 "Categories Containing One Case > ^1",
                 "Categories Containing One Case",
                 "> ^1",
                 specs.GetPctUnequal(),
                 &specs.GetPctUnequalText(),
                 BpProcedure::Percent,
                 specs.GetPctUnequal() < 100.0};
  cont_rows[0] = missing;
  cont_rows[1] = {6,
                  "Standard Deviation < ^1",
                  "Standard Deviation",
                  "< ^1",
                  specs.GetStdDev(),
                  &specs.GetStdDevText(),
                  BpProcedure::Coefficient,
                  specs.GetStdDev() > 0.0};
  cont_rows[2] = {7,
                  "Coefficient Of Variation < ^1",
                  "Coefficient Of Variation",
                  "< ^1",
                  specs.GetCV(),
                  &specs.GetCVText(),
                  BpProcedure::Coefficient,
                  specs.GetCV() != 0.0};
}

// The threshold as the user typed it, with the unit a default threshold shows ("40" -> "40%"),
// else the threshold as a formatted number.
BpCellText ThresholdText(const CheckRow& row) {
  if (row.fpThresholdText->empty()) return BpNumber(row.fThreshold, row.fFormat);
  if (row.fFormat == BpProcedure::Percent) return BpString(*row.fpThresholdText + "%", false);
  return BpString(*row.fpThresholdText, false);
}

// The figure the row's test compared with its threshold, in the threshold's unit.
BpCellText MeasuredFigure(const CheckRow& row, const FSScreeningFigures& measured) {
  double value = MCMV::gMissingValue;
  switch (row.fReason) {
    case 3: value = measured.fMissingFraction; break;
    case 4: value = measured.fLargestCategoryFraction; break;
    case 5: value = measured.fCategoriesPerValidCase; break;
    case 6: value = measured.fStandardDeviation; break;
    case 7: value = measured.fCoefficientOfVariation; break;
    default: break;
  }
  if (row.fFormat == BpProcedure::Percent) {
    return BpNumber(value == MCMV::gMissingValue ? value : 100.0 * value, BpProcedure::Percent);
  }
  return BpNumber(value, BpProcedure::Significant);
}

// Every check that ran goes into the command's summary with the number of variables it failed,
// 0 included; "Cases Missing" counts the variables of both measurement levels.
void AddVariableCheckSummary(BpProcedure& procedure, const CheckRow (&cat_rows)[3],
                             const std::vector<int> (&cat_buckets)[3], const CheckRow (&cont_rows)[3],
                             const std::vector<int> (&cont_buckets)[3]) {
  struct Entry {
    const char* fCheck;
    const CheckRow& fRow;
    std::size_t fCount;
  };
  const Entry entries[] = {
      {"pctMissing", cat_rows[0], cat_buckets[0].size() + cont_buckets[0].size()},
      {"pctEqual", cat_rows[1], cat_buckets[1].size()},
      {"pctUnequal", cat_rows[2], cat_buckets[2].size()},
      {"stdDev", cont_rows[1], cont_buckets[1].size()},
      {"cv", cont_rows[2], cont_buckets[2].size()},
  };
  for (const Entry& entry : entries) {
    if (!entry.fRow.fActive) continue;
    BpComposite label(entry.fRow.fLabel, true);
    label.Add(ThresholdText(entry.fRow));
    label.Finish();
    procedure.AddSummaryFindings(entry.fCheck, label, "variables", static_cast<long long>(entry.fCount));
  }
}

// The Variable Check Figures table: for each deleted variable and each check it failed, the
// figure the screening test measured next to the threshold it exceeded.
void WriteVariableCheckFigures(BpPivotTable& table, const VDTFactory& factory, ProcedureDataSource& dataSource,
                               const CheckRow (&cat_rows)[3], const CheckRow (&cont_rows)[3]) {
  std::unique_ptr<BpDimension> variables = table.Dimension(BpString("Variable", true), BpGroup::kSortDefault);
  variables->Position(BpDimension::kRows, BpDimension::kOuter, /*hideLabel=*/true, false);
  std::unique_ptr<BpDimension> checks = table.Dimension(BpString("Check", true), BpGroup::kSortDefault);
  checks->Position(BpDimension::kRows, BpDimension::kInner, /*hideLabel=*/true, false);
  std::unique_ptr<BpDimension> figures = table.Dimension(BpString("Figures", true), BpGroup::kSortDefault);
  figures->Position(BpDimension::kColumns, BpDimension::kInner, /*hideLabel=*/true, false);

  // One row per variable and failed check, in the order of the Variable Checks table's lists. A
  // table of a split that a stop request cuts short is dropped: with hundreds of thousands of
  // variables, its rows are not worth finishing.
  const CmnGlobal& common = *pvGetCmnGlobal();
  auto write_variables = [&](const std::vector<int>& vorn_inds, const std::vector<std::vector<int32_t>>& reasons,
                             const std::vector<FSScreeningFigures>& measured, const CheckRow(&rows)[3]) {
    VDT_ASSERT(kOutputSource, vorn_inds.size() == reasons.size() && vorn_inds.size() == measured.size());
    for (std::size_t k = 0; k < vorn_inds.size() && !common.StopRequested(); ++k) {
      for (const CheckRow& row : rows) {
        if (!row.fActive) continue;
        bool failed = false;
        for (int32_t reason : reasons[k]) failed = failed || reason == row.fReason;
        if (!failed) continue;
        variables->Category(BpVariable(dataSource.GetVariable(vorn_inds[k]), BpCellText::kShowName));
        checks->Category(BpString(row.fCheckName, true));
        figures->Category(BpString("Measured", true))->Cell(MeasuredFigure(row, measured[k]));
        BpComposite threshold(row.fComparator, false);
        threshold.Add(ThresholdText(row));
        threshold.Finish();
        figures->Category(BpString("Threshold", true))->Cell(threshold);
      }
    }
  };
  write_variables(factory.GetDeleteCatVornInds(), factory.GetDeleteCatReasons(), factory.GetDeleteCatFigures(),
                  cat_rows);
  write_variables(factory.GetDeleteContVornInds(), factory.GetDeleteContReasons(), factory.GetDeleteContFigures(),
                  cont_rows);
}

}  // namespace

void VDTOutput::WriteVariableChecks() {
  const VDTValidSpecs& specs = *fpValidSpecs;
  if (!specs.GetVarChecks() || fpVarChecksTable == nullptr) return;

  const std::vector<int>& cat_inds = fpFactory->GetDeleteCatVornInds();
  const std::vector<int>& cont_inds = fpFactory->GetDeleteContVornInds();
  CheckRow cat_rows[3];
  CheckRow cont_rows[3];
  MakeCheckRows(specs, cat_rows, cont_rows);

  std::vector<int> cat_buckets[3];
  std::vector<int> cont_buckets[3];
  SortIntoBuckets(cat_inds, fpFactory->GetDeleteCatReasons(), cat_rows, cat_buckets);
  SortIntoBuckets(cont_inds, fpFactory->GetDeleteContReasons(), cont_rows, cont_buckets);
  AddVariableCheckSummary(*fpProcedure, cat_rows, cat_buckets, cont_rows, cont_buckets);

  if (cat_inds.empty() && cont_inds.empty()) {
    IssueOmittedNote();
    return;
  }

  std::unique_ptr<BpDimension> contents =
      fpVarChecksTable->Dimension(BpString("Contents", true), BpGroup::kSortDefault);
  contents->Position(BpDimension::kRows, BpDimension::kInner, /*hideLabel=*/true, false);

  auto write_rows = [&](BpGroup& group, const CheckRow(&rows)[3], const std::vector<int>(&buckets)[3]) {
    for (int b = 0; b < 3; ++b) {
      const CheckRow& row = rows[b];
      BpComposite label(row.fLabel, true);
      label.Add(ThresholdText(row));
      label.Finish();
      BpCategory* category = group.Category(label);
      if (buckets[b].empty() || !row.fActive) continue;
      BpComposite names("[%1:\\n^1:]1", false);
      names.Sublist();
      for (int vorn_ind : buckets[b]) names.Add(BpVariable(Variable(vorn_ind), BpCellText::kShowName));
      names.EndSublist();
      names.Finish();
      category->Cell(names);
    }
  };

  BpGroup* categorical = contents->Group(BpString("Categorical", true), true, BpGroup::kSortDefault);
  write_rows(*categorical, cat_rows, cat_buckets);
  BpGroup* scale = contents->Group(BpString("Scale", true), true, BpGroup::kSortDefault);
  write_rows(*scale, cont_rows, cont_buckets);

  if (fpVarFiguresTable != nullptr) {
    WriteVariableCheckFigures(*fpVarFiguresTable, *fpFactory, *fpDataSource, cat_rows, cont_rows);
  }
}
