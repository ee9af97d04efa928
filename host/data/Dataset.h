#pragma once
// The host's dataset: one column per variable, numeric columns as doubles (system-missing =
// MCMV::gMissingValue), string columns as texts without padding (StringColumn).
//
// The columns hold a window of the cases: every case of a dataset read whole, one row group at a
// time of a dataset held as row groups, in memory or in its file (a RowWindowSource fills the
// window). Cell i of a column is case WindowBegin() + i; readers that follow case numbers ask for
// a case with EnsureCase first, readers of whole columns go window by window.
#include <cstdint>
#include <deque>
#include <functional>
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
  std::vector<double> fNumMissing;                              // user-missing codes of a numeric variable
  std::vector<std::string> fStrMissing;                         // user-missing codes of a string variable (unpadded)
  AttributeList fAttributes;
  bool fIsNew = false;  // added by a procedure
};

struct Column {
  VariableInfo fInfo;
  std::vector<double> fNumbers;  // numeric: one per case of the window
  StringColumn fStrings;         // string: one text per case of the window, without trailing blanks

  // The text of string cell `cell` of the window, unpadded: every reader of string cells goes
  // through here.
  std::string_view Text(int32_t cell) const { return fStrings.At(cell); }
};

class Dataset;

// Fills the dataset's columns with the row group that holds a case.
class RowWindowSource {
 public:
  virtual ~RowWindowSource() = default;
  // Whether every row group stays in memory, values written into it included; else the row
  // groups are read again from the file (the dataset is streamed).
  virtual bool HoldsAllCases() const { return false; }
  // Makes [begin, end) the window, `case_index` inside it; false when the file can no longer be
  // read as it was when it was opened (the reason in `error`).
  virtual bool Load(Dataset& data, int32_t case_index, int32_t& begin, int32_t& end, std::string& error) = 0;
  // Called before the columns are filled again: a chance to keep what was written into the
  // window; false with the reason in `error` when that fails.
  virtual bool Leave(Dataset& data, int32_t begin, int32_t end, std::string& error) = 0;
  // Called for a variable added while the window stands.
  virtual void VariableAdded(Dataset& data, int index) = 0;
  // Called before values are written into a column that was read from the file.
  virtual void ColumnWritten(Dataset&, int) {}
  // The windows loaded from now on need the file's values of these columns only (the others may
  // be left empty); null: of every column.
  virtual void ReadOnly(const std::vector<int>*) {}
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
  std::vector<int> fSplitVars;           // split-file variables in split order
  std::vector<std::string> fPrimaryKey;  // the data package's primaryKey, names as written
  int fWeightVar = -1;

  int ColumnCount() const { return static_cast<int>(fColumns.size()); }
  int32_t CaseCount() const { return fCaseCount; }
  // Sets the number of cases of a dataset held in memory: the window is all of them.
  void SetCaseCount(int32_t n) {
    fCaseCount = n;
    fWindowEnd = fpWindowSource ? fWindowEnd : n;
  }

  // The cases the columns hold: [WindowBegin(), WindowEnd()).
  int32_t WindowBegin() const { return fWindowBegin; }
  int32_t WindowEnd() const { return fWindowEnd; }
  int32_t WindowCases() const { return fWindowEnd - fWindowBegin; }
  bool IsStreamed() const { return fpWindowSource != nullptr && !fpWindowSource->HoldsAllCases(); }
  // Moves the window onto `case_index` if it is elsewhere. A failed read leaves an empty window
  // and the reason in ReadError(); the run reports it.
  void EnsureCase(int32_t case_index) {
    if (case_index < fWindowBegin || case_index >= fWindowEnd) MoveWindow(case_index);
  }
  // Calls `visit` with each window in case order, from the first case to the last; false when
  // the data could not be read again (the reason in ReadError()).
  template <class Visit>
  bool ForEachWindow(Visit&& visit) {
    for (int32_t first = 0; first < fCaseCount; first = fWindowEnd) {
      EnsureCase(first);
      if (fWindowEnd <= first) return false;
      visit();
    }
    return true;
  }
  // Called after each row group a streamed dataset reads, in the order added: variables computed
  // from others (rule outcomes) are computed there, from the variables `reads`.
  void AddWindowHook(std::function<void(Dataset&)> hook, std::vector<int> reads) {
    fWindowHooks.push_back(std::move(hook));
    fHookReads.insert(fHookReads.end(), reads.begin(), reads.end());
  }
  // For a sweep that reads few variables: until ReadAll, a dataset held as row groups (in memory
  // or in its file) fills only the variables `columns` (and those the window hooks read) into
  // the windows loaded meanwhile; the others are empty there. A sweep only reads the window.
  void ReadOnly(std::vector<int> columns);
  // Every variable read again, the window included.
  void ReadAll();
  // Says that values were written into the window's new variables: a streamed dataset keeps
  // them when the window moves on, and only then.
  void NoteWindowWritten() { fWindowWritten = true; }
  // Says that values are about to be written into column `index` though it was read from the
  // file (rule outcomes computed again): every writer but the procedure's, whose new variables
  // are its own, says so first.
  void NoteColumnWritten(int index) {
    if (fpWindowSource) fpWindowSource->ColumnWritten(*this, index);
  }
  // Lets the source keep what the current window holds (values written into new variables);
  // false, with ReadError() set, when it cannot.
  bool FlushWindow();
  const std::string& ReadError() const { return fReadError; }
  // Takes the cases from `source` a row group at a time: `cases` of them, none in the window yet.
  void SetWindowSource(std::unique_ptr<RowWindowSource> source, int32_t cases);

  // Where each split group starts, when the loader has found it (first case of each group, in
  // order), and for which split variables; empty means the groups are found from the values.
  std::vector<int32_t> fSplitStarts;
  std::vector<int> fSplitStartsFor;

  // Appends a variable; its storage is sized to the window, all missing or blank. Columns never
  // move once added, so pointers to them stay valid.
  int AddVariable(VariableInfo info);
  Column& At(int index) { return *fColumns[static_cast<std::size_t>(index)]; }
  const Column& At(int index) const { return *fColumns[static_cast<std::size_t>(index)]; }
  // Index of the variable with this name (compared without regard to case), or -1.
  int Find(std::string_view name) const;
  // Renames a variable, keeping the name index in step.
  void Rename(int index, const std::string& name);

 private:
  void MoveWindow(int32_t case_index);

  std::deque<std::unique_ptr<Column>> fColumns;
  std::unordered_map<std::string, int> fByUpperName;
  int32_t fCaseCount = 0;
  int32_t fWindowBegin = 0;
  int32_t fWindowEnd = 0;
  std::unique_ptr<RowWindowSource> fpWindowSource;
  std::vector<std::function<void(Dataset&)>> fWindowHooks;
  std::vector<int> fHookReads;
  bool fReadingSome = false;    // between ReadOnly and ReadAll
  bool fWindowPartial = false;  // the window was loaded while only some variables were read
  std::string fReadError;
  bool fWindowWritten = false;
};

// The dataset that procedures work on. Not owned.
Dataset* GetActiveDataset();
void SetActiveDataset(Dataset* dataset);

}  // namespace host
