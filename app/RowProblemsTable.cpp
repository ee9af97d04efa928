/*
 * Adds the rows and cells that loading could not read to the active document's current section, as
 * a summary entry and a pivot table, or adds nothing when loading found no problem. The caption
 * counts problems and rows and says when only the first problems are listed. Each listed problem
 * gets a numbered row with one cell in each of the Line, Column, Value and Problem columns.
 */
#include "app/RowProblemsTable.h"

#include <fmt/format.h>

#include <memory>
#include <string>

#include "host/Printable.h"
#include "host/output/BpPivotTable.h"
#include "host/output/BpProcedure.h"
#include "host/output/Document.h"

namespace app {

namespace {

// Only a count of exactly 1 takes the singular word, so 0 reads "0 problems".
std::string Counted(int64_t count, const char* one, const char* many) {
  return fmt::format("{} {}", count, count == 1 ? one : many);
}

std::string Caption(const host::io::RowProblems& problems) {
  std::string caption =
      fmt::format("{} in {}, read as missing values", Counted(problems.Count(), "problem", "problems"),
                  Counted(problems.Cases(), "row", "rows"));
  // Listed may hold fewer problems than Count: with 250 problems and 100 listed, the caption ends
  // "; the first 100 are listed."
  if (std::ssize(problems.Listed()) < problems.Count()) {
    caption += fmt::format("; the first {} are listed", problems.Listed().size());
  }
  return caption + ".";
}

}  // namespace

void AddRowProblemsTable(const host::io::RowProblems& problems) {
  if (problems.Count() == 0) return;
  host::output::Section& section = host::output::ActiveDocument().CurrentSection();
  const BpString title("Rows And Cells Not Read", /*localizable=*/false);
  section.fSummary.push_back({"rowsAndCellsNotRead", title, "problems", problems.Count(), problems.Cases()});

  std::unique_ptr<BpPivotTable> table = BpHeading(&section.fRoot).PivotTable(title, "RowsAndCellsNotRead", false);
  table->Caption(BpString(Caption(problems), false));
  std::unique_ptr<BpDimension> columns = table->Dimension(BpString("Item", false), BpGroup::kSortDefault);
  columns->Position(BpDimension::kColumns, BpDimension::kInner, /*hideLabel=*/true, false);
  BpCategory* line = columns->Category(BpString("Line", false));
  BpCategory* column = columns->Category(BpString("Column", false));
  BpCategory* value = columns->Category(BpString("Value", false));
  BpCategory* problem = columns->Category(BpString("Problem", false));
  // Numbered rather than labelled by line: a line may hold several problems.
  std::unique_ptr<BpDimension> rows = table->Dimension(BpString("Problem", false), BpGroup::kSortDefault);
  rows->Position(BpDimension::kRows, BpDimension::kInner, /*hideLabel=*/true, false);
  // Row labels start at 1 because the number is incremented before it is used.
  int number = 0;
  for (const host::io::RowProblem& listed : problems.Listed()) {
    rows->Category(BpNumber(++number, BpNumberFormat::kCount));
    // Each pass adds one row category and then one cell to each of the four columns, so each
    // column's nth cell falls in the nth row.
    line->Cell(BpNumber(static_cast<double>(listed.fLine), BpNumberFormat::kCount));
    column->Cell(BpString(host::Printable(listed.fColumn), false));
    value->Cell(BpString(host::Printable(listed.fValue), false));
    problem->Cell(BpString(host::Printable(listed.fProblem), false));
  }
}

}  // namespace app
