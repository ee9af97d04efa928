#pragma once
// Datasets on disk: data packages (a datapackage.json whose first tabular resource names a CSV
// file) and bare CSV files, loaded into the host's dataset and written back. See
// docs/data-packages.md for the mapping of field descriptors onto variables.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/Executor.h"
#include "host/Status.h"
#include "host/data/Dataset.h"
#include "host/io/CsvRowGroups.h"
#include "host/io/LoadReport.h"
#include "host/io/TextEncoding.h"

namespace host::io {

// How a loaded dataset holds its cases.
enum class Storage {
  kWhole,      // in memory, as whole columns
  kRowGroups,  // in memory, as row groups parsed straight into place (whole numbers packed)
  kStreamed,   // in its file, read a row group at a time, once per pass
  kAuto,       // streamed when the file would not fit in the memory available; else row groups
               // for a file cut into chunks, whole columns for a smaller one
};

struct LoadOptions {
  // Split-file variables; when not empty they replace the package's splitBy (--split-by).
  std::vector<std::string> fSplitBy;
  // Weight variable; when not empty it replaces the package's weightBy (--weight).
  std::string fWeightBy;
  // How a bare CSV file is read; a data package says it in its descriptor. fDelimiter 0: found
  // from the first lines (--delimiter); fDecimalComma: "1,5" is 1.5 (--decimal ,), else found
  // from the first lines of a file not separated by commas unless fDecimalGiven (below);
  // fMissingTokens: the texts that are missing in every column (unquoted, in a text column; as
  // user-missing codes, those that write a number), kMissingTokens when not given (--missing).
  char fDelimiter = 0;
  bool fDecimalComma = false;
  std::optional<std::vector<std::string>> fMissingTokens;
  // The encoding of a file without a UTF-16 byte-order mark, bare CSV or package (--encoding).
  TextEncoding fEncoding = TextEncoding::kUtf8;
  // Where the cases are held: decided once, by the program, and only here.
  Storage fStorage = Storage::kWhole;
  // The most cases of a row group, held in memory or read from the file.
  int32_t fRowGroupCases = kDefaultRowGroupCases;
  // Files larger than two parts are read in parts of about this many bytes, which the reading
  // threads take in turn; 0: the reader's own size.
  int64_t fPartBytes = 0;
  // The run's threads (see TableSpec::fpExecutor); null: the caller's thread only.
  host::Executor* fpExecutor = nullptr;
  // The decimal mark was given (--decimal . or ,): it is not looked for in the first lines.
  bool fDecimalGiven = false;
  // The char that groups the digits of numbers in a bare CSV file (--thousands), '\0' none given:
  // then a column's cells may still show one (or a decimal comma) far down.
  char fGroupChar = '\0';
  // A malformed row or a cell that does not read as its field's type stops the load (--strict);
  // else it is read as missing and listed in LoadReport::fRowProblems.
  bool fStrict = false;
  // Asked while input that can be read only once (a pipe) is copied, which may wait long for
  // its writer; true gives up with a kStopped status. Empty: never.
  std::function<bool()> fStopRequested = {};
};

// The texts that R, spreadsheets and scripts write for a missing number. The empty cell is
// always missing in a numeric column.
extern const std::vector<std::string> kMissingTokens;

// Loads a data package (a datapackage.json or datapackage.yaml file, or a directory holding one)
// or a bare .csv file. On error nothing is returned but the message, which names the file and
// the line and column or the field; running out of memory is such an error too.
// `report`, when given, learns how a bare CSV file was read (delimiter, encoding, renamings,
// missing-value tokens met), or which fields of a package were renamed and what else its loading
// tells; and the rows and cells of either that were read as missing.
Result<std::unique_ptr<host::Dataset>> LoadDataset(const std::string& path, const LoadOptions& options = {},
                                                   LoadReport* report = nullptr);
// The descriptor may be JSON or, ending in .yaml or .yml, YAML.
Result<std::unique_ptr<host::Dataset>> LoadDataPackage(const std::string& descriptorPath,
                                                       const LoadOptions& options = {}, LoadReport* report = nullptr);
// A column whose cells all read as numbers or missing-value tokens is numeric, any other column
// a nominal string.
Result<std::unique_ptr<host::Dataset>> LoadCsv(const std::string& csvPath, const LoadOptions& options = {},
                                               LoadReport* report = nullptr);

struct SaveOptions {
  // Asked now and then while the files are written and once more just before they are renamed
  // into place; true stops the save and leaves the folder as it was (a kStopped status).
  std::function<bool()> fStopRequested;
  // Called when both files are written, just before that last look at the stop request.
  std::function<void()> fBeforeCommit;
};

// Writes the dataset as a new data package in `dir` (created when missing): the CSV file and
// datapackage.json, each written under a temporary name and renamed into place, under a lock on
// the folder. A package the dataset was loaded from is carried over: only the resource read, its
// schema and fields change, and only in what this program models. Refuses to replace any file
// the dataset was read from.
Status WriteDataPackage(host::Dataset& dataset, const std::string& dir, const SaveOptions& options = {});
// The files WriteDataPackage writes in `dir`: the data file, then datapackage.json.
std::vector<std::string> SavedFilePaths(const host::Dataset& dataset, const std::string& dir);

}  // namespace host::io
