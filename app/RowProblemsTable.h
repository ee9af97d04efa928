#pragma once
// The rows and cells of the data that were read as missing because they did not read as the
// table describes them: a table of the loading section, and a check of its summary, so that a
// run with --fail-on-findings counts them.
#include "host/io/RowProblems.h"

namespace app {

// Adds the table "Rows And Cells Not Read" and the summary check `rowsAndCellsNotRead` to the
// section the loading notes went to; nothing when every row was read.
void AddRowProblemsTable(const host::io::RowProblems& problems);

}  // namespace app
