#pragma once
// The host's dataset: one column per variable, numeric columns as doubles (system-missing =
// MCMV::gMissingValue), string columns as texts without padding (StringColumn).
//
// The columns hold a window of the cases: every case of a dataset read whole, one row group at a
// time of a dataset held as row groups, in memory or in its file (a RowWindowSource fills the
// window). Cell i of a column is case WindowBegin() + i. Every reader and writer goes through a
// DatasetScan, which names the variables it reads and writes and moves the window.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/Status.h"
#include "host/data/BufferAllocator.h"
#include "host/data/StringColumn.h"
#include "host/output/MessageText.h"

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
  NumberBuffer fNumbers;  // numeric: one per case of the window
  StringColumn fStrings;  // string: one text per case of the window, without trailing blanks

  // The text of string cell `cell` of the window, unpadded: every reader of string cells goes
  // through here.
  std::string_view Text(int32_t cell) const { return fStrings.At(cell); }
};

class Dataset;

// What a sweep over the cases reads and writes (see DatasetScan).
struct ScanColumns {
  // The variables it reads; none given: every one. A dataset held as row groups, in memory or in
  // its file, fills only these (and those it writes) into the sweep's windows; the others are
  // empty there.
  std::optional<std::vector<int>> fReads;
  // The variables whose values it writes: they stay with their row group when the window moves on.
  std::vector<int> fWrites;
  // It writes the variables a procedure added (fIsNew), also those added while it runs.
  bool fWritesNewVariables = false;
};

// Fills the dataset's columns with the row group that holds a case.
class RowWindowSource {
 public:
  virtual ~RowWindowSource() = default;
  // Whether every row group stays in memory, values written into it included; else the row
  // groups are read again from the file (the dataset is streamed).
  virtual bool HoldsAllCases() const { return false; }
  // A sweep starts that reads these columns (null: every one); the windows loaded from now on
  // need the file's values of these only (the others may be left empty). Which columns it writes
  // the source asks with Dataset::Writes.
  virtual void Scan(const std::vector<int>*) {}
  // The cases [fBegin, fEnd) of a window.
  struct CaseRange {
    int32_t fBegin = 0;
    int32_t fEnd = 0;
  };
  // Makes a window of cases the window, `case_index` inside it; an error when the file can no
  // longer be read as it was when it was opened.
  virtual Result<CaseRange> Load(Dataset& data, int32_t case_index) = 0;
  // Called before the window moves or is dropped while the sweep writes: the chance to keep what
  // was written into it.
  virtual Status Leave(Dataset& data, int32_t begin, int32_t end) = 0;
  // The window is dropped: whatever the columns hold goes back where it belongs, and the next
  // window is loaded afresh.
  virtual void Release(Dataset&) {}
  // Called for a variable added while the window stands.
  virtual void VariableAdded(Dataset& data, int index) = 0;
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
  std::vector<std::string> fPrimaryKey;  // the data package's primaryKey, as variable names
  // Sets of variables whose values may not repeat (a field's `unique` constraint, the schema's
  // uniqueKeys), as variable names; the primary key is not among them.
  std::vector<std::vector<std::string>> fUniqueKeys;
  // The data package's fields renamed for the command syntax: the descriptor's name, the
  // variable's. A saved package matches its fields and keys to the variables through them.
  std::vector<std::pair<std::string, std::string>> fRenamedFields;
  // Cross-variable rules on one variable alone, made from its field's constraints that no
  // standard rule can state (a pattern, a length, an exclusive bound, a string format): a command
  // that analyses the variable checks them with its standard rules.
  struct FieldRule {
    std::string fVariable;
    int fRule = 0;  // n of $VD.CRule[n]
    std::string fLabel;
  };
  std::vector<FieldRule> fFieldRules;
  int fWeightVar = -1;
  // Outcome variables that rules name but the host could not make, by upper-cased name: why not
  // (the rule's own failure). A procedure that needs one reports that cause instead of the
  // missing variable; `fTold` says that someone has reported it.
  struct AbsentOutcome {
    host::output::MessageText fCause;
    bool fTold = false;
  };
  std::map<std::string, AbsentOutcome> fAbsentOutcomes;

  int ColumnCount() const { return static_cast<int>(fColumns.size()); }
  int32_t CaseCount() const { return fCaseCount; }
  // Sets the number of cases of a dataset held in memory: the window is all of them.
  void SetCaseCount(int32_t n) {
    fCaseCount = n;
    fWindowEnd = fpWindowSource ? fWindowEnd : n;
  }

