#pragma once
// Handles onto a pivot table of the output document. The document keeps the table and its
// categories; a handle may be destroyed at any time without changing what was written.
#include <memory>
#include <string>

#include "host/output/BpAnnotation.h"
#include "host/output/BpCellText.h"

namespace host::output {
struct Table;
}

class BpCategory {
 public:
  BpCategory(host::output::Table* table, int node) : fpTable(table), fNode(node) {}
  // Sets the cell where this category meets the most recently added category of every other
  // dimension.
  void Cell(const BpCellText& text);
  void Note(const BpAnnotation& note);

 private:
  host::output::Table* fpTable;
  int fNode;
};

class BpGroup {
 public:
  BpGroup(host::output::Table* table, int node) : fpTable(table), fNode(node) {}
  virtual ~BpGroup() = default;
  // A group or category with the same label under the same parent is the same one: asking again
  // returns it (so per-row groups merge into one column structure).
  // The sort code every group and dimension is made with: the host's usual order. The stand-in
  // keeps categories in the order they are added whatever the code.
  static constexpr int kSortDefault = 2;
  BpGroup* Group(const BpCellText& label, bool showLabel, int sort);
  BpCategory* Category(const BpCellText& label);

 protected:
  host::output::Table* fpTable;
  int fNode;
};

class BpDimension : public BpGroup {
 public:
  using BpGroup::BpGroup;
  // Places.
  static constexpr int kRows = 0;
  static constexpr int kColumns = 1;
  // Ordinals of two dimensions of one place.
  static constexpr int kInner = 1;
  static constexpr int kOuter = 2;

  // The last argument is the host's and has no effect here.
  void Position(int place, int ordinal, bool hideLabel, bool);
};

class BpPivotTable {
 public:
  explicit BpPivotTable(host::output::Table* table) : fpTable(table) {}
  // A table let go while the host's stop flag is raised belonged to a pass that was cut short:
  // it is dropped from the output, so nothing partial is shown.
  ~BpPivotTable();
  BpPivotTable(const BpPivotTable&) = delete;
  BpPivotTable& operator=(const BpPivotTable&) = delete;
  void Caption(const BpCellText& text);
  void MinDataColumnWidth(int width);
  void Note(const BpAnnotation& note);
  std::unique_ptr<BpDimension> Dimension(const BpCellText& label, int sort);

 private:
  host::output::Table* fpTable;
};
