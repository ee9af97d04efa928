#pragma once
// The host's in-memory dataset: one column per variable, numeric columns as doubles
// (system-missing = MCMV::gMissingValue), string columns as texts without padding (StringColumn).
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/data/StringColumn.h"

namespace host {

// Format type codes: 1 string, 5 plain numeric, 20-30 and 38, 39 date and time classes.
enum FormatType : int { kFormatString = 1, kFormatNumeric = 5 };

struct FormatSpec {
  int fType = kFormatNumeric;
  int fWidth = 8;
  int fDecimals = 2;
};

enum MeasureLevel : int { kNominal = 1, kOrdinal = 2, kScale = 3 };

using AttributeArray = std::vector<std::string>;
// Attributes keep the order in which they were defined.
using AttributeList = std::vector<std::pair<std::string, AttributeArray>>;
const AttributeArray* FindAttribute(const AttributeList& list, std::string_view name);

struct VariableInfo {
  std::string fName;
  int fWidth = 0;  // 0 numeric, else string width in bytes
  FormatSpec fPrint;
  FormatSpec fWrite;
  std::string fLabel;
  int fMeasure = kScale;
  std::vector<std::pair<double, std::string>> fNumLabels;       // numeric value labels
  std::vector<std::pair<std::string, std::string>> fStrLabels;  // string value labels (unpadded)
  std::vector<double> fNumMissing;       // user-missing codes of a numeric variable
  std::vector<std::string> fStrMissing;  // user-missing codes of a string variable (unpadded)
  AttributeList fAttributes;
  bool fIsNew = false;  // added by a procedure
};

struct Column {
  VariableInfo fInfo;
  std::vector<double> fNumbers;  // numeric: one per case
  StringColumn fStrings;         // string: one text per case, without trailing blanks

  // The text of a string cell, unpadded: every reader of string cells goes through here.
  std::string_view Text(int32_t row) const { return fStrings.At(row); }
};

class Dataset {
 public:
  Dataset() = default;
  Dataset(const Dataset&) = delete;
  Dataset& operator=(const Dataset&) = delete;

  std::string fName;   // shown in reports (file name of the data)
  std::string fTitle;  // the data package's title, else its name; empty for a bare CSV file
  // Every file the dataset was read from (descriptor, schema, data): no output may replace one.
  std::vector<std::string> fSourceFiles;
  // The data package it came from, as loaded (JSON text; empty for a bare CSV file), the index of
  // the resource read and, when that resource names a schema file, the schema's JSON text. A
  // saved package starts from these, so that what this program does not model is kept.
  std::string fSourceDescriptor;
  int fSourceResource = -1;
  std::string fSourceSchema;
  AttributeList fFileAttributes;
  std::vector<int> fSplitVars;  // split-file variables in split order
  std::vector<std::string> fPrimaryKey;  // the data package's primaryKey, names as written
  int fWeightVar = -1;

  int ColumnCount() const { return static_cast<int>(fColumns.size()); }
  int32_t CaseCount() const { return fCaseCount; }
  void SetCaseCount(int32_t n) { fCaseCount = n; }

  // Appends a variable; its storage is sized to the current case count, all missing or blank.
  // Columns never move once added, so pointers into their storage stay valid.
  int AddVariable(VariableInfo info);
  Column& At(int index) { return *fColumns[static_cast<std::size_t>(index)]; }
  const Column& At(int index) const { return *fColumns[static_cast<std::size_t>(index)]; }
  // Index of the variable with this name (compared without regard to case), or -1.
  int Find(std::string_view name) const;
  // Renames a variable, keeping the name index in step.
  void Rename(int index, const std::string& name);

  const double* NumericData(int index) const { return At(index).fNumbers.data(); }

 private:
  std::deque<std::unique_ptr<Column>> fColumns;
  std::unordered_map<std::string, int> fByUpperName;
  int32_t fCaseCount = 0;
};

// The dataset that procedures work on. Not owned.
Dataset* GetActiveDataset();
void SetActiveDataset(Dataset* dataset);

}  // namespace host
