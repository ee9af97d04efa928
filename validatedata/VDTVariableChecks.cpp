// The Variable Checks table: the analysis variables that screening deleted, by measurement level
// and by the check they failed.
#include "validatedata/VDTOutput.h"

#include <string>

#include "host/output/BpComposite.h"
#include "host/output/BpVariable.h"
#include "validatedata/VDTAssert.h"
#include "validatedata/VDTFactory.h"
#include "validatedata/VDTOutputInternal.h"

using vdt_internal::kOutputSource;

namespace {

// One row of the table: the deletion reason it collects and how its threshold is shown.
struct CheckRow {
  int fReason;
  const char* fLabel;
  double fThreshold;
  const std::string* fpThresholdText;  // as the user typed it; empty when not given
  BpNumberFormat fFormat;
  bool fActive;  // a threshold that can fail no variable leaves its row without a cell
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

}  // namespace

void VDTOutput::WriteVariableChecks() {
  const VDTValidSpecs& specs = *fpValidSpecs;
  if (!specs.GetVarChecks() || fpVarChecksTable == nullptr) return;

  const std::vector<int>& cat_inds = fpFactory->GetDeleteCatVornInds();
  const std::vector<int>& cont_inds = fpFactory->GetDeleteContVornInds();
  if (cat_inds.empty() && cont_inds.empty()) {
    IssueOmittedNote();
    return;
  }

  const CheckRow cat_rows[3] = {
      {3, "Cases Missing > ^1", specs.GetPctMissing(), &specs.GetPctMissingText(), BpProcedure::Percent,
       specs.GetPctMissing() < 100.0},
      {4, "Cases Constant > ^1", specs.GetPctEqual(), &specs.GetPctEqualText(), BpProcedure::Percent,
       specs.GetPctEqual() < 100.0},
      {5, "Categories Containing One Case > ^1", specs.GetPctUnequal(), &specs.GetPctUnequalText(),
       BpProcedure::Percent, specs.GetPctUnequal() < 100.0},
  };
  const CheckRow cont_rows[3] = {
      {3, "Cases Missing > ^1", specs.GetPctMissing(), &specs.GetPctMissingText(), BpProcedure::Percent,
       specs.GetPctMissing() < 100.0},
      {6, "Standard Deviation < ^1", specs.GetStdDev(), &specs.GetStdDevText(), BpProcedure::Coefficient,
       specs.GetStdDev() > 0.0},
      {7, "Coefficient Of Variation < ^1", specs.GetCV(), &specs.GetCVText(), BpProcedure::Coefficient,
       specs.GetCV() != 0.0},
  };

  std::vector<int> cat_buckets[3];
  std::vector<int> cont_buckets[3];
  SortIntoBuckets(cat_inds, fpFactory->GetDeleteCatReasons(), cat_rows, cat_buckets);
  SortIntoBuckets(cont_inds, fpFactory->GetDeleteContReasons(), cont_rows, cont_buckets);

  std::unique_ptr<BpDimension> contents = fpVarChecksTable->Dimension(BpString("Contents", true), BpGroup::kSortDefault);
  contents->Position(BpDimension::kRows, BpDimension::kInner, /*hideLabel=*/true, false);

  auto write_rows = [&](BpGroup& group, const CheckRow (&rows)[3], const std::vector<int> (&buckets)[3]) {
    for (int b = 0; b < 3; ++b) {
      const CheckRow& row = rows[b];
      BpComposite label(row.fLabel, true);
      if (!row.fpThresholdText->empty()) {
        label.Add(BpString(*row.fpThresholdText, false));
      } else {
        label.Add(BpNumber(row.fThreshold, row.fFormat));
      }
      label.Finish();
      BpCategory* category = group.Category(label);
      if (buckets[b].empty() || !row.fActive) continue;
      BpComposite names("[%1:\\n^1:]1", false);
      names.Sublist();
      for (int vorn_ind : buckets[b]) names.Add(BpVariable(Variable(vorn_ind), 2));
      names.EndSublist();
      names.Finish();
      category->Cell(names);
    }
  };

  BpGroup* categorical = contents->Group(BpString("Categorical", true), true, BpGroup::kSortDefault);
  write_rows(*categorical, cat_rows, cat_buckets);
  BpGroup* scale = contents->Group(BpString("Scale", true), true, BpGroup::kSortDefault);
  write_rows(*scale, cont_rows, cont_buckets);
}
