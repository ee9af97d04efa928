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

  // Opens the procedure's section in the active output document.
  BpProcedure(const std::string& title, int);
  ~BpProcedure() override;

  // Records a variable added to the dataset.
  void AddNotes(int, const BpCellText& name, const BpCellText& label);
};
