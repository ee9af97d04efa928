#pragma once
// The procedure's place in the output document: its outline root.
#include <memory>
#include <string>

#include "host/output/BpCellText.h"
#include "host/output/BpPivotTable.h"

namespace host::output {
struct Item;
}

class BpHeading {
 public:
  explicit BpHeading(host::output::Item* item) : fpItem(item) {}
  virtual ~BpHeading() = default;
  // A table placed under this heading after everything placed before.
  std::unique_ptr<BpPivotTable> PivotTable(const BpCellText& title, const std::string& subtype, bool);
  std::unique_ptr<BpHeading> Heading(const BpCellText& title);

 protected:
  host::output::Item* fpItem;
};

class BpProcedure : public BpHeading {
 public:
  static constexpr BpNumberFormat Count = BpNumberFormat::kCount;
  static constexpr BpNumberFormat Percent = BpNumberFormat::kPercent;
  static constexpr BpNumberFormat GeneralStat = BpNumberFormat::kGeneralStat;
  static constexpr BpNumberFormat Coefficient = BpNumberFormat::kCoefficient;
  static constexpr BpNumberFormat Significant = BpNumberFormat::kSignificant;

  // Opens the procedure's section in the active output document.
  BpProcedure(const std::string& title, int);
  ~BpProcedure() override;

  // The note code of a variable added to the dataset.
  static constexpr int kNoteAddedVariable = 3;
  // Records a variable added to the dataset; the code is the host's and has no effect here.
  void AddNotes(int, const BpCellText& name, const BpCellText& label);
  // Adds to a check of the command's summary; calls with the same check and label add up (one
  // per split group). `cases` < 0: the findings are not groups of cases.
  void AddSummaryFindings(const std::string& check, const BpCellText& label, const std::string& unit,
                          long long findings, long long cases = -1);
};
