#pragma once
// Rows and cells of a CSV table that do not read as the table describes them: a row with too
// many or too few fields, a cell of a declared field that does not read as its type. They do not
// stop the load: the cells are read as missing, and each problem is counted and, up to a cap,
// listed for the report. Each chunk of a file keeps its own, merged in file order, so the list
// does not depend on how the file was cut or by how many threads it was read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host::io {

// The problems listed at most; all are counted.
constexpr std::size_t kMaxListedRowProblems = 1000;
// The bytes of a value kept for the list: enough to recognise it.
constexpr std::size_t kMaxProblemValueBytes = 200;

struct RowProblem {
  int64_t fOffset = 0;  // where in the file it is (the byte the line is found from)
  int64_t fLine = 0;    // the physical line of the file, once the load is done
  std::string fColumn;  // the field's name; "field N" for a field past the last
  std::string fValue;   // the cell (or the extra fields) as read, shortened; "" none
  std::string fProblem;
};

class RowProblems {
 public:
  explicit RowProblems(std::size_t max_listed = kMaxListedRowProblems) : fMaxListed(max_listed) {}

  // Counts a problem, and lists it while the list has room.
  void Add(int64_t offset, std::string column, std::string_view value, std::string problem);
  // Counts a row that had one problem or more.
  void AddCase() { ++fCases; }
  // Takes in the problems of the rows after these.
  void Append(const RowProblems& later);
  void Clear();

  int64_t Count() const { return fCount; }
  int64_t Cases() const { return fCases; }
  std::size_t MaxListed() const { return fMaxListed; }
  const std::vector<RowProblem>& Listed() const { return fListed; }
  std::vector<RowProblem>& Listed() { return fListed; }

 private:
  std::size_t fMaxListed;
  int64_t fCount = 0;
  int64_t fCases = 0;
  std::vector<RowProblem> fListed;  // in file order
};

// The lines of the listed problems, from their offsets in `path`: one read of the file up to the
// last of them, line ends counted as a reader from the file's start counts them.
void SetProblemLines(const std::string& path, std::vector<RowProblem>& problems);

}  // namespace host::io
