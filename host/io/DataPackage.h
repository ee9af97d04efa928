#pragma once
// Datasets on disk: data packages (a datapackage.json whose first tabular resource names a CSV
// file) and bare CSV files, loaded into the host's dataset and written back. See
// docs/data-packages.md for the mapping of field descriptors onto variables.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/Status.h"
#include "host/data/Dataset.h"

namespace host::io {

struct LoadOptions {
  // Split-file variables; when not empty they replace the package's splitBy (--split-by).
  std::vector<std::string> fSplitBy;
  // Weight variable; when not empty it replaces the package's weightBy (--weight).
  std::string fWeightBy;
};

// Loads a data package (a datapackage.json file, or a directory holding one) or a bare .csv
// file. On error nothing is returned but the message, which names the file and the line and
// column or the field; running out of memory is such an error too.
Result<std::unique_ptr<host::Dataset>> LoadDataset(const std::string& path, const LoadOptions& options = {});
Result<std::unique_ptr<host::Dataset>> LoadDataPackage(const std::string& descriptorPath,
                                                       const LoadOptions& options = {});
// A column whose non-empty cells all read as numbers is numeric, any other column a string.
Result<std::unique_ptr<host::Dataset>> LoadCsv(const std::string& csvPath, const LoadOptions& options = {});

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
Status WriteDataPackage(const host::Dataset& dataset, const std::string& dir, const SaveOptions& options = {});
// The files WriteDataPackage writes in `dir`: the data file, then datapackage.json.
std::vector<std::string> SavedFilePaths(const host::Dataset& dataset, const std::string& dir);

}  // namespace host::io
