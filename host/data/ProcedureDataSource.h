#pragma once
// The active dataset as a procedure sees it.
#include "host/data/Dataset.h"
#include "host/data/DatasourceAttributes.h"
#include "host/data/VORN_Variable.h"
#include "host/data/VornVarName.h"
#include "host/output/MessageText.h"

class ProcedureDataSource {
 public:
  ProcedureDataSource();  // binds to host::GetActiveDataset()
  virtual ~ProcedureDataSource() = default;

  // Room for values that a procedure adds per case (new variables).
  void SetMaxObsAdded(int count) { fMaxObsAdded = count; }
  int GetMaxObsAdded() const { return fMaxObsAdded; }

  int ColumnCount() const;
  int32_t CaseCount() const;

  // Split files: the number of split-file variables in force and the index of the i-th (from 0).
  virtual int GetNSplitFileVars() const;
  virtual int GetSplitFileVar(int i) const;

  VORN_Variable GetVariable(int index) const;
  int FindVarIndex(const VornVarName& name) const;  // negative when not found
  DatasourceAttributes GetAttributes() const;       // file attributes
  // Why a variable that a rule names as its outcome is not in the dataset, when the host knows:
  // the rule itself could not be evaluated. The reason then counts as reported.
  bool ExplainAbsentOutcome(const VornVarName& name, host::output::MessageText& reason);

  // The width that makes a numeric variable; others make a string variable of that many bytes.
  static constexpr int kNumericWidth = 0;
  // Appends a numeric or string variable with a provisional name; false on failure.
  bool MakeVariable(int width, int& index);

  host::Dataset& GetDataset() const { return *fpData; }

 private:
  host::Dataset* fpData;
  int fMaxObsAdded = 0;
};
