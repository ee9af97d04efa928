#pragma once
// Reads a CSV file into a new host dataset, column by column as the column specifications say.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/Executor.h"
#include "host/Status.h"
#include "host/data/Dataset.h"
#include "host/io/CsvReader.h"
#include "host/io/CsvValues.h"
#include "host/io/LoadReport.h"
#include "host/io/RowProblems.h"

namespace host::io {

// How the cells of one column become values.
enum class CellKind {
  kNumber,
  kInteger,
  kBoolean,
  kDate,
  kDateTime,
  kTime,
  kString,
  kInferred,  // numeric while every non-empty cell reads as a number, else a string
};

struct ColumnSpec {
  host::VariableInfo fInfo;  // the variable without its data; fWidth is set from the data
  CellKind fKind = CellKind::kInferred;
  int fMaxLength = 0;                    // strings: declared maximum length in characters, 0 none
  bool fInferWidth = true;               // numbers: display width from the longest cell
  bool fInferDecimals = false;           // numbers: decimals from the cell with the most
  std::vector<std::string> fTrueValues;  // booleans
  std::vector<std::string> fFalseValues;
  std::vector<std::string> fMissingTexts;  // cell texts that are system-missing (the missing-value tokens)
  // Of them, those that write a number: user-missing codes of a numeric column, matched by value
  // and kept in the data. Second: the token's place in fMissingTexts.
  std::vector<std::pair<double, std::size_t>> fMissingCodes;
  // A text column reads an unquoted cell that is a missing-value token as missing (blank), as R
  // writes a missing text (quoting every other one) and pandas reads it; "NA" in quotes stays a
  // text. Set for the columns of a bare file, whatever kind they turn out to hold.
  bool fBlankTokens = false;
  // A column that turns into texts is read as numbers after all when all its cells read as numbers
  // with a decimal comma, or with commas grouping digits (kOtherStyles): a bare file's columns,
  // unless the number style was given.
  bool fFindStyle = false;
  NumberStyle fNumberStyle;  // numbers: decimal comma, group char, bare or not
  std::string fPattern;      // dates and times: a strptime pattern, "" ISO 8601
  // The name the file's header gives the column, when it is not the variable's (a field renamed
  // for the command syntax); "" the variable's name.
  std::string fHeaderName;
};

// A date, date-time or time cell of `column` as seconds (see CsvValues.h): by the column's
// pattern, else in ISO 8601 form.
bool ParseTimed(const ColumnSpec& column, std::string_view text, double& seconds);

struct TableSpec {
  std::string fPath;    // the CSV file
  std::string fSchema;  // where the column specifications came from, for messages; "" none
  CsvOptions fCsv;
  bool fHeader = true;
  // The header lacks the name of the first column (R's row names): it is read as an empty name.
  bool fHeaderOneShort = false;
  // Empty: one inferred column per header name. Else one per column, in order; a header must
  // then name them in the same order.
  std::vector<ColumnSpec> fColumns;
  // Inferred columns: cell texts that are system-missing while the column is numeric, and
  // whether "1,5" is 1.5. Header names the command syntax cannot write are repaired.
  std::vector<std::string> fInferredMissing;
  std::vector<std::pair<double, std::size_t>> fInferredCodes;  // those that write a number (ColumnSpec::fMissingCodes)
  bool fInferredDecimalComma = false;
  bool fFindNumberStyles = false;  // the columns' ColumnSpec::fFindStyle
  char fInferredGroupChar = '\0';  // given: the char that groups digits (else '.' under a decimal comma)
  // The split variables the table will be grouped by, by name: a read in row groups notes where
  // each group starts as it goes.
  std::vector<std::string> fSplitBy;
  // The run's threads, for the parts of a large file and the row groups read ahead; null: the
  // caller's thread only. It must outlive the dataset read.
  host::Executor* fpExecutor = nullptr;
  // A row with too many or too few fields, or a cell of a declared field that does not read as
  // its type, stops the read as an error; else it is read as missing and reported (LoadReport).
  bool fStrict = false;
  // The problems of such rows listed at most; all are counted.
  std::size_t fMaxListedProblems = kMaxListedRowProblems;
};

inline host::Executor& ExecutorOf(const TableSpec& spec) {
  return spec.fpExecutor != nullptr ? *spec.fpExecutor : host::SerialExecutor();
}

// `report` (may be null) receives the renamings and the missing-value tokens met. With
// `group_cases` 0 the dataset's columns are whole; else a large file is held in memory as row
// groups of that many cases (the lanes of the read parse each straight into place), which readers
// reach through the dataset's window.
Result<std::unique_ptr<host::Dataset>> ReadCsvTable(const TableSpec& spec, LoadReport* report = nullptr,
                                                    int32_t group_cases = 0);

// The file as messages name it (CsvOptions::fShownName, else its path).
inline const std::string& ShownName(const TableSpec& spec) {
  return spec.fCsv.fShownName.empty() ? spec.fPath : spec.fCsv.fShownName;
}

// Where a cell of the file starts: `record` counts data records from 0, the header excluded.
Result<CsvPosition> LocateCell(const TableSpec& spec, int64_t record, int column);

}  // namespace host::io
