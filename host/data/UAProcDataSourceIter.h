#pragma once
// One pass over the active dataset, split group by split group. Each Next() moves to the next
// case, lets the adapter process it and hands out the case's record fields.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "host/data/MCRecord.h"
#include "host/data/Progress.h"
#include "host/data/UAInputAdapter.h"

class UAProcDataSourceIter : public MCCommon::RecordIterator, private MCCommon::Record::Filler {
 public:
  // Fail reasons.
  static constexpr int kNoFailure = 0;
  static constexpr int kNoCases = 1;
  static constexpr int kReadFailed = 3;

  UAProcDataSourceIter(UAInputAdapter* adapter, bool);
  ~UAProcDataSourceIter() override;

  // Moves to the next split group (the first one on the first call); false when none is left.
  bool NewSplit();
  bool HasMore() override;
  const MCCommon::Record* Next() override;
  int GetFailReason() const { return fFailReason; }
  // Marks this pass as the last over the data: values written to new variables are kept. Only
  // before the first NewSplit.
  void SetLastPass() { fLastPass = true; }
  bool IsLastPass() const { return fLastPass; }

 private:
  void FillRecord() override;
  void ReportProgress(host::ProgressEvent::Kind kind) const;
  // Moves the dataset's window onto case `row`; if the data cannot be read there, the pass fails.
  bool Seek(int32_t row);

  UAInputAdapter* fpAdapter;
  host::Dataset* fpData;
  int fFailReason = kNoFailure;
  bool fLastPass = false;
  int32_t fNextRow = 0;   // next case to read
  int32_t fSplitEnd = 0;  // one past the last case of the current split group
  bool fStarted = false;
  int32_t fRecordRow = 0;                     // the case of the record handed out last
  bool fReadingSome = false;                  // the adapter reads only some variables: the record has no fields
  std::optional<std::vector<int>> fReads;     // the variables the pass reads; none: every one
  std::unique_ptr<host::DatasetScan> fpScan;  // from the first split group on
  std::vector<double> fFields;
  MCCommon::Record fRecord;
  struct Encoder;
  std::vector<std::unique_ptr<Encoder>> fEncoders;  // one per record field
};
