/*
 * Keys each case's split values two ways: fByValue by the parsed number of non-string columns,
 * fByText by the cell's text for inferred columns, since whether an inferred column ends up string
 * is known only after the load. AddCase must follow the builders' append of the row; chunks merge
 * by Append in file order, and Finish picks one keying.
 */
#include "host/io/SplitScan.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace host::io {

SplitScan::SplitScan(std::vector<int> columns, const std::vector<ColumnSpec>& specs) : fColumns(std::move(columns)) {
  for (const int c : fColumns) fInferred.push_back(specs[static_cast<std::size_t>(c)].fKind == CellKind::kInferred);
  fAnyInferred = std::find(fInferred.begin(), fInferred.end(), true) != fInferred.end();
}

void SplitScan::AddCase(const CsvReader& reader, const std::vector<ColumnBuilder>& builders, int32_t row) {
  for (std::size_t k = 0; k < fColumns.size(); ++k) {
    const int c = fColumns[k];
    const ColumnBuilder& builder = builders[static_cast<std::size_t>(c)];
    // A cell a short row lacks was read as an empty one.
    const std::string_view text = c < reader.FieldCount() ? reader.Field(c) : std::string_view();
    if (builder.IsString()) {
      fByValue.AddText(text);
    } else {
      // The value just appended for this row.
      fByValue.AddNumber(builder.Numbers().back());
    }
    if (!fAnyInferred) continue;
    if (fInferred[k] || builder.IsString()) {
      fByText.AddText(text);
    } else {
      fByText.AddNumber(builder.Numbers().back());
    }
  }
  // EndCase comes first so each case is recorded even once the runs are unusable; a returning
  // group makes them unusable for good.
  fValueUsable = fByValue.EndCase(row) && fValueUsable;
  if (fAnyInferred) fTextUsable = fByText.EndCase(row) && fTextUsable;
}

void SplitScan::Append(const SplitScan& later, int32_t offset) {
  fValueUsable = fValueUsable && later.fValueUsable && fByValue.Append(later.fByValue, offset);
  fTextUsable = fTextUsable && later.fTextUsable && fByText.Append(later.fByText, offset);
}

bool SplitScan::Finish(const std::vector<bool>& is_string, std::vector<int32_t>& starts) {
  // Inferred columns that turned into texts are keyed by text; the others by value. A mix of the
  // two (rare) is left to the loader.
  bool any_text = false;
  bool any_number = false;
  for (std::size_t k = 0; k < fColumns.size(); ++k) {
    if (!fInferred[k]) continue;
    (is_string[static_cast<std::size_t>(fColumns[k])] ? any_text : any_number) = true;
  }
  // No split columns, or inferred columns split between texts and numbers: no starts.
  if (fColumns.empty() || (any_text && any_number)) return false;
  SplitRuns& runs = any_text ? fByText : fByValue;
  if (!(any_text ? fTextUsable : fValueUsable)) return false;
  starts = std::move(runs.Starts());
  return true;
}

}  // namespace host::io