  // The cases the columns hold: [WindowBegin(), WindowEnd()). Readers move the window through a
  // DatasetScan.
  int32_t WindowBegin() const { return fWindowBegin; }
  int32_t WindowEnd() const { return fWindowEnd; }
  int32_t WindowCases() const { return fWindowEnd - fWindowBegin; }
  // Whether the cases are read again from the file for each sweep (for what the program tells
  // the user; readers and writers need not ask).
  bool IsStreamed() const { return fpWindowSource != nullptr && !fpWindowSource->HoldsAllCases(); }
  // Why the data could not be read again, after a sweep stopped short; empty when they could.
  const std::string& ReadError() const { return fReadError; }
  // Takes the cases from `source` a row group at a time: `cases` of them, none in the window yet.
  void SetWindowSource(std::unique_ptr<RowWindowSource> source, int32_t cases);

  // Variables computed from others (rule outcomes): `compute` fills the `targets` for the
  // window from the variables `reads`. A dataset held in memory computes them now, once, and
  // keeps them with their row groups; a streamed one computes them for each row group it reads.
  // Either way every sweep sees them filled. False, with ReadError() set, when the data could
  // not be read for it.
  bool AddComputed(const std::vector<int>& targets, const std::vector<int>& reads,
                   std::function<void(Dataset&)> compute);

  // Whether the sweep under way writes column `index` (for window sources).
  bool Writes(int index) const;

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
  friend class DatasetScan;

  void BeginScan(const ScanColumns& columns);
  bool EndScan();
  void MoveWindow(int32_t case_index);
  // Lets the source keep what the sweep wrote into the window; false, with ReadError() set,
  // when it cannot.
  bool KeepWritten();
  // Empties the window, its written values kept: the next case asked for is loaded afresh.
  bool DropWindow();
  // No case in the window, no cell in the columns.
  void EmptyWindow();

  std::deque<std::unique_ptr<Column>> fColumns;
  std::unordered_map<std::string, int> fByUpperName;
  int32_t fCaseCount = 0;
  int32_t fWindowBegin = 0;
  int32_t fWindowEnd = 0;
  std::unique_ptr<RowWindowSource> fpWindowSource;
  std::vector<std::function<void(Dataset&)>> fWindowHooks;
  std::vector<int> fHookReads;
  std::vector<char> fWrites;    // per column: the sweep under way writes it
  bool fWritesNew = false;      // the sweep under way writes the new variables
  bool fScanWrites = false;     // the sweep under way writes anything (fWrites or fWritesNew)
  bool fScanning = false;       // a DatasetScan is under way
  bool fScanPartial = false;    // the sweep under way reads only some variables
  bool fWindowPartial = false;  // the window holds only some of the file's variables
  std::string fReadError;
};

// One sweep over the cases of a dataset, however it holds them: whole columns, row groups in
// memory, or row groups read from the file. It names what it reads and writes; the window it
// stands on holds those variables, and what it writes stays with the cases when the window moves
// on or the sweep ends. One sweep at a time.
class DatasetScan {
 public:
  DatasetScan(Dataset& data, const ScanColumns& columns);
  // Ends the sweep; use Finish to learn whether what it wrote could be kept.
  ~DatasetScan();
  DatasetScan(const DatasetScan&) = delete;
  DatasetScan& operator=(const DatasetScan&) = delete;

  // Moves the window onto the case if it is elsewhere; false when the data could not be read
  // again (the reason in ReadError(); the window is empty then).
  bool Seek(int32_t case_index) {
    if (case_index < fData.fWindowBegin || case_index >= fData.fWindowEnd) fData.MoveWindow(case_index);
    return case_index >= fData.fWindowBegin && case_index < fData.fWindowEnd;
  }
  // Calls `visit` with each window in case order, from the first case to the last; false when
  // the data could not be read again.
  template <class Visit>
  bool ForEachWindow(Visit&& visit) {
    for (int32_t first = 0; first < fData.fCaseCount; first = fData.fWindowEnd) {
      if (!Seek(first)) return false;
      visit();
    }
    return true;
  }
  // Ends the sweep now, what it wrote kept; false, with ReadError() set, when that failed.
  bool Finish();

 private:
  Dataset& fData;
  bool fFinished = false;
};

// The dataset that procedures work on. Not owned.
Dataset* GetActiveDataset();
void SetActiveDataset(Dataset* dataset);

}  // namespace host
