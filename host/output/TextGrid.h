#pragma once
// Draws a flattened table as a grid of characters: box-drawing lines (or plain ASCII), spanning
// labels, multi-line cells.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "host/output/TableView.h"

namespace host::output {

// Writes the grid line by line; nothing when the table has no grid. Memory does not grow with
// the number of rows beyond the table itself.
void WriteGrid(std::ostream& out, const TableView& table, bool ascii);

// Width in character cells of UTF-8 text (one per code point).
std::size_t DisplayWidth(std::string_view text);

std::vector<std::string> SplitLines(const std::string& text);

}  // namespace host::output
