#pragma once
// A dataset held in memory as a sequence of row groups, each parsed straight into buffers of its
// own: no cell is copied once read. The dataset's window is one row group at a time; moving it
// swaps the buffers of the group leaving with those of the group coming, so it costs a few
// pointer swaps per column, and values the sweep writes into the window (a procedure's new
// variables, rule outcomes) stay with their row group. Numbers that pack (PackedNumbers) are
// unpacked into the window's buffer instead, which every row group reuses; so are the values of
// written columns that pack (flags, counts, group numbers), packed again as they go back.
#include <cstdint>
#include <string>
#include <vector>

#include "host/data/Dataset.h"
#include "host/data/PackedNumbers.h"

namespace host {

// The cells of one column for the cases of one row group.
struct CellBlock {
  NumberBuffer fNumbers;  // numeric column, unless packed
  PackedNumbers fPacked;  // numeric column, packed
  StringColumn fStrings;  // string column
  int64_t fKeptAt = 0;    // when its values were last given back (ResidentRowGroups::fWrites)
};

struct RowGroup {
  int32_t fCases = 0;
  std::vector<CellBlock> fCells;  // one block per column; columns added later may have none yet
};

class ResidentRowGroups : public RowWindowSource {
 public:
  explicit ResidentRowGroups(std::vector<RowGroup> groups);

  bool HoldsAllCases() const override { return true; }
  Result<CaseRange> Load(Dataset& data, int32_t case_index) override;
  // The window's cells go back to their row group when the window moves or is dropped.
  Status Leave(Dataset&, int32_t, int32_t) override { return Status::Ok(); }
  void Release(Dataset& data) override;
  // A new variable gets its cells in each row group when that group is first loaded.
  void VariableAdded(Dataset&, int) override {}
  // A sweep that reads few columns: the windows it loads take in only these; the others are left
  // empty and stay in their row group as they are.
  void Scan(const std::vector<int>* columns) override;

 private:
  void GiveBack(Dataset& data, RowGroup& group);
  void TakeIn(Dataset& data, RowGroup& group);

  std::vector<RowGroup> fGroups;
  std::vector<int32_t> fBegins;  // the first case of each row group
  int64_t fCurrent = -1;         // the row group whose buffers the dataset's columns hold
  std::vector<char> fOnly;       // per column: whether the sweep under way reads it; empty: all
  std::vector<char> fTakenIn;    // per column: whether the window holds its cells
};

}  // namespace host
