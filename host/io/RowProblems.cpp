/*
 * Counts row problems, and rows with any, and lists them up to a cap; chunks merge by Append in
 * file order, and SetProblemLines fills in the listed ones' lines once the load is done.
 */
#include "host/io/RowProblems.h"

#include <algorithm>
#include <utility>

#include "host/Printable.h"
#include "host/io/CsvChunks.h"

namespace host::io {

void RowProblems::Add(int64_t offset, std::string column, std::string_view value, std::string problem) {
  ++fCount;
  // Counted even past the cap, so Count can exceed the list.
  if (fListed.size() >= fMaxListed) return;
  fListed.push_back({offset, 0, std::move(column), Excerpt(value, kMaxProblemValueBytes), std::move(problem)});
}

void RowProblems::Append(const RowProblems& later) {
  fCount += later.fCount;
  fCases += later.fCases;
  // With a cap of 1000 and 990 listed, 10 of later's are taken; the min keeps room at 0 past the
  // cap.
  const std::size_t room = fMaxListed - std::min(fMaxListed, fListed.size());
  const std::size_t taken = std::min(room, later.fListed.size());
  fListed.insert(fListed.end(), later.fListed.begin(), later.fListed.begin() + static_cast<std::ptrdiff_t>(taken));
}

void RowProblems::Clear() {
  fCount = 0;
  fCases = 0;
  fListed.clear();
}

void SetProblemLines(const std::string& path, std::vector<RowProblem>& problems) {
  std::vector<int64_t> offsets;
  offsets.reserve(problems.size());
  for (const RowProblem& problem : problems) offsets.push_back(problem.fOffset);
  // Listed in file order, a row's cells before its count of fields: sorted already, or nearly.
  std::vector<int64_t> sorted = offsets;
  std::sort(sorted.begin(), sorted.end());
  const std::vector<int64_t> lines = LinesAt(path, sorted);
  for (std::size_t k = 0; k < problems.size(); ++k) {
    // An offset's place in the sorted copy picks its line; equal offsets share one.
    const auto at = std::lower_bound(sorted.begin(), sorted.end(), offsets[k]) - sorted.begin();
    problems[k].fLine = lines[static_cast<std::size_t>(at)];
  }
}

}  // namespace host::io
