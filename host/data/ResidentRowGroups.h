#pragma once
// A dataset held in memory as a sequence of row groups, each parsed straight into buffers of its
// own: no cell is copied once read. The dataset's window is one row group at a time; moving it
// swaps the buffers of the group leaving with those of the group coming, so it costs a few
// pointer swaps per column, and values written into the window (a procedure's new variables, rule
// outcomes) stay with their row group. Numbers that pack (PackedNumbers) are unpacked into the
// window's buffer instead, which every row group reuses; so are the values of new variables and
// of written columns that pack (flags, counts, group numbers), packed as they go back.
#include <cstdint>
#include <string>
#include <vector>

#include "host/data/Dataset.h"
#include "host/data/PackedNumbers.h"

namespace host {

// The cells of one column for the cases of one row group.
struct CellBlock {
  std::vector<double> fNumbers;  // numeric column, unless packed
  PackedNumbers fPacked;         // numeric column, packed
  StringColumn fStrings;         // string column
  int64_t fKeptAt = 0;           // when its values were last given back (ResidentRowGroups::fWrites)
};

struct RowGroup {
  int32_t fCases = 0;
  std::vector<CellBlock> fCells;  // one block per column; columns added later may have none yet
};

class ResidentRowGroups : public RowWindowSource {
 public:
  explicit ResidentRowGroups(std::vector<RowGroup> groups);

  bool HoldsAllCases() const override { return true; }
  bool Load(Dataset& data, int32_t case_index, int32_t& begin, int32_t& end, std::string& error) override;
  // The window's cells go back to their row group when the next one is loaded; this says only
  // that the procedure wrote into its new variables.
  bool Leave(Dataset&, int32_t, int32_t, std::string&) override {
    fWindowWritten = true;
    return true;
  }
  // A new variable gets its cells in each row group when that group is first loaded.
  void VariableAdded(Dataset&, int) override {}
  // The windows visited next may be written into column `index` (rule outcomes computed): each
  // row group's cells of it are packed again, or kept unpacked, when they next go back.
  void ColumnWritten(Dataset&, int index) override;
  // A sweep that reads few columns: the windows loaded until ReadOnly(nullptr) take in only
  // these; the others are left empty and stay in their row group as they are.
  void ReadOnly(const std::vector<int>* columns) override;

 private:
  void GiveBack(Dataset& data, RowGroup& group);
  void TakeIn(Dataset& data, RowGroup& group);

  std::vector<RowGroup> fGroups;
  std::vector<int32_t> fBegins;     // the first case of each row group
  int64_t fCurrent = -1;            // the row group whose buffers the dataset's columns hold
  int64_t fWrites = 0;              // ColumnWritten calls so far
  std::vector<int64_t> fWrittenAt;  // per column: fWrites at its last ColumnWritten (0: never)
  bool fWindowWritten = false;      // the procedure wrote into the window's new variables
  std::vector<char> fOnly;          // per column: whether a ReadOnly sweep reads it; empty: all
  std::vector<char> fTakenIn;       // per column: whether the window holds its cells
};

}  // namespace host
